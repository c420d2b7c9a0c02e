#include "TranTable.h"

TTranTableForm::TTranTableForm(QWidget* owner, CGuiDoc* doc)
    : ui::TDocForm(owner, QStringLiteral("TranTableForm"), QStringLiteral("Table")), m_doc(doc)
{
}

void TTranTableForm::SetCaption()
{
    m_calls.Record("SetCaption");
}
