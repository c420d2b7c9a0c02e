#include "SelectRAW.h"

TSelectRAWForm* SelectRAWForm = nullptr;

TSelectRAWForm::TSelectRAWForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("SelectRAWForm"), QStringLiteral("Select traces to import"))
{
    SetStandIn();
}
