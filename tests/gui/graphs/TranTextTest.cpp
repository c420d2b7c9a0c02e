/*
 * Exercises text items placed on plots: their XML form on the clipboard and in window settings,
 * the geometry they draw, and how a list of them is stacked, picked and deleted. Most drawing
 * tests pass a recording canvas to the item and parse the logged calls back into points, while the
 * drag frame test compares images of a real paint box. Drawing also sets an item's m_rect, which
 * picking by box relies on, so items have to be drawn before their boxes can be hit. The fixture
 * fixes the global fonts, colours and screen limits for each test and puts them back afterwards.
 */
#include "TranText.h"

#include "Clipboard.h"
#include "Globals.h"
#include "GuiDoc.h"
#include "GuiTest.h"
#include "PaintBox.h"
#include "Pixels.h"
#include "Preferences.h"
#include "QtColor.h"
#include "RecordingCanvas.h"
#include "TranTexts.h"
#include "WinSettings.h"
#include "xml.h"

#include <QImage>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace tran_text_test {

using guitest::Pixel;
using guitest::Starting;

using Calls = std::vector<std::string>;

// Equality and the printing operator below let gtest compare whole vectors of points and show them
// when they differ.
struct Point {
    int x, y;
    bool operator==(const Point&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Point& p)
{
    return os << "(" << p.x << "," << p.y << ")";
}

// The points of the calls starting with kind, in order.
std::vector<Point> At(const Calls& calls, const std::string& kind)
{
    std::vector<Point> points;
    for (const std::string& c : calls) {
        Point p;
        // The space after kind stops a longer call name with the same beginning from matching. A
        // matching call that does not go on with two integers is left out without an error, so a
        // missing point shows up only in the comparison.
        if (c.rfind(kind + " ", 0) == 0 && std::sscanf(c.c_str() + kind.size(), " %d,%d", &p.x, &p.y) == 2)
            points.push_back(p);
    }
    return points;
}

// Fixed metrics (16-pixel cells, 8 pixels a character at size 8), screen
// limits of an 800 x 600 desktop and known text colours.
class TranTextTest : public ::testing::Test {
protected:
    // The globals are saved before anything is changed; SetScreenLimits would otherwise overwrite
    // the limits that TearDown has to bring back.
    void SetUp() override
    {
        m_limits[0] = ScreenMinX, m_limits[1] = ScreenMaxX, m_limits[2] = ScreenMinY, m_limits[3] = ScreenMaxY;
        m_font = TextFont, m_width = TextLineWidth, m_line = TextLineColor, m_bck = TextBckColor;
        SetScreenLimits(0, 0, 800, 600);
        TextFont.size = 8;
        TextFont.color = 0x000080;
        TextLineWidth = 1;
        TextLineColor = 0x0000FF;
        TextBckColor = 0xE0FFFF;
    }
    void TearDown() override
    {
        // The limits are written back one by one in the order SetUp stored them: both x bounds,
        // then both y bounds.
        ScreenMinX = m_limits[0], ScreenMaxX = m_limits[1], ScreenMinY = m_limits[2], ScreenMaxY = m_limits[3];
        TextFont = m_font, TextLineWidth = m_width, TextLineColor = m_line, TextBckColor = m_bck;
    }

    int m_limits[4] = {};
    ui::FontSpec m_font;
    int m_width = 0;
    TColor m_line = 0, m_bck = 0;
};

TEST_F(TranTextTest, ClipboardTextsArePastedOnlyWithTheirRootAfterTheFirstCharacter)
{
    // canPaste is the answer to the quick look at the root, pasted that of the real parse. They
    // differ for the text that lacks its closing "/>": the root matches, but no item can be read
    // from it. "<ZQ9_tex" fails the quick look because only seven characters follow the first one.
    const struct {
        const char* clip;
        bool canPaste, pasted;
    } cases[] = {
        {R"(<ZQ9_text offset="10,-20" txt="AB" />)", true, true},
        // Only eight characters are compared: a longer root passes.
        {R"(<ZQ9_textual offset="10,-20" txt="AB" />)", true, true},
        {R"(ZQ9_text offset="10,-20" txt="AB" />)", false, false},
        {R"(<ZQ9_tran offset="10,-20" txt="AB" />)", false, false},
        {R"(<ZQ9_text offset="10,-20" txt="AB")", true, false},
        {"<ZQ9_tex", false, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clip);
        CGuiDoc doc;
        CWinSettings ws(1);
        ui::SetClipboardText(c.clip);
        // With false as first argument PasteText only tells whether pasting is possible, so the
        // list must still be empty afterwards.
        EXPECT_EQ(ws.PasteText(false, &doc, {300, 200}), c.canPaste);
        EXPECT_EQ(ws.m_texts.GetSize(), 0);
        EXPECT_EQ(ws.PasteText(true, &doc, {300, 200}), c.pasted);
        ASSERT_EQ(ws.m_texts.GetSize(), c.pasted ? 1 : 0);
        if (!c.pasted)
            continue;
        CTranText* text = ws.m_texts.GetAt(0);
        EXPECT_EQ(text->m_text.str(), "AB");
        // The anchor is the paste point less the offset: 300 - 10 = 290 and 200 + 20 = 220. The
        // centre of the text, anchor plus offset, thus lands on the paste point.
        EXPECT_EQ((Point{text->m_p.x, text->m_p.y}), (Point{290, 220}));
        ui::RecordingCanvas canvas;
        text->DrawTextW(&canvas);
        // "AB" is 16 by 16; the box grows by 3 about its centre.
        EXPECT_EQ(text->m_rect.left + text->m_rect.right, 600);
        // The sum of two opposite edges is twice the centre, here 2 x 200, so no rounding enters
        // the check.
        EXPECT_EQ(text->m_rect.top + text->m_rect.bottom, 400);
        EXPECT_EQ(text->m_rect.right - text->m_rect.left, 22);
    }
    ui::SetClipboardText(R"(<ZQ9_text txt="AB" />)");
    CWinSettings ws(1);
    // The clipboard text is valid here; the paste is refused because there is no document.
    EXPECT_FALSE(ws.PasteText(true, nullptr, {0, 0}));
    EXPECT_EQ(ws.m_texts.GetSize(), 0);
}

TEST_F(TranTextTest, CopiedItemsPasteBackAndCarryColoursOnlyWhenTheirOwn)
{
    for (const bool own : {false, true}) {
        SCOPED_TRACE(own);
        CGuiDoc doc;
        CWinSettings ws(9);
        CTranText* text = ws.InsertText({40, 50});
        text->m_text = "Gain\r\nmax";
        text->m_offset = {-30, 12};
        text->m_align = 1;
        text->m_dir = 3;
        text->m_outline = text->m_pointer = text->m_pointer_arrow = text->m_lock = true;
        text->m_width = 4;
        text->m_font.name = "Courier";
        text->m_font.size = 11;
        text->m_font.bold = true;
        // With m_normal_colors set, the item draws in the preference colours, and its own two
        // colours must stay out of the XML even though they are filled in below.
        text->m_normal_colors = !own;
        text->m_line_color = 0x123456;
        text->m_bck_color = 0x654321;
        ws.CopyText(&doc, text);
        const std::string clip = ui::GetClipboardText().str();
        EXPECT_EQ(clip.rfind("<ZQ9_text ", 0), 0u) << clip;
        // Colours are written as decimal red, green and blue, with red taken from the low byte:
        // 0x123456 gives 0x56, 0x34, 0x12, which is 86, 52, 18.
        EXPECT_EQ(clip.find("linecolor=\"86,52,18\"") != std::string::npos, own) << clip;
        EXPECT_EQ(clip.find("bckcolor=") != std::string::npos, own) << clip;

        ASSERT_TRUE(ws.PasteText(true, &doc, {100, 100}));
        ASSERT_EQ(ws.m_texts.GetSize(), 2);
        const CTranText* back = ws.m_texts.GetAt(1);
        EXPECT_EQ(back->m_text.str(), "Gain\r\nmax");
        EXPECT_EQ((Point{back->m_offset.x, back->m_offset.y}), (Point{-30, 12}));
        // The anchor is worked out again from the new paste point, not copied: 100 + 30 = 130 and
        // 100 - 12 = 88.
        EXPECT_EQ((Point{back->m_p.x, back->m_p.y}), (Point{130, 88}));
        EXPECT_EQ(back->m_align, 1);
        EXPECT_EQ(back->m_dir, 3);
        EXPECT_TRUE(back->m_outline && back->m_pointer && back->m_pointer_arrow && back->m_lock);
        EXPECT_EQ(back->m_width, 4);
        EXPECT_EQ(back->m_font.name, "Courier");
        EXPECT_EQ(back->m_font.size, 11);
        EXPECT_TRUE(back->m_font.bold);
        EXPECT_EQ(back->m_normal_colors, !own);
        // Without own colours nothing was written for them, so there is nothing to compare.
        if (own) {
            EXPECT_EQ(back->m_line_color, 0x123456u);
            EXPECT_EQ(back->m_bck_color, 0x654321u);
        }
    }
}

TEST_F(TranTextTest, TurnedLinesStartWhereTheirDirectionAndAlignmentPutThem)
{
    // Two lines 48 and 16 wide, 16 high each (W 48, H 32), right aligned,
    // the box centred at (100, 100).
    const struct {
        // Seen from the centre, the unturned lines start at (-24, -16) and (8, 0). Each step of
        // dir turns these a quarter clockwise on the screen, (x, y) to (-y, x). For dir 1 they
        // become (16, -24) and (0, 8), hence (116, 76) and (100, 108), and the box swaps its width
        // and height.
        int dir;
        int boxWidth, boxHeight;
        Point first, second;
        // The turn counts tenths of a degree anticlockwise, so one clockwise quarter is 2700.
        const char* turn;
    } cases[] = {
        {0, 48, 32, {76, 84}, {108, 100}, ""},
        {1, 32, 48, {116, 76}, {100, 108}, "/turn=2700"},
        {2, 48, 32, {124, 116}, {92, 100}, "/turn=1800"},
        {3, 32, 48, {84, 124}, {100, 92}, "/turn=900"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dir);
        CTranText text;
        text.m_text = "ABCDEF\r\nAB";
        text.m_dir = c.dir;
        text.m_align = 1;
        // Anchor plus offset gives the centre: 130 - 30 = 100 and 80 + 20 = 100.
        text.m_p = {130, 80};
        text.m_offset = {-30, 20};
        ui::RecordingCanvas canvas;
        text.DrawTextW(&canvas);
        // The 6 is the margin of 3 pixels on both sides, which does not depend on the direction.
        EXPECT_EQ(text.m_rect.right - text.m_rect.left, c.boxWidth + 6);
        EXPECT_EQ(text.m_rect.bottom - text.m_rect.top, c.boxHeight + 6);
        EXPECT_EQ(text.m_rect.left + text.m_rect.right, 200);
        EXPECT_EQ(text.m_rect.top + text.m_rect.bottom, 200);
        EXPECT_EQ(At(canvas.Calls(), "TextOut"), (std::vector<Point>{c.first, c.second}));
        for (const std::string& call : Starting(canvas.Calls(), "TextOut")) {
            // An unturned text must carry no turn at all, not a turn of 0.
            EXPECT_EQ(call.find("/turn=") != std::string::npos, *c.turn != 0) << call;
            if (*c.turn) {
                EXPECT_NE(call.find(c.turn), std::string::npos) << call;
            }
            EXPECT_NE(call.find("/16/"), std::string::npos) << call;  // 2 x the point size
            EXPECT_NE(call.find("transparent"), std::string::npos) << call;
        }
        // The background lies under the texts.
        EXPECT_EQ(Starting(canvas.Calls(), "FillRect").size(), 1u);
        EXPECT_EQ(canvas.Calls().back().rfind("TextOut", 0), 0u);
    }
}

TEST_F(TranTextTest, ThePointerRunsToTheAnchorWithAnArrowOnlyWhenItHasALength)
{
    const struct {
        bool pointer, arrow;
        TPoint offset;
        // The first end is the anchor, the other two are the barbs. The offset (-30, -40) is 50
        // long, so u points from text to anchor. The barbs lie back from (200, 200) by 10 x (0.36,
        // 0.98) and 10 x (0.84, 0.62), giving (196.4, 190.2) and (191.6, 193.8), rounded to the
        // points listed. With offset (0, 0) there is no direction to compute, so the line is drawn
        // without barbs.
        std::vector<Point> ends;
    } cases[] = {
        {false, true, {-30, -40}, {}},
        {true, false, {-30, -40}, {{200, 200}}},
        // u = (0.6, 0.8), arrow 10 long: barbs 10 (u -/+ 0.3 u turned).
        {true, true, {-30, -40}, {{200, 200}, {196, 190}, {192, 194}}},
        {true, true, {0, 0}, {{200, 200}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pointer << c.arrow << " " << c.offset.x);
        CTranText text;
        text.m_text = "X";
        text.m_p = {200, 200};
        text.m_offset = c.offset;
        text.m_pointer = c.pointer;
        text.m_pointer_arrow = c.arrow;
        ui::RecordingCanvas canvas;
        text.DrawTextW(&canvas);
        // The arrow flag alone draws nothing: the first case has it set without the pointer and
        // expects no line.
        EXPECT_EQ(At(canvas.Calls(), "LineTo"), c.ends);
        for (const std::string& call : Starting(canvas.Calls(), "LineTo"))
            EXPECT_NE(call.find("pen=0000FF/1/Solid"), std::string::npos) << call;
    }
}

TEST_F(TranTextTest, TheFrameGrowsByHalfThePenAndFollowsThePreferenceColours)
{
    CTranText text;
    text.m_text = "AB";
    text.m_offset = {0, 0};
    text.m_p = {50, 50};
    text.m_outline = true;
    // In whole numbers half of 5 is 2. The text is 16 wide, the margin makes it 22 about 50, so
    // 39..61, and the frame runs from 37 to 63.
    text.m_width = 5;
    ui::RecordingCanvas canvas;
    text.DrawTextW(&canvas);
    // Box 39..61, frame 2 further out.
    EXPECT_EQ(At(canvas.Calls(), "MoveTo"), (std::vector<Point>{{37, 37}}));
    // The last point repeats the start, which closes the frame.
    EXPECT_EQ(At(canvas.Calls(), "LineTo"), (std::vector<Point>{{63, 37}, {63, 63}, {37, 63}, {37, 37}}));
    EXPECT_NE(Starting(canvas.Calls(), "FillRect").at(0).find("brush=E0FFFF/Solid"), std::string::npos);
    EXPECT_NE(Starting(canvas.Calls(), "TextOut").at(0).find("/000080"), std::string::npos);
    // An item with its own colours keeps them.
    text.m_normal_colors = false;
    text.m_bck_color = 0x00FF00;
    // The preference changes after the item got its own colour, so a background taken from the
    // wrong place would show as 0000FF.
    TextBckColor = 0x0000FF;
    // Without this, at(0) would find the fill of the first drawing.
    canvas.ClearCalls();
    text.DrawTextW(&canvas);
    EXPECT_NE(Starting(canvas.Calls(), "FillRect").at(0).find("brush=00FF00/Solid"), std::string::npos);
}

TEST_F(TranTextTest, MoveToTopExchangesTheItemWithTheTopOne)
{
    CTranTexts texts;
    std::vector<CTranText*> items;
    for (int i = 0; i < 5; ++i) {
        items.push_back(new CTranText);
        texts.Add(items.back());
    }
    // Index 0 is the top. The two items swap places, so those between them keep their index, which
    // a move by shifting would not give.
    texts.MoveToTop(items[3]);
    EXPECT_EQ(texts.GetAt(0), items[3]);
    EXPECT_EQ(texts.GetAt(3), items[0]);
    EXPECT_EQ(texts.GetAt(1), items[1]);
    EXPECT_EQ(texts.GetAt(4), items[4]);
    CTranText stranger;
    // Neither an item that is not in the list nor the one already on top may change the order.
    texts.MoveToTop(&stranger);
    texts.MoveToTop(items[3]);
    EXPECT_EQ(texts.GetAt(0), items[3]);
    EXPECT_EQ(texts.GetAt(3), items[0]);
}

TEST_F(TranTextTest, ClicksPickTheLowestItemHitAndTheAnchorGrip)
{
    CWinSettings ws(1);
    CTranText* first = ws.InsertText({100, 100});
    CTranText* second = ws.InsertText({110, 100});
    first->m_text = second->m_text = "ABCD";  // 32 x 16
    bool inBox = false;
    // Not drawn yet: only the anchors are there.
    EXPECT_EQ(ws.GetText({100, 92}, inBox), first);
    // The click is 8 pixels above the first anchor, still within reach, but 10 to the left of the
    // second, so only the first item can answer.
    EXPECT_FALSE(inBox);
    EXPECT_EQ(ws.GetText({0, 0}, inBox), nullptr);

    ui::RecordingCanvas canvas;
    ws.DrawTexts(&canvas);
    // Drawn from the bottom of the stack up: the top item last.
    EXPECT_EQ(At(canvas.Calls(), "TextOut"), (std::vector<Point>{{94, 92}, {84, 92}}));
    // The boxes are 32 + 6 = 38 wide, 81..119 and 91..129, so x = 105 lies in both. The item
    // further down the stack wins, which is the one drawn first.
    CTranText* hit = ws.GetText({105, 100}, inBox);
    EXPECT_EQ(hit, second);
    EXPECT_TRUE(inBox);
    // Bringing the hit item to the top puts the other one below it, so repeated clicks on the same
    // spot reach overlapping items in turn.
    ws.MoveTextToTop(hit);
    EXPECT_EQ(ws.GetText({105, 100}, inBox), first);
    EXPECT_TRUE(inBox);

    // Away from its box an item is still picked within 8 pixels of its
    // anchor, bounds included.
    CWinSettings single(1);
    CTranText* far = single.InsertText({100, 100});
    far->m_text = "AB";
    // The box is centred at (100, 40) and spans 89..111 by 29..51, well away from the anchor. The
    // click at (100, 60) falls between the two and hits neither.
    far->m_offset = {0, -60};
    single.DrawTexts(&canvas);
    const struct {
        TPoint p;
        bool hit, box;
    } clicks[] = {{{100, 40}, true, true},  {{108, 108}, true, false}, {{92, 92}, true, false},
                  {{108, 109}, false, false}, {{91, 100}, false, false}, {{100, 60}, false, false}};
    for (const auto& c : clicks) {
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
        // The flag starts with the wrong answer, so a hit passes only if GetText writes it. On a
        // miss its value is left open.
        inBox = !c.box;
        EXPECT_EQ(single.GetText(c.p, inBox), c.hit ? far : nullptr);
        if (c.hit) {
            EXPECT_EQ(inBox, c.box);
        }
    }
}

TEST_F(TranTextTest, InsertedItemsWaitForTextAndOnlyListedItemsAreDeleted)
{
    CWinSettings ws(3);
    CTranText* text = ws.InsertText({7, 8});
    EXPECT_EQ(text->m_text.str(), "Enter text");
    EXPECT_EQ((Point{text->m_p.x, text->m_p.y}), (Point{7, 8}));
    EXPECT_EQ((Point{text->m_offset.x, text->m_offset.y}), (Point{0, 0}));
    CTranText stranger;
    // This item lives on the stack, so DeleteText has to find a pointer in the list before it may
    // free it.
    ws.DeleteText(&stranger);
    ws.DeleteText(nullptr);
    ASSERT_EQ(ws.m_texts.GetSize(), 1);
    ws.DeleteText(text);
    EXPECT_EQ(ws.m_texts.GetSize(), 0);
}

std::string Written(CWinSettings& ws)
{
    // SerializeWinSettings works in both directions, as the node's m_store tells; a node built
    // with a name stores.
    CXMLNode node("Window");
    ws.SerializeWinSettings(&node);
    AnsiString text;
    node.WriteToString(text);
    return text.str();
}

TEST_F(TranTextTest, TextsComeBackWithTheWindowSettings)
{
    CWinSettings ws(1);
    CTranText* plain = ws.InsertText({10, 20});
    // Quotes, angle brackets and a line break have to be escaped in an attribute and come back
    // unchanged.
    plain->m_text = "a \"b\" <c>\r\nd";
    CTranText* own = ws.InsertText({-5, 600});
    own->m_normal_colors = false;
    own->m_line_color = 0x010203;
    own->m_bck_color = 0x040506;
    own->m_dir = 2;
    own->m_font.italic = true;
    const std::string first = Written(ws);
    // The first and last place found are the same, so the attribute occurs at most once: the plain
    // item must not write its colours.
    EXPECT_EQ(first.find("linecolor"), first.rfind("linecolor")) << first;

    CWinSettings back(1);
    CXMLNode node("Window");
    // Parsing starts at position 1, just past the opening bracket, and a result above 0 means
    // success.
    ASSERT_GT(node.ExecuteNode(first, 1), 0);
    // The node was built for storing and has to be switched to reading before the settings take
    // their values from it.
    node.m_store = false;
    back.SerializeWinSettings(&node);
    EXPECT_EQ(Written(back), first);
    ASSERT_EQ(back.m_texts.GetSize(), 2);
    // Equal texts alone would not reveal a field that is missing from both, so the values are also
    // checked one by one.
    EXPECT_EQ(back.m_texts.GetAt(0)->m_text.str(), "a \"b\" <c>\r\nd");
    EXPECT_TRUE(back.m_texts.GetAt(0)->m_normal_colors);
    const CTranText* b = back.m_texts.GetAt(1);
    EXPECT_EQ((Point{b->m_p.x, b->m_p.y}), (Point{-5, 600}));
    EXPECT_FALSE(b->m_normal_colors);
    EXPECT_EQ(b->m_line_color, 0x010203u);
    EXPECT_EQ(b->m_dir, 2);
    EXPECT_TRUE(b->m_font.italic);
}

TEST_F(TranTextTest, ItemsFromFilesAreBoundedWhenReadAndDrawn)
{
    const struct {
        // Widths are held to 1..100 when read.
        const char* width;
        int read;
    } widths[] = {{"1000000", 100}, {"0", 1}, {"-7", 1}, {"7", 7}};
    for (const auto& w : widths) {
        SCOPED_TRACE(w.width);
        CXMLNode node("");
        // Anchor plus offset would overflow an int in x, 2147483647 + 2147483647, so the limits
        // have to act before or during the sum. The huge font size strains the text extent in the
        // same way.
        const std::string xml = std::string(R"(<Text p="2147483647,2147483647" offset="2147483647,-2147483648" )") +
                                "width=\"" + w.width + R"(" pointer="true" pointerarrow="true" outline="true" )" +
                                R"(txt="far" ><Font size="2147483647" /></Text>)";
        ASSERT_GT(node.ExecuteNode(xml, 1), 0);
        node.m_store = false;
        CTranText text;
        EXPECT_EQ(text.SerializeText(&node), 1);
        EXPECT_EQ(text.m_width, w.read);
        ui::RecordingCanvas canvas;
        text.DrawTextW(&canvas);
        // Frame, pointer, barbs and text are all switched on, so the limits are checked on every
        // kind of point recorded here.
        for (const char* kind : {"MoveTo", "LineTo", "TextOut"})
            for (const Point& p : At(canvas.Calls(), kind)) {
                EXPECT_TRUE(p.x >= ScreenMinX && p.x <= ScreenMaxX) << kind << p;
                EXPECT_TRUE(p.y >= ScreenMinY && p.y <= ScreenMaxY) << kind << p;
            }
        EXPECT_TRUE(text.m_rect.left >= ScreenMinX && text.m_rect.right <= ScreenMaxX);
        EXPECT_TRUE(text.m_rect.top >= ScreenMinY && text.m_rect.bottom <= ScreenMaxY);
    }
    // Without a node there is nothing to read, and the result is 0 instead of 1.
    EXPECT_EQ(CTranText().SerializeText(nullptr), 0);
}

// Adds a real, visible paint box and fixed drag colours, for what a recording canvas cannot show:
// pixels that appear over a picture and go away again.
class TranTextBoxTest : public TranTextTest {
protected:
    void SetUp() override
    {
        TranTextTest::SetUp();
        m_tranBck = TranBckColor, m_sel = TranSelColor;
        TranBckColor = 0xC0C0C0;
        TranSelColor = 0x0000FF;
        box.SetColor(TranBckColor);
        box.resize(120, 90);
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        // Cleared last, once colour and size are set, so that the picture starts out as plain
        // background.
        box.Clear();
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp, the base fixture last.
        TranBckColor = m_tranBck, TranSelColor = m_sel;
        TranTextTest::TearDown();
    }

    ui::TPaintBox box;
    TColor m_tranBck = 0, m_sel = 0;
};

TEST_F(TranTextBoxTest, DragFramesShowOverThePictureAndASecondDrawingTakesThemAway)
{
    CWinSettings ws(1);
    CTranText text;
    text.m_pointer = true;
    const struct {
        bool legend;
        // The rectangle's left edge is x = 20, so (20, 40) lies on the frame and (50, 40) inside
        // it, which must stay unfilled. The point (10, 10) is the anchor that the text's pointer
        // reaches; the legend has no pointer, so there it must stay background.
        Point on, off;
    } cases[] = {{false, {20, 40}, {50, 40}}, {false, {10, 10}, {30, 40}}, {true, {20, 40}, {10, 10}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.legend << " " << c.on);
        // The picture is what the box stores, the grab what it shows. A drag frame may change only
        // the second.
        const QImage picture = box.Image().copy();
        const QImage before = box.grab().toImage();
        // The Drawing ends with each call, so the box is grabbed with no drawing open.
        auto drag = [&] {
            ui::TPaintBox::Drawing d(box);
            if (c.legend)
                ws.DrawDragLegendRect(&d.Canvas(), {20, 30, 80, 70});
            else
                text.DrawDragTextRect(&d.Canvas(), {20, 30, 80, 70}, {10, 10});
        };
        drag();
        const QImage shown = box.grab().toImage();
        EXPECT_EQ(Pixel(shown, c.on.x, c.on.y), TranSelColor);
        EXPECT_EQ(Pixel(shown, c.off.x, c.off.y), TranBckColor);
        EXPECT_EQ(box.Image(), picture);
        // The same call with the same rectangle removes the frame, so a drag has to repeat the old
        // rectangle before it draws a new one.
        drag();
        EXPECT_TRUE(box.Overlays().Empty());
        EXPECT_EQ(box.grab().toImage(), before);
    }
}

}  // namespace tran_text_test
