#include "EnterImage.h"

TEnterImageForm* EnterImageForm = nullptr;

TEnterImageForm::TEnterImageForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("EnterImageForm"), QStringLiteral("Picture"))
{
    SetStandIn();
}
