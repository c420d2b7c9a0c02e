#pragma once
// The AC response of one document by a swept sine: the AC source becomes
// a sine whose frequency steps through the analysis frequencies, the
// document's transient run is driven in stretches, and each stretch's
// transient traces are correlated with the excitation until the estimate
// settles. The user's transient traces, settings and source come back at
// the end. The trace list, the source and the run control change on the
// GUI thread only, through Synchronize.

#include "AnsiString.h"
#include "Thread.h"
#include "VarList.h"

#include <atomic>
#include <memory>
#include <vector>

class CCalc;
class CCmp;
class CDoc;
class CGuiDoc;
class CGuiTran;
class CSignal;
class CTran;
class CTrace;
class CXMLNode;

class CFreqSweepThread : public CThread {
public:
    // Null when it cannot be made: StartFreq reports the failure.
    static CFreqSweepThread* Create(CGuiDoc* guiDoc);
    explicit CFreqSweepThread(CGuiDoc* guiDoc);
    ~CFreqSweepThread() override;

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
    double m_stretchEnd = 0;
    bool m_firstStretch = true;
    int m_srcVoltageTrace = -1;
    int m_srcCurrentTrace = -1;
    int m_node0Trace = -1;
    int m_node1Trace = -1;
    double m_minOtherPeriod = 0;
    bool m_showTranAtEnd = false;
    bool m_savedCompression = true;

    // The shortest period of the other periodic sources, 0 without one.
    void GetSweepPeriod();

protected:
    void Execute() override;

private:
    // ---- worker ----
    bool Check();
    bool Analyse(double& f);
    // Runs the transient run to m_stretchEnd; false ends the analysis.
    bool RunStretch(double length);
    // The time window of the transient view now.
    void Window(double& start, double& end) const;
    bool Measure(double t0, double t1, double f, int n, bool first, bool notLast, bool& final);
    void StorePoints(double f);
    // ---- GUI thread ----
    void SyncCreateTraces();
    // False when the run could not go on.
    bool SyncRunTran();
    void SyncRestore();
    void SyncEndFreq();
    void SyncShowErr();

    CVarList m_vars;
    std::unique_ptr<CXMLNode> m_savedSettings;
    std::unique_ptr<CXMLNode> m_savedSource;
    double m_savedStart = 0, m_savedScreen = 0;
    int m_savedTranMode = 0;
    bool m_sourceSwitched = false;
    bool m_restored = false;
    // The user's transient traces, held aside whole with their data.
    std::vector<CTrace*> m_heldTraces;
    int m_referenceTrace = -1;
    double m_r0 = 0, m_r2 = 0, m_s0 = 0, m_s2 = 0;
    double m_av = 0, m_pv = 0, m_ai = 0, m_pi = 0;
    void SyncDrawFreq();
    ui::CNotice m_drawFreq{[this] { SyncDrawFreq(); }};
};
