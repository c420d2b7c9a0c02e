// CElemDll: components whose behaviour comes from the user's shared library.

#include "ElemDll.h"

#include "CodeSymbol.h"
#include "Calc.h"
#include "CNode.h"
#include "CirTools.h"
#include "CustomElemType.h"
#include "DocBase.h"
#include "Param.h"
#include "PictProgram.h"
#include "Platform.h"
#include "TStringList.h"
#include "globals.h"
#include "globalsCipher.h"
#include "xml.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Eight bytes in memory order; a double holding them is no number a
// library is likely to write.
constexpr char kGuard[8] = {'_', '_', '%', 'n', '/', 'a', '_', '_'};

bool is_absolute(const AnsiString& path)
{
    // AnsiString counts characters from 1, so path[1] is the first one; the empty test must come
    // before it.
    return !path.IsEmpty() && path[1] == '/';
}

AnsiString join(const AnsiString& folder, const AnsiString& name)
{
    if (folder.IsEmpty())
        return name;
    return folder[folder.Length()] == '/' ? folder + name : folder + "/" + name;
}

bool is_regular_file(const AnsiString& path)
{
    struct stat st;
    // stat follows symbolic links, so a link to a regular file counts, while folders and devices
    // do not.
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The document of the run, else of the component's list (a subcircuit's
// list names the top-level document).
const CDocBase* doc_of(const CCalc* calc, const CCmp* cmp)
{
    return calc && calc->doc ? calc->doc : (cmp->m_list ? cmp->m_list->m_doc : nullptr);
}

// The schematic's folder; empty when the document has no file name.
AnsiString folder_of(const CDocBase* doc)
{
    return doc && !doc->m_doc_file.IsEmpty() ? extract_file_path(doc->m_doc_file) : AnsiString();
}

AnsiString doc_folder(const CCalc* calc, const CCmp* cmp)
{
    return folder_of(doc_of(calc, cmp));
}

}  // namespace

CElemDll::CElemDll(const SElemType* type) : CCmp(type) {}

CElemDll::~CElemDll()
{
    // Release still calls the library's exit entry, so it must run while the object's members
    // exist.
    extra.clear();
    Release();
}

CCmp* CElemDll::createcmp(const SElemType* type)
{
    try {
        return new CElemDll(type);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// ---- custom type --------------------------------------------------------------

void CElemDll::CreateCustom()
{
    CreateCustomCmp();
    SetDefaultCodeShape(*m_custom);
}

void CElemDll::UpdateCustom()
{
    if (!m_custom)
        return;
    // The trigger pin exists only when the custom type has m_bottom set.
    triggered = m_custom->m_bottom != 0 ? 1 : 0;
    UpdateCustomCmp(triggered ? 2 : 1);
    input_count = output_count = 0;
    const std::vector<CPin>& pins = m_custom->m_pins;
    // The trigger is the last pin of the list and is counted neither as input nor as output. Five
    // pins with a trigger, two of them with direction 0, give input_count = 2 and output_count =
    // 2, and Node(4) is the trigger.
    const size_t plain = pins.size() - (triggered && !pins.empty() ? 1 : 0);
    for (size_t i = 0; i < plain; ++i)
        ++(pins[i].m_dir == 0 ? input_count : output_count);
    BuildPicture();
}

void CElemDll::BuildPicture()
{
    BuildCodeSymbol(*m_custom, triggered != 0);
}

// ---- parameters and file form -------------------------------------------------

bool CElemDll::SerializeCmp(CXMLNode* node, bool params_only, bool with_ic)
{
    if (!node || !SerializeCmpCore(node, params_only))
        return false;
    dll_name = node->AttributeSafe("dll", dll_name);
    init_name = node->AttributeSafe("dll_init", init_name);
    main_name = node->AttributeSafe("dll_code", main_name);
    pause_name = node->AttributeSafe("dll_pause", pause_name);
    exit_name = node->AttributeSafe("dll_exit", exit_name);
    if (with_ic)
        ic = node->AttributeSafe("ic", ic);
    return true;
}

CParam* CElemDll::GetParams()
{
    CParam* params = GetModel()->params;
    // The order must match the rows of m_param_dll, since the two are paired by index. The table
    // is shared, so it is bound to this object on each call.
    AnsiString* members[] = {&dll_name, &init_name, &main_name, &pause_name, &exit_name, &ic};
    for (int i = 0; params && params[i].m_name && i < 6; ++i)
        params[i].m_ptr = members[i];
    return params;
}

bool CElemDll::CheckParams(CCalc* calc)
{
    // The permission belongs to the document, not to the component. Without a calc the refusal
    // shows only in the result.
    const CDocBase* doc = doc_of(calc, this);
    if (!doc || doc->m_dllAllowed)
        return true;
    if (calc)
        calc->SetCmpError(this, "DLL component not allowed");
    return false;
}

int CElemDll::GetCmpPinType(int)
{
    return 2;
}

AnsiString CElemDll::GetPinName(int pin)
{
    // Variables are stored in pin order, inputs first and then outputs, so a pin index is also a
    // variable index. The names exist only after BuildVars.
    SVar* var = vars.GetVar(pin);
    return var ? AnsiString(var->name) : AnsiString();
}

// ---- variables and the data array ---------------------------------------------

void CElemDll::BuildVars()
{
    // The order built here, inputs, outputs, then states, is the layout that the data array, the
    // pins and GetPinName all rely on. With 2 inputs, 1 output and 1 state, the output is index 2
    // and the state index 3.
    vars.ClearVarList();
    TStringList ins, outs, states;
    if (m_custom) {
        SetStringListCommaText(&ins, m_custom->m_inputs);
        SetStringListCommaText(&outs, m_custom->m_outputs);
        SetStringListCommaText(&states, m_custom->m_vars);
    }
    // The number of states comes from the text list, while inputs and outputs are counted from the
    // pins in UpdateCustom.
    var_count = states.Count();
    auto entry = [](const TStringList& list, int i) {
        // A name list shorter than the pin count yields empty names, which are then replaced by
        // numbered ones such as unnamed_in_1.
        return i < list.Count() ? list.Strings[i] : AnsiString();
    };
    for (int i = 0; i < input_count; ++i) {
        AnsiString name = entry(ins, i);
        if (name.IsEmpty())
            name = "unnamed_in_" + AnsiString(i + 1);
        vars.AddVar(name.c_str(), nkDouble, 0);
    }
    // An entry y=1 names y and starts it at 1; an index after the name is
    // not used.
    auto add_valued = [this](const AnsiString& text, const AnsiString& unnamed) {
        AnsiString name, value, index;
        if (!text.IsEmpty())
            find_equal_sign(text, name, value, index);
        name = name.Trim();
        if (name.IsEmpty())
            name = unnamed;
        SVar* var = vars.AddVar(name.c_str(), nkDouble, 0);
        double v = 0;
        // A value that indig cannot read as a number is ignored, and the variable keeps the value
        // it was created with.
        if (var && !value.Trim().IsEmpty() && indig(value.Trim(), v))
            SetDoubleNumber(&var->elements[0], v);
    };
    for (int j = 0; j < output_count; ++j)
        add_valued(entry(outs, j), "unnamed_out_" + AnsiString(j + 1));
    for (int k = 0; k < var_count; ++k)
        add_valued(entry(states, k), "unnamed_var_" + AnsiString(k + 1));
}

double CElemDll::VarValue(int i)
{
    SVar* var = vars.GetVar(i);
    if (!var || var->elements.empty())
        return 0;
    // Commands and the initial-condition text may have changed its kind.
    SNumber n;
    // The conversion works on a copy, so reading a variable never changes its kind. A value that
    // cannot become a double counts as 0.
    CopyNumber(&n, &var->elements[0]);
    ConvertNumber(&n, nkDouble);
    return n.kind == nkDouble ? n.value.d : 0;
}

void CElemDll::VarsToData()
{
    // The inputs are skipped because CalculateY fills them from the node voltages. During the init
    // call they therefore still hold the zeros from the allocation.
    for (int i = input_count; i < N(); ++i)
        data[static_cast<size_t>(i)] = VarValue(i);
}

void CElemDll::DataToVars()
{
    // Whatever the library writes into its input slots is not taken over; only outputs and states
    // come back.
    for (int i = input_count; i < N(); ++i)
        if (SVar* var = vars.GetVar(i); var && !var->elements.empty())
            SetDoubleNumber(&var->elements[0], data[static_cast<size_t>(i)]);
}

bool CElemDll::GuardIntact() const
{
    const size_t n = static_cast<size_t>(N());
    // A wrong size also fails, which covers an array that was never allocated.
    if (data.size() != n + kGuardCount)
        return false;
    for (size_t i = n; i < data.size(); ++i)
        if (std::memcmp(&data[i], kGuard, sizeof kGuard) != 0)
            return false;
    return true;
}

// ---- library ------------------------------------------------------------------

AnsiString CElemDll::GetFileErrorText()
{
    return AnsiString(DynLibError());
}

void CElemDll::Release()
{
    // The order matters: the exit entry runs while its code is still mapped, then the library is
    // unloaded, then the pointers into it are cleared. Every member is reset, so a second call
    // does nothing.
    if (library_handle) {
        if (exit_entry) {
            try {
                exit_entry();
            } catch (...) {
            }
        }
        FreeDynLib(library_handle);
    }
    library_handle = nullptr;
    init_entry = main_entry = nullptr;
    exit_entry = pause_entry = nullptr;
    // The swap gives the memory back, which clear() would not. The size of 0 also makes CalculateY
    // report an uninitialized DLL.
    std::vector<double>().swap(data);
    if (!temp_path.IsEmpty()) {
        // The file must go before its folder, because rmdir removes only empty folders.
        std::remove(temp_path.c_str());
        temp_path = AnsiString();
    }
    if (!temp_dir_.IsEmpty()) {
        rmdir(temp_dir_.c_str());
        temp_dir_ = AnsiString();
    }
}

// Never through the loader's search path or the working folder: an
// absolute name, or one relative to the schematic's folder.
AnsiString CElemDll::FindLibraryFile(const AnsiString& name_in, const CDocBase* doc)
{
    AnsiString name = name_in.Trim();
    if (name.IsEmpty())
        return AnsiString();
    // A bare name such as filter becomes filter.dll; a name with any extension is kept.
    if (extract_file_ext(name).IsEmpty())
        name = change_file_ext(name, ".dll");
    AnsiString path;
    if (is_absolute(name)) {
        path = name;
    } else {
        // A relative name in a document that has no file name yet cannot be resolved and gives an
        // empty path.
        const AnsiString folder = folder_of(doc);
        path = folder.IsEmpty() ? AnsiString() : join(folder, name);
    }
    return !path.IsEmpty() && is_regular_file(path) ? path : AnsiString();
}

bool CElemDll::FindLibrary(CCalc* calc, AnsiString& path)
{
    // The blank test comes first so that a missing name gets its own message instead of a failed
    // search.
    if (dll_name.Trim().IsEmpty())
        return calc->SetCmpError(this, "No dll file name");
    path = FindLibraryFile(dll_name, doc_of(calc, this));
    if (path.IsEmpty())
        return calc->SetCmpError(this, "Can't find " + dll_name);
    // A relative folder would still be read from the working folder by the
    // loader only through a separator; make sure there is one.
    if (!is_absolute(path) && path.Pos("/") == 0)
        path = "./" + path;
    return true;
}

// The attachment goes to a file made exclusively in a folder only this user
// can enter, so no other file can be loaded in its place.
bool CElemDll::WriteAttachment(CCalc* calc)
{
    // The temporary folder is made beside the schematic, or in TMPDIR, or in /tmp when neither is
    // known.
    AnsiString base = doc_folder(calc, this);
    if (base.IsEmpty()) {
        const char* tmp = std::getenv("TMPDIR");
        base = tmp && *tmp ? tmp : "/tmp";
    }
    std::string dir = join(base, ".zq9dll-XXXXXX").str();
    // mkdtemp replaces the six X in place, so it needs the string's own writable buffer; mkstemp
    // below does the same.
    if (!mkdtemp(dir.data()))
        return calc->SetCmpError(this, "Can't create temporary DLL file");
    // The name is stored at once so that Release can remove the folder even when a later step
    // fails; temp_path below follows the same rule.
    temp_dir_ = dir;
    std::string file = dir + "/tempXXXXXX";
    const int fd = mkstemp(file.data());
    if (fd < 0)
        return calc->SetCmpError(this, "Can't create temporary DLL file");
    temp_path = file;

    const int length = m_attachment.Length();
    std::vector<unsigned char> bytes;
    try {
        // Two hex digits make one byte. The extra byte covers an odd length: 7 digits give 3 + 1 =
        // 4 bytes.
        bytes.resize(static_cast<size_t>(length / 2) + 1);
    } catch (const std::bad_alloc&) {
        close(fd);
        return calc->SetCmpError(this, "No enough memory");
    }
    const int count = hex_to_bin(m_attachment.c_str(), bytes.data(), length);
    if (count < 0) {
        close(fd);
        return calc->SetCmpError(this, "Invalid format of DLL attachment");
    }
    // Every byte must reach the file: a cut library would load as garbage.
    size_t done = 0;
    while (done < static_cast<size_t>(count)) {
        const ssize_t n = write(fd, bytes.data() + done, static_cast<size_t>(count) - done);
        // A signal may interrupt write before anything is written; that is no error, so the same
        // part is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        // Leaves the loop with done below count, which the test after close turns into an error.
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    // close can report a write error that was delayed until then, so its result counts too. An
    // attachment of no bytes is refused as well.
    const bool closed = close(fd) == 0;
    if (count == 0 || done != static_cast<size_t>(count) || !closed)
        return calc->SetCmpError(this, "Error writing to temporary DLL file");
    return true;
}

// The loader finds a name in the library's dependencies too (libc's exit,
// say) and the "_" form may hit the object's own section functions; either
// would be called as the user's entry point, so neither is taken.
void* CElemDll::FindEntry(const AnsiString& name)
{
    if (name == "_init" || name == "_fini")
        return nullptr;
    void* entry = FindDynSymbol(library_handle, name.c_str());
    if (!entry)
        return nullptr;
    // The global lookup searches what the process already has loaded. The same address there means
    // that the name was not found in the user's library itself.
    return FindGlobalSymbol(name.c_str()) == entry ? nullptr : entry;
}

bool CElemDll::LookUp(CCalc* calc, const AnsiString& name, void*& entry)
{
    entry = nullptr;
    // An entry name may be left empty; that is a success with a null entry, and callers test the
    // pointer before the call.
    if (name.IsEmpty())
        return true;
    entry = FindEntry(name);
    // The second try allows for libraries whose exported names carry a leading underscore: step is
    // looked up as step, then as _step.
    if (!entry)
        entry = FindEntry("_" + name);
    if (!entry) {
        AnsiString text = GetFileErrorText();
        // The loader has no error to report when FindEntry itself rejected the symbol, so a text
        // is made here.
        if (text.IsEmpty())
            text = "undefined symbol: " + name;
        return calc->SetCmpError(this, name + " : " + text);
    }
    return true;
}

bool CElemDll::RunIC(CCalc* calc)
{
    std::unique_ptr<CCNode> root;
    try {
        root = std::make_unique<CCNode>();
    } catch (const std::bad_alloc&) {
        return calc->SetCmpError(this, "No enough memory");
    }
    root->cmps = m_list ? static_cast<CExprCmps*>(m_list) : calc->GetExprCmps(this);
    root->calc = calc;
    // The IC text runs as a small program on the component's variables. Commas become statement
    // ends, so y=1,x=2 runs as y=1;x=2; and a comma can only separate statements.
    AnsiString text = ic + ";";
    for (char& c : text.str())
        if (c == ',')
            c = ';';
    if (!root->CreateCCode(text)) {
        // The general error is cleared first so that it can be set again under this component's
        // name.
        calc->ClearError();
        return calc->SetCmpError(this, m_global_errstr);
    }
    if (root->ExecuteCCode(0, &vars, vars.Count(), emList) == erError) {
        // The message is copied before ClearError, which would otherwise take it away.
        const AnsiString message = calc->error;
        calc->ClearError();
        return calc->SetCmpError(this, message);
    }
    return true;
}

bool CElemDll::CallEntry(CCalc* calc, CalcEntry entry, const AnsiString& name, double t, const char* code_text)
{
    // The library reports success with 0; any other code is appended to code_text. Exceptions are
    // turned into component errors so that none unwinds into the solver.
    int result = 0;
    try {
        result = entry(t, data.data());
    } catch (const std::exception& e) {
        return calc->SetCmpError(this, name + " : " + e.what());
    } catch (...) {
        return calc->SetCmpError(this, "Error in " + name + " function");
    }
    if (result != 0)
        return calc->SetCmpError(this, code_text + AnsiString(result));
    return true;
}

bool CElemDll::Initialize(CCalc* calc, double t)
{
    // Variables are built first, because N() sizes the data array and the IC text refers to them
    // by name. Release then drops the library of an earlier run, including its temporary file. A
    // failure further down leaves what was loaded in place until the next Release.
    BuildVars();
    Release();

    AnsiString path;
    // An attachment takes precedence over the file name, which is then not searched at all.
    const bool attached = !m_attachment.IsEmpty();
    if (attached) {
        if (!WriteAttachment(calc))
            return false;
        path = temp_path;
    } else if (!FindLibrary(calc, path)) {
        return false;
    }

    library_handle = LoadDynLib(path.c_str());
    if (!library_handle) {
        AnsiString text = GetFileErrorText();
        if (text.IsEmpty())
            text = "Can't load library";
        return calc->SetCmpError(this, (attached ? AnsiString("Attachment") : dll_name) + " : " + text);
    }

    void* entries[4] = {};
    const AnsiString* names[4] = {&init_name, &main_name, &pause_name, &exit_name};
    // All four names are resolved before any entry is called, so a misspelled exit name stops the
    // run before init has done anything.
    for (int i = 0; i < 4; ++i)
        if (!LookUp(calc, *names[i], entries[i]))
            return false;
    init_entry = reinterpret_cast<CalcEntry>(entries[0]);
    main_entry = reinterpret_cast<CalcEntry>(entries[1]);
    pause_entry = reinterpret_cast<VoidEntry>(entries[2]);
    exit_entry = reinterpret_cast<VoidEntry>(entries[3]);

    try {
        data.assign(static_cast<size_t>(N()) + kGuardCount, 0.0);
    } catch (const std::bad_alloc&) {
        return calc->SetCmpError(this, "No enough memory");
    }
    // The guard sits directly behind the N() values the library may use. With N() = 3 it starts at
    // data[3], so a write one past the end is noticed.
    for (size_t i = static_cast<size_t>(N()); i < data.size(); ++i)
        std::memcpy(&data[i], kGuard, sizeof kGuard);

    // The IC runs after BuildVars has set the starting values, so it overrides them, and before
    // init, so the init entry already sees its results.
    if (!ic.IsEmpty() && !RunIC(calc))
        return false;
    // Without an init entry the variables keep their starting values; the first CalculateY copies
    // them into the array.
    if (!init_entry)
        return true;
    VarsToData();
    if (!CallEntry(calc, init_entry, init_name, t, "Error initializing DLL. Code="))
        return false;
    // The guard is checked before the results are copied back, so values from an overrun array are
    // not taken over.
    if (!GuardIntact())
        return calc->SetCmpError(this, "DLL writes above data array bounds");
    DataToVars();
    return true;
}

// ---- solver -------------------------------------------------------------------

bool CElemDll::CalculateY(CCalc* calc, double t)
{
    if (data.size() != static_cast<size_t>(N()) + kGuardCount)
        return calc->SetCmpError(this, "DLL not initialized");
    for (int i = 0; i < input_count; ++i) {
        const int n = Node(i);
        // Node 0 is ground and has no solution entry, so it reads as 0, as does an index outside
        // the solution.
        const double v = n > 0 && static_cast<size_t>(n) < calc->Y.size() ? calc->Y[static_cast<size_t>(n)] : 0.0;
        data[static_cast<size_t>(i)] = v;
        // The input goes into both the array and the variable, so the named value agrees with what
        // the library is given.
        if (SVar* var = vars.GetVar(i); var && !var->elements.empty())
            SetDoubleNumber(&var->elements[0], v);
    }
    // Outputs and states go in from the variables each time, so the library finds its own last
    // results in the array and can build on them.
    VarsToData();
    // With no main entry this step is skipped and the outputs stay at their current values.
    if (main_entry && !CallEntry(calc, main_entry, main_name, t, "error executing DLL. Code="))
        return false;
    if (!GuardIntact())
        return calc->SetCmpError(this, "DLL writes above data array bounds");
    DataToVars();
    return true;
}

int CElemDll::TriggerLevel(CCalc* calc) const
{
    // The trigger is the last pin. View 1 inverts it: a low node then gives 0 ^ 1 = 1, so the
    // active edge is the falling one.
    const int n = Node(m_node_count - 1);
    const bool high = n > 0 && static_cast<size_t>(n) < calc->Y.size() && calc->GetLogical(n);
    return (high ? 1 : 0) ^ (m_view == 1 ? 1 : 0);
}

bool CElemDll::CalcFunc(CCalc* calc, int mode, double t)
{
    switch (mode) {
    case 0:
        // An unchanged model means a continued run: the library stays loaded and its states live
        // on.
        if (m_model == m_last_model)
            return true;
        return Initialize(calc, t);
    case 1:
        extra.clear();
        Release();
        return true;
    case 5:
        // Outputs are stamped in the second pass only, and not in AC, where the run is dynamic but
        // not transient.
        if (calc->fill_pass != 1 || (!calc->transient && calc->dynamic != 0) || output_count == 0)
            return true;
        for (int j = 0; j < output_count; ++j) {
            const int pin = input_count + j;
            const int n = Node(pin);
            if (!calc->CheckOut(n, this, pin))
                return false;
            // An entry of 0 means that this output has no extra variable; CreateExtraNodes decides
            // that.
            const int sig = static_cast<size_t>(j) < extra.size() ? extra[static_cast<size_t>(j)] : 0;
            if (!calc->SetFunction(this, n, sig, triggered != 0, VarValue(pin)))
                return false;
        }
        return true;
    case 6:
        // Untriggered components compute here; triggered ones call the library only from
        // CheckZone, on an active edge.
        return triggered ? true : CalculateY(calc, t);
    case 7:
        if (triggered)
            return true;
        for (int j = 0; j < output_count; ++j) {
            const int sig = static_cast<size_t>(j) < extra.size() ? extra[static_cast<size_t>(j)] : 0;
            // The value goes to the output's extra variable when it has one, otherwise straight to
            // its node.
            calc->FillFunction(sig != 0 ? sig : Node(input_count + j), VarValue(input_count + j));
        }
        return true;
    case 10:
        if (pause_entry) {
            try {
                pause_entry();
            } catch (...) {
            }
        }
        return true;
    case 11:
        // Takes the present level as the reference, so CheckZone reacts only to later changes.
        if (triggered)
            m_logic_state = TriggerLevel(calc);
        return true;
    case 14: {
        // The groups lie behind the pin nodes in m_nodes. Each input has its own, outputs are in
        // group 0 with ground, and the trigger comes last: 2 inputs, 1 output and a trigger give
        // 1, 2, 0, 3.
        int* groups = m_nodes.data() + m_node_count;
        for (int i = 0; i < m_node_count; ++i)
            groups[i] = i < input_count ? i + 1 : 0;
        if (triggered && m_node_count > 0)
            groups[m_node_count - 1] = input_count + 1;
        return true;
    }
    default:
        return true;
    }
}

bool CElemDll::CheckZone(CCalc* calc, bool apply, bool& changed)
{
    if (!triggered)
        return true;
    // Any change of level is reported, but with apply off nothing is stored, so the same change
    // can be found again.
    const int level = TriggerLevel(calc);
    if (level == m_logic_state)
        return true;
    changed = true;
    if (!apply)
        return true;
    m_logic_state = level;
    // Only the change to 1 calls the library; the change back to 0 just updates the stored level,
    // which arms the next edge.
    return level == 1 ? CalculateY(calc, calc->t) : true;
}

int CElemDll::CreateExtraNodes(CCalc* calc, int first)
{
    extra.assign(static_cast<size_t>(output_count), 0);
    m_extra_count = 0;
    if (triggered || output_count == 0)
        return 0;
    for (int j = 0; j < output_count; ++j)
        if (calc->GetNodeType(Node(input_count + j)) & 4) {
            extra[static_cast<size_t>(j)] = first + m_extra_count;
            ++m_extra_count;
        }
    return m_extra_count;
}

int CElemDll::GetExtraNode(int i)
{
    // Counts only the entries in use: for extra = 10, 0, 11, index 1 gives 11. An index past the
    // last gives 0.
    for (int e : extra)
        if (e != 0 && i-- == 0)
            return e;
    return 0;
}

AnsiString CElemDll::SaveIC(bool set)
{
    AnsiString result;
    // Without set only the column title is returned and ic stays untouched.
    if (!set) {
        add_csv(result, AnsiString(), "IC");
        return result;
    }
    AnsiString text;
    // Inputs are left out because the circuit sets them. The N() limit keeps the list to outputs
    // and states.
    for (int i = input_count; i < vars.Count() && i < N(); ++i) {
        SVar* var = vars.GetVar(i);
        if (!text.IsEmpty())
            text += ",";
        text += AnsiString(var->name) + "=" + OutNumber(&var->elements[0]);
    }
    // The name=value list has the form that RunIC executes, so the next fresh start resumes from
    // these values.
    ic = text;
    if (!text.IsEmpty())
        add_csv_list(result, "IC", text);
    return result;
}

void CElemDll::CirTools(SCirTools* tools)
{
    // Tool code 1 clears the stored state unless codeDll is negative.
    if (tools && tools->code == 1 && tools->codeDll >= 0)
        ic = AnsiString();
}

// ---- type record --------------------------------------------------------------

CParam CElemDll::m_param_dll[] = {CParam(10, "DLL", nullptr),  CParam(pkText, "Init", nullptr),
                                  CParam(pkText, "Main", nullptr), CParam(pkText, "Pause", nullptr),
                                  CParam(pkText, "Exit", nullptr), CParam(3, "IC", nullptr),
                                  CParam()};

const SElemModel CElemDll::m_models[] = {{"DLL", mn_DLL, m_param_dll, -2, 0, 0, nullptr},
                                         {nullptr, 0, nullptr, 0, 0, 0, nullptr}};

namespace {
constexpr TPoint body_dll[2] = {{1, 0}, {2, 2}};
}  // namespace

// The record has 0 pins and no view table because pins belong to each component's custom type.
const SElemType CElemDll::m_elemtype[1] = {
    {"X_DLL", tn_X_DLL, CElemDll::createcmp, 0, body_dll, default_code_symbol, nullptr, CElemDll::m_models, 0, "DLL",
     TextPosBeside(body_dll, 16, 16), 10820},
};
