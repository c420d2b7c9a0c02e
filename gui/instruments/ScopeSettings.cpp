#include "ScopeSettings.h"

TScopeSettingsForm* ScopeSettingsForm = nullptr;

TScopeSettingsForm::TScopeSettingsForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("ScopeSettingsForm"), QStringLiteral("Scope settings"))
{
    SetStandIn();
}
