// Blocks: type rows, the marks of the constructor, the custom and circuit
// blocks' symbols and pin names, and the file form.

#include "ElemX.h"

#include "CustomElemType.h"
#include "ElemTestUtil.h"

#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace elem_x_test {

// The drawing commands by their codes.
constexpr int pcFill = 102, pcMove = 109, pcLine = 108, pcRect = 114, pcEnd = 0;

const CElemSet& registry()
{
    // Both arrays are static, so the set is built on the first call and every later call returns
    // the same object. A record missing from this list cannot be created by its id, so a new block
    // type needs a line here as well as a row in the type test.
    static const SElemType* const records[] = {&CElemX::m_elemtype[0], &CElemX::m_elemtype[1],
                                               &CElemX::m_elemtype[2], &CElemX::m_elemtype[3],
                                               &CElemX::m_elemtype[4], &CElemX::m_elemtype[5],
                                               &CElemX::m_elemtype[6], nullptr};
    static const CElemSet set(records);
    return set;
}

// A new block as the editor places it: custom types made and built.
std::unique_ptr<CElemX> make(const char* id, const char* name = "X1")
{
    CCmp* cmp = registry().NewCmp(id, nullptr);
    auto* x = dynamic_cast<CElemX*>(cmp);
    EXPECT_NE(x, nullptr) << id;
    // No smart pointer holds the component yet, so a component of the wrong class has to be
    // deleted by hand before the empty result goes back.
    if (!x) {
        delete cmp;
        return nullptr;
    }
    x->m_name = name;
    x->CreateCustom();
    // CreateCustom has to run first: UpdateCustom derives the pins, names and drawing from
    // m_custom. Tests that edit m_custom afterwards call UpdateCustom again, as the shape built
    // here is the default one.
    x->UpdateCustom();
    return std::unique_ptr<CElemX>(x);
}

// The first n integers of the symbol drawing.
std::vector<int> picture(const CCmp& cmp, size_t n)
{
    // The copy takes n integers and does not stop at pcEnd, so n must not be larger than the
    // drawing. A type without a drawing gives an empty vector, which then differs from any
    // expected list.
    const int* p = cmp.m_type->picture;
    return p ? std::vector<int>(p, p + n) : std::vector<int>();
}

std::vector<std::string> pin_names(CElemX& x)
{
    // The loop runs over m_node_count, so comparing the result with a list of names checks the
    // number of pins too. A pin without a name adds an empty string rather than being left out.
    std::vector<std::string> r;
    for (int i = 0; i < x.m_node_count; ++i)
        r.push_back(x.GetPinName(i).str());
    return r;
}

TEST(ElemXTypes, RowsPinsAndMarks)
{
    struct SRow {
        const char* id;
        int number, pins, mirror, help;
        const char* descr;
        std::vector<TPoint> positions;
    };
    // The order must be that of m_elemtype, as row i is compared with record i. The last two rows
    // have no pins here because theirs come from the custom type of each component.
    const SRow rows[] = {
        {"X_B2", 85, 2, 0, 10780, "Block-2", {{0, 0}, {2, 0}}},
        {"X_B3", 86, 3, 1, 10780, "Block-3", {{0, 0}, {2, 0}, {1, 1}}},
        {"X_B4", 87, 4, -1, 10780, "Block-4", {{0, 0}, {0, 1}, {2, 0}, {2, 1}}},
        {"X_B6", 88, 6, -1, 10780, "Block-6", {{0, 0}, {0, 1}, {0, 2}, {2, 0}, {2, 1}, {2, 2}}},
        {"X_B8", 89, 8, -1, 10780, "Block-8",
         {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {2, 0}, {2, 1}, {2, 2}, {2, 3}}},
        {"X_CUSTOM", 90, 0, 0, 10790, "Custom block", {}},
        {"X_ZQ9", 91, 0, 0, 10800, "ZQ9 circuit", {}},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        const SRow& r = rows[i];
        SCOPED_TRACE(r.id);
        const SElemType& t = CElemX::m_elemtype[i];
        EXPECT_STREQ(t.id, r.id);
        EXPECT_EQ(t.number, r.number);
        EXPECT_EQ(t.pin_count, r.pins);
        EXPECT_EQ(t.mirror, r.mirror);
        EXPECT_EQ(t.help, r.help);
        EXPECT_STREQ(t.descr, r.descr);
        EXPECT_STREQ(t.models[0].name, "SubCir");
        EXPECT_EQ(t.models[0].number, mn_SubCir);
        EXPECT_EQ(t.models[0].params, nullptr);
        EXPECT_EQ(t.models[0].main_param, 0);
        EXPECT_EQ(t.models[0].extra, 0);
        EXPECT_EQ(t.models[0].trace_flags, 0);
        EXPECT_EQ(t.models[1].name, nullptr);
        if (r.pins == 0) {
            EXPECT_EQ(t.views, nullptr);
        } else {
            ASSERT_NE(t.views, nullptr);
            // The entry with null pins ends the list, so a fixed block has exactly one view.
            EXPECT_EQ(t.views[1].pins, nullptr);
            for (int p = 0; p < r.pins; ++p) {
                const CPin& pin = t.views[0].pins[p];
                const TPoint want = r.positions[static_cast<size_t>(p)];
                EXPECT_EQ(pin.m_pos.x, want.x) << p;
                EXPECT_EQ(pin.m_pos.y, want.y) << p;
                // The direction follows from the position. In Block-3 the pin at (1, 1) gives 3,
                // while the pins of Block-4 at (0, 1) and (2, 1) share that y but give 0 and 2, as
                // their x is on a side.
                EXPECT_EQ(pin.m_dir, want.y == 1 && want.x == 1 ? 3 : want.x == 0 ? 0 : 2) << p;
                // The first right-side pin is the cursor pin.
                EXPECT_EQ(pin.m_cursor_pin, want.x == 2 && want.y == 0) << p;
            }
        }
        auto x = make(r.id);
        ASSERT_TRUE(x);
        EXPECT_EQ(x->m_model, mn_SubCir);
        EXPECT_TRUE(x->m_fillable);
        EXPECT_EQ(x->m_subcir.m_no_label_params, r.number == tn_X_ZQ9);
        EXPECT_EQ(x->GetParams(), nullptr);
        EXPECT_EQ(x->m_custom != nullptr, r.pins == 0);
    }
}

TEST(ElemXCustom, NewCircuitBlockIsTwoByThreeWithNamedPins)
{
    auto x = make("X_ZQ9");
    ASSERT_TRUE(x && x->m_custom);
    const CCustomElemType& c = *x->m_custom;
    EXPECT_EQ(c.m_w, 2);
    EXPECT_EQ(c.m_h, 3);
    // Each mask holds one bit per grid row: 7 sets bits 0 to 2 and so gives three pins on that
    // side, six for both sides together.
    EXPECT_EQ(c.m_left[0], 7u);
    EXPECT_EQ(c.m_right[0], 7u);
    EXPECT_EQ(c.m_top, 0u);
    EXPECT_EQ(c.m_bottom, 0u);
    EXPECT_FALSE(c.m_default_names);
    ASSERT_EQ(x->m_node_count, 6);
    EXPECT_EQ(pin_names(*x), (std::vector<std::string>{"x1", "x2", "x3", "y1", "y2", "y3"}));
    // The left pins are numbered first, as 0 to 2, so the first right pin and with it the cursor
    // pin is number 3.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(x->m_type->views[0].pins[i].m_cursor_pin, i == 3) << i;
    // w = 64, h = 96: the box from (16, -16) to (80, 80), leads of half a
    // grid unit from x = 0 and x = 96.
    const std::vector<int> want = {
        pcFill, 16, -16, 80, 80, pcMove, 16, -16, pcLine, 80, -16, pcLine, 80, 80, pcLine, 16, 80, pcLine, 16, -16,
        pcMove, 0, 0, pcLine, 16, 0, pcMove, 0, 32, pcLine, 16, 32, pcMove, 0, 64, pcLine, 16, 64,
        pcMove, 96, 0, pcLine, 80, 0, pcMove, 96, 32, pcLine, 80, 32, pcMove, 96, 64, pcLine, 80, 64, pcEnd};
    // The expected list includes pcEnd, so the comparison also shows that nothing is drawn after
    // the last lead.
    EXPECT_EQ(picture(*x, want.size()), want);
}

TEST(ElemXCustom, CircuitBlockNamesOnlyTheListedPinsInputsFirst)
{
    // Names go to pins by number, whatever side they were listed for. With one input, one output
    // and masks 3 and 3, "a" and "p" both land on the left pins 0 and 1 and the right pins stay
    // unnamed. In the first case the masks give three pins, so "d" and "p" are dropped.
    const struct {
        const char* inputs;
        const char* outputs;
        uint32_t left, right;
        std::vector<std::string> names;
    } cases[] = {
        // Five names, three pins.
        {"a,b,c,d", "p", 3, 1, {"a", "b", "c"}},
        // Two names, four pins: the rest get none.
        {"a", "p", 3, 3, {"a", "p", "", ""}},
        {"", "", 1, 1, {"", ""}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.inputs);
        auto x = make("X_ZQ9");
        x->m_custom->m_inputs = k.inputs;
        x->m_custom->m_outputs = k.outputs;
        x->m_custom->m_left[0] = k.left;
        x->m_custom->m_right[0] = k.right;
        x->UpdateCustom();
        EXPECT_EQ(pin_names(*x), k.names);
        // A number outside the pins gives an empty string, so callers need no range check of their
        // own.
        EXPECT_EQ(x->GetPinName(-1), AnsiString());
        EXPECT_EQ(x->GetPinName(99), AnsiString());
    }
}

TEST(ElemXCustom, CustomBlockLooksRaised)
{
    // Width 3, height 2 (w = 96, h = 64) with one pin each side, at (0, 0)
    // and (4, 0): the body from (18, -14) to (112, 48), the raised outline
    // at 14 and -18.
    auto x = make("X_CUSTOM");
    ASSERT_TRUE(x && x->m_custom);
    x->m_custom->m_w = 3;
    x->m_custom->m_h = 2;
    x->m_custom->m_left[0] = 1;
    x->m_custom->m_right[0] = 1;
    x->UpdateCustom();
    ASSERT_EQ(x->m_node_count, 2);
    // A grid unit is 32 in the drawing, so the right pin at x = 4 starts its lead at 128 and ends
    // it on the body's edge at 112.
    const std::vector<int> want = {pcFill, 18, -14, 112, 48, pcMove, 14, -18, pcLine, 18, -14, pcRect, 18, -14, 112,
                                   48, pcMove, 18, 48, pcLine, 14, 44, pcLine, 14, -18, pcLine, 108, -18, pcLine, 112,
                                   -14, pcMove, 0, 0, pcLine, 16, 0, pcMove, 128, 0, pcLine, 112, 0, pcEnd};
    EXPECT_EQ(picture(*x, want.size()), want);
    // No names of its own.
    EXPECT_EQ(x->GetPinName(0), AnsiString());
    // A fixed block has nothing to rebuild.
    auto b = make("X_B4");
    // The pointer is compared, not the contents: the block must still use the very same drawing
    // after the call.
    const int* before = b->m_type->picture;
    b->UpdateCustom();
    EXPECT_EQ(b->m_type->picture, before);
    EXPECT_EQ(b->m_node_count, 4);
}

TEST(ElemXXml, WritesOnlyTheCommonAttributesAndReadsBack)
{
    auto b = make("X_B6");
    b->m_view = 0;
    // One node gets the full form, the other only the common core. Equal texts mean that the block
    // type adds no attributes to the core.
    CXMLNode own("Cmp"), core("Cmp");
    ASSERT_TRUE(b->SerializeCmp(&own, false, true));
    ASSERT_TRUE(b->SerializeCmpCore(&core, false));
    AnsiString a, c;
    own.WriteToString(a);
    core.WriteToString(c);
    EXPECT_EQ(a.str(), c.str());
    EXPECT_FALSE(b->SerializeCmp(nullptr, false, true));

    // The circuit block's custom type travels with it; reading rebuilds
    // the pins and their names.
    auto x = make("X_ZQ9");
    x->m_custom->m_inputs = "in";
    x->m_custom->m_outputs = "out,err";
    x->m_custom->m_left[0] = 1;
    // Mask 5 sets bits 0 and 2, so the right side has pins in rows 0 and 2 with row 1 empty. With
    // the one left pin that makes three pins for the three names.
    x->m_custom->m_right[0] = 5;
    x->UpdateCustom();
    auto node = elemtest::written_node(*x);
    // CreateCustom is not called here, so m_custom has to come from reading the node.
    CCmp* cmp = registry().NewCmp("X_ZQ9", nullptr);
    std::unique_ptr<CElemX> back(dynamic_cast<CElemX*>(cmp));
    ASSERT_TRUE(back);
    ASSERT_TRUE(back->SerializeCmp(node.get(), false, true));
    EXPECT_EQ(node->GetNodeError(), AnsiString());
    ASSERT_TRUE(back->m_custom);
    EXPECT_EQ(back->m_custom->m_right[0], 5u);
    EXPECT_EQ(pin_names(*back), (std::vector<std::string>{"in", "out", "err"}));
    // Pin 2 is the second right pin. Its y of 2 shows that the gap in mask 5 survived the file
    // form.
    EXPECT_EQ(back->m_type->views[0].pins[2].m_pos.y, 2);
}

TEST(ElemXXml, SchematicFileReadsAndWritesBackTheSame)
{
    CDoc doc;
    // A fatal assertion inside a helper only leaves the helper. The wrapper ends this test too, so
    // the lookups below never run on a document that failed to load.
    ASSERT_NO_FATAL_FAILURE(elemtest::fixture_round_trip(doc, registry(), "ElemX_blocks.zq9"));
    auto* b = dynamic_cast<CElemX*>(doc.m_cmps->GetCmp(AnsiString("X1")));
    auto* z = dynamic_cast<CElemX*>(doc.m_cmps->GetCmp(AnsiString("X2")));
    ASSERT_TRUE(b && z);
    EXPECT_EQ(b->m_node_count, 3);
    EXPECT_EQ(b->m_subcir.m_file, AnsiString("filter.zq9"));
    ASSERT_TRUE(z->m_custom);
    EXPECT_EQ(pin_names(*z), (std::vector<std::string>{"a", "b", "q"}));
}

}  // namespace elem_x_test
