/*
 * Checks the canvas that writes its drawing calls down as text, so that drawing code can be
 * compared with a list of expected lines. The tests cover the wording of the lines, the pixels it
 * remembers under nested clips, and the text sizes it takes from a metrics object. The last test
 * fixes the arithmetic of FakeMetrics, whose sizes do not depend on installed fonts.
 */
#include "RecordingCanvas.h"

#include "FakeMetrics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace recording_canvas_test {

using Calls = std::vector<std::string>;

// The calls of the pixel table of the Qt canvas, written down.
TEST(RecordingCanvas, WritesDownEveryDrawingCall)
{
    // Pen, brush and font are plain fields set between the calls; each line shows the values in
    // force at its call, and just those that the call uses.
    ui::RecordingCanvas c;
    c.pen.color = 0x0000FF;
    c.MoveTo(1, 2);
    c.LineTo(5, 2);
    c.brush.color = 0xFF0000;
    c.Rectangle(0, 0, 10, 10);
    c.FillRect({10, 12, 20, 18});
    c.brush.style = ui::TBrushStyle::Clear;
    c.FrameRect({1, 2, 3, 4});
    // The first lines leave the pen mode out; with Xor set it follows the style.
    c.pen = {0x123456, 2, ui::TPenStyle::DashDot, ui::TPenMode::Xor};
    c.Arc(10, 10, 51, 51, 60, 30, 30, 0);
    c.Pie(1, 2, 3, 4, 5, 6, 7, 8);
    const TPoint points[] = {{5, 5}, {20, 5}, {20, 20}};
    c.Polyline(points, 3);
    // The count rules, not the array: with 2 the third point stays out of the line.
    c.Polygon(points, 2);
    c.Ellipse(5, 8, 35, 28);
    c.font.height = 16;
    c.font.bold = true;
    c.font.orientation = 900;
    // Quote, backslash and newline are escaped in the record, so a call stays on one line.
    c.TextOut(3, 4, "a\"b\\c\n");
    // From here the line ends in "transparent" in place of the brush.
    c.transparentText = true;
    c.TextOut(3, 4, "\xC3\xA9");
    c.PushClip({10, 10, 40, 40});
    c.SetPixel(1, 1, 0x00FF00);
    c.PopClip();
    const Calls expected = {
        "MoveTo 1,2",
        "LineTo 5,2 pen=0000FF/1/Solid",
        "Rectangle 0,0,10,10 pen=0000FF/1/Solid brush=FF0000/Solid",
        "FillRect 10,12,20,18 brush=FF0000/Solid",
        "FrameRect 1,2,3,4 brush=FF0000/Clear",
        "Arc 10,10,51,51,60,30,30,0 pen=123456/2/DashDot/Xor",
        "Pie 1,2,3,4,5,6,7,8 pen=123456/2/DashDot/Xor brush=FF0000/Clear",
        "Polyline 5,5 20,5 20,20 pen=123456/2/DashDot/Xor",
        "Polygon 5,5 20,5 pen=123456/2/DashDot/Xor brush=FF0000/Clear",
        "Ellipse 5,8,35,28 pen=123456/2/DashDot/Xor brush=FF0000/Clear",
        "TextOut 3,4 \"a\\\"b\\\\c\\n\" font=\"MS Sans Serif\"/8/16/000000/bold/turn=900 brush=FF0000/Clear",
        "TextOut 3,4 \"\xC3\xA9\" font=\"MS Sans Serif\"/8/16/000000/bold/turn=900 transparent",
        "PushClip 10,10,40,40",
        "SetPixel 1,1 00FF00",
        "PopClip",
    };
    EXPECT_EQ(c.Calls(), expected);
    // LineTo left the pen at 5,2, and none of the later shapes or texts moved it.
    EXPECT_EQ(c.PenPos().x, 5);
    EXPECT_EQ(c.PenPos().y, 2);
    c.ClearCalls();
    EXPECT_TRUE(c.Calls().empty());
}

TEST(RecordingCanvas, QueriesAreNotWrittenDown)
{
    ui::RecordingCanvas c;
    // A query adds no line, so code may measure text without changing the expected list.
    c.GetPixel(0, 0);
    c.TextWidth("abc");
    c.TextHeight("abc");
    EXPECT_TRUE(c.Calls().empty());
}

TEST(RecordingCanvas, KeepsPixelsWithinTheClip)
{
    ui::RecordingCanvas c;
    c.background = 0x808080;
    c.SetPixel(1, 1, 0x0000FF);
    c.PushClip({10, 10, 40, 40});
    c.PushClip({20, 20, 60, 60});
    c.SetPixel(15, 15, 0x00FF00);  // outside the inner clip
    c.SetPixel(25, 25, 0x00FF00);
    c.PopClip();
    // The outer clip is back in force, so the pixel refused at 15,15 above is now accepted.
    c.SetPixel(15, 15, 0xFF0000);
    c.SetPixel(45, 45, 0xFF0000);  // outside the outer clip
    c.PopClip();
    c.PopClip();  // one too many: nothing to restore
    c.SetPixel(50, 50, 0x000001);
    const struct {
        int x, y;
        TColor color;
    } cases[] = {{1, 1, 0x0000FF}, {25, 25, 0x00FF00}, {15, 15, 0xFF0000}, {45, 45, 0x808080},
                 {50, 50, 0x000001}, {2, 2, 0x808080}};
    // Pixels that were refused, such as 45,45, or never set, such as 2,2, read as the background.
    for (const auto& p : cases)
        EXPECT_EQ(c.GetPixel(p.x, p.y), p.color) << p.x << "," << p.y;
}

TEST(RecordingCanvas, TextSizesComeFromItsMetrics)
{
    struct Wide : ui::TFontMetrics {
        int TextWidth(const ui::FontSpec&, const AnsiString& t) const override { return 100 * t.Length(); }
        int TextHeight(const ui::FontSpec&, const AnsiString&) const override { return 7; }
    } wide;
    // 100 for each of two characters gives 200, which shows that the canvas asks the object it was
    // given.
    ui::RecordingCanvas given(&wide);
    EXPECT_EQ(given.TextWidth("ab"), 200);
    EXPECT_EQ(given.TextHeight("ab"), 7);
    // Without a metrics object the sizes follow the rule of FakeMetrics: height 20 makes a
    // character 10 wide.
    ui::RecordingCanvas fake;
    fake.font.height = 20;
    EXPECT_EQ(fake.TextWidth("ab"), 20);
    EXPECT_EQ(fake.TextHeight("ab"), 20);
}

// A character is half the cell height wide, rounded down: 9 points make a cell of 12, so "abc" is
// 3 * 6 = 18. A negative size or height counts as not set, and the cell is capped at 4096, which
// makes one character 2048 wide.
TEST(FakeMetrics, SizesAsDocumented)
{
    const struct {
        int size, height;
        const char* text;
        int width, cell;
    } cases[] = {
        {8, 0, "abc", 15, 11},              // ceil(8 * 96 / 72) = 11, half of it 5
        {9, 0, "abc", 18, 12},
        {10, 0, "", 0, 14},                 // 13.33 rounded up
        {8, 16, "abcd", 32, 16},            // the height wins
        {0, 0, "a", 5, 11},                 // no size: 8 points
        {-3, -5, "a", 5, 11},
        {8, 1, "abc", 3, 1},                // a character is never narrower than 1
        {8, 20, "\xC3\xA9t\xC3\xA9", 30, 20},  // three UTF-8 characters
        {8, 20, "caf\xE9", 40, 20},          // Latin-1: one byte, one character
        {8, 1 << 30, "a", 2048, 4096},
    };
    const ui::FakeMetrics m;
    for (const auto& c : cases) {
        ui::FontSpec f;
        f.size = c.size;
        f.height = c.height;
        EXPECT_EQ(m.TextWidth(f, c.text), c.width) << c.size << "/" << c.height << " " << c.text;
        EXPECT_EQ(m.TextHeight(f, c.text), c.cell) << c.size << "/" << c.height << " " << c.text;
        // Neither weight nor family changes the width.
        f.bold = true;
        f.name = "Courier New";
        EXPECT_EQ(m.TextWidth(f, c.text), c.width) << "bold";
    }
}

}  // namespace recording_canvas_test
