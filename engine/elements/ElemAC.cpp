// CElemAC: s- and z-domain transfer-function blocks.

#include "ElemAC.h"

#include "Calc.h"
#include "CmpXml.h"
#include "DocBase.h"
#include "Formula.h"
#include "Param.h"
#include "globals.h"
#include "xml.h"

#include <cmath>
#include <algorithm>
#include <complex>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Stamps blocks whose output is a transfer function H times their input, with H given as a
// formula, polynomials, roots or a frequency table. CalcFunc mode 0 must run first: it reduces
// polynomials and roots to m_num, m_den and the order m_n, on which CreateExtraNodes and the
// stamps rely. In AC analysis StampAC evaluates H at one frequency; in a transient run Stamp
// builds derivative chains for the s-domain polynomials and roots, and a plain gain for the other
// forms. Mode 2 copies the solved chain values into the members, from which SaveIC writes the list
// that mode 0 can read back.
bool is_poly(int model)
{
    return model >= mn_Poly1 && model <= mn_Poly5;
}

// The polynomial c (ascending powers) times (p - r1)... given as the
// factor's ascending coefficients; false when the degree would pass 5.
bool multiply(double* c, int& degree, const double* factor, int factor_degree)
{
    // The result array has room for degree 5, so a larger product must be refused before the loops
    // run.
    if (degree + factor_degree > CElemAC::kMaxOrder)
        return false;
    double r[CElemAC::kMaxOrder + 1] = {};
    // Adds each pair of terms at the sum of their powers: 1 + p times 2 + p, that is {1, 1} and
    // {2, 1}, gives {2, 3, 1}.
    for (int i = 0; i <= degree; ++i)
        for (int j = 0; j <= factor_degree; ++j)
            r[i + j] += c[i] * factor[j];
    degree += factor_degree;
    for (int i = 0; i <= CElemAC::kMaxOrder; ++i)
        c[i] = r[i];
    return true;
}

// A count item: a whole number, anything else counts as 0.
int count_item(const AnsiString& text)
{
    double v = 0;
    // The limit keeps the conversion within int and also rejects infinity. A negative whole number
    // passes, but the caller's loop then takes no roots.
    if (!indig(text, v) || v != std::floor(v) || std::fabs(v) > 1e6)
        return 0;
    return DoubleToInt(v);
}

// Starts at the highest power n: {2, 3, 1} at p = 1 runs 1, 4, 6.
std::complex<double> horner(const double* c, int n, std::complex<double> p)
{
    std::complex<double> r = 0;
    for (int k = n; k >= 0; --k)
        r = r * p + c[k];
    return r;
}

}  // namespace

// ---- construction -------------------------------------------------------------

CElemAC::CElemAC(const SElemType* type) : CCmp(type)
{
    // b0 = a0 = 1 and zeros elsewhere make a new block a plain gain of 1.
    for (int k = 0; k <= kMaxOrder; ++k) {
        m_b[k].SetFormulaVal(k == 0 ? 1 : 0);
        m_a[k].SetFormulaVal(k == 0 ? 1 : 0);
    }
    m_k.SetFormulaVal(1);
    m_table_param = "1,1,0,10,10,90";
}

CElemAC::~CElemAC() = default;

CCmp* CElemAC::createcmp(const SElemType* type)
{
    try {
        return new CElemAC(type);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Everything that concerns state hangs on this test: the extra unknowns, reading and saving the IC
// list, and the copying back in mode 2. The z-domain block has no chains.
bool CElemAC::HasChains() const
{
    return m_type_no == tn_F_S && (is_poly(m_model) || m_model == mn_Roots);
}

// ---- parameters and file form -------------------------------------------------

bool CElemAC::SerializeCmp(CXMLNode* node, bool params_only, bool with_ic)
{
    if (!node || !SerializeCmpCore(node, params_only))
        return false;
    SerializeSafe(node, "f", m_f);
    for (int k = 0; k <= kMaxOrder; ++k)
        node->SerializeFormula("b" + AnsiString(k), &m_b[k]);
    for (int k = 0; k <= kMaxOrder; ++k)
        node->SerializeFormula("a" + AnsiString(k), &m_a[k]);
    node->SerializeFormula("k", &m_k);
    m_roots = node->Attribute("roots", m_roots);
    SerializeSafe(node, "table", m_table_param);
    SerializeSafe(node, "file", m_file_param);
    // Without with_ic the present m_ic stays as it is.
    if (with_ic)
        m_ic = node->Attribute("ic", m_ic);
    return true;
}

void* CElemAC::Member(const char* name)
{
    // The conditions are tested in order, so a name that is empty or one character long is not
    // read past its terminator.
    if ((name[0] == 'a' || name[0] == 'b') && name[1] >= '0' && name[1] <= '5' && name[2] == 0)
        return name[0] == 'a' ? &m_a[name[1] - '0'] : &m_b[name[1] - '0'];
    if (std::strcmp(name, "f") == 0)
        return &m_f;
    if (std::strcmp(name, "K") == 0)
        return &m_k;
    if (std::strcmp(name, "Roots") == 0)
        return &m_roots;
    if (std::strcmp(name, "IC") == 0)
        return &m_ic;
    if (std::strcmp(name, "Table") == 0)
        return &m_table_param;
    if (std::strcmp(name, "File") == 0)
        return &m_file_param;
    // The members have different types, so the kind in the parameter table must fit the member
    // returned for that name. A name unknown here leaves a null pointer in the table.
    return nullptr;
}

CParam* CElemAC::GetParams()
{
    // The parameter tables are static and shared by all blocks, so each call points them at this
    // object. The pointers hold only until GetParams runs for another block. A new table has to be
    // listed here, or its entries keep their null pointers.
    CParam* const tables[] = {m_param_f,      m_param_roots,   m_param_table,   m_param_file,   m_param_poly1s,
                              m_param_poly2s, m_param_poly3s,  m_param_poly4s,  m_param_poly5s, m_param_poly1z,
                              m_param_poly2z, m_param_poly3z,  m_param_poly4z,  m_param_poly5z};
    for (CParam* table : tables)
        for (CParam* p = table; p->m_name; ++p)
            p->m_ptr = Member(p->m_name);
    // All tables are bound, but only the one of the present model is returned.
    return GetModel()->params;
}

bool CElemAC::CheckParams(CCalc* calc)
{
    bool ok = true;
    // Records the failure without returning, so that one run can report several errors. A null
    // calc still gives the right result, just without messages.
    const auto fail = [&](const AnsiString& text) {
        ok = false;
        if (calc)
            calc->SetCmpError(this, text);
    };
    const auto check = [&](const CFormula& f, const AnsiString& name) {
        if (f.m_invalid)
            fail(name + " : formula error");
        if (std::isinf(f.m_value))
            fail(name + " = infinite");
    };
    if (is_poly(m_model)) {
        // Relies on mn_Poly1 to mn_Poly5 being consecutive: Poly3 gives order 3.
        const int n = m_model - mn_Poly1 + 1;
        for (int k = 0; k <= n; ++k) {
            // b0, b1, a0, a1, then b2, a2 and so on.
            if (k == 1)
                continue;
            if (k == 0) {
                check(m_b[0], "b0");
                check(m_b[1], "b1");
                check(m_a[0], "a0");
                check(m_a[1], "a1");
                continue;
            }
            check(m_b[k], "b" + AnsiString(k));
            check(m_a[k], "a" + AnsiString(k));
        }
        bool zero = true;
        // Only coefficients up to the model's order count: Poly1 with a0 = a1 = 0 fails even if a2
        // is 1.
        for (int k = 0; k <= n; ++k)
            zero = zero && m_a[k].m_value == 0;
        if (zero)
            fail("zero denominator");
        return ok;
    }
    // The table serves the AC sweep and K stands in for it elsewhere, so only the parameter that
    // the present analysis uses is checked.
    const bool ac = calc && !calc->transient && calc->dynamic;
    switch (m_model) {
    case mn_Roots:
        check(m_k, "K");
        break;
    case mn_Table:
        if (ac && m_table_param.IsEmpty())
            fail("No table data");
        else if (!ac)
            check(m_k, "K");
        break;
    case mn_File:
        if (!ac)
            check(m_k, "K");
        break;
    default:
        break;
    }
    return ok;
}

int CElemAC::GetCmpPinType(int)
{
    return 5;
}

int CElemAC::CreateExtraNodes(CCalc* calc, int first)
{
    // Two unknowns per order: first the n derivatives of the output, then the n of the input. With
    // n = 2 and first = 10 they are 10, 11 and 12, 13. AC analysis evaluates H directly and needs
    // none.
    const int count = calc && calc->transient && HasChains() ? 2 * m_n : 0;
    m_extra_count = count;
    m_first_extra = count > 0 ? first : 0;
    return count;
}

bool CElemAC::RootsToPoly(CCalc* calc)
{
    m_n = 0;
    for (int k = 0; k <= kMaxOrder; ++k)
        m_num[k] = m_den[k] = k == 0 ? 1 : 0;
    // The list holds a count and that many re, im pairs for the numerator, then the same for the
    // denominator. "0,2,-1,0,-2,0" means no zeros and poles at -1 and -2, so m_den becomes {2, 3,
    // 1}.
    const int count = get_csv_count(m_roots);
    if (count < 3)
        return true;
    const auto item = [&](int i) { return get_csv(m_roots, i).Trim(); };
    const auto fail = [&]() { return calc ? calc->SetCmpError(this, "Error converting roots to polynomials") : false; };
    int at = 0;
    int counts[2] = {0, 0};
    int degrees[2] = {0, 0};
    for (int section = 0; section < 2; ++section) {
        if (at >= count)
            return fail();
        const int n = count_item(item(at++));
        counts[section] = n;
        double* c = section == 0 ? m_num : m_den;
        for (int taken = 0; taken < n;) {
            double re = 0, im = 0;
            if (at + 1 >= count || !indig(item(at), re) || !indig(item(at + 1), im))
                return fail();
            at += 2;
            // A real root re contributes the factor p - re.
            if (im == 0) {
                const double f[2] = {-re, 1};
                if (!multiply(c, degrees[section], f, 1))
                    return fail();
                ++taken;
                continue;
            }
            // The conjugate follows; its pair is skipped unread but must be there.
            if (at + 1 >= count)
                return fail();
            at += 2;
            // A complex pair is multiplied in as one real factor: -1 ± 2j gives {5, 2, 1}. It
            // counts as two roots.
            const double f[3] = {re * re + im * im, -2 * re, 1};
            if (!multiply(c, degrees[section], f, 2))
                return fail();
            taken += 2;
        }
    }
    // The order is the degree actually multiplied in: a complex pair counted
    // once would otherwise lose its square term and give a wrong H.
    m_n = std::max(std::max(counts[0], counts[1]), std::max(degrees[0], degrees[1]));
    if (m_n > kMaxOrder)
        return fail();
    // K scales the numerator alone, so the roots themselves stay put.
    for (int k = 0; k <= kMaxOrder; ++k)
        m_num[k] *= m_k.m_value;
    return true;
}

bool CElemAC::CalcFunc(CCalc* calc, int mode, double t)
{
    if (mode > 14)
        return true;
    switch (mode) {
    case 0:
        // The z-domain block depends on a document setting that StampAC evaluates at each
        // frequency; a missing one is reported before any stamping.
        if (m_type_no == tn_F_Z && (!calc->doc || calc->doc->zparam.IsEmpty()))
            return calc->SetCmpError(this, "z-parameter not defined");
        switch (m_model) {
        case mn_File:
            if (!CmpInitFile(calc))
                return false;
            break;
        case mn_Table:
            if (!CmpInitTable(calc))
                return false;
            break;
        case mn_Roots:
            if (!RootsToPoly(calc))
                return false;
            break;
        default:
            if (is_poly(m_model)) {
                m_n = m_model - mn_Poly1 + 1;
                // All six coefficients are copied, but the stamps go no further than m_n.
                for (int k = 0; k <= kMaxOrder; ++k) {
                    m_num[k] = m_b[k].m_value;
                    m_den[k] = m_a[k].m_value;
                }
            }
            break;
        }
        // The stored state survives when the model is the same as m_last_model. Otherwise it is
        // cleared and loaded from the IC list.
        if (m_model == m_last_model || !HasChains())
            return true;
        m_y = 0;
        for (int k = 0; k < kMaxOrder; ++k)
            m_w[k] = m_x[k] = 0;
        {
            const int items = std::min(get_csv_count(m_ic), 2 * kMaxOrder + 1);
            // Item 0 is the output, items 1 to 5 the input derivatives and 6 to 10 the output
            // derivatives, the order SaveIC writes. Item 6 thus lands in m_x[0]. An unreadable
            // item leaves its value at 0.
            for (int i = 0; i < items; ++i) {
                double v = 0;
                if (!indig(get_csv(m_ic, i).Trim(), v))
                    continue;
                if (i == 0)
                    m_y = v;
                else if (i <= kMaxOrder)
                    m_w[i - 1] = v;
                else
                    m_x[i - 1 - kMaxOrder] = v;
            }
        }
        return true;
    case 1:
        m_table.clear();
        m_table_rows = 0;
        return true;
    case 2:
        // Takes the solution over into the members. The chains are read only if their unknowns
        // were really allocated; otherwise the indices would point at foreign unknowns.
        if (HasChains() && calc && !calc->Y.empty()) {
            m_y = calc->Y[static_cast<size_t>(Node(1))];
            for (int k = 0; k < m_n && m_extra_count == 2 * m_n; ++k) {
                m_x[k] = calc->Y[static_cast<size_t>(m_first_extra + k)];
                m_w[k] = calc->Y[static_cast<size_t>(m_first_extra + m_n + k)];
            }
        }
        return true;
    case 5:
        return calc->fill_pass != 1 || Stamp(calc, t);
    case 14:
        // The group numbers follow the node numbers in m_nodes: the input pin gets 1, the output
        // pin 0.
        if (m_nodes.size() >= 2 * static_cast<size_t>(m_node_count) && m_node_count >= 2) {
            m_nodes[static_cast<size_t>(m_node_count)] = 1;
            m_nodes[static_cast<size_t>(m_node_count) + 1] = 0;
        }
        return true;
    default:
        return true;
    }
}

bool CElemAC::Stamp(CCalc* calc, double t)
{
    const int in = Node(0), out = Node(1);
    if (!calc->CheckOut(out, this, -1))
        return false;
    // The output row is cleared before the branches below add their terms to it.
    calc->ClearB(out);
    // In AC analysis the argument t carries the frequency; the operating point of a transient run
    // is taken at frequency 0.
    if (!calc->transient || calc->ac_op)
        return StampAC(calc, calc->transient ? 0 : t);
    if (m_type_no == tn_F_Z) {
        calc->AddB(out, in, -1.0);
        return true;
    }
    switch (m_model) {
    case mn_Function: {
        CVarList vars;
        // A transient run cannot follow a free formula of frequency, so its value at frequency 0
        // serves as a constant gain. An empty or failing formula gives gain 0.
        vars.CreateFreqVarlist();
        vars.SetFreqVarlist(0);
        double v = 0;
        if (m_f.IsEmpty() || !formula(m_f, v, calc->GetExprDoc(), &vars, calc->GetExprCmps(this), false, nullptr,
                                      nullptr, false, 0, false, nullptr))
            v = 0;
        calc->AddB(out, in, -v);
        return true;
    }
    case mn_Table:
    case mn_File:
        calc->AddB(out, in, -m_k.m_value);
        return true;
    default:
        break;
    }
    // If the allocated unknowns do not fit the order, the chains are left out and only a0 and b0
    // act.
    const int n = m_extra_count == 2 * m_n ? m_n : 0;
    const int first = m_first_extra;
    // With a0 = 0, as in 1/s, the steady state does not determine the output, and its diagonal
    // entry would be 0. The row therefore sets the output to the stored m_y.
    if (!calc->dynamic && m_den[0] == 0) {
        calc->SetB(out, out, 1.0);
        calc->SetY(out, m_y);
        return true;
    }
    // The output row reads a0·y + Σ a(k+1)·x_k = b0·u + Σ b(k+1)·w_k, where x_k and w_k are the
    // derivatives of order k + 1 of output y and input u. For H = 1 / (1 + 2s) that is y + 2·x_0 =
    // u.
    calc->SetB(out, out, m_den[0]);
    calc->AddB(out, in, -m_num[0]);
    for (int k = 0; k < n; ++k) {
        const int xk = first + k, wk = first + n + k;
        calc->AddB(out, xk, m_den[k + 1]);
        calc->SetB(xk, xk, 1.0);
        calc->AddB(out, wk, -m_num[k + 1]);
        calc->SetB(wk, wk, 1.0);
    }
    if (calc->dynamic) {
        // Each chain unknown equals the time derivative of the one before it; the first link
        // differentiates the output or the input itself.
        for (int k = 0; k < n; ++k) {
            const int xk = first + k, wk = first + n + k;
            calc->SetC(xk, k == 0 ? out : xk - 1, -1.0);
            calc->SetC(wk, k == 0 ? in : wk - 1, -1.0);
        }
    } else {
        // Without dynamics nothing can be differentiated, so the derivatives are fixed at their
        // stored values.
        for (int k = 0; k < n; ++k) {
            calc->SetY(first + k, m_x[k]);
            calc->SetY(first + n + k, m_w[k]);
        }
    }
    return true;
}

bool CElemAC::StampAC(CCalc* calc, double f)
{
    const int in = Node(0), out = Node(1);
    // The static solution passes the input through with gain 1, whatever H is.
    if (!calc->dynamic) {
        calc->AddB(out, in, -1.0);
        return true;
    }
    CVarList vars;
    vars.CreateFreqVarlist();
    vars.SetFreqVarlist(f);
    CExprDoc* doc = calc->GetExprDoc();
    CExprCmps* cmps = calc->GetExprCmps(this);
    std::complex<double> h = 0;
    std::complex<double> z = 0;
    if (m_type_no == tn_F_Z) {
        SVar* var = vars.AddVar("z", nkComplex, 0);
        SNumber number{};
        double r = 0;
        // The document's z-parameter is evaluated at this frequency, and its complex result
        // becomes the variable z that the block's own formula can use.
        if (!formula(calc->doc->zparam, r, doc, &vars, cmps, false, nullptr, &number, false, 0, false, nullptr))
            return calc->SetCmpError(this, m_global_errstr);
        ConvertNumber(&number, nkComplex);
        z = {number.value.d, number.im};
        // AddVar may have moved the list; find the entry again.
        var = vars.FindVar("z");
        if (var)
            SetComplexNumber(&var->elements[0], z.real(), z.imag());
    }
    switch (m_model) {
    case mn_Function:
        if (!m_f.IsEmpty()) {
            SNumber number{};
            double r = 0;
            if (!formula(m_f, r, doc, &vars, cmps, false, nullptr, &number, false, 0, false, nullptr))
                return calc->SetCmpError(this, m_global_errstr);
            ConvertNumber(&number, nkComplex);
            h = {number.value.d, number.im};
        }
        break;
    case mn_Table:
    case mn_File: {
        double re = 0, im = 0;
        const bool linear = calc->ac_scale != 0;  // the sweep's spacing
        if (GetInterpolatedFreqData(m_table.data(), m_table_rows, linear, f, &re, &im))
            h = {re, im};
        else
            calc->ac_solve = false;
        break;
    }
    default: {
        std::complex<double> p;
        if (m_type_no == tn_F_Z) {
            if (std::norm(z) == 0)
                return calc->SetCmpError(this, "z = 0");
            // The coefficients belong to ascending powers of 1/z, so m_num = {0, 1} with m_den =
            // {1, 0} is a delay by one sample.
            p = 1.0 / z;
        } else {
            SVar* w = vars.FindVar("w");
            p = {0, w ? w->elements[0].value.d : 0};
        }
        const std::complex<double> d = horner(m_den, m_n, p);
        // Exactly on a pole, such as 1/s at w = 0, the division is skipped and h stays 0.
        if (std::norm(d) != 0)
            h = horner(m_num, m_n, p) / d;
        break;
    }
    }
    // The real part goes to B and the imaginary part to C. H = 1 / (1 + 2s) at w = 0.5 is 0.5 -
    // 0.5j, which adds -0.5 to B and 0.5 to C.
    calc->AddB(out, in, -h.real());
    calc->AddC(out, in, -h.imag());
    return true;
}

AnsiString CElemAC::SaveIC(bool store)
{
    AnsiString text;
    if (!HasChains())
        return text;
    // Without store the caller gets an IC entry with an empty value, and m_ic is not touched.
    if (!store) {
        add_csv(text, AnsiString(), "IC");
        return text;
    }
    // Writes the output and both chains at full length, eleven items, so that positions do not
    // depend on the order. Mode 2 must have copied the solution first, or older values are saved.
    AnsiString list;
    add_csv_double(list, AnsiString(), m_y);
    for (double v : m_w)
        add_csv_double(list, AnsiString(), v);
    for (double v : m_x)
        add_csv_double(list, AnsiString(), v);
    m_ic = list;
    add_csv_list(text, "IC", list);
    return text;
}

bool CElemAC::GetTraceNodes(CCalc*, int, int& node_a, int& node_b, int& extra, double& factor)
{
    // The trace is the output voltage against node 0. No current unknown is reported, which fits
    // the models below: they offer mtV alone.
    node_a = 0;
    node_b = Node(1);
    extra = 0;
    factor = 0;
    return true;
}

// ---- type records -------------------------------------------------------------

namespace {

CPin pin_f[2] = {CPin({0, 0}, 0, false), CPin({3, 0}, 2, true)};
constexpr TPoint body_f[2] = {{1, 0}, {2, 0}};
// The leads end at x = 0 and x = 96, where pin_f has its pins: 3 grid units × 32 = 96.
const int pict_f[] = {'f', 16, -16, 80, 16, 'm', 16, -16, 'l', 80, -16, 'l', 80, 16, 'l', 16, 16, 'l', 16, -16,
                      'm', 0, 0, 'l', 16, 0, 'm', 80, 0, 'l', 96, 0, 0};
const SElemView view_f[] = {{pin_f, nullptr, nullptr}, {nullptr, nullptr, nullptr}};

}  // namespace

// The member pointer stays null here because the tables belong to no single block; GetParams fills
// it in. The names must match those in Member, including case.
#define ZQ9_F(name) CParam(pkFormula, name, nullptr)
CParam CElemAC::m_param_f[] = {CParam(2, "f", nullptr), CParam()};
// The closing CParam() has no name and ends the loop in GetParams, so each table needs it.
CParam CElemAC::m_param_poly1s[] = {ZQ9_F("b0"), ZQ9_F("b1"), ZQ9_F("a0"), ZQ9_F("a1"),
                                    CParam(pkText, "IC", nullptr), CParam()};
CParam CElemAC::m_param_poly2s[] = {ZQ9_F("b0"), ZQ9_F("b1"), ZQ9_F("b2"), ZQ9_F("a0"), ZQ9_F("a1"), ZQ9_F("a2"),
                                    CParam(pkText, "IC", nullptr), CParam()};
CParam CElemAC::m_param_poly3s[] = {ZQ9_F("b0"), ZQ9_F("b1"), ZQ9_F("b2"), ZQ9_F("b3"), ZQ9_F("a0"),
                                    ZQ9_F("a1"), ZQ9_F("a2"), ZQ9_F("a3"), CParam(pkText, "IC", nullptr),
                                    CParam()};
CParam CElemAC::m_param_poly4s[] = {ZQ9_F("b0"), ZQ9_F("b1"), ZQ9_F("b2"), ZQ9_F("b3"), ZQ9_F("b4"),
                                    ZQ9_F("a0"), ZQ9_F("a1"), ZQ9_F("a2"), ZQ9_F("a3"), ZQ9_F("a4"),
                                    CParam(pkText, "IC", nullptr), CParam()};
CParam CElemAC::m_param_poly5s[] = {ZQ9_F("b0"), ZQ9_F("b1"), ZQ9_F("b2"), ZQ9_F("b3"), ZQ9_F("b4"),
                                    ZQ9_F("b5"), ZQ9_F("a0"), ZQ9_F("a1"), ZQ9_F("a2"), ZQ9_F("a3"),
                                    ZQ9_F("a4"), ZQ9_F("a5"), CParam(pkText, "IC", nullptr), CParam()};
// The z-domain tables have no IC entry, since those blocks keep no chains.
CParam CElemAC::m_param_poly1z[] = {ZQ9_F("b0"), ZQ9_F("b1"), ZQ9_F("a0"), ZQ9_F("a1"), CParam()};
CParam CElemAC::m_param_poly2z[] = {ZQ9_F("b0"), ZQ9_F("b1"), ZQ9_F("b2"), ZQ9_F("a0"),
                                    ZQ9_F("a1"), ZQ9_F("a2"), CParam()};
CParam CElemAC::m_param_poly3z[] = {ZQ9_F("b0"), ZQ9_F("b1"), ZQ9_F("b2"), ZQ9_F("b3"), ZQ9_F("a0"),
                                    ZQ9_F("a1"), ZQ9_F("a2"), ZQ9_F("a3"), CParam()};
CParam CElemAC::m_param_poly4z[] = {ZQ9_F("b0"), ZQ9_F("b1"), ZQ9_F("b2"), ZQ9_F("b3"), ZQ9_F("b4"),
                                    ZQ9_F("a0"), ZQ9_F("a1"), ZQ9_F("a2"), ZQ9_F("a3"), ZQ9_F("a4"), CParam()};
CParam CElemAC::m_param_poly5z[] = {ZQ9_F("b0"), ZQ9_F("b1"), ZQ9_F("b2"), ZQ9_F("b3"), ZQ9_F("b4"), ZQ9_F("b5"),
                                    ZQ9_F("a0"), ZQ9_F("a1"), ZQ9_F("a2"), ZQ9_F("a3"), ZQ9_F("a4"), ZQ9_F("a5"),
                                    CParam()};
CParam CElemAC::m_param_roots[] = {ZQ9_F("K"), CParam(pkRoots, "Roots", nullptr), CParam(pkText, "IC", nullptr),
                                   CParam()};
// K belongs in this table and the next because a transient run uses it as the gain in place of the
// frequency data.
CParam CElemAC::m_param_table[] = {CParam(pkTable2, "Table", nullptr), ZQ9_F("K"), CParam()};
CParam CElemAC::m_param_file[] = {CParam(9, "File", nullptr), ZQ9_F("K"), CParam()};
#undef ZQ9_F

// ZQ9_POLY(2, s) expands to the name "Poly2", the model mn_Poly2 and the table m_param_poly2s.
#define ZQ9_POLY(k, t) {"Poly" #k, mn_Poly##k, CElemAC::m_param_poly##k##t, -1, 0, mtV, nullptr}
const SElemModel CElemAC::m_models_s[] = {
    {"Function", mn_Function, CElemAC::m_param_f, 0, 0, mtV, nullptr},
    ZQ9_POLY(1, s), ZQ9_POLY(2, s), ZQ9_POLY(3, s), ZQ9_POLY(4, s), ZQ9_POLY(5, s),
    {"Roots", mn_Roots, CElemAC::m_param_roots, -1, 0, mtV, nullptr},
    {"Table", mn_Table, CElemAC::m_param_table, -1, 0, mtV, nullptr},
    {"File", mn_File, CElemAC::m_param_file, -1, 0, mtV, nullptr},
    {nullptr, 0, nullptr, 0, 0, 0, nullptr}};
// Roots, Table and File are offered for the s-domain only; HasChains accepts mn_Roots for that
// type alone.
const SElemModel CElemAC::m_models_z[] = {
    {"Function", mn_Function, CElemAC::m_param_f, 0, 0, mtV, nullptr},
    ZQ9_POLY(1, z), ZQ9_POLY(2, z), ZQ9_POLY(3, z), ZQ9_POLY(4, z), ZQ9_POLY(5, z),
    {nullptr, 0, nullptr, 0, 0, 0, nullptr}};
#undef ZQ9_POLY

const SElemType CElemAC::m_elemtype[2] = {
    {"F_S", tn_F_S, CElemAC::createcmp, 2, body_f, pict_f, view_f, m_models_s, 0, "s-function",
     TextPosBeside(body_f, 16, 16), 10270},
    {"F_Z", tn_F_Z, CElemAC::createcmp, 2, body_f, pict_f, view_f, m_models_z, 0, "z-function",
     TextPosBeside(body_f, 16, 16), 10280},
};
