#include "ViewExportTraces.h"

TViewExportTracesForm* ViewExportTracesForm = nullptr;

TViewExportTracesForm::TViewExportTracesForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("ViewExportTracesForm"), QStringLiteral("View/Export data"))
{
    SetStandIn();
}
