#pragma once
// The AC response of one document by linearising its circuit at the
// operating point: one complex solve per frequency and excitation source,
// each point added to the AC traces. Runs on a worker thread; whatever
// changes the program's state runs on the GUI thread through Synchronize
// or the coalesced redraw notice.

#include "Thread.h"

#include <atomic>

class CCalc;
class CDoc;
class CGuiDoc;
class CGuiTran;
class CTran;

class CFreqThread : public CThread {
public:
    explicit CFreqThread(CGuiDoc* guiDoc);

    CGuiDoc* m_guiDoc;
    CDoc* m_doc;
    CCalc* m_calc;
    CGuiTran* m_guiTran;
    CTran* m_tran;
    // Who started the analysis (0 window, 1 console, 2 script statement,
    // 3 script over the link).
    std::atomic<int> m_mode{0};

    // The GUI thread's side of the analysis.
    void SyncEndFreq();
    void SyncShowErr();

protected:
    void Execute() override;

private:
    void SyncDrawFreq();
    ui::CNotice m_drawFreq{[this] { SyncDrawFreq(); }};
    // The point loop; false ends the analysis (the solver holds the error).
    bool Analyse(double& f);
};
