#pragma once
// The transient page's apply without widgets: the typed texts checked
// against the engine document, and the values to store.

#include "AnsiString.h"

class CDocBase;

namespace tranaccept {

struct STexts {
    AnsiString start;
    AnsiString screen;
    AnsiString step;
    bool startTrigger = false;
    AnsiString startFormula;
    bool pauseTrigger = false;
    AnsiString pauseFormula;
};

struct SValues {
    double start = 0;
    double screen = 0;
    double step = 0;
    // A continued run must take up the new step or pause condition; the
    // start, the screen and the start condition do not concern it.
    bool runChanged = false;
};

// A page's field evaluated against the document; false with "Invalid
// value" and the evaluator's reason on the next line.
bool Evaluate(const AnsiString& text, CDocBase& doc, double& value, AnsiString& error);

// False with error (nothing to store) for the first refused field.
bool Read(const STexts& texts, CDocBase& doc, SValues& out, AnsiString& error);
// Writes what Read answered, the conditions as typed.
void Store(const STexts& texts, const SValues& values, CDocBase& doc);

}  // namespace tranaccept
