#include "EditCmp.h"

TEditCmpForm* EditCmpForm = nullptr;

TEditCmpForm::TEditCmpForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("EditCmpForm"), QStringLiteral("Edit component"))
{
    SetStandIn();
}
