#include "MessagesWin.h"

TMessagesWinForm* MessagesWinForm = nullptr;

TMessagesWinForm::TMessagesWinForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("MessagesWinForm"), QStringLiteral("Messages"), true)
{
    SetStandIn();
}
