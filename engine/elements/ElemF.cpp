// CElemF: function blocks.

#include "ElemF.h"

#include "Calc.h"
#include "CirTools.h"
#include "CmpXml.h"
#include "CustomElemType.h"
#include "DocBase.h"
#include "Formula.h"
#include "Param.h"
#include "PictProgram.h"
#include "globals.h"
#include "xml.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace {


// The segment of a sorted axis that value falls in: the first j from 1 with
// axis[j] > value, else the last; 0 for a single value.
int segment(const double* axis, int n, double value)
{
    if (n < 2)
        return 0;
    for (int j = 1; j < n; ++j)
        if (axis[j] > value)
            return j;
    return n - 1;
}

// Position of value within segment j of axis, 0 when the ends compare equal.
double fraction(const double* axis, int j, double value)
{
    if (j <= 0 || CompareValues(axis[j - 1], axis[j]) == 0)
        return 0;
    return (value - axis[j - 1]) / (axis[j] - axis[j - 1]);
}

// x to the power e, extended to negative x as an odd function.
double odd_power(double x, double e)
{
    if (x == 0)
        return 0;
    if (e == 0)
        return x > 0 ? 1 : -1;
    if (e == 1)
        return x;
    if (e == 0.5)
        return x >= 0 ? std::sqrt(x) : -std::sqrt(-x);
    return x >= 0 ? std::pow(x, e) : -std::pow(-x, e);
}

}  // namespace

// ---- construction -------------------------------------------------------------

CElemF::CElemF(const SElemType* type) : CCmp(type), m_g(8, 0.0)
{
    m_k.SetFormulaVal(1);
    m_res.SetFormulaVal(1);
    m_pow.SetFormulaVal(1);
    m_max.SetFormulaVal(10);
    m_min.SetFormulaVal(-10);
    m_ic.SetFormulaVal(0);
    m_format_choice.texts = m_f_bus_format_text;
    m_format_choice.target = &m_format;
    m_clocked = m_type_no == tn_F_1C || m_type_no == tn_F_2C;
    m_vars.AddVar("t", nkDouble, 0);
    switch (m_type_no) {
    case tn_F_1:
    case tn_F_1C:
        m_table_param = "0,0";
        m_vars.AddVar("x", nkDouble, 0);
        break;
    case tn_F_2:
    case tn_F_2C:
        m_table_param = "0";
        m_vars.AddVar("x", nkDouble, 0);
        m_vars.AddVar("y", nkDouble, 0);
        break;
    default:
        m_custom_shape = true;
        break;
    }
}

CElemF::~CElemF() = default;

CCmp* CElemF::createcmp(const SElemType* type)
{
    try {
        return new CElemF(type);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

int CElemF::InputCount() const
{
    return std::max(0, m_node_count - 1 - (m_clocked ? 1 : 0));
}

// ---- custom types -------------------------------------------------------------

void CElemF::CreateCustom()
{
    if (m_type_no != tn_F_CUSTOM && m_type_no != tn_Y_BUS)
        return;
    CreateCustomCmp();
    m_custom->m_w = 2;
    m_custom->m_h = 3;
    m_custom->m_left[0] = 7;
    m_custom->m_right[0] = 2;
    m_custom->m_bottom = 0;
    m_custom->m_top = 0;
    m_custom->m_default_names = true;
    if (m_type_no == tn_F_CUSTOM) {
        m_custom->m_inputs = "x1,x2,x3";
        m_custom->m_outputs = "f";
        m_f = "x1";
    } else {
        m_custom->m_inputs = "2,1,0";
        m_custom->m_outputs = "bus";
    }
}

void CElemF::UpdateCustom()
{
    if (!m_custom)
        return;
    m_clocked = m_custom->m_bottom != 0;
    UpdateCustomCmp(m_clocked ? 2 : 1);
    BuildPicture();
    const int inputs = InputCount();
    if (m_type_no == tn_Y_BUS) {
        // Numbered from the bottom row up, listed top pin first.
        std::vector<int> rows;
        for (int row = 0; row < 256; ++row)
            if (m_custom->m_left[row / 32] & (1u << (row % 32)))
                rows.push_back(row);
        AnsiString names;
        const int n = static_cast<int>(rows.size());
        for (int i = 0; i < n; ++i)
            add_csv(names, AnsiString(), AnsiString(n - 1 - i));
        m_custom->m_inputs = names;
    } else {
        m_vars.ClearVarList();
        m_vars.AddVar("t", nkDouble, 0);
        for (int i = 0; i < inputs; ++i) {
            AnsiString name = get_csv(m_custom->m_inputs, i).Trim();
            if (name.IsEmpty())
                name = "x" + AnsiString(i + 1);
            m_vars.AddVar(name.c_str(), nkDouble, 0);
        }
    }
    if (static_cast<int>(m_g.size()) < inputs)
        m_g.assign(static_cast<size_t>(inputs), 0.0);
}

void CElemF::BuildPicture()
{
    const int w = 32 * m_custom->m_w, h = 32 * m_custom->m_h;
    const std::vector<CPin>& pins = m_custom->m_pins;
    const CPin* clock = m_clocked && !pins.empty() ? &pins.back() : nullptr;
    std::vector<int> p = {pcFill, 16, -16, w + 16, h - 16, pcMove, 16, -16, pcLine, w + 16, -16,
                          pcLine, w + 16, h - 16};
    if (clock) {
        const int cx = 32 * clock->m_pos.x;
        p.insert(p.end(), {pcLine, cx + 3, h - 16, pcMove, cx - 3, h - 16});
    }
    p.insert(p.end(), {pcLine, 16, h - 16, pcLine, 16, -16});
    for (const CPin& pin : pins) {
        const int x = pin.m_pos.x, y = pin.m_pos.y;
        if (&pin == clock) {
            p.insert(p.end(), {pcMove, 32 * x, 32 * y, pcLine, 32 * x, 32 * y - 10});
            continue;
        }
        const int d = pin.m_dir >= 0 && pin.m_dir < 4 ? pin.m_dir : 0;
        p.insert(p.end(), {pcMove, 32 * x, 32 * y, pcLine, 32 * x + 16 * cmp_dirx[d], 32 * y + 16 * cmp_diry[d]});
    }
    p.push_back(pcEnd);
    m_custom->SetPicture(std::move(p));
    if (!clock)
        return;
    const int cx = 32 * clock->m_pos.x, cy = 32 * clock->m_pos.y;
    m_custom->SetViewPicture(0, {pcMove, cx, cy - 20, pcLine, cx + 6, cy - 10, pcLine, cx - 6, cy - 10, pcLine, cx,
                                 cy - 20, pcEnd});
    m_custom->SetViewPicture(1, {pcMove, cx, cy - 10, pcLine, cx + 6, cy - 20, pcLine, cx - 6, cy - 20, pcLine, cx,
                                 cy - 10, pcEnd});
}

// ---- parameters and file form -------------------------------------------------

bool CElemF::SerializeCmp(CXMLNode* node, bool params_only, bool with_ic)
{
    if (!node || !SerializeCmpCore(node, params_only))
        return false;
    if (m_type_no == tn_Y_BUS) {
        SerializeIndex(node, "format", m_format, 2, m_name + " : Format");
        return true;
    }
    SerializeSafe(node, "func", m_f);
    node->SerializeFormula("k", &m_k);
    node->SerializeFormula("res", &m_res);
    node->SerializeFormula("pow", &m_pow);
    node->SerializeFormula("min", &m_min);
    node->SerializeFormula("max", &m_max);
    SerializeSafe(node, "table", m_table_param);
    if (IsTwoInput()) {
        SerializeSafe(node, "table_x", m_x);
        SerializeSafe(node, "table_y", m_y);
    }
    if (with_ic)
        node->SerializeFormula("func_ic", &m_ic);
    return true;
}

void* CElemF::Member(const char* name)
{
    struct SEntry {
        const char* name;
        void* member;
    };
    const SEntry entries[] = {{"f", &m_f},     {"K", &m_k},       {"resolution", &m_res}, {"power", &m_pow},
                              {"Max", &m_max}, {"Min", &m_min},   {"IC", &m_ic},          {"X", &m_x},
                              {"Y", &m_y},     {"Table", &m_table_param}, {"Format", &m_format_choice}};
    for (const SEntry& e : entries)
        if (std::strcmp(e.name, name) == 0)
            return e.member;
    return nullptr;
}

CParam* CElemF::GetParams()
{
    CParam* const tables[] = {m_param_f1,   m_param_f2,   m_param_pow,   m_param,         m_param_int,
                              m_param_lim,  m_param_gtlt, m_param_table, m_param_table_2, m_param_bus};
    for (CParam* table : tables)
        for (CParam* p = table; p->m_name; ++p)
            p->m_ptr = Member(p->m_name);
    return GetModel()->params;
}

bool CElemF::CheckParams(CCalc* calc)
{
    bool ok = true;
    const auto fail = [&](const AnsiString& text) {
        ok = false;
        if (calc)
            calc->SetCmpError(this, text);
    };
    // The first failing condition of one parameter; a NaN fails the bound.
    const auto check = [&](const CFormula& f, const char* name, bool negative) {
        const AnsiString n(name);
        if (f.m_invalid)
            fail(n + " : formula error");
        else if (negative && !(f.m_value >= 0))
            fail(n + " < 0");
        else if (std::isinf(f.m_value))
            fail(n + " = infinite");
    };
    switch (m_model) {
    case mn_SubCir:
        return true;
    case mn_Lim:
        check(m_max, "Max", false);
        check(m_min, "Min", false);
        if (!(m_min.m_value <= m_max.m_value))  // NaN in either too
            fail("Max < Min");
        return ok;
    case mn_Function:
    case mn_Table:
    case mn_Bus:
        break;
    case mn_Pwr:
        check(m_k, "K", false);
        check(m_pow, "power", false);
        break;
    case mn_Int:
        check(m_k, "K", false);
        check(m_res, "Resolution", true);
        break;
    default:
        check(m_k, "K", false);
        break;
    }
    check(m_ic, "IC", false);
    return ok;
}

int CElemF::GetCmpPinType(int)
{
    return 2;
}

int CElemF::CreateExtraNodes(CCalc* calc, int first)
{
    int count = 0;
    if (!m_clocked && calc)
        count = !calc->transient || (calc->GetNodeType(Node(OutPin())) & 4) ? 1 : 0;
    m_extra_count = count;
    m_first_extra = count ? first : 0;
    return count;
}

// ---- evaluation ---------------------------------------------------------------

double CElemF::Input(const CCalc* calc, int k) const
{
    if (k >= InputCount())
        return 0;
    const int n = Node(k);
    return n > 0 && static_cast<size_t>(n) < calc->Y.size() ? calc->Y[static_cast<size_t>(n)] : 0;
}

bool CElemF::Evaluate(CCalc* calc, double t, const double* in, double& y)
{
    if (SVar* v = m_vars.GetVar(0))
        SetDoubleNumber(&v->elements[0], t);
    const int inputs = InputCount();
    for (int k = 0; k < inputs; ++k)
        if (SVar* v = m_vars.GetVar(k + 1))
            SetDoubleNumber(&v->elements[0], in[k]);
    if (formula(m_f_parsed, m_f, y, calc->GetExprDoc(), &m_vars, calc->GetExprCmps(this), true, nullptr, nullptr,
                false, 0, false, nullptr))
        return true;
    return calc->SetCmpError(this, m_global_errstr);
}

double CElemF::Table1(double x, double* slope) const
{
    if (slope)
        *slope = 0;
    if (m_rows == 0)
        return 0;
    if (m_rows == 1)
        return m_data[1];
    const auto X = [&](int i) { return m_data[static_cast<size_t>(2 * i)]; };
    const auto Y = [&](int i) { return m_data[static_cast<size_t>(2 * i + 1)]; };
    int j = m_rows - 1;
    for (int i = 1; i < m_rows; ++i)
        if (X(i) > x) {
            j = i;
            break;
        }
    if (CompareValues(X(j - 1), X(j)) == 0)
        return Y(j - 1);
    const double s = (Y(j) - Y(j - 1)) / (X(j) - X(j - 1));
    if (slope)
        *slope = s;
    return Y(j - 1) + (x - X(j - 1)) * s;
}

double CElemF::Table2(double x, double y, double* gx, double* gy) const
{
    if (gx)
        *gx = 0;
    if (gy)
        *gy = 0;
    if (m_nx < 1 || m_ny < 1)
        return 0;
    const double* X = m_data.data();
    const double* Y = X + m_nx;
    const double* Z = Y + m_ny;
    const auto z = [&](int r, int c) { return Z[r * m_nx + c]; };
    const int i = segment(X, m_nx, x), j = segment(Y, m_ny, y);
    const double u = fraction(X, i, x), v = fraction(Y, j, y);
    const bool di = i > 0 && CompareValues(X[i - 1], X[i]) != 0;
    const bool dj = j > 0 && CompareValues(Y[j - 1], Y[j]) != 0;
    if (i > 0 && j > 0) {
        if (gx && di)
            *gx = ((1 - v) * (z(j - 1, i) - z(j - 1, i - 1)) + v * (z(j, i) - z(j, i - 1))) / (X[i] - X[i - 1]);
        if (gy && dj)
            *gy = ((1 - u) * (z(j, i - 1) - z(j - 1, i - 1)) + u * (z(j, i) - z(j - 1, i))) / (Y[j] - Y[j - 1]);
        return (1 - u) * (1 - v) * z(j - 1, i - 1) + u * (1 - v) * z(j - 1, i) + (1 - u) * v * z(j, i - 1) +
               u * v * z(j, i);
    }
    if (i > 0) {
        if (gx && di)
            *gx = (z(0, i) - z(0, i - 1)) / (X[i] - X[i - 1]);
        return (1 - u) * z(0, i - 1) + u * z(0, i);
    }
    if (j > 0) {
        if (gy && dj)
            *gy = (z(j, 0) - z(j - 1, 0)) / (Y[j] - Y[j - 1]);
        return (1 - v) * z(j - 1, 0) + v * z(j, 0);
    }
    return z(0, 0);
}

bool CElemF::CalculateY(CCalc* calc, double t)
{
    const double x = Input(calc, 0), y = Input(calc, 1), k = m_k.m_value;
    const bool two = IsTwoInput();
    double r = 0;
    switch (m_model) {
    case mn_Function: {
        const int inputs = InputCount();
        if (inputs == 1 && m_f == "x") {
            r = x;
            break;
        }
        m_in.resize(static_cast<size_t>(inputs));
        for (int i = 0; i < inputs; ++i)
            m_in[static_cast<size_t>(i)] = Input(calc, i);
        if (!Evaluate(calc, t, m_in.data(), r))
            return false;
        break;
    }
    case mn_Pwr: r = odd_power(x, two ? y : m_pow.m_value) * k; break;
    case mn_Abs: r = std::fabs(x) * k; break;
    case mn_Int: {
        const double q = m_res.m_value;
        r = q <= 0 ? x * k : k * q * std::floor(x / q + 0.5);
        break;
    }
    case mn_Lim: r = x >= m_max.m_value ? m_max.m_value : x <= m_min.m_value ? m_min.m_value : x; break;
    case mn_Mul: r = x * y * k; break;
    case mn_Div: r = y == 0 ? 0 : x / y * k; break;
    case mn_Sum: r = (x + y) * k; break;
    case mn_Sub: r = (x - y) * k; break;
    case mn_Max: r = (x > y ? x : y) * k; break;
    case mn_Min: r = (x < y ? x : y) * k; break;
    case mn_GT: r = calc->LogicalToDouble(x > y ? 1 : 0); break;
    case mn_LT: r = calc->LogicalToDouble(x < y ? 1 : 0); break;
    case mn_Mag: r = std::sqrt(x * x + y * y) * k; break;
    case mn_Phase: r = x == 0 && y == 0 ? 0 : std::atan2(x, y) * 180 / kEnginePi * k; break;
    case mn_Table: r = two ? Table2(x, y, nullptr, nullptr) : Table1(x, nullptr); break;
    case mn_Bus: {
        const int n = InputCount();
        double weight = 1;
        for (int i = n - 1; i >= 0; --i, weight *= 2) {
            const int pin = Node(i);
            const bool high = pin > 0 && static_cast<size_t>(pin) < calc->Y.size() && calc->GetLogical(pin);
            if (high)
                r += i == 0 && m_format == 1 ? -weight : weight;
        }
        break;
    }
    default:
        return true;
    }
    m_yout = r;
    return true;
}

bool CElemF::InitTable(CCalc* calc)
{
    m_data.clear();
    m_rows = m_nx = m_ny = 0;
    const auto parse = [&](const AnsiString& text, int count) {
        for (int i = 0; i < count; ++i) {
            double v = 0;
            if (!indig(get_csv(text, i).Trim(), v))
                return calc->SetCmpError(this, m_global_errstr);
            m_data.push_back(v);
        }
        return true;
    };
    try {
        if (!IsTwoInput()) {
            const int n = get_csv_count(m_table_param);
            if (n % 2 != 0)
                return calc->SetCmpError(this, "Wrong number of Table parameters");
            if (n < 2)
                return true;
            m_data.reserve(static_cast<size_t>(n));
            if (!parse(m_table_param, n))
                return false;
            m_rows = n / 2;
            return true;
        }
        const int64_t nx = get_csv_count(m_x), ny = get_csv_count(m_y);
        // An empty axis leaves nothing to interpolate over.
        if (nx < 1 || ny < 1 || get_csv_count(m_table_param) != nx * ny)
            return calc->SetCmpError(this, "Wwrong number of Table parameters");
        m_data.reserve(static_cast<size_t>(nx + ny + nx * ny));
        if (!parse(m_x, static_cast<int>(nx)) || !parse(m_y, static_cast<int>(ny)) ||
            !parse(m_table_param, static_cast<int>(nx * ny)))
            return false;
        m_nx = static_cast<int>(nx);
        m_ny = static_cast<int>(ny);
    } catch (const std::bad_alloc&) {
        m_data.clear();
        return calc->SetCmpError(this, "No enough memory");
    }
    return true;
}

bool CElemF::Linearize(CCalc* calc)
{
    std::fill(m_g.begin(), m_g.end(), 0.0);
    const int inputs = std::min(InputCount(), static_cast<int>(m_g.size()));
    const double x = Input(calc, 0), y = Input(calc, 1), k = m_k.m_value;
    double* g = m_g.data();
    switch (m_model) {
    case mn_Function:
        if (SVar* v = m_vars.GetVar(0))
            SetDoubleNumber(&v->elements[0], 0);
        for (int i = 0; i < inputs; ++i)
            if (SVar* v = m_vars.GetVar(i + 1))
                SetDoubleNumber(&v->elements[0], Input(calc, i));
        return calc->LinearizeFunction(m_f, calc->GetExprCmps(this), &m_vars, g, inputs);
    case mn_Pwr:
        if (!IsTwoInput())
            g[0] = k * m_pow.m_value * std::pow(x, m_pow.m_value - 1);
        else if (x != 0) {
            g[0] = k * y * std::pow(x, y - 1);
            g[1] = k * std::pow(x, y) * std::log(std::fabs(x));
        }
        break;
    case mn_Abs: g[0] = x > 0 ? k : x < 0 ? -k : 0; break;
    case mn_Lim: g[0] = m_min.m_value < x && x < m_max.m_value ? 1 : 0; break;
    case mn_Mul: g[0] = k * y; g[1] = k * x; break;
    case mn_Div:
        if (y != 0) {
            g[0] = k / y;
            g[1] = -k * x / (y * y);
        }
        break;
    case mn_Sum: g[0] = g[1] = k; break;
    case mn_Sub: g[0] = k; g[1] = -k; break;
    case mn_Max: (x > y ? g[0] : g[1]) = k; break;
    case mn_Min: (y > x ? g[0] : g[1]) = k; break;
    case mn_Mag: {
        const double r = std::sqrt(x * x + y * y);
        if (r != 0) {
            g[0] = k * x / r;
            g[1] = k * y / r;
        }
        break;
    }
    case mn_Phase:
        if (y != 0) {
            const double c = (180 / kEnginePi) / (1 + x * x / (y * y));
            g[0] = k * c / y;
            g[1] = -k * c * x / (y * y);
        }
        break;
    case mn_Table:
        if (IsTwoInput())
            Table2(x, y, &g[0], &g[1]);
        else
            Table1(x, &g[0]);
        break;
    default:
        break;
    }
    return true;
}

// ---- solver -------------------------------------------------------------------

bool CElemF::CalcFunc(CCalc* calc, int mode, double t)
{
    if (mode > 14)
        return true;
    const int out = Node(OutPin());
    switch (mode) {
    case 0:
        if (m_model != m_last_model)
            m_yout = m_ic.m_value;
        return m_model != mn_Table || InitTable(calc);
    case 1:
        m_data.clear();
        m_data.shrink_to_fit();
        m_rows = m_nx = m_ny = 0;
        return true;
    case 5:
        if (!calc->transient && calc->dynamic) {
            if (calc->fill_pass != 0 || m_clocked || m_first_extra == 0)
                return true;
            const int e = m_first_extra;
            calc->SetB(out, e, 1.0);
            calc->SetB(e, out, 1.0);
            const int inputs = std::min(InputCount(), static_cast<int>(m_g.size()));
            for (int k = 0; k < inputs; ++k)
                calc->AddB(e, Node(k), -m_g[static_cast<size_t>(k)]);
            return true;
        }
        if (calc->fill_pass != 1)
            return true;
        if (!calc->CheckOut(out, this, -1))
            return false;
        return calc->SetFunction(this, out, m_first_extra, m_clocked, m_yout);
    case 6:
        return m_clocked || CalculateY(calc, t);
    case 7:
        if (!m_clocked)
            calc->FillFunction(m_first_extra ? m_first_extra : out, m_yout);
        return true;
    case 11:
        if (m_clocked)
            m_logic_state = (calc->GetLogical(Node(ClockPin())) ? 1 : 0) ^ (m_view == 1 ? 1 : 0);
        return true;
    case 12:
        return m_clocked || Linearize(calc);
    case 14: {
        const size_t count = static_cast<size_t>(m_node_count);
        if (m_nodes.size() < 2 * count)
            return true;
        const int inputs = InputCount();
        for (int k = 0; k < inputs; ++k)
            m_nodes[count + static_cast<size_t>(k)] = k + 1;
        m_nodes[count + static_cast<size_t>(OutPin())] = 0;
        if (m_clocked)
            m_nodes[count + static_cast<size_t>(ClockPin())] = inputs + 1;
        return true;
    }
    default:
        return true;
    }
}

bool CElemF::CheckZone(CCalc* calc, bool apply, bool& changed)
{
    if (!m_clocked)
        return true;
    const int level = (calc->GetLogical(Node(ClockPin())) ? 1 : 0) ^ (m_view == 1 ? 1 : 0);
    if (level == m_logic_state)
        return true;
    changed = true;
    if (!apply)
        return true;
    m_logic_state = level;
    return level != 1 || CalculateY(calc, calc->t);
}

AnsiString CElemF::SaveIC(bool store)
{
    AnsiString text;
    if (!store) {
        add_csv(text, AnsiString(), "IC");
        return text;
    }
    m_ic.SetFormulaVal(m_yout);
    add_csv_double(text, "IC", m_yout);
    return text;
}

bool CElemF::GetTraceNodes(CCalc*, int, int& node_a, int& node_b, int& extra, double& factor)
{
    node_a = 0;
    node_b = Node(OutPin());
    extra = 0;
    factor = 0;
    return true;
}

void CElemF::CirTools(SCirTools* tools)
{
    if (tools && tools->code == 1 && tools->functions == 0)
        m_ic.SetFormulaVal(0);
}

// ---- type records -------------------------------------------------------------

const char* const CElemF::m_f_bus_format_text[] = {"Unsigned", "Signed", nullptr};

namespace {

CPin pin_1[2] = {CPin({0, 0}, 0, false), CPin({3, 0}, 2, true)};
CPin pin_1c[3] = {CPin({0, 0}, 0, false), CPin({3, 0}, 2, true), CPin({2, 1}, 3, false)};
CPin pin_2[3] = {CPin({0, 0}, 0, false), CPin({0, 2}, 0, false), CPin({3, 1}, 2, true)};
CPin pin_2c[4] = {CPin({0, 0}, 0, false), CPin({0, 2}, 0, false), CPin({3, 1}, 2, true), CPin({2, 3}, 3, false)};

constexpr TPoint body_1[2] = {{1, 0}, {2, 0}};
constexpr TPoint body_2[2] = {{1, 0}, {2, 2}};
constexpr TPoint body_custom[2] = {{0, 0}, {2, 2}};

#define ZQ9_BOX1 'f', 16, -16, 80, 16, 'm', 16, -16, 'l', 80, -16, 'l', 80, 16, 'l', 16, 16, 'l', 16, -16, 'm', 0, 0, \
    'l', 16, 0, 'm', 80, 0, 'l', 96, 0
#define ZQ9_BOX2 'f', 16, -16, 80, 80, 'm', 16, -16, 'l', 80, -16, 'l', 80, 80, 'l', 16, 80, 'l', 16, -16, 'm', 0, 0, \
    'l', 16, 0, 'm', 0, 64, 'l', 16, 64, 'm', 80, 32, 'l', 96, 32
const int pict_1[] = {ZQ9_BOX1, 0};
const int pict_1c[] = {ZQ9_BOX1, 'm', 64, 32, 'l', 64, 16, 0};
const int pict_2[] = {ZQ9_BOX2, 0};
const int pict_2c[] = {ZQ9_BOX2, 'm', 64, 96, 'l', 64, 80, 0};
// What a new custom function or bus builds (BuildPicture), for the palette
// and the element being placed.
const int pict_custom[] = {'f', 16, -16, 80, 80, 'm', 16, -16, 'l', 80, -16, 'l', 80, 80, 'l', 16, 80, 'l', 16, -16,
                           'm', 0, 0, 'l', 16, 0, 'm', 0, 32, 'l', 16, 32, 'm', 0, 64, 'l', 16, 64,
                           'm', 96, 32, 'l', 80, 32, 0};
#undef ZQ9_BOX2
#undef ZQ9_BOX1
// Edge marks of the clocked views.
const int pict_rise_1[] = {'m', 64, 6, 'l', 70, 16, 'l', 58, 16, 'l', 64, 6, 0};
const int pict_fall_1[] = {'m', 64, 16, 'l', 70, 6, 'l', 58, 6, 'l', 64, 16, 0};
const int pict_rise_2[] = {'m', 64, 70, 'l', 70, 80, 'l', 58, 80, 'l', 64, 70, 0};
const int pict_fall_2[] = {'m', 64, 80, 'l', 70, 70, 'l', 58, 70, 'l', 64, 80, 0};
// Model symbols, centred in the one- and two-input bodies.
#define ZQ9_SYM(name, text, y) const int name[] = {'s', 48, y, 8, text, 0};
ZQ9_SYM(sym_f1, 'f', 0)
ZQ9_SYM(sym_f2, 'f', 32)
ZQ9_SYM(sym_pwr1, '^', 0)
ZQ9_SYM(sym_pwr2, '^', 32)
ZQ9_SYM(sym_abs, '|', 0)
ZQ9_SYM(sym_int, 'i', 0)
ZQ9_SYM(sym_lim, 'L', 0)
ZQ9_SYM(sym_tab1, 'T', 0)
ZQ9_SYM(sym_tab2, 'T', 32)
ZQ9_SYM(sym_mul, '*', 32)
ZQ9_SYM(sym_div, '/', 32)
ZQ9_SYM(sym_sum, '+', 32)
ZQ9_SYM(sym_sub, '-', 32)
ZQ9_SYM(sym_max, 'M', 32)
ZQ9_SYM(sym_min, 'm', 32)
ZQ9_SYM(sym_mag, 'A', 32)
ZQ9_SYM(sym_phase, 'P', 32)
ZQ9_SYM(sym_gt, '>', 32)
ZQ9_SYM(sym_lt, '<', 32)
#undef ZQ9_SYM

const SElemView view_1[] = {{pin_1, nullptr, nullptr}, {nullptr, nullptr, nullptr}};
const SElemView view_1c[] = {{pin_1c, pict_rise_1, nullptr}, {pin_1c, pict_fall_1, nullptr},
                             {nullptr, nullptr, nullptr}};
const SElemView view_2[] = {{pin_2, nullptr, nullptr}, {nullptr, nullptr, nullptr}};
const SElemView view_2c[] = {{pin_2c, pict_rise_2, nullptr}, {pin_2c, pict_fall_2, nullptr},
                             {nullptr, nullptr, nullptr}};

}  // namespace

#define ZQ9_F(name, unit) CParam(pkFormula, name, unit)
CParam CElemF::m_param_f1[] = {CParam(2, "f", "V"), ZQ9_F("IC", "V"), CParam()};
CParam CElemF::m_param_f2[] = {CParam(2, "f", "V"), ZQ9_F("IC", "V"), CParam()};
CParam CElemF::m_param_pow[] = {ZQ9_F("power", nullptr), ZQ9_F("K", "V/V"), ZQ9_F("IC", "V"), CParam()};
CParam CElemF::m_param[] = {ZQ9_F("K", "V/V"), ZQ9_F("IC", "V"), CParam()};
CParam CElemF::m_param_int[] = {ZQ9_F("resolution", "V"), ZQ9_F("K", "V/V"), ZQ9_F("IC", "V"), CParam()};
CParam CElemF::m_param_lim[] = {ZQ9_F("Max", "V"), ZQ9_F("Min", "V"), ZQ9_F("IC", "V"), CParam()};
CParam CElemF::m_param_gtlt[] = {ZQ9_F("IC", "V"), CParam()};
CParam CElemF::m_param_table[] = {CParam(6, "Table", nullptr), ZQ9_F("IC", "V"), CParam()};
CParam CElemF::m_param_table_2[] = {CParam(3, "X", nullptr), CParam(3, "Y", nullptr), CParam(7, "Table", nullptr),
                                    ZQ9_F("IC", "V"), CParam()};
CParam CElemF::m_param_bus[] = {CParam(pkChoice, "Format", nullptr), ZQ9_F("IC", "V"), CParam()};
#undef ZQ9_F

#define ZQ9_M(name, number, params, main, pict) {name, mn_##number, CElemF::params, main, 0, mtV, pict}
const SElemModel CElemF::m_models_1[] = {
    ZQ9_M("Function", Function, m_param_f1, 0, sym_f1),  ZQ9_M("Pwr", Pwr, m_param_pow, -2, sym_pwr1),
    ZQ9_M("Abs", Abs, m_param, -2, sym_abs),             ZQ9_M("Int", Int, m_param_int, -2, sym_int),
    ZQ9_M("Lim", Lim, m_param_lim, -2, sym_lim),         ZQ9_M("Table", Table, m_param_table, -2, sym_tab1),
    {"SubCir", mn_SubCir, nullptr, 0, 0, mtV, sym_f1},   {nullptr, 0, nullptr, 0, 0, 0, nullptr}};
const SElemModel CElemF::m_models_2[] = {
    ZQ9_M("Function", Function, m_param_f2, 0, sym_f2), ZQ9_M("Mul", Mul, m_param, -2, sym_mul),
    ZQ9_M("Div", Div, m_param, -2, sym_div),            ZQ9_M("Sum", Sum, m_param, -2, sym_sum),
    ZQ9_M("Sub", Sub, m_param, -2, sym_sub),            ZQ9_M("Max", Max, m_param, -2, sym_max),
    ZQ9_M("Min", Min, m_param, -2, sym_min),            ZQ9_M("Pwr", Pwr, m_param, -2, sym_pwr2),
    ZQ9_M("Mag", Mag, m_param, -2, sym_mag),            ZQ9_M("Phase", Phase, m_param, -2, sym_phase),
    ZQ9_M("GT", GT, m_param_gtlt, -2, sym_gt),          ZQ9_M("LT", LT, m_param_gtlt, -2, sym_lt),
    ZQ9_M("Table", Table, m_param_table_2, -2, sym_tab2), {"SubCir", mn_SubCir, nullptr, 0, 0, mtV, sym_f2},
    {nullptr, 0, nullptr, 0, 0, 0, nullptr}};
const SElemModel CElemF::m_models_custom[] = {{"Function", mn_Function, CElemF::m_param_f1, 0, 0, mtV | mtI | mtP,
                                               nullptr},
                                              {nullptr, 0, nullptr, 0, 0, 0, nullptr}};
const SElemModel CElemF::m_models_bus[] = {{"Bus", mn_Bus, CElemF::m_param_bus, -2, 0, mtV, nullptr},
                                           {nullptr, 0, nullptr, 0, 0, 0, nullptr}};
#undef ZQ9_M

const SElemType CElemF::m_elemtype[6] = {
    {"F_1", tn_F_1, CElemF::createcmp, 2, body_1, pict_1, view_1, m_models_1, 0, "Function",
     TextPosBeside(body_1, 16, 16), 10220},
    {"F_1C", tn_F_1C, CElemF::createcmp, 3, body_1, pict_1c, view_1c, m_models_1, 0, "Function\nwith clock",
     TextPosBeside(body_1, 16, 32), 10225},
    {"F_2", tn_F_2, CElemF::createcmp, 3, body_2, pict_2, view_2, m_models_2, -1, "Function-2",
     TextPosBeside(body_2, 16, 16), 10230},
    {"F_2C", tn_F_2C, CElemF::createcmp, 4, body_2, pict_2c, view_2c, m_models_2, -1, "Function-2\nwith clock",
     TextPosBeside(body_2, 16, 32), 10235},
    {"F_CUSTOM", tn_F_CUSTOM, CElemF::createcmp, 0, body_custom, pict_custom, nullptr, m_models_custom, 0,
     "Custom function", TextPosBeside(body_custom, 16, 16), 10240},
    {"Y_BUS", tn_Y_BUS, CElemF::createcmp, 0, body_custom, pict_custom, nullptr, m_models_bus, 0, "Bus",
     TextPosBeside(body_custom, 16, 16), 10930},
};
