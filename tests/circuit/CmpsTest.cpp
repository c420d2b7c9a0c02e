// The component list: ownership, look-ups, naming, sorting, the "Cmps"
// node with protected components, formula settling, node numbers and
// initial conditions.

#include "Cmps.h"

#include "../TestUtil.h"
#include "CmpTestTypes.h"
#include "Doc.h"
#include "ElemLabel.h"
#include "Variable.h"
#include "../xml/XmlTestUtil.h"
#include "globals.h"
#include "xml.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace cmps_test {

using namespace cmptest;

// A document whose list creates the test element types.
struct Fixture {
    CDoc doc;
    CCmps& cmps;
    Fixture() : cmps(*doc.m_cmps) { cmps.m_elemset = &test_types(); }

    // AddCmp gives an automatic name, so the list is sorted again after renaming. The returned
    // pointer stays good, but indexes taken earlier may now mean other components.
    CCmp* add(const char* type, const char* name)
    {
        CCmp* c = cmps.AddCmp(type);
        EXPECT_NE(c, nullptr) << type;
        c->m_name = name;
        cmps.ArrangeCmps();
        return c;
    }
    // Text starting with '=' is only stored and waits for CalculateFormulas; other text becomes
    // the value at once. A test that needs the result of a formula must therefore settle the list
    // first.
    CVariable* var(const char* name, const char* formula)
    {
        const int id = cmps.AddVariable(name);
        auto* v = static_cast<CVariable*>(cmps.GetCmp(id));
        if (formula[0] == '=')
            v->val.m_formula = formula;
        else
            v->val.SetFormulaTxt(formula);
        return v;
    }
    std::string names() const
    {
        std::string r;
        for (int i = 0; i < cmps.GetCount(); ++i)
            r += (i ? " " : "") + cmps.GetAt(i)->m_name.str();
        return r;
    }
};

TEST(Cmps, SortsElementsThenLabelsThenVariables)
{
    Fixture f;
    f.add("R_R", "R10");
    f.var("v", "1");
    f.add("R_R", "R2");
    f.cmps.AddLabel("L");
    f.add("C_C", "C1");
    f.cmps.AddLabel("a");
    f.var("B", "1");
    // Numbers in names compare as numbers, so R2 comes before R10. The label a stands before L,
    // and the variable B before v, because case is ignored there.
    EXPECT_EQ(f.names(), "C1 R2 R10 a L B v");

    // What follows the number does not count (R1a ties with R1), and a one-letter name ties with
    // R5. The first letter counts with its case, so rA comes after Ra, while in the second letter
    // Rx and RX tie.
    struct Case {
        const char *a, *b;
        int expected;
    } cases[] = {
        {"R2", "R10", -1}, {"R10", "R2", 1}, {"R1a", "R1", 0}, {"R", "R5", 0},
        {"Ra", "rb", -1},  {"rA", "Ra", 1},  {"Rx", "RX", 0},
    };
    for (const Case& c : cases) {
        CTestCmp a(&type_R_R), b(&type_R_R);
        a.m_name = c.a;
        b.m_name = c.b;
        EXPECT_EQ(CCmps::Compare(&a, &b), c.expected) << c.a << " " << c.b;
    }
}

// The order of the exchange of neighbours, on lists of names that tie,
// mix digits and letters, change case and (in every other list) include
// one-letter names, for which Compare is no strict weak order.
TEST(Cmps, SortingKeepsTheOrderOfTheExchangeOfNeighbours)
{
    // Includes pairs that tie, characters that are neither letters nor digits, a leading zero, and
    // a number too large for 32 bits.
    const char* const pool[] = {"R1", "R2", "R10", "R1a", "r3", "Ra", "rb", "RA", "R-1", "R:", "C1", "C10",
                                "c2", "X1", "R02", "R", "C", "R99999999999", "Rz"};
    // A fixed seed, so a failure names a list that can be built again.
    std::mt19937 random(7);
    for (int list = 0; list < 200; ++list) {
        CCmps cmps(nullptr);
        const bool short_names = list % 2 == 1;
        std::vector<CCmp*> items;
        for (int k = 0; k < 30; ++k) {
            const char* name = pool[random() % std::size(pool)];
            // Even lists get R5 in place of a one-letter name, which leaves them free of the names
            // that break the ordering.
            if (!short_names && std::strlen(name) < 2)
                name = "R5";
            CCmp* c = random() % 5 == 0 ? CElemSet::NewLabel() : new CTestCmp(random() % 2 ? &type_R_R : &type_C_C);
            c->m_name = c->IsLabel() ? (random() % 2 ? "b" : "A") : name;
            cmps.Add(c);
            // The same starting order as in the list under test. It matters because tied
            // components are expected to keep it.
            items.push_back(c);
        }
        // The reference: neighbours exchanged until none is out of order.
        for (size_t p = 0; p < items.size(); ++p) {
            // Each pass walks from the end towards p and carries smaller components forward. With
            // one-letter names the outcome depends on this direction and on swapping neighbours,
            // so std::sort, which requires a strict weak order, cannot stand in for the reference.
            bool swapped = false;
            for (size_t i = items.size() - 1; i > p; --i)
                if (CCmps::Compare(items[i], items[i - 1]) < 0) {
                    std::swap(items[i], items[i - 1]);
                    swapped = true;
                }
            if (!swapped)
                break;
        }
        cmps.ArrangeCmps();
        // Pointers are compared, not names, so two components of the same name in the wrong order
        // are noticed.
        for (int i = 0; i < cmps.GetCount(); ++i)
            ASSERT_EQ(cmps.GetAt(i), items[static_cast<size_t>(i)]) << "list " << list << " at " << i;
    }
}

TEST(Cmps, NamesAndIdsOfNewComponents)
{
    Fixture f;
    // An empty list starts both names and ids at 1.
    EXPECT_EQ(f.cmps.GetNewName('R'), AnsiString("R1"));
    EXPECT_EQ(f.cmps.GetNewCmpId(), 1);
    CCmp* r = f.cmps.AddCmp("R_R");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->m_name, AnsiString("R1"));
    EXPECT_EQ(r->m_id, 1);
    EXPECT_EQ(r->m_list, &f.cmps);
    f.add("R_R", "r3");
    // Names take the lowest free number: 1 and 3 are in use, so the next is R2.
    EXPECT_EQ(f.cmps.GetNewName('R'), AnsiString("R2"));
    f.cmps.GetAt(0)->m_id = 3;
    f.cmps.GetAt(1)->m_id = 7;
    // Ids work differently from names: the largest plus one, 7 + 1 = 8, and the gaps are not
    // filled.
    EXPECT_EQ(f.cmps.GetNewCmpId(), 8);
    // The letter skips a leading underscore of the type ID.
    CCmp* r45 = f.cmps.AddCmp("_R_R45");
    ASSERT_NE(r45, nullptr);
    EXPECT_EQ(r45->m_name, AnsiString("R2"));
    // An unknown type gives null and uses up no id: the resistor above took 8, and the variable
    // below gets 9.
    EXPECT_EQ(f.cmps.AddCmp("Q_Q"), nullptr);
    // Variables and labels get the next id too.
    EXPECT_EQ(f.cmps.AddVariable("k"), 9);
    EXPECT_EQ(f.cmps.AddLabel("out"), 10);
}

TEST(Cmps, LookUps)
{
    Fixture f;
    CCmp* r1 = f.add("R_R", "R1");
    r1->m_id = 4;
    CCmp* zero = f.add("R_R", "R0");
    zero->m_id = 0;
    EXPECT_EQ(f.cmps.GetCmp(4), r1);
    // A component with id 0 is in the list, and still the look-up by 0 gives null: 0 stands for no
    // component.
    EXPECT_EQ(f.cmps.GetCmp(0), nullptr);
    EXPECT_EQ(f.cmps.GetCmp(99), nullptr);
    EXPECT_EQ(f.cmps.GetCmp("r1"), r1);
    EXPECT_EQ(f.cmps.GetCmp(""), nullptr);

    // X1 holds R5 once its subcircuit is loaded.
    CCmp* x1 = f.add("R_R", "X1");
    x1->m_model = mn_SubCir;
    // The model alone is not enough: until m_cmps is set, a dotted name finds nothing, while the
    // plain name still works.
    EXPECT_EQ(f.cmps.GetCmpName("X1.R5"), nullptr);
    EXPECT_EQ(f.cmps.GetCmpName("x1"), x1);
    x1->m_subcir.m_cmps = new CCmps(&f.doc);
    x1->m_subcir.m_cmps->m_elemset = &test_types();
    CCmp* r5 = x1->m_subcir.m_cmps->AddCmp("R_R");
    r5->m_name = "R5";
    static_cast<CTestCmp*>(r5)->m_r.SetFormulaVal(220);
    EXPECT_EQ(f.cmps.GetCmpName("X1.R5"), r5);
    // R1 is no subcircuit, so a name that goes inside it finds nothing, although an R5 exists in
    // X1.
    EXPECT_EQ(f.cmps.GetCmpName("R1.R5"), nullptr);

    CCmp* found = nullptr;
    CParam* p = f.cmps.GetCmpParam("X1.R5.R", &found);
    ASSERT_NE(p, nullptr);
    // The second result is the component that owns the parameter, here the inner R5 and not X1.
    EXPECT_EQ(found, r5);
    // A name without a dot means the first parameter, the same one that GetParameter("") returns.
    EXPECT_EQ(f.cmps.GetCmpParam("R1", &found), r1->GetParameter(""));
    EXPECT_EQ(found, r1);
    EXPECT_EQ(f.cmps.GetCmpParam("R9.R", &found), nullptr);
    // found held r1 from the call before, so this shows that a failed look-up sets it to null.
    EXPECT_EQ(found, nullptr);

    SNumber n{};
    EXPECT_TRUE(f.cmps.GetCmpParamValue("x1.r5.r", &n));
    EXPECT_EQ(n.kind, nkDouble);
    EXPECT_EQ(n.value.d, 220);
    EXPECT_FALSE(f.cmps.GetCmpParamValue("R1.nothing", &n));

    AnsiString text;
    // Only the formula text is set, and no variable k exists. GetCmpFormula returns the holder and
    // its text without needing a value.
    static_cast<CTestCmp*>(r1)->m_r.m_formula = "=2*k";
    CFormula* holder = f.cmps.GetCmpFormula("R1.R", text);
    EXPECT_EQ(holder, &static_cast<CTestCmp*>(r1)->m_r);
    EXPECT_EQ(text, AnsiString("=2*k"));
    // Table is a text parameter and has no formula to return.
    EXPECT_EQ(f.cmps.GetCmpFormula("R1.Table", text), nullptr);
}

TEST(Cmps, ParameterOfASubcircuitHeldInItsAttachment)
{
    Fixture f;
    CCmp* x1 = f.add("R_R", "X1");
    x1->m_model = mn_SubCir;
    x1->m_attachment = "<ZQ9><Version ver=\"3\" /><Doc><Cir><Cmps>"
                       "<Cmp type=\"R_R\" id=\"1\" name=\"R1\" model=\"R\" r=\"3.3e+3\" />"
                       "</Cmps></Cir></Doc></ZQ9>";
    SNumber n{};
    EXPECT_TRUE(f.cmps.GetCmpParamValue("X1.R1.R", &n));
    EXPECT_EQ(n.value.d, 3300);
    // Built for the look-up only.
    EXPECT_EQ(x1->m_subcir.m_cmps, nullptr);
    // The attachment is readable but has no R2, so the look-up fails.
    EXPECT_FALSE(f.cmps.GetCmpParamValue("X1.R2.R", &n));
    // A Doc without a component list counts as not found.
    x1->m_attachment = "<ZQ9><Doc /></ZQ9>";
    EXPECT_FALSE(f.cmps.GetCmpParamValue("X1.R1.R", &n));
}

TEST(Cmps, ReadingReportsUnknownTypesAndSkipsThem)
{
    Fixture f;
    auto node = parsed("<Cmps><Cmp type=\"Q_Q\" name=\"Q1\" /><Cmp type=\"R_R\" id=\"2\" name=\"R1\" model=\"R\" />"
                       "<Cmp type=\"var\" id=\"3\" name=\"k\" model=\"Var\" val=\"4\" />"
                       "<Cmp type=\"label\" id=\"4\" name=\"in\" model=\"Label\" /></Cmps>");
    ASSERT_TRUE(f.cmps.SerializeCmps(node.get()));
    // The nodes came in the order Q1, R1, k, in, so reading also sorts: elements, then labels,
    // then variables.
    EXPECT_EQ(f.names(), "R1 in k");
    // The error is put on the node of the unknown component, while the reading as a whole still
    // succeeds and goes on with the rest.
    EXPECT_EQ(node->GetNode(0)->m_error, AnsiString("Unknown component type = Q_Q"));
    EXPECT_EQ(f.cmps.GetAt(0)->m_list, &f.cmps);
    EXPECT_EQ(static_cast<CVariable*>(f.cmps.GetAt(2))->val.m_value, 4);
    EXPECT_FALSE(f.cmps.SerializeCmps(nullptr));

    // In preview an unknown type is skipped without an error text. The flag is global, so it is
    // set back right after the reading; otherwise later tests in the same process would run in
    // preview too.
    global_preview = true;
    Fixture g;
    auto quiet = parsed("<Cmps><Cmp type=\"Q_Q\" /></Cmps>");
    g.cmps.SerializeCmps(quiet.get());
    global_preview = false;
    EXPECT_EQ(quiet->GetNodeError(), AnsiString());
}

TEST(Cmps, ProtectedComponentsStayProtected)
{
    Fixture f;
    CCmp* r = f.add("R_R", "R1");
    static_cast<CTestCmp*>(r)->m_r.SetFormulaVal(4700);
    // m_encrypt asks for protection on the next writing. m_encrypted marks a component that was
    // read from a protected node, and reading sets both, so that saving again keeps the
    // protection.
    r->m_encrypt = true;
    CXMLNode written("Cmps");
    f.cmps.SerializeCmps(&written);
    AnsiString text;
    written.WriteToString(text);
    // The plain value must not appear anywhere in the written text; Pos gives 0 when there is no
    // match.
    EXPECT_EQ(text.Pos("4.7e+3"), 0) << text.str();
    EXPECT_GT(text.Pos("Encr1"), 0);

    Fixture g;
    auto node = parsed(text.str());
    g.cmps.SerializeCmps(node.get());
    ASSERT_EQ(g.cmps.GetCount(), 1);
    CCmp* back = g.cmps.GetAt(0);
    EXPECT_TRUE(back->m_encrypted);
    EXPECT_TRUE(back->m_encrypt);
    // The parameter list is withheld, although the value 4700 was restored inside and can be used
    // for calculation.
    EXPECT_EQ(back->GetParamsList(), nullptr);
    EXPECT_EQ(static_cast<CTestCmp*>(back)->m_r.m_value, 4700);
    CXMLNode again("Cmps");
    g.cmps.SerializeCmps(&again);
    EXPECT_TRUE(again.GetNode(0)->AttributeExists("Encr1"));

    // A damaged cipher text is reported; nothing is built from it.
    std::string damaged = text.str();
    // Finds the end of the tag that carries Encr1 and goes 5 characters on, into the cipher text.
    // Exchanging one letter there always changes the text and leaves the XML readable, so the
    // failure comes from decryption and not from parsing.
    const size_t body = damaged.find('>', damaged.find("Encr1")) + 5;
    damaged[body] = damaged[body] == 'A' ? 'B' : 'A';
    Fixture h;
    auto bad = parsed(damaged);
    h.cmps.SerializeCmps(bad.get());
    EXPECT_TRUE(h.cmps.IsEmpty());
    EXPECT_EQ(bad->GetNode(0)->m_error, AnsiString("Encrypted component: wrong key or damaged data"));
}

TEST(Cmps, FormulasSettleAcrossComponents)
{
    Fixture f;
    // Listed before the values they read, so that settling takes passes.
    CVariable* a = f.var("a", "=b*2");
    CVariable* b = f.var("b", "=c+1");
    f.var("c", "3");
    CCmp* r = f.add("R_R", "R1");
    static_cast<CTestCmp*>(r)->m_r.m_formula = "=a*1k";
    // The values follow from the end of the chain: c = 3, b = 3 + 1 = 4, a = 4 * 2 = 8, R1 = 8 *
    // 1k = 8000.
    EXPECT_TRUE(f.cmps.CalculateFormulas());
    EXPECT_EQ(b->val.m_value, 4);
    EXPECT_EQ(a->val.m_value, 8);
    EXPECT_EQ(static_cast<CTestCmp*>(r)->m_r.m_value, 8000);
    EXPECT_EQ(f.cmps.m_formula_error, AnsiString());
    // The result tells whether something changed, so a second call on settled values gives false.
    EXPECT_FALSE(f.cmps.CalculateFormulas());

    // A formula that fails is marked, and clears when it succeeds again.
    CVariable* d = f.var("d", "=missing+1");
    // Becoming invalid counts as a change, so the first call gives true; the next one finds the
    // same failure and gives false.
    EXPECT_TRUE(f.cmps.CalculateFormulas());
    EXPECT_TRUE(d->val.m_invalid);
    EXPECT_TRUE(f.cmps.HasInvalidFormula());
    EXPECT_FALSE(f.cmps.CalculateFormulas());
    f.var("missing", "1");
    EXPECT_TRUE(f.cmps.CalculateFormulas());
    EXPECT_FALSE(d->val.m_invalid);
    EXPECT_FALSE(f.cmps.HasInvalidFormula());
    // With missing = 1 the formula works again: 1 + 1 = 2.
    EXPECT_EQ(d->val.m_value, 2);
}

TEST(Cmps, FormulasThatNeverSettleEndWithAnError)
{
    Fixture f;
    // The three formulas form a ring in which x would have to equal x + 3, so the values grow with
    // each pass. The calculation has to give up, mark all three and name them in list order; w
    // takes no part and is not named.
    CVariable* x = f.var("x", "=y+1");
    CVariable* y = f.var("y", "=z+1");
    CVariable* z = f.var("z", "=x+1");
    f.var("w", "5");
    EXPECT_TRUE(f.cmps.CalculateFormulas());
    EXPECT_TRUE(x->val.m_invalid);
    EXPECT_TRUE(y->val.m_invalid);
    EXPECT_TRUE(z->val.m_invalid);
    EXPECT_EQ(x->val.OutFormulaVal(), AnsiString("#VAL"));
    EXPECT_EQ(f.cmps.m_formula_error, AnsiString("Formulas do not settle: x.Val,y.Val,z.Val"));
}

TEST(Cmps, NodeNumbersSaveRenumberAndRestore)
{
    Fixture f;
    CCmp* a = f.add("R_R", "R1");
    CCmp* b = f.add("R_Pot", "R2");
    f.var("k", "1");
    // The numbers cover the special cases: a shared node 1, node 0, and -1 on the third pin of
    // R_Pot.
    a->m_nodes[0] = 1;
    a->m_nodes[1] = 0;
    b->m_nodes[0] = 2;
    b->m_nodes[1] = 1;
    b->m_nodes[2] = -1;
    auto saved = f.cmps.SaveNodes();
    ASSERT_NE(saved, nullptr);
    // Replaces the number in all components that use it: R1 becomes 5, 0 and R2 becomes 2, 5, -1.
    f.cmps.ChangeCmpNode(1, 5);
    EXPECT_EQ(a->m_nodes[0], 5);
    EXPECT_EQ(b->m_nodes[1], 5);
    // Adds 10 to the numbers above 0 and returns the highest result: 5 becomes 15 and 2 becomes
    // 12, while 0 and -1 stay as they are.
    EXPECT_EQ(f.cmps.CreateNewNodes(10), 15);
    EXPECT_EQ(a->m_nodes[1], 0);
    EXPECT_EQ(b->m_nodes[2], -1);
    EXPECT_EQ(b->m_nodes[0], 12);
    f.cmps.RestoreNodes(saved.get());
    EXPECT_EQ((std::vector<int>{a->m_nodes[0], a->m_nodes[1], b->m_nodes[0], b->m_nodes[1], b->m_nodes[2]}),
              (std::vector<int>{1, 0, 2, 1, -1}));
    // Null is accepted and changes nothing.
    f.cmps.RestoreNodes(nullptr);
    // Nothing above the offset: the offset itself.
    Fixture g;
    EXPECT_EQ(g.cmps.CreateNewNodes(7), 7);
}

TEST(Cmps, DeleteAndClearOwnTheComponents)
{
    Fixture f;
    CCmp* a = f.add("R_R", "R1");
    f.add("R_R", "R2");
    // Deletes by id and frees the component, so a must not be used from here on.
    f.cmps.DeleteCmp(a->m_id);
    EXPECT_EQ(f.names(), "R2");
    // An id that is not in the list is ignored.
    f.cmps.DeleteCmp(999);
    EXPECT_EQ(f.cmps.GetCount(), 1);
    f.cmps.ClearCmps();
    EXPECT_TRUE(f.cmps.IsEmpty());
}

// Keeps its state as its initial condition when asked to.
class CStateCmp : public CTestCmp {
public:
    AnsiString m_ic_text;
    // Counts the calls that ask for a save, so a test can tell them from calls that just fetch the
    // text.
    int m_saves = 0;
    using CTestCmp::CTestCmp;
    AnsiString SaveIC(bool flag) override
    {
        if (flag)
            ++m_saves;
        return m_ic_text;
    }
};

TEST(Cmps, InitialConditionTextKeepsOneItemPerComponent)
{
    Fixture f;
    const char* texts[] = {"IC=1", "", "IC=3", "IC=4"};
    std::vector<CStateCmp*> cmps;
    for (int i = 0; i < 4; ++i) {
        auto* c = new CStateCmp(&type_R_R);
        c->m_name = AnsiString("R") + AnsiString(i + 1);
        c->m_nodes[0] = 1;
        c->m_ic_text = texts[i];
        // The list takes over the component; the local vector keeps typed pointers for the checks
        // below.
        f.cmps.Add(c);
        cmps.push_back(c);
    }
    // A disabled component gets neither an item nor an empty place, so there is no comma at the
    // end, and its SaveIC is not asked to save.
    cmps[3]->m_disabled = true;
    // The empty item of R2 keeps its place.
    EXPECT_EQ(f.cmps.SaveCmpsIC(), AnsiString("IC=1,,IC=3"));
    EXPECT_EQ(cmps[0]->m_saves, 1);
    EXPECT_EQ(cmps[3]->m_saves, 0);
}

}  // namespace cmps_test
