#pragma once
// The optimization page's arithmetic: a row's value moved by its step, the
// clean-up of rows without a name, and the page's information text.
// Qt-free.

#include "AnsiString.h"

// Rows the page holds.
constexpr int kScriptOptRows = 16;

struct SOptRowTexts {
    AnsiString name;
    AnsiString value;
    AnsiString step;
};

enum class EOptStep { Unchanged, Failed, Changed };

// "+" (plus) or "-" on row (from 0): the value moved by the step, or
// multiplied / divided by 1 + p/100 for a step "p%". An empty value or step
// leaves the row as it is; a text that does not parse gives Failed with the
// box text in message; Changed puts the new value text into value.
EOptStep StepOptValue(int row, bool plus, const AnsiString& valueText, const AnsiString& stepText,
                      AnsiString& value, AnsiString& message);

// Rows with an empty name out, the others moved up in their order; the
// freed rows at the end are empty.
void RemoveEmptyOptRows(SOptRowTexts (&rows)[kScriptOptRows]);

// A stored row count made fit for the page.
int LimitOptRows(int rows);

// What the page tells the user to do, by its three check boxes.
AnsiString OptInfoText(bool runOnClick, bool tran, bool ac);
