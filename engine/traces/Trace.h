#pragma once
// CTrace: one result trace of a result set: what it records, how it is
// shown, and its samples as one data set (CData) per run, the current run's
// first.
//
// Life of a trace in a run, driven by its list (CTraces) and store (CTran):
//   InitTrace                  binds it to a component's nodes, its current
//                              variable and resistance, or to the component
//                              itself (which then answers GetTraceData)
//   CreateRunData              creates or empties the current data set
//   CreateTraceRecalcDependence, GetTraceCalculationOrder
//                              turn a Function or Math expression into the
//                              calculation expression, references to other
//                              traces written {index} or {index.run}, and
//                              place the trace after what it references
//   TraceAddTranPoint / TraceAddFreqPoint / TraceAddDCPoint
//                              one value per accepted step, AC frequency or
//                              DC-sweep point, called in recalculation order
//                              so that a Function trace reads the same-step
//                              values of the traces it references
// The bound component and node numbers are valid only for the run that
// bound them. No lock of its own: callers hold the store's lock.

#include "AnsiString.h"
#include "Annotation.h"
#include "Data.h"
#include "FormulaContext.h"
#include "TList.h"
#include "Types.h"
#include "VarList.h"

#include <cstdint>
#include <vector>

class CCalc;
class CCmp;
class CTraces;
class CXMLNode;
class CFreqChirpCalc;

enum TraceType : int {
    ttV = 0,
    ttI = 1,
    ttP = 2,
    ttS = 3,
    ttVar = 4,
    ttFunction = 5,
    ttZ = 6,
    ttY = 7,
    ttGamma = 8,
    ttVSWR = 9,
    ttLoop = 10,
    ttScope = 11,
    ttMath = 12,
    // A copy of an FFT window's spectrum in the AC results; never saved.
    ttFFT = 13,
    ttData = 15,
};

enum TraceMode : int { tmAnalog = 0, tmDigital = 1, tmBus = 2 };
enum AcOutput : int { acMagPhase = 0, acReal = 1, acImag = 2 };
enum BusFormat : int { bfBin = 0, bfOct = 1, bfHex = 2, bfDec = 3, bfTxt = 4 };
// Which node potentials a V trace records.
enum VoltageMode : int { vmDifference = 0, vmFirst = 1, vmSecond = 2 };

enum TraceFunctionId : int {
    tfFunction = 0,
    tfMin = 1,
    tfMax = 2,
    tfIntegral = 3,
    tfMean = 4,
    tfRMS = 5,
    tfSD = 6,
    tfLPF = 7,
    tfHPF = 8,
    tfMovAver = 9,
    tfMovRMS = 10,
    tfMovSD = 11,
    tfRegression = 12,
    tfCounter = 13,
    tfFVConverter = 14,
    tfTVConverter = 15,
};

// One row of a Math function table; a table ends with the id -1.
struct STraceFunction {
    int id;
    const char* name;
    const char* text;
};

// A sample block that the trace description announced and the binary part
// of the file holds: read into data, or skipped when data is null.
struct STraceDataRead {
    CData* data = nullptr;
    int64_t size = 0;        // points
    int64_t point_bytes = 0; // bytes per point; -1: cannot be skipped
};

class CTrace : public CExprTrace {
public:
    CTraces* m_owner;
    bool m_transient;
    int m_id;
    int m_handle;
    int m_type = -1;
    int m_cmpId = -1;  // 0 no component, -1 data of no run
    AnsiString m_name;
    AnsiString m_expr;
    int m_mode = tmAnalog;
    // The mode before the last change, so a trace shown digital again
    // returns as the bus it was.
    int m_prevMode = tmAnalog;
    int m_acOutput = acMagPhase;
    bool m_selected = false;
    TColor m_color = 65280;
    double m_scale = 10;
    double m_mid = 0;
    double m_shift = 0;
    double m_digThreshold;
    int m_digStyle = 0;
    int m_busFormat = bfHex;
    int m_busFp = 0;
    AnsiString m_busText;
    int m_busContent = -1;
    int m_width = 1;
    int m_phaseWidth = 1;
    bool m_simpleLine = true;
    bool m_simpleDataPoints = false;
    int m_line = 1;
    int m_marker = 0;
    int m_markerStyle = 0;
    int m_markerSize = 0;
    int m_pane = 0;
    bool m_plot = true;
    int m_tools = -1;
    bool m_table = true;
    bool m_storage = true;
    bool m_preview = false;
    bool m_new = false;   // added by a command: the settings window selects it
    bool m_save = false;  // chosen in the "Save data" dialog
    TList m_dataList;          // CData*, owned; the current data set first
    CData* m_data = nullptr;   // the current run's data set
    bool m_liveDrawing = false;
    // The display mode or a setting that goes with it changed, so the block
    // summaries of the data sets are stale; whoever builds the value table
    // clears it.
    bool m_modeChanged = false;
    double m_minY, m_maxY, m_minPhase, m_maxPhase;
    int m_busBits = 0;
    int m_autoBusBits = 0;
    AnsiString m_scaleHistory;
    bool m_xy = false;
    // Binding of a run (InitTrace).
    CCalc* m_calc = nullptr;
    CCmp* m_boundCmp = nullptr;
    int m_secondNode = -1;
    int m_firstNode = -1;
    int m_currentIndex = 0;
    double m_resistance = 0;
    SNumber m_paramValue{};
    SNumber* m_constant = nullptr;
    // Set by the transient painter when the trace lies in a shown pane this
    // drawing; its legend lists analog traces only then.
    bool m_inAnalog = false;
    // Set by the transient painter when the trace lies in the digital area.
    bool m_inDigital = false;
    // The trace's row this drawing: its label row in a plain pane, its band
    // in a separated one, its lane in the digital area.
    int m_rowTop = 0;
    int m_rowBottom = 0;
    // The transient window's offset and time shift where a bar or shift
    // drag began.
    double m_savedMid = 0;
    double m_savedShift = 0;
    // The transient window's mapping of values to pixels and live drawing;
    // digital and bus traces: m_yGain the lane scale (pixels per unit),
    // m_yOffset the lane baseline.
    double m_xGain = 1, m_yGain = 1, m_xOffset = 0, m_yOffset = 0;
    double m_lastDrawnY = 0, m_lastDrawnX = 0;
    int m_addedPoints = 0;
    bool m_mergingAtDraw = false;
    int m_acLink = -1;
    int m_voltageMode = vmDifference;
    std::vector<double> m_dcValues;  // one per DC-sweep point; empty: none
    bool m_fftDiv = false;
    // An FFT copy's source: the transient trace's component id and the run
    // of its data set (-1 opened data); stale while the copies are renewed.
    int m_fftSourceId = 0;
    int m_fftSourceRun = 0;
    bool m_fftStale = false;
    AnsiString m_calcExpr;
    std::vector<unsigned char> m_depends;  // flag per trace of the list
    bool m_changed = false;
    int m_calcOrder = -1;
    // Math function settings.
    int m_function = tfFunction;
    int m_range = 0;
    double m_left = 0;
    double m_right = 1;
    bool m_minRange = false;
    bool m_maxRange = false;
    bool m_meanRange = false;
    double m_tc = 1;
    double m_window = 0.1;
    int m_order = 1;
    bool m_regRange = false;
    double m_threshold = 2.5;
    int m_edge = 0;
    CVarList m_vars;  // "t" in a transient trace
    double m_prevPhase = 0;
    double m_phaseOffset = 0;
    // The AC window's axis settings.
    bool m_hlog = false;
    bool m_vlog = false;
    bool m_db = false;
    CFreqChirpCalc* m_chirpCalc = nullptr;
    // The current run's annotations while the trace is saved, read or its
    // current data set is rebuilt; owned, null when it could not be had.
    CAnnotations* m_annotations;
    // Sample blocks announced by the last trace description read, in the
    // order of its "Data" nodes (CTraces::OpenTraceData reads them).
    std::vector<STraceDataRead> m_dataReads;

    static const STraceFunction TranTraceFunction[];
    static const STraceFunction FreqTraceFunction[];

    explicit CTrace(CTraces* owner);
    CTrace(const CTrace&) = delete;
    CTrace& operator=(const CTrace&) = delete;
    virtual ~CTrace();

    // ---- names ---------------------------------------------------------------
    // The name, else the expression; "Re of " / "Im of " for the AC parts.
    AnsiString GetTraceName() override;
    // Every change of m_mode goes through here to keep m_prevMode.
    void SetMode(int mode)
    {
        if (mode != m_mode) {
            m_prevMode = m_mode;
            m_mode = mode;
        }
    }
    AnsiString GetTraceExpr() const;
    void SetTraceExpr(const AnsiString& name);
    static const STraceFunction* GetTraceFunction(const STraceFunction* table, int id);
    bool ExprTransient() override { return m_transient; }

    // ---- data sets -------------------------------------------------------------
    CData* CreateData(int run);
    CData* CreateRunData(bool clear);
    CData* GetData(int run) override;
    int GetDataSize() const { return m_dataList.Count(); }
    CData* GetDataAt(int index) const;
    // run -2: every stored run; below -2: all.
    void DeleteData(int run);
    void DeleteAllData();
    void AddTraceRunToStorage(int storageId);
    // Empties the display buffer of every data set (forces a rebuild).
    void ClearTraceFastDisplay();

    // ---- values (TraceValues.cpp) ----------------------------------------------------
    // The data set that values are read from: the current one, else the
    // first of run 0, else the first of no run; null when none.
    CData* ValuesData() const;
    // A measurement of the data set of the run (else ValuesData); true
    // without a data set, value and ok then untouched.
    bool GetTraceValue(const AnsiString& name, int run, double* value, bool* ok);
    // The bus text of a value; prefix 0 none, 1 "0b"/"0x" style, 2 upper
    // case.
    AnsiString GetBusNumberString(int value, int prefix) const;
    // The values over a range, separated by ",", or an error text.
    // Transient: from, to, step; AC: from, to, count points, linear or
    // logarithmic spacing, part 0 magnitude or 1 phase.
    AnsiString GetTraceString(double from, double to, double step, int count, int linear, int part);
    // Widens m_minY/m_maxY and the phase extent by one data set between x1
    // and x2 (the caller resets them first).
    void CalcTraceMinMaxY(CData* data, double x1, double x2, bool scaled, bool levels);
    // The smallest first x and largest last x over the data sets; NaN when
    // none holds a point.
    double GetMinT() const;
    double GetMaxT() const;
    // Puts the present scale first in the history of at most 10.
    void AddScaleHistory();
    // doIt: removes every annotation of the trace; otherwise answers
    // whether any data set holds one.
    bool TraceAnnotateDeleteAll(bool doIt);
    // Whether the current data set holds an annotation.
    bool UpdateAnnotations() const;

    // ---- recording (TraceRecord.cpp) ---------------------------------------------
    void InitTrace(CCalc* calc, CCmp* cmp, bool acSource);
    bool TraceAddTranPoint(bool replace);
    bool TraceAddFreqPoint(double f, bool& changed);
    bool TraceAddDCPoint(int i);
    // A DC sweep's values: points zeros, at most kMaxDCValues; false (and
    // none) for a count outside 1 .. kMaxDCValues or without the memory.
    static constexpr int kMaxDCValues = 10000;
    bool CreateDCValues(int points);
    // Empties them, keeping the room for the next sweep.
    void ClearDCValues() { m_dcValues.clear(); }
    void CreateTraceRecalcDependence();
    bool GetTraceCalculationOrder(CTrace* start, int& next);

    // ---- description (TraceXml.cpp) ------------------------------------------------
    bool SerializeTrace(CXMLNode* node, bool withData);
    // The library's run-data file: a "Trace" node under root for the
    // current run (built into the library only).
    void SaveDLLTraceData(CXMLNode* root);

private:
    bool m_onPath = false;  // while GetTraceCalculationOrder walks through it
    // The bound run's solver, else the document's.
    CCalc* Calc() const { return m_calc ? m_calc : DocumentCalc(); }
    CCalc* DocumentCalc() const;
    // V, I, P, Var and Function values; record false when nothing is to be
    // stored, ok false after an error was given to the solver.
    double TranValue(bool dc, bool& record, bool& ok);
    // What the bound component answers: its state for an S trace.
    double BoundValue(CCalc* calc);
    bool PlaceAfterDependencies(CTrace* start, int& next);
    void SerializeFunction(CXMLNode* node);
    void SerializeDataList(CXMLNode* node);
    void ReadDataList(CXMLNode* node);
};

// The next trace reference in text at or after the 1-based start: a name,
// or a V(...), I(...), P(...) call (call then true); pos its start. Empty
// when none is left.
AnsiString find_trace_name(const AnsiString& text, int start, int* pos, bool* isCall);
