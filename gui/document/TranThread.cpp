/*
 * Runs the transient solver one sim_execute step per loop pass and hands window work to the GUI
 * thread through Synchronize. After a step, Execute draws the new data, answers a pause request,
 * evaluates the start or pause trigger and looks for the end of the visible screen. A pause waits
 * for the document's continue event; a finished screen leads to SyncCreateNextScreen, which moves
 * or widens the view according to m_tranMode. The document's scale and m_screenStart/m_screenWidth
 * are compared at each drawn step to notice a changed view.
 */
#include "TranThread.h"

#include "Calc.h"
#include "CirView.h"
#include "Doc.h"
#include "DocViews.h"
#include "Event.h"
#include "Formula.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Modal.h"
#include "Preferences.h"
#include "QtText.h"
#include "Scale.h"
#include "SettingsView.h"
#include "StoreLock.h"
#include "TranCurs.h"
#include "Traces.h"
#include "Tran.h"
#include "Utils.h"
#include "VarList.h"
#include "WinSettings.h"
#include "globals.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>

CTranThread::CTranThread(CGuiDoc* guiDoc)
    : m_guiDoc(guiDoc),
      m_doc(guiDoc->m_doc),
      m_calc(guiDoc->m_doc->m_calc),
      m_guiTran(guiDoc->m_tranGuiTran),
      m_tran(guiDoc->m_doc->m_tran),
      m_holdEnabled(TranHoldMode && TranHoldTime > 0),
      m_holdTime(std::chrono::milliseconds(TranHoldTime))
{
}

// False only while a picture is held and the second cursor lies beyond the last solver time that
// Execute stored.
bool CTranThread::CheckHoldMode() const
{
    return !(m_hold && m_guiTran->m_cursor2->m_pos > m_time.load());
}

bool CTranThread::Sync(void (CTranThread::*method)())
{
    return Synchronize([this, method] { (this->*method)(); });
}

bool CTranThread::Trigger(const char* what, const AnsiString& text, double t, double& value)
{
    // Variable 0 is the "t" that Execute adds before its loop, so the list must be filled before a
    // trigger is evaluated. A failure leaves its message in m_calc->error; Execute then leaves the
    // loop and reports it.
    SVar* var = m_vars.GetVar(0);
    SetDoubleNumber(&var->elements[0], t);
    if (formula(text, value, m_calc->GetExprDoc(), &m_vars, m_doc->ExprCmps(), true, nullptr, nullptr, false, 0, false,
                nullptr))
        return true;
    m_calc->error = AnsiString(what) + m_global_errstr;
    return false;
}

void CTranThread::Execute()
{
    m_vars.ClearVarList();
    m_vars.AddVar("t", nkDouble, 0);
    m_lastScreenEnd = std::chrono::steady_clock::now();
    m_hold = false;
    CScale* view = m_guiDoc->m_tranSettings->m_scale;
    CEvent* pause = m_guiDoc->m_pauseEvent;
    m_screenStart = m_calc->start_time;
    m_screenWidth = m_calc->screen_time;
    bool previousPause = false;
    while (!Terminated()) {
        if (!m_calc->sim_execute())
            break;
        m_time = m_calc->t;
        bool paused = false;
        bool nextScreen = false;
        // Steps in phase 1 are neither drawn nor tested against triggers or the screen end, but a
        // pause request is still answered during them.
        const bool initial = m_calc->phase == 1;
        if (!initial) {
            m_guiTran->DrawLastTran(m_hold);
            const double s = view->m_start, w = view->m_screen;
            if (s != m_screenStart || w != m_screenWidth) {
                // The user scrolled or zoomed: the cached points are stale.
                CStoreLock lock(m_tran);
                m_tran->m_traces->ClearTracesFastDisplay();
                m_hold = false;
            }
            m_screenStart = s;
            m_screenWidth = w;
        }
        if (pause->IsSet()) {
            m_calc->GetCurState();
            pause->ResetEvent();
            Sync(&CTranThread::SyncRequestedPauseDone);
            m_hold = false;
            paused = true;
        } else if (initial) {
            continue;
        }
        const double t = m_calc->t;
        // Once the GUI thread was told of the pause it may edit the settings:
        // this step reads none of them.
        if (!paused && !initial && t >= m_calc->start_time) {
            double value = 0;
            if (!m_calc->record) {
                if (!Trigger("Start trigger function: ", m_doc->start_trigger_f, t, value))
                    break;
                // The first value above 0 starts recording and puts the view's start at this
                // step's time. The pause trigger is evaluated only from the next step on.
                if (CompareValues(value, 0) > 0) {
                    m_calc->record = true;
                    m_hold = false;
                    view->m_start = t;
                    nextScreen = true;
                }
            } else if (m_doc->pause_trigger && !m_doc->pause_trigger_f.IsEmpty()) {
                if (!Trigger("Pause trigger function: ", m_doc->pause_trigger_f, t, value))
                    break;
                const bool high = CompareValues(value, 0) > 0;
                // Only a rise pauses: values 0, 1, 1, 0, 1 pause at the second and fifth step.
                // Without previousPause, a run continued while the trigger is still high would
                // pause again at once.
                if (high && !previousPause) {
                    m_calc->GetCurState();
                    if (m_hold)
                        Sync(&CTranThread::SyncDrawTran);
                    m_hold = false;
                    // Must come before SyncUpdateScreen, which calls DataChanged only in mode 0.
                    m_guiDoc->m_tranMode = 0;
                    Sync(&CTranThread::SyncSetTranNotRunning);
                    Sync(&CTranThread::SyncUpdateScreen);
                    paused = true;
                }
                previousPause = high;
            }
        }
        if (!paused && !initial && m_guiDoc->m_tranMode != 4 && CompareValues(t, m_screenStart + m_screenWidth) >= 0)
            ScreenEnd(paused, nextScreen);
        if (paused) {
            m_calc->OnPause();
            // Waiting with a timeout lets the loop look at Terminated between waits, so a paused
            // run can still be ended.
            while (!Terminated() && WaitEvent(*m_guiDoc->m_continueEvent, 100) != CEvent::wrSignaled) {
            }
            if (Terminated())
                break;
            // Reset after the wait, or the old signal would let the next pause through at once.
            m_guiDoc->m_continueEvent->ResetEvent();
            m_guiDoc->m_notifyEvent->ResetEvent();
        }
        // Done after the wait, so a run paused at a screen end keeps the finished screen in view
        // until it continues.
        if (nextScreen)
            Sync(&CTranThread::SyncCreateNextScreen);
    }
    m_calc->sim_stop();
    pause->ResetEvent();
    if (Terminated())
        return;
    // A waiting script statement or the link's caller hears of the end
    // (the solver keeps its error) before the run shows as stopped.
    if (m_mode == 2 || m_mode == 3)
        m_guiDoc->m_finishedEvent->SetEvent();
    Sync(&CTranThread::SyncSetTranNotRunning);
    Sync(&CTranThread::SyncUpdateScreen);
    // The error is logged in every mode, but only modes 0 and 1 also show it in a window; mode 4
    // signals the notify event instead.
    if (!m_calc->error.IsEmpty()) {
        Synchronize([this] { m_guiTran->AddLog(m_calc->error); });
        if (m_mode == 0 || m_mode == 1)
            Sync(&CTranThread::SyncShowErr);
        else if (m_mode == 4)
            m_guiDoc->m_notifyEvent->SetEvent();
    }
}

void CTranThread::ScreenEnd(bool& paused, bool& nextScreen)
{
    // The held picture is drawn before m_hold is worked out anew for the next screen.
    if (m_hold)
        Sync(&CTranThread::SyncDrawTran);
    const int mode = m_guiDoc->m_tranMode;
    if (m_holdEnabled && (mode == 1 || m_doc->pause_trigger)) {
        const auto now = std::chrono::steady_clock::now();
        // With a hold time of 200 ms, a screen ending 50 ms after the previous one is held and one
        // ending 300 ms after it is not.
        m_hold = now - m_lastScreenEnd < m_holdTime;
        m_lastScreenEnd = now;
    } else {
        m_hold = false;
    }
    // Mode 0 stops at each screen end, unless a pause trigger is set; then the run goes on and the
    // trigger decides.
    if (mode == 0 && !m_doc->pause_trigger) {
        m_calc->GetCurState();
        paused = true;
        Sync(&CTranThread::SyncSetTranNotRunning);
    }
    Sync(&CTranThread::SyncUpdateScreen);
    nextScreen = true;
    if (m_mode == 4)
        m_guiDoc->m_notifyEvent->SetEvent();
}

// ---- on the GUI thread ---------------------------------------------------------------

void CTranThread::MoveNotes()
{
    for (const AnsiString& note : m_calc->m_notes)
        m_guiTran->AddLog(note);
    m_calc->m_notes.clear();
}

void CTranThread::RefreshTranWin()
{
    if (m_guiDoc->m_tranWin) {
        CDocViews& views = DocViews();
        views.UpdateBusContent(m_guiDoc);
        views.UpdateAnnotations(m_guiDoc);
        views.DrawPreview(m_guiDoc);
        views.DrawLegend(m_guiDoc);
    }
}

void CTranThread::SyncRequestedPauseDone()
{
    {
        CStoreLock lock(m_tran);
        MoveNotes();
        m_guiDoc->SetTranRunning(false);
        if (m_hold)
            m_guiTran->DrawTran(true);
        RefreshTranWin();
        m_guiTran->DataChanged();
    }
    if (m_guiDoc->m_cirWin)
        m_guiDoc->CirView()->DrawCir();
}

void CTranThread::SyncDrawTran()
{
    m_guiTran->DrawTran(true);
    m_guiTran->ScreenChanged(1);
}

void CTranThread::SyncSetTranNotRunning()
{
    MoveNotes();
    m_guiDoc->SetTranRunning(false);
}

void CTranThread::SyncUpdateScreen()
{
    CStoreLock lock(m_tran);
    MoveNotes();
    m_guiTran->FlushLastTran();
    m_guiTran->DrawTran(true);
    RefreshTranWin();
    if (m_guiDoc->m_tranMode == 0)
        m_guiTran->DataChanged();
}

void CTranThread::SyncCreateNextScreen()
{
    CStoreLock lock(m_tran);
    CScale* view = m_guiDoc->m_tranSettings->m_scale;
    const double s = view->m_start, w = view->m_screen, t = m_calc->t;
    switch (m_guiDoc->m_tranMode) {
    case 0:
    case 1: {
        m_screenStart = s;
        // The floor of 1e-9 of the start keeps the width large enough to change the start when
        // added in double precision.
        m_screenWidth = std::max(1e-9 * s, w);
        const double width = m_screenWidth;
        double start = s;
        // Written as a negation so that NaN, which fails every comparison, is caught along with
        // zero and negative widths.
        if (!(width > 0) || !std::isfinite(width)) {
            // Nothing to advance by: the screen starts where the run is.
            start = t;
        } else if (t > s + 1000 * width) {
            start = t;
        } else if (t > s + 100 * width) {
            // Lands two to three widths before t: s = 0, width = 1 and t = 250.5 give 248. Later
            // screen ends cover the rest.
            start = s + (std::trunc((t - s) / width) - 2) * width;
        } else {
            // Steps by whole widths, so s = 0, width = 1 and t = 2.5 give a start of 2.
            for (int i = 0; i < 100 && CompareValues(t, start + width) >= 0; ++i)
                start += width;
        }
        // m_screenStart still holds the old start, so a moved view looks changed to Execute at its
        // next drawn step, and the cached points are cleared.
        view->m_start = start;
        if (CSettingsView* settings = DocViews().Settings())
            settings->UpdateTranHor();
        break;
    }
    case 2:
        // Keeps the newest time at 99% of the width: t = 10 and w = 2 give a start of 8.02. Both
        // copies of the start agree, so this is not taken for a scroll.
        m_screenStart = t - 0.99 * w;
        view->m_start = m_screenStart;
        break;
    case 3:
        // The start stays and the width grows to 1% more than the time covered: s = 0 and t = 2
        // give 2.02, which is where the next screen ends.
        m_screenWidth = 1.01 * (t - s);
        if (m_screenWidth > 0)
            view->m_screen = m_screenWidth;
        break;
    default:
        if (CSettingsView* settings = DocViews().Settings())
            settings->UpdateTranHor();
        break;
    }
    // While held, the old picture stays up; the next screen end draws through SyncDrawTran if the
    // hold still stands.
    if (!m_hold)
        m_guiTran->DrawTran(true);
}

void CTranThread::SyncShowErr()
{
    if (!m_calc->switching_error) {
        Err("Transient error", m_calc->error);
        return;
    }
    DocViews().SwitchingError(m_guiDoc, m_calc->error + "\n\nCheck and modify schematic to resolve switching\nOR\n"
                                                        "select 'Ignore No solution error' in Advanced settings.");
    // Cleared once reported, so that a later error of another kind takes the plain message above.
    m_calc->switching_error = false;
}
