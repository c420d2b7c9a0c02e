// CElemCode: C-code components.

#include "ElemCode.h"

#include "CodeSymbol.h"
#include "Calc.h"
#include "CirTools.h"
#include "CNode.h"
#include "CustomElemType.h"
#include "Param.h"
#include "PictProgram.h"
#include "TStringList.h"
#include "globals.h"
#include "xml.h"

#include <cmath>
#include <cstdlib>
#include <new>

namespace {

constexpr TPoint body_code[2] = {{1, 0}, {2, 2}};

// Matches plus and minus infinity only; a NaN does not count as infinite here.
bool is_infinite(double v)
{
    return std::isinf(v);
}

}  // namespace

// GetParams fills the value pointers by position, entry 0 for the code or file name and entry 1
// for the initial values, so the order of both tables must match it. An empty CParam ends each
// table.
CParam CElemCode::m_param_code[] = {CParam(pkCode, "Code", nullptr), CParam(3, "IC", nullptr), CParam()};
CParam CElemCode::m_param_file[] = {CParam(11, "File", nullptr), CParam(3, "IC", nullptr), CParam()};

const SElemModel CElemCode::m_models[] = {
    {"C", mn_Code, CElemCode::m_param_code, -2, 0, 0, nullptr},
    {"File", mn_CodeFile, CElemCode::m_param_file, 0, 0, 0, nullptr},
    {nullptr, 0, nullptr, 0, 0, 0, nullptr},
};

const SElemType CElemCode::m_elemtype[1] = {
    {"X_C", tn_X_C, CElemCode::createcmp, 0, body_code, default_code_symbol, nullptr, m_models, 0, "C-code",
     TextPosBeside(body_code, 16, 16), 10810},
};

CElemCode::CElemCode(const SElemType* type) : CCmp(type) {}

CElemCode::~CElemCode() = default;

// Memory shortage is reported as a null pointer, so no bad_alloc leaves the factory.
CCmp* CElemCode::createcmp(const SElemType* type)
{
    try {
        return new CElemCode(type);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// ---- pins and symbol ------------------------------------------------------------

void CElemCode::CreateCustom()
{
    // Must come first, since the next call dereferences m_custom.
    CreateCustomCmp();
    SetDefaultCodeShape(*m_custom);
    m_code = AnsiString();
    m_ic = AnsiString();
}

// Derives the trigger flag and the pin counts from the custom shape, then redraws the symbol. The
// rest of the class relies on these counts, so it has to run again after the pins change.
void CElemCode::UpdateCustom()
{
    if (!m_custom)
        return;
    m_triggered = m_custom->m_bottom != 0 ? 1 : 0;
    UpdateCustomCmp(m_triggered ? 2 : 1);
    const std::vector<CPin>& pins = m_custom->m_pins;
    // A triggered component has its trigger as the last pin, which is neither input nor output.
    // With 4 pins and a trigger only the first 3 are counted. The empty test keeps the unsigned
    // subtraction from wrapping.
    const size_t last = pins.size() - static_cast<size_t>(m_triggered && !pins.empty() ? 1 : 0);
    m_input_count = 0;
    m_output_count = 0;
    for (size_t i = 0; i < last; ++i)
        (pins[i].m_dir == 0 ? m_input_count : m_output_count)++;
    BuildPicture();
}

void CElemCode::BuildPicture()
{
    BuildCodeSymbol(*m_custom, m_triggered);
}

AnsiString CElemCode::InputName(int i) const
{
    AnsiString name = m_custom ? get_csv(m_custom->m_inputs, i) : AnsiString();
    if (name.IsEmpty())
        name = "unnamed_in_" + AnsiString(i + 1);
    return name;
}

// Fallback names continue the numbering after the inputs: with 2 inputs the first nameless output
// becomes unnamed_out_3.
AnsiString CElemCode::OutputName(int j) const
{
    AnsiString name = m_custom ? get_csv(m_custom->m_outputs, j) : AnsiString();
    if (name.IsEmpty())
        name = "unnamed_out_" + AnsiString(m_input_count + j + 1);
    return name;
}

AnsiString CElemCode::GetPinName(int pin)
{
    return m_custom ? get_csv(m_custom->m_outputs, pin) : AnsiString();
}

int CElemCode::GetCmpPinType(int)
{
    return 2;
}

// ---- parameters and file form ---------------------------------------------------

bool CElemCode::SerializeCmp(CXMLNode* node, bool params_only, bool with_ic)
{
    if (!node || !SerializeCmpCore(node, params_only))
        return false;
    m_code = node->AttributeSafe("c_code", m_code);
    m_file_param = node->AttributeSafe("file", m_file_param);
    if (with_ic)
        m_ic = node->AttributeSafe("ic", m_ic);
    return true;
}

// The tables are static and shared by all components of this class, so each call points them at
// this object. The result describes this component only until GetParams is called on another one.
CParam* CElemCode::GetParams()
{
    m_param_code[0].m_ptr = &m_code;
    m_param_code[1].m_ptr = &m_ic;
    m_param_file[0].m_ptr = &m_file_param;
    m_param_file[1].m_ptr = &m_ic;
    return GetModel()->params;
}

bool CElemCode::CheckParams(CCalc*)
{
    return true;
}

void CElemCode::CirTools(SCirTools* tools)
{
    if (tools && tools->code == 1 && tools->codeDll >= 0)
        m_ic = AnsiString();
}

// ---- run set-up ------------------------------------------------------------------

double* CElemCode::Value(int p)
{
    // Pins are numbered with the inputs first, so output j is p = m_input_count + j. The variable
    // is looked up afresh on each call, and null comes back when it is gone, too short or no
    // longer a double; callers skip such pins.
    if (p < 0 || static_cast<size_t>(p) >= m_values.size())
        return nullptr;
    const SLocation& l = m_values[static_cast<size_t>(p)];
    SVar* var = m_vars.GetVar(l.var);
    if (!var || l.element >= var->elements.size() || var->elements[l.element].kind != nkDouble)
        return nullptr;
    return &var->elements[l.element].value.d;
}

// Replaces the pending solver error with one tied to this component, and always returns false so
// that callers can return it directly. The source line is added only if C_error_position refers to
// m_code, which is why RunIC passes false.
bool CElemCode::CodeError(CCalc* calc, const AnsiString& text, bool with_line)
{
    calc->ClearError();
    calc->SetCmpError(this, text);
    if (with_line) {
        int line = 0;
        const AnsiString source = get_line_number(m_code, C_error_position, line);
        if (line > 0 && !source.IsEmpty())
            calc->AddError("Line " + AnsiString(line) + " : " + source);
    }
    return false;
}

// The solver's error of a failed run, moved into a component error.
static AnsiString take_error(CCalc* calc)
{
    // Copy the text before ClearError wipes it.
    AnsiString text = calc->error;
    calc->ClearError();
    return text;
}

// Only the file model loads anything; otherwise m_code already holds the source. An attachment
// wins over the file on disk, and either one overwrites m_code, so error lines are quoted from the
// text that really ran.
bool CElemCode::LoadCode(CCalc* calc)
{
    if (m_model != mn_CodeFile)
        return true;
    if (!m_attachment.IsEmpty()) {
        m_code = m_attachment;
        return true;
    }
    if (m_file_param.IsEmpty())
        return calc->SetCmpError(this, "No file name");
    const AnsiString full = calc->GetFullFileName(m_file_param, AnsiString());
    if (full.IsEmpty())
        return calc->SetCmpError(this, "Can't find " + m_file_param);
    TStringList lines;
    if (!LoadFromFile(&lines, full.c_str()))
        return calc->SetCmpError(this, m_global_errstr);
    m_code = GetStringListText(&lines);
    return true;
}

// Ties a pin name to a variable, creating or enlarging it when needed. "b[3]" gives name "b" and
// index 3, while a plain name keeps index -1 and refers to element 0. A variable the code already
// declared must hold doubles, and must be an array if the pin has an index.
bool CElemCode::BindPin(CCalc* calc, const AnsiString& pin, SLocation& location)
{
    const std::string& s = pin.str();
    AnsiString name = pin;
    long long index = -1;
    const size_t open = s.find('[');
    if (!s.empty() && s.back() == ']' && open != std::string::npos) {
        name = AnsiString(s.substr(0, open));
        const std::string digits = s.substr(open + 1, s.size() - open - 2);
        char* end = nullptr;
        index = std::strtoll(digits.c_str(), &end, 10);
        // Empty or non-numeric brackets, as in "b[]" or "b[x]", select element 0.
        if (digits.empty() || (end && *end))
            index = 0;
        // A negative element would lie before the array.
        if (index < 0)
            return calc->SetCmpError(this, "Negative array index: '" + pin + "'");
    }
    // Checked while the index is still a long long, because the code below narrows it to int and
    // adds 1.
    if (index > kMaxArraySize)
        return calc->SetCmpError(this, "Cannot increase array size: '" + pin + "'");
    SVar* var = m_vars.FindVar(name);
    if (var) {
        if (var->elements.empty() || var->elements[0].kind != nkDouble)
            return calc->SetCmpError(this, "Variable type mismatch: '" + pin + "'");
        if (index >= 0) {
            if (var->size <= 0)
                return calc->SetCmpError(this, "Variable/array mismatch: '" + pin + "'");
            // Arrays grow only as far as the pin needs: index 5 on a 3-element array asks for size
            // 6.
            if (static_cast<size_t>(index) >= var->elements.size() && !var->SetArraySize(static_cast<int>(index) + 1))
                return calc->SetCmpError(this, "Cannot increase array size: '" + pin + "'");
        }
    } else {
        var = m_vars.AddVar(name.c_str(), nkDouble, index >= 0 ? static_cast<int>(index) + 1 : 0);
        if (!var) {
            if (index >= 0)
                return calc->SetCmpError(this, "Cannot increase array size: '" + pin + "'");
            return true;  // a name the table refuses: the pin has no variable
        }
    }
    // The table position is stored instead of the address, so Value can find the variable again
    // after arrays have been resized.
    for (int i = m_vars.Count() - 1; i >= 0; --i)
        if (m_vars.GetVar(i) == var)
            location.var = i;
    location.element = index >= 0 ? static_cast<size_t>(index) : 0;
    return true;
}

// Saved values as statements: "a=1,b[0]=2" becomes "a=1;b[0]=2;".
bool CElemCode::RunIC(CCalc* calc)
{
    // Every comma becomes a statement end, so a saved value must not contain one itself. The
    // closing semicolon completes the last assignment.
    AnsiString text = m_ic + ";";
    std::string s = text.str();
    for (char& c : s)
        if (c == ',')
            c = ';';
    CCNode tree;
    tree.cmps = m_root->cmps;
    tree.calc = m_root->calc;
    bool ok = tree.CreateCCode(AnsiString(s));
    AnsiString message = m_global_errstr;
    // Runs on the component's own variable table, so the assignments directly overwrite the state
    // the code starts from.
    if (ok && tree.ExecuteCCode(0, &m_vars, m_vars.Count(), emList) == erError) {
        ok = false;
        message = take_error(calc);
        if (message.IsEmpty())
            return false;
    }
    if (ok)
        return true;
    CodeError(calc, message, false);
    calc->AddError("IC : " + m_ic);
    return false;
}

// Parses the code, then builds the variables in a fixed order: time, the code's own declarations,
// pins, the initialising run, and last the saved values, so that these override whatever the code
// set.
bool CElemCode::Prepare(CCalc* calc)
{
    m_root.reset();
    try {
        m_root = std::make_unique<CCNode>();
    } catch (const std::bad_alloc&) {
        return calc->SetCmpError(this, "No enough memory");
    }
    m_root->cmps = m_list;
    m_root->calc = calc;
    if (!LoadCode(calc))
        return false;
    if (!m_root->CreateCCode(m_code))
        return CodeError(calc, m_global_errstr, true);
    m_run_form = m_root->GetCNodeType(cnMain) ? emMain : emList;

    // A set-up again within the same run keeps the state it has.
    if (m_last_model != 0 && !m_values.empty())
        return true;

    m_vars.ClearVarList();
    // Time has to be the first variable: CalculateY writes it through index 0 and SaveIC skips
    // that index.
    m_vars.AddVar("t", nkDouble, 0);
    const auto run_failed = [&]() {
        const AnsiString text = take_error(calc);
        return text.IsEmpty() ? false : CodeError(calc, text, true);
    };
    // With a main function, the top-level statements run before the pins are bound, so that
    // BindPin finds the variables declared there and does not create its own.
    if (m_run_form == emMain && m_root->ExecuteCCode(0, &m_vars, 0, emList) == erError)
        return run_failed();

    std::vector<SLocation> locations;
    try {
        locations.resize(static_cast<size_t>(m_input_count + m_output_count));
        m_extra.resize(static_cast<size_t>(m_output_count), 0);
    } catch (const std::bad_alloc&) {
        return calc->SetCmpError(this, "No enough memory");
    }
    for (int p = 0; p < m_input_count + m_output_count; ++p) {
        const AnsiString name = p < m_input_count ? InputName(p) : OutputName(p - m_input_count);
        if (!BindPin(calc, name, locations[static_cast<size_t>(p)]))
            return false;
    }
    // Published only after every pin was bound, so a failed binding never leaves a half-filled
    // list here.
    m_values = std::move(locations);

    if (m_run_form == emMain && m_root->ExecuteCCode(0, &m_vars, m_vars.Count(), emInit) == erError)
        return run_failed();
    if (!m_ic.IsEmpty() && !RunIC(calc))
        return false;
    return true;
}

// ---- solver ----------------------------------------------------------------------

int CElemCode::TriggerLevel(CCalc* calc) const
{
    // The trigger is the last node. A node outside the solution vector reads as low, and m_view 1
    // inverts the result, so such a node then gives level 1.
    const int n = Node(m_node_count - 1);
    const int level = n >= 0 && static_cast<size_t>(n) < calc->Y.size() && calc->GetLogical(n) ? 1 : 0;
    return m_view == 1 ? 1 - level : level;
}

// Runs the user's code once: time and input voltages go into the variables, and the outputs stay
// there until CalcFunc hands them to the solver. Without a parsed tree it does nothing and
// succeeds.
bool CElemCode::CalculateY(CCalc* calc, double t)
{
    if (!m_root)
        return true;
    // Clears the position left by an earlier run, so an error quotes a line of this one.
    C_error_position = 0;
    if (SVar* time = m_vars.GetVar(0))
        time->elements[0].value.d = t;
    for (int i = 0; i < m_input_count; ++i) {
        const int n = Node(i);
        if (double* v = Value(i); v && n >= 0 && static_cast<size_t>(n) < calc->Y.size())
            *v = calc->Y[static_cast<size_t>(n)];
    }
    const int k = m_vars.Count();
    if (m_root->ExecuteCCode(0, &m_vars, k, m_run_form) != erError) {
        // Drops variables the run added, so the table does not grow from one call to the next.
        m_vars.SetSize(k);
        return true;
    }
    const AnsiString text = take_error(calc);
    if (text.IsEmpty())
        return false;
    return CodeError(calc, text, true);
}

// Untriggered code is evaluated in mode 6 and its outputs are written in mode 7. Triggered code
// skips both: CheckZone runs it on an edge, and mode 5 enters the held values.
bool CElemCode::CalcFunc(CCalc* calc, int mode, double t)
{
    switch (mode) {
    case 0:
        if (Prepare(calc))
            return true;
        // Without the tree, a later CalculateY has nothing to run.
        m_root.reset();
        return false;
    case 1:
        m_root.reset();
        m_values.clear();
        m_extra.clear();
        return true;
    case 5:
        if (calc->fill_pass != 1 || (!calc->transient && calc->dynamic != 0))
            return true;
        for (int j = 0; j < m_output_count; ++j) {
            const double* v = Value(m_input_count + j);
            const int n = OutputNode(j);
            if (!v || n < 0)
                continue;
            if (!calc->CheckOut(n, this, j))
                return false;
            if (m_triggered && is_infinite(*v))
                return calc->SetCmpError(this, "infinite output '" + get_csv(m_custom->m_outputs, j) + "'");
            const int sig = static_cast<size_t>(j) < m_extra.size() ? m_extra[static_cast<size_t>(j)] : 0;
            if (!calc->SetFunction(this, n, sig, m_triggered != 0, *v))
                return false;
        }
        return true;
    case 6:
        return m_triggered ? true : CalculateY(calc, t);
    case 7:
        if (m_triggered)
            return true;
        for (int j = 0; j < m_output_count; ++j) {
            const double* v = Value(m_input_count + j);
            const int n = OutputNode(j);
            if (!v || n < 0)
                continue;
            if (is_infinite(*v))
                return calc->SetCmpError(this, "infinite output '" + get_csv(m_custom->m_outputs, j) + "'");
            const int sig = static_cast<size_t>(j) < m_extra.size() ? m_extra[static_cast<size_t>(j)] : 0;
            // The value goes to the output's extra variable if CreateExtraNodes gave it one,
            // otherwise to the node itself.
            calc->FillFunction(sig ? sig : n, *v);
        }
        return true;
    case 11:
        if (m_triggered)
            m_logic_state = TriggerLevel(calc);
        return true;
    case 14: {
        // The groups lie behind the node numbers in the same array, which must therefore hold
        // twice m_node_count entries. Two inputs, one output and a trigger give 1, 2, 0, 3.
        int* groups = m_nodes.data() + m_node_count;
        for (int i = 0; i < m_node_count; ++i)
            groups[i] = i < m_input_count ? i + 1 : 0;
        if (m_triggered && m_node_count > 0)
            groups[m_node_count - 1] = m_input_count + 1;
        return true;
    }
    default:
        return true;
    }
}

// Gives consecutive extra variables to the outputs whose node type has bit 4 set. With first = 10
// and the last two of three outputs flagged, m_extra becomes 0, 10, 11 and the result is 2. Zero
// means no extra variable.
int CElemCode::CreateExtraNodes(CCalc* calc, int first)
{
    m_extra.assign(static_cast<size_t>(m_output_count), 0);
    m_extra_count = 0;
    m_first_extra = 0;
    if (m_triggered || m_output_count == 0)
        return 0;
    for (int j = 0; j < m_output_count; ++j)
        if (calc->GetNodeType(OutputNode(j)) & 4) {
            if (m_extra_count == 0)
                m_first_extra = first;
            m_extra[static_cast<size_t>(j)] = first + m_extra_count++;
        }
    return m_extra_count;
}

int CElemCode::GetExtraNode(int i)
{
    for (int e : m_extra)
        if (e != 0 && i-- == 0)
            return e;
    return 0;
}

// Detects a trigger change against the stored level. Without apply the change is only reported,
// and the stored level stays, so a later call with apply still sees it.
bool CElemCode::CheckZone(CCalc* calc, bool apply, bool& changed)
{
    if (!m_triggered)
        return true;
    const int level = TriggerLevel(calc);
    if (level == m_logic_state)
        return true;
    changed = true;
    if (!apply)
        return true;
    m_logic_state = level;
    // Only the change to level 1 runs the code; the change back just rearms the trigger, and the
    // outputs keep their values.
    return level == 1 ? CalculateY(calc, calc->t) : true;
}

// ---- initial conditions ------------------------------------------------------------

AnsiString CElemCode::SaveIC(bool set)
{
    AnsiString text;
    // Starts at 1 to leave out the time. All other variables are saved, not just those bound to
    // pins, in the list form that RunIC turns back into statements.
    for (int i = 1; i < m_vars.Count(); ++i) {
        const SVar* var = m_vars.GetVar(i);
        if (var->size <= 1) {
            add_csv(text, AnsiString(var->name), OutNumber(&var->elements[0]));
            continue;
        }
        for (size_t e = 0; e < var->elements.size(); ++e)
            add_csv(text, AnsiString(var->name) + "[" + AnsiString(static_cast<int>(e)) + "]",
                    OutNumber(&var->elements[e]));
    }
    if (text.IsEmpty())
        return AnsiString();
    // A query only names the parameter that would be saved and leaves m_ic unchanged.
    if (!set)
        return "IC";
    m_ic = text;
    AnsiString result;
    add_csv_list(result, "IC", text);
    return result;
}
