#include "CirSettings.h"

TCirSettingsForm* CirSettingsForm = nullptr;

TCirSettingsForm::TCirSettingsForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("CirSettingsForm"), QStringLiteral("Schematic settings"))
{
    SetStandIn();
}
