// Every element type of the registry: a new component of each saves, reads
// back into a fresh one and saves again to the same text, and its
// parameters read back by name; every record draws a symbol whose leads end
// at its pins.

#include "Calc.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Doc.h"
#include "ElemSet.h"
#include "Param.h"
#include "PictProgram.h"
#include "xml.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace elem_registry_test {

std::string saved(CCmp* cmp)
{
    CXMLNode node("Cmp");
    EXPECT_TRUE(cmp->SerializeCmp(&node, false, true)) << cmp->m_type->id;
    AnsiString text;
    node.WriteToString(text);
    return text.str();
}

// Keeps every command as a row of its letter and operands, and the end
// points of every line drawn.
class CShapes : public CPictTarget {
public:
    std::vector<std::vector<int>> calls;
    std::set<std::pair<int, int>> ends;

    void MoveTo(int x, int y) override
    {
        add({'m', x, y});
        m_at = {x, y};
    }
    void LineTo(int x, int y) override
    {
        add({'l', x, y});
        ends.insert(m_at);
        ends.insert({x, y});
        m_at = {x, y};
    }
    void Circle(int x, int y, int r) override { add({'c', x, y, r}); }
    void Disc(int x, int y, int r) override { add({'e', x, y, r}); }
    void Rect(int x1, int y1, int x2, int y2) override { add({'r', x1, y1, x2, y2}); }
    void Fill(int x1, int y1, int x2, int y2) override { add({'f', x1, y1, x2, y2}); }
    void Box(int x1, int y1, int x2, int y2) override { add({'b', x1, y1, x2, y2}); }
    void Char(int x, int y, int size, char c) override { add({'s', x, y, size, c}); }
    void Text(int x, int y, int size, int rot, const AnsiString& text) override
    {
        std::vector<int> row = {'t', x, y, size, rot};
        for (char c : text.str())
            row.push_back(c);
        add(std::move(row));
    }

private:
    void add(std::vector<int> row) { calls.push_back(std::move(row)); }
    std::pair<int, int> m_at{0, 0};
};

// What a component of the type draws in a view: the type's picture, the
// view's (or its "on" picture) and the default model's.
CShapes drawn(const SElemType* t, int view, bool on = false)
{
    CShapes s;
    EXPECT_TRUE(PictDecode(t->picture, s));
    if (t->views && t->views[view].pins) {
        const SElemView& v = t->views[view];
        EXPECT_TRUE(PictDecode(on && v.picture_on ? v.picture_on : v.picture, s));
    }
    if (t->models) {
        EXPECT_TRUE(PictDecode(t->models[0].picture, s));
    }
    return s;
}

TEST(ElemRegistry, EveryTypeSavesAndReadsBack)
{
    CDoc doc;
    doc.m_cmps->m_elemset = &ElemSet;
    ASSERT_EQ(ElemSet.GetCount(), 118);
    std::set<std::string> ids;
    for (int i = 0; i < ElemSet.GetCount(); ++i) {
        const SElemType* t = ElemSet.GetElemType(i);
        SCOPED_TRACE(t->id);
        EXPECT_TRUE(ids.insert(t->id).second) << "listed twice";
        std::unique_ptr<CCmp> a(ElemSet.NewCmp(t->id, doc.m_cmps));
        ASSERT_NE(a, nullptr);
        a->m_name = "A1";
        const std::string text = saved(a.get());

        CXMLNode node("Cmp");
        AnsiString parsed(text.c_str());
        ASSERT_GT(node.ExecuteNode(parsed, 1), 0) << text;
        std::unique_ptr<CCmp> b(ElemSet.NewCmp(node.GetAttribute("type", "").c_str(), doc.m_cmps));
        ASSERT_NE(b, nullptr) << text;
        EXPECT_TRUE(b->SerializeCmp(&node, false, true));
        EXPECT_EQ(node.GetNodeError(), AnsiString()) << text;
        EXPECT_EQ(saved(b.get()), text);

        // Every parameter of the model is found by its name.
        for (CParam* p = b->GetParams(); p && p->m_name; ++p)
            EXPECT_EQ(b->GetParameter(p->m_name), p) << p->m_name;
    }
}

// A component of every type in its default model, each pin on a node of
// its own with 1 kOhm to ground and the first pin driven by a 1 V source,
// runs a few steps or stops with a message: never a crash or a hang.
// Every type in its default model runs ten steps with each pin loaded by
// 1 kOhm and the first pin driven by 1 V. Those that cannot stop with their
// own reason: open-loop amplifiers without feedback, generators whose first
// pin is an output, a z-domain block without its z-parameter, and blocks
// that need a file.
TEST(ElemRegistry, EveryTypeRunsOrGivesItsReason)
{
    const std::map<std::string, std::string> stops = {
        {"O_OD", "Infinite voltage"}, {"O_REF", "Infinite voltage"}, {"O_FD", "Infinite voltage"},
        {"O_VC", "Infinite voltage"}, {"O_VCD", "Infinite voltage"}, {"O_CV", "Infinite voltage"},
        {"O_CC", "Infinite voltage"}, {"O_OS", "Infinite voltage"}, {"F_Z", "A1 : z-parameter not defined"},
        {"Y_LG", "Short circuit: V1, A1"}, {"Y_CLG", "Short circuit: V1, A1"}, {"Y_VCLG", "Short circuit: V1, A1"},
        {"Y_CCLG", "Short circuit: V1, A1"}, {"X_B2", "A1 : No file name"}, {"X_B3", "A1 : No file name"},
        {"X_B4", "A1 : No file name"}, {"X_B6", "A1 : No file name"}, {"X_B8", "A1 : No file name"},
        {"X_CUSTOM", "A1 : No file name"}, {"X_ZQ9", "A1 : No file name"}, {"X_DLL", "A1 : No dll file name"},
    };
    for (int i = 0; i < ElemSet.GetCount(); ++i) {
        const SElemType* t = ElemSet.GetElemType(i);
        SCOPED_TRACE(t->id);
        CDoc doc;
        doc.m_cmps->m_elemset = &ElemSet;
        doc.step = 1e-6;
        doc.timeout = 5;
        CCmp* cmp = ElemSet.NewCmp(t->id, doc.m_cmps);
        ASSERT_NE(cmp, nullptr);
        cmp->m_name = "A1";
        cmp->CreateCustom();
        cmp->UpdateCustom();
        const int pins = cmp->m_node_count;
        for (int p = 0; p < pins; ++p)
            cmp->m_nodes[static_cast<size_t>(p)] = p + 1;
        doc.m_cmps->Add(cmp);
        for (int p = 0; p < pins; ++p) {
            CCmp* r = ElemSet.NewCmp("R_R", doc.m_cmps);
            r->m_name = AnsiString("R") + AnsiString(p + 1);
            r->m_nodes[0] = p + 1;
            r->m_nodes[1] = 0;
            doc.m_cmps->Add(r);
        }
        if (pins > 0) {
            CCmp* v = ElemSet.NewCmp("V_V", doc.m_cmps);
            v->m_name = "V1";
            v->m_nodes[0] = 0;
            v->m_nodes[1] = 1;
            doc.m_cmps->Add(v);
        }
        CCalc& c = *doc.m_calc;
        c.sim_start();
        c.stop_at = true;
        c.stop_time = 10e-6;
        bool ok = true;
        for (int guard = 0; guard < 10000 && ok && c.t < 10e-6; ++guard)
            ok = c.sim_execute();
        c.sim_stop();
        const auto stop = stops.find(t->id);
        if (stop == stops.end()) {
            EXPECT_TRUE(ok) << c.error.str();
            EXPECT_GE(c.t, 10e-6 - 1e-12);
        } else {
            EXPECT_FALSE(ok);
            EXPECT_NE(c.error.str().find(stop->second), std::string::npos) << c.error.str();
        }
    }
}

// The palette and the element being placed show the record's own picture,
// so no record may draw nothing, custom types included.
TEST(ElemRegistry, EveryRecordDrawsASymbol)
{
    for (int i = 0; i < ElemSet.GetCount(); ++i) {
        const SElemType* t = ElemSet.GetElemType(i);
        EXPECT_FALSE(drawn(t, 0).calls.empty()) << t->id;
    }
}

// A wire drawn to a pin meets the symbol's lead there, in every view and
// switch state. Pins and pictures share the unturned frame.
TEST(ElemRegistry, EveryPinEndsALead)
{
    for (int i = 0; i < ElemSet.GetCount(); ++i) {
        const SElemType* t = ElemSet.GetElemType(i);
        for (int v = 0; t->views && t->views[v].pins; ++v) {
            for (bool on : {false, true}) {
                if (on && !t->views[v].picture_on)
                    continue;
                const CShapes s = drawn(t, v, on);
                for (int p = 0; p < t->pin_count; ++p) {
                    const TPoint at = t->views[v].pins[p].m_pos;
                    EXPECT_TRUE(s.ends.count({32 * at.x, 32 * at.y}))
                        << t->id << " view " << v << (on ? " on" : "") << " pin " << p;
                }
            }
        }
    }
}

// A record whose components build their own symbol shows, before it is
// placed, the symbol a new component of it builds.
TEST(ElemRegistry, CustomRecordsShowTheNewComponentsSymbol)
{
    CDoc doc;
    doc.m_cmps->m_elemset = &ElemSet;
    for (const char* id : {"F_CUSTOM", "Y_CUSTOM", "Y_FUNCTION", "Y_BUS", "X_C", "X_DLL"}) {
        SCOPED_TRACE(id);
        const SElemType* record = ElemSet.GetElemType(AnsiString(id));
        ASSERT_NE(record, nullptr);
        CCmp* cmp = doc.m_cmps->AddCmp(id);
        ASSERT_NE(cmp, nullptr);
        ASSERT_NE(cmp->m_type, record);
        const CShapes built = drawn(cmp->m_type, 0);
        EXPECT_FALSE(built.calls.empty());
        EXPECT_EQ(drawn(record, 0).calls, built.calls);
    }
}

// A driving label carries a mark of its source kind; a plain one none.
TEST(ElemRegistry, LabelSourceModelsHaveTheirOwnMark)
{
    const std::unique_ptr<CCmp> label(CElemSet::NewLabel());
    ASSERT_NE(label, nullptr);
    const SElemModel* models = label->m_type->models;
    std::map<std::string, const int*> pictures;
    for (const SElemModel* m = models; m && m->name; ++m)
        pictures[m->name] = m->picture;
    EXPECT_EQ(pictures.at("Label"), nullptr);
    std::set<std::vector<std::vector<int>>> marks;
    for (const char* name : {"V", "Step", "Single", "Pulse", "Clock", "Sin", "Sweep", "Function", "List", "File"}) {
        ASSERT_TRUE(pictures.count(name)) << name;
        CShapes s;
        EXPECT_TRUE(PictDecode(pictures[name], s)) << name;
        EXPECT_FALSE(s.calls.empty()) << name;
        EXPECT_TRUE(marks.insert(s.calls).second) << name << " has another kind's mark";
    }
}

}  // namespace elem_registry_test
