#pragma once
// CDocBase: what the layers below the document read of it. Its file and
// library folders, its component list, solver and run data stores, the
// transient, AC and advanced settings and the evaluator's function lookup
// cache. CDoc (the document layer) creates and owns the parts; the solver
// reaches a run data store only through RunStore, so it never names the
// store's class.

#include "AnsiString.h"
#include "FormulaContext.h"

class CCalc;
class CCmp;
class CCmps;
class CRunStore;
class CTran;
class CXMLNode;

class CDocBase : public CExprDoc {
public:
    AnsiString m_doc_file;
    AnsiString m_doc_name;
    AnsiString m_libraries;  // one folder per line
    CCmps* m_cmps = nullptr;
    CCalc* m_calc = nullptr;
    CTran* m_tran = nullptr;
    CTran* m_freq = nullptr;
    CFuncList m_func_list;
    // False when the user refused the schematic's DLL components: they
    // run as native code, so every run then fails before loading one.
    bool m_dllAllowed = true;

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

    CDocBase() = default;
    CDocBase(const CDocBase&) = delete;
    CDocBase& operator=(const CDocBase&) = delete;
    virtual ~CDocBase() = default;

    // The transient or the AC run data store; null when there is none.
    virtual CRunStore* RunStore(bool transient) = 0;

    void clear_func_list();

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

    // What formulas read of the document (ExprCmps and ExprCircuit: CDoc).
    double ExprLogicLow() override { return low; }
    double ExprLogicHigh() override { return high; }
    double ExprLogicThreshold() override { return thr; }
    CFuncList* ExprFuncList() override { return &m_func_list; }
};
