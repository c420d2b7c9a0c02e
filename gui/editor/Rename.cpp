#include "Rename.h"

TRenameForm* RenameForm = nullptr;

TRenameForm::TRenameForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("RenameForm"), QStringLiteral("Rename"))
{
    SetStandIn();
}
