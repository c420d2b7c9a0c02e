/*
 * Checks the arithmetic that lays out a bar of document items and scrolls it sideways. Each test
 * builds inputs with a name width and a set of open window kinds, passes them to LayOut, and
 * compares the rectangles, the total width and the offset with hand-computed pixels. Item
 * positions do not move with the offset: the view covers offset to offset plus the bar's width.
 * ScrollOffset takes a finished layout and gives an offset that is passed back into LayOut for the
 * next one.
 */
#include "NavigationLayout.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace navigation_layout_test {

constexpr int kHeight = 28;

// Each number in open is a kind used as an index into DocInput::open, so it must lie inside that
// array; the order of the list does not matter.
nav::DocInput Doc(int nameWidth, std::initializer_list<int> open = {})
{
    nav::DocInput d;
    d.nameWidth = nameWidth;
    for (int kind : open)
        d.open[kind] = true;
    return d;
}

bool Same(const TRect& a, const TRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(NavigationLayout, AnItemIsItsNameTheIconsOfItsOpenWindowsAndTheCloseBox)
{
    const struct {
        std::initializer_list<int> open;
        // Kind 0 is expected even when no window is listed as open, so {} still gives one icon and
        // {1} gives two.
        std::vector<int> icons;  // kinds, left to right
    } cases[] = {
        {{}, {0}},
        {{1}, {0, 1}},
        {{9, 1, 14}, {0, 1, 9, 14}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.icons.size());
        const nav::Layout l = nav::LayOut({Doc(50, c.open)}, 0, 400, kHeight, true, 0);
        ASSERT_EQ(l.docs.size(), 1u);
        const nav::DocLayout& d = l.docs[0];
        const int icons = static_cast<int>(c.icons.size());
        // With {1} open the right edge is 50 + 18 + 22 * 2 + 22 = 134.
        EXPECT_TRUE(Same(d.item, TRect{0, 2, 50 + 18 + 22 * icons + 22, kHeight - 1}));
        int x = 50 + 18;
        for (int kind : c.icons) {
            EXPECT_TRUE(d.present[kind]) << kind;
            EXPECT_TRUE(Same(d.icons[kind], TRect{x, 4, x + 22, kHeight - 3})) << kind;
            x += 22;
        }
        // The loop above checks only the expected kinds; counting all flags also catches an icon
        // that should not be there.
        int present = 0;
        for (bool p : d.present)
            present += p;
        EXPECT_EQ(present, icons);
        EXPECT_TRUE(Same(d.close, TRect{x, 4, x + 22, kHeight - 3}));
        EXPECT_EQ(l.width, d.item.right);
        EXPECT_EQ(l.offset, 0);
    }
}

TEST(NavigationLayout, ItemsFollowEachOtherEightPixelsApart)
{
    const nav::Layout l = nav::LayOut({Doc(40), Doc(30, {1}), Doc(0)}, -1, 1000, kHeight, false, 0);
    EXPECT_EQ(l.docs[0].item.right, 102);
    EXPECT_EQ(l.docs[1].item.left, 110);
    EXPECT_EQ(l.docs[1].item.right, 110 + 30 + 18 + 66);
    EXPECT_EQ(l.docs[2].item.left, l.docs[1].item.right + 8);
    EXPECT_EQ(l.width, l.docs[2].item.right);
    // With no items the width is 0, even when an old offset of 30 is passed in.
    EXPECT_EQ(nav::LayOut({}, -1, 100, kHeight, true, 30).width, 0);
}

// Ten items of 100 pixels each (38 + 18 + 44), 8 apart, in a bar of 250.
std::vector<nav::DocInput> TenDocs()
{
    return std::vector<nav::DocInput>(10, Doc(38));
}

TEST(NavigationLayout, TheActiveItemIsScrolledIntoView)
{
    const int w = 250;
    const struct {
        int active, offset, expected;
    } cases[] = {
        {7, 0, 7 * 108 + 100 - w},  // right of the view: its right edge at the bar's
        {0, 600, 0},                // left of it: its left edge at the bar's
        {3, 250, 250},              // already seen: the view stays
        {9, 0, 1072 - w},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.active);
        // For item 7 the right edge is 7 * 108 + 100 = 856, so a bar of 250 needs offset 606.
        const nav::Layout l = nav::LayOut(TenDocs(), c.active, w, kHeight, true, c.offset);
        EXPECT_EQ(l.offset, c.expected);
        const nav::DocLayout& d = l.docs[c.active];
        EXPECT_GE(d.item.left, l.offset);
        EXPECT_LE(d.item.right, l.offset + w);
    }
    // An item wider than the bar shows its start.
    EXPECT_EQ(nav::LayOut({Doc(10), Doc(400)}, 1, 200, kHeight, true, 0).offset, 80);
}

TEST(NavigationLayout, TheOffsetLeavesNoEmptySpaceRightOfTheLastItem)
{
    // The ten items end at 9 * 108 + 100 = 1072, so 822 is the largest offset in a bar of 250. A
    // bar of width 0 leaves the offset as given.
    const struct {
        bool keep;
        int active, width, offset, expected;
    } cases[] = {
        {false, -1, 250, 5000, 1072 - 250}, {false, -1, 250, -40, 0}, {false, -1, 2000, 300, 0},
        {true, 9, 250, 5000, 1072 - 250},   {false, 2, 0, 40, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(nav::LayOut(TenDocs(), c.active, c.width, kHeight, c.keep, c.offset).offset, c.expected);
    }
}

TEST(NavigationLayout, TheScrollButtonsMoveByOneItem)
{
    const int w = 250;
    nav::Layout l = nav::LayOut(TenDocs(), 0, w, kHeight, true, 0);
    // Items end at 100, 208, 316, ...: the third is the first cut off.
    std::vector<int> rights;
    for (int step = 0; step < 9; ++step) {
        // The keep flag is false here: with true, active item 0 would be pulled back into view and
        // undo each step. The first step moves the right edge from 250 to 316, which is offset 66.
        l = nav::LayOut(TenDocs(), 0, w, kHeight, false, nav::ScrollOffset(l, w, true));
        rights.push_back(l.offset + w);
    }
    EXPECT_EQ(rights, (std::vector<int>{316, 424, 532, 640, 748, 856, 964, 1072, 1072}));

    std::vector<int> lefts;
    for (int step = 0; step < 9; ++step) {
        l = nav::LayOut(TenDocs(), 0, w, kHeight, false, nav::ScrollOffset(l, w, false));
        lefts.push_back(l.offset);
    }
    // From 822 (the eighth item starts at 756) back to the first.
    EXPECT_EQ(lefts, (std::vector<int>{756, 648, 540, 432, 324, 216, 108, 0, 0}));

    const nav::Layout fits = nav::LayOut({Doc(38)}, 0, w, kHeight, true, 0);
    EXPECT_EQ(nav::ScrollOffset(fits, w, true), 0);
    EXPECT_EQ(nav::ScrollOffset(fits, w, false), 0);
}

}  // namespace navigation_layout_test
