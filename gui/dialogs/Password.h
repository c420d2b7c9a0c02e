#pragma once
// The password of a protected schematic. The dialog only collects the
// text: on result 1 the caller reads Edit at once; deriving the key and
// reporting a wrong password are the caller's work. Each showing starts
// empty and masked, so no password outlives the next use.

#include "Form.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

class TPasswordForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TPasswordForm(QWidget* parent);

    QLineEdit* Edit;
    QCheckBox* ShowPasswordCheckBox;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void FormShow();
    void EditChange();
    void ShowPasswordCheckBoxClick();
};

extern TPasswordForm* PasswordForm;
