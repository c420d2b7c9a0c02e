/*
 * Counts the points of a loop sweep and checks its typed limits. SweepPointCount walks from From
 * towards To and gives up past 100, which SweepPointsText shows as "> 100". CheckSweepValues
 * parses the three texts into the caller's variables and returns a message for the first problem
 * it meets.
 */
#include "ScriptSweep.h"

#include "globals.h"

#include <cmath>

// Counts by stepping, with To as the last point: 1 to 2 in steps of 0.4 passes 1.4 and 1.8,
// overshoots at 2.2 and returns 4.
int SweepPointCount(double from, double to, double step, int mode)
{
    step = std::fabs(step);
    if (step == 0)
        return 1;
    const bool up = !(to < from);
    double x = from;
    for (int n = 1;; ++n) {
        if (CompareValues(x, to) == 0)
            return n;
        switch (mode) {
        case smPercent: {
            // A percentage of 0 is 0, so the walk would never leave From.
            if (from == 0)
                return n;
            const double f = step / 100 + 1;
            x = up ? x * f : x / f;
            break;
        }
        case smFactor:
            if (step == 1)
                return n;
            // Down with a factor below 1 moves away from To: counted out.
            x = up && step > 1 ? x * step : x / step;
            break;
        default:
            // Exactly 0 where a sum would leave a rounding rest.
            if (up)
                x = CompareValues(x, -step) == 0 ? 0 : x + step;
            else
                x = CompareValues(x, step) == 0 ? 0 : x - step;
            break;
        }
        if (up ? CompareValues(x, to) >= 0 : CompareValues(x, to) <= 0)
            return n + 1;
        // Bounds the loop when To is far away or never reached; the 101 returned is enough for ">
        // 100".
        if (n > 100)
            return n;
    }
}

AnsiString SweepPointsText(const AnsiString& from, const AnsiString& to, const AnsiString& step, int mode)
{
    double f = 0, t = 0, s = 0;
    if (!indig(from, f) || !indig(to, t) || !indig(step, s) || std::isinf(f) || std::isinf(t) || std::isinf(s))
        return AnsiString();
    const int n = SweepPointCount(f, t, s, mode);
    return n > 100 ? AnsiString("> 100") : AnsiString(n);
}

AnsiString CheckSweepValues(const AnsiString& from, const AnsiString& to, const AnsiString& step, int mode,
                            double& fromValue, double& toValue, double& stepValue)
{
    // The outputs are written as the texts are parsed, so fromValue may already be changed when a
    // later text is refused.
    for (auto [text, value] : {std::pair{&from, &fromValue}, std::pair{&to, &toValue}, std::pair{&step, &stepValue}})
        if (!indig(*text, *value))
            return "Invalid value\n" + m_global_errstr;
    if (std::isinf(fromValue))
        return "From = infinite";
    if (std::isinf(toValue))
        return "To = infinite";
    if (std::isinf(stepValue))
        return "Step = infinite";
    if (mode == smPercent) {
        // Written as a negated test so that NaN is refused as well.
        if (!(fromValue > 0))
            return "From <= 0";
        if (!(toValue > 0))
            return "To <= 0";
    }
    // A factor of 1, or a factor from or to 0, never reaches the end.
    if (mode == smFactor && (std::fabs(stepValue) == 1 || fromValue == 0 || toValue == 0))
        return "Wrong step";
    // Empty text means that all checks passed.
    return AnsiString();
}
