#include "Pct.h"

#include "Drawing.h"
#include "LabelDot.h"
#include "PctTestSupport.h"
#include "Pict.h"
#include "Preferences.h"
#include "VC.h"
#include "Wire.h"

#include <gtest/gtest.h>

#include <string>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace pct_test {

using pcttest::Text;

// Kept apart from the shared Text(TPoint): with both, a braced pair of
// coordinates would be ambiguous.
std::string Text(const TRect& r)
{
    return Text(TPoint{r.left, r.top}) + "," + Text(TPoint{r.right, r.bottom});
}

// An object whose body runs two grid steps from m_p along its direction,
// so that turning and mirroring move it about a centre off its position.
class Bar : public CPct {
public:
    TPoint End() const
    {
        const TPoint d = Dir({2, 0}, m_dir, m_mir);
        return {m_p.x + d.x, m_p.y + d.y};
    }
    TPoint GetBodyCenter(bool doubled) override
    {
        const TPoint e = End();
        return doubled ? TPoint{m_p.x + e.x, m_p.y + e.y} : TPoint{(m_p.x + e.x) / 2, (m_p.y + e.y) / 2};
    }
    TRect GetBody() override
    {
        const TPoint e = End();
        return {std::min(m_p.x, e.x), std::min(m_p.y, e.y), std::max(m_p.x, e.x), std::max(m_p.y, e.y)};
    }
};

CVC CentredView()
{
    CVC vc;
    vc.UpdateVC({-320, -240, 320, 240});
    return vc;
}

TEST(Pct, ColourOrder)
{
    const struct {
        bool draw, drag, selected, disabled;
        TColor expected;
    } cases[] = {
        {true, false, false, false, 0x123456},
        {true, false, false, true, CirDisabledColor},
        {true, false, true, true, CirSelColor},  // selection wins over disabled
        {true, true, true, true, CirBckColor ^ CirCursColor},
        {false, true, true, true, CirBckColor},  // erasing wins over all
    };
    for (const auto& c : cases) {
        CPct p;
        p.m_drag_image = c.drag;
        p.m_selected = c.selected;
        p.m_disabled = c.disabled;
        EXPECT_EQ(p.GetColor(0x123456, c.draw), c.expected) << c.draw << c.drag << c.selected << c.disabled;
    }
}

TEST(Pct, NewObjectsFollowThePreferences)
{
    const CPct p;
    EXPECT_TRUE(p.m_default_width);
    EXPECT_TRUE(p.m_normal_colors);
    EXPECT_EQ(p.m_width, CirWireWidth);
    EXPECT_EQ(p.m_line_color, CirWireColor);
    EXPECT_EQ(p.m_ground_color, CirGroundColor);
    EXPECT_EQ(p.m_elem_color, CirElemColor);
    EXPECT_EQ(p.m_fill_color, CirSolidFillColor);
    EXPECT_EQ(p.m_font_color, CirFont.color);
    EXPECT_EQ(p.m_fontsize, 100);
    EXPECT_TRUE(p.m_subcir);
}

TEST(Pct, MirrorAndRotateKeepTheBody)
{
    for (int dir = 0; dir < 4; ++dir)
        for (int axis = 0; axis < 2; ++axis) {
            SCOPED_TRACE(std::to_string(dir) + " " + std::to_string(axis));
            Bar b;
            b.m_p = {5, -3};
            b.m_dir = dir;
            const std::string body = Text(b.GetBody());
            b.Mirror(axis);
            EXPECT_EQ(Text(b.GetBody()), body);
            EXPECT_TRUE(b.m_mir);
            b.Mirror(axis);
            EXPECT_EQ(Text(b.m_p), "5,-3");
            EXPECT_EQ(b.m_dir, dir);
            EXPECT_FALSE(b.m_mir);

            b.m_p = {4, 6};
            const std::string centre = Text(b.GetBodyCenter(false));
            b.Rotate(1);
            EXPECT_EQ(b.m_dir, (dir + 1) % 4);
            EXPECT_EQ(Text(b.GetBodyCenter(false)), centre);
        }
}

TEST(Pct, RotateRectTurnsARectangleOrAnObjectAboutAPoint)
{
    const struct {
        int n;
        TRect in;
        const char* out;
    } rects[] = {
        {1, {0, 0, 4, 2}, "-2,0,0,4"},
        {3, {0, 0, 4, 2}, "0,-4,2,0"},
        {2, {1, 2, 5, 7}, "1,2,5,7"},
        {-1, {0, 0, 4, 2}, "0,-4,2,0"},
    };
    CPct p;
    for (const auto& c : rects) {
        TRect r = c.in;
        p.RotateRect(c.n, {0, 0}, &r);
        EXPECT_EQ(Text(r), c.out) << c.n;
    }
    EXPECT_EQ(Text(p.m_p), "0,0");  // only the rectangle turned

    // A net label turns round its net but keeps its direction; alone it
    // turns.
    CLabelDot label;
    label.m_p = {3, 1};
    label.RotateRect(1, {1, 1}, nullptr);
    EXPECT_EQ(Text(label.m_p), "1,3");
    EXPECT_EQ(label.m_dir, 0);
    label.Rotate(1);
    EXPECT_EQ(label.m_dir, 1);

    CWire wire({0, 0}, {4, 0});
    wire.RotateRect(1, {0, 0}, nullptr);
    EXPECT_EQ(Text(wire.m_p), "0,0");
    EXPECT_EQ(Text(wire.m_p1), "0,4");
}

TEST(Pct, MirrorRectAndMoveTakeBothEndsOfAWire)
{
    CWire wire({1, 2}, {4, 2});
    wire.MirrorRect(1, {0, 0, 5, 5});
    EXPECT_EQ(Text(wire.m_p), "1,2");  // 4 → 1 and 1 → 4, normalised
    EXPECT_EQ(Text(wire.m_p1), "4,2");
    EXPECT_TRUE(wire.m_mir);
    wire.MoveSelection({2, -1});
    EXPECT_EQ(Text(wire.m_p), "3,1");
    EXPECT_EQ(Text(wire.m_p1), "6,1");

    // A picture lives in pct units.
    CPict text(PCT_PICT_TEXT);
    text.m_p = {10, 20};
    text.MoveSelection({1, 2});
    EXPECT_EQ(Text(text.m_p), "42,84");
    text.Rotate(1);
    EXPECT_EQ(text.m_dir, 1);
    CPict line(PCT_PICT_LINE);
    line.Rotate(1);
    EXPECT_EQ(line.m_dir, 0);
    line.Mirror(1);
    EXPECT_FALSE(line.m_mir);
}

TEST(Pct, ADraggedTextLandsWhereItWasDropped)
{
    // Whatever the turn and mirror, the stored offset brings the text
    // back to the centre of the rectangle it was dropped on.
    const CVC vc = CentredView();
    const TRect dropped{40, 70, 57, 91};  // centre 48, 80: pct 48, 80
    for (int dir = 0; dir < 4; ++dir)
        for (const bool mir : {false, true}) {
            CPct p;
            p.m_p = {1, 1};
            p.m_dir = dir;
            p.m_mir = mir;
            p.SetPctTextRect(const_cast<CVC*>(&vc), 1, dropped);
            const TPoint t = Dir(p.m_text1, dir, mir);
            EXPECT_EQ(Text(TPoint{32 + t.x, 32 + t.y}), "48,80") << dir << mir;
            EXPECT_EQ(Text(p.m_text0), "0,0");
        }
    CPct p;
    p.m_p = {1, 1};
    p.m_dir = 1;
    p.m_mir = true;
    p.SetPctTextRect(const_cast<CVC*>(&vc), 0, dropped);
    EXPECT_EQ(Text(p.m_text0), "48,16");
}

TEST(Pct, TheDefaultRectangleTestIsInclusive)
{
    CPct p;
    p.m_p = {2, 3};
    const struct {
        TRect r;
        bool hit;
    } cases[] = {
        {{64, 96, 64, 96}, true},
        {{65, 97, 80, 100}, false},
        {{0, 0, 64, 96}, true},
        {{0, 0, 63, 96}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(p.IsRectPct(nullptr, c.r), c.hit) << Text(c.r);
}

}  // namespace pct_test
