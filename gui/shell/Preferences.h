#pragma once
// The user's preferences as program-wide variables, with their defaults.

#include "AnsiString.h"

// Sound a beep with every message box.
extern bool AppBeep;
// The colour dialog's custom colours as "ColorA=BBGGRR,...".
extern AnsiString CustomColors;
