#include "MessagesWin.h"

TMessagesWinForm* MessagesWinForm = nullptr;

TMessagesWinForm::TMessagesWinForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("MessagesWinForm"), QStringLiteral("Messages"), true)
{
    SetStandIn();
}

void TMessagesWinForm::InitMessages(CGuiDoc* doc)
{
    m_doc = doc;
    m_calls.Record("InitMessages");
}
