#include "TranAdvanced.h"

TTranAdvancedForm* TranAdvancedForm = nullptr;

TTranAdvancedForm::TTranAdvancedForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("TranAdvancedForm"), QStringLiteral("Advanced settings"))
{
    SetStandIn();
}
