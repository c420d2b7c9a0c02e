/*
 * Checks the editable model of a custom symbol: pins held as bits per row or column, the handles
 * that toggle them, the preview drawing, and the transfer to and from a component. Shapes are
 * built by hand or loaded from a real component, then clicked, prepared, drawn or written back.
 * Drawing is judged from the text calls that a recording canvas collects, so expected strings hold
 * pixels while clicks use symbol units. One row or column is 32 units, and the preview adds an
 * offset of 50, so row 1 lies at pixel y 82.
 */
#include "ShapeModel.h"

#include "Cmp.h"
#include "CustomElemType.h"
#include "ElemSet.h"
#include "RecordingCanvas.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace shape_model_test {

using editshape::CShape;

// Fields not passed in keep the defaults of CShape, so a test that needs names, dots or an
// inverted output sets them afterwards. Rows may be given in any order, since each just sets its
// own bit.
CShape Make(int type, int w, int h, std::vector<int> left, std::vector<int> right)
{
    CShape s;
    s.type = type;
    s.w = w;
    s.h = h;
    for (int r : left)
        editshape::SetPin(s.left, r, true);
    for (int r : right)
        editshape::SetPin(s.right, r, true);
    return s;
}

// Scans all 256 rows, the greatest height of any type, in ascending order. Expected lists must
// therefore be sorted, and a pin left beyond the shape's height still shows up here.
std::vector<int> Rows(const uint32_t* set)
{
    std::vector<int> rows;
    for (int i = 0; i < 256; ++i)
        if (editshape::HasPin(set, i))
            rows.push_back(i);
    return rows;
}

// The texts the preview drew, with their pixel positions.
std::vector<std::string> Texts(CShape& s, std::string* warning = nullptr, int* vMax = nullptr)
{
    ui::RecordingCanvas canvas;
    editshape::SPreviewStyle style;
    const auto result = editshape::DrawShape(s, canvas, style);
    if (warning)
        *warning = result.warning;
    if (vMax)
        *vMax = result.vMax;
    std::vector<std::string> texts;
    // Each match keeps position and quoted text and drops what follows. In TextOut 70,168 "0" the
    // second quote is at index 17, so 17 - 7 = 10 characters from index 8 give 70,168 "0". A text
    // that itself holds a quote would be cut there.
    for (const std::string& c : canvas.Calls())
        if (c.rfind("TextOut ", 0) == 0)
            texts.push_back(c.substr(8, c.find('"', c.find('"') + 1) - 7));
    return texts;
}

// Draws a copy, because DrawShape takes a changeable reference and the caller's shape must stay as
// it was between checks. The call is compared as a prefix, so the pen or brush recorded after the
// coordinates need not be spelled out.
bool Drew(const CShape& shape, const std::string& call)
{
    CShape s = shape;
    ui::RecordingCanvas canvas;
    editshape::DrawShape(s, canvas, editshape::SPreviewStyle());
    for (const std::string& c : canvas.Calls())
        if (c.rfind(call, 0) == 0)
            return true;
    return false;
}

// The result may be null, or lack its m_custom part, so callers test both before they use it.
std::unique_ptr<CCmp> NewCustom(const char* id)
{
    std::unique_ptr<CCmp> cmp(ElemSet.NewCmp(id, nullptr));
    if (cmp) {
        cmp->m_name = "X1";
        cmp->CreateCustom();
    }
    return cmp;
}

TEST(ShapeModel, SizeRangesOfTheTenTypes)
{
    struct Case {
        int type;
        int maxW, maxH;
    };
    const Case cases[] = {
        {tn_F_CUSTOM, 32, 8},   {tn_L_CUSTOM, 1, 32}, {tn_W_CUSTOM, 1, 32}, {tn_X_CUSTOM, 32, 32},
        {tn_X_ZQ9, 32, 256},    {tn_X_C, 32, 256},    {tn_X_DLL, 32, 256},  {tn_Y_CUSTOM, 32, 32},
        {tn_Y_FUNCTION, 32, 8}, {tn_Y_BUS, 32, 32},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(editshape::IsShapeType(c.type)) << c.type;
        EXPECT_EQ(editshape::MaxWidth(c.type), c.maxW) << c.type;
        EXPECT_EQ(editshape::MaxHeight(c.type), c.maxH) << c.type;
    }
    // A type outside the table must be refused, or the range checks above would say nothing about
    // where the set of shape types ends.
    EXPECT_FALSE(editshape::IsShapeType(tn_Y_FF));
}

// One click on each kind of handle: what it changes; and a click on nothing.
TEST(ShapeModel, HandleClicksByType)
{
    struct Case {
        const char* what;
        int type;
        int x, y;  // symbol units; w 2, h 4, left pin at row 0, right at row 1
        std::vector<int> left, right;
        uint32_t top, bottom;
        int view;
        uint32_t leftDots;
    };
    // Right handles lie at x 96 ... 108, bottom handles at y 128 ... 140.
    const Case cases[] = {
        {"left adds", tn_X_C, -6, 64, {0, 2}, {1}, 0, 0, 0, 0},
        {"left removes", tn_X_CUSTOM, -6, 0, {}, {1}, 0, 0, 0, 0},
        {"right toggles", tn_X_DLL, 100, 96, {0}, {1, 3}, 0, 0, 0, 0},
        {"right moves the output", tn_F_CUSTOM, 100, 96, {0}, {3}, 0, 0, 0, 0},
        {"bus output moves", tn_Y_BUS, 108, 0, {0}, {0}, 0, 0, 0, 0},
        {"gate keeps its only input", tn_Y_CUSTOM, -12, 6, {0}, {1}, 0, 0, 0, 0},
        {"gate output inversion", tn_Y_CUSTOM, 128, 32, {0}, {1}, 0, 0, 1, 0},
        {"block top pin", tn_X_CUSTOM, 64, -40, {0}, {1}, 2, 0, 0, 0},
        {"block bottom pin", tn_X_CUSTOM, 32, 130, {0}, {1}, 0, 1, 0, 0},
        {"clock pin", tn_Y_FUNCTION, 64, 128, {0}, {1}, 0, 2, 0, 0},
        {"file circuit has no bottom", tn_X_ZQ9, 64, 128, {0}, {1}, 0, 0, 0, 0},
        {"nothing there", tn_X_C, 200, -100, {0}, {1}, 0, 0, 0, 0},
        {"between handles", tn_X_C, -6, 16, {0}, {1}, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // A fresh shape for each case keeps one click from influencing the next.
        CShape s = Make(c.type, 2, 4, {0}, {1});
        editshape::ClickShape(s, c.x, c.y);
        EXPECT_EQ(Rows(s.left), c.left) << c.what;
        EXPECT_EQ(Rows(s.right), c.right) << c.what;
        EXPECT_EQ(s.top, c.top) << c.what;
        EXPECT_EQ(s.bottom, c.bottom) << c.what;
        EXPECT_EQ(s.view, c.view) << c.what;
    }
}

TEST(ShapeModel, ClockPinAndItsEdge)
{
    CShape s = Make(tn_X_C, 3, 2, {0}, {0});
    // With h 2 the bottom handles start at y 64, and x 96 is column 96 / 32 - 1 = 2, so bit 2
    // gives the value 4. The edge handle lies one row further down, at y 96.
    EXPECT_TRUE(editshape::ClickShape(s, 96, 70));  // column 2
    EXPECT_EQ(s.bottom, 4u);
    EXPECT_TRUE(editshape::ClickShape(s, 32, 64));  // another column takes its place
    EXPECT_EQ(s.bottom, 1u);
    EXPECT_TRUE(editshape::ClickShape(s, 32, 96));  // its edge handle
    EXPECT_EQ(s.view, 1);
    EXPECT_FALSE(editshape::ClickShape(s, 64, 96));  // no pin in that column: no edge handle
    EXPECT_TRUE(editshape::ClickShape(s, 32, 64));  // removes it
    EXPECT_EQ(s.bottom, 0u);
    EXPECT_TRUE(editshape::OverHandle(s, -6, 0));
    EXPECT_FALSE(editshape::OverHandle(s, 40, 20));
}

TEST(ShapeModel, WindingDots)
{
    // One winding on each side: rows 0 and 3 on the left, 1 and 2 on the right. The dot flag is
    // kept at the bit of the winding's lower pin, whichever end is clicked: the upper handle sets
    // it and the lower one clears it.
    CShape s = Make(tn_W_CUSTOM, 1, 6, {0, 3}, {1, 2});
    EXPECT_TRUE(editshape::ClickShape(s, -26, 2));  // upper dot of the left winding
    EXPECT_EQ(s.leftDots, 1u << 3);
    // The handle's centre is at 50 - 26 = 24 and 50 + 0 = 50, with a radius of 6, which gives
    // 18,44,30,56.
    EXPECT_TRUE(Drew(s, "Ellipse 18,44,30,56"));  // filled handle at row 0
    EXPECT_TRUE(editshape::OverHandle(s, -26, 96));
    EXPECT_FALSE(editshape::ClickShape(s, -26, 40));  // neither pin's row
    EXPECT_EQ(s.leftDots, 1u << 3);
    EXPECT_TRUE(editshape::ClickShape(s, -26, 96));  // lower dot
    EXPECT_EQ(s.leftDots, 0u);
    // The right handles mirror the left ones: the side is at x 64 for w 1, and 64 + 26 = 90. The
    // upper pin is in row 1, yet the flag goes to bit 2, the row of the lower pin.
    EXPECT_TRUE(editshape::ClickShape(s, 90, 33));  // right side, upper pin at row 1
    EXPECT_EQ(s.rightDots, 1u << 2);
    EXPECT_EQ(s.leftDots, 0u);
    // The winding's polarity square: below the lower pin when clear, above the upper when set.
    EXPECT_TRUE(Drew(s, "MoveTo 65,150"));
    s.leftDots = 1u << 3;
    EXPECT_TRUE(Drew(s, "MoveTo 65,46"));
}

TEST(ShapeModel, EdgeCases)
{
    // Default names.
    CShape f = Make(tn_F_CUSTOM, 1, 4, {0, 2, 3}, {1});
    EXPECT_TRUE(editshape::UpdateNames(f));
    EXPECT_EQ(f.ins, (std::vector<std::string>{"x1", "x2", "x3"}));
    EXPECT_EQ(f.outs, (std::vector<std::string>{"f"}));
    CShape b = Make(tn_Y_FUNCTION, 1, 4, {0, 2, 3}, {1});
    editshape::UpdateNames(b);
    EXPECT_EQ(b.ins, (std::vector<std::string>{"b1", "b2", "b3"}));
    CShape code = Make(tn_X_C, 1, 4, {0}, {1, 3});
    editshape::UpdateNames(code);
    EXPECT_EQ(code.outs, (std::vector<std::string>{"y1", "y2"}));
    // Names entered by the user must survive. With defaultNames off UpdateNames reports no change
    // and leaves even a list that doesn't match the pins.
    code.defaultNames = false;
    code.ins = {"keep"};
    EXPECT_FALSE(editshape::UpdateNames(code));
    EXPECT_EQ(code.ins, (std::vector<std::string>{"keep"}));

    // Windings warnings.
    std::string warning;
    // A winding needs a pair of pins, so a single pin makes none.
    CShape none = Make(tn_L_CUSTOM, 1, 4, {2}, {});
    Texts(none, &warning);
    EXPECT_EQ(warning, "No windings!");
    std::vector<int> many;
    // 66 pins pair into 33 windings; the height of 70 keeps all of them inside the shape, so the
    // warning comes from their number.
    for (int i = 0; i < 66; ++i)
        many.push_back(i);
    CShape lots = Make(tn_W_CUSTOM, 1, 70, many, {});
    Texts(lots, &warning);
    EXPECT_EQ(warning, "Too many\nwindings!");
    CShape two = Make(tn_W_CUSTOM, 1, 4, {0, 3}, {0, 1});
    Texts(two, &warning);
    EXPECT_EQ(warning, "");

    // A shrunk height drops the lower pins at once.
    CShape tall = Make(tn_X_C, 1, 10, {0, 6, 8}, {8});
    tall.h = 4;
    editshape::PrepareShape(tall);
    EXPECT_EQ(Rows(tall.left), std::vector<int>{0});
    EXPECT_EQ(Rows(tall.right), std::vector<int>{});

    // Forced pins.
    CShape gate = Make(tn_Y_CUSTOM, 1, 3, {}, {});
    editshape::PrepareShape(gate);
    EXPECT_EQ(Rows(gate.left), std::vector<int>{0});
    EXPECT_EQ(Rows(gate.right), std::vector<int>{0});
    CShape func = Make(tn_F_CUSTOM, 1, 3, {1}, {});
    editshape::PrepareShape(func);
    EXPECT_EQ(Rows(func.right), std::vector<int>{0});

    // A bus numbers its inputs from the lowest row upwards.
    CShape bus = Make(tn_Y_BUS, 1, 5, {1, 2, 4}, {0});
    EXPECT_EQ(Texts(bus), (std::vector<std::string>{"70,168 \"0\"", "70,104 \"1\"", "70,72 \"2\"", "70,40 \"bus\""}));

    // A DLL output line shows its name only; the scroll bar's maximum.
    CShape dll = Make(tn_X_DLL, 1, 3, {0}, {1});
    dll.ins = {"a=1"};
    dll.outs = {" y =5"};
    int vMax = 0;
    const auto texts = Texts(dll, nullptr, &vMax);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "70,40 \"a=1\"");
    EXPECT_NE(texts[1].find("\"y\""), std::string::npos);
    EXPECT_EQ(vMax, 5);
    CShape hundred = Make(tn_X_C, 1, 100, {0}, {0});
    Texts(hundred, nullptr, &vMax);
    EXPECT_EQ(vMax, 100);
}

TEST(ShapeModel, GateLabelAndBubble)
{
    // Indexed by the gate's function value, so the order of the labels is part of the check.
    const char* labels[] = {"&", "1", "=1"};
    for (int fn = 0; fn < 3; ++fn) {
        CShape g = Make(tn_Y_CUSTOM, 1, 2, {0, 1}, {0});
        g.function = fn;
        // A view of 1 inverts the output. Its handle is centred on x 32 * (w + 2) = 96, pixel 146,
        // and with radius 6 spans 140 to 152.
        g.view = 1;
        const auto texts = Texts(g);
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[1], "74,42 \"" + std::string(labels[fn]) + "\"");
        EXPECT_TRUE(Drew(g, "Arc 96,45,106,55"));       // the bubble across the body edge
        EXPECT_TRUE(Drew(g, "Ellipse 140,44,152,56"));  // the filled inversion handle
    }
}

// Handles and pin crosses at their pixels (offset 50, scale 1).
TEST(ShapeModel, HandlesAtTheirPixels)
{
    // Handles are 12 pixels wide. For row 1 the left one spans x 38 to 50 and y 82 - 6 = 76 to 88,
    // and the cross of a set pin runs between its corners.
    CShape s = Make(tn_X_CUSTOM, 1, 2, {1}, {});
    s.top = 1;
    ui::RecordingCanvas canvas;
    editshape::DrawShape(s, canvas, editshape::SPreviewStyle());
    const auto& calls = canvas.Calls();
    auto has = [&](const std::string& call) {
        for (const std::string& c : calls)
            if (c.rfind(call, 0) == 0)
                return true;
        return false;
    };
    EXPECT_TRUE(has("MoveTo 38,76"));   // left handle of row 1 (and its cross)
    EXPECT_TRUE(has("LineTo 50,88"));
    EXPECT_TRUE(has("MoveTo 76,6"));    // top handle of column 0
    EXPECT_TRUE(has("LineTo 88,18"));   // its cross
    EXPECT_TRUE(has("MoveTo 114,44"));  // right handle of row 0
}

TEST(ShapeModel, LoadAndWriteBackThroughTheComponent)
{
    auto cmp = NewCustom("X_C");
    ASSERT_TRUE(cmp && cmp->m_custom);
    // A reference into the component, so the checks after WriteBack see what was really stored
    // there.
    CCustomElemType& t = *cmp->m_custom;
    t.m_w = 3;
    t.m_h = 6;
    t.m_left[0] = 0b1111;
    t.m_right[0] = 0b10;
    t.m_bottom = 2;
    t.m_inputs = "a,b,c,d";
    t.m_outputs = "y";
    t.m_default_names = false;
    cmp->m_view = 1;

    CShape s;
    ASSERT_TRUE(editshape::LoadShape(*cmp, s));
    EXPECT_EQ(s.type, tn_X_C);
    EXPECT_EQ(s.w, 3);
    EXPECT_EQ(s.h, 6);
    EXPECT_EQ(Rows(s.left), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(s.bottom, 2u);
    EXPECT_EQ(s.ins, (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_FALSE(s.defaultNames);
    EXPECT_EQ(s.view, 1);

    // Four left pins, two input lines: two names and two empty entries.
    s.ins = {"p", "q"};
    editshape::PrepareShape(s);
    editshape::WriteBack(s, *cmp);
    EXPECT_EQ(t.m_inputs, "p,q,,");
    EXPECT_EQ(t.m_outputs, "y");
    EXPECT_EQ(t.m_bottom, 2u);
    EXPECT_EQ(cmp->m_view, 1);

    // A shrunk height drops the lower pins for good; more lines than pins
    // are cut.
    s.ins = {"p", "q", "r", "s"};
    // Height 3 leaves rows 0 to 2, so three of the four names remain. The output in row 1 still
    // fits.
    s.h = 3;
    editshape::PrepareShape(s);
    editshape::WriteBack(s, *cmp);
    EXPECT_EQ(t.m_h, 3);
    EXPECT_EQ(t.m_left[0], 0b111u);
    EXPECT_EQ(t.m_inputs, "p,q,r");
}

TEST(ShapeModel, WriteBackWindings)
{
    auto cmp = NewCustom("W_CUSTOM");
    if (!cmp || !cmp->m_custom)
        GTEST_SKIP() << "no custom transformer in the registry";
    // Three pins make one winding and a leftover. WriteBack drops row 5 together with its dot and
    // keeps rows 0 and 2, with the dot at bit 2.
    CShape s = Make(tn_W_CUSTOM, 1, 6, {0, 2, 5}, {});
    s.leftDots = (1u << 2) | (1u << 5);
    editshape::WriteBack(s, *cmp);
    EXPECT_EQ(cmp->m_custom->m_left[0], 0b101u);
    EXPECT_EQ(cmp->m_custom->m_left_dots, 1u << 2);
    // A transformer without left pins is stored with one winding on rows 0 and 1, so the component
    // is not left without any.
    CShape empty = Make(tn_W_CUSTOM, 1, 4, {}, {});
    editshape::WriteBack(empty, *cmp);
    EXPECT_EQ(cmp->m_custom->m_left[0], 0b11u);
    EXPECT_EQ(cmp->m_custom->m_left_dots, 0u);
}

}  // namespace shape_model_test
