/*
 * Computes an AC sweep on a worker thread: Execute brackets the point loop of Analyse with
 * ac_start and ac_stop, and Analyse solves and stores one point per frequency and source. Errors
 * travel in m_calc->error rather than in the return value, so Execute reads them once the loop has
 * ended. The document's chosen source has its model switched to a sine for the run and back
 * afterwards. The Sync methods hold the work that belongs to the GUI thread.
 */
#include "FreqThread.h"

#include "ACPoints.h"
#include "Calc.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Doc.h"
#include "DocViews.h"
#include "ElemSet.h"
#include "Event.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "StoreLock.h"
#include "TList.h"
#include "Traces.h"
#include "Tran.h"
#include "Utils.h"
#include "globals.h"

#include <cmath>

CFreqThread::CFreqThread(CGuiDoc* guiDoc)
    : m_guiDoc(guiDoc),
      m_doc(guiDoc->m_doc),
      m_calc(guiDoc->m_doc->m_calc),
      m_guiTran(guiDoc->m_freqGuiTran),
      m_tran(guiDoc->m_doc->m_freq)
{
}

void CFreqThread::Execute()
{
    // Analyse writes each frequency here before solving it, so an error can be reported with the
    // frequency it happened at; -1 means none was reached.
    double f = -1;
    m_calc->ac_start();
    CCmp* source = m_doc->id > 0 ? m_doc->m_cmps->GetCmp(m_doc->id) : nullptr;
    const int savedModel = source ? source->m_model : 0;
    if (m_calc->ac_check()) {
        if (source)
            source->m_model = mn_Sin;
        // The nodes were numbered on the GUI thread before the start.
        Analyse(f);
    }

    m_guiDoc->m_freqProgress = 0;
    if (!Terminated())
        Synchronize([this] { SyncEndFreq(); });
    // Has to come before the Terminated return below: a stopped run must also give the source its
    // model back and reach ac_stop.
    if (source)
        source->m_model = savedModel;
    m_calc->ac_stop();
    if (Terminated())
        return;
    if (!m_calc->error.IsEmpty()) {
        const AnsiString line = PrefixACError(m_calc, f);
        Synchronize([this, line] { m_guiTran->AddLog(line); });
        if (m_mode == 0 || m_mode == 1)
            Synchronize([this] { SyncShowErr(); });
    }
    // The document joins and deletes this thread on its "ended" notice,
    // then shows the analysis as ended and signals a waiting script.
}

bool CFreqThread::Analyse(double& f)
{
    TList sources;
    CCmp* chosen = m_doc->id > 0 ? m_doc->m_cmps->GetCmp(m_doc->id) : nullptr;
    // Index 0 belongs to the chosen source, null when the document names none; the j == 0 test
    // below relies on this place.
    sources.Add(chosen);
    m_doc->m_freq->m_traces->FillACSourceList(&sources);
    if (Terminated() || !m_calc->ac_init(m_tran) || Terminated())
        return false;

    TStringList entries;
    int count = m_calc->ac_points;
    // Type 0 computes its frequencies from the index; other types read them from a comma-separated
    // list, so "10,100,1000" gives three passes.
    if (m_calc->ac_type != 0) {
        entries._SetText(m_calc->ac_list, ',');
        count = entries.Count();
    }
    bool checked = false;
    for (int i = 0; i < count; ++i) {
        m_calc->ResetTimeout();
        if (m_calc->ac_type != 0) {
            double value = 0;
            if (!indig(entries.Strings[i].Trim(), value)) {
                m_calc->SetError(m_global_errstr);
                return false;
            }
            f = value;
        } else {
            f = m_calc->ac_frequency(i);
        }
        for (int j = 0; j < sources.Count(); ++j) {
            // A negative result ends the analysis, 1 skips this source's point, and other results
            // go on to be stored.
            const int r = m_calc->CalcFreq(f, static_cast<CCmp*>(sources.Items[j]));
            if (r < 0)
                return false;
            if (r == 1)
                continue;
            bool redraw = false, needsSource = false;
            if (!m_guiTran->AddFreqPoint(f, redraw, needsSource))
                return false;
            if (redraw)
                m_drawFreq.Raise();
            if (j == 0 && needsSource && !checked) {
                checked = true;
                if (const char* fault = CCalc::ac_source_fault(chosen)) {
                    // The point just stored is the undriven circuit's; at the
                    // first frequency it is all the run holds.
                    if (i == 0) {
                        CStoreLock lock(m_tran);
                        m_tran->m_traces->CreateRunData(true);
                    }
                    m_calc->SetError(fault);
                    return false;
                }
            }
        }
        if (Terminated())
            return false;
        // Per mille of the frequencies done: three of them give 333, 667 and 1000.
        m_guiDoc->m_freqProgress = static_cast<int>(std::lround(1000.0 * (i + 1) / count));
    }
    return true;
}

// ---- on the GUI thread ---------------------------------------------------------------

void CFreqThread::SyncEndFreq()
{
    if (m_guiDoc->m_freqWin) {
        CStoreLock lock(m_tran);
        m_guiTran->DrawTran(true);
        m_guiTran->DataChanged();
        DocViews().DisplayStatusText(m_guiDoc, false, "");
        DocViews().DisplayStatus(m_guiDoc, false);
    }
}

void CFreqThread::SyncShowErr()
{
    Err("AC error", m_calc->error);
}

void CFreqThread::SyncDrawFreq()
{
    m_guiDoc->RedrawFreqWin();
}
