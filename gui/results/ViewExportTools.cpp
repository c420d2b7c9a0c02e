#include "ViewExportTools.h"

TViewExportToolsForm* ViewExportToolsForm = nullptr;

TViewExportToolsForm::TViewExportToolsForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("ViewExportToolsForm"), QStringLiteral("View/Export"))
{
    SetStandIn();
}
