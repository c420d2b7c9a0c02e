#include "EditDataStrings.h"

TEditDataStringsForm* EditDataStringsForm = nullptr;

TEditDataStringsForm::TEditDataStringsForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("EditDataStringsForm"), QStringLiteral("Data"), true)
{
    SetStandIn();
}

void TEditDataStringsForm::UpdateData()
{
    m_calls.Record("UpdateData");
}
