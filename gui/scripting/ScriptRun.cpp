/*
 * Turns the settings of a sweep or an optimization run into script statements. A loop sweep gets
 * its numbers from LoopSweepValues, which repeats NextSweepValue until To is reached or passed,
 * and a list sweep takes its lines as text. SweepScriptLines then writes the statements for each
 * value. No state is kept between calls, and a false result leaves a partial list that must not be
 * used.
 */
#include "ScriptRun.h"

#include "ScriptSweep.h"
#include "TStringList.h"
#include "globals.h"

#include <cmath>

namespace {

// A percent step down divides by the factor used on the way up, so both directions meet the same
// points: with 10, 100 goes up to 110 and 110 goes back to 100.
double NextSweepValue(double v, double s, int mode, bool up)
{
    switch (mode) {
    case smPercent:
        return up ? v * (1 + s / 100) : v / (1 + s / 100);
    case smFactor:
        // A factor below 1 is inverted, so a positive value still grows: 0.5 turns 3 into 6, just
        // as 2 does.
        if (up)
            return s > 1 ? v * s : v / s;
        return s > 1 ? v / s : v * s;
    default:
        // Exactly 0 where the sum would leave a rounding rest.
        if (up)
            return CompareValues(v, -s) == 0 ? 0 : v + s;
        return CompareValues(v, s) == 0 ? 0 : v - s;
    }
}

}  // namespace

bool LoopSweepValues(double from, double to, double step, int mode, std::vector<double>& values)
{
    values.clear();
    const double s = std::fabs(step);
    const bool up = to >= from;
    double v = from;
    bool last = false;
    for (;;) {
        if (static_cast<int>(values.size()) >= kMaxSweepValues)
            return false;
        values.push_back(v);
        // A zero step ends here after one value, before a factor of 0 could be used as a divisor.
        if (last || s == 0 || CompareValues(v, to) == 0)
            return true;
        v = NextSweepValue(v, s, mode, up);
        // NaN, or no move at all, ends on To as well.
        if (up ? !(CompareValues(v, to) < 0) : !(CompareValues(v, to) > 0)) {
            // An overshoot is replaced by To: 1 to 2 in steps of 0.4 gives 1, 1.4, 1.8 and then 2,
            // not 2.2.
            v = to;
            last = true;
        }
    }
}

bool ListSweepValues(const AnsiString& list, std::vector<AnsiString>& values)
{
    values.clear();
    TStringList lines;
    SetStringListText(&lines, list);
    for (int i = 0; i < lines.Count(); ++i) {
        const AnsiString line = lines.Strings[i].Trim();
        if (line.IsEmpty())
            continue;
        // Blank lines were skipped above, so they do not count towards the limit.
        if (static_cast<int>(values.size()) >= kMaxSweepValues)
            return false;
        values.push_back(line);
    }
    return true;
}

std::vector<AnsiString> SweepScriptLines(const AnsiString& name, const std::vector<AnsiString>& values, bool loop,
                                         bool tran, bool ac)
{
    const AnsiString store = "store " + name + ";";
    std::vector<AnsiString> lines;
    for (const AnsiString& v : values) {
        lines.push_back(name + "=" + v + ";");
        // first and runs are parallel arrays and must keep the same order, or a tick would start
        // the other analysis.
        const bool first[2] = {loop ? ac : tran, loop ? tran : ac};
        const char* const runs[2] = {loop ? "ac;" : "tran;", loop ? "tran;" : "ac;"};
        for (int k = 0; k < 2; ++k)
            if (first[k]) {
                lines.push_back(runs[k]);
                lines.push_back(store);
            }
    }
    return lines;
}

std::vector<AnsiString> OptScriptLines(const std::vector<SOptScriptRow>& rows, bool tran, bool ac)
{
    std::vector<AnsiString> lines;
    for (const SOptScriptRow& row : rows) {
        const AnsiString name = row.name.Trim();
        const AnsiString value = row.value.Trim();
        if (!name.IsEmpty() && !value.IsEmpty())
            lines.push_back(name + "=" + value + ";");
    }
    if (tran)
        lines.push_back("tran;");
    if (ac)
        lines.push_back("ac;");
    return lines;
}
