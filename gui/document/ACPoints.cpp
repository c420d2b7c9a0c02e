/*
 * Turns the amplitudes and phases measured on transient traces into AC points at one frequency.
 * StoreACPoints locks the store and walks its traces in calculation order; AddACPoint then chooses
 * by trace type between copying a linked measurement and deriving a value from the source's
 * voltage and current. PrefixACError stands apart and only rewords the solver's error.
 */
#include "ACPoints.h"

#include "Calc.h"
#include "Data.h"
#include "Doc.h"
#include "Trace.h"
#include "StoreLock.h"
#include "Traces.h"
#include "Tran.h"
#include "globals.h"

#include <cmath>

namespace {

constexpr double kDegrees = 57.295779513260925;  // 180 / 3.14159265358

// The normalised measurement of a transient trace, 0 and 0 without one.
void Measured(CTraces* tranTraces, int position, double& mag, double& phase)
{
    mag = phase = 0;
    const CTrace* t = position >= 0 ? tranTraces->At(position) : nullptr;
    if (t && t->m_data) {
        mag = t->m_data->m_acMag;
        phase = t->m_data->m_acPhase;
    }
}

}  // namespace

void AddACPoint(CTrace* acTrace, CTraces* tranTraces, double f, const SACReference& ref, CDoc* doc, CCalc* calc)
{
    CData* data = acTrace->m_data;
    if (!data)
        return;
    double mag = 0, phase = 0;
    // Without current the impedance counts as 0 instead of dividing by zero. Voltage 10 at 30
    // degrees over current 2 at -60 gives zMag 5 and zPhase 90, so zRe is about 0 and zIm about 5.
    const bool hasZ = ref.currentMag != 0;
    const double zMag = hasZ ? ref.voltageMag / ref.currentMag : 0;
    const double zPhase = hasZ ? ref.voltagePhase - ref.currentPhase : 0;
    const double zRe = zMag * std::cos(zPhase / kDegrees), zIm = zMag * std::sin(zPhase / kDegrees);
    switch (acTrace->m_type) {
    case ttV:
    case ttI:
        Measured(tranTraces, acTrace->m_acLink, mag, phase);
        break;
    case ttZ:
        mag = zMag;
        phase = zPhase;
        break;
    case ttY:
        mag = zMag != 0 ? 1 / zMag : 0;
        phase = -(ref.voltagePhase - ref.currentPhase);
        break;
    case ttGamma: {
        double gr = 0, gi = 0;
        // When Gamma answers false, the point is still stored, as 0 and 0.
        if (doc->Gamma(zRe, zIm, gr, gi)) {
            mag = std::hypot(gr, gi);
            phase = mag != 0 ? std::atan2(gi, gr) * kDegrees : 0;
        }
        break;
    }
    case ttVSWR:
        mag = doc->VSWR(zRe, zIm);
        break;
    case ttLoop: {
        const CTrace* n0 = ref.node0 >= 0 ? tranTraces->At(ref.node0) : nullptr;
        const CTrace* n1 = ref.node1 >= 0 ? tranTraces->At(ref.node1) : nullptr;
        if (!n0 || !n1 || !n0->m_data || !n1->m_data)
            break;
        // The break leaves only the switch: the trace gets its error and also a zero point at f.
        if (n1->m_data->m_acMag == 0) {
            calc->SetTraceError(acTrace, "Wrong AC source location for open loop trace");
            break;
        }
        mag = n0->m_data->m_acMag / n1->m_data->m_acMag;
        // Phases of 20 and -100 degrees give 20 + 100 - 180 = -60.
        phase = n0->m_data->m_acPhase - n1->m_data->m_acPhase - 180;
        break;
    }
    default:
        break;
    }
    data->InsertFreqDataPoint(f, mag, phase);
}

void StoreACPoints(CTran* freq, CTraces* tranTraces, double f, const SACReference& ref, CDoc* doc, CCalc* calc)
{
    CStoreLock lock(freq);
    CTraces* ac = freq->m_traces;
    for (int j = 0; j < ac->GetSize(); ++j) {
        CTrace* t = ac->GetTraceAtCalcOrder(j);
        if (t && t->m_data)
            AddACPoint(t, tranTraces, f, ref, doc, calc);
    }
}

AnsiString PrefixACError(CCalc* calc, double f)
{
    // Copied first, because calc->error is overwritten below while the log line needs the bare
    // text.
    const AnsiString error = calc->error;
    if (f < 0) {
        calc->error = "AC error:\n" + error;
        return error;
    }
    const AnsiString at = sprintf3(f, 6);
    calc->error = "AC error:\nf = " + at + "\n" + error;
    return "f=" + at + " : " + error;
}
