#pragma once
// The scripts the script window writes for its sweeps and optimization
// runs: the values of a loop sweep and the statements per value. Qt-free.

#include "AnsiString.h"

#include <vector>

// A sweep with more values is refused before anything runs.
constexpr int kMaxSweepValues = 100000;

// The values of a loop from from to to: the step's sign is not used, the
// direction comes from from and to, and the last value is to itself unless
// the step is 0. False when there would be more than kMaxSweepValues.
bool LoopSweepValues(double from, double to, double step, int mode, std::vector<double>& values);

// The trimmed, non-empty lines of a list sweep; false when there are more
// than kMaxSweepValues.
bool ListSweepValues(const AnsiString& list, std::vector<AnsiString>& values);

// The statements of a sweep of name over values: per value the assignment,
// then the runs ticked, each followed by "store name;". A loop sweep runs AC
// before the transient, a list sweep the other way round.
std::vector<AnsiString> SweepScriptLines(const AnsiString& name, const std::vector<AnsiString>& values, bool loop,
                                         bool tran, bool ac);

struct SOptScriptRow {
    AnsiString name;
    AnsiString value;
};

// The assignments of the rows with a name and a value, then "tran;" and
// "ac;" as ticked.
std::vector<AnsiString> OptScriptLines(const std::vector<SOptScriptRow>& rows, bool tran, bool ac);
