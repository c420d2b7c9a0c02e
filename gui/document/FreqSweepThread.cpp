/*
 * Measures a frequency response point by point, with the AC source as a steady sine and one
 * transient run that is continued stretch by stretch. For each frequency the worker sets amplitude
 * and frequency in the source's signal, runs a stretch, measures it, and runs longer ones until
 * the result settles or the limit is reached. The transient view always holds the bounds of the
 * current stretch, and the measuring window is taken from there. The GUI thread first puts the
 * user's traces aside and switches the source, and afterwards undoes both, whether the analysis
 * finished, failed or was stopped.
 */
#include "FreqSweepThread.h"

#include "ACPoints.h"
#include "ACSource.h"
#include "ACSweepMeasure.h"
#include "Calc.h"
#include "CirView.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Data.h"
#include "Doc.h"
#include "DocViews.h"
#include "ElemSet.h"
#include "ElemVCVS.h"
#include "Event.h"
#include "Formula.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Scale.h"
#include "SettingsView.h"
#include "Signal.h"
#include "StoreLock.h"
#include "TList.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"
#include "Utils.h"
#include "WinSettings.h"
#include "globals.h"
#include "xml.h"

#include <chrono>
#include <cmath>
#include <new>

namespace {

// Folds an angle in degrees into -180 .. 180.
double Fold(double a)
{
    // For example 190 becomes -170 and -540 becomes -180; both limits stay as they are.
    while (a > 180)
        a -= 360;
    while (a < -180)
        a += 360;
    return a;
}

// Whole periods of f covering four periods of the fastest other source.
double CoverOtherSources(double t, double f, double otherPeriod)
{
    // With f = 100, t = 0.02 and otherPeriod = 0.008, the needed time 0.032 is longer than t. It
    // holds 3.2 periods of f, so the result is 4 periods, 0.04. A zero otherPeriod means no other
    // source and leaves t alone.
    if (otherPeriod > 0 && 4 * otherPeriod > t)
        return (std::trunc(4 * otherPeriod * f) + 1) / f;
    return t;
}

}  // namespace

CFreqSweepThread* CFreqSweepThread::Create(CGuiDoc* guiDoc)
{
    return new (std::nothrow) CFreqSweepThread(guiDoc);
}

// The document's objects are borrowed. The traces in m_heldTraces are owned from the moment they
// are detached until SyncRestore hands them back.
CFreqSweepThread::CFreqSweepThread(CGuiDoc* guiDoc)
    : m_guiDoc(guiDoc),
      m_doc(guiDoc->m_doc),
      m_calc(guiDoc->m_doc->m_calc),
      m_tranView(guiDoc->m_tranGuiTran),
      m_tran(guiDoc->m_doc->m_tran),
      m_freqView(guiDoc->m_freqGuiTran),
      m_freq(guiDoc->m_doc->m_freq)
{
}

CFreqSweepThread::~CFreqSweepThread()
{
    // Held traces that never went back (a thread deleted unstarted).
    for (CTrace* t : m_heldTraces)
        delete t;
}

// ---- worker ------------------------------------------------------------------------

bool CFreqSweepThread::Check()
{
    // Only the first list entry is looked at here, and an empty or unreadable one counts as 0.
    // Later entries are read in Analyse when their turn comes.
    double first = 0;
    if (m_doc->type != 0) {
        TStringList entries;
        entries._SetText(m_doc->list, ',');
        if (entries.Count() == 0 || !indig(entries.Strings[0].Trim(), first))
            first = 0;
    }
    const char* fault = SweepSettingsFault(m_doc, first);
    if (!fault) {
        m_source = m_doc->m_cmps->GetCmp(m_doc->id);
        m_signal = SweepSourceSignal(m_source);
        if (!m_signal)
            fault = "AC source not found";
    }
    if (fault)
        m_calc->SetError(fault);
    return !fault;
}

void CFreqSweepThread::Window(double& start, double& end) const
{
    // SyncRunTran moves this view on for each continued stretch, so after RunStretch it gives the
    // bounds of the stretch just run.
    const CScale* view = m_guiDoc->m_tranSettings->m_scale;
    start = view->m_start;
    end = start + view->m_screen;
}

// Extends the transient by length and blocks until that part is done. False means a stop, an error
// already set in m_calc, or a run that could not go on; the caller has to give up then.
bool CFreqSweepThread::RunStretch(double length)
{
    m_signal->m_chirp_length = length;
    // The first stretch begins at time 0, so its end equals its length. Later ones are added to
    // the end of the current view.
    if (m_firstStretch) {
        m_stretchEnd = length;
    } else {
        double start = 0, end = 0;
        Window(start, end);
        m_stretchEnd = end + length;
    }
    // The run steps again once this returns: its error is read only after
    // its notice.
    bool continued = false;
    if (!Synchronize([this, length, &continued] {
            if (m_firstStretch)
                m_doc->screen = length;
            continued = SyncRunTran();
        }))
        return false;
    if (!continued)
        return false;
    // The transient thread signals the stretch's end, or its own failure.
    while (WaitEvent(*m_guiDoc->m_notifyEvent, 1000) != CEvent::wrSignaled)
        if (Terminated())
            return false;
    // Reset for the next stretch, whose wait would otherwise end at once on the old notice.
    m_guiDoc->m_notifyEvent->ResetEvent();
    if (!m_calc->error.IsEmpty())
        return false;
    // Cleared after a success, so from here on SyncRunTran continues the run instead of starting
    // one.
    m_firstStretch = false;
    return true;
}

// Finds the shortest period among the other periodic sources and leaves it in m_minOtherPeriod, 0
// when there is none. Analyse calls it after a stretch has run and uses the result to lengthen
// stretches that would be too short.
void CFreqSweepThread::GetSweepPeriod()
{
    double shortest = 0;
    // Zero, negative and infinite periods are passed over, so shortest == 0 can stand for "none
    // yet".
    const auto take = [&shortest](double period) {
        if (period > 0 && std::isfinite(period) && (shortest == 0 || period < shortest))
            shortest = period;
    };
    for (CCmp* cmp : m_calc->run_list) {
        // The swept source is left out: its own period is already what the stretch lengths are
        // built from.
        if (cmp == m_source)
            continue;
        switch (cmp->m_type_no) {
        case tn_V_V:
        case tn_I_I:
        case tn_label:
        case tn_Y_LG:
        case tn_S_S:
        case tn_S_S3:
        case tn_S_S45:
            if (cmp->m_model == mn_Pulse || cmp->m_model == mn_Sin)
                if (const CSignal* s = cmp->GetSignal())
                    take(s->m_period.m_value);
            break;
        case tn_I_VCCS:
        case tn_I_CCCS:
        case tn_V_VCVS:
        case tn_V_CCVS:
            // The PWM controlled sources give a frequency, not a period: 20000 counts as 0.00005.
            if (cmp->m_model == mn_PWM)
                if (const auto* pwm = dynamic_cast<const CElemVCVS*>(cmp); pwm && pwm->m_fpwm.m_value > 0)
                    take(1 / pwm->m_fpwm.m_value);
            break;
        default:
            break;
        }
    }
    m_minOtherPeriod = shortest;
}

// Evaluates the window t0 to t1 for the transient traces and decides whether the point is good
// enough. The return value is false for an error; final tells whether to stop lengthening. The
// last permitted pass is final whatever its quality.
bool CFreqSweepThread::Measure(double t0, double t1, double f, int n, bool first, bool notLast, bool& final)
{
    final = !notLast;
    // Held for the whole method, since the data is measured, normalised and compared in several
    // loops that must see the same traces.
    CStoreLock lock(m_tran);
    CTraces* traces = m_tran->m_traces;
    for (int i = 0; i < traces->GetSize(); ++i) {
        CData* d = traces->At(i)->m_data;
        if (!d)
            continue;
        const int r = CalcACSweep(d, t0, t1, f, n, first, notLast);
        if (r == -2 || r == -1) {
            m_calc->SetError(r == -2 ? "Transient data truncated" : "Wrong AC sweep range");
            return false;
        }
    }
    const auto raw = [traces](int position, double& mag, double& phase) {
        const CData* d = position >= 0 && traces->At(position) ? traces->At(position)->m_data : nullptr;
        mag = d ? d->m_acMag : 0;
        phase = d ? d->m_acPhase : 0;
    };
    // Raw source values are saved before normalising, because the reference trace is itself
    // divided below and StorePoints needs the absolute numbers.
    raw(m_srcVoltageTrace, m_av, m_pv);
    raw(m_srcCurrentTrace, m_ai, m_pi);
    const bool current = m_source->m_type_no == tn_I_I;
    m_referenceTrace = current ? m_srcCurrentTrace : m_srcVoltageTrace;
    const CData* ref = m_referenceTrace >= 0 && traces->At(m_referenceTrace) ? traces->At(m_referenceTrace)->m_data
                                                                               : nullptr;
    // Three partial results of the reference are set against its middle one. These ratios and
    // phase differences describe how much the source itself varied, and are taken out of the other
    // traces further down. A zero middle value leaves them at 0.
    m_r0 = m_r2 = m_s0 = m_s2 = 0;
    if (ref && ref->m_passMag[1] != 0) {
        m_r0 = ref->m_passMag[0] / ref->m_passMag[1];
        m_r2 = ref->m_passMag[2] / ref->m_passMag[1];
        m_s0 = ref->m_passPhase[0] - ref->m_passPhase[1];
        m_s2 = ref->m_passPhase[2] - ref->m_passPhase[1];
    }
    const double refMag = current ? m_ai : m_av, refPhase = current ? m_pi : m_pv;
    for (int i = 0; i < traces->GetSize(); ++i) {
        CData* d = traces->At(i)->m_data;
        if (!d)
            continue;
        // Without a usable reference the magnitude is 0, which also excludes the trace from the
        // settling test.
        if (refMag == 0) {
            d->m_acMag = 0;
        } else {
            d->m_acMag /= refMag;
            d->m_acPhase -= refPhase;
        }
        // The partial results are needed just for the settling test, which the last pass skips.
        if (notLast)
            for (int p = 0; p < 3; ++p) {
                if (refMag == 0) {
                    d->m_passMag[p] = d->m_passPhase[p] = 0;
                } else {
                    d->m_passMag[p] /= refMag;
                    d->m_passPhase[p] -= refPhase;
                }
            }
    }
    if (final)
        return true;
    // Taken as settled until one trace proves otherwise; the loop ends at the first that does.
    final = true;
    const double fmr = m_doc->fmr;
    for (int i = 0; i < traces->GetSize() && final; ++i) {
        const CData* d = traces->At(i)->m_data;
        // The reference cannot be compared with itself, and a zero magnitude cannot be divided by.
        if (!d || i == m_referenceTrace || d->m_acMag == 0)
            continue;
        const double a = d->m_acMag;
        const double e0 = d->m_passMag[0] / a - m_r0, e2 = d->m_passMag[2] / a - m_r2;
        // The two deviations, in percent, must have a root mean square of at most fmr. With fmr =
        // 1, deviations of 0.012 and 0.005 give 1.69, within the limit of 2.
        const bool magnitudeSettled = 10000 * (e0 * e0 + e2 * e2) <= 2 * fmr * fmr;
        // The phase change from the first to the third part, less that of the reference. Folding
        // keeps 179 and -179 two degrees apart instead of 358.
        const double drift = Fold((d->m_passPhase[0] - m_s0) - (d->m_passPhase[2] - m_s2));
        // The phase may drift by a tenth of fmr in degrees, so 0.1 for fmr = 1.
        final = magnitudeSettled && std::fabs(drift) <= 0.1 * fmr;
    }
    return true;
}

void CFreqSweepThread::StorePoints(double f)
{
    SACReference ref;
    ref.voltageMag = m_av;
    ref.voltagePhase = m_pv;
    ref.currentMag = m_ai;
    ref.currentPhase = m_pi;
    ref.node0 = m_node0Trace;
    ref.node1 = m_node1Trace;
    // Measure has given up its lock by now, so the transient traces are locked again while they
    // are read.
    CStoreLock tranLock(m_tran);
    StoreACPoints(m_freq, m_tran->m_traces, f, ref, m_doc, m_calc);
}

// Works through the frequencies in run order. False means a stop or an error, true that the points
// are done or an unusable frequency ended the list. In both cases f keeps the last usable
// frequency, which Execute puts in the error line.
bool CFreqSweepThread::Analyse(double& f)
{
    const bool list = m_doc->type != 0;
    TStringList entries, tests;
    int n = m_doc->points;
    if (list) {
        entries._SetText(m_doc->list, ',');
        n = entries.Count();
    }
    const bool useTest = !m_doc->test.Trim().IsEmpty();
    if (useTest)
        tests._SetText(m_doc->test, ',');
    const double fmr = m_doc->fmr;
    // These are exponents: k stands for 2^k periods. An fmr up to 0.099 begins at once with 128
    // periods, and one above 99 is content with 2.
    const int kStart = fmr <= 0.099 ? 7 : 1;
    const int kMax = fmr > 99 ? 1 : 7;

    CSignal* s = m_signal;
    // An optional lead-in with amplitude and frequency 0 lets the circuit run for tst before the
    // first point.
    if (m_doc->tst > 0) {
        s->m_chirp_a0 = s->m_chirp_a1 = 0;
        s->m_chirp_f0 = s->m_chirp_f1 = 0;
        if (!RunStretch(m_doc->tst))
            return false;
        double start = 0, end = 0;
        Window(start, end);
        // The signal's start time is moved to the end of each finished stretch, where the next one
        // begins.
        s->m_chirp_start = end;
    }
    auto nextDraw = std::chrono::steady_clock::now();
    bool longerBefore = false;
    bool periodKnown = false;
    for (int i = 0; i < n; ++i) {
        if (Terminated())
            return false;
        m_guiDoc->m_freqProgress = static_cast<int>(std::lround(1000.0 * (i + 1) / n));
        // With fhl set the points run from the last index down. The index i still counts in run
        // order, for progress and for the test entries.
        const int j = m_doc->fhl ? n - 1 - i : i;
        double next = 0;
        if (list) {
            // An unreadable entry ends the sweep without an error, and the points before it stay.
            if (!indig(entries.Strings[j].Trim(), next))
                return true;
        } else if (n == 1) {
            next = m_doc->fhl ? m_doc->to : m_doc->from;
        } else if (m_doc->scale != 0) {
            next = m_doc->from + j * (m_doc->to - m_doc->from) / (n - 1);
        } else {
            next = std::exp(std::log(m_doc->from) + j * (std::log(m_doc->to) - std::log(m_doc->from)) / (n - 1));
        }
        if (!(next > 0) || !std::isfinite(next))
            return true;
        f = next;
        s->m_chirp_f0 = s->m_chirp_f1 = f;
        // The amplitude formula can use "f", so the variable is set before each evaluation.
        SetDoubleNumber(&m_vars.GetVar(0)->elements[0], f);
        double amplitude = 0;
        if (!formula(m_doc->faf, amplitude, m_calc->GetExprDoc(), &m_vars, m_doc->ExprCmps(), true, nullptr, nullptr,
                     false, 0, false, nullptr)) {
            m_calc->SetError(m_global_errstr);
            return false;
        }
        s->m_chirp_a0 = s->m_chirp_a1 = amplitude;
        int from = kStart, to = kMax;
        if (useTest) {
            // A missing or non-numeric entry counts as 1.
            int k = 1;
            double value = 0;
            if (i < tests.Count() && indig(tests.Strings[i].Trim(), value) && std::isfinite(value))
                k = static_cast<int>(value);
            // The entry is an exponent held within 1 to 20: 0 becomes 1 and 25 becomes 20. Equal
            // limits mean a single pass, with no settling test.
            from = to = std::clamp(k, 1, 20);
        }
        // This extra period is run for the first point, unless one pass is the limit, and after a
        // point that needed more than its shortest pass of 2 periods. Fixed test lengths do
        // without it.
        if (!useTest && ((i == 0 && kMax >= 2) || (i > 0 && longerBefore))) {
            // One period that lets the circuit follow the new frequency.
            if (i == 0)
                s->m_chirp_a0 = 0;
            // On the first point the start amplitude is 0 while the end amplitude is the full one,
            // so the source does not jump in.
            double start = 0, end = 0;
            if (!RunStretch(1 / f))
                return false;
            Window(start, end);
            s->m_chirp_start = end;
            CStoreLock lock(m_tran);
            // The filter values are prepared from this unmeasured period, before the measuring
            // passes begin.
            for (int t = 0; t < m_tran->m_traces->GetSize(); ++t)
                if (CData* d = m_tran->m_traces->At(t)->m_data)
                    CalcACSweepFilters(d, start, end, f);
        }
        // Start and end values are made equal, so the measured stretches have constant amplitude
        // and frequency.
        s->m_chirp_a0 = s->m_chirp_a1;
        s->m_chirp_f0 = s->m_chirp_f1;
        double windowStart = 0;
        int used = from;
        // Each pass adds a stretch of 2^k periods to the same window. Starting from k = 1 the
        // window grows to 2, 6 and then 14 periods, unless another source makes the stretches
        // longer.
        for (int k = from; k <= to; ++k) {
            const int periods = 1 << k;
            double length = CoverOtherSources(periods / f, f, m_minOtherPeriod);
            double start = 0, end = 0;
            if (!RunStretch(length))
                return false;
            Window(start, end);
            // Fixed at the first stretch, so later passes widen the window instead of moving it.
            if (k == from)
                windowStart = start;
            // The other sources are examined once, after the circuit has run. The first stretch
            // was sized without that knowledge, so when it proves too short a second one is added
            // to the window.
            if (!periodKnown) {
                periodKnown = true;
                GetSweepPeriod();
                if (4 * m_minOtherPeriod > length) {
                    length = CoverOtherSources(length, f, m_minOtherPeriod);
                    if (!RunStretch(length))
                        return false;
                    Window(start, end);
                }
            }
            s->m_chirp_start = end;
            bool final = false;
            if (!Measure(windowStart, end, f, periods, k == from, k < to, final))
                return false;
            used = k;
            if (final)
                break;
        }
        // Exponent 1 was enough if this is false, and the next point can then start without a
        // settling period.
        longerBefore = used > 1;
        // Stored before the stop is looked at, so a point that was fully measured is not lost.
        StorePoints(f);
        if (Terminated())
            return false;
        const auto now = std::chrono::steady_clock::now();
        // The curve is redrawn at most once a second, however quickly the points come.
        if (now >= nextDraw) {
            m_drawFreq.Raise();
            nextDraw = now + std::chrono::milliseconds(1000);
        }
    }
    return true;
}

void CFreqSweepThread::Execute()
{
    m_calc->ac_start();
    m_vars.ClearVarList();
    m_vars.AddVar("f", nkDouble, 0);
    m_calc->error.str().clear();
    m_calc->switching_error = false;
    // A value below 0 means that no frequency was reached; the error line then uses 0.
    double f = -1;
    bool reached = false;
    if (Check() && Synchronize([this] { SyncCreateTraces(); }) && !Terminated()) {
        // Set once the source is switched and the traces are linked, and no stop was asked for.
        // Phases are adjusted in the closing step on this condition.
        reached = true;
        Analyse(f);
    }
    m_guiDoc->m_freqProgress = 0;
    // Also after a stop: the user's setup always comes back.
    Synchronize([this, reached] {
        SyncRestore();
        if (reached) {
            CStoreLock lock(m_freq);
            for (int i = 0; i < m_freq->m_traces->GetSize(); ++i)
                if (CTrace* t = m_freq->m_traces->At(i); t->m_cmpId >= 0 && t->m_data)
                    t->m_data->AdjustPhase();
        }
    },
                true);
    // A stopped analysis ends quietly after the restore: no error line, no message and no switch
    // of the display.
    if (Terminated())
        return;
    const AnsiString error = m_calc->error;
    if (!error.IsEmpty()) {
        const AnsiString line = PrefixACError(m_calc, f < 0 ? 0 : f);
        Synchronize([this, line] { m_freqView->AddLog(line); });
        if (m_mode == 0 || m_mode == 1)
            Synchronize([this] { SyncShowErr(); });
    }
    Synchronize([this] { SyncEndFreq(); });
}

// ---- GUI thread ----------------------------------------------------------------------

void CFreqSweepThread::SyncCreateTraces()
{
    // The view's start and length are saved beside the settings, because SyncRunTran overwrites
    // them with every continued stretch.
    CScale* view = m_guiDoc->m_tranSettings->m_scale;
    m_savedSettings = std::make_unique<CXMLNode>("Settings");
    m_doc->SerializeTranSettings(m_savedSettings.get());
    m_savedStart = view->m_start;
    m_savedScreen = view->m_screen;
    m_savedTranMode = m_guiDoc->m_tranMode;
    m_savedCompression = m_doc->dc;
    m_doc->dc = false;
    // Decided now, from the state the user left, because the run may open windows of its own.
    m_showTranAtEnd = m_doc->fsh || m_guiDoc->m_tranWin;

    CTraces* tran = m_tran->m_traces;
    {
        CStoreLock lock(m_tran);
        // The user's traces are set aside so that the run records just what the method needs.
        // Taking them from the front keeps their order for SyncRestore.
        while (tran->GetSize() > 0)
            m_heldTraces.push_back(tran->DetachTraceAt(0));
    }
    if (CSettingsView* settings = DocViews().Settings())
        settings->InitSettings(m_guiDoc, m_guiDoc->m_tranSettings, nullptr);
    // The returned position relies on AddTrace appending to the list.
    const auto add = [this, tran](int type, int id, const AnsiString& name) {
        m_guiDoc->AddTrace(new CTrace(tran), type, id, name);
        return tran->GetSize() - 1;
    };
    CTraces* ac = m_freq->m_traces;
    bool loop = false;
    for (int i = 0; i < ac->GetSize(); ++i) {
        CTrace* t = ac->At(i);
        t->m_acLink = -1;
        loop = loop || t->m_type == ttLoop;
        if (t->m_cmpId < 0 || !t->m_data || (t->m_type != ttV && t->m_type != ttI))
            continue;
        t->m_acLink = add(t->m_type, t->m_cmpId, "");
        // When the user already shows the source's voltage or current, that trace serves as
        // reference too and no second one is made below.
        if (t->m_cmpId == m_source->m_id)
            (t->m_type == ttV ? m_srcVoltageTrace : m_srcCurrentTrace) = t->m_acLink;
    }
    if (m_srcVoltageTrace < 0)
        m_srcVoltageTrace = add(ttV, m_source->m_id, "");
    if (m_srcCurrentTrace < 0)
        m_srcCurrentTrace = add(ttI, m_source->m_id, "");
    // A loop trace needs the source's two node voltages apart, so each gets its own trace and
    // voltage mode.
    if (loop) {
        m_node0Trace = add(ttV, m_source->m_id, "node_0");
        tran->At(m_node0Trace)->m_voltageMode = vmFirst;
        m_node1Trace = add(ttV, m_source->m_id, "node_1");
        tran->At(m_node1Trace)->m_voltageMode = vmSecond;
    }
    {
        CStoreLock lock(m_freq);
        ac->CreateRecalcOrder();
    }

    // Saved before the model and the signal change, as SyncRestore rebuilds the source from this
    // copy.
    m_savedSource = std::make_unique<CXMLNode>("Cmp");
    m_source->SerializeCmp(m_savedSource.get(), false, true);
    const int model = m_source->m_model;
    m_source->m_model = mn_Sin;
    SetSweepOffset(m_source, m_signal, model);
    m_sourceSwitched = true;
    m_signal->m_chirp = true;
    m_signal->m_chirp_start = 0;
    // The run has to begin at 0, since RunStretch takes the first length as the end time.
    m_doc->start = 0;
    m_doc->start_trigger = false;
    m_doc->pause_trigger = false;
    m_guiDoc->m_tranMode = 0;
}

bool CFreqSweepThread::SyncRunTran()
{
    m_guiDoc->m_finishedEvent->ResetEvent();
    // The first call starts the run and the later ones continue it, so the circuit keeps its state
    // from one frequency to the next.
    if (m_firstStretch) {
        m_guiDoc->StartTran(4, m_doc->fsh);
        m_guiDoc->OpenFreq(true);
        return true;
    }
    CScale* view = m_guiDoc->m_tranSettings->m_scale;
    // The view moves on to the part still to be run. From start 0 and length 0.02, with
    // m_stretchEnd = 0.06, it becomes start 0.02 and length 0.04.
    const double start = view->m_start + view->m_screen;
    view->m_start = start;
    view->m_screen = m_stretchEnd - start;
    m_guiDoc->SetTranContMode(5);
    if (m_guiDoc->ContinueTran(false))
        return true;
    // RunStretch returns false on this result, and the error explains why the analysis ended.
    m_calc->SetError("Cannot continue: not running");
    return false;
}

void CFreqSweepThread::SyncRestore()
{
    // The flag makes a repeated call harmless; a second pass would insert the held traces or read
    // the saved nodes again.
    if (m_restored)
        return;
    m_restored = true;
    // The run must stop before its traces, settings and source are changed.
    m_guiDoc->StopTran(false);
    if (const AnsiString log = m_tranView->GetLog(); !log.IsEmpty())
        m_freqView->AddLog(log);
    if (m_savedSettings) {
        m_savedSettings->m_store = false;
        m_doc->SerializeTranSettings(m_savedSettings.get());
        CScale* view = m_guiDoc->m_tranSettings->m_scale;
        // The view is set after the settings are read back, so the saved values are the ones that
        // remain.
        view->m_start = m_savedStart;
        view->m_screen = m_savedScreen;
        m_doc->dc = m_savedCompression;
    }
    // The second test covers a user who had no traces: the method's own must still be cleared.
    if (!m_heldTraces.empty() || m_srcVoltageTrace >= 0) {
        CStoreLock lock(m_tran);
        CTraces* tran = m_tran->m_traces;
        // The method's own traces stay only when the user asked to see them.
        if (!m_doc->fsh)
            tran->ClearTraces();
        // The user's traces return to the front in their old order, ahead of any the method leaves
        // behind.
        for (size_t i = 0; i < m_heldTraces.size(); ++i)
            tran->InsertToTraces(static_cast<int>(i), m_heldTraces[i]);
        // The list owns the traces again. Emptying the vector keeps the destructor from deleting
        // them.
        m_heldTraces.clear();
    }
    // Skipped when the setup was never made, as m_savedSource is empty then.
    if (m_sourceSwitched) {
        m_signal->m_chirp = false;
        m_savedSource->m_store = false;
        m_source->SerializeCmp(m_savedSource.get(), false, true);
    }
    if (m_guiDoc->m_cirWin)
        m_guiDoc->CirView()->DrawCir();
    if (CSettingsView* settings = DocViews().Settings())
        settings->UpdateTran();
}

void CFreqSweepThread::SyncEndFreq()
{
    // The transient display comes first, so that the settings shown last are those of the
    // frequency window if it is open.
    if (m_showTranAtEnd) {
        if (CSettingsView* settings = DocViews().Settings())
            settings->InitSettings(m_guiDoc, m_guiDoc->m_tranSettings, nullptr);
        m_guiDoc->OpenTran(true, false);
    }
    if (m_guiDoc->m_freqWin) {
        CStoreLock lock(m_freq);
        if (CSettingsView* settings = DocViews().Settings())
            settings->InitSettings(m_guiDoc, m_guiDoc->m_freqSettings, nullptr);
        m_guiDoc->OpenFreq(true);
        DocViews().DisplayStatusText(m_guiDoc, false, "");
        DocViews().DisplayStatus(m_guiDoc, false);
        m_freqView->DataChanged();
        m_freqView->DrawTran(true);
    }
}

void CFreqSweepThread::SyncShowErr()
{
    Err("Sweep AC error", m_calc->error);
}

void CFreqSweepThread::SyncDrawFreq()
{
    m_guiDoc->RedrawFreqWin();
}
