#include "ImportTraces.h"

TImportTracesForm* ImportTracesForm = nullptr;

TImportTracesForm::TImportTracesForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("ImportTracesForm"), QStringLiteral("Import data"))
{
    SetStandIn();
}
