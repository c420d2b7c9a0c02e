#include "CirFormat.h"

TCirFormatForm* CirFormatForm = nullptr;

TCirFormatForm::TCirFormatForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("CirFormatForm"), QStringLiteral("Format"))
{
    SetStandIn();
}
