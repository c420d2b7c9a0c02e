// Custom element types: pins and views from the masks, winding dots, the
// "Custom" node, and the component's own type record.

#include "CustomElemType.h"

#include "../TestUtil.h"
#include "../xml/XmlTestUtil.h"
#include "CmpTestTypes.h"
#include "Cmp.h"
#include "xml.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace cmptest;

namespace {

// One expected pin. The rows below use dir 0 for the left side, 1 for the top, 2 for the right and
// 3 for the bottom; flag is compared with m_cursor_pin.
struct SPinWant {
    int x, y, dir;
    bool flag;
};

void expect_pins(const CCustomElemType& t, const std::vector<SPinWant>& want)
{
    // The sizes are asserted first so that the loop cannot index past m_pins. A failed ASSERT
    // leaves this helper but not the test that called it.
    ASSERT_EQ(t.m_elemtype.pin_count, static_cast<int>(want.size()));
    ASSERT_EQ(t.m_pins.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("pin " + std::to_string(i));
        EXPECT_EQ(t.m_pins[i].m_pos.x, want[i].x);
        EXPECT_EQ(t.m_pins[i].m_pos.y, want[i].y);
        EXPECT_EQ(t.m_pins[i].m_dir, want[i].dir);
        EXPECT_EQ(t.m_pins[i].m_cursor_pin, want[i].flag);
    }
}

// Gives the text written for a type. SerializeCustomElemType fills a new node, as here, and reads
// from a parsed one, so the tests can go round with the same method.
std::string written(CCustomElemType& t)
{
    CXMLNode node("Custom");
    EXPECT_TRUE(t.SerializeCustomElemType(&node));
    AnsiString text;
    node.WriteToString(text);
    return text.str();
}


}  // namespace

TEST(CustomElemType, TwoByThreeWithSixPins)
{
    CCustomElemType t("X_C");
    t.m_w = 2;
    t.m_h = 3;
    // One bit per row: 7 is binary 111 and puts pins at rows 0, 1 and 2.
    t.m_left[0] = 7;
    t.m_right[0] = 7;
    t.UpdateCustomElemType(1);
    // Left pins stand at x = 0 and right pins at w + 1 = 3, one step outside the body. The first
    // right pin carries the cursor flag.
    expect_pins(t, {{0, 0, 0, false}, {0, 1, 0, false}, {0, 2, 0, false},
                    {3, 0, 2, true}, {3, 1, 2, false}, {3, 2, 2, false}});
    // The body runs from column 1 to w and from row 0 to h - 1, here (1, 0) to (2, 2).
    EXPECT_EQ(t.m_body[0].x, 1);
    EXPECT_EQ(t.m_body[0].y, 0);
    EXPECT_EQ(t.m_body[1].x, 2);
    EXPECT_EQ(t.m_body[1].y, 2);
    EXPECT_EQ(t.m_elemtype.body, t.m_body);
    ASSERT_NE(t.m_elemtype.views, nullptr);
    // The views refer to the data of m_pins and do not copy it, so they hold only as long as that
    // vector is not changed. An entry with null pins ends the array.
    EXPECT_EQ(t.m_elemtype.views[0].pins, t.m_pins.data());
    EXPECT_EQ(t.m_elemtype.views[1].pins, nullptr);
}

TEST(CustomElemType, PinOrderLeftRightTopBottom)
{
    CCustomElemType t("Y_FUNCTION");
    t.m_w = 2;
    t.m_h = 3;
    // Each word covers 32 rows, so bit 0 of word 1 is row 32 and bit 31 of word 7 is row 7 * 32 +
    // 31 = 255.
    t.m_left[0] = 1;
    t.m_left[1] = 1;   // row 32
    t.m_right[0] = 2;
    t.m_right[7] = 1u << 31;  // row 255
    // Bit j of the top and bottom masks means x = j + 1; top pins lie at y = -1 and bottom pins at
    // y = h. The bits 1 | 4 give x = 1 and x = 3, and the latter shows that pins are not cut off
    // at the body's width.
    t.m_top = 1;
    t.m_bottom = 1 | 4;
    t.UpdateCustomElemType(1);
    expect_pins(t, {{0, 0, 0, false}, {0, 32, 0, false}, {3, 1, 2, true}, {3, 255, 2, false},
                    {1, -1, 1, false}, {1, 3, 3, false}, {3, 3, 3, false}});
}

TEST(CustomElemType, NoPinsAndViewCounts)
{
    CCustomElemType t("X_CUSTOM");
    t.UpdateCustomElemType(0);
    EXPECT_EQ(t.m_elemtype.pin_count, 0);
    EXPECT_TRUE(t.m_pins.empty());
    // With no views asked for the pointer is null, not an array holding just the end entry.
    EXPECT_EQ(t.m_elemtype.views, nullptr);

    t.m_left[0] = 3;
    // Two views share one set of pins, and a third entry ends the array.
    t.UpdateCustomElemType(2);
    ASSERT_NE(t.m_elemtype.views, nullptr);
    EXPECT_EQ(t.m_elemtype.views[0].pins, t.m_pins.data());
    EXPECT_EQ(t.m_elemtype.views[1].pins, t.m_pins.data());
    EXPECT_EQ(t.m_elemtype.views[2].pins, nullptr);
    EXPECT_EQ(t.m_elemtype.views[0].picture, nullptr);
    t.UpdateCustomElemType(0);
    EXPECT_EQ(t.m_elemtype.views, nullptr);
    // The pins do not depend on the views: the two from mask 3 remain when the views are gone.
    EXPECT_EQ(t.m_elemtype.pin_count, 2);
}

TEST(CustomElemType, WindingDots)
{
    CCustomElemType t("L_CUSTOM");
    // Two pins on each side: 0 and 1 on the left, 2 and 3 on the right. Two pins in a row make a
    // winding, so the winding is the pin number divided by 2, and it selects the bit in m_dots.
    t.m_left[0] = 3;
    t.m_right[0] = 3;
    t.m_left_dots = 1;
    t.UpdateCustomElemType(1);
    EXPECT_EQ(t.m_dots, 1u);  // pin 0: winding 0
    t.m_left_dots = 0;
    t.m_right_dots = 2;       // right pin of row 1 is pin 3: winding 1
    t.UpdateCustomElemType(1);
    EXPECT_EQ(t.m_dots, 2u);
    t.m_left_dots = 2;        // pin 1: winding 0
    t.UpdateCustomElemType(1);
    // The right dot from the step before is still set, so winding 0 gives 1, winding 1 gives 2,
    // and together they make 3.
    EXPECT_EQ(t.m_dots, 3u);
}

// Dot bits of pins after winding 31 would shift past the 32-bit mask; they
// are dropped.
TEST(CustomElemType, DotsBeyondWinding31AreDropped)
{
    CCustomElemType t("L_CUSTOM");
    // Eight full words make 8 * 32 = 256 left pins, which moves the first right pin to number 256.
    for (uint32_t& m : t.m_left)
        m = 0xFFFFFFFFu;
    t.m_left_dots = 1;
    t.m_right[0] = 0xFFFFFFFFu;
    t.m_right_dots = 0xFFFFFFFFu;  // pins 256 ... 287: windings 128 ... 143
    t.UpdateCustomElemType(1);
    EXPECT_EQ(t.m_elemtype.pin_count, 288);
    EXPECT_EQ(t.m_dots, 1u);  // only the left dot of winding 0
}

TEST(CustomElemType, WrittenForm)
{
    struct Case {
        const char* id;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*set)(CCustomElemType&);
        const char* text;
    };
    // The type id decides what is written: the name lists appear for X_C but not for the other
    // two, and the dots appear for L_CUSTOM. Side words that are 0 are left out, even the first,
    // which is why the last text has r7 but no r; b and t are written even when 0.
    const Case cases[] = {
        {"X_C",
         [](CCustomElemType& t) {
             t.m_w = 2;
             t.m_h = 3;
             t.m_left[0] = 7;
             t.m_right[0] = 7;
             t.m_inputs = "a,b";
             t.m_outputs = "y";
         },
         "<Custom w=\"2\" h=\"3\" l=\"7\" r=\"7\" b=\"0\" t=\"0\" d=\"true\"><Ins><In name=\"a\" /><In name=\"b\" />"
         "</Ins><Outs><Out name=\"y\" /></Outs><Vars /></Custom>"},
        {"L_CUSTOM",
         [](CCustomElemType& t) {
             t.m_h = 2;
             t.m_left[0] = 3;
             t.m_right[0] = 3;
             t.m_left_dots = 1;
             t.m_inputs = "not written";
         },
         "<Custom w=\"1\" h=\"2\" l=\"3\" r=\"3\" b=\"0\" t=\"0\" ldot=\"1\" rdot=\"0\" d=\"true\" />"},
        {"Y_CUSTOM",
         [](CCustomElemType& t) {
             // Masks are written as signed numbers: the top bit alone becomes -2147483648 and a
             // full mask becomes -1. Reading has to bring back the same bits.
             t.m_left[0] = 0x80000000u;
             t.m_left[3] = 5;
             t.m_right[7] = 1;
             t.m_top = 0xFFFFFFFFu;
             t.m_default_names = false;
         },
         "<Custom w=\"1\" h=\"1\" l=\"-2147483648\" l3=\"5\" r7=\"1\" b=\"0\" t=\"-1\" d=\"false\" />"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.id);
        CCustomElemType t(k.id);
        k.set(t);
        const std::string text = written(t);
        EXPECT_EQ(text, k.text);

        CCustomElemType r(k.id);
        r.m_left[5] = 9;  // reading starts the side masks from 0
        r.m_right[2] = 9;
        auto node = parsed(text);
        ASSERT_TRUE(r.SerializeCustomElemType(node.get()));
        EXPECT_EQ(node->GetNodeError(), "");
        // Writing what was read must give the same text, and the words are also compared one by
        // one below, since the text leaves out those that are 0.
        EXPECT_EQ(written(r), text);
        for (int j = 0; j < 8; ++j) {
            EXPECT_EQ(r.m_left[j], t.m_left[j]);
            EXPECT_EQ(r.m_right[j], t.m_right[j]);
        }
        EXPECT_EQ(r.m_top, t.m_top);
    }
}

TEST(CustomElemType, NameListsPassTheSafeForm)
{
    CCustomElemType t("F_CUSTOM");
    // The list is split at its commas, and the other special characters are escaped: + becomes
    // %2b, < becomes %3c and > becomes %3e. The percent sign must become %25, or x%2 would look
    // like the start of an escape on reading.
    t.m_inputs = "in+1,x%2,<a>";
    t.m_outputs = "f";
    t.m_vars = "k,m";
    const std::string text = written(t);
    EXPECT_NE(text.find("<In name=\"in%2b1\" /><In name=\"x%252\" /><In name=\"%3ca%3e\" />"), std::string::npos)
        << text;
    CCustomElemType r("F_CUSTOM");
    // Set beforehand to show that reading replaces the list and does not add to it.
    r.m_inputs = "old";
    auto node = parsed(text);
    ASSERT_TRUE(r.SerializeCustomElemType(node.get()));
    EXPECT_EQ(r.m_inputs, t.m_inputs);
    EXPECT_EQ(r.m_outputs, "f");
    EXPECT_EQ(r.m_vars, "k,m");

    // Child names are not looked at; an absent list reads as empty.
    CCustomElemType s("X_DLL");
    s.m_outputs = "old";
    auto other = parsed("<Custom w=\"1\" h=\"1\"><Ins><X name=\"p\" /><In name=\"q\" /></Ins></Custom>");
    ASSERT_TRUE(s.SerializeCustomElemType(other.get()));
    EXPECT_EQ(s.m_inputs, "p,q");
    EXPECT_EQ(s.m_outputs, "");
}

TEST(CustomElemType, MissingAttributesOnReading)
{
    CCustomElemType t("L_CUSTOM");
    // The fields get values that differ from a new type's, so that a kept value can be told from a
    // reset one.
    t.m_w = 3;
    t.m_left[0] = 1;
    t.m_left[2] = 4;
    t.m_bottom = 6;
    t.m_top = 2;
    t.m_left_dots = 1;
    t.m_default_names = false;
    auto node = parsed("<Custom />");
    ASSERT_TRUE(t.SerializeCustomElemType(node.get()));
    EXPECT_EQ(t.m_w, 3);
    EXPECT_EQ(t.m_left[0], 0u);  // the side masks always read
    EXPECT_EQ(t.m_left[2], 0u);
    EXPECT_EQ(t.m_bottom, 6u);   // b and t only when present
    EXPECT_EQ(t.m_top, 2u);
    EXPECT_EQ(t.m_left_dots, 1u);
    EXPECT_FALSE(t.m_default_names);
    EXPECT_FALSE(t.SerializeCustomElemType(nullptr));
}

// Width and height from a file place every pin and the body; a value that
// cannot describe a body (or would overflow the coordinates) is refused
// with an error text and the type keeps its size.
TEST(CustomElemType, SizeOutOfRangeIsRefused)
{
    struct Case {
        const char* w;
        const char* h;
        bool ok;
    };
    // Both ends of the range from 1 to 1024 are accepted. The refused rows cover 0, a negative
    // number, one past the limit, the largest 32-bit integer and text that is no number.
    const Case cases[] = {
        {"1", "1", true}, {"1024", "1024", true}, {"0", "3", false}, {"2", "-5", false},
        {"1025", "2", false}, {"2147483647", "2", false}, {"x", "2", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.w) + " x " + k.h);
        CCustomElemType t("X_C");
        t.m_w = 2;
        t.m_h = 3;
        auto node = parsed(std::string("<Custom w=\"") + k.w + "\" h=\"" + k.h + "\" l=\"1\" r=\"1\" />");
        // A refused size does not make the reading fail; it shows only in the node's error text,
        // which quotes the attributes as they were written.
        ASSERT_TRUE(t.SerializeCustomElemType(node.get()));
        if (k.ok) {
            EXPECT_EQ(node->GetNodeError(), "");
            EXPECT_EQ(t.m_w, atoi(k.w));
        } else {
            EXPECT_EQ(node->GetNodeError(), std::string("Custom element size out of range = ") + k.w + " x " + k.h);
            // Width and height are taken together or not at all: in "1025 x 2" the height alone
            // would be valid, but it stays 3.
            EXPECT_EQ(t.m_w, 2);
            EXPECT_EQ(t.m_h, 3);
        }
        t.UpdateCustomElemType(1);
        // The masks are read even when the size is refused: l="1" makes pin 0, so pin 1 is the
        // right one, at w + 1. That is 3 for a kept width of 2 and 1025 for the widest body.
        EXPECT_EQ(t.m_pins[1].m_pos.x, t.m_w + 1);
    }
}

TEST(CustomElemType, OwnedPictures)
{
    CCustomElemType t("Y_CUSTOM");
    t.m_left[0] = 1;
    t.UpdateCustomElemType(2);
    // The drawing has zeros in the middle, so its length must come from the list and not from the
    // first zero; index 5 lies beyond two of them.
    t.SetPicture({'m', 0, 0, 'l', 32, 0, 0});
    ASSERT_NE(t.m_elemtype.picture, nullptr);
    EXPECT_EQ(t.m_elemtype.picture[5], 0);
    // Needs the views made by the update above. A drawing for view 1 leaves view 0 without one.
    t.SetViewPicture(1, {'c', 16, 16, 4, 0});
    EXPECT_EQ(t.m_elemtype.views[0].picture, nullptr);
    ASSERT_NE(t.m_elemtype.views[1].picture, nullptr);
    EXPECT_EQ(t.m_elemtype.views[1].picture[0], 'c');
    t.SetViewPicture(2, {'m', 1, 1, 0});  // no such view
    t.SetViewPicture(-1, {'m', 1, 1, 0});
    t.UpdateCustomElemType(2);  // every update starts without drawings
    EXPECT_EQ(t.m_elemtype.picture, nullptr);
    EXPECT_EQ(t.m_elemtype.views[1].picture, nullptr);
    t.ClearCustomElemType();
    EXPECT_EQ(t.m_elemtype.pin_count, 0);
    EXPECT_EQ(t.m_elemtype.views, nullptr);
    EXPECT_TRUE(t.m_pins.empty());
}

TEST(CustomElemTypeCmp, OwnTypeRecordTakesModelsAndTexts)
{
    CTestCmp c(&type_X_C);
    c.m_model = mn_CodeFile;
    // Gives the component a type record of its own and points m_type at it; the size starts at 1
    // by 1, with no pins, views or drawing.
    c.CreateCustomCmp();
    ASSERT_NE(c.m_custom, nullptr);
    // Refers into m_custom, so r must not be used after the second CreateCustomCmp below, which
    // replaces that object.
    const SElemType& r = c.m_custom->m_elemtype;
    EXPECT_EQ(c.m_type, &r);
    EXPECT_EQ(r.id, type_X_C.id);  // shared, not copied
    EXPECT_EQ(r.models, type_X_C.models);
    EXPECT_EQ(r.descr, type_X_C.descr);
    EXPECT_EQ(r.help, type_X_C.help);
    EXPECT_EQ(r.number, tn_X_C);
    EXPECT_EQ(r.mirror, 0);
    EXPECT_EQ(r.picture, nullptr);
    EXPECT_EQ(r.views, nullptr);
    EXPECT_EQ(r.pin_count, 0);
    EXPECT_EQ(c.m_custom->m_w, 1);
    EXPECT_EQ(c.m_custom->m_h, 1);
    EXPECT_TRUE(c.m_custom->m_default_names);
    // The letter and the model are still found through the new record, because it shares the id
    // and the model table of the registered type.
    EXPECT_EQ(c.GetLetter(), 'X');
    EXPECT_STREQ(c.GetModel()->name, "File");
    EXPECT_EQ(c.m_type_no, tn_X_C);

    // A second own type replaces the first and still names the registered type.
    c.CreateCustomCmp();
    EXPECT_EQ(c.m_type, &c.m_custom->m_elemtype);
    EXPECT_EQ(c.m_type->models, type_X_C.models);
    EXPECT_STREQ(c.m_type->id, "X_C");
}

TEST(CustomElemTypeCmp, UpdateReallocatesNodesWhenThePinCountChanges)
{
    CTestCmp c(&type_X_C);
    EXPECT_EQ(c.m_node_count, 0);
    c.CreateCustom();
    c.UpdateCustom();
    // The custom type made for X_C has six pins, and the subcircuit's pin count follows.
    EXPECT_EQ(c.m_node_count, 6);
    // m_nodes holds two entries for each pin: 12 for six pins, and 14 for seven further down.
    ASSERT_EQ(c.m_nodes.size(), 12u);
    EXPECT_EQ(c.m_subcir.m_pin_count, 6);
    c.m_nodes[0] = 3;
    c.UpdateCustom();  // same pin count: nodes stay
    EXPECT_EQ(c.m_nodes[0], 3);
    // One top pin raises the count to 7. The nodes are then allocated anew and set to 0, so the 3
    // stored above is lost.
    c.m_custom->m_top = 1;
    c.UpdateCustom();
    EXPECT_EQ(c.m_node_count, 7);
    EXPECT_EQ(c.m_nodes, std::vector<int>(14, 0));
    // The six side pins come first, so the new top pin has index 6 and direction 1.
    EXPECT_EQ(c.m_type->views[0].pins[6].m_dir, 1);

    CTestCmp plain(&type_R_R);
    plain.UpdateCustomCmp(1);  // no custom type: nothing
    EXPECT_EQ(plain.m_node_count, 2);
}
