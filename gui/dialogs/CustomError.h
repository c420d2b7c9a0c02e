#pragma once
// A message box with an optional "Do not show this message again" and
// "Advanced settings..." (which closes with 4). The caller sets the
// caption, the message and which optional controls show, and reads the
// check box afterwards.

#include "Form.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class TCustomErrorForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TCustomErrorForm(QWidget* parent);

    QLabel* Image;
    QPlainTextEdit* CustomErrorMemo;
    QPushButton* OkBtn;
    QCheckBox* DoNotShowCheckBox;
    QPushButton* AdvancedSettingsBtn;
};

extern TCustomErrorForm* CustomErrorForm;
