/*
 * Gets a frequency response out of one transient run and a series of measurements on its
 * recording. The worker thread checks the settings, has the GUI thread link the AC traces to
 * transient traces, switches the source to a sweep and waits for the run's notice. It then puts
 * the source back and walks the frequencies from the last index to the first, measuring,
 * normalising and storing a point at a time. The trace positions found while linking, and the raw
 * source values of the current point, are the state these steps share. The closing steps run on
 * failure too, so they must cope with a setup that never happened.
 */
#include "FreqChirpThread.h"

#include "ACPoints.h"
#include "ACSource.h"
#include "Calc.h"
#include "CirView.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Data.h"
#include "Doc.h"
#include "DocViews.h"
#include "ElemSet.h"
#include "Event.h"
#include "Formula.h"
#include "FreqChirpCalc.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "SettingsView.h"
#include "Signal.h"
#include "StoreLock.h"
#include "TList.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"
#include "Utils.h"
#include "globals.h"
#include "xml.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <new>
#include <vector>

CFreqChirpThread* CFreqChirpThread::Create(CGuiDoc* guiDoc)
{
    return new (std::nothrow) CFreqChirpThread(guiDoc);
}

// These pointers are borrowed and the destructor frees none of them, so the document has to
// outlive the thread.
CFreqChirpThread::CFreqChirpThread(CGuiDoc* guiDoc)
    : m_guiDoc(guiDoc),
      m_doc(guiDoc->m_doc),
      m_calc(guiDoc->m_doc->m_calc),
      m_tranView(guiDoc->m_tranGuiTran),
      m_tran(guiDoc->m_doc->m_tran),
      m_freqView(guiDoc->m_freqGuiTran),
      m_freq(guiDoc->m_doc->m_freq)
{
}

CFreqChirpThread::~CFreqChirpThread() = default;

// ---- worker ------------------------------------------------------------------------

bool CFreqChirpThread::Check(int& n, double& flo, double& fhi)
{
    flo = m_doc->from;
    fhi = m_doc->to;
    n = m_doc->points;
    if (m_doc->type != 0) {
        // The range is that of the entries that read as numbers, in
        // whatever order the list has them.
        TStringList entries;
        // With a list, n counts the entries as written, numeric or not, while the range comes from
        // the numeric ones. The list "100, x, 10" gives n = 3, flo = 10 and fhi = 100.
        entries._SetText(m_doc->list, ',');
        n = entries.Count();
        bool any = false;
        for (int i = 0; i < n; ++i) {
            double f = 0;
            if (!indig(entries.Strings[i].Trim(), f) || !std::isfinite(f))
                continue;
            flo = any ? std::min(flo, f) : f;
            fhi = any ? std::max(fhi, f) : f;
            any = true;
        }
        if (!any)
            flo = fhi = 0;
    }
    const char* fault = SweepSettingsFault(m_doc, flo);
    if (!fault) {
        // The source is looked up once the settings have passed. The later steps use m_source and
        // m_signal without a check of their own, so they rely on a true result from here.
        m_source = m_doc->m_cmps->GetCmp(m_doc->id);
        m_signal = SweepSourceSignal(m_source);
        if (!m_signal)
            fault = "AC source not found";
    }
    if (fault)
        m_calc->SetError(fault);
    return !fault;
}

// Starts one worker for each marked trace that has data at t0, waits for them, then turns the
// results into values relative to the source. It leaves the raw source values in m_av, m_pv, m_ai
// and m_pi for StorePoints, which must therefore run after it.
void CFreqChirpThread::MeasureAt(double f, const SChirpConstants& c)
{
    double t0 = 0, t1 = 0;
    ChirpWindow(c, f, &t0, &t1);
    CTraces* tran = m_tran->m_traces;
    std::vector<CTrace*> measured;
    for (int i = 0; i < tran->GetSize(); ++i) {
        CTrace* t = tran->At(i);
        t->m_chirpCalc = nullptr;
        if (t->m_acLink < 0 || !t->m_data)
            continue;
        // The window starts outside the recorded data, as after a run that ended early. The error
        // is noted and the other traces are still measured.
        if (t->m_data->Find(t0) == -1) {
            m_calc->SetError("Transient data truncated");
            continue;
        }
        auto* calc = new (std::nothrow) CFreqChirpCalc(m_guiDoc);
        if (!calc) {
            m_calc->SetError("No enough memory");
            continue;
        }
        // The inputs are set before Start, because the new thread reads them as soon as it runs.
        calc->m_dataSet = t->m_data;
        calc->m_windowStart = t0;
        calc->m_windowEnd = t1;
        calc->m_freq = f;
        t->m_chirpCalc = calc;
        measured.push_back(t);
        calc->Start();
    }
    // Every worker ends before any result is read.
    for (CTrace* t : measured) {
        // The wait comes before the delete, since the worker still uses its own object until it
        // ends.
        t->m_chirpCalc->WaitFor();
        delete t->m_chirpCalc;
        t->m_chirpCalc = nullptr;
    }
    // A position of -1 means the trace was not needed. It reads as magnitude 0 and phase 0.
    const auto result = [tran](int position, double& mag, double& phase) {
        const CData* d = position >= 0 && tran->At(position) ? tran->At(position)->m_data : nullptr;
        mag = d ? d->m_acMag : 0;
        phase = d ? d->m_acPhase : 0;
    };
    // The source values are copied out before the loop below, which also normalises the source's
    // own trace to magnitude 1 and phase 0.
    result(m_srcVoltageTrace, m_av, m_pv);
    result(m_srcCurrentTrace, m_ai, m_pi);
    // A current source is referred to its current, other sources to their voltage.
    const bool current = m_source->m_type_no == tn_I_I;
    const double refMag = current ? m_ai : m_av, refPhase = current ? m_pi : m_pv;
    for (int i = 0; i < tran->GetSize(); ++i) {
        CData* d = tran->At(i)->m_data;
        if (!d)
            continue;
        // With a reference of magnitude 2 and phase 10, a trace of 1 at -35 becomes 0.5 at -45. A
        // zero reference gives magnitude 0 instead of a division by zero.
        d->m_acMag = refMag == 0 ? 0 : d->m_acMag / refMag;
        d->m_acPhase -= refPhase;
    }
}

void CFreqChirpThread::StorePoints(double f)
{
    // The traces are relative by now, so the absolute source values and the two node positions
    // travel separately.
    SACReference ref;
    ref.voltageMag = m_av;
    ref.voltagePhase = m_pv;
    ref.currentMag = m_ai;
    ref.currentPhase = m_pi;
    ref.node0 = m_node0Trace;
    ref.node1 = m_node1Trace;
    StoreACPoints(m_freq, m_tran->m_traces, f, ref, m_doc, m_calc);
}

void CFreqChirpThread::Execute()
{
    m_calc->ac_start();
    m_vars.ClearVarList();
    m_vars.AddVar("f", nkDouble, 0);
    m_calc->error.str().clear();
    m_calc->switching_error = false;
    double f = 0;
    int n = 0;
    double flo = 0, fhi = 0;
    // The order matters: Check finds the source that SyncCreateTraces links to, and a failure or a
    // stop skips the rest up to the cleanup.
    if (Check(n, flo, fhi) && !Terminated() && Synchronize([this] { SyncCreateTraces(); })) {
        const SChirpConstants c = ChirpConstants(flo, fhi, m_doc->fchmin);
        // "f" stays 0: the amplitude is one for the whole sweep.
        double amplitude = 0;
        // The amplitude is worked out before the source is touched, so a bad formula ends the
        // analysis with nothing switched.
        if (!formula(m_doc->faf, amplitude, m_calc->GetExprDoc(), &m_vars, m_doc->ExprCmps(), true, nullptr, nullptr,
                     false, 0, false, nullptr)) {
            m_calc->SetError(m_global_errstr);
        } else if (Synchronize([this, amplitude, &c] {
                       SyncSetUp(amplitude, c);
                       SyncDrawCir();
                   }) &&
                   !Terminated() && Synchronize([this] { SyncRunTran(); })) {
            // The run's end, its failure or a stop; the data recorded so far
            // is measured either way.
            while (!Terminated() && WaitEvent(*m_guiDoc->m_notifyEvent, 1000) != CEvent::wrSignaled) {
            }
            m_guiDoc->m_notifyEvent->ResetEvent();
            // The recording is complete here and measuring does not need the source, so the user's
            // setup comes back before the long loop.
            Synchronize([this] { SyncRestore(); }, true);
            auto nextDraw = std::chrono::steady_clock::now();
            TStringList entries;
            if (m_doc->type != 0)
                entries._SetText(m_doc->list, ',');
            // The sweep falls from high to low, so an ascending range is measured in the order it
            // was recorded. Progress is in thousandths: with n = 4 it goes 250, 500, 750, 1000.
            for (int j = n - 1; j >= 0 && !Terminated(); --j) {
                m_guiDoc->m_freqProgress = static_cast<int>(std::lround(1000.0 * (n - j) / n));
                if (m_doc->type != 0) {
                    double value = 0;
                    if (indig(entries.Strings[j].Trim(), value))
                        f = value;
                } else if (n == 1) {
                    // A single point is taken at the lower end, as the formulas below would divide
                    // by n - 1 = 0.
                    f = m_doc->from;
                } else if (m_doc->scale != 0) {
                    // Linear spacing: 10 to 100 with n = 4 gives 10, 40, 70, 100.
                    f = m_doc->from + j * (m_doc->to - m_doc->from) / (n - 1);
                } else {
                    // Logarithmic spacing: 10 to 1000 with n = 3 gives 10, 100, 1000.
                    f = std::exp(std::log(m_doc->from) + j * (std::log(m_doc->to) - std::log(m_doc->from)) / (n - 1));
                }
                // Written as a negation so that NaN is caught as well. The points stored so far
                // are kept.
                if (!(f > 0) || !std::isfinite(f))
                    break;
                MeasureAt(f, c);
                StorePoints(f);
                const auto now = std::chrono::steady_clock::now();
                // Redraws are at least a second apart. The first point is drawn at once because
                // nextDraw starts at the current time.
                if (now >= nextDraw) {
                    m_drawFreq.Raise();
                    nextDraw = now + std::chrono::milliseconds(1000);
                }
            }
        }
    }
    m_guiDoc->m_freqProgress = 0;
    // Also after a stop: the source and the settings always come back.
    Synchronize([this] {
        // After a normal run the setup is already back and this merely stops the transient again.
        // On the other paths it may be the first restore.
        SyncRestore();
        if (m_sourceSwitched) {
            CStoreLock lock(m_freq);
            for (int i = 0; i < m_freq->m_traces->GetSize(); ++i)
                if (CTrace* t = m_freq->m_traces->At(i); t->m_cmpId >= 0 && t->m_data)
                    t->m_data->AdjustPhase();
        }
        if (const AnsiString log = m_tranView->GetLog(); !log.IsEmpty())
            m_freqView->AddLog(log);
    },
                true);
    if (Terminated())
        return;
    // The error is copied and its line built here, with the last frequency reached, before the GUI
    // thread adds it to the log.
    const AnsiString error = m_calc->error;
    if (!error.IsEmpty()) {
        const AnsiString line = PrefixACError(m_calc, f);
        Synchronize([this, line] { m_freqView->AddLog(line); });
        if (m_mode == 0 || m_mode == 1)
            Synchronize([this] { SyncShowErr(); });
    }
    Synchronize([this] {
        SyncEndFreq();
        SyncDrawCir();
    });
}

// ---- GUI thread ----------------------------------------------------------------------

CTrace* CFreqChirpThread::FindChirpTrace(int type, int id, int* position, const AnsiString& name)
{
    CTraces* tran = m_tran->m_traces;
    for (int i = 0; i < tran->GetSize(); ++i) {
        CTrace* t = tran->At(i);
        if (t->m_type != type || t->m_cmpId != id)
            continue;
        // A named trace must match on its full name: expression "V1" with name "node_0" looks for
        // "V1_node_0". With an empty name the first trace of that type and component is taken.
        if (!name.IsEmpty() && t->m_name != t->m_expr + "_" + name)
            continue;
        *position = i;
        t->m_acLink = 1;
        return t;
    }
    // The new trace is read back from the last position, so this relies on AddTrace appending to
    // the list.
    auto* t = new CTrace(tran);
    m_guiDoc->AddTrace(t, type, id, name);
    *position = tran->GetSize() - 1;
    tran->At(*position)->m_acLink = 1;
    return tran->At(*position);
}

void CFreqChirpThread::SyncCreateTraces()
{
    if (CSettingsView* settings = DocViews().Settings())
        settings->InitSettings(m_guiDoc, m_guiDoc->m_tranSettings, nullptr);
    CTraces* tran = m_tran->m_traces;
    // The field m_acLink has two uses. On a transient trace, 1 marks it for MeasureAt and -1
    // leaves it out; on an AC trace it holds the position of its transient trace, or -1.
    for (int i = 0; i < tran->GetSize(); ++i)
        tran->At(i)->m_acLink = -1;
    CTraces* ac = m_freq->m_traces;
    bool impedance = false, loop = false;
    for (int i = 0; i < ac->GetSize(); ++i) {
        CTrace* t = ac->At(i);
        // This range test depends on the order of the trace types from ttZ to ttVSWR.
        impedance = impedance || (t->m_type >= ttZ && t->m_type <= ttVSWR);
        loop = loop || t->m_type == ttLoop;
        t->m_acLink = -1;
        if (t->m_cmpId >= 0 && t->m_data && (t->m_type == ttV || t->m_type == ttI))
            FindChirpTrace(t->m_type, t->m_cmpId, &t->m_acLink, "");
    }
    const int id = m_source->m_id;
    const int type = m_source->m_type_no;
    // Impedance traces need both source voltage and current. Otherwise just the quantity that
    // serves as reference is recorded.
    if (impedance || type == tn_V_V || type == tn_label)
        FindChirpTrace(ttV, id, &m_srcVoltageTrace, "");
    if (impedance || type == tn_I_I)
        FindChirpTrace(ttI, id, &m_srcCurrentTrace, "");
    if (loop) {
        FindChirpTrace(ttV, id, &m_node0Trace, "node_0")->m_voltageMode = vmFirst;
        FindChirpTrace(ttV, id, &m_node1Trace, "node_1")->m_voltageMode = vmSecond;
    }
    CStoreLock lock(m_freq);
    ac->CreateRecalcOrder();
}

void CFreqChirpThread::SyncSetUp(double amplitude, const SChirpConstants& c)
{
    // Both copies are taken before the first change below. SyncRestore reads them back through the
    // same serialising calls with m_store set to false.
    m_saved = std::make_unique<CXMLNode>("Saved");
    m_source->SerializeCmp(m_saved->CreateNode("AC"), false, true);
    m_doc->SerializeTranSettings(m_saved->CreateNode("Tran"));
    // The old model is kept aside because SetSweepOffset needs it after the switch.
    const int model = m_source->m_model;
    m_source->m_model = mn_Sweep;
    SetSweepOffset(m_source, m_signal, model);
    // This stays true after the restore, which tells Execute at the end that phases may have been
    // stored.
    m_sourceSwitched = true;
    m_signal->m_u1.SetFormulaVal(amplitude);
    m_signal->m_sweep_type = 1;  // Exp
    m_signal->m_f0.SetFormulaVal(c.fstart);
    m_signal->m_f1.SetFormulaVal(c.fend);
    m_signal->m_width.SetFormulaVal(c.total);
    m_signal->m_delay.SetFormulaVal(0);
    m_doc->start = 0;
    // The run lasts the whole sweep plus one step.
    m_doc->screen = m_doc->step + c.total;
    m_doc->start_trigger = false;
    m_doc->pause_trigger = false;
    m_guiDoc->m_tranMode = 0;
}

void CFreqChirpThread::SyncDrawCir()
{
    DocViews().ElemUpdate();
    if (m_guiDoc->m_cirWin)
        m_guiDoc->CirView()->DrawCir();
    if (CSettingsView* settings = DocViews().Settings())
        settings->UpdateTran();
}

void CFreqChirpThread::SyncRunTran()
{
    // Cleared before the start so that a signal left from an earlier run is not taken for this
    // one.
    m_guiDoc->m_finishedEvent->ResetEvent();
    DocViews().ElemUpdate();
    m_guiDoc->StartTran(4, true);
    m_guiDoc->OpenFreq(true);
}

void CFreqChirpThread::SyncRestore()
{
    // Called more than once, so m_saved guards the rest: it is null before the setup and again
    // after the first restore. The run is stopped before the source changes under it.
    m_guiDoc->StopTran(false);
    if (!m_saved)
        return;
    m_saved->m_store = false;
    m_signal->m_chirp = false;
    if (CXMLNode* source = m_saved->GetNode("AC", 0)) {
        source->m_store = false;
        m_source->SerializeCmp(source, false, true);
    }
    if (CXMLNode* settings = m_saved->GetNode("Tran", 0)) {
        settings->m_store = false;
        m_doc->SerializeTranSettings(settings);
    }
    m_saved.reset();
    SyncDrawCir();
}

void CFreqChirpThread::SyncEndFreq()
{
    // With the window closed there is nothing to refresh, and the stored points stay in the
    // document.
    if (m_guiDoc->m_freqWin) {
        if (CSettingsView* settings = DocViews().Settings())
            settings->InitSettings(m_guiDoc, m_guiDoc->m_freqSettings, nullptr);
        m_guiDoc->OpenFreq(true);
        DocViews().DisplayStatusText(m_guiDoc, false, "");
        DocViews().DisplayStatus(m_guiDoc, false);
        m_freqView->DataChanged();
        m_freqView->DrawTran(true);
    }
}

void CFreqChirpThread::SyncShowErr()
{
    Err("Chirp AC error", m_calc->error);
}

void CFreqChirpThread::SyncDrawFreq()
{
    m_guiDoc->RedrawFreqWin();
}
