#pragma once
// CElemDll: a block whose behaviour is the user's own shared library
// (X_DLL). At a run's start the component loads the library, from its file
// or from the attachment, looks up the entry points its parameters name
// (init, main, pause, exit; each also tried with a leading "_") and hands
// the library one array of doubles:
//
//   0 .. I-1          the inputs (0 at init, the input nodes at each call)
//   I .. I+O-1        the outputs: in before a call, the results after it
//   I+O .. N-1        the state variables, kept from call to call
//   N .. N+99         a guard of "__%n/a__" patterns the library must keep
//
//   int init(double t, double* data), int main(double t, double* data):
//     0 is success; void pause(void), void exit(void).
//
// Pins, variables, trigger and initial conditions are those of a Code
// component: left pins are inputs, the others outputs, a bottom pin makes
// the last pin the trigger. Library files are found by absolute path or
// relative to the schematic's folder only; an attached library goes to a
// file made exclusively in a private folder and is removed with the run.
// In a document whose DLL components the user refused (m_dllAllowed) every
// run fails at CheckParams, before any library is loaded.

#include "Cmp.h"
#include "Cmps.h"
#include "VarList.h"

#include <vector>

class CDocBase;
class CParam;

class CElemDll : public CCmp, public CCmpVars {
public:
    using CalcEntry = int (*)(double t, double* data);
    using VoidEntry = void (*)();

    AnsiString dll_name;
    AnsiString main_name;
    AnsiString init_name;
    AnsiString pause_name;
    AnsiString exit_name;
    AnsiString ic;
    int triggered = 0;
    int input_count = 0;
    int output_count = 0;
    int var_count = 0;
    CVarList vars;
    void* library_handle = nullptr;
    CalcEntry init_entry = nullptr;
    CalcEntry main_entry = nullptr;
    VoidEntry exit_entry = nullptr;
    VoidEntry pause_entry = nullptr;
    AnsiString temp_path;
    std::vector<double> data;  // N + 100 during a run, empty outside
    std::vector<int> extra;    // one per output

    static constexpr int kGuardCount = 100;
    static const SElemType m_elemtype[1];
    static const SElemModel m_models[];
    static CParam m_param_dll[];

    explicit CElemDll(const SElemType* type);
    ~CElemDll() override;

    static CCmp* createcmp(const SElemType* type);

    void CreateCustom() override;
    void UpdateCustom() override;
    bool SerializeCmp(CXMLNode* node, bool params_only, bool with_ic) override;
    CParam* GetParams() override;
    bool CheckParams(CCalc* calc) override;
    int GetCmpPinType(int pin) override;
    int CreateExtraNodes(CCalc* calc, int first) override;
    int GetExtraNode(int i) override;
    AnsiString GetPinName(int pin) override;
    bool CalcFunc(CCalc* calc, int mode, double t) override;
    AnsiString SaveIC(bool set) override;
    bool CheckZone(CCalc* calc, bool apply, bool& changed) override;
    void CirTools(SCirTools* tools) override;

    CVarList* GetCmpVars() override { return &vars; }

    // One evaluation: inputs in, main, guard check, outputs and state out.
    bool CalculateY(CCalc* calc, double t);
    // The loader's text for its last failure.
    static AnsiString GetFileErrorText();
    // The library file a run loads for the name: ".dll" added when it has
    // no extension, then absolute or relative to the schematic's folder;
    // empty when there is no such regular file.
    static AnsiString FindLibraryFile(const AnsiString& name, const CDocBase* doc);

    int N() const { return input_count + output_count + var_count; }
    // True while every guard element still holds its pattern.
    bool GuardIntact() const;

private:
    AnsiString temp_dir_;  // the private folder around temp_path

    bool Initialize(CCalc* calc, double t);
    void BuildVars();
    // Calls exit, unloads, frees the array and removes the attached copy.
    void Release();
    bool FindLibrary(CCalc* calc, AnsiString& path);
    bool WriteAttachment(CCalc* calc);
    void* FindEntry(const AnsiString& name);
    bool LookUp(CCalc* calc, const AnsiString& name, void*& entry);
    bool RunIC(CCalc* calc);
    bool CallEntry(CCalc* calc, CalcEntry entry, const AnsiString& name, double t, const char* code_text);
    void VarsToData();
    void DataToVars();
    double VarValue(int i);
    int TriggerLevel(CCalc* calc) const;
    void BuildPicture();
};
