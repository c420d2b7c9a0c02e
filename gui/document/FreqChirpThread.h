#pragma once
// The AC response of one document by a chirp: the AC source sweeps
// exponentially from above the highest to below the lowest analysis
// frequency in one transient run, and each frequency is then measured from
// the recorded traces over the window in which the sweep passes it. The
// source and the transient settings come back after the run; the traces the
// method needed stay with the recorded sweep. The trace list, the source
// and the run control change on the GUI thread only, through Synchronize.

#include "AnsiString.h"
#include "ChirpMeasure.h"
#include "Thread.h"
#include "VarList.h"

#include <atomic>
#include <memory>

class CCalc;
class CCmp;
class CDoc;
class CGuiDoc;
class CGuiTran;
class CSignal;
class CTran;
class CTrace;
class CXMLNode;

class CFreqChirpThread : public CThread {
public:
    // Null when it cannot be made: StartFreq reports the failure.
    static CFreqChirpThread* Create(CGuiDoc* guiDoc);
    explicit CFreqChirpThread(CGuiDoc* guiDoc);
    ~CFreqChirpThread() override;

    CGuiDoc* m_guiDoc;
    CDoc* m_doc;
    CCalc* m_calc;
    CGuiTran* m_tranView;
    CTran* m_tran;
    CGuiTran* m_freqView;
    CTran* m_freq;
    std::atomic<int> m_mode{0};

    CCmp* m_source = nullptr;
    CSignal* m_signal = nullptr;
    int m_srcVoltageTrace = -1;
    int m_srcCurrentTrace = -1;
    int m_node0Trace = -1;
    int m_node1Trace = -1;

    // The transient trace of a kind for a component (name: "node_0" and the
    // like, or empty), made when missing and marked for measuring.
    CTrace* FindChirpTrace(int type, int id, int* position, const AnsiString& name);

protected:
    void Execute() override;

private:
    bool Check(int& n, double& flo, double& fhi);
    // Measures every marked transient trace at f, side by side.
    void MeasureAt(double f, const SChirpConstants& c);
    void StorePoints(double f);
    // ---- GUI thread ----
    void SyncCreateTraces();
    void SyncSetUp(double amplitude, const SChirpConstants& c);
    void SyncDrawCir();
    void SyncRunTran();
    void SyncRestore();
    void SyncEndFreq();
    void SyncShowErr();

    CVarList m_vars;
    std::unique_ptr<CXMLNode> m_saved;  // "AC" the source, "Tran" the settings
    bool m_sourceSwitched = false;
    double m_av = 0, m_pv = 0, m_ai = 0, m_pi = 0;
    void SyncDrawFreq();
    ui::CNotice m_drawFreq{[this] { SyncDrawFreq(); }};
};
