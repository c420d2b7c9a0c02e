// AC run control: start and stop on the GUI thread; the analysis itself runs
// on the document's AC thread of the method its settings choose.
#include "GuiDoc.h"

#include "Calc.h"
#include "CirView.h"
#include "Data.h"
#include "Doc.h"
#include "DocHost.h"
#include "DocViews.h"
#include "Event.h"
#include "FreqChirpThread.h"
#include "FreqSweepThread.h"
#include "FreqThread.h"
#include "Globals.h"
#include "GuiTran.h"
#include "Modal.h"
#include "Preferences.h"
#include "Scale.h"
#include "SettingsView.h"
#include "StoreLock.h"
#include "TList.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"
#include "Utils.h"
#include "WinSettings.h"
#include "globals.h"

#include <chrono>
#include <new>

namespace {


// The frequency axis a start shows, from the AC settings.
void SetFreqAxis(CScale* scale, const CDoc* doc)
{
    // An empty list has no entry to read, so these present limits stay as they are.
    double left = scale->m_left, right = scale->m_right;
    if (doc->type != 0) {
        TStringList entries;
        entries._SetText(doc->list, ',');
        // One listed frequency gets an octave on either side: 1000 gives left 500 and right 4 *
        // 500 = 2000.
        if (entries.Count() == 1) {
            indig(entries.Strings[0].Trim(), left);
            left *= 0.5;
            right = 4 * left;
        } else if (entries.Count() > 1) {
            // The ends come from the written order of the list; the entries between them are not
            // looked at.
            indig(entries.Strings[0].Trim(), left);
            indig(entries.Strings[entries.Count() - 1].Trim(), right);
        }
    } else {
        // Set for a from/to range only; a start with a frequency list leaves the axis logarithmic
        // or linear as it was.
        scale->m_hlog = doc->scale == 0;
        // A single point spans no range, so one is made around it. For 1000 a logarithmic axis
        // runs from 100 to 10000, a linear one from 0 to 2000, which puts the point in the middle
        // both times.
        if (doc->points != 1) {
            left = doc->from;
            right = doc->to;
        } else if (doc->scale == 0) {
            left = doc->from / 10;
            right = doc->from * 10;
        } else {
            left = 0;
            right = 2 * doc->from;
        }
    }
    // Keeps the axis from being empty or reversed: 50 to 50 becomes 50 to 51.
    if (left >= right)
        right = left + 1;
    scale->m_left = left;
    scale->m_right = right;
}

}  // namespace

// Prepares log, axis and run data first, then creates the thread for the chosen method and starts
// it as the last step. mode is handed to the thread; here mode 0 alone autosaves and asks about
// open tool windows, and mode 2 alone has m_finishedEvent set when the run ends or is stopped.
void CGuiDoc::StartFreq(int mode, bool show)
{
    if (mode == 0 && DocAutoSaveOnStart && m_modified && DocHost())
        DocHost()->SaveGuiDocMain(this);
    m_freqProgress = 0;
    const int method = m_doc->alg;
    // The sweep and chirp methods do not stop the transient here.
    if (method == 0)
        StopTran(true);
    // Numbered here: the thread never touches the drawing. The log starts
    // first so that it keeps what the check writes.
    m_freqGuiTran->StartLog();
    DoDotsVerifyNodes(9, true);
    if (m_cirWin)
        CirView()->DrawCir();
    if (show) {
        OpenFreq(true);
    } else {
        OpenFreq(false);
        m_script_display_ac = true;
    }

    // The axis is set before the settings page is refreshed, so that the refresh can show the new
    // limits.
    SetFreqAxis(m_freqSettings->m_scale, m_doc);
    if (CSettingsView* settings = DocViews().Settings())
        settings->UpdateFreqScreen();
    if (DocClearScaleUndo)
        m_freqSettings->m_scale->ClearScaleList();
    // "Store last Run" keeps the run before this start as "Last".
    if (m_freqGuiTran->m_storeLast && m_freqGuiTran->HoldsRunData())
        m_freqGuiTran->StoreLastRun();
    m_freqGuiTran->CreateRun();
    m_doc->m_freq->m_traces->CreateRunData(true);
    m_freqGuiTran->DrawTran(true);
    // Reset before the thread exists, so that neither an earlier run's signal counts for this one
    // nor a quick end gets its signal wiped.
    m_finishedEvent->ResetEvent();

    CThread* thread = nullptr;
    const char* failure = nullptr;
    if (method == 2) {
        m_freqChirpThread = CFreqChirpThread::Create(this);
        thread = m_freqChirpThread;
        if (m_freqChirpThread)
            m_freqChirpThread->m_mode = mode;
        failure = "Can't create Chirp AC Thread";
    } else if (method == 1) {
        TToolWinForm* tools[] = {m_xyWin, m_edWin, m_ahWin, m_csWin, m_fftWin};
        bool toolsOpen = m_powerWin != nullptr;
        for (TToolWinForm* w : tools)
            toolsOpen = toolsOpen || w;
        if (mode == 0 && toolsOpen) {
            if (!Ask("Sweep AC source", "For better performance of Sweep AC source method\n"
                                          "all transient tools will be closed.\n\nDo you want to continue?"))
                return;
            CloseTranTools();
        }
        m_freqSweepThread = CFreqSweepThread::Create(this);
        thread = m_freqSweepThread;
        if (m_freqSweepThread)
            m_freqSweepThread->m_mode = mode;
        failure = "Can't create Sweep AC Thread";
    } else {
        // With nothrow a failed allocation gives null, which the common check below turns into a
        // message.
        m_freqThread = new (std::nothrow) CFreqThread(this);
        thread = m_freqThread;
        if (m_freqThread)
            m_freqThread->m_mode = mode;
        failure = "Can't create AC Thread";
    }
    // Without a thread the start ends here: the failure is shown and logged, and the running state
    // is not entered.
    if (!thread) {
        if (m_freqWin)
            DocViews().DisplayStatusText(this, false, "");
        Err("", failure);
        m_freqGuiTran->AddLog(failure);
        return;
    }
    // An analysis that ends by itself: joined and freed here, on the GUI
    // thread, before a waiting script hears of its end.
    thread->OnEnded = [this, thread, mode] {
        // StopFreq clears the member before it joins and deletes the thread. A notice that comes
        // in after that matches none of the three pointers and must leave, or the thread would be
        // joined and deleted a second time.
        if (thread != m_freqThread && thread != m_freqSweepThread && thread != m_freqChirpThread)
            return;
        thread->WaitFor();
        // Cleared before SetFreqRunning, so that IsFreqRunning is already false while the buttons
        // are refreshed.
        if (thread == m_freqThread)
            m_freqThread = nullptr;
        else if (thread == m_freqSweepThread)
            m_freqSweepThread = nullptr;
        else
            m_freqChirpThread = nullptr;
        delete thread;
        SetFreqRunning(false);
        if (mode == 2)
            m_finishedEvent->SetEvent();
    };
    SetFreqRunning(true);
    if (method == 0) {
        DocViews().UpdateScriptButtons();
        if (m_freqWin)
            DocViews().DisplayStatus(this, false);
    }
    m_freqGuiTran->m_statusTime = std::chrono::steady_clock::now();
    // Locked for sweep and chirp; SetFreqRunning(false) unlocks the page after a run of any
    // method.
    if (CSettingsView* settings = DocViews().Settings(); method != 0 && settings)
        settings->SetDisabled(true);
    // Last, because m_mode and OnEnded must be in place before the thread can run or end.
    thread->Start();
}

// Ends the AC thread there is and blocks until it has finished. Without one it still raises
// stop_request and shows the idle state.
void CGuiDoc::StopFreq()
{
    CWaitCursor wait;
    // Raised before the join, so that a calculation that checks it can give up early.
    m_doc->m_calc->stop_request = true;
    CThread* thread = nullptr;
    int mode = 0;
    // Pointer and mode move to locals and the member is cleared before the wait. Calls served
    // during the wait then see no running analysis, and the mode is still known after the delete.
    if (m_freqThread) {
        thread = m_freqThread;
        mode = m_freqThread->m_mode;
        m_freqThread = nullptr;
    } else if (m_freqSweepThread) {
        thread = m_freqSweepThread;
        mode = m_freqSweepThread->m_mode;
        m_freqSweepThread = nullptr;
    } else if (m_freqChirpThread) {
        thread = m_freqChirpThread;
        mode = m_freqChirpThread->m_mode;
        m_freqChirpThread = nullptr;
    }
    if (thread) {
        thread->Terminate();
        // Serves the thread's last synchronous calls while it ends.
        thread->WaitFor();
        delete thread;
        // OnEnded does nothing for a stopped thread, so a script waiting on a mode 2 run is
        // released here.
        if (mode == 2)
            m_finishedEvent->SetEvent();
    }
    SetFreqRunning(false);
}

bool CGuiDoc::IsFreqRunning() const
{
    return m_freqThread || m_freqSweepThread || m_freqChirpThread;
}

// Shows the state but does not change it: IsFreqRunning reads the thread pointers, so callers set
// or clear those first.
void CGuiDoc::SetFreqRunning(bool running)
{
    UpdateFreqStatus();
    DocViews().SetRunning(running);
    if (m_freqWin)
        DocViews().DisplayStatusText(this, false, running ? "Calculating AC response..." : "");
    if (CSettingsView* settings = DocViews().Settings(); !running && settings)
        settings->SetDisabled(false);
}

void CGuiDoc::UpdateFreqStatus()
{
    DocViews().UpdateScriptButtons();
    if (m_freqWin)
        DocViews().DisplayStatus(this, false);
}

void CGuiDoc::RedrawFreqWin()
{
    if (!m_freqWin)
        return;
    // Held through status and painting, as an analysis may be filling the store at the same time.
    CStoreLock lock(m_doc->m_freq);
    DocViews().DisplayStatus(this, false);
    DocViews().FreqFormPaint(this);
}

void CGuiDoc::SetDCSweepRunning(bool running)
{
    DocViews().SetRunning(running);
}
