/*
 * Checks how a CPcts list treats wires: where junction dots belong, which nodes the nets get,
 * which warnings appear, and how wires merge, split, stretch and leave undo records. The fixture
 * puts wires, symbols and labels on a small grid, runs one operation of the list, and compares the
 * result as text such as "0,2-2,2". Drawing, document and component table belong together, so node
 * numbers are read from the components and warnings from the document. The tables reuse one
 * fixture for their cases and must empty the list, and the messages where these are compared,
 * before each case.
 */
#include "Pcts.h"

#include "Cmp.h"
#include "Cmps.h"
#include "Doc.h"
#include "Dot.h"
#include "Element.h"
#include "Ground.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "LabelDot.h"
#include "PctTestSupport.h"
#include "Pict.h"
#include "Preferences.h"
#include "Wire.h"
#include "xml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace pcts_wires_test {

using pcttest::Text;

class PctsWires : public pcttest::DefaultPreferences {
public:
    CGuiDoc doc;
    // Members are built in the order declared: doc has to stand before pcts and cmps, which both
    // take a pointer into it.
    CPcts pcts{&doc};
    CCmps* cmps = doc.m_doc->m_cmps;

    void SetUp() override
    {
        pcttest::DefaultPreferences::SetUp();
        // Set after the base SetUp, so nothing assigned there can override it. One test below
        // turns CirWarnings off, and the others rely on it being on.
        CirWarnings = true;
        CirWarning = {true, true, true, true};
    }

    // The pointer is for setting fields before the operation under test runs. A merge or a cleanup
    // can take the wire out of the list, so look it up again afterwards.
    CWire* Wire(TPoint a, TPoint b)
    {
        auto* w = new CWire(a, b);
        pcts.AddPct(w);
        return w;
    }

    // An "R_R" at p turned by dir: dir 0 has pin 1 at p and pin 0 two
    // steps right; dir 1 runs down from p.
    CElement* Resistor(TPoint p, int dir, CCmp** cmp = nullptr)
    {
        CCmp* c = cmps->AddCmp("R_R");
        c->CreateCmpNodes(2);
        // Named by their place in this list, whatever the document holds.
        c->m_name = "R" + AnsiString(pcts.GetCount(PCT_CMP, -1) + 1);
        CElement* e = pcttest::Symbol(c, p, dir);
        pcts.AddPct(e);
        if (cmp)
            *cmp = c;
        return e;
    }

    CLabelDot* Label(TPoint p, const char* name, CCmp** cmp = nullptr)
    {
        // Labels of one name share one component, and so one node. Only a component just made gets
        // its node slot; a second Label with that name adds just another dot on the drawing.
        CCmp* c = cmps->GetCmp(name);
        if (!c) {
            c = cmps->GetCmp(cmps->AddLabel(name));
            c->CreateCmpNodes(1);
        }
        auto* l = new CLabelDot(cmps, c->m_id, p);
        pcts.AddPct(l);
        if (cmp)
            *cmp = c;
        return l;
    }

    // After this, any number found in the nodes was assigned by the next numbering run and is not
    // left over from an earlier one.
    void Clear(CCmp* c) { std::fill(c->m_nodes.begin(), c->m_nodes.end(), -1); }
    // Goes through the whole component table, so it also resets components that the test holds no
    // pointer to.
    void ClearAll()
    {
        for (int i = 0; i < cmps->GetCount(); ++i)
            Clear(cmps->GetAt(i));
    }

    // The wires in list order, "x,y-x,y" joined by blanks.
    std::string Wires() const
    {
        // The order in the list and the order of a wire's two ends are both part of the result:
        // "4,3-4,2" and "4,2-4,3" count as different.
        std::string s;
        for (CPct* p : pcts.m_list)
            if (p->GetPctType() == PCT_WIRE)
                s += (s.empty() ? "" : " ") + Text(p->m_p) + "-" + Text(static_cast<CWire*>(p)->m_p1);
        return s;
    }

    // Start points of the pcts of one type, in list order, so a dot listed twice would show twice.
    // An empty string means there are none.
    std::string Of(int type) const
    {
        std::string s;
        for (CPct* p : pcts.m_list)
            if (p->GetPctType() == type)
                s += (s.empty() ? "" : " ") + Text(p->m_p);
        return s;
    }

    // A message without a source starts with ": ", as the one about the floating schematic does.
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> m;
        for (int i = 0; i < doc.GetMessagesCount(); ++i)
            m.push_back((doc.GetMessageW(i)->source + ": " + doc.GetMessageW(i)->text).str());
        return m;
    }

    // The current undo step as "kind id" lines.
    std::vector<std::string> Records() const
    {
        std::vector<std::string> r;
        // The step pointer is tested in the loop condition, so without an undo step the result is
        // empty.
        for (int i = 0; doc.m_undoStep && i < doc.m_undoStep->GetNodeCount(); ++i) {
            CXMLNode* n = doc.m_undoStep->GetNode(i);
            // A record lacking its id shows as -1 and fails the comparison instead of passing
            // unnoticed.
            r.push_back(n->m_name.str() + " " + std::to_string(n->GetAttributeInt("undo_id", -1)));
        }
        return r;
    }
};

using Strings = std::vector<std::string>;

// ---- the junction check ------------------------------------------------------------

TEST_F(PctsWires, JunctionDotsComeAndGoWhereWireEndsMeet)
{
    // Three ends make a junction and get a dot, two ends make a corner and get none. A dot between
    // two wires in one straight line joins nothing, so it goes and the wires become one. Four ends
    // from four sides count as a crossing and get no dot. A label at a T takes the place of the
    // dot.
    const struct {
        const char* name;
        std::vector<std::pair<TPoint, TPoint>> wires;
        std::vector<TPoint> dots;
        std::vector<TPoint> labels;
        const char* dotsAfter;
        const char* wiresAfter;
    } cases[] = {
        {"three ends", {{{0, 2}, {2, 2}}, {{2, 2}, {4, 2}}, {{2, 2}, {2, 4}}}, {}, {}, "2,2",
         "0,2-2,2 2,2-4,2 2,2-2,4"},
        {"two ends", {{{0, 2}, {2, 2}}, {{2, 2}, {2, 4}}}, {}, {}, "", "0,2-2,2 2,2-2,4"},
        {"a dot between two collinear wires", {{{0, 2}, {2, 2}}, {{2, 2}, {4, 2}}}, {{2, 2}}, {}, "", "0,2-4,2"},
        {"four ends from four sides", {{{0, 2}, {2, 2}}, {{2, 2}, {4, 2}}, {{2, 0}, {2, 2}}, {{2, 2}, {2, 4}}},
         {}, {}, "", "2,0-2,2 0,2-2,2 2,2-4,2 2,2-2,4"},
        {"a net label at a T", {{{0, 2}, {2, 2}}, {{2, 2}, {2, 4}}, {{2, 2}, {4, 2}}}, {}, {{2, 2}}, "",
         "0,2-2,2 2,2-2,4 2,2-4,2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pcts.ClearPcts();
        for (const auto& [a, b] : c.wires)
            Wire(a, b);
        for (const TPoint& d : c.dots)
            pcts.AddPct(new CDot(d));
        for (const TPoint& l : c.labels)
            Label(l, "N1");
        // The expected strings follow the arranged order: by the upper start point, then the left
        // one. In the four-sided case the wire from 2,0 therefore comes first although it was
        // added third.
        pcts.ArrangePcts();
        pcts.DotsVerifyNodes(0, 1, 0, false);
        EXPECT_EQ(Of(PCT_DOT), c.dotsAfter);
        EXPECT_EQ(Wires(), c.wiresAfter);
    }
}

TEST_F(PctsWires, ACrossingKeepsTwoNodesUntilADotJoinsThem)
{
    // Four labels at the tips of a cross let the test read the node of each arm. Left and right
    // form one net, top and bottom the other, although all four wires end at 2,2.
    CCmp *left, *right, *top, *bottom;
    Label({0, 2}, "L", &left);
    Label({4, 2}, "R", &right);
    Label({2, 0}, "T", &top);
    Label({2, 4}, "B", &bottom);
    Wire({0, 2}, {2, 2});
    Wire({2, 2}, {4, 2});
    Wire({2, 0}, {2, 2});
    Wire({2, 2}, {2, 4});
    pcts.ArrangePcts();
    for (CCmp* c : {left, right, top, bottom})
        Clear(c);
    // One number per net begun: the right and bottom labels are reached.
    EXPECT_EQ(pcts.DotsVerifyNodes(0, 7, 0, true), 9);
    // Starting from 7, the two nets use up 7 and 8, and the returned 9 is the next free number.
    // The check added no dot at the crossing.
    EXPECT_EQ(Of(PCT_DOT), "");
    EXPECT_EQ(left->m_nodes[0], right->m_nodes[0]);
    EXPECT_EQ(top->m_nodes[0], bottom->m_nodes[0]);
    EXPECT_NE(left->m_nodes[0], top->m_nodes[0]);
    // Numbering starts at the first node handed over.
    EXPECT_EQ(std::min(left->m_nodes[0], top->m_nodes[0]), 7);

    // A dot placed by hand is what tells a joint from a crossing. It survives the check, and all
    // four arms become one net.
    pcts.AddPct(new CDot({2, 2}));
    pcts.ArrangePcts();
    // The numbers of the first run have to go first, or the comparison could read the two old
    // nets.
    for (CCmp* c : {left, right, top, bottom})
        Clear(c);
    pcts.DotsVerifyNodes(0, 1, 0, true);
    EXPECT_EQ(Of(PCT_DOT), "2,2");
    for (CCmp* c : {right, top, bottom})
        EXPECT_EQ(c->m_nodes[0], left->m_nodes[0]) << c->m_name.str();
}

TEST_F(PctsWires, TheChecksReportFreePinsAndOverlaps)
{
    const struct {
        const char* name;
        // A plain function pointer, so the lambdas cannot capture and reach the fixture through
        // their argument.
        void (*build)(PctsWires&);
        Strings messages;
    } cases[] = {
        {"all pins free", [](PctsWires& t) { t.Resistor({2, 2}, 0); }, {"R1: Not connected"}},
        {"one pin free",
         [](PctsWires& t) {
             // The wire takes the right pin at 4,2 to the label, which leaves only the pin at 2,2
             // free. One free pin of two is "floating"; with both free the symbol is "not
             // connected".
             t.Resistor({2, 2}, 0);
             t.Wire({4, 2}, {6, 2});
             t.Label({6, 2}, "N1");
         },
         {"R1: Floating pin"}},
        {"a label in the body",
         [](PctsWires& t) {
             // The label lies halfway between the pins at 2,2 and 4,2. It touches neither, so both
             // parts are also reported as not connected.
             t.Resistor({2, 2}, 0);
             t.Label({3, 2}, "N1");
         },
         {"R1: Not connected", "R1 , N1: Overlapping component and label", "N1: Not connected"}},
        {"a wire through the body",
         [](PctsWires& t) {
             // Passes through 3,2, between the pins, so it crosses the body without connecting
             // anything.
             t.Resistor({2, 2}, 0);
             t.Wire({3, 0}, {3, 4});
         },
         {"R1: Not connected", "R1: Overlapping component and wire"}},
        {"two symbols on each other",
         [](PctsWires& t) {
             t.Resistor({2, 2}, 0);
             t.Resistor({2, 2}, 0);
         },
         // Each connects the other's pins.
         {"R1 , R2: Overlapping components"}},
        {"a ground on a symbol",
         [](PctsWires& t) {
             // Pointing down from 3,1, the ground reaches 3,2 in the middle of the body and
             // touches no pin.
             t.Resistor({2, 2}, 0);
             t.pcts.AddPct(new CGround({3, 1}, 1));
         },
         {"R1: Not connected", "R1: Overlapping component and ground", "Ground: Not connected"}},
        {"two grounds at one place, one on a wire",
         [](PctsWires& t) {
             // Both grounds reach down to 2,3, where the wire runs. The pair is reported once, but
             // the wire is reported for each of the two grounds, hence two equal messages.
             t.pcts.AddPct(new CGround({2, 2}, 1));
             t.pcts.AddPct(new CGround({2, 2}, 1));
             t.Wire({0, 3}, {4, 3});
         },
         {"Ground: Overlapping grounds", "Ground: Overlapping ground and wire",
          "Ground: Overlapping ground and wire"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pcts.ClearPcts();
        // Messages pile up in the document, so those of the last case would otherwise be compared
        // again.
        doc.ClearMessages();
        c.build(*this);
        pcts.ArrangePcts();
        pcts.DotsVerifyNodes(0, 1, 0, false);
        // Compares the whole list: an extra message, a missing one or another order fails the
        // case.
        EXPECT_EQ(Messages(), c.messages);
    }
}

TEST_F(PctsWires, WithoutWarningsOnlyTheLogTellsAndAFloatingSheetIsNamed)
{
    // R1 between two "Label" nets: nothing ties the circuit to ground.
    CCmp* r1;
    // Pin 1 at 2,2 leads over a wire to A, pin 0 at 4,2 over the other wire to B.
    Resistor({2, 2}, 0, &r1);
    Wire({0, 2}, {2, 2});
    Wire({4, 2}, {6, 2});
    Label({0, 2}, "A");
    Label({6, 2}, "B");
    pcts.ArrangePcts();
    ClearAll();
    CirWarnings = false;
    // Text already in the log has to stay; the note is appended on a line of its own.
    doc.m_tranGuiTran->m_log = "Transient log";
    pcts.DotsVerifyNodes(1, 1, 0, true);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(doc.m_tranGuiTran->m_log.str(), "Transient log\nPossibly floating schematic");

    // The same drawing again with warnings on, now without touching the transient log: the finding
    // arrives as a document message.
    CirWarnings = true;
    ClearAll();
    pcts.DotsVerifyNodes(0, 1, 0, true);
    EXPECT_EQ(Messages(), Strings{": Possibly floating schematic (no ground)"});

    // A ground anywhere on the circuit ends it.
    doc.ClearMessages();
    // The ground shares the point 0,2 with label A, and the wire from there carries node 0 to pin
    // 1 of R1.
    pcts.AddPct(new CGround({0, 2}, 1));
    pcts.ArrangePcts();
    ClearAll();
    pcts.DotsVerifyNodes(0, 1, 0, true);
    EXPECT_EQ(r1->m_nodes[1], 0);
    // The streamed text is evaluated only when the check fails, so an empty list is never indexed.
    EXPECT_TRUE(Messages().empty()) << Messages()[0];
}

TEST_F(PctsWires, ADisabledWireConnectsThePinButCarriesNoNode)
{
    CCmp* r1;
    CCmp *a, *b;
    Resistor({2, 2}, 0, &r1);
    Label({0, 2}, "A", &a);
    Label({4, 2}, "B", &b);
    // The wire is disabled before the check runs. It still covers pin 1 at 2,2, but its two ends
    // no longer share a node.
    Wire({0, 2}, {2, 2})->m_disabled = true;
    pcts.ArrangePcts();
    for (CCmp* c : {r1, a, b})
        Clear(c);
    pcts.DotsVerifyNodes(0, 1, 0, true);
    // Other parts may be reported here, so the test looks only for messages that name R1.
    for (const std::string& m : Messages())
        EXPECT_EQ(m.find("R1:"), std::string::npos) << m;
    // Pin 0 lies directly on label B at 4,2 and shares its node without a wire. Pin 1 sits behind
    // the disabled wire, so its node has to differ from that of A.
    EXPECT_EQ(r1->m_nodes[0], b->m_nodes[0]);
    EXPECT_NE(r1->m_nodes[1], a->m_nodes[0]);
}

// A drawing of another program has 100 000 wires in a row: the walks must
// not run out of stack.
TEST_F(PctsWires, ALongChainIsNumberedAndNetSelected)
{
    const int n = 100000;
    CCmp *first, *last;
    Label({0, 0}, "A", &first);
    // Added from left to right, so the list is built in position order and the test goes without
    // ArrangePcts.
    for (int i = 0; i < n; ++i)
        pcts.AddPct(new CWire({i, 0}, {i + 1, 0}));
    Label({n, 0}, "B", &last);
    Clear(first);
    Clear(last);
    pcts.DotsVerifyNodes(0, 1, 0, true);
    EXPECT_EQ(first->m_nodes[0], last->m_nodes[0]);

    pcts.Select(nullptr, nullptr, false, -1);
    // Starting in the middle makes the walk spread both ways. The count expected below is the n
    // wires plus the two labels at the ends.
    pcts.GetAt(pcts.GetSize() / 2)->m_selected = true;
    pcts.SelectPctNet();
    EXPECT_EQ(pcts.GetSelectedCount(), n + 2);
}

// ---- canonical wires ---------------------------------------------------------------

TEST_F(PctsWires, WiresMergeOnlyWhereTheirFormatsAllow)
{
    struct W {
        TPoint a, b;
        int width = -1;  // >= 0: a width of its own
        TColor color = 0;
        bool disabled = false;
    };
    // Wires that only touch merge when width, colour and disabled state agree; with default widths
    // a different colour does not keep them apart. Wires that overlap merge in spite of different
    // colours, and the first one's colour stays: 0-3 in colour 10 and 2-5 in colour 20 become 0-5
    // in colour 10. A disabled wire never merges with an enabled one.
    const struct {
        const char* name;
        std::vector<W> wires;
        const char* after;
        TColor firstColor;
    } cases[] = {
        {"touching vertical, other colour", {{{0, 0}, {0, 2}, 1, 10}, {{0, 2}, {0, 4}, 1, 20}}, "0,0-0,2 0,2-0,4", 10},
        {"overlapping vertical, other colour", {{{0, 0}, {0, 3}, 1, 10}, {{0, 2}, {0, 5}, 1, 20}}, "0,0-0,5", 10},
        {"touching vertical, default widths", {{{0, 0}, {0, 2}, -1, 10}, {{0, 2}, {0, 4}, -1, 20}}, "0,0-0,4", 10},
        {"touching horizontal, same format", {{{0, 0}, {2, 0}, 1, 10}, {{2, 0}, {4, 0}, 1, 10}}, "0,0-4,0", 10},
        {"touching horizontal, other width", {{{0, 0}, {2, 0}, 1, 10}, {{2, 0}, {4, 0}, 2, 10}}, "0,0-2,0 2,0-4,0",
         10},
        {"touching horizontal, other colour", {{{0, 0}, {2, 0}, 1, 10}, {{2, 0}, {4, 0}, 1, 20}}, "0,0-2,0 2,0-4,0",
         10},
        {"touching horizontal, one disabled",
         {{{0, 0}, {2, 0}, 1, 10}, {{2, 0}, {4, 0}, 1, 10, true}},
         "0,0-2,0 2,0-4,0",
         10},
        {"overlapping vertical, one disabled",
         {{{0, 0}, {0, 3}, 1, 10}, {{0, 2}, {0, 5}, 1, 20, true}},
         // Each is still cut where the other one ends.
         "0,0-0,2 0,2-0,3 0,2-0,3 0,3-0,5",
         10},
        {"a gap", {{{0, 0}, {1, 0}}, {{2, 0}, {4, 0}}}, "0,0-1,0 2,0-4,0", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pcts.ClearPcts();
        for (const W& w : c.wires) {
            CWire* x = Wire(w.a, w.b);
            // A negative width in the table means the default one, and m_width is then left as
            // constructed.
            x->m_default_width = w.width < 0;
            if (w.width >= 0)
                x->m_width = w.width;
            x->m_line_color = w.color;
            x->m_disabled = w.disabled;
        }
        pcts.CompressLines();
        EXPECT_EQ(Wires(), c.after);
        // The lists here hold nothing but wires, so the cast of the first entry is valid.
        EXPECT_EQ(static_cast<CWire*>(pcts.GetAt(0))->m_line_color, c.firstColor);
    }
}

TEST_F(PctsWires, PlacedSymbolsAndGroundsCutTheWiresUnderThem)
{
    // The stretch between the pins goes: 0,2-6,2 leaves 0,2-2,2 and 4,2-6,2. A wire ending in the
    // body at 3,2 is cut back to the pin, and one running exactly from pin to pin disappears.
    // Behind a ground nothing is kept: 2,0-2,5 ends at 2,2, and the piece below goes too.
    const struct {
        const char* name;
        TPoint a, b;
        bool ground;
        const char* after;
    } cases[] = {
        // A resistor from (2,2) to (4,2).
        {"straight through", {0, 2}, {6, 2}, false, "0,2-2,2 4,2-6,2"},
        {"from pin to pin", {2, 2}, {4, 2}, false, ""},
        {"ending in the body", {0, 2}, {3, 2}, false, "0,2-2,2"},
        {"leaving from a pin", {4, 2}, {6, 2}, false, "4,2-6,2"},
        // A ground at (2,2) pointing down sits on (2,3).
        {"under a ground", {2, 0}, {2, 5}, true, "2,0-2,2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pcts.ClearPcts();
        Wire(c.a, c.b);
        if (c.ground)
            pcts.AddPct(new CGround({2, 2}, 1));
        else
            Resistor({2, 2}, 0);
        pcts.ArrangePcts();
        pcts.InsertElements();
        EXPECT_EQ(Wires(), c.after);
    }
}

TEST_F(PctsWires, WiresSplitAtConnectionPointsAndZeroLengthsGo)
{
    // Only an end lying on another wire cuts it. The wire starting at 3,2 splits this one into
    // 0,2-3,2 and 3,2-6,2, while at 3,4 two wires merely cross and both stay whole.
    Wire({0, 2}, {6, 2});
    Wire({3, 2}, {3, 5});   // a T onto the middle
    Wire({0, 4}, {6, 4});   // crossed without a joint
    Wire({5, 0}, {5, 0});   // nothing
    // Both corners are equal, so the rectangle has no size and must go like the wire of no length.
    // The picture line further down has a length and stays.
    auto* flat = new CPict(PCT_PICT_RECT);
    flat->m_p = flat->m_p1 = {64, 64};
    pcts.AddPct(flat);
    auto* line = new CPict(PCT_PICT_LINE);
    line->m_p1 = {32, 0};
    pcts.AddPct(line);
    // A net label is a junction of its own.
    Label({8, 8}, "N1");
    pcts.AddPct(new CDot({8, 8}));
    // Of two dots at one point one is kept, even with no wire there. CompressLines drops doubles
    // and the dot under a label, but it does not judge whether a lone dot is needed.
    pcts.AddPct(new CDot({9, 9}));
    pcts.AddPct(new CDot({9, 9}));
    pcts.CompressLines();
    EXPECT_EQ(Of(PCT_DOT), "9,9");
    pcts.RemoveZeroLines();
    EXPECT_EQ(Wires(), "0,2-3,2 3,2-6,2 3,2-3,5 0,4-6,4");
    EXPECT_EQ(pcts.GetCount(PCT_PICT_RECT, -1), 0);
    EXPECT_EQ(pcts.GetCount(PCT_PICT_LINE, -1), 1);
}

// ---- undo records ------------------------------------------------------------------

TEST_F(PctsWires, EveryWireOperationLeavesItsRecords)
{
    // Ids follow the order of building. A merge edits wire 1 and deletes wire 2. A split shortens
    // wire 1 and adds a new one. Inserting the resistor, which has id 2, gives the cut-off piece
    // id 3.
    const struct {
        const char* name;
        void (*build)(PctsWires&);
        void (*run)(PctsWires&);
        Strings records;
    } cases[] = {
        {"merge", [](PctsWires& t) { t.Wire({0, 0}, {2, 0}), t.Wire({2, 0}, {4, 0}); },
         [](PctsWires& t) { t.pcts.CompressLines(); }, {"edit_pct 1", "del_pct 2"}},
        {"split", [](PctsWires& t) { t.Wire({0, 0}, {4, 0}); }, [](PctsWires& t) { t.pcts.SplitLines(TPoint{2, 0}); },
         {"edit_pct 1", "new_pct 2"}},
        {"insert a symbol", [](PctsWires& t) { t.Wire({0, 2}, {6, 2}), t.Resistor({2, 2}, 0); },
         [](PctsWires& t) { t.pcts.InsertElements(); }, {"edit_pct 1", "new_pct 3"}},
        {"rubber band",
         [](PctsWires& t) {
             // Two wires that stay behind meet the selected one at 2,0. Stretching one of them
             // would tear it from the other, so a new wire with id 4 is grown instead.
             t.Wire({0, 0}, {2, 0});
             t.Wire({2, 0}, {2, 2});
             t.Wire({2, 0}, {4, 0})->m_selected = true;
         },
         [](PctsWires& t) { t.pcts.CreateRubberLines(false, {0, 0}); }, {"new_pct 4"}},
        {"zero lines", [](PctsWires& t) { t.Wire({1, 1}, {1, 1}); }, [](PctsWires& t) { t.pcts.RemoveZeroLines(); },
         {"del_pct 1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pcts.ClearPcts();
        // The counter restarts for each case; otherwise the ids in the expected records would
        // depend on the cases before.
        pcts.m_last_undo_id = 0;
        c.build(*this);
        // Ids are given before ArrangePcts, while the list is still in building order.
        for (CPct* p : pcts.m_list)
            p->m_undo_id = ++pcts.m_last_undo_id;
        pcts.ArrangePcts();
        // The step is opened here, as a caller would do it. The operation has to write its records
        // into this step and open none itself, which the unchanged m_undoCount shows.
        doc.StartUndo();
        const int steps = doc.m_undoCount;
        c.run(*this);
        EXPECT_EQ(doc.m_undoCount, steps) << "no step of their own";
        EXPECT_EQ(Records(), c.records);
    }

    // Drawing a wire opens its own step.
    const int steps = doc.m_undoCount;
    // AddLine returns the new wire's place in the list, or -1 for a wire without length, as
    // checked last.
    const int at = pcts.AddLine({9, 9}, {9, 12});
    EXPECT_EQ(doc.m_undoCount, steps + 1);
    EXPECT_EQ(Records(), Strings{"new_pct " + std::to_string(pcts.GetAt(at)->m_undo_id)});
    EXPECT_EQ(pcts.AddLine({9, 9}, {9, 9}), -1);
}

// ---- rubber bands ------------------------------------------------------------------

TEST_F(PctsWires, RubberBandsStretchOrGrowAndVanishWhenUnused)
{
    // A selected symbol: one wire at its left pin, a wire and a label at
    // its right one.
    CElement* r = Resistor({2, 2}, 0);
    r->m_selected = true;
    // Nothing else holds this wire at the pin, so it is stretched itself. The value 2 marks its
    // second point as the one that moves, 1 the first.
    CWire* single = Wire({0, 2}, {2, 2});
    Wire({4, 2}, {6, 2});
    Label({4, 2}, "N1");
    pcts.ArrangePcts();
    pcts.CreateRubberLines(false, {0, 0});
    EXPECT_EQ(single->m_rubber, 2);
    // An assertion, because the lookup below needs the grown wire to be there.
    ASSERT_EQ(Wires(), "0,2-2,2 4,2-4,2 4,2-6,2");
    CWire* grown = static_cast<CWire*>(pcts.GetAt(pcts.GetLineGrid({4, 2}, PCT_WIRE, false)));
    EXPECT_EQ(grown->m_rubber, 1);
    EXPECT_FALSE(grown->m_selected);

    // The resistor and the marked ends move one step down. The far ends stay, so the grown wire,
    // which had no length, now runs from 4,3 to 4,2.
    pcts.OffsetSelection({0, 1}, false, {0, 0}, false);
    EXPECT_EQ(Wires(), "0,2-2,3 4,3-4,2 4,2-6,2");
    // Ends the drag: wires that got a length stay, their ends are put in order again (4,3-4,2
    // becomes 4,2-4,3), and the marks are cleared.
    pcts.DeleteRubberLines();
    EXPECT_EQ(Wires(), "0,2-2,3 4,2-4,3 4,2-6,2");
    for (CPct* p : pcts.m_list)
        EXPECT_EQ(p->m_rubber, 0);

    // Without a move a grown wire has no length and goes; with onePoint
    // only the point asked for gets one.
    pcts.ClearPcts();
    Resistor({2, 2}, 0)->m_selected = true;
    Wire({4, 2}, {6, 2});
    // The left pin also has a wire and a label, so without onePoint a wire would grow there too.
    Wire({2, 2}, {2, 4});
    Label({4, 2}, "N2");
    Label({2, 2}, "N3");
    pcts.ArrangePcts();
    pcts.CreateRubberLines(true, {4, 2});
    EXPECT_EQ(Wires(), "2,2-2,4 4,2-4,2 4,2-6,2");
    pcts.DeleteRubberLines();
    EXPECT_EQ(Wires(), "2,2-2,4 4,2-6,2");
}

}  // namespace pcts_wires_test
