#pragma once
// Scope settings: the screenshot, analog channel and trace options of the
// instrument window. The window fills it, shows it and takes the values
// back when it closes; there is no cancel.

#include "Form.h"

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

class TScopeSettingsForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TScopeSettingsForm(QWidget* parent);

    void CloseBtnClick(QObject* sender);
    // The checked item of TracesRadioGroup: 0 Overwrite existing, 1 Create new.
    int TracesIndex() const;
    void SetTracesIndex(int index);

    QCheckBox* BlackCheckBox;
    QCheckBox* ExpandCheckBox;
    QCheckBox* UseScaleCheckBox;
    QCheckBox* UseColorCheckBox;
    QGroupBox* TracesRadioGroup;
    QRadioButton* TracesOverwriteRadio;
    QRadioButton* TracesNewRadio;
    QPushButton* CloseBtn;
};

extern TScopeSettingsForm* ScopeSettingsForm;
