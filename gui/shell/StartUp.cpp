/*
 * Defines the start-up form and its global pointer, which starts out null.
 */
#include "StartUp.h"

TStartUpForm* StartUpForm = nullptr;

TStartUpForm::TStartUpForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("StartUpForm"), QStringLiteral(""))
{
    SetStandIn();
}
