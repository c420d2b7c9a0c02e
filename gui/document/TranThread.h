#pragma once
// Steps one document's transient run on a worker thread: triggers, screen
// ends by display mode, pauses and the run's end. Whatever changes the
// program's state runs on the GUI thread through Synchronize; the worker
// never touches a widget and never paints.

#include "AnsiString.h"
#include "Thread.h"
#include "VarList.h"

#include <atomic>
#include <chrono>

class CCalc;
class CDoc;
class CGuiDoc;
class CGuiTran;
class CTran;

class CTranThread : public CThread {
public:
    explicit CTranThread(CGuiDoc* guiDoc);

    CGuiDoc* m_guiDoc;
    CDoc* m_doc;
    CCalc* m_calc;
    CGuiTran* m_guiTran;
    CTran* m_tran;
    // Who started the run (0 window, 1 console, 3 script or remote, 4 AC).
    std::atomic<int> m_mode{0};
    // Screens come faster than the hold time: whole screens only.
    std::atomic<bool> m_hold{false};
    double m_screenStart = 0;
    double m_screenWidth = 0;

    // The simulated time after the last step; any thread.
    double SimulatedTime() const { return m_time; }
    // False while held with the view's right cursor beyond the simulated time.
    bool CheckHoldMode() const;

    // The GUI thread's side of the run, also called by tests.
    void SyncRequestedPauseDone();
    void SyncDrawTran();
    void SyncSetTranNotRunning();
    void SyncUpdateScreen();
    void SyncCreateNextScreen();
    void SyncShowErr();

protected:
    void Execute() override;

private:
    // The simulated time after the last step, for other threads.
    std::atomic<double> m_time{0};
    std::chrono::steady_clock::time_point m_lastScreenEnd;
    // Hold mode as the preferences were at the start.
    const bool m_holdEnabled;
    const std::chrono::milliseconds m_holdTime;
    CVarList m_vars;  // "t" for the trigger formulas

    bool Sync(void (CTranThread::*method)());
    // Evaluates a trigger formula at t; false with the solver's error set.
    bool Trigger(const char* what, const AnsiString& text, double t, double& value);
    // Screen end: hold mode, Single pauses, the next screen.
    void ScreenEnd(bool& paused, bool& nextScreen);
    // The solver's notes go to the run log (GUI thread).
    void MoveNotes();
    // The window's bus content, annotations, preview and legend.
    void RefreshTranWin();
};
