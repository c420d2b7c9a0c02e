#include "ImportACTraces.h"

TImportACTracesForm* ImportACTracesForm = nullptr;

TImportACTracesForm::TImportACTracesForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("ImportACTracesForm"), QStringLiteral("Import data"))
{
    SetStandIn();
}
