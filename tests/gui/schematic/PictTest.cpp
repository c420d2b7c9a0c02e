/*
 * Checks CPict, the pictures of a schematic: text, variables, images, lines, ovals and rectangles.
 * Items are written to XML text and loaded back, moved and turned, hit with a mouse point, and
 * drawn. Drawing is mostly compared as recorded canvas calls; the last test paints real pixels.
 * Coordinates are in units of 32 to a grid step, so a view of pitch 32 shows one pixel a unit and
 * expected numbers can be read directly. Some tests change global colours, which is why the
 * fixtures rest on DefaultPreferences.
 */
#include "Pict.h"

#include "ImageCodec.h"
#include "PctTestSupport.h"
#include "Preferences.h"
#include "QPainterCanvas.h"
#include "RecordingCanvas.h"
#include "VC.h"
#include "globalsCipher.h"
#include "xml.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace pict_test {

using pcttest::Calls;
using pcttest::Drawn;
using pcttest::Text;
using pcttest::View;
using pcttest::Written;

using PictXml = pcttest::DefaultPreferences;
using PictDraw = pcttest::DefaultPreferences;
using PictGeometry = pcttest::DefaultPreferences;

// w x h pixels, each a different colour.
std::unique_ptr<ui::TBitmap> Gradient(int w, int h)
{
    auto image = std::make_unique<ui::TBitmap>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = image->Pixel(x, y);
            // The casts wrap at 256: column 37 gives 259 and is stored as 3.
            p[0] = static_cast<uint8_t>(x * 7);
            p[1] = static_cast<uint8_t>(y * 11);
            p[2] = static_cast<uint8_t>(x + y);
        }
    return image;
}

// Loads text into a fresh picture of the type; the node's error text too.
std::unique_ptr<CPict> Loaded(int type, const std::string& text, std::string* error = nullptr)
{
    CXMLNode node("Pct");
    EXPECT_GT(node.ExecuteNode(text, 1), 0) << text;
    // SerializePct works in both directions; with m_store off it reads the node into the picture.
    node.m_store = false;
    // The type comes from the caller, not from the text, so the two have to match.
    auto pict = std::make_unique<CPict>(type);
    EXPECT_TRUE(pict->SerializePct(&node, nullptr, true));
    if (error)
        *error = node.GetNodeError().str();
    return pict;
}

// The loader accepts the hex digits only with 0x in front; the bare "424D" among the bad cases
// below is refused.
std::string BmpHex(const std::string& bytes)
{
    return StrToHex(AnsiString(bytes)).str();
}

TEST(Pict, TypeNames)
{
    // The numbers 4, 12 and -1 belong to no picture type and must give an empty name.
    const std::pair<int, const char*> cases[] = {{1, "pict_vars"}, {2, "pict_text"}, {3, "pict_image"},
                                                 {9, "pict_line"}, {10, "pict_oval"}, {11, "pict_rect"},
                                                 {4, ""},          {12, ""},          {-1, ""}};
    for (const auto& [type, name] : cases)
        EXPECT_EQ(CPict::GetPictTypeName(type).str(), name) << type;
}

TEST_F(PictXml, EveryTypeComesBackAsItWasWritten)
{
    // The round trip alone cannot notice a field that is never written, since both texts would
    // lack it. So each type also names one key that has to appear in the first text.
    const struct {
        int type;
        std::function<void(CPict&)> set;
        const char* key;  // one key the type must write
    } cases[] = {
        {PCT_PICT_VARS,
         [](CPict& p) {
             p.m_dir = 1, p.m_align = 0, p.m_outline = true, p.m_value_formula = 2;
             p.m_font->bold = true;
         },
         "value_formula=\"2\""},
        {PCT_PICT_TEXT,
         [](CPict& p) {
             // A line break and the characters XML reserves have to survive the writing and
             // reading.
             p.m_text = "two\r\nlines <&>";
             p.m_dir = 3, p.m_align = 1, p.m_pointer = true, p.m_pointer_arrow = true, p.m_lock = true;
             // Own colours are written only when the normal ones are off, so the key "bckcolor="
             // depends on this flag.
             p.m_normal_colors = false, p.m_pict_color = 0x0000FF, p.m_bck_color = 0x00FF00;
         },
         "bckcolor="},
        {PCT_PICT_IMAGE,
         [](CPict& p) {
             p.m_scale = 0.5, p.m_outline = true, p.m_pointer = true, p.m_lock = true;
             // 0x424D is "BM", the two letters a BMP file starts with: the pixels travel as a
             // whole BMP file in hex.
             p.SetImage(Gradient(3, 2));
         },
         "bmp=\"0x424D"},
        {PCT_PICT_LINE, [](CPict& p) { p.m_style = 4, p.m_arrow = 6, p.m_pict_width = 3; }, "arrow=\"6\""},
        {PCT_PICT_OVAL, [](CPict& p) { p.m_style = 9, p.m_disabled = true; }, "style=\"9\""},
        {PCT_PICT_RECT,
         [](CPict& p) { p.m_solid = true, p.m_normal_colors = false, p.m_bck_color = 0x123456; },
         "solid=\"true\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        CPict a(c.type);
        a.m_p = {-10, 20};
        a.m_p1 = {30, 40};
        c.set(a);
        const std::string text = Written(a, true);
        EXPECT_NE(text.find(c.key), std::string::npos) << text;
        const auto b = Loaded(c.type, text);
        // Writing the loaded picture again compares all stored fields at once. The pixels are
        // compared separately below.
        EXPECT_EQ(Written(*b, true), text);
        EXPECT_EQ(b->m_normal_colors, a.m_normal_colors);
        if (c.type == PCT_PICT_IMAGE) {
            ASSERT_TRUE(b->m_image);
            EXPECT_EQ(b->m_image->rgb, a.m_image->rgb);
        }
    }
}

TEST_F(PictXml, DefaultsAreLeftOutAndFollowThePreferences)
{
    CPict rect(PCT_PICT_RECT);
    const std::string text = Written(rect);
    EXPECT_EQ(text.find("pictcolor"), std::string::npos) << text;
    EXPECT_EQ(text.find("bckcolor"), std::string::npos) << text;
    EXPECT_EQ(text.find("undo_id"), std::string::npos) << text;
    CPict vars(PCT_PICT_VARS);
    EXPECT_EQ(Written(vars).find("value_formula"), std::string::npos);

    const auto back = Loaded(PCT_PICT_RECT, text);
    // Changed after loading: the colour must be fetched from the preferences when the picture is
    // drawn, or a loaded drawing would keep the old one.
    CirPictLineColor = 0x00ABCDEF;
    Drawn(*back, View(32));
    EXPECT_EQ(back->m_pict_color, 0x00ABCDEFu);
}

TEST_F(PictXml, ABmpFromQtsWriterLoads)
{
    QImage qt(5, 4, QImage::Format_ARGB32);
    qt.fill(QColor(10, 200, 30));
    // The odd pixel sits in the bottom right corner, so rows read upside down would put it
    // elsewhere. Its red 250 and blue 5 differ enough to show swapped channels.
    qt.setPixelColor(4, 3, QColor(250, 0, 5));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && qt.save(&buffer, "BMP"));
    // The size is passed along because the bytes contain zeros, at which a plain C string would
    // end.
    const std::string hex = BmpHex(std::string(bytes.constData(), size_t(bytes.size())));

    std::string error;
    const auto pict = Loaded(PCT_PICT_IMAGE, "<Pct type=\"pict_image\" bmp=\"" + hex + "\"/>", &error);
    EXPECT_EQ(error, "");
    ASSERT_TRUE(pict->m_image);
    EXPECT_EQ(pict->m_image->width, 5);
    EXPECT_EQ(pict->m_image->height, 4);
    const uint8_t* p = pict->m_image->Pixel(4, 3);
    EXPECT_EQ(Text({p[0], p[2]}), "250,5");
    EXPECT_EQ(pict->m_image->Pixel(0, 0)[1], 200);
}

TEST_F(PictXml, BadImageDataLeavesTheImageOutAndTheRestLoads)
{
    // A BMP header claiming 100000 x 100000 pixels of 24 bits, and no pixels.
    std::string huge = "BM";
    // Appends the low n bytes of v, lowest first: le(54, 4) adds 36 00 00 00 in hex.
    const auto le = [&](uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            huge += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    le(54, 4), le(0, 4), le(54, 4);  // file size, reserved, pixel offset
    // The claimed size comes to 30 000 000 000 bytes of pixels, more than 32 bits can hold. The
    // loader has to refuse it instead of trying to read or reserve that much.
    le(40, 4), le(100000, 4), le(100000, 4), le(1, 2), le(24, 2), le(0, 4), le(0, 4), le(0, 4), le(0, 4),
        le(0, 4), le(0, 4);
    // In turn: an odd number of digits, a letter that is no hex digit, good hex that is no BMP, a
    // header without pixels, and digits without the leading 0x.
    const std::string cases[] = {"0x424", "0x42GD", "0x00112233", BmpHex(huge), "424D"};
    for (const std::string& bmp : cases) {
        SCOPED_TRACE(bmp.substr(0, 12));
        std::string error;
        const auto pict =
            Loaded(PCT_PICT_IMAGE, "<Pct type=\"pict_image\" scale=\"2\" bmp=\"" + bmp + "\" lock=\"true\"/>", &error);
        EXPECT_FALSE(pict->m_image);
        EXPECT_EQ(error, "Image picture: invalid image data");
        // The scale stands before the image in the text and the lock after it, so both checks
        // together show that loading goes on past the bad value.
        EXPECT_EQ(pict->m_scale, 2.0);
        EXPECT_TRUE(pict->m_lock);
        EXPECT_TRUE(Drawn(*pict, View(32)).empty());
    }
}

TEST_F(PictGeometry, NormalizeOrdersThePoints)
{
    // A line puts its upper end first, or the left one at equal height. Its points are swapped
    // whole, or the slope would change, and a one-sided arrow changes its number with them: 1
    // becomes 2, 4 becomes 5, while 6 stays. Rectangles and ovals sort x and y separately, so 10,5
    // and 0,50 give 0,5 and 10,50. A text keeps its points, because the second is the tip of its
    // pointer.
    const struct {
        int type;
        TPoint p, p1;
        int arrow;
        const char* expected;  // p, p1, arrow
    } cases[] = {
        {PCT_PICT_LINE, {10, 50}, {0, 20}, 1, "0,20 10,50 2"},
        {PCT_PICT_LINE, {10, 50}, {0, 20}, 6, "0,20 10,50 6"},
        {PCT_PICT_LINE, {10, 5}, {0, 5}, 4, "0,5 10,5 5"},
        {PCT_PICT_LINE, {0, 5}, {10, 50}, 1, "0,5 10,50 1"},
        {PCT_PICT_RECT, {10, 5}, {0, 50}, 0, "0,5 10,50 0"},
        {PCT_PICT_OVAL, {0, 50}, {10, 5}, 0, "0,5 10,50 0"},
        {PCT_PICT_TEXT, {10, 50}, {0, 20}, 0, "10,50 0,20 0"},
    };
    for (const auto& c : cases) {
        CPict p(c.type);
        p.m_p = c.p, p.m_p1 = c.p1, p.m_arrow = c.arrow;
        p.Normalize();
        EXPECT_EQ(Text(p.m_p) + " " + Text(p.m_p1) + " " + std::to_string(p.m_arrow), c.expected) << c.type;
    }
}

TEST_F(PictGeometry, SelectionsMoveTurnAndMirrorBothPoints)
{
    // Arguments are grid steps, results are units: moving by 1,2 adds 32,64. The mirror box is 64
    // units wide, so x becomes 64 - x. Where the turned or mirrored line would start at its lower
    // end, the ends are swapped and arrow 1 becomes 2; the half turn about 1,0 gives 64,0 and
    // 0,-32 and is stored the other way round.
    const struct {
        std::function<void(CPict&)> op;
        const char* expected;  // p, p1, arrow
    } cases[] = {
        {[](CPict& p) { p.MoveSelection({1, 2}); }, "32,64 96,96 1"},
        {[](CPict& p) { p.MirrorRect(1, {0, 0, 2, 2}); }, "64,0 0,32 1"},
        {[](CPict& p) { p.MirrorRect(0, {0, 0, 2, 2}); }, "64,32 0,64 2"},
        {[](CPict& p) { p.RotateRect(1, {0, 0}, nullptr); }, "0,0 -32,64 1"},
        {[](CPict& p) { p.RotateRect(2, {1, 0}, nullptr); }, "0,-32 64,0 2"},
    };
    for (const auto& c : cases) {
        CPict line(PCT_PICT_LINE);
        line.m_p = {0, 0}, line.m_p1 = {64, 32}, line.m_arrow = 1;
        c.op(line);
        EXPECT_EQ(Text(line.m_p) + " " + Text(line.m_p1) + " " + std::to_string(line.m_arrow), c.expected);
    }
}

TEST_F(PictGeometry, TheMiddleOfARectangleIsNoHit)
{
    // Only the border can be hit, whether the rectangle is filled or not. Six pixels inside the
    // left side still count and seven do not; below the bottom at 160, 165 counts and 167 does
    // not.
    for (const bool solid : {false, true}) {
        CPict rect(PCT_PICT_RECT);
        rect.m_p = {0, 0}, rect.m_p1 = {320, 160}, rect.m_solid = solid;
        CVC vc = View(32);
        EXPECT_FALSE(rect.IsLinePct(&vc, {}, {160, 80})) << solid;
        EXPECT_FALSE(rect.IsLinePct(&vc, {}, {7, 80})) << solid;
        EXPECT_TRUE(rect.IsLinePct(&vc, {}, {6, 80})) << solid;
        EXPECT_TRUE(rect.IsLinePct(&vc, {}, {160, 165})) << solid;
        EXPECT_FALSE(rect.IsLinePct(&vc, {}, {160, 167})) << solid;
    }
}

TEST_F(PictGeometry, HitTests)
{
    // At this pitch mouse pixels equal picture units. The point 160,175 is about 10.6 pixels from
    // the diagonal and misses; 400,400 is on its extension but past the end. For the oval with
    // radii 160 and 80, the point 47,23 gives about 0.50 + 0.51, close to the 1 of the curve.
    CVC vc = View(32);
    const struct {
        int type;
        TPoint p, p1, mouse;
        bool hit;
    } cases[] = {
        {PCT_PICT_LINE, {0, 0}, {320, 320}, {160, 160}, true},
        {PCT_PICT_LINE, {0, 0}, {320, 320}, {160, 175}, false},
        {PCT_PICT_LINE, {0, 0}, {320, 320}, {400, 400}, false},
        {PCT_PICT_OVAL, {0, 0}, {320, 160}, {160, 80}, false},  // the centre
        {PCT_PICT_OVAL, {0, 0}, {320, 160}, {160, 2}, true},  // top middle
        {PCT_PICT_OVAL, {0, 0}, {320, 160}, {47, 23}, true},  // on the curve
        {PCT_PICT_OVAL, {0, 0}, {320, 160}, {8, 8}, false},  // in the corner outside
        {PCT_PICT_TEXT, {0, 0}, {320, 320}, {160, 160}, false},  // pointer off, nothing drawn
    };
    for (const auto& c : cases) {
        CPict p(c.type);
        p.m_p = c.p, p.m_p1 = c.p1;
        EXPECT_EQ(p.IsLinePct(&vc, {}, c.mouse), c.hit) << c.type << " " << Text(c.mouse);
    }
}

TEST_F(PictDraw, ImagesGoThroughAReducedCopyWhenShrunk)
{
    // The picture is centred on 320,240: at scale 0.25 it is 100 x 75, from 270 to 370 across, and
    // the half pixels 202.5 and 277.5 are rounded up. The copy has one pixel for a block of the
    // source plus one more: blocks of 5 give 400 / 5 + 1 = 81, blocks of 2 give 201. Unscaled or
    // enlarged images are drawn from the original.
    const struct {
        double scale;  // 400 pixels wide at pitch 32 shows 400 * scale
        const char* call;
        int copy;  // width of the reduced copy, 0 none
    } cases[] = {
        {0.25, "StretchDraw 270,203,370,278 image=81x61", 81},
        {0.75, "StretchDraw 170,128,470,353 image=201x151", 201},
        {1.0, "Draw 120,90 image=400x300", 0},
        {1.25, "StretchDraw 70,53,570,428 image=400x300", 0},
    };
    for (const auto& c : cases) {
        CPict pict(PCT_PICT_IMAGE);
        pict.m_p = {320, 240};
        pict.m_scale = c.scale;
        pict.SetImage(Gradient(400, 300));
        const Calls calls = Drawn(pict, View(32));
        ASSERT_EQ(calls.size(), 1u) << c.scale;
        EXPECT_EQ(calls[0], c.call);
        EXPECT_EQ(pict.m_image_copy ? pict.m_image_copy->width : 0, c.copy);
    }
}

TEST_F(PictDraw, TheReducedCopyAveragesEachColour)
{
    CPict pict(PCT_PICT_IMAGE);
    auto image = std::make_unique<ui::TBitmap>(4, 3);
    // The sum is 61, and 61 / 4 is cut to 15, so the average rounds down.
    const uint8_t values[4] = {0, 10, 20, 31};  // block (0, 0) of k = 2
    const int at[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i)
        image->Pixel(at[i][0], at[i][1])[1] = values[i];
    // Block (1, 1) covers columns 2 and 3 of row 2, and row 2 again in place of the absent row 3:
    // 0, 200, 0, 200. Block (2, 1) lies wholly past the last column and sees only 200.
    image->Pixel(3, 2)[2] = 200;  // the last row and column repeat it
    pict.SetImage(std::move(image));
    pict.m_scale = 0.75;  // 3 of 4 pixels: k = 2
    Drawn(pict, View(32));
    ASSERT_TRUE(pict.m_image_copy);
    EXPECT_EQ(Text({pict.m_image_copy->width, pict.m_image_copy->height}), "3,2");
    EXPECT_EQ(pict.m_image_copy->Pixel(0, 0)[1], 15);  // 61 / 4
    EXPECT_EQ(pict.m_image_copy->Pixel(1, 1)[2], 100);  // (200 + 200) / 4
    EXPECT_EQ(pict.m_image_copy->Pixel(2, 1)[2], 200);
}

TEST_F(PictDraw, DegenerateShapes)
{
    CPict line(PCT_PICT_LINE);
    // A line without length has no direction for its arrow heads, so only the bare line is drawn.
    line.m_p = line.m_p1 = {40, 40};
    line.m_arrow = 3;
    const std::string pen = ui::RecordingCanvas::PenText({CirPictLineColor, 1});
    EXPECT_EQ(Drawn(line, View(32)), (Calls{"MoveTo 40,40", "LineTo 40,40 " + pen}));

    CPict oval(PCT_PICT_OVAL);
    // An oval without height draws nothing at all.
    oval.m_p = {10, 50}, oval.m_p1 = {200, 50}, oval.m_style = 1;
    EXPECT_TRUE(Drawn(oval, View(32)).empty());
}

TEST_F(PictDraw, PointersLeaveTheFrameAndStayOutOfIt)
{
    CPict text(PCT_PICT_TEXT);
    text.m_p = {100, 100};
    text.m_pointer = true;
    // With the tip inside the frame no pointer is drawn, so this call count serves as the base for
    // the next one.
    text.m_p1 = {105, 102};  // inside the frame
    const Calls inside = Drawn(text, View(32));
    text.m_p1 = {100, 300};
    const Calls outside = Drawn(text, View(32));
    EXPECT_EQ(outside.size(), inside.size() + 2);
    // Set by the drawing just before, so it has to be read after it. The half of a pen one pixel
    // wide is 0 in whole numbers, which leaves the 2.
    const TRect& r = text.m_drawn_rect;
    // Straight down: from the frame's bottom plus the margin (w/2 + 2).
    EXPECT_EQ(outside[outside.size() - 2], "MoveTo 100," + std::to_string(r.bottom + 2));
}

TEST_F(PictDraw, OnAnImage)
{
    // The byte order is blue, green, red: C0 is the blue part, so the same colour reads as FFFFC0
    // in the image below.
    CirPictBckColor = 0x00C0FFFF;  // light yellow
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(Qt::white);
    CVC vc = View(64, 320, 240);  // two pixels a pct unit
    {
        // The block ends the canvas, and with it the painting, before the pixels are read.
        ui::QPainterCanvas canvas(&image);
        CPict rect(PCT_PICT_RECT);
        // At two pixels a unit the sides lie at 10 and 70 across and at 10 and 50 down, so 40,30
        // is the centre and 10,12 is on the left edge.
        rect.m_p = {5, 5}, rect.m_p1 = {35, 25}, rect.m_solid = true, rect.m_style = 5;
        rect.DrawPct(nullptr, &canvas, &vc, true);
        CPict line(PCT_PICT_LINE);
        line.m_p = {45, 5}, line.m_p1 = {75, 30}, line.m_arrow = 3, line.m_pict_width = 2;
        line.DrawPct(nullptr, &canvas, &vc, true);
        CPict oval(PCT_PICT_OVAL);
        oval.m_p = {10, 35}, oval.m_p1 = {70, 55}, oval.m_style = 5;
        oval.DrawPct(nullptr, &canvas, &vc, true);
        CPict pict(PCT_PICT_IMAGE);
        pict.m_p = {20, 95}, pict.m_outline = true;
        pict.SetImage(Gradient(30, 20));
        pict.DrawPct(nullptr, &canvas, &vc, true);
        CPict text(PCT_PICT_TEXT);
        text.m_p = {110, 20}, text.m_p1 = {90, 80}, text.m_text = "two\r\nlines";
        text.m_outline = text.m_pointer = text.m_pointer_arrow = true;
        text.DrawPct(nullptr, &canvas, &vc, true);
        CPict dashed(PCT_PICT_LINE);
        dashed.m_p = {60, 70}, dashed.m_p1 = {150, 110}, dashed.m_style = 7, dashed.m_arrow = 4;
        dashed.DrawPct(nullptr, &canvas, &vc, true);
    }
    // The mask drops the alpha byte, which pixel() returns along with the colour.
    const auto rgb = [&](int x, int y) { return image.pixel(x, y) & 0xFFFFFF; };
    EXPECT_EQ(rgb(40, 30), 0xFFFFC0u);  // inside the solid rectangle
    EXPECT_NE(rgb(10, 12), 0xFFFFFFu);  // a dash of the left edge
}

}  // namespace pict_test
