/*
 * Checks a net label from creation to drawing: finding its component by id, placing its texts,
 * answering hits, XML round trips, and the dot, ring, texts or model picture it draws. Labels are
 * tied to a component that must first be added to a document, so the tests start with AddLabel and
 * pass the id on. Drawing also updates m_textrect, which the tests read after Drawn to learn where
 * a text went or that it was left out. Texts need a CGuiDoc, whereas the shapes are drawn without
 * one.
 */
#include "LabelDot.h"

#include "Cmp.h"
#include "Cmps.h"
#include "Doc.h"
#include "ElemSet.h"
#include "GuiDoc.h"
#include "PctTestSupport.h"
#include "PictProgram.h"
#include "Preferences.h"
#include "RecordingCanvas.h"
#include "VC.h"
#include "xml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace label_dot_test {

using pcttest::Calls;
using pcttest::Drawn;
using pcttest::Empty;
using pcttest::Read;
using pcttest::Same;
using pcttest::View;
using pcttest::Written;

using LabelDotDraw = pcttest::DefaultPreferences;
using LabelDotXml = pcttest::DefaultPreferences;
using LabelDotGeometry = pcttest::DefaultPreferences;

// The calls whose text starts with what.
Calls Only(const Calls& calls, const char* what)
{
    Calls found;
    // A search limited to position 0 can match only at the start, so this is a prefix test.
    // Matches keep their drawing order.
    for (const std::string& call : calls)
        if (call.rfind(what, 0) == 0)
            found.push_back(call);
    return found;
}

TEST_F(LabelDotGeometry, ANewLabelFindsItsComponentAndPlacesItsTexts)
{
    CDoc doc;
    const int id = doc.m_cmps->AddLabel("N1");
    CLabelDot label(doc.m_cmps, id, {3, 4});
    EXPECT_EQ(label.m_cmp, doc.m_cmps->GetCmp(id));
    EXPECT_EQ(label.m_id, id);
    EXPECT_TRUE(Same(label.m_text0, {16, -24}));
    EXPECT_TRUE(Same(label.m_text1, {16, 24}));
    EXPECT_EQ(label.m_textdir, 0);
    // An id that the list does not hold leaves the component null; construction itself still
    // succeeds.
    EXPECT_EQ(CLabelDot(doc.m_cmps, id + 100, {0, 0}).m_cmp, nullptr);

    EXPECT_TRUE(Same(label.GetBodyCenter(false), {3, 4}));
    EXPECT_TRUE(Same(label.GetBodyCenter(true), {6, 8}));
    EXPECT_TRUE(Same(label.GetPctSizeRect(nullptr), {3, 4, 3, 4}));
    EXPECT_EQ(label.GetPctPinDir(0), 6);
    EXPECT_EQ(label.GetPctType(), PCT_LABEL);
    CVC vc = View(32);
    // The dot is at pct (96, 128) and the hit area reaches 12 to each side, edges included. It is
    // a square: the corner (84, 116) still hits, while 83 and 141 are 13 away and miss.
    struct Case {
        TPoint pct;
        bool hit;
    } cases[] = {{{96, 128}, true}, {{84, 116}, true}, {{108, 140}, true}, {{83, 128}, false}, {{96, 141}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(label.IsLinePct(&vc, {3, 4}, c.pct), c.hit) << c.pct.x << "," << c.pct.y;
}

TEST_F(LabelDotXml, RoundTripOfDefaultsAndOfEveryKey)
{
    CDoc doc;
    const int id = doc.m_cmps->AddLabel("N1");
    // Each case changes a fresh label through its function. The defaults flag then tells whether
    // the optional keys should be missing and whether the two default flags should come back true.
    const struct {
        const char* name;
        void (*set)(CLabelDot&);
        bool defaults;
    } cases[] = {
        {"defaults", [](CLabelDot&) {}, true},
        {"everything",
         [](CLabelDot& l) {
             l.m_dir = 3;
             l.m_mir = true;
             l.m_text0 = {-40, 12};
             l.m_text1 = {7, -30};
             l.m_textdir = 1;
             l.m_disabled = true;
             l.m_name_format = 2;
             l.m_param_format = 1;
             l.m_params = 5;
             l.m_value_formula = 2;
             l.m_fontsize = 80;
             l.m_default_width = false;
             l.m_width = 3;
             l.m_normal_colors = false;
             l.m_line_color = 0x123456;
             l.m_elem_color = 0x00FF00;
             l.m_font_color = 0xABCDEF;
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CLabelDot label(doc.m_cmps, id, {4, -9});
        // The undo id is written only when undo is asked for, so it must appear in the first text
        // and be missing from the one written without that argument.
        label.m_undo_id = 12;
        c.set(label);
        const std::string first = Written(label, doc.m_cmps, true);
        EXPECT_EQ(first.rfind("<Pct type=\"label\"", 0), 0u) << first;
        for (const char* key : {"width", "line=", "elem=", "font=", "fontsize", "name_format", "param_format",
                                "params", "value_formula", "disabled"})
            EXPECT_EQ(first.find(key) != std::string::npos, !c.defaults) << key << " in " << first;
        EXPECT_EQ(Written(label, doc.m_cmps).find("undo_id"), std::string::npos);

        CLabelDot fresh;
        // Starting from the opposite of the expected flags shows that reading sets them both ways,
        // not just that they kept their initial values.
        fresh.m_default_width = fresh.m_normal_colors = !c.defaults;
        ASSERT_TRUE(Read(fresh, first, doc.m_cmps));
        EXPECT_EQ(fresh.m_cmp, doc.m_cmps->GetCmp(id));
        EXPECT_EQ(fresh.m_undo_id, 12);
        EXPECT_EQ(fresh.m_default_width, c.defaults);
        EXPECT_EQ(fresh.m_normal_colors, c.defaults);
        // Comparing the whole text also covers the fields not checked one by one, such as the text
        // offsets and formats.
        EXPECT_EQ(Written(fresh, doc.m_cmps, true), first);
    }
}

TEST_F(LabelDotXml, AMissingComponentIsRefusedAndReadValuesAreChecked)
{
    CDoc doc;
    const int id = doc.m_cmps->AddLabel("N1");
    const std::string head = "<Pct type=\"label\" id=\"" + std::to_string(id) + "\" ";

    CLabelDot orphan;
    EXPECT_FALSE(Read(orphan, "<Pct type=\"label\" id=\"999\" dir=\"0\" mir=\"0\" p=\"1,1\"/>", doc.m_cmps));
    EXPECT_FALSE(orphan.SerializePct(nullptr, doc.m_cmps, false));

    // The font size's default is the object's own value.
    CLabelDot fresh, large, given;
    large.m_fontsize = 150;
    ASSERT_TRUE(Read(fresh, head + "p=\"1,1\"/>", doc.m_cmps));
    ASSERT_TRUE(Read(large, head + "p=\"1,1\"/>", doc.m_cmps));
    ASSERT_TRUE(Read(given, head + "p=\"1,1\" fontsize=\"80\"/>", doc.m_cmps));
    EXPECT_EQ(fresh.m_fontsize, 100);
    EXPECT_EQ(large.m_fontsize, 150);
    EXPECT_EQ(given.m_fontsize, 80);

    // Any non-zero "mir" mirrors; far points and stray directions are limited.
    CLabelDot far;
    // Directions wrap modulo four, so 6 becomes 2 and a text direction of -1 becomes 3. Positions
    // and text offsets are clamped instead, each to its own limit: kGridLimit for the point,
    // kPctLimit for the offsets.
    ASSERT_TRUE(Read(far,
                     head + "dir=\"6\" mir=\"5\" p=\"2147483647,-2147483648\" text0=\"2147483647,0\" "
                            "text1=\"0,-2147483648\" textdir=\"-1\"/>",
                     doc.m_cmps));
    EXPECT_TRUE(far.m_mir);
    EXPECT_EQ(far.m_dir, 2);
    EXPECT_EQ(far.m_textdir, 3);
    EXPECT_TRUE(Same(far.m_p, {kGridLimit, -kGridLimit}));
    EXPECT_TRUE(Same(far.m_text0, {kPctLimit, 0}));
    EXPECT_TRUE(Same(far.m_text1, {0, -kPctLimit}));
    EXPECT_NE(Written(far, doc.m_cmps).find("mir=\"1\""), std::string::npos);

    // It draws where it is, texts included, without overflow.
    CGuiDoc gui;
    // The label was read against another document, so it gets a component from the one it is about
    // to be drawn with.
    far.m_cmp = gui.m_doc->m_cmps->GetCmp(gui.m_doc->m_cmps->AddLabel("N2"));
    CVC vc = View(128);
    // Centring the view on the label keeps it visible; otherwise it would be skipped as too far
    // away and its large coordinates would never be put to use.
    vc.m_center_x = kGridLimit;
    vc.m_center_y = -kGridLimit;
    vc.UpdateVC({0, 0, 640, 480});
    EXPECT_FALSE(Only(Drawn(far, &gui, vc), "TextOut").empty());
}

TEST_F(LabelDotDraw, SmallPitchesFarLabelsAndNoDocumentLeaveTheTextsOut)
{
    CGuiDoc doc;
    doc.m_displayMode = 2;
    const int id = doc.m_doc->m_cmps->AddLabel("N1");
    // The pitch cases bracket the limit: texts appear at 8 and vanish at 7, while dot and ring
    // remain. Grid (12, 16) at pitch 8 is the same pct (96, 128) as (3, 4) at pitch 32. The far
    // label sits at pct x -96, outside the view.
    const struct {
        const char* name;
        int pitch;
        TPoint p;
        bool withDoc;
        size_t shapes;  // dot and ring
        bool texts;
    } cases[] = {
        {"pitch 32", 32, {3, 4}, true, 2, true},
        {"pitch 8", 8, {12, 16}, true, 2, true},
        {"pitch 7", 7, {12, 16}, true, 2, false},
        {"pitch 6", 6, {12, 16}, true, 2, false},
        {"no document", 32, {3, 4}, false, 2, false},
        {"far away", 32, {-3, 4}, true, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CLabelDot label(doc.m_doc->m_cmps, id, c.p);
        // Filled beforehand so that an empty rectangle after drawing proves that a text left out
        // also clears its old place.
        label.m_textrect[0] = label.m_textrect[1] = TRect{1, 1, 2, 2};
        const Calls calls = Drawn(label, c.withDoc ? &doc : nullptr, View(c.pitch));
        EXPECT_EQ(Only(calls, "Ellipse").size() + Only(calls, "Arc").size(), c.shapes);
        EXPECT_EQ(Only(calls, "TextOut").size(), c.texts ? 2u : 0u);
        EXPECT_EQ(!Empty(label.m_textrect[0]), c.texts);
        EXPECT_EQ(!Empty(label.m_textrect[1]), c.texts);
    }
}

TEST_F(LabelDotDraw, DotRingAndTextsInTheirColoursAndPlaces)
{
    CGuiDoc doc;
    doc.m_displayMode = 1;
    const int id = doc.m_doc->m_cmps->AddLabel("N1");
    CLabelDot label(doc.m_doc->m_cmps, id, {3, 4});
    label.m_default_width = label.m_normal_colors = false;
    label.m_width = 2;
    label.m_line_color = 0x0000FF;
    label.m_elem_color = 0x00FF00;
    label.m_font_color = 0xFF0000;

    ui::RecordingCanvas want;
    want.pen.color = want.brush.color = 0x0000FF;
    want.Ellipse(96 - 6, 128 - 6, 96 + 6, 128 + 6);
    want.pen.color = want.brush.color = 0x00FF00;
    want.pen.width = 2;
    // The start and end points coincide, which makes the arc a full ring. Its radius is 10 against
    // the dot's 6, and only the ring takes the label's own width.
    want.Arc(96 - 10, 128 - 10, 96 + 10, 128 + 10, 86, 118, 86, 118);
    const Calls calls = Drawn(label, &doc, View(32));
    // Stops the test here if fewer calls were made, since the next line takes an iterator two past
    // the beginning.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(Calls(calls.begin(), calls.begin() + 2), want.Calls());

    // Mode 1 shows the name only, centred 16 right of and 24 above the dot.
    const Calls texts = Only(calls, "TextOut");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("\"N1\""), std::string::npos) << texts[0];
    EXPECT_NE(texts[0].find("/FF0000"), std::string::npos) << texts[0];
    const TRect& r = label.m_textrect[0];
    EXPECT_EQ((r.left + r.right) / 2, 96 + 16);
    EXPECT_EQ((r.top + r.bottom) / 2, 128 - 24);
    EXPECT_TRUE(Empty(label.m_textrect[1]));

    // Formats show a text whatever the mode; the AC source says so.
    doc.m_displayMode = 0;
    label.m_param_format = 0;
    EXPECT_TRUE(Only(Drawn(label, &doc, View(32)), "TextOut").empty());
    label.m_name_format = 1;
    // Naming this component as the document's source is what adds " (AC)" to the drawn name.
    doc.m_doc->id = id;
    const Calls named = Only(Drawn(label, &doc, View(32)), "TextOut");
    ASSERT_EQ(named.size(), 1u);
    EXPECT_NE(named[0].find("N1 (AC)"), std::string::npos) << named[0];
    label.m_name_format = 0;
    label.m_param_format = 1;
    EXPECT_EQ(Only(Drawn(label, &doc, View(32)), "TextOut").size(), 1u);
    EXPECT_TRUE(Empty(label.m_textrect[0]));
    EXPECT_FALSE(Empty(label.m_textrect[1]));

    // A drag copy measures its texts and frames them instead.
    doc.m_displayMode = 2;
    label.m_param_format = 0;
    label.m_drag_image = true;
    const Calls dragged = Drawn(label, &doc, View(32));
    EXPECT_TRUE(Only(dragged, "TextOut").empty());
    EXPECT_FALSE(Empty(label.m_textrect[0]));
    EXPECT_FALSE(Empty(label.m_textrect[1]));
    // Two frames of four sides each, one around each text.
    EXPECT_EQ(Only(dragged, "LineTo").size(), 8u);
}

TEST_F(LabelDotDraw, TheModelsPictureIsDrawnTurnedAndMirrored)
{
    CDoc doc;
    CCmp* cmp = doc.m_cmps->GetCmp(doc.m_cmps->AddLabel("N1"));
    ASSERT_NE(cmp, nullptr);
    static const int picture[] = {pcMove, 0, 0, pcLine, 32, 8, pcEnd};
    const SElemModel models[] = {{"Label", cmp->GetModel()->number, nullptr, -2, 0, 0, picture},
                                 {nullptr, 0, nullptr, 0, 0, 0, nullptr}};
    // The component's type is const, so the test picture goes into a local copy, and the component
    // points to that copy just for the drawing.
    SElemType type = *cmp->m_type;
    type.models = models;
    const SElemType* own = cmp->m_type;
    cmp->m_type = &type;

    CLabelDot label(doc.m_cmps, cmp->m_id, {3, 4});
    label.m_dir = 1;
    label.m_mir = true;
    label.m_default_width = false;
    label.m_width = 2;
    const Calls lines = Only(Drawn(label, nullptr, View(32)), "LineTo");
    // Put back before the assertions, as a failing ASSERT returns at once. The copy and its models
    // are destroyed before doc, which would otherwise be left with a component pointing at a dead
    // type.
    cmp->m_type = own;
    // (32, 8) mirrored and turned once is (8, 32).
    ASSERT_EQ(lines.size(), 1u);
    // Mirroring flips y, giving (32, -8), and one turn takes (x, y) to (-y, x), giving (8, 32).
    // Added to the dot at (96, 128), this is (104, 160).
    EXPECT_EQ(lines[0].rfind("LineTo 104,160 pen=", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("/2/Solid"), std::string::npos) << lines[0];
}

}  // namespace label_dot_test
