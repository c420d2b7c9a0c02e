/*
 * Gives the preferences form its object name and caption; TForm does the rest.
 */
#include "EditPreferences.h"

TEditPreferencesForm* EditPreferencesForm = nullptr;

TEditPreferencesForm::TEditPreferencesForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("EditPreferencesForm"), QStringLiteral("Preferences"))
{
    SetStandIn();
}
