/*
 * Tests the formatting of schematic objects at two levels: the CCirFormat model by itself, and the
 * TCirFormatForm dialog on top of it. The model tests put objects on a Bench, mark and collect
 * them, then hand Apply a set of pages where an empty field means "leave alone", and look at the
 * objects, the undo step or the written xml. The dialog tests give a form its document and sheet,
 * let FormShow fill it and then act on its widgets. Dialogs opened on the way are answered by a
 * ScopedModalHandler, which has to be in scope before the call that opens them. Where the program
 * itself opens the format dialog, the global CirFormatForm points at a local form for the length
 * of the call.
 */
#include "CirFormat.h"
#include "CirFormatModel.h"
#include "GuiTest.h"

#include "CirWin.h"
#include "Cmp.h"
#include "Cmps.h"
#include "ColorList.h"
#include "Doc.h"
#include "Drawing.h"
#include "Dot.h"
#include "Element.h"
#include "Ground.h"
#include "GuiDoc.h"
#include "LabelDot.h"
#include "Modal.h"
#include "schematic/PctTestSupport.h"
#include "Pcts.h"
#include "Pict.h"
#include "Preferences.h"
#include "QtColor.h"
#include "Sheet.h"
#include "ShownWin.h"
#include "VC.h"
#include "Wire.h"
#include "xml.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace cir_format_test {

using guitest::Child;

// Two empty fixtures, so that the model tests and the dialog tests form separate suites that a
// gtest filter can tell apart.
class CirFormatModel : public pcttest::DefaultPreferences {};
class CirFormatDialog : public pcttest::DefaultPreferences {};

// A document's sheet at pitch 32, where a pct unit is a pixel, and the
// model bound to it.
struct Bench {
    // The order of these members matters: sheet and cmps are initialised from doc, and members are
    // initialised in the order they are declared.
    CGuiDoc doc;
    CSheet* sheet = doc.GetSheet(-1);
    CCmps* cmps = doc.m_doc->m_cmps;
    CCirFormat f;

    Bench()
    {
        *sheet->m_vc = pcttest::View(32);
        // The model tests work through this binding. The dialog tests set m_doc and m_sheet on
        // their form instead and leave the bench's model alone.
        f.m_doc = &doc;
        f.m_sheet = sheet;
    }
    // Puts the object on the sheet and hands it back under its own type, so that the helpers below
    // can go on to set fields of the derived class.
    template <class T>
    T* Add(T* pct, bool selected = false)
    {
        pct->m_selected = selected;
        sheet->m_pcts->AddPct(pct);
        // Counting up the list's own m_last_undo_id gives each object added here an id of its own
        // and leaves the counter at the last id handed out.
        pct->m_undo_id = ++sheet->m_pcts->m_last_undo_id;
        return pct;
    }
    // The row comes from the number of objects already on the sheet, so two wires never meet: the
    // first object lies at y = 1, a second wire at y = 3.
    CWire* Wire(int width, bool selected = false)
    {
        const int y = 2 * sheet->m_pcts->GetSize() + 1;
        auto* w = Add(new CWire({1, y}, {4, y}), selected);
        w->m_width = width;
        // Makes the width the wire's own, even where the number happens to equal the preference.
        w->m_default_width = false;
        return w;
    }
    // The symbol stands at x = 5, right of the wires, which end at x = 4, and on an even row: as
    // the second object on the sheet it gets y = 2 * 1 + 2 = 4.
    CElement* Symbol(const char* type, bool selected = false)
    {
        return Add(pcttest::Symbol(cmps->AddCmp(type), {5, 2 * sheet->m_pcts->GetSize() + 2}), selected);
    }
    // AddLabel creates the component and gives its id, through which the dot is tied to it. The
    // place is fixed, so a second label on the same bench would lie on the first.
    CLabelDot* Label(bool selected = false)
    {
        const int id = cmps->AddLabel("OUT");
        return Add(new CLabelDot(cmps, id, {8, 8}), selected);
    }
    // The two points are in pct units, not in grid points as for the wires: at pitch 32, {64, 64}
    // to {128, 96} runs from grid point {2, 2} to {4, 3}.
    CPict* Pict(int type, bool selected = false)
    {
        auto* p = Add(new CPict(type), selected);
        p->m_p = {64, 64};
        p->m_p1 = {128, 96};
        return p;
    }
    // Mark must come first, since it chooses the objects whose shared values Collect then reads
    // into m_pages. Call this once the objects have their final fields, because m_pages shows them
    // as they are at this moment.
    void Collect(bool normalColors = true)
    {
        f.Mark(normalColors);
        f.Collect();
    }
};

// ---- the model --------------------------------------------------------------

TEST_F(CirFormatModel, ValuesTheObjectsDoNotShareShowEmptyAndApplyingUntouchedKeepsThem)
{
    const struct {
        int w1, w2;
        std::optional<int> shown;
    } cases[] = {{1, 2, std::nullopt}, {3, 3, 3}};
    for (const auto& c : cases) {
        // Labels a failing case by its two widths: 12 for 1 and 2, 33 for 3 and 3.
        SCOPED_TRACE(c.w1 * 10 + c.w2);
        Bench b;
        CWire* a = b.Wire(c.w1);
        CWire* z = b.Wire(c.w2);
        // The second wire alone gets a colour of its own, so the colours are mixed in both cases
        // while the widths agree in one of them.
        z->m_line_color = 0x123456;
        z->m_normal_colors = false;
        b.Collect();
        EXPECT_TRUE(b.f.m_schematic && b.f.m_wire_color);
        EXPECT_FALSE(b.f.m_symbol || b.f.m_ground || b.f.m_solid || b.f.m_drawings);
        EXPECT_EQ(b.f.m_pages.schematic.width.value, c.shown);
        EXPECT_FALSE(b.f.m_pages.schematic.wire.value);  // the colours differ
        // Hands back the pages just as they were collected. For widths 1 and 2 the width field is
        // empty, so each wire keeps its own; for 3 and 3 it holds 3, which writes the same number
        // back. The wire colour is empty both times.
        b.f.Apply(b.f.m_pages);
        EXPECT_EQ(a->m_width, c.w1);
        EXPECT_EQ(z->m_width, c.w2);
        EXPECT_EQ(a->m_line_color, CirWireColor);
        EXPECT_EQ(z->m_line_color, 0x123456u);
    }
}

TEST_F(CirFormatModel, TheKindsMarkedChooseThePagesAndTheFirstOne)
{
    using P = CCirFormat;
    const struct {
        const char* name;
        std::function<void(Bench&)> make;
        // The rows below fill these flags by position, so a flag added or moved here has to be
        // added or moved in each row as well.
        bool schematic, symbol, solid, drawings, line, rect, image, text, vars, single, anyCmp;
        P::EPage first;
    } cases[] = {
        {"text and rectangle",
         [](Bench& b) {
             // The text is added first, yet the drawings page is the one that opens: the order of
             // the pages decides, not the order of the objects. The two cases with variables and
             // with a ground show the same.
             b.Pict(PCT_PICT_TEXT);
             b.Pict(PCT_PICT_RECT);
         },
         false, false, false, true, false, true, false, true, false, false, false, P::pgDrawings},
        {"line", [](Bench& b) { b.Pict(PCT_PICT_LINE); }, false, false, false, true, true, false, false, false, false,
         false, false, P::pgDrawings},
        {"text and variables",
         [](Bench& b) {
             b.Pict(PCT_PICT_VARS);
             b.Pict(PCT_PICT_TEXT);
         },
         false, false, false, false, false, false, false, true, true, false, false, P::pgText},
        {"image", [](Bench& b) { b.Pict(PCT_PICT_IMAGE); }, false, false, false, false, false, false, true, false,
         false, false, false, P::pgPicture},
        {"resistor", [](Bench& b) { b.Symbol("R_R"); }, true, true, false, false, false, false, false, false, false,
         true, true, P::pgAttributes},
        {"block", [](Bench& b) { b.Symbol("X_B2"); }, true, true, true, false, false, false, false, false, false, true,
         true, P::pgAttributes},
        {"resistor and label",
         [](Bench& b) {
             // With a label beside the resistor there is no single component, so m_single_cmp is
             // null and the schematic page opens in place of the attributes page, although
             // m_any_cmp stays true.
             b.Symbol("R_R");
             b.Label();
         },
         true, true, false, false, false, false, false, false, false, false, true, P::pgSchematic},
        {"ground and image",
         [](Bench& b) {
             b.Pict(PCT_PICT_IMAGE);
             // A ground brings up the schematic page but counts neither as a symbol nor as a
             // component, so m_symbol and m_any_cmp stay false.
             b.Add(new CGround({3, 3}, 1));
         },
         true, false, false, false, false, false, true, false, false, false, false, P::pgSchematic},
        {"nothing", [](Bench&) {}, false, false, false, false, false, false, false, false, false, false, false,
         P::pgSchematic},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bench b;
        c.make(b);
        b.Collect();
        const CCirFormat& f = b.f;
        EXPECT_EQ(f.m_schematic, c.schematic);
        EXPECT_EQ(f.m_symbol, c.symbol);
        EXPECT_EQ(f.m_solid, c.solid);
        EXPECT_EQ(f.m_drawings, c.drawings);
        EXPECT_EQ(f.m_line, c.line);
        EXPECT_EQ(f.m_rect, c.rect);
        EXPECT_EQ(f.m_image, c.image);
        EXPECT_EQ(f.m_text, c.text);
        EXPECT_EQ(f.m_vars, c.vars);
        // The table can only say whether a component is set, not which one, since the objects are
        // created inside make.
        EXPECT_EQ(f.m_single_cmp != nullptr, c.single);
        EXPECT_EQ(f.m_any_cmp, c.anyCmp);
        EXPECT_EQ(f.FirstPage(), c.first);
    }
}

TEST_F(CirFormatModel, NothingSelectedMarksEveryObjectElseTheSelectedOnes)
{
    const struct {
        bool sel[3];
        bool marked[3];
    } cases[] = {{{false, false, false}, {true, true, true}}, {{false, true, false}, {false, true, false}}};
    for (const auto& c : cases) {
        Bench b;
        // Index 0 is the wire, 1 the rectangle and 2 the resistor, in the same order as the sel
        // and marked arrays.
        CPct* p[3] = {b.Wire(1, c.sel[0]), b.Pict(PCT_PICT_RECT, c.sel[1]), b.Symbol("R_R", c.sel[2])};
        b.f.Mark(true);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(p[i]->m_format_mark, c.marked[i]);
            // The marked objects show their own colours.
            EXPECT_FALSE(p[i]->m_selected);
        }
        // Mark(true) took the selection away from the marked objects; this call gives it back from
        // the mark, not from what was selected before. In the first case nothing was selected at
        // the start, yet all three objects are selected now.
        b.f.ShowNormalColors(false);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(p[i]->m_selected, c.marked[i]);
        // Formatting every object changes every one.
        b.f.Collect();
        SFormatPages change;
        change.schematic.width = 5;
        change.drawings.width = 6;
        b.f.Apply(change);
        // The change carries both widths in both cases, so the mark alone decides who takes them.
        // With the rectangle marked by itself, the wire stays at 1 although schematic.width is 5,
        // and the rectangle goes to 6.
        EXPECT_EQ(p[0]->m_width, c.marked[0] ? 5 : 1);
        EXPECT_EQ(static_cast<CPict*>(p[1])->m_pict_width, c.marked[1] ? 6 : CirPictLineWidth);
    }
}

TEST_F(CirFormatModel, ANetLabelSetBackToThePreferenceColoursCountsAsDefaultAgain)
{
    Bench b;
    CLabelDot* label = b.Label();
    // Three different colours, so that a page field filled from the wrong member would show in the
    // two checks after Collect.
    label->m_line_color = 0x111111;
    label->m_elem_color = 0x222222;
    label->m_font_color = 0x333333;
    label->m_normal_colors = false;
    label->m_width = 4;
    label->m_default_width = false;
    b.Collect();
    EXPECT_EQ(b.f.m_pages.schematic.wire.value, 0x111111u);
    EXPECT_EQ(b.f.m_pages.schematic.component.value, 0x222222u);

    SFormatPages change;
    // The preference values are written out as ordinary changes. Apply has to notice that the
    // label now matches them and raise both default flags again, rather than store the values as
    // the label's own.
    change.schematic.wire = CirWireColor;
    change.schematic.component = CirElemColor;
    change.schematic.attributes = CirFont.color;
    change.schematic.width = CirWireWidth;
    b.f.Apply(change);
    EXPECT_TRUE(label->m_normal_colors);
    EXPECT_TRUE(label->m_default_width);
    // A label with default colours writes no colour at all, so the word must be missing from its
    // xml. The xml is printed when the check fails.
    EXPECT_TRUE(pcttest::Written(*label, b.cmps).find("color") == std::string::npos) << pcttest::Written(*label, b.cmps);

    // One flag covers the three colours. A single attribute colour that differs from the
    // preference is enough to drop it, while the line colour keeps the value from the step before.
    // The marks and the collected pages of the first round still serve here.
    SFormatPages one;
    one.schematic.attributes = 0x0000FF;
    b.f.Apply(one);
    EXPECT_FALSE(label->m_normal_colors);
    EXPECT_EQ(label->m_line_color, CirWireColor);
}

TEST_F(CirFormatModel, TheSolidFillOfABlockFollowsItsOwnFillColour)
{
    Bench b;
    CElement* block = b.Symbol("X_B2");
    CElement* resistor = b.Symbol("R_R");
    // The test rests on one type that can be filled and one that cannot. If either changes, it
    // stops here instead of failing further down for a less obvious reason.
    ASSERT_TRUE(block->m_cmp->m_fillable);
    ASSERT_FALSE(resistor->m_cmp->m_fillable);
    b.Collect();
    EXPECT_TRUE(b.f.m_solid);
    // Compared with false rather than negated: the value is an optional, and an empty one, which
    // stands for mixed, would also pass EXPECT_FALSE.
    EXPECT_EQ(b.f.m_pages.schematic.solid_fill.value, false);
    SFormatPages change;
    change.schematic.solid_fill = true;
    change.schematic.fill = 0x00FF00;
    // Nothing was selected, so the resistor is marked too. The fill fields must pass it by and
    // leave even its m_normal_colors flag alone.
    b.f.Apply(change);
    EXPECT_TRUE(block->m_solid_fill);
    EXPECT_EQ(block->m_fill_color, 0x00FF00u);
    EXPECT_FALSE(block->m_normal_colors);
    EXPECT_FALSE(resistor->m_solid_fill);
    EXPECT_TRUE(resistor->m_normal_colors);
}

TEST_F(CirFormatModel, WidthAndFontSizeTextsAreReadWithinTheirBounds)
{
    // Blank text means no change, which differs from text that is not a number: "abc" and "4x"
    // fall back to 1 as a width and to 8 as a font size. A width is kept within 1 to 100, so "125"
    // becomes 100, while the same text is a valid font size. A number too long for an int ends at
    // the upper limit, 100 or INT_MAX, instead of wrapping round.
    const struct {
        const char* text;
        std::optional<int> width, size;
    } cases[] = {
        {"", std::nullopt, std::nullopt}, {"  ", std::nullopt, std::nullopt}, {"3", 3, 3},
        {"0", 1, 100},  {"-3", 1, 100},  {"1000000", 100, 1000000},  {"abc", 1, 8},
        {"4x", 1, 8},   {"125", 100, 125}, {"99999999999999999999", 100, INT_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CCirFormat::ReadWidth(c.text), c.width);
        EXPECT_EQ(CCirFormat::ReadFontSize(c.text), c.size);
    }
}

TEST_F(CirFormatModel, TheScaleIsReadInPercentFromFiveToFiveHundred)
{
    // An empty message with no scale is the blank field, which asks for no change. Both bounds
    // belong to the range: "5" gives 0.05 and "500" gives 5.0, while "4" and "501" are refused.
    // "1e400" does not fit a double and is reported as an error, not as out of range.
    const struct {
        const char* text;
        const char* message;
        std::optional<double> scale;
    } cases[] = {
        {"", "", std::nullopt},
        {"abc", "Scale error", std::nullopt},
        {"1e400", "Scale error", std::nullopt},
        {"4", "Scale out of range", std::nullopt},
        {"501", "Scale out of range", std::nullopt},
        {"5", "", 0.05},
        {"500", "", 5.0},
        {"150", "", 1.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts from a value that no case expects, so a ReadScale that returned without touching
        // its argument would be caught. It has to empty the scale on blank and refused text.
        std::optional<double> scale = 7.0;
        EXPECT_EQ(CCirFormat::ReadScale(c.text, scale).str(), c.message);
        ASSERT_EQ(scale.has_value(), c.scale.has_value());
        if (scale) {
            EXPECT_NEAR(*scale, *c.scale, 1e-12);
        }
    }
    EXPECT_EQ(CCirFormat::ScaleText(0.5).str(), "50");
}

TEST_F(CirFormatModel, OneApplyIsOneUndoStepWithAnEditRecordPerMarkedObject)
{
    Bench b;
    b.Wire(1, true);
    CPict* rect = b.Pict(PCT_PICT_RECT, true);
    // Not selected, so it gets neither a mark nor an edit record. That is why four objects on the
    // sheet give a node count of 3.
    b.Symbol("R_R");
    CPict* text = b.Pict(PCT_PICT_TEXT, true);
    b.Collect();
    // Both are taken right before Apply and after Mark has changed the selection, so the undo
    // check at the end compares with the state that Apply really started from.
    const std::string before = pcttest::PctsXml(b.sheet);
    const int steps = b.doc.m_undoCount;
    // One change set fills three pages at once: the wire takes the schematic width, the rectangle
    // the drawings fields and the text the text fields. All of it still has to end up in a single
    // undo step.
    SFormatPages change;
    change.schematic.width = 3;
    change.drawings.solid = true;
    change.drawings.background = 0x00FFFF;
    change.drawings.style = 4;
    change.text.align = 1;
    change.text.text = 0x0000FF;
    b.f.Apply(change);
    EXPECT_EQ(b.doc.m_undoCount, steps + 1);
    ASSERT_NE(b.doc.m_undoStep, nullptr);
    // An ASSERT, because the loop below takes nodes 0 to 2 by index.
    ASSERT_EQ(b.doc.m_undoStep->GetNodeCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(b.doc.m_undoStep->GetNode(i)->m_name.str(), "edit_pct");
    EXPECT_TRUE(rect->m_solid);
    EXPECT_EQ(rect->m_bck_color, 0x00FFFFu);
    EXPECT_EQ(rect->m_style, 4);
    EXPECT_EQ(text->m_align, 1);
    EXPECT_EQ(text->m_font->color, 0x0000FFu);
    EXPECT_FALSE(text->m_normal_colors);
    EXPECT_TRUE(b.doc.m_modified);
    pcttest::ExpectUndoAndRedo(b.doc, b.sheet, before, steps, 1);
}

TEST_F(CirFormatModel, SwitchingThePointerOnWithItsTipInsideMovesTheTipBelow)
{
    // The picture was drawn over pixels 80..140 by 90..110, pct units at
    // this pitch: 1.3 box heights below the anchor is 96 + 26.
    const struct {
        // A tip that moves takes the anchor's x of 96 and a y below the box. The tip {140, 110} is
        // the far corner of the drawn box, so its edges count as inside. {200, 200} lies outside
        // and stays, and a pointer that was already on keeps its tip even inside the box.
        int type;
        bool wasOn;
        TPoint tip, want;
    } cases[] = {
        {PCT_PICT_TEXT, false, {100, 100}, {96, 122}},
        {PCT_PICT_IMAGE, false, {140, 110}, {96, 122}},
        {PCT_PICT_TEXT, false, {200, 200}, {200, 200}},
        {PCT_PICT_TEXT, true, {100, 100}, {100, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type * 1000 + c.tip.x);
        Bench b;
        CPict* p = b.Pict(c.type);
        p->m_p = {96, 96};
        p->m_p1 = c.tip;
        p->m_pointer = c.wasOn;
        // Nothing is painted in this test, so the drawn box is put in by hand. It must be there
        // before Apply, which measures the tip against it.
        p->m_drawn_rect = {80, 90, 140, 110};
        b.Collect();
        SFormatPages change;
        // Set on both pages, so that the same change works for the text and the image cases.
        change.text.pointer = true;
        change.picture.pointer = true;
        b.f.Apply(change);
        EXPECT_TRUE(p->m_pointer);
        EXPECT_TRUE(pcttest::Same(p->m_p1, c.want)) << pcttest::Text(p->m_p1);
    }
}

TEST_F(CirFormatModel, TheParameterListFollowsTheParameterFormat)
{
    Bench b;
    CElement* r = b.Symbol("R_R");
    b.Collect();
    ASSERT_EQ(b.f.m_single_cmp, r);
    // The expected texts are built from the component's own model name and first parameter, so the
    // test does not depend on the default value of a resistor or on the number notation of the
    // document.
    const std::string model = r->m_cmp->GetModel()->name;
    CParam* params = r->m_cmp->GetParamsList();
    ASSERT_NE(params, nullptr);
    ASSERT_NE(params[0].m_name, nullptr);
    const std::string n = params[0].m_name;
    const std::string v = params[0].GetParamText(b.doc.m_engNotation).str();
    const std::string u = params[0].m_unit ? params[0].m_unit : "";
    // With a blank value or unit the formats with and without a unit could hardly be told apart,
    // so the test insists on both.
    ASSERT_FALSE(v.empty());
    ASSERT_FALSE(u.empty());
    const struct {
        // Formats 1 to 4 list the model as item 0 and the parameters from item 1 on. Formats 3 and
        // 4 put the name in front, 2 and 4 add the unit: a parameter R of 1k in Ohm would read
        // "1k", "1k Ohm", "R=1k" and "R=1k Ohm". Formats 0 and 5 have no list.
        int f;
        const char* first;  // null: no list
        std::string param;
    } cases[] = {
        {0, nullptr, ""},
        {1, "", v},
        {2, "", v + " " + u},
        {3, "model=", n + "=" + v},
        {4, "model=", n + "=" + v + " " + u},
        {5, nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.f);
        const std::vector<AnsiString> items = b.f.ParamItems(c.f);
        if (!c.first) {
            EXPECT_TRUE(items.empty());
            // Leaving here also keeps the null pointer out of the string addition below.
            continue;
        }
        ASSERT_GE(items.size(), 2u);
        EXPECT_EQ(items[0].str(), c.first + model);
        EXPECT_EQ(items[1].str(), c.param);
    }
}

// ---- the dialog -------------------------------------------------------------

bool TabShown(TCirFormatForm& form, QWidget* page)
{
    // A page that is not in the control has index -1 and so counts as not shown.
    return form.FormatPageControl->isTabVisible(form.FormatPageControl->indexOf(page));
}

std::vector<std::string> Items(QListWidget* list)
{
    std::vector<std::string> items;
    for (int i = 0; i < list->count(); ++i)
        items.push_back(list->item(i)->text().toStdString());
    return items;
}

TEST_F(CirFormatDialog, ATextAndARectangleShowTheirPagesTheDrawingsFirst)
{
    Bench b;
    b.Pict(PCT_PICT_TEXT, true);
    b.Pict(PCT_PICT_RECT, true);
    // Not selected while the other two are, so it must not count. If it did, the arrow box would
    // appear, as it does for a marked line in the double-click test below.
    b.Pict(PCT_PICT_LINE);
    TCirFormatForm form(nullptr);
    form.m_doc = &b.doc;
    form.m_sheet = b.sheet;
    // Called directly, without showing the window. The document and the sheet have to be set
    // before, since the form is filled from them.
    form.FormShow();
    EXPECT_TRUE(TabShown(form, form.TextTabSheet));
    EXPECT_TRUE(TabShown(form, form.DrawingsTabSheet));
    for (QWidget* page : {form.AttributesTabSheet, form.NoAttributesTabSheet, form.SchematicTabSheet,
                          form.PictureTabSheet, form.VariablesTabSheet})
        EXPECT_FALSE(TabShown(form, page)) << page->objectName().toStdString();
    EXPECT_EQ(form.FormatPageControl->currentWidget(), form.DrawingsTabSheet);
    // isHidden asks about the widget itself, while isVisible would also need the whole window to
    // be on screen, which this test never asks for.
    EXPECT_FALSE(form.PictSolidCheckBox->isHidden());
    EXPECT_TRUE(form.PictArrowComboBox->isHidden());
    EXPECT_EQ(form.DrawingsHeaderLabel->text().toStdString(), "Format selected drawings");
    EXPECT_EQ(Items(form.PictColorsListBox), (std::vector<std::string>{"Line", "Background"}));
    // Filling the controls must not count as an edit, so Apply stays disabled until the user
    // changes something.
    EXPECT_FALSE(form.ApplyBtn->isEnabled());
}

TEST_F(CirFormatDialog, TheSolidFillRowAppearsOnlyForFillableBlocks)
{
    const struct {
        const char* type;
        std::vector<std::string> rows;
    } cases[] = {
        {"X_B2", {"Component", "Attributes", "Solid fill"}},
        {"R_R", {"Component", "Attributes"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        Bench b;
        b.Symbol(c.type);
        TCirFormatForm form(nullptr);
        form.m_doc = &b.doc;
        form.m_sheet = b.sheet;
        form.FormShow();
        EXPECT_EQ(Items(form.ColorsListBox), c.rows);
        // Three rows mean that the fill row is there, and the check box has to come and go with
        // it.
        EXPECT_EQ(!form.SolidCheckBox->isHidden(), c.rows.size() == 3);
        EXPECT_EQ(form.SchematicHeaderLabel->text().toStdString(), "Format all schematic elements");
        EXPECT_EQ(form.FormatPageControl->currentWidget(), form.AttributesTabSheet);
    }
}

TEST_F(CirFormatDialog, MixedControlsChangeNothingAndTheTypedWidthIsBounded)
{
    Bench b;
    CWire* a = b.Wire(1);
    CWire* z = b.Wire(2);
    a->m_line_color = 0x0000FF;
    a->m_normal_colors = false;
    TCirFormatForm form(nullptr);
    form.m_doc = &b.doc;
    form.m_sheet = b.sheet;
    form.FormShow();
    EXPECT_EQ(form.LineWidthComboBox->currentText().toStdString(), "");
    ASSERT_EQ(form.ColorsListBox->count(), 1);
    EXPECT_EQ(GetObjColor(form.ColorsListBox->item(0)), kMixedColor);
    // The handler is called directly. Straight after FormShow the button is disabled, as the text
    // and rectangle test checks, and a mouse click on it would do nothing, so the checks below
    // would hold without any Apply.
    form.ApplyBtnClick();
    EXPECT_EQ(a->m_width, 1);
    EXPECT_EQ(z->m_width, 2);
    EXPECT_EQ(a->m_line_color, 0x0000FFu);
    EXPECT_EQ(z->m_line_color, CirWireColor);

    // The typed text passes through the same bounds as ReadWidth: 0 becomes 1 and 1000000 becomes
    // 100. Once typed, the width is no longer mixed and both wires take it.
    for (const auto& [text, width] : {std::pair{"0", 1}, std::pair{"1000000", 100}}) {
        form.LineWidthComboBox->setEditText(QString::fromLatin1(text));
        EXPECT_TRUE(form.ApplyBtn->isEnabled());
        QTest::mouseClick(form.ApplyBtn, Qt::LeftButton);
        EXPECT_EQ(a->m_width, width);
        EXPECT_EQ(z->m_width, width);
    }
}

TEST_F(CirFormatDialog, TheParameterListInTheFullFormatListsTheModelFirst)
{
    Bench b;
    CElement* r = b.Symbol("R_R");
    r->m_param_format = 4;
    // Bit 0 stands for the model and bit 1 for the first parameter, matching rows 0 and 1 of the
    // check list. Unchecking the model further down therefore turns 0b11 into 0b10.
    r->m_params = 0b11;
    TCirFormatForm form(nullptr);
    form.m_doc = &b.doc;
    form.m_sheet = b.sheet;
    form.FormShow();
    EXPECT_EQ(form.ParamFormatComboBox->currentText().toStdString(), "R=1.23 Ohm ");
    ASSERT_GE(form.ParamsCheckListBox->count(), 2);
    EXPECT_EQ(form.ParamsCheckListBox->item(0)->text().left(6).toStdString(), "model=");
    EXPECT_EQ(form.ParamsCheckListBox->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(form.ParamsCheckListBox->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(form.CmpNameLabel->text().toStdString(), "Format attributes of " + r->m_cmp->m_name.str());

    // Unchecking the model and choosing "R=1.23" keeps the other bit.
    form.ParamsCheckListBox->item(0)->setCheckState(Qt::Unchecked);
    form.ParamFormatComboBox->setCurrentIndex(3);
    QTest::mouseClick(form.ApplyBtn, Qt::LeftButton);
    EXPECT_EQ(r->m_params, 0b10);
    EXPECT_EQ(r->m_param_format, 3);
}

// The schematic window of an example document; the format command opens
// the dialog, user acts on it and closes it.
void FormatThroughTheSheet(pcttest::ShownWin& w, const std::function<void(TCirFormatForm&)>& user)
{
    TCirFormatForm form(nullptr);
    // The format command opens the form behind this global, so it is pointed at the local one and
    // put back before returning. Left as it is, it would point at a destroyed form.
    TCirFormatForm* const saved = CirFormatForm;
    CirFormatForm = &form;
    {
        ui::ScopedModalHandler h([&](const ui::ModalRequest& r) {
            // Any other dialog fails the test and is cancelled. A user function that expects one,
            // such as a colour dialog, has to set up its own handler for it.
            if (r.widget != &form) {
                ADD_FAILURE() << "unexpected " << r.className.toStdString();
                return int(ui::mrCancel);
            }
            // The handler stands in for the modal loop, so it shows the form itself. The user
            // function has to close it again, which the check after it verifies; the hide that
            // follows covers the case where it did not.
            form.show();
            user(form);
            EXPECT_FALSE(form.isVisible());
            form.hide();
            return form.ModalResult();
        });
        EXPECT_TRUE(w.Sheet()->CirSheetFormat(true, nullptr));
    }
    CirFormatForm = saved;
}

TEST_F(CirFormatDialog, AWireColourAppliedOnAnExampleShowsInTheRepaint)
{
    pcttest::ShownWin w;
    ASSERT_TRUE(w.doc.OpenGuiDoc((std::string(ZQ9_EXAMPLES) + "/rc_step.zq9").c_str(), true)) << w.doc.m_error.str();
    w.win->DrawCir();
    CSheet* sheet = w.Sheet();
    CWire* wire = nullptr;
    // Takes the first horizontal wire. The pixel is looked up half a pitch to the side of the
    // midpoint, which stays on the wire only if that runs along x.
    for (CPct* p : sheet->m_pcts->m_list)
        if (p->GetPctType() == PCT_WIRE && !static_cast<CWire*>(p)->IsVertical() && !wire)
            wire = static_cast<CWire*>(p);
    ASSERT_NE(wire, nullptr);
    // The halves are whole numbers: a wire from x = 2 to 7 gives 4, and the shift below then lands
    // at 4.5, between two grid points.
    const TPoint mid{(wire->m_p.x + wire->m_p1.x) / 2, wire->m_p.y};
    // Between grid points, where no dot or pin lies.
    const int dx = w.View().m_size / 2;
    // Makes sure that the pixel shows the wire before anything is changed, or the check after the
    // repaint would prove little. The mask drops the alpha byte of the QRgb.
    ASSERT_EQ(w.GridPixel(mid, dx), QColor(ui::qcolor(CirWireColor)).rgb() & 0xFFFFFFu);
    const int steps = w.doc.m_undoCount;

    FormatThroughTheSheet(w, [&](TCirFormatForm& form) {
        EXPECT_EQ(form.SchematicHeaderLabel->text().toStdString(), "Format all schematic elements");
        QListWidget* colors = form.ColorsListBox;
        ASSERT_EQ(colors->item(0)->text().toStdString(), "Wire");
        // The double-click handler below gets the list and no row, so the row to recolour has to
        // be the current one.
        colors->setCurrentRow(0);
        ui::ScopedModalHandler pick([](const ui::ModalRequest& r) {
            EXPECT_EQ(r.className.toStdString(), "TColorDialog");
            if (auto* dlg = qobject_cast<QColorDialog*>(r.widget))
                dlg->setCurrentColor(QColor(255, 0, 0));
            return int(ui::mrOk);
        });
        form.ColorsListBoxDblClick(colors);
        EXPECT_TRUE(form.ApplyBtn->isEnabled());
        QTest::mouseClick(form.ApplyBtn, Qt::LeftButton);
        // Cancel after Apply keeps what was applied.
        QTest::mouseClick(form.CancelBtn, Qt::LeftButton);
    });
    EXPECT_EQ(w.doc.m_undoCount, steps + 1);
    // Stored colours keep red in the low byte, so QColor(255, 0, 0) is 0x0000FF in the wire. The
    // painted pixel is read as RGB and shows the same red as 0xFF0000.
    EXPECT_EQ(wire->m_line_color, 0x0000FFu);
    EXPECT_FALSE(wire->m_normal_colors);
    w.win->DrawCir();
    EXPECT_EQ(w.GridPixel(mid, dx), 0xFF0000u);
    EXPECT_TRUE(w.doc.Undo(true, true));
    w.win->DrawCir();
    EXPECT_EQ(w.GridPixel(mid, dx), QColor(ui::qcolor(CirWireColor)).rgb() & 0xFFFFFFu);
}

TEST_F(CirFormatDialog, AScaleOutOfRangeIsReportedAndTheRestStillApplies)
{
    Bench b;
    CPict* image = b.Pict(PCT_PICT_IMAGE);
    image->m_scale = 0.5;
    TCirFormatForm form(nullptr);
    form.m_doc = &b.doc;
    form.m_sheet = b.sheet;
    form.FormShow();
    EXPECT_EQ(form.PictureScaleEdit->text().toStdString(), "50");
    // 4 percent is below the lower bound of 5, while the width of 3 is valid. One click carries
    // both, so the refused scale must stay at 0.5 without holding back the width.
    form.PictureScaleEdit->setText(QStringLiteral("4"));
    form.PictureWidthComboBox->setEditText(QStringLiteral("3"));
    std::vector<std::string> shown;
    {
        // Collects the text of each message box, so that a missing or a second report fails as
        // well as a wrong one.
        ui::ScopedModalHandler h([&](const ui::ModalRequest& r) {
            if (auto* box = qobject_cast<QMessageBox*>(r.widget))
                shown.push_back(box->text().toStdString());
            return int(ui::mrOk);
        });
        form.ApplyBtnClick();
    }
    EXPECT_EQ(shown, std::vector<std::string>{"Scale out of range"});
    EXPECT_EQ(image->m_scale, 0.5);
    EXPECT_EQ(image->m_pict_width, 3);
}

TEST_F(CirFormatDialog, ADoubleClickOnADrawingOpensTheDialogOnItsOwnSheet)
{
    pcttest::ShownWin w;
    CSheet* sheet = w.Sheet();
    auto* line = new CPict(PCT_PICT_LINE);
    line->m_p = {64, 64};
    line->m_p1 = {160, 64};
    // Selected in advance, so that the dialog formats this line. It must be unselected once the
    // dialog has closed, even after Cancel.
    line->m_selected = true;
    sheet->m_pcts->AddPct(line);
    // The form gets no document or sheet here: the double click has to supply both, which the
    // handler checks.
    TCirFormatForm form(nullptr);
    TCirFormatForm* const saved = CirFormatForm;
    CirFormatForm = &form;
    // The checks sit inside the handler, so without this count a double click that opens nothing
    // would pass.
    int shown = 0;
    {
        ui::ScopedModalHandler h([&](const ui::ModalRequest& r) {
            EXPECT_EQ(r.widget, &form);
            EXPECT_EQ(form.m_doc, &w.doc);
            EXPECT_EQ(form.m_sheet, sheet);
            EXPECT_EQ(form.FormatPageControl->currentWidget(), form.DrawingsTabSheet);
            EXPECT_FALSE(form.PictArrowComboBox->isHidden());
            ++shown;
            return int(ui::mrCancel);
        });
        sheet->OnDblClick(nullptr, {0, 0});
    }
    CirFormatForm = saved;
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(line->m_selected);
}

TEST_F(CirFormatDialog, TheFontDialogsApplyGivesEveryTextTheFontAtOnceKeepingItsColour)
{
    Bench b;
    CPict* first = b.Pict(PCT_PICT_TEXT);
    CPict* second = b.Pict(PCT_PICT_TEXT);
    // The font dialog is asked for a size only. The second text's own colour shows whether
    // applying the font overwrites more than that.
    second->m_font->color = 0x00FF00;
    second->m_normal_colors = false;
    TCirFormatForm form(nullptr);
    form.m_doc = &b.doc;
    form.m_sheet = b.sheet;
    form.FormShow();
    const int steps = b.doc.m_undoCount;
    {
        ui::ScopedModalHandler h([&](const ui::ModalRequest& r) {
            EXPECT_EQ(r.className.toStdString(), "TFontDialog");
            r.widget->show();
            if (auto* dlg = qobject_cast<QFontDialog*>(r.widget)) {
                QFont font = dlg->currentFont();
                font.setPointSize(16);
                dlg->setCurrentFont(font);
            }
            if (auto* apply = r.widget->findChild<QPushButton*>(QStringLiteral("ApplyBtn")))
                QTest::mouseClick(apply, Qt::LeftButton);
            else
                ADD_FAILURE() << "no Apply";
            r.widget->hide();
            // Cancel only closes the dialog. The size was already written by its Apply button, so
            // it stays, and the two changed texts make one undo step.
            return int(ui::mrCancel);
        });
        form.TextFontBtnClick();
    }
    EXPECT_EQ(b.doc.m_undoCount, steps + 1);
    EXPECT_EQ(first->m_font->size, 16);
    EXPECT_EQ(second->m_font->size, 16);
    EXPECT_EQ(first->m_font->color, CirPictFont.color);
    EXPECT_EQ(second->m_font->color, 0x00FF00u);
    // The font went straight into the document, so nothing is left waiting for the form's own
    // Apply button.
    EXPECT_FALSE(form.ApplyBtn->isEnabled());
}

}  // namespace cir_format_test
