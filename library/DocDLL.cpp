// The library's document operations: a schematic opened from a file and
// saved back into its own tree, parameters, inputs and outputs, traces, the
// transient run that the caller advances, and the linearised AC analysis.
// Messages go to the call-result text; the C functions add their prefix.

#include "Doc.h"

#include "Calc.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Data.h"
#include "DllUtil.h"
#include "ElemSet.h"
#include "Param.h"
#include "TStringList.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"
#include "globals.h"
#include "xml.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace {

// Bits of the "save" attribute in "Properties", each telling whether samples of that analysis
// follow the XML text; 6 means both, transient first.
constexpr int kSaveTranData = 2;
constexpr int kSaveACData = 4;

void add_error(const AnsiString& text)
{
    dll_add_error(text.c_str());
}

// Passes a null node through, so lookups can be nested: child(child(doc, "Freq"), "Traces") is
// null when either level is missing.
CXMLNode* child(CXMLNode* node, const char* name)
{
    return node ? node->GetNode(name, 0) : nullptr;
}

// The data set whose samples a saved trace carries: a Data trace's own
// points, else the current run's (where a reopened file puts a Data
// trace's points); none for traces computed again from others or without
// points.
CData* saved_data(CTrace* t)
{
    if (t->m_type == ttMath && t->m_cmpId != -1)
        return nullptr;
    // Only a trace with component id -1 is asked for points of its own; if it has none, m_data is
    // tried. An empty set counts as no data.
    CData* d = t->m_cmpId == -1 ? t->GetData(-1) : nullptr;
    if (!d || d->m_count <= 0)
        d = t->m_data;
    return d && d->m_count > 0 ? d : nullptr;
}

// Whether the list holds a Data trace with points.
bool holds_data_points(CTraces* list)
{
    for (int i = 0; list && i < list->GetSize(); ++i) {
        CTrace* t = list->At(i);
        if (t->m_cmpId == -1 && saved_data(t))
            return true;
    }
    return false;
}

// Rewrites the "Traces" node from the list; with data, each trace gets
// one "Data" node and its data set goes to sets (in that order).
void write_traces(CTraces* list, CXMLNode* traces, bool withData, std::vector<const CData*>& sets)
{
    if (!list || !traces)
        return;
    traces->ClearNode();
    for (int i = 0; i < list->GetSize(); ++i) {
        CTrace* t = list->At(i);
        // Without samples, data of no run has nothing to keep.
        if (!withData && t->m_cmpId < 0)
            continue;
        CXMLNode* node = traces->CreateNode("Trace");
        t->SerializeTrace(node, false);
        if (!withData)
            continue;
        // A trace without points still gets its "DataList", but no "Data" node and no entry in
        // sets, so nodes and samples stay paired.
        CXMLNode* dl = node->CreateNode("DataList");
        CData* d = saved_data(t);
        if (!d)
            continue;
        CXMLNode* n = dl->CreateNode("Data");
        n->CreateAttribute("id", "0");
        n->CreateAttributeInt("size", d->m_count);
        d->StoreCoding(n);
        sets.push_back(d);
    }
}

// A handle for a new record, or -1 with the message once none are left.
int new_handle()
{
    const int h = GetUniqueHandle();
    if (h < 0)
        add_error("too many handles");
    return h;
}

// A subcircuit's inner list, when it has one.
CCmps* inner_list(CCmp* cmp)
{
    return cmp && cmp->m_model == mn_SubCir ? cmp->m_subcir.m_cmps : nullptr;
}

}  // namespace

// ---- open and save ------------------------------------------------------------------

int CDoc::OpenDLL(const char* name_in)
{
    // Returns 0 on success, -2 for a file of an old version and -1 for other failures. A name
    // without an extension gets the default one.
    AnsiString name = name_in;
    if (extract_file_ext(name).IsEmpty())
        name += ".zq9";
    delete m_dll_tree;
    m_dll_tree = new (std::nothrow) CXMLNode("ZQ9");
    if (!m_dll_tree) {
        add_error("error opening file " + name);
        return -1;
    }
    // Each failure from here on drops the tree, so SaveDLLAs, which needs it, refuses to write
    // after a failed open.
    auto fail = [this](int result) {
        delete m_dll_tree;
        m_dll_tree = nullptr;
        return result;
    };
    if (!m_dll_tree->ReadFromFile(name)) {
        AnsiString text = "cannot open file " + name;
        const AnsiString reader = m_dll_tree->GetNodeError();
        if (!reader.IsEmpty())
            text += "\n" + reader;
        add_error(text);
        return fail(-1);
    }
    // A file with no "Version" node passes this test, while a node without "ver" reads as -1 and
    // is refused.
    if (CXMLNode* version = child(m_dll_tree, "Version"))
        if (version->GetAttributeInt("ver", -1) < 3) {
            add_error("Ver.2 schematic file not supported");
            return fail(-2);
        }
    CXMLNode* doc = child(m_dll_tree, "Doc");
    // A file without a document part has nothing to simulate.
    if (!doc) {
        add_error(name + " : wrong file format");
        return fail(-1);
    }
    // The save bits decide both what SerializeDoc expects of the traces and which samples are read
    // afterwards.
    CXMLNode* props = child(doc, "Properties");
    const int save = props ? props->GetAttributeInt("save", 0) : 0;
    if (!SerializeDoc(doc, (save & kSaveTranData) != 0, (save & kSaveACData) != 0))
        return fail(-1);
    if (!m_read_errors.IsEmpty()) {
        add_error(m_read_errors);
        return fail(-1);
    }
    m_cmps->CalculateFormulas();
    // Samples follow the text: transient first, then AC.
    int64_t offset = 0;
    // The same offset goes to both calls, so the AC samples are looked for where the transient
    // ones ended. The order must match that of write_traces in SaveDLLAs.
    if ((save & kSaveTranData) && !m_tran->m_traces->OpenTraceData(name, &offset)) {
        add_error("\nerror opening trace data");
        return fail(-1);
    }
    if ((save & kSaveACData) && !m_freq->m_traces->OpenTraceData(name, &offset)) {
        add_error("\nerror opening trace data");
        return fail(-1);
    }
    // The names change only once everything has been read.
    m_doc_file = name;
    m_doc_name = name;
    return 0;
}

// Updates the tree kept by OpenDLL and writes it out, so parts of the file that are not touched
// here stay as they were read. Without a tree or its "Doc" node nothing is written.
bool CDoc::SaveDLLAs(const char* name, AnsiString* reason)
{
    if (!m_dll_tree)
        return false;
    m_dll_tree->m_store = true;
    CXMLNode* doc = child(m_dll_tree, "Doc");
    if (!doc)
        return false;
    CXMLNode* props = child(doc, "Properties");
    int save = props ? props->GetAttributeInt("save", 0) : 0;
    // A Data trace's points come from the caller alone: without the
    // samples after the text they would be lost.
    const int needed = (holds_data_points(m_tran->m_traces) ? kSaveTranData : 0) |
                       (holds_data_points(m_freq->m_traces) ? kSaveACData : 0);
    // For example, save = 4 with points in a transient Data trace gives needed = 2, and the
    // attribute becomes 6. Bits already set are kept.
    if ((save | needed) != save) {
        save |= needed;
        if (!props)
            props = doc->CreateNode("Properties");
        props->SetAttributeInt("save", save);
    }
    CXMLNode* cir = child(doc, "Cir");
    if (CXMLNode* cmps = child(cir, "Cmps")) {
        // The nodes are swapped for the time of the write only. The second swap comes before the
        // result is tested, so a failure also leaves the run's nodes in place.
        m_calc->SwapTopNodes();
        const bool written = m_cmps->SerializeDllCmps(cmps);
        m_calc->SwapTopNodes();
        if (!written)
            return false;
    }
    CXMLNode* tran = child(doc, "Tran");
    if (CXMLNode* settings = child(tran, "Settings"))
        settings->SetAttribute("step", sprintf3(step, 12));
    if (CXMLNode* advanced = child(doc, "Advanced"))
        advanced->SetAttributeInt("to", timeout);
    const bool tranData = (save & kSaveTranData) != 0;
    const bool acData = (save & kSaveACData) != 0;
    if (tranData && tran) {
        // The list is reduced to a single entry with id 0, the same id write_traces gives to each
        // "Data" node.
        CXMLNode* storage = child(tran, "StorageList");
        if (storage)
            storage->ClearNode();
        else
            storage = tran->CreateNode("StorageList");
        CXMLNode* s = storage->CreateNode("Storage");
        s->CreateAttribute("name", "Run");
        s->CreateAttributeInt("id", 0);
        s->CreateAttributeBool("out", true);
    }
    // The descriptions follow the lists as they are now, so that the
    // samples after the text match them one for one.
    std::vector<const CData*> sets;
    write_traces(m_tran->m_traces, child(tran, "Traces"), tranData, sets);
    write_traces(m_freq->m_traces, child(child(doc, "Freq"), "Traces"), acData, sets);
    // With neither bit set the tail stays empty and the file is the XML text alone.
    std::string tail;
    if ((tranData || acData) && !dll_samples_tail(sets, tail))
        return false;
    if (m_dll_tree->WriteToFile(name, tail))
        return true;
    if (reason)
        *reason = m_dll_tree->m_error;
    return false;
}

// ---- run state between calls ---------------------------------------------------------

void CDoc::MarkDLLReinit(bool tracesOnly)
{
    // The mask is 2 for traces alone and 6 otherwise. Bits are only added, so a trace change after
    // a parameter change leaves 6 and the fuller request is not lost.
    m_calc->cont_mask |= tracesOnly ? 2 : 4 | 2;
}

// The setters below call this before they change a value or a model, so that the state is taken
// while the circuit is still the old one.
void CDoc::DLLTakeState()
{
    m_calc->GetCurState();
}

// ---- parameters ------------------------------------------------------------------------

CParam* CDoc::GetDLLParamName(const char* name, CCmp** owner)
{
    if (!name) {
        add_error("NULL pointer");
        return nullptr;
    }
    if (!*name) {
        add_error("no parameter name");
        return nullptr;
    }
    // The lookup also binds the descriptor to the component's value, so the result is meant for
    // use before the next lookup.
    CParam* p = m_cmps->GetCmpParam(name, owner);
    if (!p)
        add_error(AnsiString("parameter ") + name + " not found");
    return p;
}

// Turns a handle into a descriptor that is ready for use. A record with a path is looked up afresh
// each time; the others hold descriptor and value address.
CParam* CDoc::GetDLLParam(int handle)
{
    for (SDllParam& r : m_dll_params) {
        if (r.handle != handle)
            continue;
        if (!r.path.IsEmpty()) {
            // The lookup binds the descriptor; none while the subcircuit
            // holds no components (between runs after a failure or an AC
            // analysis).
            if (CParam* p = m_cmps->GetCmpParam(r.path, nullptr))
                return p;
            // A path that no longer leads anywhere ends with the same message as an unknown
            // handle.
            break;
        }
        // Another lookup may have bound this descriptor to a different component since, so the
        // value address kept with the handle is put back on every use.
        r.param->m_ptr = r.value;
        return r.param;
    }
    add_error("wrong parameter handle");
    return nullptr;
}

int CDoc::GetDLLParamHandle(const char* name)
{
    CCmp* found = nullptr;
    CParam* p = GetDLLParamName(name, &found);
    if (!p)
        return -1;
    const int h = new_handle();
    if (h < 0)
        return -1;
    // An inner record keeps only its path: the descriptor and value it
    // found go with the subcircuit's next rebuild.
    const bool inner = found && found->m_list && found->m_list != m_cmps;
    m_dll_params.push_back({h, inner ? nullptr : p, inner ? nullptr : p->m_ptr, inner ? AnsiString(name) : AnsiString()});
    return h;
}

// A negative result of the descriptor is a failure, zero needs nothing more, and a positive one
// asks for a restart and for the formulas to be calculated again. The caller sees 0 in both of the
// last two cases.
int CDoc::SetDLLValue(CParam* param, double value)
{
    DLLTakeState();
    const int r = param->DLLSetParamValue(value);
    if (r < 0)
        return -1;
    if (r > 0) {
        MarkDLLReinit(false);
        m_cmps->CalculateFormulas();
    }
    return 0;
}

// The result is the size the whole text needs, even when it was cut: "4.7k" in a buffer of 3
// leaves "4." and returns 5.
int CDoc::GetDLLParamTextLength(CParam* param, char* buffer, int length)
{
    AnsiString text;
    if (param->DLLGetParamText(text) < 0)
        return -1;
    return dll_copy_text(text, buffer, length);
}

int CDoc::GetDLLParamNameText(const char* name, char* buffer, int length)
{
    const AnsiString n = name ? name : "";
    // Positions count from 1. In "X1.model" the last six characters start at 3, and the component
    // path is the first two. A null name goes on to GetDLLParamName, which reports it.
    if (!name || n.Length() < 6 || n.SubString(n.Length() - 5, 6) != ".model") {
        CParam* p = GetDLLParamName(name);
        return p ? GetDLLParamTextLength(p, buffer, length) : -1;
    }
    // A path of components, through subcircuits, ending in ".model".
    AnsiString rest = n.SubString(1, n.Length() - 6);
    CCmps* list = m_cmps;
    // Each pass takes one name off the front of the path, up to a dot outside quotes, and looks it
    // up in the current list. The quotes are dropped: X1."a.b" gives X1 and then a.b.
    for (;;) {
        AnsiString part;
        int i = 1;
        bool quoted = false;
        for (; i <= rest.Length(); ++i) {
            const char c = rest[i];
            if (c == '"')
                quoted = !quoted;
            else if (c == '.' && !quoted)
                break;
            else
                part += c;
        }
        rest = i <= rest.Length() ? rest.SubString(i + 1, rest.Length()) : AnsiString();
        // Catches a bare ".model" as well as an empty name between two dots.
        if (part.IsEmpty()) {
            add_error("no component name");
            return -1;
        }
        CCmp* cmp = list ? list->GetCmp(part) : nullptr;
        if (!cmp) {
            add_error("component not found");
            return -1;
        }
        // A subcircuit with more path behind it is entered; as the last name of the path it
        // answers with its own model.
        if (cmp->m_model == mn_SubCir && !rest.IsEmpty()) {
            list = inner_list(cmp);
            if (!list) {
                add_error("component not found");
                return -1;
            }
            continue;
        }
        const SElemModel* m = cmp->GetModel();
        // This branch returns 0 after the copy, while the parameter branch returns the size of the
        // text. A component without a model name gives an empty string.
        dll_copy_text(m && m->name ? m->name : "", buffer, length);
        return 0;
    }
}

int CDoc::SetDLLParamText(int handle, const char* text)
{
    CParam* p = GetDLLParam(handle);
    return p ? SetDLLParamTextOf(p, text) : -1;
}

// Shared by the handle and the name route; p must already be bound to the value that is to change.
// The result is treated as in SetDLLValue.
int CDoc::SetDLLParamTextOf(CParam* p, const char* text)
{
    DLLTakeState();
    const int r = p->DLLSetParamText(text, this);
    if (r < 0)
        return -1;
    if (r > 0) {
        MarkDLLReinit(false);
        m_cmps->CalculateFormulas();
    }
    return 0;
}

int CDoc::SetDLLParamNameText(const char* name, const char* text)
{
    const AnsiString n = name ? name : "";
    // Only the first dot counts, so a model can be set for a component of the top list alone.
    // "X1.R2.model" leaves "R2.model" after the dot and is looked up as a parameter instead.
    const int dot = n.Pos(".");
    if (dot > 0 && n.SubString(dot + 1, n.Length()) == "model") {
        CCmp* cmp = m_cmps->GetCmp(n.SubString(1, dot - 1));
        if (!cmp) {
            add_error("component not found");
            return -1;
        }
        if (!text || !*text) {
            add_error("no model name");
            return -1;
        }
        const SElemModel* model = nullptr;
        // The table ends at an entry without a name. Case is ignored and the first match wins.
        for (const SElemModel* m = cmp->m_type->models; m && m->name && !model; ++m)
            if (AnsiString(m->name).AnsiCompareIC(text) == 0)
                model = m;
        if (!model) {
            add_error("model not found");
            return -1;
        }
        DLLTakeState();
        cmp->m_model = model->number;
        // A new model is a new circuit for the solver.
        MarkDLLReinit(false);
        m_cmps->CalculateFormulas();
        return 0;
    }
    // The lookup binds the descriptor to the named component's value.
    CParam* p = GetDLLParamName(name);
    return p ? SetDLLParamTextOf(p, text) : -1;
}

// Asking for the state a component is already in is an error. Enabling looks at the component's
// own flag, disabling at IsDisabled().
int CDoc::EnableDLLCmp(const char* name, bool enable)
{
    CCmp* cmp = m_cmps->GetCmp(name);
    if (!cmp) {
        add_error("component not found");
        return -1;
    }
    if (enable && !cmp->m_disabled) {
        add_error("cannot enable component");
        return -1;
    }
    if (!enable && cmp->IsDisabled()) {
        add_error("cannot disable component");
        return -1;
    }
    cmp->m_disabled = !enable;
    MarkDLLReinit(false);
    return 0;
}

// ---- inputs and outputs -----------------------------------------------------------------

int CDoc::GetDLLInput(const char* name)
{
    CCmp* cmp = m_cmps->GetCmp(name);
    if (!cmp) {
        add_error(AnsiString("component ") + name + " not found");
        return -1;
    }
    // A handle is drawn only after the type check, so a refused component uses none up.
    if (cmp->m_type_no != tn_label && cmp->m_type_no != tn_V_V && cmp->m_type_no != tn_I_I) {
        add_error(AnsiString("component ") + name + " cannot be an input");
        return -1;
    }
    const int h = new_handle();
    if (h < 0)
        return -1;
    // Asking again for the same component adds another record with its own handle; both then write
    // the same m_input_value.
    m_dll_inputs.push_back({h, cmp});
    cmp->m_is_input = true;
    MarkDLLReinit(false);
    return m_dll_inputs.back().handle;
}

SDllInput* CDoc::GetDLLInputRecord(int handle)
{
    for (SDllInput& r : m_dll_inputs)
        if (r.handle == handle)
            return &r;
    add_error("wrong input handle");
    return nullptr;
}

int CDoc::SetDLLInputValue(int handle, double value)
{
    SDllInput* r = GetDLLInputRecord(handle);
    if (!r)
        return -1;
    // Unlike a parameter change, a new input value marks no restart, so a caller can set it
    // between steps of a run.
    r->cmp->m_input_value = value;
    return 0;
}

int CDoc::GetDLLOutput(const char* name)
{
    CCmp* cmp = m_cmps->GetCmp(name);
    if (!cmp) {
        add_error(AnsiString("component ") + name + " not found");
        return -1;
    }
    if (cmp->m_type_no != tn_label && cmp->m_type_no != tn_A_A && cmp->m_type_no != tn_V_VM) {
        add_error(AnsiString("component ") + name + " cannot be an output");
        return -1;
    }
    const int h = new_handle();
    if (h < 0)
        return -1;
    m_dll_outputs.push_back({h, cmp});
    return m_dll_outputs.back().handle;
}

// Reads the value from the solver's present solution. Without a run the result is 0 and the call
// still succeeds; only an unknown handle is an error.
int CDoc::GetDLLOutputValue(int handle, double* value)
{
    const SDllOutput* r = nullptr;
    for (const SDllOutput& o : m_dll_outputs)
        if (o.handle == handle)
            r = &o;
    if (!r) {
        add_error("wrong output handle");
        return -1;
    }
    *value = 0;
    if (!m_dll_running)
        return 0;
    const std::vector<double>& x = m_calc->Y;
    // An index outside the solution reads as 0, which covers the -1 that node gives for a missing
    // pin.
    auto at = [&x](int i) { return i >= 0 && static_cast<size_t>(i) < x.size() ? x[static_cast<size_t>(i)] : 0.0; };
    const CCmp* c = r->cmp;
    auto node = [c](int pin) {
        return static_cast<size_t>(pin) < c->m_nodes.size() ? c->m_nodes[static_cast<size_t>(pin)] : -1;
    };
    // GetDLLOutput admits three types, so the default case is tn_V_VM: pin 1 less pin 0, for
    // example 5 and 2 give 3. The other two are taken against entry 0 of the solution.
    switch (c->m_type_no) {
    case tn_label: *value = at(node(0)) - at(0); break;
    case tn_A_A: *value = at(c->m_first_extra) - at(0); break;
    default: *value = at(node(1)) - at(node(0)); break;
    }
    return 0;
}

// ---- traces ---------------------------------------------------------------------------------

int CDoc::AddDLLTrace(int kind, const char* name_in, bool side)
{
    const AnsiString name = name_in ? name_in : "";
    CCmp* cmp = nullptr;
    AnsiString expr;
    // The component's current model, not its type, decides which traces it can have.
    auto allowed = [](CCmp* c, int flag) {
        const SElemModel* m = c->GetModel();
        return m && (m->trace_flags & flag) != 0;
    };
    switch (kind) {
    case ttV:
    case ttI:
    case ttP: {
        cmp = m_cmps->GetCmp(name);
        if (!cmp) {
            add_error("component " + name + " not found");
            return -1;
        }
        // Both tables are indexed by kind, so ttV, ttI and ttP must remain 0, 1 and 2.
        static const char* const letters[] = {"V", "I", "P"};
        static const int flags[] = {mtV, mtI, mtP};
        if (!allowed(cmp, flags[kind])) {
            add_error(AnsiString(letters[kind]) + " trace not allowed for component " + name);
            return -1;
        }
        expr = AnsiString(letters[kind]) + "(" + name + ")";
        break;
    }
    case ttVar:
        cmp = m_cmps->GetCmp(name);
        if (!cmp) {
            add_error("variable " + name + " not found");
            return -1;
        }
        expr = name;
        break;
    case ttFunction:
    case ttGamma:
    case ttVSWR:
    case ttLoop:
    case ttData: expr = name; break;
    case ttZ:
        // An empty name is accepted and leaves the expression empty. The component found is used
        // only for the checks: cmp stays null, so the trace gets id 0.
        if (!name.IsEmpty()) {
            CCmp* z = m_cmps->GetCmpName(name);
            if (!z) {
                add_error("component " + name + " not found");
                return -1;
            }
            if (!allowed(z, mtZ)) {
                add_error("Z trace not allowed for component " + name);
                return -1;
            }
            expr = "Z(" + name + ")";
        }
        break;
    default: add_error("wrong trace type"); return -1;
    }
    // side selects the transient list when true and the AC list when false, here and in the two
    // delete functions.
    CTraces* list = (side ? m_tran : m_freq)->m_traces;
    CTrace* t = new (std::nothrow) CTrace(list);
    if (!t) {
        add_error("no memory");
        return -1;
    }
    // The trace has its handle as soon as it is constructed; a negative one means none were left,
    // and the trace is dropped before the list knows it.
    if (t->m_handle < 0) {
        delete t;
        add_error("too many handles");
        return -1;
    }
    t->m_type = kind;
    // The id is -1 for a Data trace, the component's id where one was found, and 0 for the rest.
    // Other functions rely on the sign: ClearDLLDataLessThan and CalcDLLAC pass over negative ids.
    t->m_cmpId = kind == ttData ? -1 : cmp ? cmp->m_id : 0;
    t->m_expr = expr;
    list->Add(t);
    MarkDLLReinit(true);
    return t->m_handle;
}

int CDoc::DeleteDLLTrace(int handle, bool side)
{
    CTraces* list = (side ? m_tran : m_freq)->m_traces;
    CTrace* t = list->GetTraceHandle(handle);
    if (!t) {
        add_error("wrong trace handle");
        return -1;
    }
    const int i = list->IndexOfTrace(t);
    if (i < 0) {
        add_error("trace not found");
        return -1;
    }
    // The saved descriptions are written from the list, so the list alone
    // decides what a file keeps.
    list->RemoveTraceAt(i);
    MarkDLLReinit(true);
    return 0;
}

int CDoc::DeleteAllDLLTraces(bool side)
{
    (side ? m_tran : m_freq)->m_traces->ClearTraces();
    MarkDLLReinit(true);
    return 0;
}

// ---- the transient run ----------------------------------------------------------------------

bool CDoc::FailDLLSim()
{
    // The message is taken before the solver is stopped. Returning false lets callers end with
    // this call, and the next ExecuteDLLSim starts a new run from time 0.
    const char* e = m_calc->GetError();
    if (e && *e)
        dll_add_error(e);
    m_calc->sim_stop();
    m_dll_running = false;
    m_dll_time = 0;
    return false;
}

bool CDoc::StartDLLSim()
{
    // Starting again ends a run that is still going on.
    if (m_dll_running)
        m_calc->sim_stop();
    m_dll_running = false;
    if (!m_calc->sim_start()) {
        // Refused before anything was set up: nothing to stop.
        dll_add_error(m_calc->error.c_str());
        return false;
    }
    if (!m_calc->sim_init()) {
        // A failure without a text of its own gets one here, so the caller is not left with an
        // empty message.
        if (m_calc->error.IsEmpty())
            m_calc->SetUnknownError(ue_dll_start);
        return FailDLLSim();
    }
    // Phase 1 is stepped through here, so the caller's first advance begins after it. The run
    // counts as running only once this has succeeded.
    while (m_calc->phase == 1)
        if (!m_calc->sim_execute())
            return FailDLLSim();
    m_dll_running = true;
    m_dll_time = 0;
    return true;
}

// Mode 0 advances the caller's time by interval, mode 2 goes on from the solver's own time to an
// exact stop, and mode 1 takes one step. Any other mode only starts a run if there is none.
bool CDoc::ExecuteDLLSim(double interval, int mode)
{
    if (mode == 0 || mode == 2) {
        // An end the run cannot get to is refused before it starts; a run
        // going on stays as it is.
        const double from = !m_dll_running ? 0 : mode == 0 ? m_dll_time : m_calc->t;
        const AnsiString fault = CCalc::RunEndFault(from + interval, step);
        if (!fault.IsEmpty()) {
            dll_add_error(fault.c_str());
            return false;
        }
    }
    if (!m_dll_running && !StartDLLSim())
        return false;
    CCalc& c = *m_calc;
    // Runs up to stop; the solver measures the steps against the time
    // resolution there and ends a long row of those that do not advance.
    auto run_to = [&c](double stop) {
        c.run_end = stop;
        // If the solver is already at or past stop, no step is taken and the call succeeds.
        while (CompareValues(c.t, stop) < 0)
            if (!c.sim_execute())
                return false;
        return true;
    };
    switch (mode) {
    case 1:
        // One step has no end to measure against: only t itself.
        c.run_end = 0;
        if (!c.sim_execute())
            return FailDLLSim();
        m_dll_time = c.t;
        return true;
    case 2: {
        const double stop = c.t + interval;
        c.stop_at = true;
        c.stop_time = stop;
        const bool ok = run_to(stop);
        // Cleared before the result is looked at, so that a failed run does not leave the stop in
        // force for later calls.
        c.stop_at = false;
        if (!ok)
            return FailDLLSim();
        m_dll_time = c.t;
        return true;
    }
    case 0: {
        const double stop = m_dll_time + interval;
        if (!run_to(stop))
            return FailDLLSim();
        // Takes the requested end, not c.t, so overshoot does not add up: from 1 with interval 0.5
        // the solver may end at 1.53, yet the next call aims at 2.0.
        m_dll_time = stop;
        return true;
    }
    default: return true;
    }
}

// Trims the transient traces to the time the caller has reached, keeping for each the last point
// not after it. Data traces, with id -1, are left whole.
void CDoc::ClearDLLDataLessThan()
{
    CTraces* list = m_tran->m_traces;
    for (int i = 0; i < list->GetSize(); ++i) {
        CTrace* t = list->At(i);
        if (t->m_cmpId >= 0 && t->m_data)
            t->m_data->ClearDLLDataLessThan(m_dll_time);
    }
}

// ---- AC analysis -------------------------------------------------------------------------------

bool CDoc::CalcDLLAC()
{
    CCalc& c = *m_calc;
    CTraces* traces = m_freq->m_traces;
    // Stays negative until the first frequency is begun, which decides whether the message at the
    // end names a frequency.
    double f_err = -1;
    traces->CreateRunData(true);
    c.ac_start();
    CCmp* source = id > 0 ? m_cmps->GetCmp(id) : nullptr;
    const int saved_model = source ? source->m_model : 0;
    // The steps are a lambda so that each early return still passes through the restore of the
    // source's model and ac_stop below.
    auto analyse = [&]() -> bool {
        if (alg != 0) {
            c.SetError("AC method not supported");
            return false;
        }
        if (!c.ac_check())
            return false;
        if (source)
            source->m_model = mn_Sin;
        TList sources;
        // The chosen source goes in first, so s == 0 in the loop is its pass. It is null when no
        // component was chosen or found.
        sources.Add(source);
        traces->FillACSourceList(&sources);
        if (!c.ac_init(m_freq))
            return false;
        std::vector<double> freqs;
        // A nonzero type takes the frequencies from a comma-separated list, otherwise they are
        // computed from the point number. All are read before the first is calculated, so a bad
        // entry ends the analysis with no point stored.
        if (type != 0) {
            TStringList items;
            items._SetText(list, ',');
            for (int i = 0; i < items.Count(); ++i) {
                double f;
                if (!indig(items.Strings[i].Trim(), f)) {
                    c.SetError(m_global_errstr);
                    return false;
                }
                freqs.push_back(f);
            }
        } else {
            for (int i = 0; i < points; ++i)
                freqs.push_back(c.ac_frequency(i));
        }
        bool checked = false;
        for (size_t k = 0; k < freqs.size(); ++k) {
            const double f = freqs[k];
            f_err = f;
            // Reset for each frequency, so a long sweep is not measured against the time limit as
            // a whole.
            c.ResetTimeout();
            for (int s = 0; s < sources.Count(); ++s) {
                const int r = c.CalcFreq(f, static_cast<CCmp*>(sources.Items[s]));
                if (r < 0)
                    return false;
                // A negative result ends the analysis; 1 skips the traces for this source and goes
                // on to the next.
                if (r == 1)
                    continue;
                bool needs = false;
                for (int j = 0; j < traces->GetSize(); ++j) {
                    // Goes by calculation order, not list order. Entries that are null or hold
                    // Data traces get no point.
                    CTrace* t = traces->GetTraceAtCalcOrder(j);
                    if (t && t->m_cmpId >= 0 && !t->TraceAddFreqPoint(f, needs))
                        return false;
                }
                // The traces report through needs whether they depend on the chosen source. The
                // source is examined at most once in a sweep, on its own pass.
                if (s == 0 && needs && !checked) {
                    checked = true;
                    const char* missing = CCalc::ac_source_fault(source);
                    if (missing) {
                        // The traces have just stored the undriven circuit's point;
                        // at the first frequency it is all the run holds.
                        if (k == 0)
                            traces->CreateRunData(true);
                        c.SetError(missing);
                        return false;
                    }
                }
            }
        }
        return true;
    };
    // An error text left in the solver makes the analysis fail even when all steps returned true.
    const bool ok = analyse() && c.error.IsEmpty();
    // Undoes the change to mn_Sin, so the analysis does not alter the circuit that is later run or
    // saved.
    if (source)
        source->m_model = saved_model;
    c.ac_stop();
    const AnsiString error = c.error;
    if (ok)
        return true;
    if (f_err < 0)
        add_error("AC error:\n" + error);
    else
        add_error("AC error:\nf = " + sprintf3(f_err, 6) + "\n" + error);
    return false;
}
