#pragma once
// One cell of a value table, row by row in the result view.

#include "AnsiString.h"
#include "Types.h"

enum TableCellType : int {
    tcEmpty = 0,
    tcHeaderFiller = 1,
    tcIntervalName = 2,
    tcTraceName = 3,
    tcPhaseName = 4,
    tcColumnName = 5,
    tcIntervalValue = 6,
    tcValue = 7,
    tcPhaseValue = 8,
};

struct STableCell {
    int type = tcEmpty;
    int trace = -1;  // index in the trace list
    int run = 0;     // 0 current run, above 0 stored, -1 opened or pasted data
    int kind = -1;   // the column's kind, -1 without a column item
    double at = 0;   // a table cursor's position
    AnsiString text;  // as last drawn or exported
    TColor traceColor = 0;
    TColor textColor = 0;
    TColor backColor = 0;
    bool inverted = false;
};
