#pragma once
// Helpers of the element tests: components made through the registry, the
// file form written and read back, parameter texts by name, and a document
// whose solver computes the static solution the way a run sets it up.

#include "Calc.h"
#include "Cmp.h"
#include "Cmps.h"
#include "CustomElemType.h"
#include "Doc.h"
#include "ElemSet.h"
#include "FormulaValue.h"
#include "Param.h"
#include "xml.h"
#include "../RunBench.h"
#include "../TestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace elemtest {

constexpr double kPi = 3.14159265358979;
constexpr double kTwoPi = 6.28318530716;  // the engine's 2 pi
constexpr double kInf = std::numeric_limits<double>::infinity();

// 0 before t0, 1 after t0 + r, linear between.
inline double ramp(double t, double t0, double r)
{
    return t <= t0 ? 0 : t >= t0 + r ? 1 : (t - t0) / r;
}

// The number of the type's views.
inline int view_count(const SElemType& t)
{
    int n = 0;
    while (t.views && t.views[n].pins)
        ++n;
    return n;
}

// A component of the registry type, not in any list.
template <class T>
std::unique_ptr<T> make(const char* type_id, const char* name = "X1")
{
    CCmp* cmp = ElemSet.NewCmp(type_id, nullptr);
    EXPECT_NE(cmp, nullptr) << type_id;
    T* t = dynamic_cast<T*>(cmp);
    EXPECT_NE(t, nullptr) << type_id;
    if (!t)
        delete cmp;
    else
        t->m_name = name;
    return std::unique_ptr<T>(t);
}

// The component's "Cmp" node as a file holds it, parsed back (load mode).
inline std::unique_ptr<CXMLNode> written_node(CCmp& cmp)
{
    CXMLNode node("Cmp");
    EXPECT_TRUE(cmp.SerializeCmp(&node, false, true));
    AnsiString text;
    node.WriteToString(text);
    auto back = std::make_unique<CXMLNode>();
    EXPECT_GT(back->ExecuteNode(text, 1), 0) << text.str();
    return back;
}

// Writes from's "Cmp" node (into written when given) and reads the text
// into to. The reader's node errors go to error; without it they must be
// empty.
inline void xml_copy(CCmp& from, CCmp& to, bool with_ic, CXMLNode* written = nullptr, std::string* error = nullptr)
{
    CXMLNode local("Cmp");
    CXMLNode& node = written ? *written : local;
    EXPECT_TRUE(from.SerializeCmp(&node, false, with_ic));
    AnsiString text;
    node.WriteToString(text);
    CXMLNode back;
    EXPECT_GT(back.ExecuteNode(text, 1), 0) << text.str();
    EXPECT_TRUE(to.SerializeCmp(&back, false, with_ic));
    if (error)
        *error = back.GetNodeError().str();
    else
        EXPECT_EQ(back.GetNodeError(), AnsiString());
}

// The names of a node's attributes, joined by commas; those containing
// skip (when given) left out.
inline std::string attribute_names(const CXMLNode& node, const char* skip = nullptr)
{
    std::string r;
    for (int i = 0; node.m_attributes && i < node.m_attributes->Count(); i += 2) {
        const std::string a = node.m_attributes->Strings[i].str();
        if (!skip || a.find(skip) == std::string::npos)
            r += (r.empty() ? "" : ",") + a;
    }
    return r;
}

// The pins of a view as text: (x,y)direction, "*" for the cursor pin.
inline std::string pin_text(const CPin& p)
{
    return "(" + std::to_string(p.m_pos.x) + "," + std::to_string(p.m_pos.y) + ")" + std::to_string(p.m_dir) +
           (p.m_cursor_pin ? "*" : "");
}

// The pins of every view, views separated by "|".
inline std::string view_pins(const SElemType& t)
{
    std::string r;
    for (int v = 0; t.views && t.views[v].pins; ++v) {
        if (v)
            r += "|";
        for (int i = 0; i < t.pin_count; ++i)
            r += (i ? " " : "") + pin_text(t.views[v].pins[i]);
    }
    return r;
}

// A new component of the node's type, read from the node.
template <class T>
std::unique_ptr<T> read_back(CXMLNode& node)
{
    auto cmp = make<T>(node.GetAttribute("type", "").c_str());
    if (cmp) {
        EXPECT_TRUE(cmp->SerializeCmp(&node, false, true));
    }
    EXPECT_EQ(node.GetNodeError(), AnsiString());
    return cmp;
}

// Every parameter of the present model as name -> text.
inline std::map<std::string, std::string> param_texts(CCmp& cmp)
{
    std::map<std::string, std::string> r;
    for (CParam* p = cmp.GetParams(); p && p->m_name; ++p)
        r[p->m_name] = p->GetParamText(false).str();
    return r;
}

// Sets a parameter by name through its descriptor, as commands do; "inf"
// and "-inf" give a formula an infinite value, which no typed number does.
inline void set_param(CCmp& cmp, const char* name, const char* text)
{
    CParam* p = cmp.GetParameter(name);
    ASSERT_NE(p, nullptr) << name;
    const std::string t = text;
    if ((t == "inf" || t == "-inf") && p->m_kind == pkFormula) {
        static_cast<CFormula*>(p->m_ptr)->SetFormulaVal(t == "inf" ? INFINITY : -INFINITY);
        return;
    }
    bool ok = true;
    EXPECT_EQ(p->SetParamText(text, nullptr, ok, nullptr), AnsiString()) << name;
    EXPECT_TRUE(ok) << name;
}

// A component of type id made by set for list: named, in model (0 keeps the
// type's default) and view, its custom type built (shaped first when shape is given),
// its pins on nodes in order, parameters set by name, and appended to list.
// Null, with a test failure, when the set has no such type.
template <class Params>
CCmp* add_cmp(const CElemSet& set, CCmps* list, const char* id, const char* name, const std::vector<int>& nodes,
              int model, const Params& params, int view = 0,
              const std::function<void(CCustomElemType&)>& shape = nullptr)
{
    CCmp* cmp = set.NewCmp(id, list);
    EXPECT_NE(cmp, nullptr) << id;
    if (!cmp)
        return nullptr;
    cmp->m_name = name;
    cmp->m_view = view;
    if (model)
        cmp->m_model = model;
    cmp->CreateCustom();
    if (shape && cmp->m_custom)
        shape(*cmp->m_custom);
    cmp->UpdateCustom();
    EXPECT_EQ(static_cast<size_t>(cmp->m_node_count), nodes.size()) << id;
    for (size_t i = 0; i < nodes.size() && i < static_cast<size_t>(cmp->m_node_count); ++i)
        cmp->m_nodes[i] = nodes[i];
    for (const auto& [param, text] : params)
        set_param(*cmp, param, text);
    list->Add(cmp);
    return cmp;
}

inline void set_params(CCmp& cmp, std::initializer_list<std::pair<const char*, const char*>> params)
{
    for (const auto& [name, text] : params)
        set_param(cmp, name, text);
}

// The components of a fixture schematic (a file of tests/data) read into
// doc through set, and written back to the same text.
inline void fixture_round_trip(CDoc& doc, const CElemSet& set, const std::string& file)
{
    CXMLNode root("ZQ9");
    ASSERT_TRUE(root.ReadFromFile((std::string(ZQ9_TEST_DATA) + "/" + file).c_str())) << file;
    CXMLNode* cmps = root.GetNode("Doc", 0) ? root.GetNode("Doc", 0)->GetNode("Cir", 0) : nullptr;
    cmps = cmps ? cmps->GetNode("Cmps", 0) : nullptr;
    ASSERT_NE(cmps, nullptr) << file;
    AnsiString text;
    cmps->WriteToString(text);
    doc.m_cmps->m_elemset = &set;
    CXMLNode in;
    ASSERT_GT(in.ExecuteNode(text, 1), 0);
    ASSERT_TRUE(doc.m_cmps->SerializeCmps(&in));
    EXPECT_EQ(in.GetNodeError(), AnsiString());
    CXMLNode out("Cmps");
    ASSERT_TRUE(doc.m_cmps->SerializeCmps(&out));
    AnsiString written;
    out.WriteToString(written);
    EXPECT_EQ(written.str(), text.str());
}

// The models of a table as "name:number:main:extra:traces" lines, or
// without the main parameter as "name:number:extra:traces" lines.
inline std::string model_rows(const SElemModel* m, bool with_main = true)
{
    std::string r;
    for (int i = 0; m[i].name; ++i) {
        r += std::string(m[i].name) + ":" + std::to_string(m[i].number) + ":";
        if (with_main)
            r += std::to_string(m[i].main_param) + ":";
        r += std::to_string(m[i].extra) + ":" + std::to_string(m[i].trace_flags) + "\n";
    }
    return r;
}

// The model names of a table, in order, joined by commas.
inline std::string model_names(const SElemModel* models)
{
    std::string r;
    for (int i = 0; models && models[i].name; ++i)
        r += (i ? "," : "") + std::string(models[i].name);
    return r;
}

// Descriptors as "name:kind:unit" joined by commas (unit "-" when null).
inline std::string param_rows(const CParam* params)
{
    std::string r;
    for (int i = 0; params && params[i].m_name; ++i)
        r += (i ? "," : "") + std::string(params[i].m_name) + ":" + std::to_string(params[i].m_kind) + ":" +
             (params[i].m_unit ? params[i].m_unit : "-");
    return r;
}

// A document whose components come from the registry with their pins on
// the given schematic nodes (0 ground), solved statically as a run starts.
class CBench : public CRunBench {
public:

    CCmp* Add(const char* type_id, const char* name, std::initializer_list<int> nodes)
    {
        CCmp* cmp = ElemSet.NewCmp(type_id, doc->m_cmps);
        EXPECT_NE(cmp, nullptr) << type_id;
        if (!cmp)
            return nullptr;
        cmp->m_name = name;
        EXPECT_EQ(static_cast<size_t>(cmp->m_node_count), nodes.size()) << type_id;
        size_t i = 0;
        for (int n : nodes)
            if (i < static_cast<size_t>(cmp->m_node_count))
                cmp->m_nodes[i++] = n;
        doc->m_cmps->Add(cmp);
        return cmp;
    }

    double Extra(const CCmp* cmp, int i = 0) const
    {
        return calc.Y[static_cast<size_t>(cmp->m_first_extra + i)];
    }
    std::string Error() const { return calc.error.str(); }
};

// A parameter check: the type and model, what the setup breaks, and the
// solver's error text afterwards (empty: the check passes).
template <class T>
struct SCheckCase {
    const char* id;
    int model;
    std::function<void(T&)> setup;
    const char* errors;
};

template <class T>
void expect_checks(const std::vector<SCheckCase<T>>& cases)
{
    for (const SCheckCase<T>& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " model " + std::to_string(c.model) + " " + c.errors);
        CDoc doc;
        auto cmp = make<T>(c.id);
        ASSERT_NE(cmp, nullptr);
        cmp->m_model = c.model;
        c.setup(*cmp);
        EXPECT_EQ(cmp->CheckParams(doc.m_calc), *c.errors == 0);
        EXPECT_EQ(doc.m_calc->error.str(), c.errors);
    }
}

// A registry component with its pins on the schematic nodes, its model
// (0 keeps the first) and parameters set by name.
inline CCmp* add(CBench& b, const char* id, const char* name, std::initializer_list<int> nodes,
                 std::initializer_list<std::pair<const char*, const char*>> params = {}, int model = 0)
{
    CCmp* c = b.Add(id, name, nodes);
    if (!c)
        return nullptr;
    if (model)
        c->m_model = model;
    for (const auto& [p, text] : params)
        set_param(*c, p, text);
    return c;
}

// Resistor networks solve to rounding; 1e-12 relative leaves room for the
// few elimination steps of these small circuits and nothing more.
constexpr double kRel = 1e-12;

// A value of the solution: a component's pin (from 0), or with pin -1 - i
// its i-th extra variable.
struct SProbe {
    const char* cmp;
    int pin;
    double expected;
};

inline void expect_probes(const CBench& bench, const std::vector<SProbe>& probes)
{
    for (const SProbe& p : probes) {
        const CCmp* cmp = bench.doc->m_cmps->GetCmp(AnsiString(p.cmp));
        ASSERT_NE(cmp, nullptr) << p.cmp;
        const double v = p.pin >= 0 ? bench.Volt(cmp, p.pin) : bench.Extra(cmp, -1 - p.pin);
        EXPECT_NEAR(v, p.expected, kRel * std::fabs(p.expected)) << p.cmp << " pin " << p.pin;
    }
}

// A circuit and what its static solution must give.
struct SDcCase {
    const char* name;
    std::function<void(CBench&)> build;
    std::vector<SProbe> probes;
};

inline void PrintTo(const SDcCase& c, std::ostream* os)
{
    *os << c.name;
}

inline void expect_dc(const SDcCase& c)
{
    CBench bench;
    c.build(bench);
    ASSERT_TRUE(bench.Static()) << bench.Error();
    expect_probes(bench, c.probes);
}

}  // namespace elemtest
