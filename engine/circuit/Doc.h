#pragma once
// CDoc: the engine's document. One schematic with its components, its
// solver, its transient and AC run data stores, the transient, AC and
// advanced settings, the library folders searched for files, and the
// evaluator's function lookup cache. SerializeDoc reads and writes the
// document node of a schematic file; the file around it is the caller's.

#include "AnsiString.h"
#include "FormulaContext.h"

#include <atomic>
#include <vector>

class CCalc;
class CCmp;
class CCmps;
class CParam;
class CTran;
class CXMLNode;

// Handle records of the library's documents.
struct SDllParam {
    int handle;
    CParam* param;  // shared by a type's components: bound to value before use
    void* value;
};
struct SDllInput {
    int handle;
    CCmp* cmp;
};
struct SDllOutput {
    int handle;
    CCmp* cmp;  // a label, ammeter or voltmeter; its nodes are read at each call
};

class CDoc : public CExprDoc {
public:
    int m_handle;
    AnsiString m_doc_file;
    AnsiString m_doc_name;
    AnsiString m_libraries;  // one folder per line
    CCmps* m_cmps = nullptr;
    CCalc* m_calc = nullptr;
    CTran* m_tran = nullptr;
    CTran* m_freq = nullptr;
    CFuncList m_func_list;

    // Transient settings ("Tran" / "Settings").
    double start = 0;
    double screen = 10;
    double step = 0.001;
    bool pause_trigger = false;
    AnsiString pause_trigger_f;
    bool start_trigger = false;
    AnsiString start_trigger_f;

    // AC settings ("Freq" / "Settings").
    int type = 0;
    AnsiString list;
    AnsiString test;
    double from = 0.001;
    double to = 1000;
    int points = 500;
    int scale = 0;
    int id = 0;
    int alg = 0;
    bool dcop = false;
    AnsiString faf = "0.1";
    bool fhl = true;
    double fmr = 10;
    bool fsh = false;
    double tst = 0;
    int fchmin = 2;

    // Advanced settings ("Advanced").
    bool dc = true;
    bool so = false;
    bool sbs = true;
    int timeout = 5;  // "to", whole seconds; below 1 none
    double zero = 1e-12;
    bool ise = false;
    double z0re = 50;
    double z0im = 0;
    AnsiString zparam;
    int step_mode = 2;  // "cs" and "s_m", 0 to 5
    double s_detect[6] = {1, 0.5, 0.125, 0.015625, 0.125, 1};  // "s_fs", "s_os", "s_as", "s_cs"
    double s_switch[6] = {1, 1, 0.25, 0.125, 0.25, 1};         // "s_ff", "s_of", "s_af", "s_cf"
    double css = 1e-6;
    double low = 0;
    double high = 5;
    double thr = 2.5;

    static std::atomic<int> newDocCount;

    // The library's document: the file's tree kept from open to close (its
    // other parts are written back as read), the run state of the caller's
    // simulation and the handles given out.
    CXMLNode* m_dll_tree = nullptr;
    bool m_dll_running = false;
    double m_dll_time = 0;  // end of the last simulated interval
    std::vector<SDllParam> m_dll_params;
    std::vector<SDllInput> m_dll_inputs;
    std::vector<SDllOutput> m_dll_outputs;

    CDoc();
    CDoc(const CDoc&) = delete;
    CDoc& operator=(const CDoc&) = delete;
    virtual ~CDoc();

    void clear_func_list();

    bool SerializeDoc(CXMLNode* node, bool tran_flag, bool freq_flag);
    bool SerializeTranSettings(CXMLNode* node);
    bool SerializeFreqSettings(CXMLNode* node);
    bool SerializeAdvancedSettings(CXMLNode* node);

    // The file a component's or subcircuit's file name refers to: as given,
    // in the document's folder, in the library folders (absolute or
    // relative to the document). Empty when there is none.
    AnsiString GetFullFileName(const AnsiString& name, const AnsiString& ext) const;

    // Reflection coefficient of r + jx against Z0; false when Z + Z0 is 0.
    bool Gamma(double r, double x, double& gr, double& gi) const;
    double VSWR(double r, double x) const;
    // Copies the component's parameters to the other members of its group.
    void UpdateGroup(CCmp* cmp);

    // What formulas read of the document.
    CExprCmps* ExprCmps() override;
    CExprCircuit* ExprCircuit() override;
    double ExprLogicLow() override { return low; }
    double ExprLogicHigh() override { return high; }
    double ExprLogicThreshold() override { return thr; }
    CFuncList* ExprFuncList() override { return &m_func_list; }

    // ---- the library's operations (built into the library only) ---------------
    // Messages go to the library's call-result text (dll_add_error).
    // 0, -1 on failure, -2 for a version-2 file.
    int OpenDLL(const char* name);
    bool SaveDLLAs(const char* name);
    CParam* GetDLLParamName(const char* name);
    CParam* GetDLLParam(int handle);
    int GetDLLParamHandle(const char* name);
    int SetDLLValue(CParam* param, double value);
    int GetDLLParamTextLength(CParam* param, char* buffer, int length);
    int GetDLLParamNameText(const char* name, char* buffer, int length);
    int SetDLLParamText(int handle, const char* text);
    int SetDLLParamNameText(const char* name, const char* text);
    int EnableDLLCmp(const char* name, bool enable);
    int GetDLLInput(const char* name);
    int SetDLLInputValue(int handle, double value);
    SDllInput* GetDLLInputRecord(int handle);
    int GetDLLOutput(const char* name);
    int GetDLLOutputValue(int handle, double* value);
    int AddDLLTrace(int kind, const char* name, bool side);
    int DeleteDLLTrace(int handle, bool side);
    int DeleteAllDLLTraces(bool side);
    bool StartDLLSim();
    // mode 0: interval from the end of the last one; 1: one step; 2: interval
    // from the present time, ending exactly there.
    bool ExecuteDLLSim(double interval, int mode);
    void ClearDLLDataLessThan();
    bool CalcDLLAC();

private:
    // Marks the solver to rebuild at its next step (a change between calls).
    void MarkDLLReinit(bool tracesOnly);
    void DLLTakeState();
    bool FailDLLSim();
};
