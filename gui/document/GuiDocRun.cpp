// Transient run control: start, stop, pause and continue on the GUI thread;
// the run itself steps on the document's CTranThread.
#include "GuiDoc.h"

#include "Calc.h"
#include "CirView.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Data.h"
#include "Doc.h"
#include "DocHost.h"
#include "DocViews.h"
#include "ElemSet.h"
#include "Event.h"
#include "Globals.h"
#include "GuiTran.h"
#include "Param.h"
#include "Preferences.h"
#include "Scale.h"
#include "SettingsView.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"
#include "TranThread.h"
#include "Utils.h"
#include "WinSettings.h"
#include "globals.h"

#include <chrono>
#include <new>

// Runs the transient simulation on a worker thread while the GUI thread starts, pauses, continues
// and stops it. StartTran prepares the circuit, window and run data before the thread starts;
// PauseTran and ContinueTran signal it through events and request flags; StopTran joins and frees
// it. A thread with m_tranRunning false is a paused run, and most of the guards rest on that pair.
// SetTranRunning adds up the running time from this clock, which counts in days, so twelve hours
// are 0.5.
std::function<double()> CGuiDoc::s_runClock = [] {
    using namespace std::chrono;
    return duration<double, std::ratio<86400>>(steady_clock::now().time_since_epoch()).count();
};

void CGuiDoc::StartTran(int mode, bool show)
{
    if (m_tranThread && m_tranRunning)
        return;
    // Without a thread nothing can be running, so a flag left over from an earlier run is cleared
    // before it can count as one.
    if (!m_tranThread)
        m_tranRunning = false;
    // A running simulation has already returned above, so what this ends is a paused run.
    StopTran(true);
    m_finishedEvent->ResetEvent();
    // "Store last Run" keeps the run before this start as "Last".
    if (m_tranGuiTran->m_storeLast && m_tranGuiTran->HoldsRunData())
        m_tranGuiTran->StoreLastRun();
    if (mode == 0 && DocAutoSaveOnStart && m_modified && DocHost())
        DocHost()->SaveGuiDocMain(this);

    m_tranRunTime = 0;
    // The log starts first so that it keeps what the check writes.
    m_tranGuiTran->StartLog();
    DoDotsVerifyNodes(1, true);
    if (m_cirWin)
        CirView()->DrawCir();
    CCalc* calc = m_doc->m_calc;
    calc->sim_start();
    CScale* view = m_tranSettings->m_scale;
    view->m_start = calc->start_time;
    view->m_screen = calc->screen_time;
    if (m_doc->pause_trigger)
        m_tranMode = 1;
    {
        m_doc->m_tran->Lock();
        m_doc->m_tran->m_truncated = false;
        m_doc->m_tran->Unlock();
    }
    if (show) {
        OpenTran(true, false);
        if (m_tranWin)
            DocViews().DisplayStatusText(this, true, "");
    } else {
        // Closed by the program: its close query must not refuse.
        OpenTran(false, true);
        m_script_display_tran = true;
    }
    if (CSettingsView* settings = DocViews().Settings())
        settings->UpdateTranHor();
    m_tranGuiTran->CreateRun();
    m_doc->m_tran->m_traces->CreateRunData(true);
    m_tranGuiTran->DrawTran(true);

    m_tranThread = new (std::nothrow) CTranThread(this);
    // The nothrow form of new gives null instead of throwing, so the failure is reported and
    // logged here and the running state is never set.
    if (!m_tranThread) {
        if (m_tranWin)
            DocViews().DisplayStatusText(this, true, "");
        Err("", "Can't create Transient Thread");
        m_tranGuiTran->AddLog("Can't create Transient Thread");
        return;
    }
    CTranThread* thread = m_tranThread;
    thread->m_mode = mode;
    // A run that ends by itself: joined and freed here, on the GUI thread.
    thread->OnEnded = [this, thread] {
        // If StopTran came first, it has cleared m_tranThread and freed the thread. The captured
        // pointer is then only compared, not used.
        if (m_tranThread != thread)
            return;
        thread->WaitFor();
        m_tranThread = nullptr;
        delete thread;
    };
    // The flag and start time are set before the thread starts, so even a run that ends at once
    // finds them in place.
    SetTranRunning(true);
    m_tranGuiTran->m_statusTime = std::chrono::steady_clock::now();
    thread->Start();
}

bool CGuiDoc::StopTran(bool redrawSchematic)
{
    if (!m_tranThread)
        return false;
    m_pauseEvent->ResetEvent();
    m_doc->m_calc->stop_request = true;
    CTranThread* thread = m_tranThread;
    thread->Terminate();
    // The join comes before the delete and before the store is touched below, so the thread can no
    // longer be using either.
    thread->WaitFor();
    m_tranThread = nullptr;
    delete thread;
    m_doc->m_tran->Lock();
    m_doc->m_tran->m_truncated = false;
    m_doc->m_tran->Unlock();
    if (m_tranWin) {
        DocViews().DisplayStatusText(this, true, "");
        DocViews().UpdateAnnotations(this);
        DocViews().DrawPreview(this);
    }
    m_tranGuiTran->DataChanged();
    DocViews().UpdateScriptButtons();
    UpdateMemoryStatus();
    if (m_tranWin)
        DocViews().DisplayStatus(this, true);
    if (redrawSchematic && m_cirWin)
        CirView()->DrawCir();
    SetTranRunning(false);
    return true;
}

void CGuiDoc::PauseTran()
{
    if (!m_tranThread || !m_tranRunning)
        return;
    // This only asks for a pause: the thread stays alive and m_tranRunning is not changed here.
    m_pauseEvent->SetEvent();
    m_doc->m_calc->pause_request = true;
    if (m_tranWin) {
        if (!m_tranSettings->m_floating && DocHost())
            DocHost()->Focus();
        DocViews().DisplayStatus(this, true);
    }
}

bool CGuiDoc::ContinueTran(bool show)
{
    // Only a paused run can continue: the thread must exist and must not be running.
    if (!m_tranThread || m_tranRunning)
        return false;
    m_doc->m_calc->pause_request = false;
    if (show) {
        if (!m_tranSettings->m_floating && DocHost())
            DocHost()->Focus();
        if (m_tranWin)
            DocViews().ShowWin(this, true);
        else
            OpenTran(true, false);
    }
    m_tranGuiTran->CreateRun();
    m_doc->m_tran->m_traces->CreateRunData(false);
    // An edit while paused: the circuit is built again from the drawing.
    if (m_doc->m_calc->cont_mask & 4) {
        DoDotsVerifyNodes(1, true);
        if (m_cirWin)
            CirView()->DrawCir();
    }
    // The state is set, and any rebuild done, before the event wakes the thread; the other order
    // would let it step on a circuit still being rebuilt.
    SetTranRunning(true);
    m_continueEvent->SetEvent();
    return true;
}

void CGuiDoc::SetTranRunning(bool running)
{
    // Time is added only on leaving the running state, so a second call with false adds nothing. A
    // run from 10.00 to 10.25 and another from 11.00 to 11.50 give 0.75 days, without the pause.
    const double now = s_runClock();
    if (running)
        m_tranStartTime = now;
    else if (m_tranRunning)
        m_tranRunTime += now - m_tranStartTime;
    m_tranRunning = running;
    DocViews().UpdateScriptButtons();
    UpdateMemoryStatus();
    if (m_tranWin)
        DocViews().DisplayStatus(this, true);
    DocViews().SetRunning(running);
    // With the option on, the zoom history is emptied on continuing as well as on starting.
    if (running && DocClearScaleUndo)
        m_tranSettings->m_scale->ClearScaleList();
}

void CGuiDoc::UpdateTranStatus()
{
    DocViews().UpdateScriptButtons();
    UpdateMemoryStatus();
    if (m_tranWin)
        DocViews().DisplayStatus(this, true);
}

bool CGuiDoc::SaveGuiDocIC()
{
    if (!m_tranThread)
        return false;
    StartUndo();
    CCmps* cmps = m_doc->m_cmps;
    for (int i = 0; i < cmps->GetCount(); ++i) {
        CCmp* cmp = cmps->GetAt(i);
        if (cmp->IsDisabled())
            continue;
        // A subcircuit has just its IC parameter recorded, if it has one; other components name
        // the parameters concerned in a comma-separated list.
        if (cmp->m_model == mn_SubCir) {
            if (CParam* ic = cmp->GetParameter("IC"))
                AddUndo("param_cmp", cmp, ic);
            continue;
        }
        TStringList names;
        names.SetCommaText(cmp->SaveIC(false));
        for (int n = 0; n < names.Count(); ++n)
            if (CParam* p = cmp->GetParameter(names.Strings[n]))
                AddUndo("param_cmp", cmp, p);
    }
    CleanUndo();
    // The undo entries above must come first, as they need the old values. The run is stopped only
    // after its state has been saved.
    cmps->SaveCmpsIC();
    StopTran(true);
    if (CSettingsView* settings = DocViews().Settings())
        settings->UpdateTran();
    DocViews().ElemUpdate();
    return true;
}

bool CGuiDoc::CheckHoldModeForTool()
{
    return !m_tranThread || m_tranThread->CheckHoldMode();
}
