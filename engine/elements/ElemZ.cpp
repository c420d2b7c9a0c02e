// CElemZ: impedances given by formula, polynomials, roots or tables.

#include "ElemZ.h"

#include "Calc.h"
#include "CmpXml.h"
#include "Formula.h"
#include "Param.h"
#include "globals.h"
#include "globalsCipher.h"
#include "xml.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <new>
#include <string>
#include <vector>

namespace {

CPin pin_z_z[2] = {CPin({2, 0}, 2, true), CPin({0, 0}, 0, false)};

constexpr TPoint body_z_z[2] = {{0, 0}, {2, 0}};

// Drawing units are 1/32 of a grid unit: a box with a Z between the leads.
const int pict_z_z[] = {'m', 0, 0, 'l', 16, 0, 'r', 16, -8, 48, 8, 's', 32, 0, 12, 'Z', 'm', 48, 0, 'l', 64, 0, 0};

const SElemView view_z_z[] = {{pin_z_z, nullptr, nullptr}, {nullptr, nullptr, nullptr}};

constexpr int kZTraces = mtV | mtI | mtP;
// The highest degree of numerator and denominator, giving six coefficients each. Raising it takes
// more than this line: m_icState is indexed with a literal 5 as the offset of its second half and
// filled up to a literal 10, and the models and parameter tables stop at Poly5.
constexpr int kMaxOrder = 5;

// The plain "roots" attribute ends at the next double quote.
bool fits_plain_attribute_z(const AnsiString& s)
{
    return s.str().find('"') == std::string::npos;
}

// An AC frequency point, as opposed to a transient run or the operating
// point of an AC analysis.
bool is_ac_point(const CCalc* calc)
{
    return !calc->transient && calc->dynamic != 0;
}

std::vector<AnsiString> split_commas(const AnsiString& text)
{
    std::vector<AnsiString> items;
    const std::string s = text.str();
    size_t from = 0;
    // Empty text gives no items, but an empty field is kept so that positions hold: "1,,2," yields
    // "1", "", "2" and "".
    while (!s.empty()) {
        const size_t at = s.find(',', from);
        items.emplace_back(AnsiString(s.substr(from, at == std::string::npos ? std::string::npos : at - from)).Trim());
        if (at == std::string::npos)
            break;
        from = at + 1;
    }
    return items;
}

// p·(s - r), or p·(s² - 2·r·s + r² + q²) for a pair r ± jq; false when
// the degree would pass the six coefficients.
bool multiply_root(double* p, int& degree, double r, double q, bool pair)
{
    const int add = pair ? 2 : 1;
    // The highest write below is out[degree + add], so this test keeps it inside the array. On
    // refusal p and degree stay as they were.
    if (degree + add > kMaxOrder)
        return false;
    // Coefficients run from the constant term up. Multiplying {1} by the pair -1 ± j2 gives c1 = 2
    // and c0 = 5, hence {5, 2, 1}, which is s² + 2s + 5. A single root needs c1 alone.
    const double c1 = pair ? -2 * r : -r;
    const double c0 = pair ? r * r + q * q : 0;
    // The product is gathered apart from p because each p[i] feeds two or three terms; working in
    // place would spoil coefficients still to be read.
    double out[kMaxOrder + 1] = {};
    for (int i = 0; i <= degree; ++i) {
        if (pair) {
            out[i + 2] += p[i];
            out[i + 1] += c1 * p[i];
            out[i] += c0 * p[i];
        } else {
            out[i + 1] += p[i];
            out[i] += c1 * p[i];
        }
    }
    for (int i = 0; i <= kMaxOrder; ++i)
        p[i] = out[i];
    degree += add;
    return true;
}

std::complex<double> horner_z(const double* c, int n, std::complex<double> s)
{
    // Starts from the top coefficient: for n = 2 the result is (c2·s + c1)·s + c0. With n = 0 it
    // is c[0] whatever s is.
    std::complex<double> v = c[n];
    for (int k = n - 1; k >= 0; --k)
        v = v * s + c[k];
    return v;
}

}  // namespace

// The name must be one letter and one digit, since GetParams picks the array from the first
// character and the index from the second.
#define ZQ9_B(n) CParam(pkFormula, "b" #n, "")
#define ZQ9_A(n) CParam(pkFormula, "a" #n, "")
CParam CElemZ::m_param_z[] = {CParam(2, "z", "Ohm"), CParam()};
CParam CElemZ::m_param_poly1s[] = {ZQ9_B(0), ZQ9_B(1), ZQ9_A(0), ZQ9_A(1), CParam(pkText, "IC", nullptr), CParam()};
CParam CElemZ::m_param_poly2s[] = {ZQ9_B(0), ZQ9_B(1), ZQ9_B(2), ZQ9_A(0), ZQ9_A(1), ZQ9_A(2),
                                   CParam(pkText, "IC", nullptr), CParam()};
CParam CElemZ::m_param_poly3s[] = {ZQ9_B(0), ZQ9_B(1), ZQ9_B(2), ZQ9_B(3), ZQ9_A(0), ZQ9_A(1), ZQ9_A(2), ZQ9_A(3),
                                   CParam(pkText, "IC", nullptr), CParam()};
CParam CElemZ::m_param_poly4s[] = {ZQ9_B(0), ZQ9_B(1), ZQ9_B(2), ZQ9_B(3), ZQ9_B(4), ZQ9_A(0), ZQ9_A(1),
                                   ZQ9_A(2), ZQ9_A(3), ZQ9_A(4), CParam(pkText, "IC", nullptr), CParam()};
CParam CElemZ::m_param_poly5s[] = {ZQ9_B(0), ZQ9_B(1), ZQ9_B(2), ZQ9_B(3), ZQ9_B(4), ZQ9_B(5), ZQ9_A(0),
                                   ZQ9_A(1), ZQ9_A(2), ZQ9_A(3), ZQ9_A(4), ZQ9_A(5), CParam(pkText, "IC", nullptr),
                                   CParam()};
#undef ZQ9_B
#undef ZQ9_A
CParam CElemZ::m_param_roots[] = {CParam(pkFormula, "Z", "Ohm"), CParam(pkRoots, "Roots", nullptr),
                                  CParam(pkText, "IC", nullptr), CParam()};
CParam CElemZ::m_param_table[] = {CParam(pkTable2, "Table", nullptr), CParam(pkFormula, "R", "Ohm"), CParam()};
CParam CElemZ::m_param_file[] = {CParam(9, "File", nullptr), CParam(pkFormula, "R", "Ohm"), CParam()};

const SElemModel CElemZ::m_models_z[] = {
    {"Function", mn_Function, m_param_z, 0, 1, kZTraces, nullptr},
    {"Poly1", mn_Poly1, m_param_poly1s, -2, 1, kZTraces, nullptr},
    {"Poly2", mn_Poly2, m_param_poly2s, -2, 1, kZTraces, nullptr},
    {"Poly3", mn_Poly3, m_param_poly3s, -2, 1, kZTraces, nullptr},
    {"Poly4", mn_Poly4, m_param_poly4s, -2, 1, kZTraces, nullptr},
    {"Poly5", mn_Poly5, m_param_poly5s, -2, 1, kZTraces, nullptr},
    {"Roots", mn_Roots, m_param_roots, -2, 1, kZTraces, nullptr},
    {"Table", mn_Table, m_param_table, -2, 1, mtV | mtI, nullptr},
    {"File", mn_File, m_param_file, -2, 1, mtV | mtI, nullptr},
    {nullptr, 0, nullptr, 0, 0, 0, nullptr},
};

const SElemType CElemZ::m_elemtype[1] = {
    {"Z_Z", tn_Z_Z, CElemZ::createcmp, 2, body_z_z, pict_z_z, view_z_z, m_models_z, 0, "Impedance",
     TextPosBeside(body_z_z, 8, 8), 10940},
};

CElemZ::CElemZ(const SElemType* type) : CCmp(type), m_func("1")
{
    // Whichever degree is chosen, a new polynomial model starts as 1/1, an impedance of 1.
    for (int i = 0; i <= kMaxOrder; ++i) {
        m_b[i].SetFormulaVal(i == 0 ? 1 : 0);
        m_a[i].SetFormulaVal(i == 0 ? 1 : 0);
    }
    m_k.SetFormulaVal(1);
    m_r.SetFormulaVal(0);
    m_table_param = "1,1,0,10,10,90";
    // These are the variables the z formula can use; FillMatr sets them to the frequency before
    // each evaluation.
    m_vars.CreateFreqVarlist();
}

CElemZ::~CElemZ() = default;

CCmp* CElemZ::createcmp(const SElemType* type)
{
    try {
        return new CElemZ(type);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

bool CElemZ::IsPolyOrRoots() const
{
    // The range test needs mn_Poly1 to mn_Poly5 to be consecutive. CheckParams and CalcFunc need
    // it too, as they get the degree by subtraction: Poly3 gives 3.
    return (m_model >= mn_Poly1 && m_model <= mn_Poly5) || m_model == mn_Roots;
}

bool CElemZ::SerializeCmp(CXMLNode* node, bool params_only, bool with_ic)
{
    if (!node || !SerializeCmpCore(node, params_only))
        return false;
    // The fields of all models go through here whatever the current model is, so values entered
    // for one model survive a switch to another and a save.
    SerializeSafe(node, "f", m_func);
    for (int i = 0; i <= kMaxOrder; ++i)
        node->SerializeFormula("b" + AnsiString(i), &m_b[i]);
    for (int i = 0; i <= kMaxOrder; ++i)
        node->SerializeFormula("a" + AnsiString(i), &m_a[i]);
    node->SerializeFormula("k", &m_k);
    if (node->m_store)
        node->CreateAttribute("roots", fits_plain_attribute_z(m_roots) ? m_roots : StrToSafe(m_roots));
    else
        m_roots = node->Attribute("roots", m_roots);
    SerializeSafe(node, "table", m_table_param);
    SerializeSafe(node, "file", m_file_param);
    node->SerializeFormula("r", &m_r);
    if (with_ic)
        SerializeSafe(node, "ic", m_icText);
    return true;
}

CParam* CElemZ::GetParams()
{
    // The tables are static and so shared by all elements of this class. Each call points them at
    // this object's fields, so a table obtained earlier from another element now refers to this
    // one.
    m_param_z[0].m_ptr = &m_func;
    CParam* polys[] = {m_param_poly1s, m_param_poly2s, m_param_poly3s, m_param_poly4s, m_param_poly5s};
    for (CParam* table : polys)
        for (CParam* p = table; p->m_name; ++p) {
            const char c = p->m_name[0];
            const int i = p->m_name[1] - '0';
            p->m_ptr = c == 'b' ? static_cast<void*>(&m_b[i]) : c == 'a' ? static_cast<void*>(&m_a[i]) : &m_icText;
        }
    m_param_roots[0].m_ptr = &m_k;
    m_param_roots[1].m_ptr = &m_roots;
    m_param_roots[2].m_ptr = &m_icText;
    m_param_table[0].m_ptr = &m_table_param;
    m_param_table[1].m_ptr = &m_r;
    m_param_file[0].m_ptr = &m_file_param;
    m_param_file[1].m_ptr = &m_r;
    return GetModel()->params;
}

bool CElemZ::CheckParams(CCalc* calc)
{
    bool ok = true;
    // ok is written only here after its start, so a check that passes cannot clear an earlier
    // failure.
    auto fail = [&](const AnsiString& text) { ok = calc ? calc->SetCmpError(this, text) : false; };
    auto check = [&](const CFormula& f, const AnsiString& name) {
        if (f.m_invalid)
            fail(name + " : formula error");
        else if (std::isinf(f.m_value))
            fail(name + " = infinite");
    };
    // Outside a transient run the run computes AC points.
    const bool ac = calc && !calc->transient;
    switch (m_model) {
    case mn_Roots:
        // Only the gain is checked here; RootsToPoly reports errors in the root list when CalcFunc
        // runs mode 0.
        check(m_k, "K");
        break;
    case mn_Poly1:
    case mn_Poly2:
    case mn_Poly3:
    case mn_Poly4:
    case mn_Poly5: {
        // Coefficients above the model's degree count for nothing: Poly1 with a0 = a1 = 0 fails as
        // a zero denominator even if a2 is 1.
        const int n = m_model - mn_Poly1 + 1;
        bool zero = true;
        for (int i = 0; i <= n; ++i) {
            check(m_b[i], "b" + AnsiString(i));
            check(m_a[i], "a" + AnsiString(i));
            zero = zero && m_a[i].m_value == 0;
        }
        if (zero)
            fail("zero denominator");
        break;
    }
    case mn_Table:
        // The table itself is built at the run's set-up; what can be told
        // now is whether its text holds any points.
        if (ac) {
            TStringList items;
            SplitTableText(m_table_param, &items);
            if (items.Count() == 0)
                fail("No table data");
        } else if (m_r.m_invalid) {
            fail("R : formula error");
        }
        break;
    case mn_File:
        if (!ac && m_r.m_invalid)
            fail("R : formula error");
        break;
    default:
        break;
    }
    return ok;
}

int CElemZ::GetCmpPinType(int)
{
    return 5;
}

int CElemZ::CreateExtraNodes(CCalc* calc, int first)
{
    if (!(calc && calc->transient && IsPolyOrRoots()))
        return CCmp::CreateExtraNodes(calc, first);
    // One variable for the current, then n derivatives of the voltage and n of the current. For
    // order 2 and first = x these are x, x+1 to x+2 and x+3 to x+4. m_order must already be set,
    // which mode 0 of CalcFunc does.
    const int count = 2 * m_order + 1;
    m_extra_count = count;
    m_first_extra = first;
    return count;
}

bool CElemZ::RootsToPoly(CCalc* calc)
{
    m_order = 0;
    for (int i = 0; i <= kMaxOrder; ++i)
        m_num[i] = m_den[i] = i == 0 ? 1 : 0;
    // The text is a count followed by a real and an imaginary part for each root, first for the
    // numerator, then for the denominator. With K = 3, "1,-1,0,2,-1,2,-1,-2" gives m_num {3, 3}
    // and m_den {5, 2, 1}, that is (3s + 3)/(s² + 2s + 5) of order 2.
    const std::vector<AnsiString> items = split_commas(m_roots);
    if (items.size() < 3)
        return true;
    const auto bad = [&] { return calc ? calc->SetCmpError(this, "Error converting roots to polynomials") : false; };
    size_t at = 0;
    int degrees[2] = {0, 0};
    for (int part = 0; part < 2; ++part) {
        double* poly = part == 0 ? m_num : m_den;
        if (at >= items.size())
            return bad();
        double count_value = 0;
        // A count that cannot be read is taken as 0, which leaves this polynomial at 1.
        const int count = indig(items[at++], count_value) ? DoubleToInt(count_value) : 0;
        // Every root takes items, so the loop ends with the text.
        for (int i = 0; i < count;) {
            double r = 0, q = 0;
            if (at + 1 >= items.size() || !indig(items[at], r) || !indig(items[at + 1], q))
                return bad();
            at += 2;
            const bool pair = q != 0;
            if (!multiply_root(poly, degrees[part], r, q, pair))
                return bad();
            if (pair) {
                // The conjugate's two items are skipped unread, since r and q already fix it. The
                // position may now lie past the end of the list, which the tests at the top of
                // both loops catch.
                at += 2;  // the conjugate
                i += 2;
            } else {
                i += 1;
            }
        }
    }
    // The degrees actually built, which a count that undercounts a pair
    // would cut short.
    m_order = std::max(degrees[0], degrees[1]);
    // The gain goes into the numerator alone; scaling both polynomials would cancel out.
    for (int i = 0; i <= kMaxOrder; ++i)
        m_num[i] *= m_k.m_value;
    return true;
}

void CElemZ::StampZ(CCalc* calc, double re, double im)
{
    const int x = m_first_extra;
    // SetShort must come first: it lays down the equation of an ideal short with x as the branch
    // current, and the two Adds turn its zero voltage into z·i. With re and im both 0 it stays a
    // short.
    calc->SetShort(Node(0), Node(1), x, 0);
    calc->AddB(x, x, -re);
    calc->AddC(x, x, -im);
}

bool CElemZ::FillMatr(CCalc* calc, double t)
{
    const int n1 = Node(0), n2 = Node(1), x = m_first_extra;
    const bool ac = is_ac_point(calc);
    switch (m_model) {
    case mn_Function: {
        // At an AC point t is the frequency. At the operating point and in a transient run the
        // formula is evaluated at frequency 0, so there it acts as a constant.
        m_vars.SetFreqVarlist(ac ? t : 0);
        SNumber z;
        SetComplexNumber(&z, 0, 0);
        double value = 0;
        if (!formula(m_func_parsed, m_func, value, calc->GetExprDoc(), &m_vars, calc->GetExprCmps(this), true, nullptr, &z, false,
                     0, false, nullptr))
            return calc->SetCmpError(this, m_global_errstr);
        // The formula may yield a real number; converting it first makes both parts valid to read
        // below.
        ConvertNumber(&z, nkComplex);
        if (std::isnan(z.value.d) || std::isnan(z.im))
            return calc->SetCmpError(this, "z : formula error");
        // An infinite impedance carries no current.
        if (std::isinf(z.value.d) || std::isinf(z.im))
            calc->SetOpen(n1, n2, x, 0);
        else
            StampZ(calc, z.value.d, z.im);
        return true;
    }
    case mn_Table:
    case mn_File:
        if (ac) {
            double re = 0, im = 0;
            // Without a value for this frequency the element is stamped as a short, so row x still
            // holds an equation, and ac_solve is cleared instead of an element error being raised.
            if (!GetInterpolatedFreqData(m_table.data(), m_table_rows, calc->ac_scale != 0, t, &re, &im)) {
                calc->SetShort(n1, n2, x, 0);
                calc->ac_solve = false;
                return true;
            }
            StampZ(calc, re, im);
        } else {
            // The data are given by frequency, so away from AC points the plain resistance R
            // stands in for them.
            calc->SetSwitchR(n1, n2, x, m_r.m_value);
        }
        return true;
    default:
        break;
    }
    if (!IsPolyOrRoots())
        return true;
    const int n = m_order;
    const double* a = m_den;
    const double* b = m_num;
    // The operating point before an AC analysis runs with transient set
    // but has only the AC form's variables: it takes the f = 0 form.
    if (!calc->transient || calc->ac_op) {
        const double f = ac ? t : 0;
        // With b0 = 1, a1 = 1e-6 and the rest 0 (a 1 µF capacitor) at 1000 Hz, s is about j6283,
        // the denominator j0.006283 and z about -j159 Ohm.
        const std::complex<double> s(0, 2 * 3.14159265358 * f);
        const std::complex<double> num = horner_z(b, n, s), den = horner_z(a, n, s);
        if (std::norm(den) == 0) {
            // At the operating point a zero denominator (a capacitor) is a
            // short; at a frequency point it is a pole on the axis, open.
            if (f > 0)
                calc->SetOpen(n1, n2, x, 0);
            else
                StampZ(calc, 0, 0);
            return true;
        }
        const std::complex<double> z = num / den;
        StampZ(calc, z.real(), z.imag());
        return true;
    }
    // The transient form is Z = b(s)/a(s) multiplied out: a0·v + a1·v' + ... = b0·i + b1·i' + ...,
    // where v is the voltage of n2 over n1 and i is variable x. SetShort goes first because its
    // voltage coefficients in row x are then replaced.
    calc->SetShort(n1, n2, x, 0);
    // With both leads on one node the second SetB would overwrite the first and leave a0 where the
    // two should cancel.
    if (n1 != n2) {
        calc->SetB(x, n1, -a[0]);
        calc->SetB(x, n2, a[0]);
    }
    calc->SetB(x, x, -b[0]);
    for (int k = 1; k <= n; ++k) {
        // u stands for the k-th derivative of v and w for the k-th derivative of i.
        const int u = x + k, w = x + n + k;
        calc->SetB(x, u, a[k]);
        calc->SetB(x, w, -b[k]);
        calc->SetB(u, u, 1);
        calc->SetB(w, w, 1);
        // At the starting point there is no time step to derive from, so each derivative is pinned
        // to its saved state: entries 0 to 4 of m_icState belong to the current, 5 to 9 to the
        // voltage. All zeros mean a steady state, where row x shrinks to a0·v = b0·i.
        if (calc->dynamic == 0) {
            calc->SetY(u, m_icState[5 + k - 1]);
            calc->SetY(w, m_icState[k - 1]);
        }
    }
    if (calc->dynamic != 0 && n >= 1) {
        calc->SetC(x + 1, n2, -1);
        // AddC, not SetC: when n1 and n2 are the same node the -1 and the 1 have to sum to 0.
        calc->AddC(x + 1, n1, 1);
        calc->SetC(x + n + 1, x, -1);
        // Each further variable is the derivative of the one before it, so the second derivative
        // of v comes from the first, and likewise for i.
        for (int k = 1; k < n; ++k) {
            calc->SetC(x + k + 1, x + k, -1);
            calc->SetC(x + n + k + 1, x + n + k, -1);
        }
    }
    return true;
}

bool CElemZ::CalcFunc(CCalc* calc, int mode, double t)
{
    if (mode > 14)
        return true;
    switch (mode) {
    case 0:
        if (m_model >= mn_Poly1 && m_model <= mn_Poly5) {
            m_order = m_model - (mn_Poly1 - 1);
            for (int i = 0; i <= kMaxOrder; ++i) {
                m_num[i] = m_b[i].m_value;
                m_den[i] = m_a[i].m_value;
            }
        } else if (m_model == mn_Roots) {
            if (!RootsToPoly(calc))
                return false;
        } else if (m_model == mn_Table) {
            return CmpInitTable(calc);
        } else if (m_model == mn_File) {
            return CmpInitFile(calc);
        }
        // The IC text is read only when the model differs from m_last_model; otherwise the states
        // kept by mode 2 carry on. Clearing first leaves 0 for items that are absent or
        // unreadable.
        if (IsPolyOrRoots() && m_model != m_last_model) {
            for (double& v : m_icState)
                v = 0;
            const std::vector<AnsiString> items = split_commas(m_icText);
            for (size_t i = 0; i < items.size() && i < 10; ++i) {
                double v = 0;
                if (indig(items[i], v))
                    m_icState[i] = v;
            }
        }
        return true;
    case 1:
        m_table.clear();
        m_table_rows = 0;
        return true;
    case 2:
        // The states exist only in a transient run.
        if (IsPolyOrRoots() && m_order >= 1 && m_extra_count == 2 * m_order + 1) {
            const auto at = [calc](int i) {
                return i >= 0 && static_cast<size_t>(i) < calc->Y.size() ? calc->Y[static_cast<size_t>(i)] : 0.0;
            };
            // The same layout as in FillMatr. For order 2 and m_first_extra = 7, entries 0 and 1
            // come from Y[10] and Y[11], entries 5 and 6 from Y[8] and Y[9].
            for (int k = 1; k <= m_order; ++k) {
                m_icState[k - 1] = at(m_first_extra + m_order + k);
                m_icState[5 + k - 1] = at(m_first_extra + k);
            }
        }
        return true;
    case 5:
        // Only pass 0 stamps the matrix; other passes succeed without touching it.
        return calc->fill_pass != 0 || FillMatr(calc, t);
    case 14: {
        // The groups lie behind the node numbers, so m_nodes needs room for twice m_node_count.
        // Both pins get the same group because the impedance joins them.
        int* groups = m_nodes.data() + m_node_count;
        for (int i = 0; i < m_node_count; ++i)
            groups[i] = 1;
        return true;
    }
    default:
        return true;
    }
}

AnsiString CElemZ::SaveIC(bool save)
{
    if (!IsPolyOrRoots())
        return AnsiString();
    AnsiString text;
    if (!save) {
        add_csv(text, AnsiString(), "IC");
        return text;
    }
    AnsiString list;
    // The whole array is written, even above the current order, so the voltage states still start
    // at the sixth item when mode 0 reads the text back.
    for (double v : m_icState)
        add_csv(list, AnsiString(), sprintf3(v, 12));
    m_icText = list;
    add_csv_list(text, "IC", list);
    return text;
}

bool CElemZ::GetTraceNodes(CCalc*, int, int& node_a, int& node_b, int& extra, double& factor)
{
    // FillMatr uses the first extra variable as the branch current for each model, so one answer
    // serves them all.
    node_a = Node(0);
    node_b = Node(1);
    extra = m_first_extra;
    factor = 0;
    return true;
}
