/*
 * Builds the modal password prompt: a masked line edit above the OK and Cancel buttons. The typed
 * text stays in Edit for the caller; nothing here checks it.
 */
#include "Password.h"

#include "Modal.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TPasswordForm* PasswordForm = nullptr;

TPasswordForm::TPasswordForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("PasswordForm"), QStringLiteral("Password"))
{
    SetStandIn();
    Edit = new QLineEdit(this);
    Edit->setObjectName(QStringLiteral("Edit"));
    Edit->setEchoMode(QLineEdit::Password);
    auto* buttons = NewOkCancelRow(OkBtn, CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Edit);
    layout->addLayout(buttons);
}
