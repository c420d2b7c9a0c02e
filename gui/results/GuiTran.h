#pragma once
// The view model of one result set of a document: a stand-in until the
// result views are built. It keeps its store, stored runs, cursors and run
// log, records what it is asked to do and never makes up a result.

#include "AnsiString.h"
#include "CallLog.h"
#include "KeptChildren.h"
#include "Thread.h"

#include <atomic>
#include <chrono>

class CData;
class CGuiDoc;
class CScale;
class CTran;
class CTrace;
class CTraces;
class CTranCurs;
class CWinSettings;
class CXMLNode;

class CGuiTran {
public:
    CGuiDoc* m_doc;
    CTran* m_tran;
    CTraces* m_traces;
    CScale* m_scale;
    bool m_isTran;
    CWinSettings* m_winSettings;
    CTranCurs* m_cursor1;  // owned
    CTranCurs* m_cursor2;  // owned
    // How stored runs are shown: 0 selected only, 1 selected and dimmed,
    // 2 all.
    int m_storageMode = 1;
    // "Store last Run": each start keeps the run before it as "Last".
    bool m_storeLast = false;
    // The selected run: a storage id, 0 the current run, -1 none.
    int m_shownRun = -1;
    // When a running view next refreshes its status; set at run start.
    std::chrono::steady_clock::time_point m_statusTime{};
    AnsiString m_log;
    int m_vert = 0;  // the vertical mode, "vert"
    // What RecalcMath and RecalcAllMath answer until trace math is built.
    bool m_recalcAnswer = false;
    ui::CCallLog m_calls;
    // New points of a running transient: the worker raises the notice, the
    // GUI thread draws them (counted until the view draws).
    std::atomic<int> m_newPointsRaised{0};
    int m_newPointsDrawn = 0;
    ui::CNotice m_newPoints{[this] { ++m_newPointsDrawn; }};

    CGuiTran(CGuiDoc* doc, bool isTran);
    CGuiTran(const CGuiTran&) = delete;
    CGuiTran& operator=(const CGuiTran&) = delete;
    ~CGuiTran();

    // With recolour, trace i takes default colour i mod 8.
    void NewPrefs(bool recolour);
    bool SerializeGuiTran(CXMLNode* node);
    void DrawTran(bool full);
    bool RecalcMath();
    // Transient: skipped in manual mode unless forced.
    bool RecalcAllMath(bool force);
    void DataChanged();
    // final -1 the settings window only, 0 also interval and table, 1 also
    // math and tools.
    void ScreenChanged(int final);

    // ---- runs ---------------------------------------------------------------------
    // The current run "Run" (id 0) in the store, shown and selected.
    void CreateRun();
    // The run before a start becomes the stored run "Last".
    void StoreLastRun();
    // A trace holds samples of the current run.
    bool HoldsRunData() const;
    // A new run log: its kind, the start time and the file.
    void StartLog();
    void AddLog(const AnsiString& line);

    // ---- live feed ----------------------------------------------------------------
    // On the transient thread after each step: asks the GUI thread to draw
    // the new points, unless the display is held.
    bool DrawLastTran(bool hold);
    void FlushLastTran();
    // On the AC thread: every trace takes the point at f; redraw is set when
    // the AC window is due for one. True when every trace took it.
    bool AddFreqPoint(double f, bool& redraw, bool& pointFlag);

    // A trace's vertical extent over the runs shown, from..to; NaN without.
    void CalcMinMaxY(CTrace* trace, double from, double to, bool scaled, bool asShown);

    // ---- run-data files -----------------------------------------------------------
    // Not read until the files are built: false.
    bool OpenTraces(const AnsiString& fileName);
    void SaveTranTrace(CXMLNode* root, CTrace* trace, const AnsiString& name, CData* data);

private:
    ui::CKeptChildren m_kept{{"Storage", "Cursors", "Table", "Screen", "Math", "Log", "StorageList"}};
};
