#include "PaintBox.h"

#include "GuiTest.h"
#include "Pixels.h"
#include "QtColor.h"

#include <QCoreApplication>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace paint_box_test {

using guitest::Pixel;

constexpr TColor background = 0xC0C0C0;
constexpr TColor cursor = 0x0000FF;
constexpr TColor white = 0xFFFFFF;

// Qt's warnings (a second painter on the image, say) fail the test.
class NoWarnings {
public:
    NoWarnings() { s_warnings.clear(), m_previous = qInstallMessageHandler(Handler); }
    ~NoWarnings()
    {
        qInstallMessageHandler(m_previous);
        for (const std::string& w : s_warnings)
            ADD_FAILURE() << "Qt warning: " << w;
    }

private:
    static void Handler(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type != QtDebugMsg && type != QtInfoMsg)
            s_warnings.push_back(text.toStdString());
    }
    static inline std::vector<std::string> s_warnings;
    QtMessageHandler m_previous = nullptr;
};

class PaintBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        box.SetColor(background);
        box.resize(80, 60);
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        box.Clear();
        // A white card with a black line, under where the band goes.
        ui::TPaintBox::Drawing d(box);
        d.Canvas().brush.color = white;
        d.Canvas().FillRect({30, 0, 80, 60});
        d.Canvas().MoveTo(0, 30);
        d.Canvas().LineTo(80, 30);
    }

    // The band from (10, 10) to (50, 40): a rectangle outline whose XOR
    // colour shows the cursor colour over the background.
    void Band()
    {
        ui::TPaintBox::Drawing d(box);
        ui::TCanvas& c = d.Canvas();
        c.pen = {background ^ cursor, 1, ui::TPenStyle::Solid, ui::TPenMode::Xor};
        c.brush.style = ui::TBrushStyle::Clear;
        c.Rectangle(10, 10, 50, 40);
    }

    QImage Shown() { return box.grab().toImage(); }

    NoWarnings noWarnings;
    ui::TPaintBox box;
};

TEST_F(PaintBoxTest, RubberBandShowsTheCursorColourAndLeavesThePictureAlone)
{
    const QImage picture = box.Image().copy();
    const QImage before = Shown();
    ASSERT_EQ(Pixel(before, 10, 20), background);
    Band();
    EXPECT_EQ(box.Image(), picture);
    const QImage shown = Shown();
    const struct {
        int x, y;
        TColor color;
    } probes[] = {
        {10, 20, cursor},                           // left edge over the background
        {20, 10, cursor},                           // top edge
        {49, 35, white ^ background ^ cursor},      // right edge over the card
        {10, 30, 0x000000 ^ background ^ cursor},   // over the black line
        {20, 39, cursor},                           // bottom row is 39
        {20, 40, background},
        {50, 20, white},                            // right column is 49
        {20, 20, background},                       // inside: no fill
        {9, 20, background},
    };
    for (const auto& p : probes)
        EXPECT_EQ(Pixel(shown, p.x, p.y), p.color) << p.x << "," << p.y;
    Band();
    EXPECT_EQ(box.Image(), picture);
    EXPECT_EQ(Shown(), before);
    EXPECT_TRUE(box.Overlays().Empty());
}

TEST_F(PaintBoxTest, RedrawingUnderAShownBandKeepsIt)
{
    Band();
    {
        ui::TPaintBox::Drawing d(box);
        d.Canvas().brush.color = 0x00FF00;
        d.Canvas().FillRect({0, 0, 20, 60});
    }
    const QImage shown = Shown();
    EXPECT_EQ(Pixel(shown, 10, 20), 0x00FF00 ^ background ^ cursor);
    EXPECT_EQ(Pixel(shown, 5, 20), 0x00FF00u);
    EXPECT_EQ(Pixel(shown, 19, 10), 0x00FF00 ^ background ^ cursor);
    EXPECT_EQ(Pixel(shown, 20, 10), cursor);
    EXPECT_EQ(Pixel(box.Image(), 10, 20), 0x00FF00u);
}

TEST_F(PaintBoxTest, CrossingPrimitivesCancelWhereTheyMeet)
{
    Band();
    {
        ui::TPaintBox::Drawing d(box);
        d.Canvas().pen = {background ^ cursor, 1, ui::TPenStyle::Solid, ui::TPenMode::Xor};
        d.Canvas().MoveTo(0, 20);
        d.Canvas().LineTo(30, 20);
    }
    const QImage shown = Shown();
    EXPECT_EQ(Pixel(shown, 10, 20), background);  // both XORed in: as it was
    EXPECT_EQ(Pixel(shown, 5, 20), cursor);
    EXPECT_EQ(Pixel(shown, 10, 25), cursor);
}

TEST_F(PaintBoxTest, AClippedXorShowsOnlyInItsClipAndGoesWhenDrawnAgain)
{
    const QImage picture = box.Image().copy();
    const QImage before = Shown();
    // The horizontal line y = 20 across the box, under two clips in turn.
    auto line = [&](const TRect& clip) {
        ui::TPaintBox::Drawing d(box);
        ui::TCanvas& c = d.Canvas();
        c.pen = {background ^ cursor, 1, ui::TPenStyle::Solid, ui::TPenMode::Xor};
        c.PushClip(clip);
        c.MoveTo(0, 20);
        c.LineTo(80, 20);
        c.PopClip();
    };
    const TRect left{10, 0, 30, 60}, wide{20, 0, 40, 60};
    line(left);
    QImage shown = Shown();
    EXPECT_EQ(Pixel(shown, 9, 20), background);
    EXPECT_EQ(Pixel(shown, 10, 20), cursor);
    EXPECT_EQ(Pixel(shown, 29, 20), cursor);
    EXPECT_EQ(Pixel(shown, 30, 20), white);
    EXPECT_EQ(Pixel(shown, 60, 20), white);
    // A second clip: the line shows where one clip lets it through and
    // cancels where both do, as two XORs would.
    line(wide);
    shown = Shown();
    const struct {
        int x;
        TColor color;
    } probes[] = {{9, background}, {10, cursor}, {19, cursor}, {20, background}, {29, background},
                  {30, white ^ background ^ cursor}, {39, white ^ background ^ cursor}, {40, white}};
    for (const auto& p : probes)
        EXPECT_EQ(Pixel(shown, p.x, 20), p.color) << p.x;
    line(left);
    line(wide);
    EXPECT_TRUE(box.Overlays().Empty());
    EXPECT_EQ(box.Image(), picture);
    EXPECT_EQ(Shown(), before);
}

TEST_F(PaintBoxTest, PartOfTheBoxPaintedShowsTheBandThere)
{
    Band();
    const QImage part = box.Composed(QRect(5, 15, 10, 10));
    ASSERT_EQ(part.size(), QSize(10, 10));
    EXPECT_EQ(Pixel(part, 5, 5), cursor);   // (10, 20)
    EXPECT_EQ(Pixel(part, 6, 5), background);
    EXPECT_TRUE(box.Composed(QRect(200, 200, 5, 5)).isNull());
}

TEST_F(PaintBoxTest, GrowingKeepsThePictureAndFillsTheNewPart)
{
    int resized = 0;
    box.OnResize = [&]() { ++resized; };
    box.resize(120, 90);
    EXPECT_EQ(resized, 1);
    const QImage& image = box.Image();
    ASSERT_EQ(image.size(), QSize(120, 90));
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    EXPECT_EQ(Pixel(image, 40, 10), white);
    EXPECT_EQ(Pixel(image, 5, 30), 0x000000u);
    EXPECT_EQ(Pixel(image, 100, 10), background);
    EXPECT_EQ(Pixel(image, 40, 80), background);
    box.resize(20, 20);
    box.resize(120, 90);
    EXPECT_EQ(Pixel(box.Image(), 40, 10), background);  // cut off while small
    EXPECT_EQ(Pixel(box.Image(), 5, 5), background);
}

TEST_F(PaintBoxTest, NestedDrawingAndResizingWhileDrawingAreSafe)
{
    {
        ui::TPaintBox::Drawing outer(box);
        outer.Canvas().SetPixel(1, 1, 0x123456);
        {
            ui::TPaintBox::Drawing inner(box);
            EXPECT_EQ(&inner.Canvas(), &outer.Canvas());
            inner.Canvas().SetPixel(2, 2, 0x654321);
        }
        // Painting while a painter is on the picture reads it as it is.
        const QImage shown = Shown();
        EXPECT_EQ(Pixel(shown, 1, 1), 0x123456u);
        EXPECT_EQ(Pixel(shown, 2, 2), 0x654321u);
        // A box resized under a held painter (a modal dialog opened from a
        // handler) is drawn whole at its new size at once.
        box.resize(100, 70);
        EXPECT_EQ(box.Image().size(), QSize(100, 70));
        EXPECT_EQ(Pixel(Shown(), 90, 65), background);
        EXPECT_EQ(Pixel(Shown(), 1, 1), 0x123456u);
        outer.Canvas().SetPixel(3, 3, 0x111111);
        outer.Canvas().SetPixel(95, 66, 0x222222);
        EXPECT_EQ(Pixel(Shown(), 95, 66), 0x222222u);
    }
    const QImage& image = box.Image();
    EXPECT_EQ(image.size(), QSize(100, 70));
    EXPECT_EQ(Pixel(image, 3, 3), 0x111111u);
    EXPECT_EQ(Pixel(image, 95, 66), 0x222222u);
    EXPECT_EQ(Pixel(image, 90, 65), background);
}

// A box of pixel ratio two keeps a picture of twice its size, drawn in
// image pixels and shown at the box's size.
TEST_F(PaintBoxTest, APixelRatioOfTwoDrawsInImagePixels)
{
    box.SetPixelRatio(2);
    EXPECT_EQ(box.Image().size(), box.size() * 2);
    {
        ui::TPaintBox::Drawing d(box);
        d.Canvas().SetPixel(3, 5, 0x123456);
    }
    EXPECT_EQ(Pixel(box.Image(), 3, 5), 0x123456u);
    const QImage shown = box.Composed(QRect(1, 2, 4, 4));
    EXPECT_EQ(shown.size(), QSize(8, 8));
    EXPECT_EQ(shown.devicePixelRatio(), 2);
    EXPECT_EQ(Pixel(shown, 1, 1), 0x123456u);
    EXPECT_EQ(box.grab().size(), box.size());
    box.resize(box.width() + 10, box.height());
    EXPECT_EQ(box.Image().size(), box.size() * 2);
    box.SetPixelRatio(1);
    EXPECT_EQ(box.Image().size(), box.size());
}

TEST_F(PaintBoxTest, OnPaintDrawsBeforeThePictureIsShown)
{
    QCoreApplication::processEvents();  // the paints that setting up asked for
    int painted = 0;
    box.OnPaint = [&]() {
        ++painted;
        ui::TPaintBox::Drawing d(box);
        d.Canvas().SetPixel(4, 4, 0x00FF00);
    };
    EXPECT_EQ(Pixel(Shown(), 4, 4), 0x00FF00u);
    EXPECT_EQ(painted, 1);
    // Drawing inside a paint asks for no other paint.
    QCoreApplication::processEvents();
    EXPECT_EQ(painted, 1);
}

TEST_F(PaintBoxTest, MouseHandlersGetButtonShiftStateAndPoint)
{
    std::vector<std::string> calls;
    auto text = [](ui::TShiftState s, int x, int y) {
        std::string t;
        const std::pair<ui::TShiftState, const char*> names[] = {
            {ui::ssShift, "Shift"}, {ui::ssAlt, "Alt"},     {ui::ssCtrl, "Ctrl"},    {ui::ssLeft, "Left"},
            {ui::ssRight, "Right"}, {ui::ssMiddle, "Middle"}, {ui::ssDouble, "Double"}};
        for (const auto& [bit, name] : names)
            if (s & bit)
                t += std::string(name) + "+";
        return t + " " + std::to_string(x) + "," + std::to_string(y);
    };
    const char* buttons[] = {"left", "right", "middle"};
    box.OnMouseDown = [&](ui::TMouseButton b, ui::TShiftState s, int x, int y) {
        calls.push_back(std::string("down ") + buttons[static_cast<int>(b)] + " " + text(s, x, y));
    };
    box.OnMouseUp = [&](ui::TMouseButton b, ui::TShiftState s, int x, int y) {
        calls.push_back(std::string("up ") + buttons[static_cast<int>(b)] + " " + text(s, x, y));
    };
    box.OnMouseMove = [&](ui::TShiftState s, int x, int y) { calls.push_back("move " + text(s, x, y)); };
    box.OnDblClick = [&]() { calls.push_back("dblclick"); };
    QTest::mousePress(&box, Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 6));
    QTest::mouseMove(&box, QPoint(7, 8));
    QTest::mouseRelease(&box, Qt::LeftButton, Qt::ShiftModifier, QPoint(7, 8));
    QTest::mouseClick(&box, Qt::RightButton, Qt::ControlModifier, QPoint(9, 10));
    // A double click: a click, then the second press comes as the double
    // click itself.
    QTest::mouseClick(&box, Qt::LeftButton, Qt::NoModifier, QPoint(11, 12));
    QTest::mouseDClick(&box, Qt::LeftButton, Qt::NoModifier, QPoint(11, 12));
    const std::vector<std::string> expected = {
        "down left Shift+Left+ 5,6",
        "move Left+ 7,8",
        "up left Shift+ 7,8",
        "down right Ctrl+Right+ 9,10",
        "up right Ctrl+ 9,10",
        "down left Left+ 11,12",
        "up left  11,12",
        "dblclick",
        "down left Left+Double+ 11,12",
    };
    std::vector<std::string> withoutPlainMoves;
    for (const std::string& c : calls)
        if (c.rfind("move  ", 0) != 0)  // moves with no button, from QTest's cursor placing
            withoutPlainMoves.push_back(c);
    EXPECT_EQ(withoutPlainMoves, expected);
}

TEST_F(PaintBoxTest, AHandlersExceptionIsShownAndTheBoxGoesOn)
{
    guitest::ModalRecorder boxes;
    box.OnMouseDown = [](ui::TMouseButton, ui::TShiftState, int, int) { throw std::runtime_error("no point here"); };
    box.OnPaint = []() { throw std::runtime_error("cannot draw"); };
    QTest::mouseClick(&box, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    const QImage shown = Shown();
    EXPECT_EQ(Pixel(shown, 40, 10), white);
    EXPECT_TRUE(QTest::qWaitFor([&] { return boxes.Shown().size() >= 2; }, 2000));
    ASSERT_GE(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[0].text, "no point here");
    EXPECT_EQ(boxes.Shown()[1].text, "cannot draw");
    // Later paints threw as well: their boxes are answered here, not in a later test.
    box.OnPaint = nullptr;
    QCoreApplication::sendPostedEvents();
}

}  // namespace paint_box_test
