/*
 * Draws the tool windows' plots from small hand-made traces and looks for the result in the
 * pixels. A test fills a CGuiDoc with a run and coloured traces, opens a window by its kind number
 * and sets its scale and interval. It then renders into an image of its own or takes the window's
 * composed picture, and compares colours at places computed from the window's mapping fields,
 * which are read after a drawing. A trace takes part in a window when the bit for that kind is set
 * in its m_tools. Other tests send mouse and key events or run a real AC calculation.
 */
#include "GuiTest.h"
#include "Pixels.h"
#include "TraceSamples.h"

#include "Action.h"
#include "CSLayout.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Doc.h"
#include "Modal.h"
#include "FreqWin.h"
#include "Data.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "PaintBox.h"
#include "Preferences.h"
#include "QPainterCanvas.h"
#include "Scale.h"
#include "SmithGeometry.h"
#include "StoreLock.h"
#include "TableItem.h"
#include "ToolWin.h"
#include "Trace.h"
#include "TranCurs.h"
#include "Traces.h"
#include "Tran.h"
#include "WinSettings.h"
#include "globals.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTest>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cmath>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace tool_plots_test {

constexpr double kTestPi = 3.14159265358979;
// Red sits in the lowest byte of a TColor and blue in the highest. The three colours are compared
// exactly, so each trace can be found by its own.
constexpr TColor kRed = 0x0000C8, kGreen = 0x00A000, kBlue = 0xC80000;

// EXPECT_NE records a failure without leaving the function, so the null check below is still
// needed. Callers get the null pointer back and must stop on it themselves.
TToolWinForm* OpenKind(CGuiDoc* doc, int kind)
{
    doc->ToolExecute(true, kind);
    TToolWinForm* w = doc->GetToolWinForm(kind);
    EXPECT_NE(w, nullptr) << kind;
    if (w) {
        if (w->SubWindow())
            w->SubWindow()->resize(700, 520);
        // Lets the resize take effect before the settings are changed and anything is drawn.
        QApplication::processEvents();
        // Plain pictures: no labels, legend or grid unless a test asks.
        w->m_settings->m_legend = false;
        w->m_settings->m_numbers = false;
        w->m_settings->m_names = false;
        w->m_settings->m_horGrid = false;
        w->m_settings->m_vertGrid = false;
    }
    return w;
}

// Draws at a size the test chooses, whatever the size of the window on the screen. The drawing
// also refreshes the window's mapping fields, so coordinates taken from them afterwards belong to
// this image.
QImage Render(TToolWinForm* w, int width, int height)
{
    // A new QImage has undefined pixels, so comparing whole images relies on the plot painting the
    // full rectangle.
    QImage image(width, height, QImage::Format_RGB32);
    ui::QPainterCanvas canvas(&image);
    // The plot reads the store's data while it draws, so the lock is held until the function
    // returns.
    const CStoreLock lock(w->m_tran);
    w->DrawToolPlot(&canvas, {0, 0, width, height}, false);
    return image;
}

// The starting edges lie beyond any real pixel, so the first hit sets all four. With count 0 the
// edges mean nothing, which is why tests look at count first or expect a particular edge.
struct SBox {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1, count = 0;
};

SBox BoxOf(const QImage& image, TColor colour)
{
    SBox b;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (guitest::Pixel(image, x, y) == colour) {
                // Both edges are inclusive: a colour filling columns 0 to 132 gives right = 132,
                // not 133.
                b.left = std::min(b.left, x), b.right = std::max(b.right, x);
                b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
                ++b.count;
            }
    return b;
}

// Whether a pixel of the colour lies within d of (x, y).
bool Near(const QImage& image, int x, int y, TColor colour, int d = 1)
{
    // The neighbourhood is a square: d = 1 looks at 3 by 3 pixels and d = 0 at the pixel itself.
    // Places outside the image are skipped, so a point on the border can be asked for.
    for (int j = y - d; j <= y + d; ++j)
        for (int i = x - d; i <= x + d; ++i)
            if (i >= 0 && j >= 0 && i < image.width() && j < image.height() && guitest::Pixel(image, i, j) == colour)
                return true;
    return false;
}

// tools is a bit mask by window kind, for example 1 << 3 for the XY diagram opened as kind 3. A
// scale of 1 keeps the plotted values equal to the stored ones.
CTrace* TranTrace(CGuiDoc& doc, const char* expr, TColor colour, int tools)
{
    CTrace* t = guitest::AddTrace(doc.m_tranGuiTran, expr);
    t->m_color = colour;
    t->m_scale = 1;
    t->m_tools = tools;
    return t;
}

// The type decides how the complex values are taken: ttZ makes them impedances for the Smith
// chart, ttV voltages for the Nyquist and histogram plots.
CTrace* ACTrace(CGuiDoc& doc, const char* expr, int type, TColor colour, int tools)
{
    CTrace* t = guitest::AddTrace(doc.m_freqGuiTran, expr);
    t->m_transient = false;
    t->m_type = type;
    t->m_color = colour;
    t->m_tools = tools;
    return t;
}

// An X trace (red) and a Y trace (blue) of the current run with the
// points (t, x, y), in an XY diagram over from … to.
struct SXYPair {
    // x and y are filled in even when the window did not open, in which case w is null.
    CTrace* x;
    CTrace* y;
    TToolWinForm* w;
};

SXYPair XYWindow(CGuiDoc& doc, const std::vector<std::array<double, 3>>& points, double from, double to)
{
    // The run comes first, since the data made by CreateRunData below belongs to the current run.
    doc.m_tranGuiTran->CreateRun();
    CTrace* x = TranTrace(doc, "V(x)", kRed, 1 << 3);
    CTrace* y = TranTrace(doc, "V(y)", kBlue, 1 << 3);
    // This flag makes the trace supply the horizontal values; the other one is plotted against it.
    x->m_xy = true;
    CData* xd = x->CreateRunData(true);
    CData* yd = y->CreateRunData(true);
    for (const auto& p : points) {
        xd->AddDataPoint(p[0], p[1]);
        yd->AddDataPoint(p[0], p[2]);
    }
    TToolWinForm* w = OpenKind(&doc, 3);
    if (w) {
        // These limits are an interval of time, not of the horizontal axis: 0 to 1 selects a whole
        // period although x itself runs from -1 to 1.
        w->m_settings->m_left = from;
        w->m_settings->m_right = to;
    }
    return {x, y, w};
}

TEST(ToolPlots, XYSineAgainstCosineIsACircleAndStoredRunsUseTheShownXInstants)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        std::vector<std::array<double, 3>> points;
        // 721 points in half-degree steps, with both ends included so that the circle closes.
        for (int i = 0; i <= 720; ++i) {
            const double t = i / 720.0;
            points.push_back({t, std::sin(2 * kTestPi * t), std::cos(2 * kTestPi * t)});
        }
        const SXYPair pair = XYWindow(doc, points, 0, 1);
        CTrace* x = pair.x;
        CTrace* y = pair.y;
        TToolWinForm* w = pair.w;
        ASSERT_NE(w, nullptr);
        const QImage image = Render(w, 400, 400);
        const SBox b = BoxOf(image, kBlue);
        ASSERT_GT(b.count, 100);
        // Equal width and height show that both axes use the same scale; the next check ties that
        // scale to the plot's width.
        EXPECT_NEAR(b.right - b.left, b.bottom - b.top, 1);
        EXPECT_NEAR(b.right - b.left, w->m_plotWidth, 2);
        // The caption names the X trace.
        EXPECT_NE(w->Caption().toStdString().find("XY diagram: X=" + std::string(x->GetTraceName().c_str())),
                  std::string::npos);

        // A stored run of Y at 0.5 throughout, sampled at two instants only:
        // drawn at every instant of the shown X, a line across at y = 0.5.
        auto* run = new SStorage;
        // The id links the stored run to the samples that CreateData(1) makes for it below.
        run->id = 1;
        run->name = "Stored";
        doc.m_tranGuiTran->m_tran->AddStorage(run);
        CData* stored = y->CreateData(1);
        stored->AddDataPoint(0, 0.5);
        stored->AddDataPoint(1, 0.5);
        // Stored runs are drawn in the trace's own colour in this mode, so the search for blue
        // finds them.
        doc.m_tranGuiTran->m_storageMode = smAll;
        const QImage both = Render(w, 400, 400);
        // Rows grow downwards, so a positive value is subtracted from the offset.
        const int row = int(w->m_mapYOffset - w->m_mapYScale * 0.5);
        // X is 0 at both stored instants, t = 0 and t = 1. Plotting just those two samples would
        // give a single spot, so hits at -0.9 and 0.9 prove that Y was interpolated at the
        // instants of the shown X.
        for (const double v : {-0.9, 0.0, 0.9})
            EXPECT_TRUE(Near(both, int(w->m_mapXScale * v + w->m_mapXOffset), row, kBlue)) << v;
    });
}

TEST(ToolPlots, TheEyeDiagramRepeatsAfterAWholeWidthAndDrawsNothingWithoutAWidth)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        doc.m_tranGuiTran->CreateRun();
        CTrace* t = TranTrace(doc, "V(a)", kGreen, 1 << 4);
        CData* d = t->CreateRunData(true);
        // Binary fractions, so that the folded times carry no rounding.
        for (int k = 0; k < 8; ++k) {
            // The same shape, 0 then 0.5 then -0.5, repeats every time unit, so a width of 1 folds
            // all eight repeats onto each other.
            d->AddDataPoint(k, 0);
            d->AddDataPoint(k + 0.25, 0.5);
            d->AddDataPoint(k + 0.625, -0.5);
        }
        TToolWinForm* w = OpenKind(&doc, 4);
        ASSERT_NE(w, nullptr);
        w->m_settings->m_left = 0;
        w->m_settings->m_right = 8;
        w->m_scale->m_screen = 1;
        w->m_scale->m_start = 0.125;
        const QImage first = Render(w, 500, 300);
        EXPECT_GT(BoxOf(first, kGreen).count, 100);
        // Moving the start from 0.125 by exactly one width must leave every pixel as it was.
        w->m_scale->m_start = 1.125;
        EXPECT_TRUE(Render(w, 500, 300) == first);
        // A width from a file that is not positive folds nothing.
        for (const double width : {0.0, -1.0}) {
            w->m_scale->m_screen = width;
            EXPECT_EQ(BoxOf(Render(w, 500, 300), kGreen).count, 0) << width;
            // Drawing must not correct the bad width in the scale either; it stays as it was read.
            EXPECT_EQ(w->m_scale->m_screen, width);
        }
    });
}

// Pixels of the colour in the image.
std::vector<std::pair<int, int>> PixelsOf(const QImage& image, TColor colour)
{
    std::vector<std::pair<int, int>> p;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (guitest::Pixel(image, x, y) == colour)
                p.emplace_back(x, y);
    return p;
}

TEST(ToolPlots, TheAdmittanceGridMirrorsTheImpedanceGridAndVswrCirclesSitAtTheirRadii)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        TToolWinForm* w = OpenKind(&doc, 11);
        ASSERT_NE(w, nullptr);
        // A value above 1 leaves room around the unit circle.
        w->m_scale->m_s = 1.2;
        doc.m_smithGrid = 0;
        const QImage z = Render(w, 401, 401);
        // Column of the chart's centre. Going from impedance to admittance negates the reflection
        // coefficient, and since the grid is symmetric about the horizontal axis, mirroring the
        // columns is enough: px goes to 2 * x0 - px.
        const int x0 = (w->m_smithRight - w->m_smithLeft) / 2 + w->m_smithLeft;
        doc.m_smithGrid = 1;
        const QImage y = Render(w, 401, 401);
        const auto dots = PixelsOf(z, TranGridColor);
        ASSERT_GT(dots.size(), 500u);
        int mirrored = 0;
        for (const auto& [px, py] : dots)
            mirrored += Near(y, 2 * x0 - px, py, TranGridColor);
        // Up to three in a hundred dots may miss their mirrored place by more than a pixel.
        EXPECT_GE(mirrored, int(dots.size() * 0.97));
        // Guards the mirror test: a grid that did not change at all but happened to be symmetric
        // would pass it.
        EXPECT_FALSE(z == y);

        // Circles of VSWR 2, 3 and 5 around the centre: radii 1/3, 1/2 and
        // 2/3 of the unit circle's, and a cross at the centre.
        doc.m_smithGrid = 3;
        doc.m_smithShowVswr = true;
        // A ratio s has the radius (s - 1) / (s + 1), so 2 gives 1/3, 3 gives 1/2 and 5 gives 2/3.
        // The last item cannot be evaluated and must not keep the other circles from being drawn.
        doc.m_smithVswr = "2,3,5,not a number";
        // Red sets the circles apart from the grid, which is drawn as well.
        TranVSWRColor = kRed;
        const QImage c = Render(w, 401, 401);
        const int half = w->m_smithD / 2;
        const TPoint o = w->SmithPoint(0, 0);
        for (const double r : {1.0 / 3, 0.5, 2.0 / 3}) {
            EXPECT_TRUE(Near(c, o.x + int(r * half), o.y, kRed)) << r;
            EXPECT_TRUE(Near(c, o.x, o.y - int(r * half), kRed)) << r;
            // Six pixels further out there must be no red, so these are thin circles and not
            // filled discs.
            EXPECT_FALSE(Near(c, o.x + int(r * half) + 6, o.y, kRed, 0)) << r;
        }
        EXPECT_EQ(guitest::Pixel(c, o.x + 3, o.y), kRed);
        EXPECT_EQ(guitest::Pixel(c, o.x, o.y - 3), kRed);
    });
}

TEST(ToolPlots, SmithChartClickResetAndStatusBarAsTheUserUsesThem)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        doc.m_freqGuiTran->CreateRun();
        CTrace* z = ACTrace(doc, "Z(V1)", ttZ, kBlue, 1 << 11);
        CData* d = z->CreateRunData(true);
        // 50 ohms at phase 0 gives the reflection coefficient (50 - 50) / (50 + 50) = 0, the
        // chart's centre.
        d->AddFreqDataPoint(100, 50, 0);
        TToolWinForm* w = OpenKind(&doc, 11);
        ASSERT_NE(w, nullptr);
        // The interval must contain the point's 100 Hz, or nothing would be drawn.
        w->m_settings->m_left = 10;
        w->m_settings->m_right = 1000;
        // Renews the window's own picture, which Composed returns below; Render would leave that
        // picture alone.
        w->DrawPlot(true);
        // One point at Z0: a data-point square around the chart's centre.
        const QImage shown = w->PaintBox->Composed(w->PaintBox->rect()).convertToFormat(QImage::Format_RGB32);
        const TPoint centre = w->SmithPoint(0, 0);
        const SBox dot = BoxOf(shown, kBlue);
        ASSERT_GT(dot.count, 0);
        EXPECT_EQ((dot.left + dot.right) / 2, centre.x);
        EXPECT_EQ((dot.top + dot.bottom) / 2, centre.y);

        // The status under the mouse at the centre.
        QTest::mouseMove(w->PaintBox, QPoint(centre.x, centre.y));
        QApplication::processEvents();
        std::vector<std::string> panels;
        for (int i = 0; i < 6; ++i)
            panels.push_back(
                w->ToolStatusBar->findChild<QLabel*>(QStringLiteral("ToolStatusPanel%1").arg(i))->text().toStdString());
        // With a reflection coefficient of 0 the impedance is 50 * (1 + 0) / (1 - 0) = 50 and the
        // standing wave ratio (1 + 0) / (1 - 0) = 1.
        EXPECT_EQ(panels, (std::vector<std::string>{"R=50", "X=0", "Z=50", "Ph=0", "G=0", "VSWR=1"}));

        // Click to centre moves the circles' centre to the clicked point.
        doc.m_smithCenter = true;
        doc.m_smithShowVswr = true;
        const TPoint at = w->SmithPoint(0.5, 0.25);
        QTest::mouseClick(w->PaintBox, Qt::LeftButton, Qt::NoModifier, QPoint(at.x, at.y));
        // The unit circle is 2 wide and m_smithD pixels across, so 2.0 / m_smithD is one pixel,
        // the error that rounding a click may cause.
        EXPECT_NEAR(doc.m_smithReVswr, 0.5, 2.0 / w->m_smithD);
        EXPECT_NEAR(doc.m_smithImVswr, 0.25, 2.0 / w->m_smithD);

        // Reset scale: s 1.2 around 0, one undo step back to before.
        w->m_scale->m_s = 3;
        // Two values are moved so that the single undo step below has to bring back both.
        w->m_scale->m_xm = 0.4;
        ui::TAction* reset = w->findChild<ui::TAction*>(QStringLiteral("ToolSmithScreenAction"));
        ASSERT_NE(reset, nullptr);
        reset->Execute();
        EXPECT_EQ(w->m_scale->m_s, 1.2);
        EXPECT_EQ(w->m_scale->m_xm, 0);
        ASSERT_TRUE(w->ToolUndo(true));
        EXPECT_EQ(w->m_scale->m_s, 3);
        EXPECT_EQ(w->m_scale->m_xm, 0.4);
    });
}

TEST(ToolPlots, NyquistUnitMagnitudeLiesOnTheUnitCircleAndTabTogglesTheGrid)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        doc.m_freqGuiTran->CreateRun();
        CTrace* loop = ACTrace(doc, "V(out)", ttV, kBlue, 1 << 12);
        CData* d = loop->CreateRunData(true);
        // Magnitude 1 with the phase going from -180 to 180 degrees walks once round the unit
        // circle.
        for (int i = 0; i <= 360; ++i)
            d->AddFreqDataPoint(10 + i, 1, i - 180);
        TToolWinForm* w = OpenKind(&doc, 12);
        ASSERT_NE(w, nullptr);
        w->m_settings->m_left = 0;
        w->m_settings->m_right = 1e6;
        // In this window the horizontal grid setting governs the unit circle, which the Tab key
        // switches below.
        w->m_settings->m_horGrid = true;
        w->m_scale->m_s = 1.5;
        const QImage image = Render(w, 420, 400);
        // Half the plot's height stands for m_s units, so one unit is that half divided by 1.5.
        const int radius = int((w->m_plotHeight / 2) / 1.5);
        const TPoint o = w->NyPoint(0, 0);
        const auto curve = PixelsOf(image, kBlue);
        ASSERT_GT(curve.size(), 100u);
        for (const auto& [x, y] : curve)
            EXPECT_NEAR(std::hypot(x - o.x, y - o.y), radius, 2) << x << "," << y;
        // The cross at -1 and the dotted unit circle under the curve.
        const TPoint minus = w->NyPoint(-1, 0);
        // The point -1 lies one radius to the left of the origin. The two pixels checked next are
        // ends of its diagonal cross, four pixels out.
        EXPECT_NEAR(minus.x, o.x - radius, 1);
        EXPECT_EQ(guitest::Pixel(image, minus.x - 4, minus.y - 4), TranGridColor);
        EXPECT_EQ(guitest::Pixel(image, minus.x + 4, minus.y - 4), TranGridColor);
        // Taking the trace out of this window uncovers the dotted circle that the curve hid.
        loop->m_tools = 0;
        const QImage grid = Render(w, 420, 400);
        int dots = 0;
        for (int a = 0; a < 360; ++a)
            dots += Near(grid, o.x + int(radius * std::cos(a * kTestPi / 180)),
                         o.y + int(radius * std::sin(a * kTestPi / 180)), TranGridColor, 0);
        // The circle is dotted and hits must be exact, so a small share of the 360 places is
        // enough.
        EXPECT_GT(dots, 20);
        // A radius of 10 pixels: no circle, the cross stays.
        w->m_scale->m_s = 0.5 * w->m_plotHeight / 10;
        const QImage small = Render(w, 420, 400);
        const TPoint o2 = w->NyPoint(0, 0);
        int small_dots = 0;
        for (int a = 0; a < 360; a += 5)
            small_dots += Near(small, o2.x + int(10 * std::cos(a * kTestPi / 180)),
                               o2.y + int(10 * std::sin(a * kTestPi / 180)), TranGridColor, 0);
        const TPoint m2 = w->NyPoint(-1, 0);
        EXPECT_EQ(guitest::Pixel(small, m2.x + 4, m2.y + 4), TranGridColor);
        EXPECT_LE(small_dots, 4);  // the cross's arms only

        // Tab, as the user presses it, toggles the horizontal grid.
        w->PaintBox->setFocus();
        // Qt normally uses Tab to move the focus, so this also checks that the plot gets the key.
        const bool before = w->m_settings->m_horGrid;
        QTest::keyClick(w->PaintBox, Qt::Key_Tab);
        EXPECT_NE(w->m_settings->m_horGrid, before);
    });
}

// traces keeps the order of creation, which is the order of the columns from left to right. w
// stays null if the window does not open.
struct SHistogramDoc {
    CGuiDoc doc;
    std::vector<CTrace*> traces;
    TToolWinForm* w = nullptr;
};

// Traces of constant values 1, 2, 3 in red, green, blue; the window's
// scale from 4 at the top to 0 at the bottom; row 0 between the cursors.
void MakeHistogram(SHistogramDoc& h, int count)
{
    CGuiDoc& doc = h.doc;
    doc.m_tranGuiTran->CreateRun();
    const TColor colours[] = {kRed, kGreen, kBlue};
    for (int i = 0; i < count; ++i) {
        CTrace* t = TranTrace(doc, ("V(n" + std::to_string(i) + ")").c_str(), colours[i % 3], 1 << 7);
        CData* d = t->CreateRunData(true);
        // Two equal points make the trace constant from 0 to 1, so its value is the same at both
        // cursors and anywhere between them.
        d->AddDataPoint(0, i + 1);
        d->AddDataPoint(1, i + 1);
        h.traces.push_back(t);
    }
    // 0 gives each trace a column; the test with stored runs sets 1 to give each run a column
    // instead.
    doc.m_csX = 0;
    doc.m_csActive = true;
    // 0 selects the interval between the cursors, 2 all data.
    doc.m_tranSettings->m_interval = 0;
    doc.m_tranSettings->m_left = 0.25;
    doc.m_tranSettings->m_right = 0.75;
    // The cursors are put at the same places as the interval's ends set above.
    doc.m_tranGuiTran->m_cursor1->m_pos = 0.25;
    doc.m_tranGuiTran->m_cursor2->m_pos = 0.75;
    h.w = OpenKind(&doc, 7);
    if (h.w) {
        h.w->m_scale->m_top = 4;
        h.w->m_scale->m_bot = 0;
    }
}

TEST(ToolPlots, HistogramColumnsOfTracesTheirSeparatorsAndTheActiveRow)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        SHistogramDoc h;
        MakeHistogram(h, 3);
        ASSERT_NE(h.w, nullptr);
        h.w->m_settings->m_vertGrid = true;
        const QImage image = Render(h.w, 400, 300);
        const int H = h.w->m_plotHeight, m = h.w->m_margin;
        // 400 pixels do not divide by three: the columns are 133, 133 and 134 wide, with the spare
        // pixel in the last one.
        const int edges[] = {0, 133, 266, 400};
        const TColor colours[] = {kRed, kGreen, kBlue};
        for (int g = 0; g < 3; ++g) {
            SCOPED_TRACE(g);
            const SBox b = BoxOf(image, colours[g]);
            EXPECT_EQ(b.left, edges[g]);
            EXPECT_EQ(b.right, edges[g + 1] - 1);
            // The expected row comes from the layout function with the window's own height and
            // margin, so this checks where the value is drawn and not the formula.
            EXPECT_EQ(b.top, cslayout::ValueY(g + 1, 4, 0, H, m));
            EXPECT_EQ(b.bottom, b.top);
        }
        // The smallest and largest value are gathered while drawing, which is why they are read
        // after Render and turn into NaN below when no row is drawn.
        EXPECT_DOUBLE_EQ(h.w->m_valueMin, 1);
        EXPECT_DOUBLE_EQ(h.w->m_valueMax, 3);
        // Separators are dotted: rows 0 and 8 carry a pixel and row 4 is a gap.
        for (const int x : {133, 266}) {
            EXPECT_EQ(guitest::Pixel(image, x, 0), TranGridColor);
            EXPECT_EQ(guitest::Pixel(image, x, 8), TranGridColor);
            EXPECT_NE(guitest::Pixel(image, x, 4), TranGridColor);
        }
        // Between the cursors only: with "all data" no row is drawn.
        h.doc.m_tranSettings->m_interval = 2;
        const QImage none = Render(h.w, 400, 300);
        EXPECT_EQ(BoxOf(none, kRed).count, 0);
        EXPECT_TRUE(std::isnan(h.w->m_valueMin));
    });
}

TEST(ToolPlots, HistogramRowZeroFollowsTheActiveCursorAndOneColumnHasNoSeparator)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        SHistogramDoc h;
        MakeHistogram(h, 1);
        ASSERT_NE(h.w, nullptr);
        CData* d = h.traces[0]->GetData(0);
        // Replaces the constant by a ramp from 0 to 4, so that the value tells which cursor was
        // used: 4 * 0.25 = 1 and 4 * 0.75 = 3.
        d->ClearData();
        d->AddDataPoint(0, 0);
        d->AddDataPoint(1, 4);  // 1 at the first cursor, 3 at the second
        h.w->m_settings->m_vertGrid = true;
        h.doc.m_tranGuiTran->m_cursor1->m_active = true;
        const QImage first = Render(h.w, 400, 300);
        const int H = h.w->m_plotHeight, m = h.w->m_margin;
        EXPECT_EQ(BoxOf(first, kRed).top, cslayout::ValueY(1, 4, 0, H, m));
        h.doc.m_tranGuiTran->m_cursor1->m_active = false;
        h.doc.m_tranGuiTran->m_cursor2->m_active = true;
        const QImage second = Render(h.w, 400, 300);
        EXPECT_EQ(BoxOf(second, kRed).top, cslayout::ValueY(3, 4, 0, H, m));
        EXPECT_EQ(BoxOf(second, kRed).right, 399);
        // Row 0 holds a pixel of a separator wherever one is drawn, so searching this row across
        // the width is enough.
        for (int x = 1; x < 400; ++x)
            ASSERT_NE(guitest::Pixel(second, x, 0), TranGridColor) << x;
    });
}

TEST(ToolPlots, HistogramOfStoredRunsSkipsARunWithoutDataAndBreaksAtAValueMissing)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        SHistogramDoc h;
        MakeHistogram(h, 1);
        ASSERT_NE(h.w, nullptr);
        CTrace* t = h.traces[0];
        CTran* store = h.doc.m_tranGuiTran->m_tran;
        // Runs 1 … 3 after the current run: run 2 has no data of the trace,
        // run 3 a single point before the interval (no value at the cursor).
        for (int id = 1; id <= 3; ++id) {
            // The ids match the numbers given to CreateData below; run 2 gets none, which makes it
            // the run without data.
            auto* run = new SStorage;
            run->id = id;
            run->name = "Run " + AnsiString(std::to_string(id).c_str());
            store->AddStorage(run);
        }
        CData* r1 = t->CreateData(1);
        r1->AddDataPoint(0, 3);
        r1->AddDataPoint(1, 3);
        CData* r3 = t->CreateData(3);
        // The point at -2 lies before the cursor at 0.25 and nothing follows it, so there is
        // nothing to interpolate.
        r3->AddDataPoint(-2, 2);
        h.doc.m_csX = 1;
        // Type 0 draws a square at each value and joins the values by lines.
        h.doc.m_csType = 0;
        h.doc.m_tranGuiTran->m_cursor1->m_active = true;
        const QImage line = Render(h.w, 400, 300);
        const int H = h.w->m_plotHeight, m = h.w->m_margin;
        // Four columns: the current run (1) and run 1 (3) joined; run 2
        // skipped; run 3 draws nothing.
        const int y0 = cslayout::ValueY(1, 4, 0, H, m), y1 = cslayout::ValueY(3, 4, 0, H, m);
        const int x0 = cslayout::LineX(400, 0, 4), x1 = cslayout::LineX(400, 1, 4);
        EXPECT_EQ(guitest::Pixel(line, x0, y0 - 2), kRed);  // the square
        // The midpoint between two squares is coloured only if a line joins them.
        EXPECT_TRUE(Near(line, (x0 + x1) / 2, (y0 + y1) / 2, kRed));
        const SBox b = BoxOf(line, kRed);
        // Three pixels allow for the right half of run 1's square; anything further would belong
        // to run 2 or 3.
        EXPECT_LE(b.right, x1 + 3);
        // Run 3 gets a value at 2: the line from run 1 goes on over the run
        // without data to run 3.
        r3->AddDataPoint(1, 2);
        const QImage joined = Render(h.w, 400, 300);
        const int x3 = cslayout::LineX(400, 3, 4), y3 = cslayout::ValueY(2, 4, 0, H, m);
        // The midpoint of columns 1 and 3 lies at the skipped run's column, so the line must pass
        // over it.
        EXPECT_TRUE(Near(joined, (x1 + x3) / 2, (y1 + y3) / 2, kRed));
        EXPECT_EQ(guitest::Pixel(joined, x3, y3 - 2), kRed);
    });
}

// The user's check: rlc.zq9 with V1 as the AC source, its Z trace and an
// AC run from 100 Hz to 100 kHz, in the Smith chart opened from the AC
// window: the series circuit is 10 ohms at resonance (1.59 kHz), where the
// curve crosses the real axis at -2/3 and the status shows R=10, X=0.
TEST(ToolPlots, TheRlcSeriesResonanceInTheSmithChart)
{
    guitest::WithProgram([] {
        CGuiDoc* doc = guitest::OpenRlcWithWindows();
        ASSERT_NE(doc, nullptr);
        CCmp* v1 = doc->m_doc->m_cmps->GetCmp("V1");
        ASSERT_NE(v1, nullptr);
        // The example has it as its source already; choosing it again would
        // take it away. The Z trace is the source's (no component named).
        if (doc->m_doc->id != v1->m_id) {
            ASSERT_TRUE(doc->SetSource(true, v1->m_id, nullptr));
        }
        ASSERT_NE(doc->HTTPAddTrace("Z", "", false), nullptr);
        doc->m_doc->from = 100;
        doc->m_doc->to = 1e5;
        doc->m_doc->points = 400;
        // Collects message boxes raised during the run, so the check below can show that there
        // were none.
        guitest::ModalRecorder boxes;
        ASSERT_TRUE(doc->ACStart(true));
        // qWaitFor keeps handling events while it waits, up to 30 seconds for the run to end.
        ASSERT_TRUE(QTest::qWaitFor([doc] { return !doc->IsFreqRunning(); }, 30000));
        EXPECT_TRUE(boxes.Shown().empty());
        ui::TAction* open = doc->m_freqWin->findChild<ui::TAction*>(QStringLiteral("ACToolsSmithAction"));
        ASSERT_NE(open, nullptr);
        open->Execute();
        TToolWinForm* w = doc->GetToolWinForm(11);
        ASSERT_NE(w, nullptr);
        CTrace* z = nullptr;
        for (int i = 0; i < doc->m_freqGuiTran->m_traces->GetSize(); ++i)
            if (doc->m_freqGuiTran->m_traces->At(i)->m_type == ttZ)
                z = doc->m_freqGuiTran->m_traces->At(i);
        ASSERT_NE(z, nullptr);
        // Adds the Smith chart to the trace's windows and keeps the bits already set.
        z->m_tools |= 1 << 11;
        w->m_settings->m_legend = false;
        // A chart 300 pixels across puts -2/3 on a whole pixel.
        const TRect box = w->PaintBoxClientRect();
        // The diameter is the shorter side divided by m_s, here 300.5, which is cut to 300. The
        // half pixel keeps a rounding error from giving 299.
        w->m_scale->m_s = std::min(box.right, box.bottom) / 300.5;
        w->m_scale->m_xm = w->m_scale->m_ym = 0;
        w->DrawPlot(true);
        ASSERT_EQ(w->m_smithD, 300);
        const QImage shown = w->PaintBox->Composed(w->PaintBox->rect()).convertToFormat(QImage::Format_RGB32);
        // 10 ohms against 50 gives (10 - 50) / (10 + 50) = -2/3, which is 100 pixels left of the
        // centre at a radius of 150.
        const TPoint at = w->SmithPoint(-2.0 / 3, 0);
        EXPECT_TRUE(Near(shown, at.x, at.y, z->m_color, 2)) << at.x << "," << at.y;
        // Saves a picture of the window when the variable names a file; the checks do not depend
        // on it.
        if (const char* shot = std::getenv("ZQ9_SMITH_SHOT"))
            w->grab().save(QString::fromUtf8(shot));
        QTest::mouseMove(w->PaintBox, QPoint(at.x, at.y));
        QApplication::processEvents();
        auto panel = [w](int i) {
            return w->ToolStatusBar->findChild<QLabel*>(QStringLiteral("ToolStatusPanel%1").arg(i))->text().toStdString();
        };
        EXPECT_EQ(panel(0), "R=10");
        EXPECT_EQ(panel(1), "X=0");
    });
}

TEST(ToolPlots, XYLeavesOutTheXSampleExactlyAtTheIntervalStart)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        // The interval starts exactly on the second sample. If that sample were drawn, a line
        // would fall from 0.9 to -0.9 and the box would be tall.
        TToolWinForm* w = XYWindow(doc, {{0, 0, 0.9}, {0.5, 0.5, 0.9}, {0.6, 0.6, -0.9}, {0.7, 0.7, -0.9}}, 0.5, 1).w;
        ASSERT_NE(w, nullptr);
        const SBox b = BoxOf(Render(w, 400, 400), kBlue);
        ASSERT_GT(b.count, 0);
        // Only the segment from 0.6 to 0.7 at -0.9: a level line.
        EXPECT_EQ(b.top, b.bottom);
        EXPECT_EQ(b.top, int(w->m_mapYOffset + w->m_mapYScale * 0.9));
        // The curve starts at x = 0.6, the first sample after the start of the interval, and not
        // at 0.5.
        EXPECT_EQ(b.left, int(w->m_mapXScale * 0.6 + w->m_mapXOffset));
    });
}

TEST(ToolPlots, HistogramLabelsAreCutToTheirColumnsAndStoredRunsFollowTheStorageMode)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        SHistogramDoc h;
        MakeHistogram(h, 3);
        ASSERT_NE(h.w, nullptr);
        for (CTrace* t : h.traces)
            t->m_expr = "V(a_very_long_node_name_that_cannot_fit_in_a_column)";
        h.w->m_settings->m_names = true;
        const QImage named = Render(h.w, 400, 300);
        const int H = h.w->m_plotHeight, m = h.w->m_margin;
        const TColor colours[] = {kRed, kGreen, kBlue};
        for (int g = 0; g < 3; ++g) {
            int left = 1 << 30, right = -1;
            // Starts below the plot, because the column's value line has the same colour as its
            // label and would be counted too.
            for (int y = m + H + 1; y < 300; ++y)
                for (int x = 0; x < 400; ++x)
                    if (guitest::Pixel(named, x, y) == colours[g])
                        left = std::min(left, x), right = std::max(right, x);
            ASSERT_GE(right, 0) << g;
            // A label must stay inside its own column, with at least one free pixel on either
            // side.
            EXPECT_GE(left, cslayout::ColumnLeft(400, g, 3) + 1) << g;
            EXPECT_LE(right, cslayout::ColumnLeft(400, g + 1, 3) - 2) << g;
        }

        // A stored run at 2.5 next to the current run of the first trace.
        h.w->m_settings->m_names = false;
        auto* run = new SStorage;
        run->id = 1;
        run->name = "Old";
        h.doc.m_tranGuiTran->m_tran->AddStorage(run);
        CData* old = h.traces[0]->CreateData(1);
        old->AddDataPoint(0, 2.5);
        old->AddDataPoint(1, 2.5);
        // A grey that none of the traces uses, so a dimmed run cannot be mistaken for a current
        // one.
        TranDimmedColor = 0x808080;
        const int yOld = cslayout::ValueY(2.5, 4, 0, H, m), yNow = cslayout::ValueY(1, 4, 0, H, m);
        // No stored run is selected here, so smSelected shows the current run alone. smDimmed adds
        // the old run in the dimmed colour and smAll in the trace's own.
        const struct {
            int mode;
            TColor oldColour;  // 0: not drawn
        } modes[] = {{smSelected, 0}, {smDimmed, 0x808080}, {smAll, kRed}};
        for (const auto& c : modes) {
            SCOPED_TRACE(c.mode);
            h.doc.m_tranGuiTran->m_storageMode = c.mode;
            const QImage image = Render(h.w, 400, 300);
            // Column 60 lies inside the first trace's column, 0 to 132, where the current value 1
            // is shown in every mode.
            EXPECT_EQ(guitest::Pixel(image, 60, yNow), kRed);
            EXPECT_EQ(guitest::Pixel(image, 60, yOld), c.oldColour ? c.oldColour : TranBckColor);
        }
    });
}

TEST(ToolPlots, TheACHistogramOnALogarithmicAxisPutsTopAndBottomAtThePlotEdges)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        doc.m_freqGuiTran->CreateRun();
        const double mags[] = {1, 1e-3};
        const TColor colours[] = {kRed, kBlue};
        for (int i = 0; i < 2; ++i) {
            CTrace* t = ACTrace(doc, i ? "V(b)" : "V(a)", ttV, colours[i], 1 << 13);
            CData* d = t->CreateRunData(true);
            d->AddFreqDataPoint(10, mags[i], 0);
            d->AddFreqDataPoint(1000, mags[i], 0);
        }
        doc.m_fcsX = 0;
        doc.m_fcsActive = true;
        doc.m_freqSettings->m_interval = 0;
        // The interval lies between the two samples at 10 and 1000, so the values have to be
        // interpolated.
        doc.m_freqSettings->m_left = 50;
        doc.m_freqSettings->m_right = 500;
        TToolWinForm* w = OpenKind(&doc, 13);
        ASSERT_NE(w, nullptr);
        w->m_scale->m_vlog = true;
        w->m_scale->m_top = 1;
        w->m_scale->m_bot = 1e-3;
        const QImage image = Render(w, 400, 300);
        const int m = w->m_margin, H = w->m_plotHeight;
        // Magnitude 1 equals the top of the axis and 1e-3 its bottom, so the lines fall on the
        // first and last row of the plot.
        EXPECT_EQ(BoxOf(image, kRed).top, m);
        EXPECT_NEAR(BoxOf(image, kBlue).top, m + H, 1);
        // On this axis the extremes are kept in decibels: 20 * log10(1) = 0 and 20 * log10(1e-3) =
        // -60.
        EXPECT_DOUBLE_EQ(w->m_valueMax, 0);
        EXPECT_NEAR(w->m_valueMin, -60, 1e-9);
    });
}

// Cursor marks as the user moves the cursor: the document's forwarder takes
// the old mark away and draws the new one; a full redraw keeps one mark.
TEST(ToolPlots, XYCursorMarksFollowTheTransientCursor)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        std::vector<std::array<double, 3>> points;
        for (int i = 0; i <= 400; ++i) {
            const double t = i / 400.0;
            points.push_back({t, std::sin(2 * kTestPi * t), std::cos(2 * kTestPi * t)});
        }
        TToolWinForm* w = XYWindow(doc, points, 0, 1).w;
        ASSERT_NE(w, nullptr);
        w->m_settings->m_cursors = true;
        CGuiTran* view = doc.m_tranGuiTran;
        view->m_cursor1->m_active = true;
        view->m_cursor1->m_pos = 0.25;  // (1, 0)
        // Tells whether a mark is drawn at (x, y) by comparing the window's picture with a fresh
        // rendering that has no marks. More than 4 differing pixels in a 13 by 13 square count as
        // a mark. The mapping must come from an earlier drawing, as it is read before Render.
        auto marked = [w](double x, double y) {
            const TPoint p{int(w->m_mapXScale * x + w->m_mapXOffset), int(w->m_mapYOffset - w->m_mapYScale * y)};
            const QRect all = w->PaintBox->rect();
            const QImage with = w->PaintBox->Composed(all).convertToFormat(QImage::Format_RGB32);
            // The picture without marks: exclusive-or draws nothing there.
            const QImage without = Render(w, all.width(), all.height());
            int changed = 0;
            for (int dy = -6; dy <= 6; ++dy)
                for (int dx = -6; dx <= 6; ++dx)
                    changed += with.pixel(p.x + dx, p.y + dy) != without.pixel(p.x + dx, p.y + dy);
            return changed > 4;
        };
        w->DrawPlot(true);
        EXPECT_TRUE(marked(1, 0));
        // An exclusive-or mark drawn twice in one place vanishes, so this second redraw checks
        // that one mark is left.
        w->DrawPlot(true);
        EXPECT_TRUE(marked(1, 0));
        view->m_cursor1->m_pos = 0.5;  // (0, -1)
        // Moves the mark without a full redraw: the old one has to be undone at its old place,
        // although the cursor's position has already changed.
        doc.DrawXYCursor();
        EXPECT_TRUE(marked(0, -1));
        EXPECT_FALSE(marked(1, 0));
        w->m_settings->m_cursors = false;
        w->DrawPlot(true);
        EXPECT_FALSE(marked(0, -1));
    });
}

}  // namespace tool_plots_test
