#pragma once
// CCmp: the base of every circuit component. The solver, the component list
// and the GUI reach an element only through the virtual operations below,
// in this slot order:
//
//   ~CCmp              frees what the component owns.
//   IsLabel            true for net labels (the list sorts them after the
//                      ordinary components).
//   IsVariable         true for variable components (sorted last).
//   CreateCustom       a new component of a custom type (and reading a
//                      "Cmp" node that has a "Custom" child) creates its own
//                      CCustomElemType here.
//   UpdateCustom       after every change of the custom type: rebuild pins,
//                      views and symbol (CreateCustomCmp, UpdateCustomCmp).
//   SerializeCmp       reads or writes the whole "Cmp" node: false for a
//                      null node, SerializeCmpCore, then the element's own
//                      parameters; with_ic adds the initial conditions. The
//                      list calls it with (node, false, true); group copies
//                      with params_only set (CopyGroupParams).
//   GetParams          the model's parameter table, re-bound to this
//                      component on every call (shared static rows: use the
//                      result at once, on one thread).
//   CheckParams        at every run start, before mode 0; reports bad values
//                      through the solver and returns false.
//   GetCmpPinType      while the solver numbers nodes: the pin's type bits
//                      (1 analog, 2 logic or function, 4 capacitor).
//   CreateExtraNodes   after the nodes are numbered: takes its extra solver
//                      variables from the running index first; returns how
//                      many.
//   GetExtraNode       the solver variable of the i-th extra variable (for
//                      error texts that name a component by its variable).
//   GetPinName         the pin's name in error texts; empty by default.
//   CalcFunc           the solver's per-element call by mode: 0 run set-up,
//                      1 run end or model change, 2 take over the present
//                      state, 4 initial-condition retry, 5 stamps (two
//                      passes), 6 outputs before a step, 7 known values at a
//                      time, 9 after each accepted step, 10 pause (DLL
//                      model), 11 inputs after the initial state, 12 AC
//                      linearisation, 13 extra fill pass, 14 pin groups of
//                      the floating-node check, 15/16 to and from the
//                      45-degree type (no solver). False stops the run.
//   SaveIC             takes the present state as the initial condition
//                      (flag true) and returns the name=value list; with
//                      false only the names.
//   CheckZone          after each accepted solution: whether the element
//                      left its zone (changed), applied at once with apply.
//   CalcNewStep        at each new linear stretch: lowers the next event
//                      time and the step limits.
//   GetTraceNodes      when the traces are bound to a run: the nodes, the
//                      current variable and the resistance the trace reads;
//                      false when the element computes it (GetTraceData).
//   GetTraceData       a trace quantity the element computes itself.
//   CirTools           applies one schematic tool request (SCirTools).
//   GetMinMaxState     the range of discrete states for the switching-state
//                      search; false when there is one state only.
//   SetStartState      sets the discrete state to start from; not called
//                      by the solver.
//   CheckState         during the switching-state search: whether the state
//                      would change (and, with apply, changes it).
//   PlusMinusView      the editor's +/- keys: step the view, true when the
//                      cycle wrapped.
//   GetCmpPicts        true while the editor is to draw the view's "on"
//                      picture (switched state).
//
// Components are made only by the registry (CElemSet::NewCmp) or, for
// labels and variables, by the component list.

#include "AnsiString.h"
#include "ElemSet.h"
#include "PWL.h"
#include "SubCir.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

class CCalc;
class CCmps;
class CCustomElemType;
class CParam;
class CSignal;
class CXMLNode;
class TStringList;
struct SCirTools;

// What the table builders ask of the solver that runs the component. The
// solver implements it; its SetCmpError appends the component's full name,
// " : ", the text and a line feed to the solver's error and returns false.
class CCmpSolver {
public:
    virtual bool SetCmpError(CCmp* cmp, const AnsiString& text) = 0;
    // The file name resolved against the document's folder and library
    // folders; empty when there is no such file.
    virtual AnsiString GetFullFileName(const AnsiString& name, const AnsiString& ext) = 0;

protected:
    ~CCmpSolver() = default;
};

// How table texts split into items. The program splits at commas, blanks
// and line ends and groups with double quotes; the library only at commas.
enum class ETableSplit { commas, commas_blanks_quotes };
// The build's rule (TableSplit.cpp).
extern const ETableSplit kTableSplit;
void SplitTableText(const AnsiString& text, TStringList* items, ETableSplit rule = kTableSplit);

// True while a schematic is read only to be shown as a preview: readers then
// record no error texts and skip attachments. Per thread, so that a preview
// never changes what a simulation thread reads meanwhile.
extern thread_local bool global_preview;

class CCmp {
public:
    CCmps* m_list = nullptr;
    const SElemType* m_type;  // a custom type's embedded record when m_custom is set
    std::unique_ptr<CCustomElemType> m_custom;
    int m_id = 0;
    int m_type_no;
    AnsiString m_name;
    AnsiString m_descr;
    int m_model;              // global model number
    int m_view = 0;
    AnsiString m_group;
    bool m_group_ic = false;
    CSubCir m_subcir;         // used by model SubCir
    CPWL m_pwl;               // used by model PWL
    AnsiString m_file_param;  // read by CmpInitFile
    AnsiString m_table_param; // read by CmpInitTable
    std::vector<double> m_table;  // m_table_rows rows of three values
    int m_table_rows = 0;
    bool m_custom_shape = false;
    // The body takes the schematic's solid-fill format (the blocks set it).
    bool m_fillable = false;
    bool m_is_input = false;  // an input of the library interface
    double m_input_value = 0;
    bool m_encrypted = false; // read from an enciphered node
    bool m_encrypt = false;   // to be stored enciphered
    AnsiString m_file_name;   // shown in place of the model while enciphered
    AnsiString m_path;        // full name of the enclosing subcircuit component
    int m_last_model = 0;
    int m_logic_state = 0;
    int m_state = 0;
    int m_saved_state = 0;
    bool m_state_changed = false;
    bool m_leak = false;
    bool m_inf_handled = false;
    // A file's text (models File, C-code File), a subcircuit's XML text
    // (SubCir) or a DLL's bytes as two upper-case hex digits each (DLL).
    AnsiString m_attachment;
    bool m_reload = false;
    int m_node_count = -1;    // -1: never allocated
    // Pin i's node (0 ground, negative not connected) for i < count, then
    // the pin groups of mode 14.
    std::vector<int> m_nodes;
    // The largest node number a file may give (either sign).
    static constexpr int kMaxNodeNumber = 1 << 24;
    int m_extra_count = 0;
    int m_first_extra = 0;
    bool m_disabled = false;

    // The unit step from a pin towards the body, by pin direction 0 to 3.
    static const int cmp_dirx[4];
    static const int cmp_diry[4];

    explicit CCmp(const SElemType* type);
    CCmp(const CCmp&) = delete;
    CCmp& operator=(const CCmp&) = delete;

    virtual ~CCmp();
    virtual bool IsLabel();
    virtual bool IsVariable();
    virtual void CreateCustom();
    virtual void UpdateCustom();
    virtual bool SerializeCmp(CXMLNode* node, bool params_only, bool with_ic);
    virtual CParam* GetParams();
    // The characteristic whose table text the row points at (a kind-17
    // row of GetParams), null for any other row.
    virtual CPWL* GetParamPWL(const CParam* param);
    virtual bool CheckParams(CCalc* calc);
    virtual int GetCmpPinType(int pin);
    virtual int CreateExtraNodes(CCalc* calc, int first);
    virtual int GetExtraNode(int i);
    virtual AnsiString GetPinName(int pin);
    virtual bool CalcFunc(CCalc* calc, int mode, double t);
    virtual AnsiString SaveIC(bool flag);
    virtual bool CheckZone(CCalc* calc, bool apply, bool& changed);
    virtual void CalcNewStep(CCalc* calc, double t, double& next_time, double& max_step, double& edge_step);
    virtual bool GetTraceNodes(CCalc* calc, int kind, int& node_a, int& node_b, int& extra, double& factor);
    virtual void GetTraceData(CCalc* calc, int kind, double* value, double* value2);
    virtual void CirTools(SCirTools* tools);
    virtual bool GetMinMaxState(int& min, int& max);
    virtual void SetStartState(int state);
    virtual bool CheckState(CCalc* calc, bool apply);
    virtual bool PlusMinusView(int step);
    virtual bool GetCmpPicts();
    // Appends the words that decide this element's stamp (mode 5) in the
    // present run: its state, the values it stamps, what it reads of the
    // solver. False when the stamp may depend on more; the solver then
    // builds its matrices every time and does not ask again until the run's
    // components change, so false follows from the model and type alone.
    // An element that sets its state in its stamp sets it here the same way.
    virtual bool StampKey(CCalc* calc, std::vector<uint64_t>& key);
    // The loops of a transient step that this element takes part in, as
    // bits of ERunCall; a loop whose call would do nothing for it (its mode
    // returns true and changes nothing, CheckState answers false, CheckZone
    // changes nothing, CalcNewStep leaves its limits) may leave it out.
    // Read when the run's components are collected.
    enum ERunCall : unsigned {
        rc_outputs = 1,  // mode 6
        rc_known = 2,    // mode 7
        rc_store = 4,    // mode 9
        rc_take = 8,     // mode 2
        rc_state = 16,   // CheckState
        rc_zone = 32,    // CheckZone
        rc_step = 64,    // CalcNewStep
        rc_all = 127,
    };
    virtual unsigned RunCalls() const { return rc_all; }
    static uint64_t KeyWord(double v)
    {
        uint64_t u = 0;
        std::memcpy(&u, &v, sizeof u);
        return u;
    }
    // The stamp key of a capacitance or inductance k: type, model and the
    // solver's mode, k, the held voltage or current where a static or
    // infinite stamp reads it, the frequency in AC.
    static void ReactiveKey(std::vector<uint64_t>& key, int type, int model, bool dynamic, bool transient,
                            double k, double held, double omega);

    // Reads or writes the part of the "Cmp" node common to all elements;
    // params_only keeps type, id, name, description, view, group, file name
    // and nodes out. Problems go into the node's error text; false only for
    // a null node.
    bool SerializeCmpCore(CXMLNode* node, bool params_only);
    // The type ID's first letter, skipping a leading "_".
    char GetLetter() const;
    // The model record of m_model, else the type's first (the terminator
    // of an empty table).
    const SElemModel* GetModel() const;
    bool CanAttach() const;
    // Stored enciphered, or to be: its inside is not shown or changed.
    bool IsProtected() const { return m_encrypted || m_encrypt; }
    // "path.name" inside a subcircuit, else the name.
    AnsiString GetFullName() const;
    // Null while enciphered; the subcircuit's table for model SubCir.
    CParam* GetParamsList();
    // By name without regard to case; an empty name gives the first row.
    CParam* GetParameter(const AnsiString& name);
    // Copies the group's shared parameters from source, through both
    // components' SerializeCmp with params_only.
    void CopyGroupParams(CCmp* source, bool with_ic);
    // Disabled, or no pin connected.
    bool IsDisabled() const;
    // Releases the run data of the subcircuit and the characteristic.
    void ClearCmp();
    // The waveform the element class embeds, by type number; null for
    // types without one.
    CSignal* GetSignal();
    // The pin's node; 0 (ground) for a pin the component does not have.
    int Node(int pin) const { return pin >= 0 && pin < m_node_count ? m_nodes[static_cast<size_t>(pin)] : 0; }
    // Modes 15 and 16 of CalcFunc: to and from the 45-degree drawing of the
    // same element (the type record changes, nothing else).
    void Switch45(int mode, const SElemType* straight, const SElemType* angled);
    // Node array for count pins, all 0; nothing when the count is unchanged.
    void CreateCmpNodes(int count);
    // m_table from m_table_param, or from the attachment or m_file_param;
    // false after reporting through calc (into m_global_errstr without a
    // solver), with the table empty.
    bool CmpInitTable(CCmpSolver* calc);
    bool CmpInitFile(CCmpSolver* calc);
    // A new own custom type for the present type; m_type then points at it.
    void CreateCustomCmp();
    // Rebuilds the custom type with that many views and the node array for
    // its pin count.
    void UpdateCustomCmp(int views);

private:
    bool TableError(CCmpSolver* calc, const AnsiString& text);
    bool FillTable(CCmpSolver* calc, const TStringList& items, const char* too_few);
};
