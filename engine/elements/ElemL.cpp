// CElemL: inductors, controlled inductors and coupled windings.

#include "ElemL.h"

#include "Calc.h"
#include "CirTools.h"
#include "ControlledZone.h"
#include "CustomElemType.h"
#include "PictProgram.h"
#include "globals.h"
#include "xml.h"

#include <cmath>
#include <new>
#include <string>
#include <utility>

// ---- type records -----------------------------------------------------------

namespace {

// Describes the inductor types in static tables and solves each winding with one extra unknown,
// its current. CalcFunc dispatches on the solver's mode: mode 0 loads the initial currents, mode 5
// stamps through FillMatr, mode 2 records the solved currents and mode 4 lets CheckIC repair
// currents a static solution could not settle. Current, InitialCurrent, Inductance and
// WindingNodes hide where a winding's data is kept, so the loops serve single, coupled and custom
// types alike. A NaN current means unknown: static solutions then treat the winding as a short.
CPin pin_L[2] = {CPin({2, 0}, 2, true), CPin({0, 0}, 0, false)};
CPin pin_L45[2] = {CPin({2, -1}, -1, false), CPin({0, 1}, -1, false)};
CPin pin_cl1[4] = {CPin({2, 0}, 2, true), CPin({0, 0}, 0, false), CPin({2, 1}, 2, false), CPin({0, 1}, 0, false)};
CPin pin_cl2[4] = {CPin({2, 0}, 2, true), CPin({0, 0}, 0, false), CPin({0, 1}, 0, false), CPin({2, 1}, 2, false)};
CPin pin_CL1[4] = {CPin({2, 0}, 2, true), CPin({0, 0}, 0, false), CPin({2, -2}, 2, false), CPin({0, -2}, 0, false)};
CPin pin_CL2[4] = {CPin({2, 0}, 2, true), CPin({0, 0}, 0, false), CPin({0, -2}, 0, false), CPin({2, -2}, 2, false)};

constexpr TPoint body_l[2] = {{0, 0}, {2, 0}};
constexpr TPoint body_cl[2] = {{0, 0}, {2, 1}};
constexpr TPoint body_CL[2] = {{0, -2}, {2, 0}};
constexpr TPoint body_custom_l[2] = {{1, 0}, {1, 1}};

// Drawing units are 1/32 of a grid unit. A coil is four turns between its
// pins.
const int pict_L[] = {'m', 0, 0, 'l', 8, 0, 'l', 10, -7, 'l', 18, -7, 'l', 20, 0, 'l', 22, -7, 'l', 30, -7,
                      'l', 32, 0, 'l', 34, -7, 'l', 42, -7, 'l', 44, 0, 'l', 46, -7, 'l', 54, -7, 'l', 56, 0,
                      'l', 64, 0, 0};
const int pict_L45[] = {'m', 0, 32, 'l', 12, 20, 'l', 9, 13, 'l', 15, 7, 'l', 22, 10, 'l', 19, 3, 'l', 25, -3,
                        'l', 32, 0, 'l', 29, -7, 'l', 35, -13, 'l', 42, -10, 'l', 39, -17, 'l', 45, -23,
                        'l', 52, -20, 'l', 64, -32, 0};
// The control input below the coil: a sensed voltage with its + end, or a
// sensed current passing through.
const int pict_vc1_l[] = {'m', 0, 32, 'l', 20, 32, 'm', 44, 32, 'l', 64, 32, 's', 54, 40, 8, '+',
                          'm', 32, 30, 'l', 32, 6, 0};
const int pict_vc2_l[] = {'m', 0, 32, 'l', 20, 32, 'm', 44, 32, 'l', 64, 32, 's', 10, 40, 8, '+',
                          'm', 32, 30, 'l', 32, 6, 0};
const int pict_cc1[] = {'m', 0, 32, 'l', 64, 32, 'm', 42, 32, 'l', 36, 28, 'm', 42, 32, 'l', 36, 36,
                        'm', 32, 30, 'l', 32, 6, 0};
const int pict_cc2[] = {'m', 0, 32, 'l', 64, 32, 'm', 22, 32, 'l', 28, 28, 'm', 22, 32, 'l', 28, 36,
                        'm', 32, 30, 'l', 32, 6, 0};
// Two coils on a core; the dots mark the windings' second pins.
const int pict_CL[] = {'m', 0, 0, 'l', 8, 0, 'l', 10, -7, 'l', 18, -7, 'l', 20, 0, 'l', 22, -7, 'l', 30, -7,
                       'l', 32, 0, 'l', 34, -7, 'l', 42, -7, 'l', 44, 0, 'l', 46, -7, 'l', 54, -7, 'l', 56, 0,
                       'l', 64, 0, 'm', 0, -64, 'l', 8, -64, 'l', 10, -57, 'l', 18, -57, 'l', 20, -64,
                       'l', 22, -57, 'l', 30, -57, 'l', 32, -64, 'l', 34, -57, 'l', 42, -57, 'l', 44, -64,
                       'l', 46, -57, 'l', 54, -57, 'l', 56, -64, 'l', 64, -64,
                       'm', 4, -28, 'l', 60, -28, 'm', 4, -36, 'l', 60, -36, 0};
const int pict_CL1[] = {'e', 6, -12, 2, 'e', 6, -52, 2, 0};
const int pict_CL2[] = {'e', 6, -12, 2, 'e', 58, -52, 2, 0};
// The palette's drawing of a custom inductor; components draw their own.
const int pict_custom_l[] = {'b', 31, -4, 33, 36, 'm', 0, 0, 'l', 10, 0, 'l', 22, 8, 'l', 10, 16, 'l', 22, 24,
                             'l', 10, 32, 'l', 0, 32, 'm', 64, 0, 'l', 54, 0, 'l', 42, 8, 'l', 54, 16, 'l', 42, 24,
                             'l', 54, 32, 'l', 64, 32, 0};

const SElemView view_L[] = {{pin_L, nullptr, nullptr}, {nullptr, nullptr, nullptr}};
const SElemView view_L45[] = {{pin_L45, nullptr, nullptr}, {nullptr, nullptr, nullptr}};
const SElemView view_vc_l[] = {{pin_cl1, pict_vc1_l, nullptr}, {pin_cl2, pict_vc2_l, nullptr}, {nullptr, nullptr, nullptr}};
const SElemView view_cc[] = {{pin_cl1, pict_cc1, nullptr}, {pin_cl2, pict_cc2, nullptr}, {nullptr, nullptr, nullptr}};
const SElemView view_CL[] = {{pin_CL1, pict_CL1, nullptr}, {pin_CL2, pict_CL2, nullptr}, {nullptr, nullptr, nullptr}};

constexpr int kLTraces = mtV | mtI | mtP;
constexpr int kLPwlTraces = mtV | mtI | mtP | mtState;

}  // namespace

CParam CElemL::m_param_L[] = {CParam(pkFormula, "L", "H"), CParam(pkFormula, "IC", "A"), CParam()};
CParam CElemL::m_param_pwl[] = {CParam(pkPWL, "pwl", nullptr), CParam(pkFormula, "IC", "A"), CParam()};
CParam CElemL::m_param_cl[] = {CParam(pkFormula, "L1", "H"),  CParam(pkFormula, "L2", "H"),
                               CParam(pkFormula, "K12", ""),  CParam(pkFormula, "IC1", "A"),
                               CParam(pkFormula, "IC2", "A"), CParam()};

const SElemModel CElemL::m_models_l[] = {
    {"L", mn_L, m_param_L, 0, 1, kLTraces, nullptr},
    {"PWL", mn_PWL, m_param_pwl, -1, 1, kLPwlTraces, nullptr},
    {"SubCir", mn_SubCir, nullptr, -2, 0, mtV, nullptr},
    {nullptr, 0, nullptr, 0, 0, 0, nullptr},
};
const SElemModel CElemL::m_models_vcl[] = {
    {"PWL", mn_PWL, m_param_pwl, -1, 1, kLPwlTraces, nullptr},
    {nullptr, 0, nullptr, 0, 0, 0, nullptr},
};
// The 2 reserves two unknowns: x for the coil current and x + 1 for the sensed current, which
// FillMatr stamps and CheckZone reads.
const SElemModel CElemL::m_models_ccl[] = {
    {"PWL", mn_PWL, m_param_pwl, -1, 2, kLPwlTraces, nullptr},
    {nullptr, 0, nullptr, 0, 0, 0, nullptr},
};
const SElemModel CElemL::m_models_CL[] = {
    {"L", mn_L, m_param_cl, 0, 2, 0, nullptr},
    {"SubCir", mn_SubCir, nullptr, -2, 0, 0, nullptr},
    {nullptr, 0, nullptr, 0, 0, 0, nullptr},
};
// The custom inductor's table and variable count are its own (GetParams,
// CreateExtraNodes).
const SElemModel CElemL::m_models_custom[] = {
    {"L", mn_L, nullptr, 0, 0, 0, nullptr},
    {"SubCir", mn_SubCir, nullptr, -2, 0, 0, nullptr},
    {nullptr, 0, nullptr, 0, 0, 0, nullptr},
};

// CalcFunc passes entries 0 and 5 to Switch45 as the straight and the diagonal form of the same
// inductor, so these two must keep their places.
const SElemType CElemL::m_elemtype[6] = {
    {"L_L", tn_L_L, CElemL::createcmp, 2, body_l, pict_L, view_L, m_models_l, 1, "Inductor",
     TextPosBeside(body_l, 7), 10330},
    {"L_VCL", tn_L_VCL, CElemL::createcmp, 4, body_cl, pict_L, view_vc_l, m_models_vcl, 1,
       "Voltage controlled\ninductor", TextPosBeside(body_cl, 7, 12), 10340},
    {"L_CCL", tn_L_CCL, CElemL::createcmp, 4, body_cl, pict_L, view_cc, m_models_ccl, 1,
     "Current controlled\ninductor", TextPosBeside(body_cl, 7, 4), 10350},
    {"L_CL", tn_L_CL, CElemL::createcmp, 4, body_CL, pict_CL, view_CL, m_models_CL, 1, "Coupled inductors",
     TextPosBeside(body_CL), 10360},
    {"L_CUSTOM", tn_L_CUSTOM, CElemL::createcmp, 0, body_custom_l, pict_custom_l, nullptr, m_models_custom, 0,
     "Custom coupled\ninductors", TextPosBeside(body_custom_l, 4, 4), 10370},
    {"_L_L45", tn_L_L45, CElemL::createcmp, 2, body_l, pict_L45, view_L45, m_models_l, 2, "Inductor",
     TextPosBeside(body_l, 32, 32), 10330},
};

// ---- construction -----------------------------------------------------------

CElemL::CElemL(const SElemType* type) : CCmp(type), m_i(NAN), m_i2(NAN)
{
    // Starting values are 1e-6 H and full coupling. The ICs start empty, not 0: an empty one
    // becomes NaN in mode 0 and leaves the current to the static solution.
    m_l.SetFormulaVal(1e-6);
    m_l2.SetFormulaVal(1e-6);
    m_k.SetFormulaVal(1);
    m_ic.SetFormulaEmpty();
    m_ic2.SetFormulaEmpty();
    if (IsPlain())
        // Segment inductances of a continuous flux curve through the origin.
        m_pwl.SetPWL("A", "L, H", "L(I)", "H(I)");
    else if (m_type_no == tn_L_VCL)
        m_pwl.SetPWL("V", "L, H", "L(V)", "");
    else if (m_type_no == tn_L_CCL)
        m_pwl.SetPWL("A", "L, H", "L(I)", "");
    m_custom_shape = m_type_no == tn_L_CUSTOM;
}

CElemL::~CElemL() = default;

CCmp* CElemL::createcmp(const SElemType* type)
{
    try {
        return new CElemL(type);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

bool CElemL::IsPlain() const
{
    return m_type_no == tn_L_L || m_type_no == tn_L_L45;
}

bool CElemL::IsControlled() const
{
    return m_type_no == tn_L_VCL || m_type_no == tn_L_CCL;
}

// ---- windings ---------------------------------------------------------------

int CElemL::WindingCount() const
{
    if (m_type_no == tn_L_CL)
        return 2;
    if (m_type_no == tn_L_CUSTOM)
        return m_windings;
    return 1;
}

double& CElemL::Current(int w)
{
    if (m_type_no == tn_L_CUSTOM)
        return m_custom_currents[static_cast<size_t>(w)];
    return w == 0 ? m_i : m_i2;
}

CFormula& CElemL::InitialCurrent(int w)
{
    // The initial currents are the last m_windings entries. With three windings there are 3 + 3 +
    // 3 = 9 formulas, so winding 0 finds its IC at 9 - 3 = 6 and winding 2 at 9 - 1 = 8.
    if (m_type_no == tn_L_CUSTOM)
        return m_custom_formulas[m_custom_formulas.size() - static_cast<size_t>(m_windings - w)];
    return w == 0 ? m_ic : m_ic2;
}

const char* CElemL::InitialCurrentName(int w) const
{
    if (m_type_no == tn_L_CUSTOM)
        return m_custom_names[m_custom_names.size() - static_cast<size_t>(m_windings - w)].c_str();
    if (m_type_no == tn_L_CL)
        return w == 0 ? "IC1" : "IC2";
    return "IC";
}

CFormula& CElemL::Inductance(int w)
{
    if (m_type_no == tn_L_CUSTOM)
        return m_custom_formulas[static_cast<size_t>(w)];
    return w == 0 ? m_l : m_l2;
}

void CElemL::WindingNodes(int w, int& a, int& b) const
{
    // Winding w owns the node pair 2w, 2w + 1. Exchanging the ends for a dotted winding reverses
    // its current, so FillMatr can use the same mutual signs for every pair; the limit of 32 keeps
    // the shift within the mask.
    a = Node(2 * w);
    b = Node(2 * w + 1);
    // The dot reverses a custom winding.
    if (m_type_no == tn_L_CUSTOM && m_custom && w < 32 && (m_custom->m_dots >> w & 1u))
        std::swap(a, b);
}

double CElemL::SingleInductance() const
{
    if (m_model == mn_L)
        return m_l.m_value;
    // Outside the "L" model the value comes from the table's present segment, so it changes
    // whenever CheckZone moves to another one.
    double k = 0;
    m_pwl.GetKU(&k, nullptr);
    return k;
}

int CElemL::CouplingIndex(int j, int k) const
{
    // Pairs in the order 12, 13 .. 1n, 23 .. (n-1)n, after the n inductances.
    const int n = m_windings;
    // Needs 0 <= j < k < n. With n = 4, the pair j = 1, k = 3 gives 4 + 4 - 1 + 1 = 8: after
    // inductances 0 to 3 and the pairs 12, 13, 14, 23 at 4 to 7 comes 24.
    return n + j * n - j * (j + 1) / 2 + (k - j - 1);
}

double CElemL::Mutual(int j, int k) const
{
    // M = K sqrt(L1 L2): 4e-6 H and 9e-6 H with K = 0.5 give 3e-6 H. The product must not be
    // negative, as its square root would be NaN.
    if (m_type_no == tn_L_CL)
        return m_k.m_value * std::sqrt(m_l.m_value * m_l2.m_value);
    const auto value = [this](int i) { return m_custom_formulas[static_cast<size_t>(i)].m_value; };
    return value(CouplingIndex(j, k)) * std::sqrt(value(j) * value(k));
}

// ---- custom type --------------------------------------------------------------

void CElemL::CreateCustom()
{
    if (m_type_no != tn_L_CUSTOM)
        return;
    CreateCustomCmp();
    m_custom->m_w = 1;
    m_custom->m_h = 2;
    m_custom->m_left[0] = 3;
    m_custom->m_right[0] = 3;
}

void CElemL::UpdateCustom()
{
    if (m_type_no != tn_L_CUSTOM || !m_custom)
        return;
    UpdateCustomCmp(1);
    const int n = m_custom->m_elemtype.pin_count / 2;
    // Each winding's first pin is its lower one.
    std::vector<CPin>& pins = m_custom->m_pins;
    // The exchange runs on every update, so it depends on the pins standing upper first at this
    // point. It must come before BuildCustomPicture, which takes the first pin of a pair as the
    // lower one.
    for (int w = 0; w < n; ++w)
        std::swap(pins[static_cast<size_t>(2 * w)], pins[static_cast<size_t>(2 * w + 1)]);
    BuildCustomPicture();
    // BuildCustomArrays puts back the default values, so it runs only when the number of windings
    // changes; a mere change of shape keeps what the user entered.
    if (n != m_windings)
        BuildCustomArrays(n);
}

// The core, and per winding a coil from its second (upper) pin down to its
// first, its polarity dot and, with several windings, its number.
void CElemL::BuildCustomPicture()
{
    const std::vector<CPin>& pins = m_custom->m_pins;
    const int n = static_cast<int>(pins.size()) / 2;
    // For height 2 the core ends at 32 * 2 - 28 = 36, as in the palette's drawing.
    std::vector<int> p = {pcBox, 31, -4, 33, 32 * m_custom->m_h - 28};
    for (int w = 0; w < n; ++w) {
        const CPin& first = pins[static_cast<size_t>(2 * w)];
        const CPin& second = pins[static_cast<size_t>(2 * w + 1)];
        // The coil bulges towards the core: to the right of a pin with direction 0, to the left of
        // the others.
        const int s = second.m_dir == 0 ? 1 : -1;
        const int g = 32 * second.m_pos.x, h = second.m_pos.y, o = first.m_pos.y;
        p.insert(p.end(), {pcMove, g, 32 * h, pcLine, g + 10 * s, 32 * h});
        // Each turn is 16 units high, so a winding takes two turns per grid row. For h = 0 and o =
        // 1, A is 10 and then 26; the last point lies at 26 + 6 = 32, level with the lower pin,
        // where the closing line returns to it.
        for (int i = 0, A = 32 * h + 10; i < 2 * (o - h); ++i, A += 16)
            p.insert(p.end(), {pcLine, g + 18 * s, A - 8, pcLine, g + 22 * s, A - 4, pcLine, g + 22 * s, A,
                               pcLine, g + 18 * s, A + 4, pcLine, g + 10 * s, A + 6});
        p.insert(p.end(), {pcLine, g, 32 * o});
        // Uses the same bit and the same limit as WindingNodes, so the drawn dot and the solved
        // polarity agree; change both together.
        const bool dot = w < 32 && (m_custom->m_dots >> w & 1u);
        p.insert(p.end(), {pcDisc, g + 17 * s, dot ? 32 * h - 6 : 32 * o + 6, 2});
        if (n >= 2) {
            // The text is stored inline, one character per int up to a 0, halfway between the
            // pins: 16 * (h + o) is the mean of 32h and 32o.
            p.insert(p.end(), {pcText, g + 2 * s, 16 * (h + o), 8, 0});
            for (char c : std::to_string(w + 1))
                p.push_back(c);
            p.push_back(0);
        }
    }
    p.push_back(pcEnd);
    m_custom->SetPicture(std::move(p));
}

// L1..Ln (1e-6 H), the couplings (1) and IC1..ICn (empty); the names are
// kept beside the rows, which point at them.
void CElemL::BuildCustomArrays(int n)
{
    // Three windings give 3 pairs and 2 * 3 + 3 = 9 rows. CouplingIndex, Inductance and
    // InitialCurrent compute their positions from this layout, so the three loops below must keep
    // their order.
    const int pairs = n * (n - 1) / 2;
    const size_t count = static_cast<size_t>(2 * n + pairs);
    // The old rows hold pointers into the names and formulas replaced next, so they go first.
    m_custom_params.clear();
    m_custom_names.assign(count, AnsiString());
    m_custom_formulas.assign(count, CFormula());
    std::vector<const char*> units(count);
    size_t i = 0;
    for (int k = 1; k <= n; ++k, ++i) {
        m_custom_names[i].sprintf("L%d", k);
        m_custom_formulas[i].SetFormulaVal(1e-6);
        units[i] = "H";
    }
    for (int j = 1; j <= n; ++j)
        for (int k = j + 1; k <= n; ++k, ++i) {
            // From ten windings on an underscore shows where the first number ends, as in K1_12.
            // SerializeCmp uses these names as attribute names, so their spelling is part of the
            // file form.
            m_custom_names[i].sprintf(n > 9 ? "K%d_%d" : "K%d%d", j, k);
            m_custom_formulas[i].SetFormulaVal(1);
            units[i] = "";
        }
    for (int k = 1; k <= n; ++k, ++i) {
        m_custom_names[i].sprintf("IC%d", k);
        m_custom_formulas[i].SetFormulaEmpty();
        units[i] = "A";
    }
    m_custom_params.reserve(count + 1);
    for (i = 0; i < count; ++i) {
        // The row keeps the name's character pointer, so m_custom_names must not be changed or
        // resized while the rows exist.
        m_custom_params.emplace_back(pkFormula, m_custom_names[i].c_str(), units[i]);
        m_custom_params.back().m_ptr = &m_custom_formulas[i];
    }
    // An empty row ends the table, as in the static ones.
    m_custom_params.emplace_back();
    m_custom_currents.assign(static_cast<size_t>(n), 0.0);
    m_windings = n;
}

// ---- parameters and file form -------------------------------------------------

bool CElemL::SerializeCmp(CXMLNode* node, bool params_only, bool with_ic)
{
    if (!node || !SerializeCmpCore(node, params_only))
        return false;
    if (IsPlain()) {
        node->SerializeFormula("l", &m_l);
        if (with_ic)
            node->SerializeFormula("ic", &m_ic);
    } else if (m_type_no == tn_L_CL) {
        node->SerializeFormula("l1", &m_l);
        node->SerializeFormula("l2", &m_l2);
        node->SerializeFormula("k12", &m_k);
        if (with_ic) {
            node->SerializeFormula("ic1", &m_ic);
            node->SerializeFormula("ic2", &m_ic2);
        }
    } else if (m_type_no == tn_L_CUSTOM) {
        // Inductances and couplings, then the initial currents.
        const size_t values = m_custom_formulas.size() - static_cast<size_t>(m_windings);
        // The ICs stand last, so leaving them out only shortens the loop. Names and count come
        // from the arrays, which must already fit the number of windings when a file is read.
        const size_t end = with_ic ? m_custom_formulas.size() : values;
        for (size_t i = 0; i < end; ++i)
            node->SerializeFormula(m_custom_names[i], &m_custom_formulas[i]);
    } else if (with_ic) {
        node->SerializeFormula("ic", &m_ic);
    }
    return true;
}

CParam* CElemL::GetParams()
{
    // These tables are static and shared by all inductors, so each call points them at this
    // component's members; another inductor's call redirects them.
    m_param_L[0].m_ptr = &m_l;
    m_param_L[1].m_ptr = &m_ic;
    m_param_pwl[0].m_ptr = &m_pwl.m_pwl_text;
    m_param_pwl[1].m_ptr = &m_ic;
    CFormula* cl[] = {&m_l, &m_l2, &m_k, &m_ic, &m_ic2};
    for (size_t i = 0; i < 5; ++i)
        m_param_cl[i].m_ptr = cl[i];
    if (m_type_no == tn_L_CUSTOM) {
        if (m_custom_params.empty())
            return nullptr;
        // The rows are pointed at the formulas' present storage again, so they hold even if the
        // vector was given new storage since they were built.
        for (size_t i = 0; i < m_custom_formulas.size(); ++i)
            m_custom_params[i].m_ptr = &m_custom_formulas[i];
        return m_custom_params.data();
    }
    return GetModel()->params;
}

bool CElemL::CheckParams(CCalc* calc)
{
    if (m_model != mn_L)
        return true;
    bool ok = true;
    auto fail = [&](const AnsiString& text) { ok = calc ? calc->SetCmpError(this, text) : false; };
    auto check_inductance = [&](const CFormula& f, const AnsiString& name) {
        if (f.m_invalid)
            fail(name + " : formula error");
        else if (std::isinf(f.m_value))
            fail(name + " : infinite");
    };
    // Couplings are reported under "K" on L_CL, under their own names on
    // custom inductors. A NaN fails the lower bound.
    auto check_coupling = [&](const CFormula& f, const AnsiString& name) {
        if (f.m_invalid)
            fail(name + " : formula error");
        else if (!(f.m_value >= -1))
            fail(name + " < -1");
        else if (!(f.m_value <= 1))
            fail(name + " > 1");
    };
    if (IsPlain()) {
        // An infinite inductance is let through here, unlike in the coupled types: FillMatr turns
        // it into a constant current source.
        if (m_l.m_invalid)
            fail("L : formula error");
    } else if (m_type_no == tn_L_CL) {
        check_inductance(m_l, "L1");
        check_inductance(m_l2, "L2");
        check_coupling(m_k, "K");
    } else if (m_type_no == tn_L_CUSTOM) {
        const int n = m_windings;
        for (int w = 0; w < n; ++w)
            check_inductance(m_custom_formulas[static_cast<size_t>(w)], m_custom_names[static_cast<size_t>(w)]);
        for (int j = 0; j < n; ++j)
            for (int k = j + 1; k < n; ++k) {
                const size_t i = static_cast<size_t>(CouplingIndex(j, k));
                check_coupling(m_custom_formulas[i], m_custom_names[i]);
            }
    }
    return ok;
}

int CElemL::CreateExtraNodes(CCalc* calc, int first)
{
    if (m_type_no != tn_L_CUSTOM || m_model != mn_L)
        return CCmp::CreateExtraNodes(calc, first);
    // One unknown per winding, in winding order, which is why winding w can use m_first_extra + w
    // throughout. The model record cannot hold this count because it differs between components.
    m_extra_count = m_windings;
    m_first_extra = m_windings > 0 ? first : 0;
    return m_windings;
}

// ---- solver -----------------------------------------------------------------

bool CElemL::FillMatr(CCalc* calc)
{
    const int x = m_first_extra;
    if (m_type_no == tn_L_CCL) {
        // The sensing path is a short of 0 V whose current is the unknown x + 1. It is stamped
        // before the model test, so it does not depend on how the coil itself is treated.
        calc->SetShort(Node(2), Node(3), x + 1, 0);
        calc->SetYzShort(Node(2), Node(3));
    }
    if (m_model != mn_L && m_model != mn_PWL)
        return true;
    // The derivative matrix is the imaginary part in AC.
    const double f = calc->transient ? 1 : calc->omega;

    if (m_type_no != tn_L_CL && m_type_no != tn_L_CUSTOM) {
        const int n1 = Node(0), n2 = Node(1);
        const double k = SingleInductance();
        if (calc->dynamic) {
            // With infinite inductance the current cannot change, so the coil is a source of its
            // last known current m_i.
            if (std::isinf(k)) {
                calc->SetOpen(n1, n2, x, m_i);
            } else {
                // The short's equation V = 0 gains the term -L di/dt and becomes V = L di/dt. With
                // 1e-6 H, a current rising by 1e6 A per second takes 1 V; in AC, f = 1000 makes
                // the entry -1e-3.
                calc->SetShort(n1, n2, x, 0);
                calc->SetC(x, x, -k * f);
            }
        } else if (std::isnan(m_i)) {
            calc->SetShort(n1, n2, x, 0);
        } else {
            calc->SetOpen(n1, n2, x, m_i);
            // A zero inductance gets no derivative entries, as 1 / k would be infinite.
            if (k != 0) {
                calc->SetC(x, n1, 1 / k);
                calc->SetC(x, n2, -1 / k);
            }
        }
        return true;
    }

    const bool custom = m_type_no == tn_L_CUSTOM;
    const int n = WindingCount();
    for (int w = 0; w < n; ++w) {
        int a = 0, b = 0;
        WindingNodes(w, a, b);
        const int xw = x + w;
        const double L = Inductance(w).m_value;
        if (calc->dynamic) {
            calc->SetShort(a, b, xw, 0);
            calc->SetC(xw, xw, -L * f);
            // Each pair is visited once and written into both rows, which keeps the matrix
            // symmetric. Row w then reads V = L dI/dt plus M dI/dt of every other winding.
            for (int j = w + 1; j < n; ++j) {
                const double M = Mutual(w, j) * f;
                calc->SetC(xw, x + j, -M);
                calc->SetC(x + j, xw, -M);
            }
            continue;
        }
        const double I = Current(w);
        if (std::isnan(I)) {
            calc->SetShort(a, b, xw, 0);
            continue;
        }
        // A current source of I, written as its flux L·x = L·I.
        calc->AddB(a, xw, 1);
        calc->AddB(b, xw, -1);
        calc->SetB(xw, xw, L);
        calc->AddU(xw, I * L);
        if (!custom)
            continue;
        // The mutual flux of this winding in a later known winding's row
        // comes with its known part, so that every known winding keeps its
        // own current.
        for (int j = w + 1; j < n; ++j) {
            // A winding with unknown current has a short's voltage equation in its row; a flux
            // term there would spoil it.
            if (std::isnan(Current(j)))
                continue;
            const double M = Mutual(w, j);
            calc->SetB(x + j, xw, M);
            calc->AddU(x + j, M * I);
        }
    }
    return true;
}

// After a static solution that left variables without solution: a known
// current through an undetermined node is dropped, a winding without one
// whose current stays open gets 0 A. False tells the solver that this
// changed.
bool CElemL::CheckIC(CCalc* calc)
{
    const auto status = [calc](int i) { return calc->status[static_cast<size_t>(i)]; };
    bool changed = false;
    for (int w = 0; w < WindingCount(); ++w) {
        int a = 0, b = 0;
        WindingNodes(w, a, b);
        double& current = Current(w);
        if (!std::isnan(current)) {
            // One undetermined end is enough to drop the current. The winding then counts as a
            // short in the next static solution, and if its current is open there too, the other
            // branch gives it 0 A.
            if (status(a) != 0 || status(b) != 0) {
                current = NAN;
                calc->SetError(GetFullName() + " : IC removed");
                changed = true;
            }
        } else if (status(m_first_extra + w) != 0) {
            current = 0;
            calc->SetError(GetFullName() + " : IC added");
            changed = true;
        }
    }
    // Inverted on purpose: true means that nothing was altered and the solution can stand.
    return !changed;
}

unsigned CElemL::RunCalls() const
{
    // Plain inductances and windings take over their currents; PWL ones
    // check their segment.
    return m_model == mn_L ? static_cast<unsigned>(rc_take) : rc_all;
}

bool CElemL::StampKey(CCalc* calc, std::vector<uint64_t>& key)
{
    // Windings stamp every inductance and coupling.
    if (m_type_no == tn_L_CL || m_type_no == tn_L_CUSTOM)
        return false;
    // The key gathers what the single-winding part of FillMatr depends on: inductance, known
    // current, analysis kind and omega. A new input to those stamps has to be added here too, or
    // different stamps would share a key.
    const double k = m_model == mn_L || m_model == mn_PWL ? SingleInductance() : 0.0;
    ReactiveKey(key, m_type_no, m_model, calc->dynamic != 0, calc->transient, k, m_i, calc->omega);
    return true;
}

bool CElemL::CalcFunc(CCalc* calc, int mode, double)
{
    switch (mode) {
    case 0:
        // Only a fresh calculation starts from the ICs; a re-initialisation
        // within a run keeps the currents.
        if (m_last_model == 0)
            for (int w = 0; w < WindingCount(); ++w) {
                // An empty formula differs from 0: empty gives NaN and lets the static solution
                // find the current, 0 forces a start at 0 A.
                const CFormula& ic = InitialCurrent(w);
                Current(w) = ic.IsFormulaEmpty() ? NAN : ic.m_value;
            }
        return true;
    case 2:
        for (int w = 0; w < WindingCount(); ++w) {
            const bool zero_l = m_model == mn_L && Inductance(w).m_value == 0;
            Current(w) = zero_l ? NAN : calc->Y[static_cast<size_t>(m_first_extra + w)];
        }
        return true;
    case 4:
        return CheckIC(calc);
    case 5:
        // Stamps only in the first fill pass; later passes report success without adding the
        // entries twice.
        return calc->fill_pass != 0 || FillMatr(calc);
    case 14: {
        int* groups = m_nodes.data() + m_node_count;
        // The group numbers follow the node numbers in m_nodes, which needs room for both. On the
        // custom type each winding is a group, pins 0 and 1 in 1, pins 2 and 3 in 2; elsewhere the
        // coil is 1 and the other pair 2.
        for (int i = 0; i < m_node_count; ++i)
            groups[i] = m_type_no == tn_L_CUSTOM ? i / 2 + 1 : i < 2 ? 1 : 2;
        // Nothing is stamped between the voltage-sensing pins, so they do not share a group as the
        // shorted sensing pins of L_CCL do.
        if (m_type_no == tn_L_VCL && m_node_count >= 4)
            groups[3] = 3;
        return true;
    }
    case 15:
    case 16:
        Switch45(mode, &m_elemtype[0], &m_elemtype[5]);
        return true;
    default:
        return true;
    }
}

bool CElemL::CheckZone(CCalc* calc, bool apply, bool& changed)
{
    if (m_model != mn_PWL)
        return true;
    const auto Y = [calc](int i) { return calc->Y[static_cast<size_t>(i)]; };
    const int x = m_first_extra;
    const double current = Y(x);
    if (IsPlain()) {
        // The flux curve is continuous, so the current passes from one segment to the next
        // unchanged and needs no correction, unlike in the controlled types below.
        if (m_pwl.CheckPWL(current, apply))
            changed = true;
        return true;
    }
    if (!IsControlled())
        return true;
    // The table's input is the control quantity, not the coil's own current: a voltage between the
    // sensing nodes or the current x + 1.
    const double control = m_type_no == tn_L_VCL ? Y(Node(3)) - Y(Node(2)) : Y(x + 1);
    double ratio = 1;
    // Here the inductance jumps while the coil carries current, so the current is scaled by the
    // returned ratio: 3 A with a ratio of 0.5 goes on as 1.5 A. It is stored in m_i because a
    // static solution imposes that value, and the restart makes the solver begin anew from it.
    if (CheckControlledZone(m_pwl, control, apply, changed, ratio)) {
        m_i = current * ratio;
        calc->restart = true;
    }
    return true;
}

AnsiString CElemL::SaveIC(bool set)
{
    AnsiString text;
    for (int w = 0; w < WindingCount(); ++w) {
        const char* name = InitialCurrentName(w);
        // Without set only the names are listed and no formula is touched; with set the currents
        // also overwrite the IC formulas.
        if (!set) {
            add_csv(text, AnsiString(), name);
            continue;
        }
        const double current = Current(w);
        InitialCurrent(w).SetFormulaVal(current);
        add_csv_double(text, name, current);
    }
    return text;
}

void CElemL::CirTools(SCirTools* tools)
{
    if (!tools)
        return;
    if (tools->code == 1) {
        if (tools->inductors != 0 && tools->inductors != 1)
            return;
        for (int w = 0; w < WindingCount(); ++w) {
            // 0 empties the ICs, so the static solution finds the currents; 1 fixes them at 0 A.
            // Other values were turned away above.
            if (tools->inductors == 0)
                InitialCurrent(w).SetFormulaEmpty();
            else
                InitialCurrent(w).SetFormulaVal(0);
        }
        return;
    }
    // The inductances of the controlled types stand in their tables, which Inductance does not
    // reach.
    if (IsControlled())
        return;
    // With 10e-6 H and a frequency ratio of 2, constant 1 gives 5e-6 H and constant 2 gives 2.5e-6
    // H; an impedance ratio of 3 gives 30e-6 H.
    double divisor = 1, factor = 1;
    if (tools->code == 4 && tools->constant == 1)
        divisor = tools->freqRatio;
    else if (tools->code == 4 && tools->constant == 2)
        divisor = tools->freqRatio * tools->freqRatio;
    else if (tools->code == 5)
        factor = tools->impRatio;
    else
        return;
    for (int w = 0; w < WindingCount(); ++w) {
        CFormula& l = Inductance(w);
        // Replaces a formula by its scaled number. Couplings stay as they are: with all
        // inductances scaled alike, K sqrt(L1 L2) scales by the same factor.
        l.SetFormulaVal(l.m_value * factor / divisor);
    }
}
