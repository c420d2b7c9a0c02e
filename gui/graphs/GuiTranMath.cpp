// Math traces: recomputed from the traces they refer to, in dependency
// order, on the GUI thread. Every walk below ends when its next x does not
// grow, and the points a computation inserts to fill gaps are bounded, so
// no setting makes a recomputation hang or exhaust memory.

#include "GuiTran.h"

#include "Annotation.h"
#include "Data.h"
#include "DocBase.h"
#include "DocViews.h"
#include "GuiDoc.h"
#include "Scale.h"
#include "Trace.h"
#include "TranCurs.h"
#include "Tran.h"
#include "Traces.h"
#include "VarList.h"
#include "Formula.h"
#include "Utils.h"
#include "globals.h"

#include <QLabel>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace {

// The points one computation may insert between samples or by its step.
constexpr int64_t kMaxFillPoints = 10000000;
// Sizes the fixed arrays of the regression: six coefficients, thus a polynomial of order 5 at
// most.
constexpr int kMaxRegressionTerms = 6;

// Smaller and larger of two values where NaN takes the other side.
double NanMin(double a, double b)
{
    // Two NaN values give NaN, so an extent that starts as NaN stays so until the first real value
    // arrives.
    if (std::isnan(a))
        return b;
    if (std::isnan(b))
        return a;
    return std::min(a, b);
}

double NanMax(double a, double b)
{
    if (std::isnan(a))
        return b;
    if (std::isnan(b))
        return a;
    return std::max(a, b);
}

// A point that is not above its predecessor beyond the resolution.
bool NotAbove(double x, double previous)
{
    // The tolerance is relative but never below 1e-12. Near 1000 it is 1e-9, so a step of 5e-10
    // counts as no progress there. The negated comparison also answers true for NaN, which ends
    // the walks that use it.
    const double tolerance = std::max(1e-12 * std::min(std::fabs(x), std::fabs(previous)), 1e-12);
    return !(x > previous + tolerance);
}

// The evaluator's "no value here" errors begin with a blank or '_'.
bool SkippableError()
{
    // The string counts its characters from 1, and the length test keeps an empty message from
    // being indexed.
    return m_global_errstr.Length() > 0 && (m_global_errstr[1] == ' ' || m_global_errstr[1] == '_');
}

// The samples of a source data set as a built-in function visits them:
// from index i0 on, the one at or beyond e replaced by (e, D(e)).
class SourceWalk {
public:
    SourceWalk(CData* data, double e, int i0) : m_data(data), m_e(e), m_i(i0) {}

    // Samples at 0, 1, 2, 3 with e = 2.5 are visited as 0, 1, 2 and then 2.5 with its interpolated
    // value, after which the walk is over. A sample exactly at e is replaced in the same way.
    // After a false return x and y may hold leftovers and must not be used.
    bool Next(double& x, double& y)
    {
        if (m_last || m_i >= m_data->m_count)
            return false;
        if (!m_data->GetDataAt(m_i, &x, &y, true))
            return false;
        ++m_i;
        if (x >= m_e) {
            x = m_e;
            if (!m_data->GetDataPoint(m_e, &y, true))
                return false;
            m_last = true;
        }
        return true;
    }

private:
    CData* m_data;
    double m_e;
    int m_i;
    bool m_last = false;
};

// One referenced trace of a "Function" evaluation with its scan position.
struct SRef {
    CData* data;
    int pos;
};

// The first sample of data beyond x (scan moves forward only); NaN when none.
double NextSampleAfter(SRef& ref, double x)
{
    // The position stays on the sample returned, so the same sample is offered again until x has
    // passed it. This needs x to grow from call to call, and makes the scan of a data set linear
    // over a whole evaluation.
    double sx = 0, sy = 0;
    while (ref.pos < ref.data->m_count) {
        if (!ref.data->GetDataAt(ref.pos, &sx, &sy, false))
            return kNaN;
        if (CompareValues(sx, x) > 0)
            return sx;
        ++ref.pos;
    }
    return kNaN;
}

// Evaluates c[0] + c[1]u + ... from the highest term down. With c = {1, 2, 3} and u = 2, p runs
// through 3, 8 and 17.
double Horner(const double* c, int m, double u)
{
    double p = 0;
    for (int k = m - 1; k >= 0; --k)
        p = p * u + c[k];
    return p;
}

}  // namespace

// ---- driver ---------------------------------------------------------------------------

bool CGuiTran::RecalcAllMath(bool force)
{
    m_calls.Record(force ? "RecalcAllMath true" : "RecalcAllMath false");
    // Manual mode holds back transient math alone; AC math is recomputed even without force.
    if (!force && m_isTran && m_mathManual)
        return false;
    bool any = false;
    for (int i = 0; i < m_traces->GetSize(); ++i) {
        CTrace* t = m_traces->At(i);
        // The assignment also clears flags left from an earlier round. RecalcMath then starts with
        // the math traces marked and finds the rest through the dependencies.
        t->m_changed = t->m_cmpId == 0 && t->m_type == ttMath;
        any |= t->m_changed;
    }
    if (!any)
        return false;
    if (RecalcMath()) {
        if (m_isTran) {
            if (m_doc->m_tranWin) {
                m_traces->ClearTracesFastDisplay();
                DocViews().DrawPlot(m_doc, true, true);
            }
        } else if (m_doc->m_freqWin) {
            DocViews().DrawPlot(m_doc, false, true);
        }
    }
    return true;
}

// Walks the traces in dependency order, so a math trace is computed after those it refers to. An
// order that cannot be built is reported before any data is touched. The result tells the caller
// whether a redraw is due.
bool CGuiTran::RecalcMath()
{
    m_calls.Record("RecalcMath");
    const AnsiString error = m_traces->CreateRecalcOrder();
    if (!error.IsEmpty()) {
        Err("", error);
        return false;
    }
    QLabel* panel = DocViews().ProgressPanel(m_doc, m_isTran);
    QString kept;
    if (panel) {
        kept = panel->text();
        panel->setText(QStringLiteral("Calculating..."));
        // Painted at once, because the loop below keeps the GUI thread busy and a queued paint
        // would come after the work is done.
        panel->repaint();
    }
    bool changed = false;
    const int n = m_traces->GetSize();
    for (int j = 0; j < n; ++j) {
        CTrace* t = m_traces->GetTraceAtCalcOrder(j);
        if (!t || t->m_cmpId < 0)
            continue;
        // Relies on the order of the type constants from ttZ to ttLoop. Such traces take the
        // copying branch below even with an m_cmpId of 0.
        const bool source = t->m_type >= ttZ && t->m_type <= ttLoop;
        if (t->m_cmpId == 0 && !source) {
            if (t->m_type != ttMath)
                continue;
            // A "Function" trace is recomputed in each round. Others need their own flag or that
            // of a trace they refer to. As RecalcTraceMath sets the flag again, a change travels
            // along a chain: with C built on B and B on A, a changed A makes B due, and then C.
            bool due = t->m_changed || t->m_function == tfFunction;
            for (size_t k = 0; !due && k < t->m_depends.size(); ++k) {
                const CTrace* r = m_traces->At(static_cast<int>(k));
                due = t->m_depends[k] && r && r->m_changed;
            }
            if (due)
                changed |= RecalcTraceMath(t);
        } else if (t->m_changed) {
            changed = true;
            DuplicateTrace(t);
        }
    }
    if (panel)
        panel->setText(kept);
    m_doc->UpdateMemoryStatus();
    return changed;
}

// Fills run 0 of a trace from the first other trace with the same m_cmpId and m_type instead of
// computing it anew. Without such a twin, or when the twin has no run 0, the trace keeps what it
// has.
void CGuiTran::DuplicateTrace(CTrace* trace)
{
    CTrace* twin = nullptr;
    for (int i = 0; i < m_traces->GetSize() && !twin; ++i) {
        CTrace* t = m_traces->At(i);
        if (t != trace && t->m_cmpId == trace->m_cmpId && t->m_type == trace->m_type)
            twin = t;
    }
    if (!twin)
        return;
    const CData* from = twin->GetData(0);
    if (from) {
        m_tran->Lock();
        CData* to = trace->GetData(0);
        if (!to)
            to = trace->CreateData(0);
        if (to) {
            // Old samples go before the copy, and the run id is set after it, so the set stays
            // filed under run 0 whatever its source was.
            to->ClearData();
            to->Duplicate(from);
            to->m_runId = 0;
        }
        m_tran->Unlock();
    }
    m_doc->UpdateMemoryStatus();
}

// Replaces the trace's data sets under the run data's lock. A "Function" trace evaluates its
// expression per run; the built-in functions turn each data set of their source into one of the
// same run id. Annotations are copied out before the old sets are deleted and put back into the
// new sets.
bool CGuiTran::RecalcTraceMath(CTrace* trace)
{
    // Annotations outlive the samples they are pinned to, matched by run.
    std::vector<std::pair<int, std::unique_ptr<CAnnotations>>> kept;
    for (int i = 0; i < trace->GetDataSize(); ++i) {
        const CData* d = trace->GetDataAt(i);
        if (!d->m_annotations || d->m_annotations->GetAnnotationsSize() == 0)
            continue;
        std::unique_ptr<CAnnotations> copy(new (std::nothrow) CAnnotations(nullptr));
        if (!copy)
            continue;
        copy->CopyAnnotations(d->m_annotations);
        kept.emplace_back(d->m_runId, std::move(copy));
    }
    m_tran->Lock();
    bool result = false;
    if (trace->m_function == tfFunction) {
        trace->DeleteAllData();
        // Run -1 is tried first. It succeeds when there are no references or when each referenced
        // trace has an opened data set. If it returns false, the current run and then each stored
        // run are computed, with id 0 skipped in the loop because it has just been done.
        if (!CalcMathFunction(trace, -1)) {
            CalcMathFunction(trace, 0);
            for (int i = 0; i < m_tran->GetStorageSize(); ++i)
                if (const int id = m_tran->GetStorageAt(i)->id; id != 0)
                    CalcMathFunction(trace, id);
        }
        // Set even if no point came out, so that traces built on this one follow in the same
        // round.
        trace->m_changed = true;
        result = true;
    } else {
        CTrace* source = nullptr;
        // A built-in function has one source: the first trace marked in the dependency list.
        for (size_t k = 0; k < trace->m_depends.size() && !source; ++k)
            if (trace->m_depends[k])
                source = m_traces->At(static_cast<int>(k));
        trace->DeleteAllData();
        // The old data is already gone, so a lost source still counts as a change and causes a
        // redraw.
        if (!source) {
            result = true;
        } else {
            for (int i = 0; i < source->GetDataSize(); ++i) {
                CData* from = source->GetDataAt(i);
                CData* to = trace->CreateData(from->m_runId);
                if (!to)
                    continue;
                CalcTraceMath(trace, from, to);
                trace->m_changed = true;
                result = true;
            }
        }
    }
    // A run that has no set after the computation loses its annotations here, when the list of
    // copies is freed.
    for (auto& [run, list] : kept) {
        CData* d = trace->GetData(run);
        if (d && d->m_annotations) {
            d->m_annotations->ClearAnnotations();
            d->m_annotations->CopyAnnotations(list.get());
        }
    }
    m_tran->Unlock();
    return result;
}

// ---- "Function" ---------------------------------------------------------------------------

void CGuiTran::MathEnds(const CTrace* trace, double& L, double& R) const
{
    // Range 3 takes the trace's own limits, 1 the visible part of the plot, and other values the
    // two cursors. Both callers handle range 2, the whole data, themselves and do not come here
    // for it.
    if (trace->m_range == 3) {
        L = trace->m_left;
        R = trace->m_right;
    } else if (trace->m_range == 1) {
        GetScreen(L, R);
    } else {
        L = m_cursor1->m_pos;
        R = m_cursor2->m_pos;
    }
}

// Clips the data's extent X0..X1 to the trace's range. An i0 above 0 tells the callers that the
// interval starts at a cut point, whose value they must interpolate before visiting samples from
// i0 on. With i0 at 0 the first sample itself opens the interval.
void CGuiTran::MathSpan(const CTrace* trace, const CData* data, double X0, double X1, double& a, double& e,
                        int& i0) const
{
    a = X0;
    e = X1;
    i0 = 0;
    if (trace->m_range == 2)
        return;
    double L = 0, R = 0;
    MathEnds(trace, L, R);
    if (L > X0) {
        a = L;
        i0 = data->Find(L) + 1;
    }
    if (X1 > R)
        e = R;
}

// Evaluates the expression for one run. With references, x follows their samples and, in a
// transient, fill points between them. Without any, x steps over the extent of the other traces,
// for run -1 alone. False means that a referenced trace has no usable data for this run or that no
// data set could be created; an empty result still returns true.
bool CGuiTran::CalcMathFunction(CTrace* trace, int run)
{
    // Renewed for each call, so one run cannot use up the fill points of the next.
    m_fillBudget = kMaxFillPoints;
    const int range = trace->m_range;
    double L = kNaN, R = kNaN;
    if (range != 2)
        MathEnds(trace, L, R);
    double start = range == 2 ? kNaN : L;
    const int n = m_traces->GetSize();
    double xmin = kNaN, xmax = kNaN;
    for (int i = 0; i < n; ++i) {
        CTrace* t = m_traces->At(i);
        if (t == trace)
            continue;
        // The extent serves expressions without references only. Once a referenced trace with data
        // turns up, the loop can stop, as the values gathered so far will not be used.
        const bool referenced = static_cast<size_t>(i) < trace->m_depends.size() && trace->m_depends[i];
        if (referenced && t->GetDataSize() > 0)
            break;
        xmin = NanMin(xmin, t->GetMinT());
        xmax = NanMax(xmax, t->GetMaxT());
    }
    std::vector<SRef> refs;
    for (int i = 0; i < n; ++i) {
        CTrace* t = m_traces->At(i);
        if (t == trace || static_cast<size_t>(i) >= trace->m_depends.size() || !trace->m_depends[i])
            continue;
        // An opened data set stands in for a run its trace lacks, so one expression can combine
        // stored runs with data from a file.
        CData* d = t->GetData(run);
        if (!d)
            d = t->GetData(-1);
        if (!d)
            return false;
        double x0 = 0, y0 = 0;
        if (!d->GetDataAt(0, &x0, &y0, false))
            return false;
        refs.push_back({d, 0});
        // Begins at the latest of the first samples and the left limit, where each reference has
        // begun. First samples at 0 and 2 with a limit of 1 give a start of 2.
        start = std::isnan(start) ? x0 : std::max(start, x0);
    }
    CExprDoc* doc = m_tran->m_doc;
    const AnsiString& expr = trace->m_calcExpr.IsEmpty() ? trace->m_expr : trace->m_calcExpr;
    const double S = m_tran->m_doc ? m_tran->m_doc->step : 0;
    CData* out = nullptr;

    if (m_isTran) {
        // In a limited range the fill step is at least a ten-thousandth of the width: a width of 1
        // s with a document step of 1 us is filled every 100 us.
        const double step = range == 2 ? S : std::max((R - L) * 0.0001, S);
        CVarList vars;
        SVar* tv = vars.AddVar("t", nkDouble, 0);
        if (!tv)
            return false;
        if (!refs.empty()) {
            double x = start;
            for (bool last = false;;) {
                SetDoubleNumber(&tv->elements[0], x);
                double v = 0;
                if (!formula(expr, v, doc, &vars, nullptr, false, m_traces, nullptr, true, run, false, nullptr))
                    return true;
                // Created at the first value, so an expression that fails right away leaves no
                // empty data set behind.
                if (!out && !(out = trace->CreateData(run)))
                    return false;
                out->AddDataPoint(x, v);
                if (last)
                    return true;
                // The fill point is one candidate for the next x. It is NaN without a step, with
                // the budget spent, or when the step is too small to change x; the samples then
                // lead alone.
                double next = step > 0 && m_fillBudget > 0 && x + step > x ? x + step : kNaN;
                bool filled = !std::isnan(next);
                for (SRef& r : refs) {
                    // The nearest candidate wins. At x = 1 with a step of 1, a sample at 1.4 is
                    // taken before the fill point at 2, so no sample of a reference is stepped
                    // over.
                    const double s = NextSampleAfter(r, x);
                    if (!std::isnan(s) && (std::isnan(next) || CompareValues(s, next) < 0)) {
                        next = s;
                        filled = false;
                    }
                }
                if (std::isnan(next))
                    return true;
                // Lands exactly on the right limit, also when x comes within rounding of it; the
                // next pass adds that point and returns.
                if (range != 2 && (next >= R || CompareValues(next, R) == 0)) {
                    next = R;
                    last = true;
                }
                if (!(next > x))
                    return true;
                // Real samples cost nothing, since the data itself bounds their number.
                m_fillBudget -= filled ? 1 : 0;
                x = next;
            }
        }
        if (run != -1)
            return true;
        if (range != 2) {
            // With no data in the other traces the range's own limits serve as the extent;
            // otherwise the overlap of both is taken.
            xmin = std::isnan(xmin) ? L : std::max(xmin, L);
            xmax = std::isnan(xmax) ? R : std::min(xmax, R);
        }
        if (std::isnan(xmin) || std::isnan(xmax) || xmin > xmax)
            return true;
        double x = xmin;
        for (bool last = false; !last;) {
            if (x >= xmax || CompareValues(x, xmax) == 0) {
                x = xmax;
                last = true;
            }
            SetDoubleNumber(&tv->elements[0], x);
            double v = 0;
            if (formula(expr, v, doc, &vars, nullptr, false, m_traces, nullptr, true, -1, false, nullptr)) {
                if (!out && !(out = trace->CreateData(-1)))
                    break;
                out->AddDataPoint(x, v);
            } else if (!SkippableError()) {
                // An error that does not mean "no value here" would come back at each x, so the
                // evaluation stops and keeps the points it has.
                break;
            }
            const double next = x + step;
            // A step of 0 fails the growth test and leaves a single point. Here each point costs
            // budget, as no sample data limits their number.
            if (last || !(next > x) || --m_fillBudget <= 0)
                break;
            x = next;
        }
        return true;
    }

    // AC: complex values over frequency; the phase unwrapped at the end.
    CVarList vars;
    vars.CreateFreqVarlist();
    auto evaluate = [&](double f, int id, double& mag, double& phase) {
        vars.SetFreqVarlist(f);
        SNumber number;
        SetComplexNumber(&number, 0, 0);
        double v = 0;
        if (!formula(expr, v, doc, &vars, nullptr, false, m_traces, &number, true, id, false, nullptr))
            return false;
        ConvertNumber(&number, nkComplex);
        // Turns the complex result into magnitude and phase in degrees: 3 + 4i gives 5 and about
        // 53.13. A zero magnitude has no direction, so its phase is set to 0.
        mag = std::sqrt(number.value.d * number.value.d + number.im * number.im);
        phase = mag != 0 ? std::atan2(number.im, number.value.d) * 180 / 3.14159265358 : 0;
        return true;
    };
    // The exits taken once points may exist pass through here, so that a partly computed curve
    // also has its phase adjusted as a whole.
    auto finish = [&] {
        if (out)
            out->AdjustPhase();
        return true;
    };
    if (!refs.empty()) {
        double x = start;
        for (bool last = false;;) {
            double mag = 0, phase = 0;
            if (!evaluate(x, run, mag, phase))
                return finish();
            if (!out && !(out = trace->CreateData(run)))
                return false;
            out->AddFreqDataPoint(x, mag, phase);
            if (last)
                return finish();
            // A sweep from 0 Hz cannot grow by a factor: the traces' next
            // frequency leads then.
            double next = x > 0 ? x * 5 : kNaN;
            // A reference's next frequency replaces the fivefold candidate when it is lower: from
            // 100 Hz the walk goes to 120 if there is a sample, else to 500. No budget is needed,
            // as growth by 5 crosses the whole range of a double in about a thousand steps.
            for (SRef& r : refs) {
                const double s = NextSampleAfter(r, x);
                if (!std::isnan(s) && (std::isnan(next) || s < next))
                    next = s;
            }
            if (std::isnan(next))
                return finish();
            if (range != 2 && (next >= R || CompareValues(next, R) == 0)) {
                next = R;
                last = true;
            }
            if (!(next > x))
                return finish();
            x = next;
        }
    }
    if (run != -1)
        return true;
    if (range != 2) {
        xmin = std::isnan(xmin) ? L : std::max(xmin, L);
        xmax = std::isnan(xmax) ? R : std::min(xmax, R);
    }
    if (std::isnan(xmin) || std::isnan(xmax) || xmin > xmax)
        return true;
    const CDocBase* settings = m_tran->m_doc;
    const int points = settings ? settings->points : 0;
    const double from = settings ? settings->from : 0, to = settings ? settings->to : 0;
    const bool logarithmic = settings && settings->scale == 0;
    // Fewer than two points or a logarithmic sweep through zero give no step.
    const bool stepping = points >= 2 && (!logarithmic || (from > 0 && to > 0));
    // The sweep's spacing is taken over from the document. From 1 to 1000 Hz with 4 points the
    // factor is 10; a linear sweep from 0 to 100 with 5 points steps by 25.
    const double factor = stepping && logarithmic ? std::exp(std::log(to / from) / (points - 1)) : 1;
    const double delta = stepping && !logarithmic ? (to - from) / (points - 1) : 0;
    double x = xmin;
    for (bool last = false; !last;) {
        if (x >= xmax || CompareValues(x, xmax) == 0) {
            x = xmax;
            last = true;
        }
        double mag = 0, phase = 0;
        if (evaluate(x, -1, mag, phase)) {
            if (!out && !(out = trace->CreateData(-1)))
                return true;
            out->AddFreqDataPoint(x, mag, phase);
        } else if (!SkippableError()) {
            break;
        }
        // Without a step the result is the one point at the start of the extent. A sweep running
        // downwards ends just as early, through the growth test below.
        if (!stepping)
            break;
        const double next = logarithmic ? x * factor : x + delta;
        if (last || !(next > x) || --m_fillBudget <= 0)
            break;
        x = next;
    }
    return finish();
}

// ---- built-in functions -------------------------------------------------------------------

void CGuiTran::CalcTraceMath(CTrace* trace, CData* D, CData* target)
{
    const int id = trace->m_function;
    if (!D || !target || id < 1 || id > 15 || D->m_count < 1)
        return;
    m_fillBudget = kMaxFillPoints;
    const double S = m_tran->m_doc ? m_tran->m_doc->step : 0;

    if (!m_isTran) {
        // Min and Max of the magnitude; the phase where it was found.
        if (id != tfMin && id != tfMax)
            return;
        double X0 = 0, X1 = 0, m = 0, p = 0;
        if (!D->GetFreqDataAt(0, &X0, &m, &p) || !D->GetFreqDataAt(D->m_count - 1, &X1, &m, &p))
            return;
        double a = 0, e = 0;
        int i0 = 0;
        MathSpan(trace, D, X0, X1, a, e, i0);
        const bool linear = !D->ExprLogFrequency();
        double best = kNaN, bestPhase = 0;
        auto candidate = [&](double mag, double phase) {
            if (std::isnan(best) || (id == tfMin ? mag < best : mag > best)) {
                best = mag;
                bestPhase = phase;
            }
        };
        // The extreme value may lie on the cut edge between two samples, so the interpolated start
        // competes as well.
        if (i0 > 0 && D->GetFreqDataPointFormula(a, &m, &p, linear ? 1 : 0))
            candidate(m, p);
        for (int i = i0; i < D->m_count; ++i) {
            double f = 0;
            if (!D->GetFreqDataAt(i, &f, &m, &p))
                break;
            // The first sample at or beyond the end is replaced by the interpolated value at the
            // end, as SourceWalk does for transients.
            if (f >= e) {
                if (!D->GetFreqDataPointFormula(e, &m, &p, linear ? 1 : 0))
                    break;
                candidate(m, p);
                break;
            }
            candidate(m, p);
        }
        if (std::isnan(best))
            return;
        // The result is a flat line of two points, drawn across the whole data or just across the
        // evaluated interval.
        const bool whole = id == tfMin ? trace->m_minRange : trace->m_maxRange;
        target->AddFreqDataPoint(whole ? X0 : a, best, bestPhase);
        target->AddFreqDataPoint(whole ? X1 : e, best, bestPhase);
        return;
    }

    double X0 = 0, X1 = 0, y = 0;
    if (!D->GetDataAt(0, &X0, &y, true) || !D->GetDataAt(D->m_count - 1, &X1, &y, true))
        return;
    double a = 0, e = 0;
    int i0 = 0;
    MathSpan(trace, D, X0, X1, a, e, i0);
    double ya = 0;
    if (i0 > 0 && !D->GetDataPoint(a, &ya, true))
        return;
    SourceWalk walk(D, e, i0);
    double xk = 0, yk = 0;
    auto out = [&](double x, double v) { target->AddDataPoint(x, v); };

    switch (id) {
    case tfMin:
    case tfMax: {
        double best = kNaN;
        auto candidate = [&](double v) {
            if (std::isnan(best) || (id == tfMin ? v < best : v > best))
                best = v;
        };
        if (i0 > 0)
            candidate(ya);
        while (walk.Next(xk, yk))
            candidate(yk);
        if (std::isnan(best))
            return;
        const bool whole = id == tfMin ? trace->m_minRange : trace->m_maxRange;
        out(whole ? X0 : a, best);
        out(whole ? X1 : e, best);
        return;
    }
    case tfMean:
    case tfRMS:
    case tfSD: {
        const bool whole = id == tfMean && trace->m_meanRange;
        // An interval of no width would divide by zero below. Its mean is the value itself, its
        // RMS the absolute value and its deviation 0.
        if (e == a) {
            double v = 0;
            if (!D->GetDataPoint(a, &v, true))
                return;
            if (id == tfMean) {
                if (whole) {
                    out(X0, v);
                    out(X1, v);
                } else {
                    out(a, v);
                }
            } else {
                out(a, id == tfRMS ? std::fabs(v) : 0);
            }
            return;
        }
        double I1 = 0, I2 = 0, xp = a, yp = ya;
        // Tells whether xp and yp hold a real point yet. Starting on sample 0 they do not, and the
        // first visited sample only supplies them.
        bool started = i0 > 0;
        while (walk.Next(xk, yk)) {
            if (started) {
                // Both integrals are exact for straight lines between samples, whatever their
                // spacing. A rise from 0 to 3 over a width of 1 adds 1.5 to I1 and (0 + 0 + 9) / 3
                // = 3 to I2.
                I1 += (yp + yk) * (xk - xp) / 2;
                I2 += (xk - xp) * (yp * yp + yp * yk + yk * yk) / 3;
            }
            started = true;
            xp = xk;
            yp = yk;
        }
        if (e <= a)
            return;
        const double mean = I1 / (e - a), ms = I2 / (e - a);
        double value = mean;
        if (id == tfRMS) {
            value = ms > 0 ? std::sqrt(ms) : 0;
        } else if (id == tfSD) {
            // The variance is the mean square less the squared mean: for the rise from 0 to 3 it
            // is 3 - 2.25 = 0.75, a deviation of about 0.866. Rounding can push a constant signal
            // slightly below zero, hence the tests before the root.
            const double v = std::max(0.0, ms) - mean * mean;
            value = v > 0 ? std::sqrt(v) : 0;
        }
        out(whole ? X0 : a, value);
        out(whole ? X1 : e, value);
        return;
    }
    case tfIntegral: {
        double A = 0, xp = a, yp = ya;
        bool started = i0 > 0;
        if (started)
            out(a, 0);
        while (walk.Next(xk, yk)) {
            if (!started) {
                started = true;
                out(xk, 0);
                xp = xk;
                yp = yk;
                continue;
            }
            // The integral of a sloped line is curved, so a wide gap gets points in between. With
            // S = 1 and samples at 0 and 4 they fall on 1, 2 and 3.
            if (S > 0 && xk > xp + 1.5 * S && xk > xp + S) {
                const double base = xp;
                for (int64_t j = 1; m_fillBudget > 0; ++j, --m_fillBudget) {
                    // Multiplied from the start of the gap rather than added up, so rounding
                    // errors do not accumulate. The test below also stops a step too small to move
                    // x.
                    const double q = base + static_cast<double>(j) * S;
                    if (!(q > xp) || CompareValues(q, xk) >= 0)
                        break;
                    const double yq = yp + (yk - yp) * (q - xp) / (xk - xp);
                    A += (yp + yq) * (q - xp) / 2;
                    out(q, A);
                    xp = q;
                    yp = yq;
                }
            }
            // Adds what remains of the gap after the last fill point. If the budget ran out midway
            // this is one larger trapezoid, and the sum stays right.
            A += (yp + yk) * (xk - xp) / 2;
            out(xk, A);
            xp = xk;
            yp = yk;
        }
        return;
    }
    case tfLPF:
    case tfHPF: {
        const bool low = id == tfLPF;
        const double tau = std::max(0.0, trace->m_tc);
        // Steps are held to a fifth of the time constant for accuracy: with tau and S both 1 ms,
        // points are filled every 0.2 ms.
        const double h = tau > 0 && S > tau / 5 ? tau / 5 : S;
        // Without a fill step a long sample gap could overshoot; a full
        // step settles at the input instead.
        auto advance = [&](double s, double dx, double yin) {
            // Moves the state towards the input by the share dx / tau. From 0 towards 10 with a
            // share of 0.2 it goes to 2 and then to 3.6. With tau at 0 the low pass equals the
            // input and the high pass is 0.
            return tau > 0 ? s + std::min(1.0, dx / tau) * (yin - s) : yin;
        };
        // The state starts at the input's own value, so the filter shows no settling from zero at
        // the beginning.
        double s = ya, xlast = a;
        bool started = i0 > 0;
        if (started)
            out(a, low ? s : 0);
        while (walk.Next(xk, yk)) {
            if (!started) {
                started = true;
                s = yk;
                xlast = xk;
                out(xk, low ? yk : 0);
                continue;
            }
            if (h > 0 && xk > xlast + 1.5 * h && xk > xlast + h) {
                const double base = xlast;
                for (int64_t j = 1; m_fillBudget > 0; ++j, --m_fillBudget) {
                    const double q = base + static_cast<double>(j) * h;
                    if (!(q > xlast) || CompareValues(q, xk) >= 0)
                        break;
                    // The later sample's value is used as the input throughout the gap, not a line
                    // between the two samples.
                    s = advance(s, q - xlast, yk);
                    out(q, low ? s : yk - s);
                    xlast = q;
                }
            }
            s = advance(s, xk - xlast, yk);
            out(xk, low ? s : yk - s);
            xlast = xk;
        }
        return;
    }
    case tfMovAver:
    case tfMovRMS:
    case tfMovSD: {
        const double w = trace->m_window;
        // Also turns away a NaN width. An interval shorter than the window has no position where
        // the window fits, so the result stays empty.
        if (!(w > 0) || e - a - w < 0)
            return;
        const double h = std::min(w / 10, S);
        std::vector<double> X, C1, C2;
        try {
            // Room for the remaining samples plus the start and edge points, so that enter need
            // not grow the vectors later.
            const size_t room = static_cast<size_t>(D->m_count - i0) + 5;
            X.reserve(room);
            C1.reserve(room);
            C2.reserve(room);
        } catch (const std::bad_alloc&) {
            return;
        }
        auto interpolate = [](double x0, double x1, double v0, double v1, double x) {
            // At a vertical step, where both x are equal, the later value is taken and nothing is
            // divided by zero.
            return x1 > x0 ? v0 + (v1 - v0) * (x - x0) / (x1 - x0) : v1;
        };
        // The cumulative integrals at u, from the entries made so far.
        auto at = [&](double u, double& i1, double& i2) {
            const size_t count = X.size();
            // A position at or past the newest entry takes its totals. The lists must not be empty
            // here, which holds because putAt is called only after enter.
            if (CompareValues(X.back(), u) <= 0) {
                i1 = C1.back();
                i2 = C2.back();
                return;
            }
            size_t lo = 0, hi = count - 1;  // X[lo] <= u < X[hi]
            if (CompareValues(X[0], u) > 0) {
                i1 = C1[0];
                i2 = C2[0];
                return;
            }
            while (hi - lo > 1) {
                const size_t mid = (lo + hi) / 2;
                if (CompareValues(X[mid], u) <= 0)
                    lo = mid;
                else
                    hi = mid;
            }
            i1 = interpolate(X[lo], X[hi], C1[lo], C1[hi], u);
            i2 = interpolate(X[lo], X[hi], C2[lo], C2[hi], u);
        };
        // The window ends at s, and its integral is the difference of the running totals at s and
        // s - w. The value is placed at the window's middle: with w = 2 and s = 5 it covers 3 to 5
        // and is plotted at 4.
        auto putAt = [&](double s, double i1s, double i2s) {
            double i1u = 0, i2u = 0;
            at(s - w, i1u, i2u);
            const double d1 = i1s - i1u, d2 = i2s - i2u;
            double value = d1 / w;
            if (id == tfMovRMS) {
                value = d2 > 0 ? std::sqrt(d2 / w) : 0;
            } else if (id == tfMovSD) {
                const double v = std::max(0.0, d2) / w - (d1 / w) * (d1 / w);
                value = v > 0 ? std::sqrt(v) : 0;
            }
            out(s - w / 2, value);
        };
        // The first position with a full window behind it; before it points are entered into the
        // totals without output.
        const double edge = a + w;
        double yp = ya;
        bool output = false;
        // Appends a point and extends both running totals over the new segment. Once output is on,
        // it also writes the moving values for that segment: fill points first, then the new point
        // itself.
        auto enter = [&](double x, double yv) {
            if (X.empty()) {
                X.push_back(x);
                C1.push_back(0);
                C2.push_back(0);
                yp = yv;
                return;
            }
            const double xp = X.back();
            const double i1 = C1.back() + (yp + yv) * (x - xp) / 2;
            const double i2 = C2.back() + (x - xp) * (yp * yp + yp * yv + yv * yv) / 3;
            X.push_back(x);
            C1.push_back(i1);
            C2.push_back(i2);
            yp = yv;
            if (!output)
                return;
            double s = std::max(edge, xp);
            const size_t k = X.size() - 1;
            // Filling stops a window's width after the previous entry. From there on the window
            // lies inside this one segment, where the interpolated totals rise evenly and the
            // value no longer changes.
            while (h > 0 && s + h < x && s <= xp + w && m_fillBudget > 0) {
                const double next = s + h;
                if (!(next > s))
                    break;
                s = next;
                putAt(s, interpolate(X[k - 1], X[k], C1[k - 1], C1[k], s),
                     interpolate(X[k - 1], X[k], C2[k - 1], C2[k], s));
                --m_fillBudget;
            }
            putAt(x, i1, i2);
        };
        if (i0 > 0)
            enter(a, ya);
        bool pending = false;
        while (pending || walk.Next(xk, yk)) {
            pending = false;
            // The sample that first passes the edge is held back: the edge point is entered and
            // written, then pending brings the same sample round again without advancing the walk.
            // Without the flag that sample would be lost.
            if (!output && xk > edge) {
                double ye = 0;
                if (!D->GetDataPoint(edge, &ye, true))
                    return;
                enter(edge, ye);
                output = true;
                putAt(edge, C1.back(), C2.back());
                pending = true;
                continue;
            }
            try {
                enter(xk, yk);
            } catch (const std::bad_alloc&) {
                return;
            }
            // A sample exactly on the edge needs no interpolated point. It was entered with output
            // still off, so its value is written here.
            if (!output && xk == edge) {
                output = true;
                putAt(edge, C1.back(), C2.back());
            }
        }
        return;
    }
    case tfRegression: {
        const double L = e - a;
        if (L == 0) {
            double v = 0;
            if (D->GetDataPoint(a, &v, true))
                out(a, v);
            return;
        }
        // The walk's segments once, then the normal equations for each order.
        std::vector<double> U, Y;
        try {
            if (i0 > 0) {
                U.push_back(0);
                Y.push_back(ya);
            }
            while (walk.Next(xk, yk)) {
                // Positions are counted from the start of the interval, which keeps the powers
                // small at late times. The polynomial p must subtract the same a.
                U.push_back(xk - a);
                Y.push_back(yk);
            }
        } catch (const std::bad_alloc&) {
            return;
        }
        // The order is one less than the number of terms: order 1 gives a line with two terms, and
        // orders above 5 are cut to six terms.
        int m = std::clamp(trace->m_order + 1, 1, kMaxRegressionTerms);
        double c[kMaxRegressionTerms];
        // A system that cannot be solved is tried again with one term less. Matrix and right-hand
        // side are rebuilt each time because CalcGauss overwrites both; on leaving, m is the
        // number of valid coefficients.
        for (; m > 0; --m) {
            double M[kMaxRegressionTerms * kMaxRegressionTerms];
            for (int i = 0; i < m; ++i)
                for (int j = 0; j < m; ++j)
                    M[i * m + j] = std::pow(L, i + j) / (i + j + 1);
            for (int j = 0; j < m; ++j) {
                double sum = 0;
                for (size_t k = 1; k < U.size(); ++k) {
                    const double u0 = U[k - 1], u1 = U[k];
                    if (u1 == u0)
                        continue;
                    // Writes the segment as alpha + beta * u, whose product with u^j has the
                    // closed integral F. Segments of no width were skipped above, since they add
                    // no area and would divide by zero.
                    const double beta = (Y[k] - Y[k - 1]) / (u1 - u0);
                    const double alpha = Y[k - 1] - beta * u0;
                    auto F = [&](double u) { return (alpha / (j + 1) + beta * u / (j + 2)) * std::pow(u, j + 1); };
                    sum += F(u1) - F(u0);
                }
                // Goes in as the right-hand side and comes back from CalcGauss as the coefficient.
                c[j] = sum / L;
            }
            if (CalcGauss(0, m, M, c) == 0)
                break;
        }
        if (m == 0)
            return;
        auto p = [&](double x) { return Horner(c, m, x - a); };
        const double h = L / 100 <= 0 ? S : std::min(S, L / 100);
        const bool wide = trace->m_regRange && L > (X1 - X0) * 0.000001;
        // Extends the curve left to the start of the data, coarse far away and finer towards a.
        // The loop doubles k until k * L covers the distance or the step reaches S. With L = 1, a
        // = 10, X0 = 0 and a large S, k ends at 16, B at 2 and the step at 0.32.
        if (wide && X0 < a) {
            const double h0 = L / 50;
            double B = a;
            int k = 1;
            for (; k <= 512; k *= 2) {
                if (k * h0 >= S)
                    break;
                B = a - (k / 2.0) * L;
                if (X0 >= a - k * L)
                    break;
            }
            double step = std::min(S, std::min(k, 512) * h0);
            for (double x = X0; x < a && step > 0 && m_fillBudget > 0; --m_fillBudget) {
                out(x, p(x));
                // At each mark B the step is set from the remaining distance and the mark moves
                // halfway to a. In the example, reaching 2 leaves a distance of 8, a step of 0.16
                // and the next mark at 6.
                if (x >= B) {
                    const double d = a - B;
                    step = std::min(S, std::max(d / 50, L / 50));
                    B = a - d / 2 > a - L ? a : a - d / 2;
                }
                const double next = x + step;
                if (NotAbove(next, x))
                    break;
                x = next;
            }
        }
        for (double x = a;;) {
            if (x >= e) {
                out(e, p(e));
                break;
            }
            out(x, p(x));
            const double next = x + h;
            // A stalled x or a spent budget jumps to the end of the interval, so the fitted curve
            // is closed with its last point in each case.
            if (NotAbove(next, x) || next >= e || --m_fillBudget <= 0) {
                out(e, p(e));
                break;
            }
            x = next;
        }
        if (wide && e < X1) {
            double h2 = 2 * h, Dlim = e + L, f = 1;
            double x = e + h2;
            if (NotAbove(x, e))
                return;
            out(x, p(x));
            while (m_fillBudget-- > 0) {
                const double next = x + h2;
                if (NotAbove(next, x))
                    return;
                x = next;
                if (x >= X1) {
                    out(X1, p(X1));
                    return;
                }
                // Mirrors the left extension: the step doubles, up to S, each time x passes a
                // limit, and the limits lie L, 2L, 4L and so on beyond e.
                if (x > Dlim) {
                    h2 = std::min(S, 2 * h2);
                    f *= 2;
                    Dlim = e + f * L;
                }
                out(x, p(x));
            }
        }
        return;
    }
    case tfCounter:
    case tfFVConverter:
    case tfTVConverter: {
        const double T = trace->m_threshold;
        const bool up = trace->m_edge == 0;
        bool above = ya > T, started = i0 > 0;
        int count = 0;
        double xp = a, yp = ya;
        if (id == tfCounter && started)
            out(a, 0);
        bool first = true;
        double s = 0, cprev = 0;
        while (walk.Next(xk, yk)) {
            if (!started) {
                started = true;
                above = yk > T;
                if (id == tfCounter)
                    out(xk, 0);
                xp = xk;
                yp = yk;
                continue;
            }
            bool counted = false;
            // Both comparisons are strict, so a sample equal to the threshold leaves the state
            // alone. With T = 1 the samples 0, 1, 0 count nothing, while 0, 1, 2 count one rising
            // edge at the last sample.
            if (above && T > yk) {
                above = false;
                counted = !up;
            } else if (!above && yk > T) {
                above = true;
                counted = up;
            }
            if (id == tfCounter) {
                count += counted ? 1 : 0;
                out(xk, count);
            } else if (counted) {
                // Interpolates the crossing, so periods are finer than the sample spacing: from
                // (0, 0) to (1, 4) with T = 1 it lies at 0.25. Equal x or y would divide by zero
                // and fall back to the sample.
                const double c = yp == yk || xp == xk ? xk : xp + (T - yp) * (xk - xp) / (yk - yp);
                if (first) {
                    first = false;
                } else {
                    // A value needs two counted edges, so the first one merely opens a period.
                    // Crossings at 1 and 3 give P = 2, which is written as such or as 1 / 2. A
                    // period of 0 is written unchanged to avoid the division.
                    const double P = c - cprev;
                    const double value = P > 0 ? (id == tfFVConverter ? 1 / P : P) : P;
                    // Draws the value as a level from the sample that ended the last period to the
                    // one before the present edge. After the last edge nothing is written, as that
                    // period has no end.
                    out(s, value);
                    out(xp, value);
                }
                s = xk;
                cprev = c;
            }
            xp = xk;
            yp = yk;
        }
        return;
    }
    default:
        return;
    }
}

// Solves M x = b in place by Gauss-Jordan elimination, with M stored row by row. On success b
// holds the solution and 0 is returned; -1 means a singular matrix or no memory, and M and b may
// then be partly changed.
int CGuiTran::CalcGauss(int, int n, double* M, double* b)
{
    if (n < 1)
        return 0;
    std::unique_ptr<double[]> row(new (std::nothrow) double[static_cast<size_t>(n)]);
    if (!row)
        return -1;
    const auto at = [&](int r, int c) -> double& { return M[static_cast<size_t>(r) * n + c]; };
    for (int c = 0; c < n; ++c) {
        // Taking the largest entry of the column as pivot limits rounding errors. The right-hand
        // side must be swapped along with the rows.
        int pivot = c;
        for (int r = c + 1; r < n; ++r)
            if (std::fabs(at(r, c)) > std::fabs(at(pivot, c)))
                pivot = r;
        if (pivot != c) {
            std::copy(&at(c, 0), &at(c, 0) + n, row.get());
            std::copy(&at(pivot, 0), &at(pivot, 0) + n, &at(c, 0));
            std::copy(row.get(), row.get() + n, &at(pivot, 0));
            std::swap(b[c], b[pivot]);
        }
        const double p = at(c, c);
        // As the pivot is the largest one left, zero means that the rest of the column is zero too
        // and there is no single solution.
        if (p == 0)
            return -1;
        for (int j = 0; j < n; ++j)
            at(c, j) /= p;
        at(c, c) = 1;
        b[c] /= p;
        // Clears the column above the pivot as well as below it, so no back substitution follows.
        // The factor is copied first because the loop overwrites the entry it came from.
        for (int r = 0; r < n; ++r) {
            const double f = at(r, c);
            if (r == c || f == 0)
                continue;
            for (int j = 0; j < n; ++j)
                at(r, j) -= f * at(c, j);
            at(r, c) = 0;
            b[r] -= f * b[c];
        }
    }
    return 0;
}

// ---- names -----------------------------------------------------------------------------

void CGuiTran::ChangeTraceIndexToName(CTrace* trace)
{
    // Replaces references by index, such as {2} or {2.1} for run 1 of trace 2, with the trace's
    // present name. Text without braces passes through unchanged.
    const std::string text = trace->m_calcExpr.c_str();
    if (text.empty())
        return;
    std::string result;
    size_t from = 0;
    for (;;) {
        const size_t p = text.find('{', from), q = text.find('}', from);
        // A damaged index form keeps its rest as it stands.
        if (p == std::string::npos || q == std::string::npos || q < p)
            break;
        size_t inner = p + 1;
        const bool quoted = inner < text.size() && text[inner] == '{';
        if (quoted)
            ++inner;
        int i = -1, r = -1;
        const std::string ref = text.substr(inner, q - inner);
        // With a bare index sscanf fills i alone and r stays -1, so no run name is added below.
        if (std::sscanf(ref.c_str(), "%d.%d", &i, &r) < 1)
            break;
        CTrace* target = i >= 0 && i < m_traces->GetSize() ? m_traces->At(i) : nullptr;
        // An index outside the list ends the replacing; the text from that reference on is
        // appended as it stands.
        if (!target)
            break;
        AnsiString name = target->GetTraceName();
        if (r > 0) {
            if (const SStorage* s = m_tran->GetStorage(r)) {
                // A run name that is not one word keeps its quotes.
                bool word = !s->name.IsEmpty();
                for (int k = 1; word && k <= s->name.Length(); ++k) {
                    const unsigned char ch = static_cast<unsigned char>(s->name[k]);
                    word = std::isalnum(ch) || ch == '_';
                }
                name += "." + (word ? s->name : "\"" + s->name + "\"");
            }
        }
        if (quoted)
            name = "\"" + name + "\"";
        result += text.substr(from, p - from);
        result += name.c_str();
        from = q + 1;
    }
    result += text.substr(from);
    // Both fields end up with the name form, so later evaluations no longer depend on the order of
    // the trace list.
    trace->m_expr = AnsiString(result.c_str());
    trace->m_calcExpr = trace->m_expr;
}

// The indices are looked up in the present list, so this has to run while the traces still stand
// where they did when the indices were made.
void CGuiTran::ChangeIndexToName(CTrace* except)
{
    for (int i = 0; i < m_traces->GetSize(); ++i)
        if (CTrace* t = m_traces->At(i); t != except)
            ChangeTraceIndexToName(t);
}
