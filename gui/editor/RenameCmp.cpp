#include "RenameCmp.h"

TRenameCmpForm* RenameCmpForm = nullptr;

TRenameCmpForm::TRenameCmpForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("RenameCmpForm"), QStringLiteral("Rename component"))
{
    SetStandIn();
}
