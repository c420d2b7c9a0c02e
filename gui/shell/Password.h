#pragma once
// Password: a stand-in until this dialog is built. It keeps what its
// callers give it and records their calls; it draws nothing and never
// makes up a result. OK is modal result 1; Edit holds the typed password.

#include "CallLog.h"
#include "Form.h"

class QLineEdit;
class QPushButton;

class TPasswordForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TPasswordForm(QWidget* parent);

    QLineEdit* Edit;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;

    ui::CCallLog m_calls;
};

extern TPasswordForm* PasswordForm;
