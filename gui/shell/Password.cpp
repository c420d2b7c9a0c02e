#include "Password.h"

TPasswordForm* PasswordForm = nullptr;

TPasswordForm::TPasswordForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("PasswordForm"), QStringLiteral("Password"))
{
    SetStandIn();
}
