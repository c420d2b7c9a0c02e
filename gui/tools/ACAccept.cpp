/*
 * Checks the typed AC settings and stores them in the document. Accept stores the kind and the
 * method, then checks the list through SortList or the interval through AcceptFreqInterval, and
 * last the fields of the chosen method. The first refusal ends the run with its message in error,
 * so a bad interval hides a bad method field until it is corrected.
 */
#include "ACAccept.h"

#include "DocBase.h"
#include "Formula.h"
#include "TranAccept.h"
#include "FreqListCore.h"
#include "globals.h"

#include <algorithm>

namespace acaccept {

namespace {

// Writes to doc only after every check has passed, so a refused interval leaves the old one whole.
// Equal ends are accepted.
bool AcceptFreqInterval(const STexts& t, CDocBase& doc, AnsiString& error)
{
    double from = 0, to = 0;
    if (!tranaccept::Evaluate(t.from, doc, from, error) || !tranaccept::Evaluate(t.to, doc, to, error))
        return false;
    int points = 100;
    // Text that WholeInt refuses means 100 points, not an error; a count of 0 or less is raised to
    // 1 when stored.
    if (!freqlist::WholeInt(t.points, points))
        points = 100;
    if (!IsGood(from) || !IsGood(to)) {
        error = "Infinite value not allowed";
        return false;
    }
    if (from > to) {
        error = "To < From";
        return false;
    }
    // A logarithmic scale cannot reach zero or negative frequencies; the linear scale lets them
    // through.
    if (t.scale == 0 && from <= 0) {
        error = "From <= 0";
        return false;
    }
    if (t.scale == 0 && to <= 0) {
        error = "To <= 0";
        return false;
    }
    doc.from = from;
    doc.to = to;
    doc.points = std::max(points, 1);
    doc.scale = t.scale == 0 ? 0 : 1;
    return true;
}

// The error limit must be above zero, while a start time of zero is allowed.
bool AcceptFreqSweep(const STexts& t, CDocBase& doc, AnsiString& error)
{
    double maxError = 0;
    if (!tranaccept::Evaluate(t.maxError, doc, maxError, error))
        return false;
    if (!IsGood(maxError)) {
        error = "Infinite value not allowed";
        return false;
    }
    if (maxError <= 0) {
        error = "Error <= 0";
        return false;
    }
    doc.fmr = maxError;
    double tStart = 0;
    if (!tranaccept::Evaluate(t.tStart, doc, tStart, error))
        return false;
    if (!IsGood(tStart)) {
        error = "Infinite value not allowed";
        return false;
    }
    if (tStart < 0) {
        error = "t start < 0";
        return false;
    }
    doc.tst = tStart;
    doc.fhl = t.highToLow;
    doc.fsh = t.showTran;
    // The chirp method stores its amplitude in the same field. Neither amplitude is evaluated
    // here.
    doc.faf = t.sweepAmplitude;
    return true;
}

bool AcceptFreqChirp(const STexts& t, CDocBase& doc, AnsiString& error)
{
    int periods = 2;
    // Text that WholeInt refuses counts as 2, but a whole number outside 2 to 256 is an error.
    if (!freqlist::WholeInt(t.minPeriods, periods))
        periods = 2;
    if (periods < 2) {
        error = "Min periods < 2";
        return false;
    }
    if (periods > 256) {
        error = "Min periods > 256";
        return false;
    }
    doc.fchmin = periods;
    doc.faf = t.chirpAmplitude;
    return true;
}

}  // namespace

bool SortList(Lines& lines, CDocBase& doc, AnsiString& error)
{
    std::vector<double> values;
    for (const AnsiString& line : lines) {
        const AnsiString text = line.Trim();
        if (text.IsEmpty())
            continue;
        double v = 0;
        // Cleared so that the message below cannot show the text of an earlier failure.
        m_global_errstr = AnsiString();
        if (!formula(text, v, &doc, nullptr, nullptr, false, nullptr, nullptr, false, 0, false, nullptr)) {
            error = AnsiString("Frequency list:\n") + line + "\n" + m_global_errstr;
            return false;
        }
        // Before the first value not below it: equal values all stay.
        values.insert(std::lower_bound(values.begin(), values.end(), v), v);
    }
    Lines sorted;
    sorted.reserve(values.size());
    for (double v : values)
        sorted.push_back(sprintf3(v, 12));
    lines = std::move(sorted);
    return true;
}

bool Accept(const STexts& t, CDocBase& doc, AnsiString& error)
{
    doc.type = t.type == 0 ? 0 : 1;
    // Keeps the switch below within its three cases: 5 becomes 2, and -1 becomes 0.
    doc.alg = std::clamp(t.method, 0, 2);
    if (doc.type != 0) {
        // Works on a copy: the document gets the sorted list, the caller's texts stay as typed.
        Lines lines = t.list;
        if (!SortList(lines, doc, error))
            return false;
        doc.list = freqlist::ListText(lines);
    } else if (!AcceptFreqInterval(t, doc, error)) {
        return false;
    }
    switch (doc.alg) {
    case 2: return AcceptFreqChirp(t, doc, error);
    case 1: return AcceptFreqSweep(t, doc, error);
    default: doc.dcop = t.dcop; return true;
    }
}

}  // namespace acaccept
