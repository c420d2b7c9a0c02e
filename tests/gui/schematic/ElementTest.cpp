/*
 * Tests CElement, the symbol of a component in a schematic, from its XML form through geometry,
 * view stepping and texts to real pixels. Most tests let a document create a component, tie an
 * element to it with Link, and then draw or query the element; others use SetCursElement, which
 * needs only a type ID and stands for a symbol still being placed. Drawings go either to a
 * recorder, whose call list is compared, or to a QImage, whose pixels are probed and which is then
 * saved for viewing. The flag global_preview is shared by all drawing, so tests change it only
 * through PreviewScope.
 */
#include "Element.h"

#include "Cmp.h"
#include "Cmps.h"
#include "CustomElemType.h"
#include "Doc.h"
#include "Drawing.h"
#include "ElemSet.h"
#include "GuiDoc.h"
#include "PctTestSupport.h"
#include "PictProgram.h"
#include "Preferences.h"
#include "QPainterCanvas.h"
#include "RecordingCanvas.h"
#include "VC.h"
#include "xml.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace element_test {

using pcttest::Calls;
using pcttest::Empty;
using pcttest::Plus;
using pcttest::Read;
using pcttest::Same;
using pcttest::Text;
using pcttest::View;
using pcttest::Written;

// Grid step for directions 0 to 3. Y grows downwards, so 1 is down and 3 is up, and adding 1
// modulo 4 gives the perpendicular.
const TPoint kStep[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};

TPoint Times(TPoint a, int k)
{
    return {a.x * k, a.y * k};
}

using ElementXml = pcttest::DefaultPreferences;
using ElementGeometry = pcttest::DefaultPreferences;
using ElementView = pcttest::DefaultPreferences;
using ElementDraw = pcttest::DefaultPreferences;
using ElementTypes = pcttest::DefaultPreferences;
using ElementPictures = pcttest::DefaultPreferences;

// Ties an element to a component as if it had been placed. The direction indexes text_pos, so it
// must be 0 to 3. The element holds a plain pointer to the component, which is why the tests
// declare the document first and let it outlive the element.
void Link(CElement& e, CCmp* cmp, TPoint p, int dir, bool mir)
{
    e.m_cmp = cmp;
    e.m_id = cmp->m_id;
    e.m_elem_type = cmp->m_type;
    e.m_p = p;
    e.m_dir = dir;
    e.m_mir = mir;
    e.m_text0 = cmp->m_type->text_pos[dir][0];
    e.m_text1 = cmp->m_type->text_pos[dir][1];
}

// The quoted texts of the TextOut calls, in order.
std::vector<std::string> Texts(const Calls& calls)
{
    std::vector<std::string> texts;
    for (const std::string& c : calls) {
        // With start position 0, rfind can match only at the beginning, so this is a prefix test.
        if (c.rfind("TextOut ", 0) != 0)
            continue;
        // Takes what lies between the first two quotes; a text that itself contained a quote would
        // be cut there.
        const size_t a = c.find('"'), b = c.find('"', a + 1);
        texts.push_back(c.substr(a + 1, b - a - 1));
    }
    return texts;
}

// The view table has no stored length: it ends at the first entry without pins. A null type or a
// type without a table counts as 0 views.
int ViewCount(const SElemType* type)
{
    int n = 0;
    while (type && type->views && type->views[n].pins)
        ++n;
    return n;
}

// global_preview for one block.
class PreviewScope {
public:
    // The old value is saved in the initializer, before the body overwrites it. Restoring it in
    // the destructor matters because a failing ASSERT leaves the test early, and later tests would
    // otherwise run with the changed flag.
    explicit PreviewScope(bool on) : m_saved(global_preview) { global_preview = on; }
    ~PreviewScope() { global_preview = m_saved; }

private:
    bool m_saved;
};

// ---- the "Pct" node ------------------------------------------------------------

TEST_F(ElementXml, RoundTripKeepsEveryKeyAndDefaultsWriteNothing)
{
    CDoc doc;
    CCmp* cmp = doc.m_cmps->AddCmp("R_R");
    ASSERT_NE(cmp, nullptr);
    // Each case changes an element that Link has already filled in. "defaults" leaves it alone;
    // "everything" gives the fields other values than Link did and switches off the default width
    // and colours.
    const struct {
        const char* name;
        void (*set)(CElement&);
        bool defaults;
    } cases[] = {
        {"defaults", [](CElement&) {}, true},
        {"everything",
         [](CElement& e) {
             e.m_dir = 3;
             e.m_mir = true;
             e.m_text0 = {-40, 12};
             e.m_text1 = {7, -30};
             e.m_textdir = 3;
             e.m_disabled = true;
             e.m_name_format = 2;
             e.m_param_format = 1;
             e.m_params = 5;
             e.m_value_formula = 2;
             e.m_subcir = false;
             e.m_fontsize = 80;
             e.m_solid_fill = true;
             e.m_default_width = false;
             e.m_width = 3;
             e.m_normal_colors = false;
             e.m_elem_color = 0x123456;
             e.m_font_color = 0x00FF00;
             e.m_fill_color = 0xABCDEF;
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CElement e;
        Link(e, cmp, {4, -9}, 0, false);
        e.m_undo_id = 17;
        // Must follow Link, which would overwrite the direction, mirroring and text positions set
        // by the case.
        c.set(e);
        CXMLNode node("Pct");
        const std::string first = Written(e, doc.m_cmps, true, &node);
        EXPECT_EQ(first.rfind("<Pct type=\"cmp\"", 0), 0u) << first;
        // These four keys are present exactly when the case departs from the defaults. They are
        // looked up in the node because a key missing from the written text would also be missing
        // after the round trip, and the final comparison could not tell.
        for (const char* key : {"width", "elem", "font", "solidfill"})
            EXPECT_EQ(node.AttributeExists(key), !c.defaults) << key;
        EXPECT_EQ(Written(e, doc.m_cmps, false).find("undo_id"), std::string::npos);

        CElement fresh;
        // The flags start opposite to the expected result, so a reader that left them untouched
        // would fail in both cases.
        fresh.m_default_width = !c.defaults;
        fresh.m_normal_colors = !c.defaults;
        ASSERT_TRUE(Read(fresh, first, doc.m_cmps));
        // The text holds only the component's id; reading finds the same object again through the
        // document's list.
        EXPECT_EQ(fresh.m_cmp, cmp);
        EXPECT_EQ(fresh.m_elem_type, cmp->m_type);
        EXPECT_EQ(fresh.m_undo_id, 17);
        EXPECT_EQ(fresh.m_default_width, c.defaults);
        EXPECT_EQ(fresh.m_normal_colors, c.defaults);
        // Writing the element again catches any key that was written but not read back.
        EXPECT_EQ(Written(fresh, doc.m_cmps, true), first);
    }
}

TEST_F(ElementXml, ValuesReadAreCheckedAndAMissingComponentIsRefused)
{
    CDoc doc;
    CCmp* cmp = doc.m_cmps->AddCmp("R_R");
    ASSERT_NE(cmp, nullptr);
    const std::string id = std::to_string(cmp->m_id);
    const struct {
        std::string attributes;
        // Loading fails both for an id that is not in the list, here the only component's id plus
        // 100, and for a node with no id at all.
        bool loads;
        TPoint p;
        // Directions are brought into 0 to 3 modulo 4 with a non-negative result: 9 gives 1, and
        // -3 gives 1 as well, where the plain C++ remainder would be -3.
        int dir;
        // A non-zero number such as 7 counts as mirrored; a missing key reads as not mirrored.
        bool mir;
    } cases[] = {
        {"id=\"" + id + "\" p=\"3,4\" dir=\"2\" mir=\"0\"", true, {3, 4}, 2, false},
        {"id=\"" + id + "\" mir=\"7\" dir=\"-3\"", true, {0, 0}, 1, true},
        {"id=\"" + id + "\" p=\"2147483647,-2147483647\" dir=\"9\"", true, {kGridLimit, -kGridLimit}, 1, false},
        {"id=\"" + std::to_string(cmp->m_id + 100) + "\" p=\"3,4\"", false, {3, 4}, 0, false},
        {"p=\"3,4\"", false, {3, 4}, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        CElement e;
        EXPECT_EQ(Read(e, "<Pct type=\"cmp\" " + c.attributes + "/>", doc.m_cmps), c.loads);
        // After a refusal the element's fields are not looked at, so nothing is promised about
        // them.
        if (!c.loads)
            continue;
        EXPECT_EQ(Text(e.m_p), Text(c.p));
        EXPECT_EQ(e.m_dir, c.dir);
        EXPECT_EQ(e.m_mir, c.mir);
    }
}

// ---- geometry -----------------------------------------------------------------

TEST_F(ElementGeometry, MirrorRotateAndPinsAgreeWithTheBody)
{
    CDoc doc;
    for (const char* type : {"R_R", "R_Pot", "X_B4", "_R_R45", "T_TNPN"}) {
        CCmp* cmp = doc.m_cmps->AddCmp(type);
        ASSERT_NE(cmp, nullptr) << type;
        for (int dir = 0; dir < 4; ++dir)
            for (bool mir : {false, true}) {
                SCOPED_TRACE(std::string(type) + " dir " + std::to_string(dir) + (mir ? " mirrored" : ""));
                CElement e;
                Link(e, cmp, {5, 7}, dir, mir);
                const TRect body = e.GetBody();
                // Taken in doubled units, because a centre can fall between grid points: a body
                // from 5 to 8 has its centre at 6.5, which is 13 when doubled.
                const TPoint doubled = e.GetBodyCenter(true);
                for (int axis : {0, 1}) {
                    e.Mirror(axis);
                    // About its own body: the body's record stays put.
                    EXPECT_EQ(Text(e.GetBodyCenter(true)), Text(doubled)) << axis;
                    // Mirroring about either axis flips the flag; the two axes differ in the
                    // direction they leave. A second mirroring about the same axis must restore
                    // position, direction and flag exactly, or repeated use would make the symbol
                    // drift.
                    EXPECT_NE(e.m_mir, mir);
                    e.Mirror(axis);
                    EXPECT_EQ(Text(e.m_p), "5,7");
                    EXPECT_EQ(e.m_dir, dir);
                    EXPECT_EQ(e.m_mir, mir);
                }
                // Rotation keeps the centre in whole grid steps, not the doubled one, since a body
                // of odd size cannot turn about a half step and stay on the grid.
                const TPoint centre = e.GetBodyCenter(false);
                e.Rotate(1);
                EXPECT_EQ(Text(e.GetBodyCenter(false)), Text(centre));
                EXPECT_EQ(e.m_dir, (dir + 1) % 4);
                // One quarter turn and then three make a full turn, so the body recorded at the
                // start is valid again for the checks below.
                e.Rotate(3);
                // Both corners belong to the body: right and bottom are included, and one step
                // further right is outside.
                EXPECT_TRUE(e.IsBody({body.left, body.top}) && e.IsBody({body.right, body.bottom}));
                EXPECT_FALSE(e.IsBody({body.right + 1, body.bottom}));
                // An ASSERT, because the loop below runs over this count and would check too few
                // pins if it were short.
                ASSERT_EQ(e.GetPctPinCount(), cmp->m_type->pin_count);
                for (int i = 0; i < e.GetPctPinCount(); ++i) {
                    EXPECT_TRUE(e.IsLine(e.GetPctPinPoint(i))) << i;
                    // Every pin lies one step outside the body, never on it.
                    const TPoint p = e.GetPctPinPoint(i);
                    EXPECT_FALSE(e.IsBody(p)) << i;
                    EXPECT_TRUE(p.x >= body.left - 1 && p.x <= body.right + 1 && p.y >= body.top - 1 &&
                                p.y <= body.bottom + 1)
                        << i;
                }
            }
    }
}

TEST_F(ElementGeometry, AMirroredDownPinPointsUpAndIsHitOnTheBodySide)
{
    CDoc doc;
    CCmp* pot = doc.m_cmps->AddCmp("R_Pot");
    // The numbers below rest on this table entry, so the test stops here if the pin's direction is
    // changed.
    ASSERT_NE(pot, nullptr);
    // Pin 2, the wiper, sits above the body and points down into it.
    ASSERT_EQ(pot->m_type->views[0].pins[2].m_dir, 1);
    CVC vc = View(32);
    for (int dir = 0; dir < 4; ++dir)
        for (bool mir : {false, true}) {
            SCOPED_TRACE("dir " + std::to_string(dir) + (mir ? " mirrored" : ""));
            CElement e;
            Link(e, pot, {10, 10}, dir, mir);
            const int d = e.GetPctPinDir(2);
            // Mirroring first turns down (1) into up (3), then the symbol's direction is added:
            // mirrored in direction 2 the pin points to (3 + 2) % 4 = 1.
            EXPECT_EQ(d, ((mir ? 3 : 1) + dir) % 4);
            const TPoint pin = e.GetPctPinPoint(2);
            EXPECT_FALSE(e.IsBody(pin));
            // The body lies in direction d from the pin.
            EXPECT_TRUE(e.IsBody(Plus(pin, kStep[d])));
            // One grid step is 32 pct units, the unit in which the hit test works.
            const TPoint q = Times(pin, 32);
            const TPoint across = kStep[(d + 1) % 4];
            const struct {
                // Offsets from the pin, along its direction and across it. The hit area runs from
                // 6 to 34 along and 6 to either side, edges included; 5, 35 and a side offset of 7
                // miss. At -20 the point lies on the side away from the body.
                int along, side;
                bool hit;
            } probes[] = {{12, 0, true}, {20, 6, true}, {28, -6, true}, {6, 0, true}, {34, 0, true},
                          {5, 0, false}, {35, 0, false}, {20, 7, false}, {-20, 0, false}};
            for (const auto& p : probes) {
                const TPoint at = Plus(q, Plus(Times(kStep[d], p.along), Times(across, p.side)));
                EXPECT_EQ(e.IsLinePct(&vc, pin, at), p.hit) << p.along << " " << p.side;
            }
        }
}

// ---- view stepping ------------------------------------------------------------

TEST_F(ElementView, SteppingWrapsAndTheVariantTurnsTheSymbol)
{
    struct {
        const char* type;
        int delta;
        // Every case starts in view 0 and direction 0. A step of -1 wraps to the last view, and
        // only a wrap may turn the symbol. For R_VCR the mirroring is about the other axis, which
        // equals the first one plus a half turn, hence direction 2.
        int view, dir;
        bool mir;
    } cases[] = {
        {"F_2C", -1, 1, 0, true},   // variant -1: horizontal mirrors up-down
        {"F_2C", 1, 1, 0, false},   // no wrap, no change
        {"R_VCR", -1, 1, 2, true},  // variant 1: the other axis
        {"X_B2", 1, 0, 0, false},   // variant 0: a wrap changes nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.delta));
        CElement e;
        ASSERT_TRUE(e.SetCursElement(c.type, {4, 4}, 0, 0));
        // The body must cover the same grid points after the step, so a mirrored symbol does not
        // jump away from where it was.
        const TRect body = e.GetBody();
        e.PlusMinus(c.delta);
        EXPECT_EQ(e.m_view, c.view);
        EXPECT_EQ(e.m_dir, c.dir);
        EXPECT_EQ(e.m_mir, c.mir);
        EXPECT_TRUE(Same(e.GetBody(), body));
    }

    CElement e;
    EXPECT_FALSE(e.SetCursElement("NO_SUCH", {0, 0}, 0, 0));
    ASSERT_TRUE(e.SetCursElement("F_2C", {0, 0}, 0, 0));
    // A step of 0 asks for no movement, yet the answer still tells the types apart: true for F_2C
    // and false for R_R.
    EXPECT_TRUE(e.PlusMinusView(0));
    ASSERT_TRUE(e.SetCursElement("R_R", {0, 0}, 0, 0));
    EXPECT_FALSE(e.PlusMinusView(0));
    ASSERT_TRUE(e.SetCursElement("X_CUSTOM", {0, 0}, 0, 0));
    EXPECT_FALSE(e.PlusMinusView(1));
}

TEST_F(ElementView, APlacedSymbolStepsItsComponent)
{
    CDoc doc;
    CCmp* cmp = doc.m_cmps->AddCmp("F_2C");
    ASSERT_NE(cmp, nullptr);
    CElement e;
    Link(e, cmp, {3, 3}, 1, false);
    e.PlusMinus(1);
    // With a component attached, the view that steps is the component's, not the element's own
    // m_view.
    EXPECT_EQ(cmp->m_view, 1);
    EXPECT_FALSE(e.m_mir);
    // The second step leaves the last view and wraps to 0, and this is the moment when the symbol
    // is mirrored.
    e.PlusMinus(1);
    EXPECT_EQ(cmp->m_view, 0);
    // Vertical symbols of variant -1 mirror left-right: 2 - 1 = 1.
    EXPECT_TRUE(e.m_mir);
    EXPECT_EQ(e.m_dir, 1);
}

TEST_F(ElementView, FortyFiveDegreeSymbolsStepThroughEightPlaces)
{
    // All eight combinations of direction and mirroring. The rows pair up: (0, plain) goes to (1,
    // mirrored) by (1, -1), and (1, mirrored) goes back by (-1, 1), so two steps forward also end
    // at the start.
    const struct {
        int dir;
        bool mir;
        int toDir;
        bool toMir;
        TPoint move;
    } cases[] = {
        {0, false, 1, true, {1, -1}}, {0, true, 3, false, {1, 1}},  {1, false, 2, true, {1, 1}},
        {1, true, 0, false, {-1, 1}}, {2, false, 3, true, {-1, 1}}, {2, true, 1, false, {-1, -1}},
        {3, false, 0, true, {-1, -1}}, {3, true, 2, false, {1, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.dir) + (c.mir ? " mirrored" : ""));
        CElement e;
        ASSERT_TRUE(e.SetCursElement("_R_R45", {10, 10}, c.dir, 0));
        // Set separately, because SetCursElement is given a direction but no mirroring.
        e.m_mir = c.mir;
        // A set ignores the order of the pins, which is wanted here because the step exchanges
        // them.
        const std::set<std::pair<int, int>> pins = {{e.GetPctPinPoint(0).x, e.GetPctPinPoint(0).y},
                                                    {e.GetPctPinPoint(1).x, e.GetPctPinPoint(1).y}};
        e.PlusMinus(1);
        EXPECT_EQ(e.m_dir, c.toDir);
        EXPECT_EQ(e.m_mir, c.toMir);
        EXPECT_EQ(Text(e.m_p), Text(Plus({10, 10}, c.move)));
        // The diagonal stays where it was, its ends exchanged.
        const std::set<std::pair<int, int>> after = {{e.GetPctPinPoint(0).x, e.GetPctPinPoint(0).y},
                                                     {e.GetPctPinPoint(1).x, e.GetPctPinPoint(1).y}};
        EXPECT_EQ(after, pins);
        // Rules out a match by accident: if both pins were reported at (0, 0) before and after,
        // the sets would be equal too.
        EXPECT_FALSE(Same(e.GetPctPinPoint(0), TPoint{0, 0}) && Same(e.GetPctPinPoint(1), TPoint{0, 0}));
        e.PlusMinus(-1);
        EXPECT_EQ(e.m_dir, c.dir);
        EXPECT_EQ(e.m_mir, c.mir);
        EXPECT_EQ(Text(e.m_p), "10,10");
    }
}

// ---- texts --------------------------------------------------------------------

TEST_F(ElementDraw, BelowPitchEightNoTextIsDrawnOrPicked)
{
    CGuiDoc doc;
    doc.m_displayMode = 2;
    CCmp* cmp = doc.m_doc->m_cmps->AddCmp("R_R");
    ASSERT_NE(cmp, nullptr);
    // 8 is the smallest pitch with texts and 7 the largest tested without; 32 and 3 stand well to
    // either side.
    for (int pitch : {32, 8, 7, 3}) {
        SCOPED_TRACE(pitch);
        CVC vc = View(pitch);
        CElement e;
        Link(e, cmp, {2, 2}, 0, false);
        // Filled beforehand, so that drawing at a small pitch has to empty the rectangles. Left as
        // they were, they would mark places where no text is visible.
        e.m_textrect[0] = e.m_textrect[1] = TRect{1, 1, 2, 2};
        ui::RecordingCanvas canvas;
        e.DrawPct(&doc, &canvas, &vc, true);
        const bool texts = pitch >= 8;
        EXPECT_EQ(!Texts(canvas.Calls()).empty(), texts);
        EXPECT_EQ(!Empty(e.m_textrect[0]), texts);
        EXPECT_EQ(!Empty(e.m_textrect[1]), texts);
        // Only the texts go away; the symbol itself is still drawn at the smallest pitch here.
        EXPECT_FALSE(canvas.Calls().empty());
    }
}

TEST_F(ElementDraw, PinNamesOfSubcircuitsAndCustomBlocks)
{
    CDoc doc;
    CVC vc = View(32);
    const struct {
        const char* type;
        const char* inputs;  // custom types only
        bool subcir;
        bool drag;
        // Expected pin names in drawing order. For a custom block the inputs come before the
        // output f, and "IN=5" shows as "IN", since the part from the equals sign on is not part
        // of the name. Unnamed pins of X_B3 appear as numbers in brackets.
        std::vector<std::string> texts;
    } cases[] = {
        {"X_B3", nullptr, true, false, {"(1)", "(2)", "(3)"}},
        {"X_B3", nullptr, false, false, {}},
        {"X_B3", nullptr, true, true, {}},
        {"F_CUSTOM", "IN=5,b,c", true, false, {"IN", "b", "c", "f"}},
        {"F_CUSTOM", "IN=5", true, false, {"IN", "f"}},
        {"R_R", nullptr, true, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.inputs ? c.inputs : ""));
        CCmp* cmp = doc.m_cmps->AddCmp(c.type);
        ASSERT_NE(cmp, nullptr);
        if (c.inputs) {
            ASSERT_NE(cmp->m_custom, nullptr);
            // Changes only the component just added; the next case adds a new one and so does not
            // see these inputs.
            cmp->m_custom->m_inputs = c.inputs;
        }
        CElement e;
        Link(e, cmp, {5, 5}, 0, false);
        e.m_subcir = c.subcir;
        e.m_drag_image = c.drag;
        ui::RecordingCanvas canvas;
        // Without a document no name or value is drawn, as the R_R case shows, so the texts
        // recorded here are pin names alone.
        e.DrawPct(nullptr, &canvas, &vc, true);
        EXPECT_EQ(Texts(canvas.Calls()), c.texts);
    }
}

// ---- every element type -------------------------------------------------------

// The ends of the lines a program draws.
class LineEnds final : public CPictTarget {
public:
    std::vector<TPoint> ends;

    void MoveTo(int x, int y) override { m_pen = {x, y}; }
    void LineTo(int x, int y) override
    {
        // Both ends are kept, the start being wherever the previous move or line left the pen. A
        // polyline therefore adds its inner corners twice, which does no harm to a search.
        ends.push_back(m_pen);
        m_pen = {x, y};
        ends.push_back(m_pen);
    }
    // Shapes other than lines add nothing, so a pin that merely touches a circle or a box does not
    // count as connected.
    void Circle(int, int, int) override {}
    void Disc(int, int, int) override {}
    void Rect(int, int, int, int) override {}
    void Fill(int, int, int, int) override {}
    void Box(int, int, int, int) override {}
    void Char(int, int, int, char) override {}
    void Text(int, int, int, int, const AnsiString&) override {}

private:
    TPoint m_pen{0, 0};
};

TEST_F(ElementTypes, EverySymbolIsItsProgramsInEveryViewAndModel)
{
    // Pins the size of the registry, so adding or removing a type has to be acknowledged here.
    ASSERT_EQ(ElemSet.GetCount(), 118);
    PreviewScope preview(true);  // pin names are not shapes
    CDoc doc;
    CVC vc = View(32);
    int drawn = 0;
    for (int t = 0; t < ElemSet.GetCount(); ++t) {
        const std::string id = ElemSet.GetElemType(t)->id;
        SCOPED_TRACE(id);
        CCmp* cmp = doc.m_cmps->AddCmp(id.c_str());
        ASSERT_NE(cmp, nullptr);
        const SElemType* type = cmp->m_type;
        // A custom block gets its pins from its subcircuit: without one it
        // has no view, and draws its outline only.
        const int views = std::max(ViewCount(type), 1);
        for (int v = 0; v < views; ++v) {
            const SElemView* view = ViewCount(type) ? &type->views[v] : nullptr;
            // View and model are set on the component, where drawing reads them, before the
            // element is drawn.
            cmp->m_view = v;
            // The model table ends at the entry with no name.
            for (const SElemModel* model = type->models; model && model->name; ++model) {
                SCOPED_TRACE("view " + std::to_string(v) + " model " + model->name);
                cmp->m_model = model->number;
                // The turn varies from type to type instead of trying all eight for each: a sum t
                // + v of 5 gives direction 1, mirrored. Odd directions are mirrored, even ones are
                // not.
                const int dir = (t + v) % 4;
                const bool mir = (t + v) % 2 == 1;
                CElement e;
                Link(e, cmp, {9, 7}, dir, mir);
                ui::RecordingCanvas got;
                e.DrawPct(nullptr, &got, &vc, true);

                // The second picture replaces the normal one when the component reports it through
                // GetCmpPicts; a block without a view has neither.
                const int* viewPicture = !view ? nullptr : cmp->GetCmpPicts() ? view->picture_on : view->picture;
                ui::RecordingCanvas want;
                LineEnds ends;
                // The order type, view, model matters, because the recorded calls are compared as
                // a sequence. A null program is allowed and draws nothing.
                for (const int* program : {type->picture, viewPicture, model->picture}) {
                    vc.PictDraw(&want, program, {9, 7}, dir, mir, CirWireWidth, CirElemColor, CirElemColor,
                                kNoColor);
                    EXPECT_TRUE(PictDecode(program, ends));
                }
                EXPECT_EQ(got.Calls(), want.Calls());
                EXPECT_FALSE(want.Calls().empty());
                ++drawn;

                for (int i = 0; view && i < type->pin_count; ++i) {
                    // The programs were decoded without turning or mirroring, so the pin positions
                    // are taken straight from the table, scaled by 32. A lead may come from any of
                    // the three programs, since their ends were collected together.
                    const TPoint pin = Times(view->pins[i].m_pos, 32);
                    bool found = false;
                    for (const TPoint& end : ends.ends)
                        found = found || Same(end, pin);
                    EXPECT_TRUE(found) << "pin " << i << " at " << Text(pin) << " ends no line";
                }
            }
        }
    }
    // Guards against loops that run empty: there must be more drawings than types.
    EXPECT_GT(drawn, 118);
}

TEST_F(ElementTypes, EveryRegistryRecordDrawsAsTheElementBeingPlaced)
{
    CVC vc = View(32);
    for (int t = 0; t < ElemSet.GetCount(); ++t) {
        const std::string id = ElemSet.GetElemType(t)->id;
        SCOPED_TRACE(id);
        CElement e;
        // No component is attached here, so the drawing has to come from the registry record
        // alone.
        ASSERT_TRUE(e.SetCursElement(id.c_str(), {9, 7}, 0, 0));
        ui::RecordingCanvas canvas;
        e.DrawPct(nullptr, &canvas, &vc, true);
        EXPECT_FALSE(canvas.Calls().empty());
    }
}

// ---- pictures -----------------------------------------------------------------

// Saves the picture beside the test's files and, when ZQ9_ARTEFACTS names
// a folder, there too.
void SaveArtefact(const QImage& image, const std::string& name)
{
    std::vector<std::string> folders = {getenv("HOME") ? getenv("HOME") : "/tmp"};
    // An empty variable is treated like an unset one, since there would be no folder to create.
    if (const char* dir = getenv("ZQ9_ARTEFACTS"); dir && *dir) {
        std::filesystem::create_directories(dir);
        folders.push_back(dir);
    }
    for (const std::string& folder : folders) {
        const std::string path = folder + "/" + name;
        EXPECT_TRUE(image.save(QString::fromStdString(path), "PNG")) << path;
        // Reads the file back: an image that cannot be loaded has no size, so a damaged file fails
        // as well.
        EXPECT_EQ(QImage(QString::fromStdString(path)).size(), image.size()) << path;
    }
}

QImage Blank(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    // A new QImage holds undefined pixels until it is filled. The colour goes over channel by
    // channel because a TColor keeps red in its lowest byte, unlike Qt's RGB value.
    image.fill(QColor(GetRValue(CirBckColor), GetGValue(CirBckColor), GetBValue(CirBckColor)));
    return image;
}

TEST_F(ElementPictures, ContactSheetOfAllTypes)
{
    const int pitch = 32, cell = 6, columns = 10;
    // Rounds up, so a part-filled last row gets its space: 118 types in 10 columns take (118 + 9)
    // / 10 = 12 rows.
    const int rows = (ElemSet.GetCount() + columns - 1) / columns;
    QImage image = Blank(columns * cell * pitch, rows * cell * pitch);
    CVC vc = View(pitch, image.width(), image.height());
    CDoc doc;
    {
        // The canvas lives in its own block, so that it has finished with the image before the
        // file is saved.
        ui::QPainterCanvas canvas(&image);
        for (int t = 0; t < ElemSet.GetCount(); ++t) {
            const std::string id = ElemSet.GetElemType(t)->id;
            CCmp* cmp = doc.m_cmps->AddCmp(id.c_str());
            ASSERT_NE(cmp, nullptr) << id;
            // Cell position in grid steps: type 23 is in column 3 and row 2, so its corner is (18,
            // 12).
            const TPoint corner{t % columns * cell, t / columns * cell};
            CElement e;
            Link(e, cmp, {0, 0}, 0, false);
            // The body's centre in the cell's middle, above the type ID.
            const TPoint c = e.GetBodyCenter(false);
            // The element was linked at the origin, so its body centre is the offset from m_p;
            // subtracting it puts the body in the middle, one step up.
            e.m_p = {corner.x + cell / 2 - c.x, corner.y + cell / 2 - 1 - c.y};
            e.DrawPct(nullptr, &canvas, &vc, true);
            canvas.pen.color = CirGridColor;
            DrawRect(&canvas, corner.x * pitch, corner.y * pitch, (corner.x + cell) * pitch, (corner.y + cell) * pitch);
            canvas.font = CirFont;
            canvas.font.color = 0x000000;
            canvas.transparentText = true;
            canvas.TextOut(corner.x * pitch + 6, (corner.y + cell) * pitch - 22, id.c_str());
            // Something of the symbol is drawn in its cell.
            int marked = 0;
            // Leaves out the frame at the edges and the bottom step of the cell, where the ID is
            // written, so that only the symbol is counted.
            for (int y = corner.y * pitch + 2; y < (corner.y + cell - 1) * pitch; ++y)
                for (int x = corner.x * pitch + 2; x < (corner.x + cell) * pitch - 2; ++x)
                    marked += canvas.GetPixel(x, y) == CirElemColor ? 1 : 0;
            EXPECT_GT(marked, 20) << id;
        }
    }
    SaveArtefact(image, "element_types.png");
}

TEST_F(ElementPictures, TurnedMirroredDisabledAndSelectedSymbols)
{
    // If these colours were equal, the probes could not tell a disabled or selected symbol from a
    // normal one.
    ASSERT_NE(CirSelColor, CirElemColor);
    ASSERT_NE(CirDisabledColor, CirElemColor);
    CGuiDoc doc;
    CCmps* cmps = doc.m_doc->m_cmps;
    const struct {
        const char* type;
        TPoint p;
        int dir;
        bool mir;
        bool disabled, selected;
        TColor color;
    } symbols[] = {
        {"R_R", {2, 2}, 0, false, false, false, CirElemColor}, {"R_R", {9, 2}, 1, true, false, false, CirElemColor},
        {"C_C", {13, 2}, 3, false, false, false, CirElemColor}, {"R_R", {2, 8}, 0, false, true, false, CirDisabledColor},
        {"R_R", {9, 8}, 2, true, false, true, CirSelColor},
    };
    // At 32 one pct unit is one pixel; at 13 positions have to be rounded, and the probes must
    // still land on the leads.
    for (int pitch : {32, 13}) {
        SCOPED_TRACE(pitch);
        QImage image = Blank(20 * pitch, 14 * pitch);
        CVC vc = View(pitch, image.width(), image.height());
        {
            ui::QPainterCanvas canvas(&image);
            for (const auto& s : symbols) {
                SCOPED_TRACE(std::string(s.type) + " at " + Text(s.p));
                CCmp* cmp = cmps->AddCmp(s.type);
                ASSERT_NE(cmp, nullptr);
                CElement e;
                Link(e, cmp, s.p, s.dir, s.mir);
                e.m_disabled = s.disabled;
                e.m_selected = s.selected;
                e.DrawPct(&doc, &canvas, &vc, true);
                EXPECT_FALSE(Empty(e.m_textrect[0]));
                // The leads run from the pins into the body (pct 0..16 and
                // 48..64 along a resistor, 0..28 and 36..64 along a
                // capacitor); before the first pin and beside a lead lies
                // the background.
                const struct {
                    TPoint at;
                    bool line;
                } probes[] = {{{6, 0}, true}, {{58, 0}, true}, {{-6, 0}, false}, {{6, 10}, false}};
                for (const auto& probe : probes) {
                    // The probe is turned and mirrored like the symbol before its position is
                    // added. For the first symbol, at (2, 2), the probe (6, 0) lies at pct (70,
                    // 64).
                    const TPoint px = vc.PctToScreen(Plus(Times(s.p, 32), Dir(probe.at, s.dir, s.mir)));
                    EXPECT_EQ(canvas.GetPixel(px.x, px.y), probe.line ? s.color : CirBckColor)
                        << Text(probe.at) << " at " << Text(px);
                }
            }
        }
        SaveArtefact(image, "element_fixture_" + std::to_string(pitch) + ".png");
    }
}

// Every type in every direction: name and value stand clear of the body's
// rectangle and of the drawn symbol. The pages show them for the eye.
TEST_F(ElementPictures, NameAndValueStandBesideTheBodyInEveryDirection)
{
    PreviewScope preview(true);  // pin names may sit on the body
    CGuiDoc doc;
    doc.m_displayMode = 2;  // name and value
    CCmps* cmps = doc.m_doc->m_cmps;
    // A page has 12 types, each in four directions side by side, so 118 types need (118 + 11) / 12
    // = 10 pages, the last holding 10 types.
    const int pitch = 32, cell = 7, perRow = 2, rows = 6, perPage = perRow * rows;
    const int pages = (ElemSet.GetCount() + perPage - 1) / perPage;
    for (int page = 0; page < pages; ++page) {
        QImage image = Blank(perRow * 4 * cell * pitch, rows * cell * pitch);
        CVC vc = View(pitch, image.width(), image.height());
        {
            ui::QPainterCanvas canvas(&image);
            for (int t = page * perPage; t < std::min(ElemSet.GetCount(), (page + 1) * perPage); ++t) {
                const std::string id = ElemSet.GetElemType(t)->id;
                CCmp* cmp = cmps->AddCmp(id.c_str());
                ASSERT_NE(cmp, nullptr) << id;
                for (int dir = 0; dir < 4; ++dir) {
                    const int slot = t % perPage;
                    // Slot 5 in direction 2 is in column 5 % 2 * 4 + 2 = 6 and row 5 / 2 = 2,
                    // which puts its corner at (42, 14).
                    const TPoint corner{(slot % perRow * 4 + dir) * cell, slot / perRow * cell};
                    CElement e;
                    ASSERT_TRUE(e.SetCursElement(id.c_str(), {0, 0}, dir, 0)) << id;
                    // Attached by hand instead of through Link, so the text positions stay as
                    // SetCursElement left them, while the component supplies the name and value.
                    e.m_cmp = cmp;
                    e.m_id = cmp->m_id;
                    const TPoint c = e.GetBodyCenter(false);
                    e.m_p = {corner.x + cell / 2 - c.x, corner.y + cell / 2 - c.y};
                    e.DrawPct(&doc, &canvas, &vc, true);
                    const TRect g = e.GetBody();
                    // The text's right and bottom edges are exclusive and the body's are
                    // inclusive: a text that starts at b.x meets the body, one whose right edge
                    // equals a.x does not.
                    const TPoint a = vc.GridToScreen({g.left, g.top}), b = vc.GridToScreen({g.right, g.bottom});
                    for (int i = 0; i < 2; ++i) {
                        const TRect& r = e.m_textrect[i];
                        const std::string what = id + " dir " + std::to_string(dir) + (i ? " value" : " name") +
                                                 " at " + Text({r.left, r.top}) + ".." + Text({r.right, r.bottom});
                        // An empty rectangle would pass both checks below without testing
                        // anything.
                        ASSERT_FALSE(Empty(r)) << what;
                        // Closed on the body's side: a segment or point body counts.
                        EXPECT_FALSE(r.left <= b.x && a.x < r.right && r.top <= b.y && a.y < r.bottom)
                            << what << " meets the body " << Text(a) << ".." << Text(b);
                        // The text is already on the image, so the count can be 0 only while its
                        // colour differs from CirElemColor.
                        int marked = 0;
                        for (int y = r.top; y < r.bottom; ++y)
                            for (int x = r.left; x < r.right; ++x)
                                marked += canvas.GetPixel(x, y) == CirElemColor ? 1 : 0;
                        EXPECT_EQ(marked, 0) << what << " covers the symbol";
                    }
                }
            }
        }
        SaveArtefact(image, "element_texts_" + std::to_string(page + 1) + ".png");
    }
}

}  // namespace element_test
