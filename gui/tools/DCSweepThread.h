#pragma once
// The DC sweep: one parameter steps from a first to a last value and the
// operating point is solved at each step on this thread; every transient
// trace keeps one value per step. The parameter comes back as it was. The
// window, the schematic and the message box are reached on the GUI thread
// through the host; the points and their counters are written under the
// store's lock, which the host's redraw takes as well.

#include "AnsiString.h"
#include "DCSweepValues.h"
#include "Thread.h"

class CCalc;
class CDoc;
class CTran;

// What the sweep asks of the program; every call runs on the GUI thread.
class CDCSweepHost {
public:
    virtual ~CDCSweepHost() = default;
    // The DC window's whole picture (the host takes the store's lock).
    virtual void DrawPlot() = 0;
    // The schematic, the components window and the variables' list.
    virtual void DrawCir() = 0;
    // The connection dots and the node numbers of the schematic.
    virtual void VerifyNodes() = 0;
    virtual void ShowErr(const AnsiString& text) = 0;
    // The components and variables windows' running state.
    virtual void SetRunning(bool running) = 0;
};

// The sweep's settings and where its results go (the document's).
struct SDCSweepJob {
    AnsiString name;
    double from = 0;
    double to = 1;
    int points = 100;
    double* first = nullptr;
    double* last = nullptr;
    int* count = nullptr;
};

class CTranDCThread : public CThread {
public:
    // Made on the GUI thread; started by the caller.
    CTranDCThread(CDoc* doc, CDCSweepHost* host, const SDCSweepJob& job);

    CDoc* m_doc;
    CCalc* m_calc;
    CTran* m_tran;

    // The points' count a sweep of points asks for, as the document holds it.
    static int PointsOf(int points);

protected:
    void Execute() override;

private:
    bool Sweep(int points, double step);
    // False when termination was asked meanwhile.
    bool PrepareCmps();

    CDCSweepHost* m_host;
    SDCSweepJob m_job;
    CSavedParam m_saved;
    ui::CNotice m_drawPlot;
};
