#pragma once
// The AC page's apply without widgets: the typed texts checked against the
// engine document and stored into it. The interval kind and the method are
// stored first and stay stored when a later check refuses, and so does an
// accepted error limit of the sweep method when its start time is refused.

#include "AnsiString.h"

#include <vector>

class CDocBase;

namespace acaccept {

using Lines = std::vector<AnsiString>;

struct STexts {
    int type = 0;    // 0 interval, 1 list
    int method = 0;  // 0 linearize, 1 sweep, 2 chirp
    AnsiString from;
    AnsiString to;
    AnsiString points;
    int scale = 0;  // 0 Log, 1 Lin
    Lines list;
    bool dcop = false;
    AnsiString sweepAmplitude;
    AnsiString maxError;
    AnsiString tStart;
    bool highToLow = true;
    bool showTran = false;
    AnsiString chirpAmplitude;
    AnsiString minPeriods;
};

// The list's lines evaluated and sorted ascending, equal values all kept,
// each printed to 12 digits; blank lines go. False with error, the lines
// unchanged, at the first line that does not evaluate.
bool SortList(Lines& lines, CDocBase& doc, AnsiString& error);

// False with error at the first refusal; what was stored before it stays.
bool Accept(const STexts& texts, CDocBase& doc, AnsiString& error);

}  // namespace acaccept
