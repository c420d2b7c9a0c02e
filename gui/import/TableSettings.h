#pragma once
// What the transient table import takes from its dialog: the time column
// (0: a generated time of a fixed step), the first column and the number
// of columns, the header row (0: names made up), the first row and the
// number of rows; counts of -1 mean all. Rows and columns count from 1.

#include "AnsiString.h"

struct STableSettings {
    int timeColumn = 1;
    double timeStep = 0.001;
    int firstColumn = 2;
    int columnCount = -1;
    int headerRow = 1;
    int firstRow = 2;
    int rowCount = -1;
};

// The texts of the dialog's controls, as typed or as shown.
struct STableTexts {
    AnsiString timeColumn;
    AnsiString timeStep;
    AnsiString firstColumn;
    AnsiString columnCount;
    AnsiString headerRow;
    AnsiString firstRow;
    AnsiString rowCount;
};

// The special words of the combo boxes.
extern const char* const kAddTimeText;
extern const char* const kAllText;
extern const char* const kAddHeaderText;

// Reads the texts into settings, correcting what is out of range; a step
// that does not read keeps the one settings holds.
void ApplyTableTexts(const STableTexts& texts, STableSettings& settings);
// The texts the controls show for settings.
STableTexts TableTextsOf(const STableSettings& settings);
