#include "ViewExportTable.h"

TViewExportTableForm* ViewExportTableForm = nullptr;

TViewExportTableForm::TViewExportTableForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("ViewExportTableForm"), QStringLiteral("View/Export"))
{
    SetStandIn();
}
