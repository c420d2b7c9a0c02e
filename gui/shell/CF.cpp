#include "CF.h"

TCF* CF = nullptr;

TCF::TCF(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("CF"), QStringLiteral("ZQ9 Update"))
{
    SetStandIn();
}

void TCF::Execute(bool notify)
{
    m_calls.Record(notify ? "Execute notify" : "Execute");
}
