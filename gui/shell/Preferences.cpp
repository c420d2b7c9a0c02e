/*
 * Defines the program-wide preference variables with their starting values.
 */
#include "Preferences.h"

bool AppBeep = true;
AnsiString CustomColors;
