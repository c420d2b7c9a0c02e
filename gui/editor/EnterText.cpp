#include "EnterText.h"

TEnterTextForm* EnterTextForm = nullptr;

TEnterTextForm::TEnterTextForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("EnterTextForm"), QStringLiteral("Text"))
{
    SetStandIn();
}
