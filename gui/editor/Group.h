#pragma once
// The group of a component: a new name typed in or an existing one picked
// from the list. The caller fills the list and the text and reads the text
// after OK; "Groups..." answers mrYes so that the caller opens the groups
// page instead.

#include "Form.h"

class QComboBox;
class QLabel;
class QPushButton;

class TGroupForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TGroupForm(QWidget* parent);

    QLabel* Label1;
    QLabel* Label2;
    QComboBox* GroupComboBox;
    QPushButton* SpeedButton1;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    // True when the key was taken.
    bool GroupComboBoxKeyDown(int key);
    void SpeedButton1Click();
};

extern TGroupForm* GroupForm;
