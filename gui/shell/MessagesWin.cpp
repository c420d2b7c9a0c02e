/*
 * Keeps the document last handed to it, logs that call, and passes a non-null preferences node to
 * its kept store.
 */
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

bool TMessagesWinForm::SerializeMessages(CXMLNode* node)
{
    if (!node)
        return false;
    m_kept.Serialize(node);
    return true;
}
