#pragma once
// The frequency list editor's work without widgets: sorting the lines,
// reading the interval fields, the interval's points, the list's text form
// in the document and the list file.

#include "AnsiString.h"

#include <vector>

namespace freqlist {

// A whole text as a decimal integer (blanks around allowed); false for
// anything else, "12abc" included.
bool WholeInt(const AnsiString& text, int& value);

using Lines = std::vector<AnsiString>;

// The lines' numbers sorted, duplicates (exact) dropped, each printed to 12
// digits; with remove, values from lo to hi (both included) are dropped.
// False with error set when a line is no number (lines then unchanged).
bool SortLines(Lines& lines, bool remove, double lo, double hi, AnsiString& error);

struct SInterval {
    double from = 0;
    double to = 0;
    int points = 0;
    int scale = 0;  // 0 logarithmic, else linear
};

// The interval fields checked in the dialog's order; false with error.
bool ReadInterval(const AnsiString& from, const AnsiString& to, const AnsiString& points, int scale,
                  SInterval& out, AnsiString& error);

// The interval's points, both ends included; none below 1 point. False
// with error above the limit, so that a typo cannot exhaust memory.
constexpr int kMaxPoints = 1000000;
bool IntervalPoints(const SInterval& interval, std::vector<double>& out, AnsiString& error);

// The document's form: lines joined by commas, quoted where needed.
AnsiString ListText(const Lines& lines);
Lines ListLines(const AnsiString& text);

// The list file: every line ended by CR LF, written beside the old one and
// renamed over it. False, the old file kept, with the writer's error text
// (the name and the reason) in error.
bool SaveLines(const AnsiString& path, const Lines& lines, AnsiString& error);

}  // namespace freqlist
