/*
 * Turns the chosen source into a waveform the generator can take. DC, sine and pulses without
 * edges are described by their parameters and return early. The other sources go on to a common
 * path: the point count is checked, one period is sampled into raw values, and WaveGenScale turns
 * these into an arbitrary waveform. The function stays wgNone until a waveform is complete, so
 * callers can tell a failed preparation by it, while the result's label or log carries the text
 * for the user.
 */
#include "WaveGenPrepare.h"

#include "Cmp.h"
#include "Data.h"
#include "Doc.h"
#include "ElemLabel.h"
#include "ElemSet.h"
#include "ElemV.h"
#include "Formula.h"
#include "Signal.h"
#include "VarList.h"
#include "globals.h"

#include <algorithm>
#include <cmath>

namespace {

const char* const kWaveGenFunctionText = "Wave Gen function: ";

// The samples of one period from start, points of them; false with the
// label set when a value cannot be had.
template <class F>
bool WaveGenSampleLoop(std::vector<double>& raw, int points, double start, double period, F&& at)
{
    raw.assign(static_cast<size_t>(points), 0.0);
    // The end of the period is left out because it is the start of the next one: 4 points from 0
    // over a period of 1 are taken at 0, 0.25, 0.5 and 0.75.
    for (int i = 0; i < points; ++i)
        if (!at(start + i * period / points, raw[static_cast<size_t>(i)]))
            return false;
    return true;
}

void WaveGenReadRange(const SWaveGenInput& in, SWaveGenResult& out, double& period)
{
    double v = 0;
    if (indig(in.start, v))
        out.start = v;
    if (indig(in.end, v))
        out.end = v;
    // An empty or reversed range is sampled over a period of 1 while out.end stays as read: start
    // 2 and end 1 sample from 2 up to 3.
    period = out.end - out.start > 0 ? out.end - out.start : 1.0;
}

bool WaveGenFormulaSamples(CDoc* doc, const AnsiString& memo, std::vector<double>& raw, int points, double start,
                           double period, SWaveGenResult& out)
{
    AnsiString text = memo;
    std::string s = text.str();
    // Line breaks become spaces, so a formula written over several lines is evaluated as one text.
    for (char& c : s)
        if (c == '\n' || c == '\r')
            c = ' ';
    text = s.c_str();
    CVarList vars;
    SVar* t = vars.AddVar("t", 1, 0);
    // One variable list serves the whole loop; t has to be set before each evaluation. The loop
    // stops at the first failure, and the label then takes the error text as it stands.
    const bool ok = WaveGenSampleLoop(raw, points, start, period, [&](double at, double& v) {
        if (t)
            SetDoubleNumber(&t->elements[0], at);
        return formula(text, v, doc, &vars, nullptr, false, nullptr, nullptr, false, 0, false, nullptr);
    });
    if (!ok)
        out.label = "Function error : " + m_global_errstr;
    return ok;
}

// The caller must have checked that the type is tn_V_V or tn_label, since the casts check nothing.
double WaveGenCmpValue(CCmp* cmp)
{
    if (cmp->m_type_no == tn_V_V)
        return static_cast<CElemV*>(cmp)->m_v.m_value;
    return static_cast<CElemLabel*>(cmp)->m_v.m_value;
}

}  // namespace

void WaveGenPrepare(const SWaveGenInput& in, SWaveGen& wave, SWaveGenResult& out)
{
    out = SWaveGenResult{};
    out.start = 0;
    out.end = 1;
    // Done before the first early return, so that no samples or function of an earlier preparation
    // survive a failure. The levels, width and period are not reset here.
    wave.samples.clear();
    wave.function = wgNone;
    if (!in.doc)
        return;
    CSignal* signal = nullptr;
    int model = -1;
    bool pulseEdges = false;
    switch (in.source) {
    case wgsComponent: {
        out.name = true;
        CCmp* cmp = in.cmp;
        if (!cmp) {
            out.label = "Component not selected";
            return;
        }
        if (cmp->m_type_no != tn_label && cmp->m_type_no != tn_V_V) {
            out.label = "Wrong component type";
            return;
        }
        model = cmp->m_model;
        signal = cmp->GetSignal();
        // DC comes before the check of signal because its value is read from the component itself.
        if (model == wgDC) {
            wave.v1 = WaveGenCmpValue(cmp);
            wave.function = wgDC;
            out.label = AnsiString(kWaveGenFunctionText) + "DC";
            return;
        }
        if (!signal || (model != wgPulse && model != wgSine && model != 7 && model != 8 && model != 9)) {
            out.label = "Component model not supported";
            return;
        }
        if (model == wgPulse || model == wgSine) {
            wave.period = signal->m_period.m_value;
            // The negated comparison also catches NaN, which a test for period <= 0 would let
            // through.
            if (!(wave.period > 0) || !std::isfinite(wave.period)) {
                wave.period = 1.0;
                out.label = "Wrong component parameter";
                return;
            }
            wave.v0 = signal->m_u0.m_value;
            wave.v1 = signal->m_u1.m_value;
            // SWaveGen has a width but no edge times, so a pulse with a rise or fall is sampled as
            // an arbitrary waveform further down.
            pulseEdges = model == wgPulse && (signal->m_rise.m_value > 0 || signal->m_fall.m_value > 0);
            if (!pulseEdges) {
                wave.width = signal->m_width.m_value;
                wave.function = model;
                out.label = AnsiString(kWaveGenFunctionText) + (model == wgPulse ? "PULSE" : "SIN");
                return;
            }
        }
        break;
    }
    case wgsTrace:
        out.name = true;
        out.pointsRow = true;
        if (!in.traceFound) {
            out.label = "Trace not selected";
            return;
        }
        break;
    default:
        break;
    }
    // Arbitrary.
    if (!in.hasArb) {
        // DC, sine and pulses without edges have returned by now, so they work without arbitrary
        // support.
        out.label = "Arbitrary function not allowed";
        return;
    }
    out.pointsRow = true;
    const long points = WaveGenLeadingInt(in.points);
    // Only the reported count is clamped; the check below uses the full value. On a 64-bit long,
    // 5000000000 is reported as 2147483647 and then refused.
    out.points = static_cast<int>(std::clamp<long>(points, -1, 0x7FFFFFFF));
    if (points < 2 || points > WaveGenMaxPoints(in.maker)) {
        out.label = "Wrong number of points";
        return;
    }
    const bool functionText = in.source == wgsFunction || (in.source == wgsComponent && model == 7);
    out.range = functionText;
    out.functionMemo = in.source == wgsFunction;
    out.listMemo = in.source == wgsList;
    std::vector<double> raw;
    const int n = out.points;
    if (in.source == wgsList) {
        // An empty list is not reported as an error: the label stays empty and the function
        // wgNone.
        if (in.list.Trim().IsEmpty())
            return;
        const std::vector<SWaveGenPoint> pts = WaveGenMemoPoints(in.list);
        raw.assign(static_cast<size_t>(n), 0.0);
        if (!pts.empty()) {
            wave.period = pts.back().t - pts.front().t;
            if (wave.period > 0)
                WaveGenSampleLoop(raw, n, pts.front().t, wave.period, [&](double at, double& v) {
                    v = WaveGenTableValue(pts, at);
                    return true;
                });
        }
    } else if (functionText) {
        WaveGenReadRange(in, out, wave.period);
        // For model 7 signal cannot be null here, as the component case has returned without one.
        if (!WaveGenFormulaSamples(in.doc, in.source == wgsFunction ? in.function : signal->m_function, raw, n,
                                   out.start, wave.period, out))
            return;
    } else if (in.source == wgsTrace) {
        CData* data = in.traceData;
        if (!data || data->m_count <= 0) {
            out.label = "No trace data";
            return;
        }
        // The first and last points are read once, so that times outside the trace hold its end
        // values.
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        data->GetDataAt(0, &x0, &y0, false);
        data->GetDataAt(data->m_count - 1, &x1, &y1, false);
        wave.period = in.cursor2 - in.cursor1;
        WaveGenSampleLoop(raw, n, in.cursor1, wave.period, [&](double at, double& v) {
            if (at <= x0)
                v = y0;
            else if (at >= x1)
                v = y1;
            else if (!data->GetDataPoint(at, &v, false))
                v = y1;
            return true;
        });
    } else if (model == 8 || model == 9) {
        std::vector<SWaveGenPoint> table;
        AnsiString error;
        if (!WaveGenCmpTable(signal, model, in.doc, in.cmp, table, error)) {
            out.log = error;
            return;
        }
        // A successful WaveGenCmpTable leaves at least one point, so front and back are valid. A
        // single point spans no time and gets a period of 1.
        wave.period = table.back().t - table.front().t;
        if (!(wave.period > 0))
            wave.period = 1.0;
        WaveGenSampleLoop(raw, n, 0.0, wave.period, [&](double at, double& v) {
            v = WaveGenTableValue(table, at);
            return true;
        });
    } else if (pulseEdges) {
        // The levels and the period were read, and the period checked, in the component case
        // above.
        SWaveGenPulse p;
        p.v0 = wave.v0;
        p.v1 = wave.v1;
        p.period = wave.period;
        p.width = signal->m_width.m_value;
        p.rise = signal->m_rise.m_value;
        p.fall = signal->m_fall.m_value;
        p.slope = signal->m_slope;
        WaveGenSampleLoop(raw, n, 0.0, wave.period, [&](double at, double& v) {
            v = WaveGenPulseValue(p, at);
            return true;
        });
    }
    // A formula can succeed and still yield NaN or infinity; such values are caught here, before
    // anything counts as prepared.
    if (!WaveGenScale(raw, wave)) {
        out.label = "Function error : value is not finite";
        return;
    }
    out.label = AnsiString(kWaveGenFunctionText) + "ARBitrary";
}
