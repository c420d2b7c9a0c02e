#pragma once
// CDoc: the engine's document. One schematic with its components, its
// solver, its transient and AC run data stores, the transient, AC and
// advanced settings, the library folders searched for files, and the
// evaluator's function lookup cache. It creates and owns the parts that
// CDocBase lists for the layers below. SerializeDoc reads and writes the
// document node of a schematic file; the file around it is the caller's.

#include "AnsiString.h"
#include "DocBase.h"

#include <atomic>
#include <vector>

class CCmp;
class CParam;
class CXMLNode;

// Handle records of the library's documents.
struct SDllParam {
    int handle;
    CParam* param;  // shared by a type's components: bound to value before use
    void* value;
    // A parameter inside a subcircuit: its components are made anew for a
    // run, so the record finds the parameter by its path at each use (param
    // and value are null).
    AnsiString path;
};
struct SDllInput {
    int handle;
    CCmp* cmp;
};
struct SDllOutput {
    int handle;
    CCmp* cmp;  // a label, ammeter or voltmeter; its nodes are read at each call
};

class CDoc : public CDocBase {
public:
    int m_handle;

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
    ~CDoc() override;

    // What the reader refused in the last document node it read, one
    // message a line: unknown component types and models, node numbers and
    // indices out of range, components that did not decipher. Such a file
    // would simulate another circuit; empty when it read cleanly.
    AnsiString m_read_errors;

    bool SerializeDoc(CXMLNode* node, bool tran_flag, bool freq_flag);

    CRunStore* RunStore(bool transient) override;
    CExprCmps* ExprCmps() override;
    CExprCircuit* ExprCircuit() override;

    // ---- the library's operations (built into the library only) ---------------
    // Messages go to the library's call-result text (dll_add_error).
    // 0, -1 on failure, -2 for a version-2 file.
    int OpenDLL(const char* name);
    // False with the writer's reason, when it has one.
    bool SaveDLLAs(const char* name, AnsiString* reason = nullptr);
    // owner, when given, becomes the component that holds the parameter.
    CParam* GetDLLParamName(const char* name, CCmp** owner = nullptr);
    CParam* GetDLLParam(int handle);
    int GetDLLParamHandle(const char* name);
    int SetDLLValue(CParam* param, double value);
    int GetDLLParamTextLength(CParam* param, char* buffer, int length);
    int GetDLLParamNameText(const char* name, char* buffer, int length);
    int SetDLLParamText(int handle, const char* text);
    // The parameter, bound to its component's value, set from a text.
    int SetDLLParamTextOf(CParam* param, const char* text);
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
