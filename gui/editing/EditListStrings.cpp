#include "EditListStrings.h"

TEditListStringsForm* EditListStringsForm = nullptr;

TEditListStringsForm::TEditListStringsForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("EditListStringsForm"), QStringLiteral("List"))
{
    SetStandIn();
}
