/*
 * Drives an AC plot window through its mouse, key, wheel, scroll bar and command handlers and
 * checks what each does to the axes, cursors, annotations, texts and zoom history. Freq opens a
 * fresh window per case and sets axes on which one pixel is one unit, so expected values can be
 * read off pixel coordinates. Cases mostly call the handlers directly, take a copy of the axes
 * before acting and compare afterwards. The last test sends Qt events instead, while a second
 * thread appends points to the run being drawn, to show that a held button holds no lock.
 */
#include "GuiTest.h"

#include "Annotation.h"
#include "Cursors.h"
#include "Data.h"
#include "FreqWin.h"
#include "TranText.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Mouse.h"
#include "PaintBox.h"
#include "Preferences.h"
#include "Scale.h"
#include "StoreLock.h"
#include "Trace.h"
#include "TranCurs.h"
#include "Traces.h"
#include "Tran.h"
#include "WinSettings.h"
#include "TList.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace freq_mouse_test {

using guitest::Keep;
using guitest::WithProgram;

// The handlers get the held button as part of the shift state: presses and moves carry it, while
// the release is passed without it.
constexpr ui::TShiftState kLeft = ui::ssLeft;

// A shown AC window with nothing drawn over the curves. Once laid out, the
// linear axes are set so that a pixel column x is frequency x and a row y
// is value lh - y (lh the line height), the phase pane alike from its top.
struct Freq {
    // The pointers below refer to objects reached through doc and are not deleted here; they are
    // set by the constructor once the window has been opened.
    CGuiDoc doc;
    TFreqWinForm* win = nullptr;
    CGuiTran* view = nullptr;
    CScale* scale = nullptr;
    CWinSettings* settings = nullptr;
    // Plot width, line height and magnitude pane height in pixels, as Linear() last read them.
    // They do not follow a later resize or a dragged divider.
    int W = 0, lh = 0, mh = 0;

    // Settings are made before OpenFreq so that the window opens with them. The resize comes
    // before Settle(), and Settle() before Linear(), because Linear() reads the laid-out sizes.
    // The cases that work in the phase pane or on the divider pass phaseMode 2.
    explicit Freq(int phaseMode = 0)
    {
        guitest::StopStartUpTimers();
        settings = doc.m_freqSettings;
        settings->m_floating = true;
        // With these hidden, a press in the plot cannot land on a legend, cursor or annotation.
        // Cases that need cursors or annotations switch them on themselves.
        settings->m_legend = settings->m_cursors = settings->m_annotations = false;
        doc.m_freqPhase = phaseMode;
        doc.m_freqPhaseRatio = 0.5;
        doc.OpenFreq(true);
        win = doc.m_freqWin;
        win->resize(800, 600);
        view = doc.m_freqGuiTran;
        view->m_tableCursors = false;
        scale = settings->m_scale;
        Settle();
        Linear();
    }
    ~Freq() { doc.OpenFreq(false); }
    // Runs the event loop until the show timer has stopped and no plot is pending; reading sizes
    // earlier could give those of an unfinished layout. Fails after 2 seconds.
    void Settle()
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !win->FreqWinShowTimer->isActive() && !win->PlotPending(); }, 2000));
    }
    // Repaints twice: first so that the sizes read next belong to the linear layout, then to draw
    // with the new edges. The top edge 0 lies at row lh and the bottom edge -mh at row lh + mh, so
    // row lh + 50 is value -50.
    void Linear()
    {
        scale->m_hlog = scale->m_vlog = scale->m_db = false;
        win->Repaint();
        W = win->m_plotWidth;
        lh = win->m_lineHeight;
        mh = win->m_magHeight;
        scale->m_left = 0;
        scale->m_right = W;
        scale->m_top = 0;
        scale->m_bot = -mh;
        scale->m_pht = 0;
        scale->m_phb = -win->m_phaseHeight;
        win->Repaint();
    }
    // A scale without a history list counts as having no entries.
    int History() const { return scale->m_history ? scale->m_history->Count() : 0; }
    // Appends a trace whose current run holds the points, each given as frequency, magnitude,
    // phase. It does not repaint, so a case that depends on drawn positions must do so afterwards.
    CTrace* Add(const std::vector<std::array<double, 3>>& points)
    {
        auto* t = new CTrace(view->m_traces);
        t->m_name = "V(a)";
        view->m_traces->Add(t);
        CData* d = t->CreateRunData(true);
        for (const auto& p : points)
            d->AddFreqDataPoint(p[0], p[1], p[2]);
        return t;
    }
    // Places the real pointer at a point of the paint box. FormMouseWheel and PaintBoxDblClick
    // take no coordinates, so their cases call this first.
    void MouseAt(TPoint p)
    {
        const QPoint g = win->PaintBox->mapToGlobal(QPoint(p.x, p.y));
        ui::Mouse::SetPos({g.x(), g.y()});
    }
    // A press, steps and release of the left button through the handlers.
    void Drag(ui::TShiftState mods, const std::vector<TPoint>& path, bool release = true)
    {
        // The path must hold at least one point; a single point gives a press and release without
        // a move. With release false the drag stays open, for a case that ends it another way.
        win->PaintBoxMouseDown(ui::TMouseButton::Left, mods | kLeft, path.front());
        for (size_t i = 1; i < path.size(); ++i)
            win->PaintBoxMouseMove(mods | kLeft, path[i]);
        if (release)
            win->PaintBoxMouseUp(ui::TMouseButton::Left, mods, path.back());
    }
    // Shows the cursors at a and b with the first one active. It also clears all three locks, so a
    // case that wants a lock must set it after this call.
    void Cursors(double a, double b)
    {
        settings->m_cursors = true;
        view->m_cursorsLocked = view->m_intervalLocked = view->m_screenLocked = false;
        view->m_cursor1->m_pos = a;
        view->m_cursor2->m_pos = b;
        view->m_cursor1->m_active = true;
        view->m_cursor2->m_active = false;
        win->Repaint();
    }
};

// Scale edges as a tuple-like list for one comparison.
struct Axes {
    double left, right, top, bot, pht, phb;
};
// Returns a copy, so axes taken before an action stay as they were while the scale changes.
Axes Of(const CScale* s)
{
    return {s->m_left, s->m_right, s->m_top, s->m_bot, s->m_pht, s->m_phb};
}
// The measured axes come first, the expected ones second. A tolerance of 0 demands exact equality,
// which is how cases state that nothing was touched.
void ExpectAxes(const Axes& a, const Axes& e, double tol)
{
    EXPECT_NEAR(a.left, e.left, tol);
    EXPECT_NEAR(a.right, e.right, tol);
    EXPECT_NEAR(a.top, e.top, tol);
    EXPECT_NEAR(a.bot, e.bot, tol);
    EXPECT_NEAR(a.pht, e.pht, tol);
    EXPECT_NEAR(a.phb, e.phb, tol);
}

// Each case gets its own window and must finish its drag, since the loop checks afterwards that no
// button is still considered down. The zoom cases pin that a side of 5 pixels is too short to zoom
// its axis and one of 20 is long enough; the exact limit between them is not tested.
TEST(FreqMouse, DragStates)
{
    WithProgram([] {
        const struct {
            const char* name;
            int phaseMode;
            std::function<void(Freq&)> run;
        } cases[] = {
            {"a Ctrl-drag of 5 pixels only repaints",
             0,
             [](Freq& f) {
                 const Axes before = Of(f.scale);
                 // Cleared so that the paint looked for below can only come from this drag.
                 f.win->m_calls.Clear();
                 f.Drag(ui::ssCtrl, {{100, 100}, {105, 104}});
                 ExpectAxes(Of(f.scale), before, 0);
                 EXPECT_EQ(f.History(), 0);
                 EXPECT_TRUE(f.win->m_calls.Has("FreqFormPaint"));
             }},
            {"20 x 5 zooms the frequency axis only",
             0,
             [](Freq& f) {
                 Axes e = Of(f.scale);
                 f.Drag(ui::ssCtrl, {{100, 100}, {120, 105}});
                 // Columns 100 and 120 are 100 and 120 Hz. The rectangle is 5 pixels high, so the
                 // other four edges must stay.
                 e.left = 100;
                 e.right = 120;
                 ExpectAxes(Of(f.scale), e, 1e-9);
                 EXPECT_EQ(f.History(), 1);
             }},
            {"5 x 20 zooms the value axis only",
             0,
             [](Freq& f) {
                 Axes e = Of(f.scale);
                 f.Drag(ui::ssCtrl, {{100, 100}, {105, 120}});
                 // Rows count downwards and values upwards: row 100 is value lh - 100 and becomes
                 // the top, row 120 is lh - 120 and becomes the bottom.
                 e.top = f.lh - 100;
                 e.bot = f.lh - 120;
                 ExpectAxes(Of(f.scale), e, 1e-9);
             }},
            {"5 x 20 in the phase pane zooms the phase axis only",
             2,
             [](Freq& f) {
                 Axes e = Of(f.scale);
                 // Value 0 of the phase axis lies one line height below the pane's top, so this
                 // row is phase -30 and the row 20 pixels lower is -50.
                 const int y = f.win->m_phaseRect.top + f.lh + 30;
                 f.Drag(ui::ssCtrl, {{100, y}, {105, y + 20}});
                 e.pht = -30;
                 e.phb = -50;
                 ExpectAxes(Of(f.scale), e, 1e-9);
             }},
            {"the divider: 2 pixels drag it, stopping at 20 % and 80 %; 3 pixels do not",
             2,
             [](Freq& f) {
                 const int split = f.win->m_splitY, h = f.win->PaintBox->height();
                 // Two pixels off the divider still grabs it, which state 14 shows. The moves then
                 // aim at 5 % of the height and at nearly 100 %, both beyond the limits, so the
                 // ratio must stop at 0.2 and 0.8.
                 f.win->PaintBoxMouseDown(ui::TMouseButton::Left, kLeft, {100, split + 2});
                 EXPECT_EQ(f.win->m_mouseState, 14);
                 f.win->PaintBoxMouseMove(kLeft, {100, h / 20});
                 EXPECT_DOUBLE_EQ(f.doc.m_freqPhaseRatio, 0.2);
                 f.win->PaintBoxMouseMove(kLeft, {100, h - 2});
                 EXPECT_DOUBLE_EQ(f.doc.m_freqPhaseRatio, 0.8);
                 f.win->PaintBoxMouseUp(ui::TMouseButton::Left, 0, {100, h - 2});
                 EXPECT_EQ(f.win->m_mouseState, 0);
                 // Read again, because the drag has moved the divider; the press 3 pixels away
                 // must be measured from the new place.
                 const int moved = f.win->m_splitY;
                 EXPECT_NEAR(moved, 0.8 * h, 1);
                 f.win->PaintBoxMouseDown(ui::TMouseButton::Left, kLeft, {100, moved - 3});
                 EXPECT_NE(f.win->m_mouseState, 14);
                 f.win->PaintBoxMouseUp(ui::TMouseButton::Left, 0, {100, moved - 3});
             }},
            {"a cursor dragged past the other becomes the second",
             0,
             [](Freq& f) {
                 f.Cursors(100, 200);
                 // The press takes the cursor at 100. At 150 it is still short of the other one,
                 // at 250 it has passed it: the untouched 200 becomes the first cursor and the
                 // dragged one the second, still active. The pair thus stays ordered by frequency.
                 f.Drag(0, {{100, 100}, {150, 100}, {250, 100}});
                 EXPECT_NEAR(f.view->m_cursor1->m_pos, 200, 1e-9);
                 EXPECT_NEAR(f.view->m_cursor2->m_pos, 250, 1e-9);
                 EXPECT_TRUE(f.view->m_cursor2->m_active);
                 EXPECT_FALSE(f.view->m_cursor1->m_active);
             }},
            {"an annotation anchor dragged to a frequency without value stays",
             0,
             [](Freq& f) {
                 // Magnitude 50 over 100 .. 300 Hz: the anchor at (200, lh - 50).
                 CTrace* t = f.Add({{100, 50, 0}, {200, 50, 0}, {300, 50, 0}});
                 CData* d = t->GetData(0);
                 auto* a = new CAnnotation(d);
                 a->m_t = 200;
                 a->m_txt = "note";
                 d->m_annotations->AddAnnotation(a);
                 f.settings->m_annotations = true;
                 f.win->Repaint();
                 // Read after the repaint that draws the annotation. The anchor is also the point
                 // to press, so its place is checked first.
                 const TPoint anchor = a->m_anchor[0];
                 EXPECT_EQ(anchor.x, 200);
                 EXPECT_EQ(anchor.y, f.lh - 50);
                 f.win->PaintBoxMouseDown(ui::TMouseButton::Left, kLeft, anchor);
                 ASSERT_EQ(f.win->m_mouseState, 19);
                 // Column 400 is 400 Hz, past the last point at 300 Hz, so the curve has no value
                 // there. The dragged tip must stay on the old anchor and the release must leave
                 // the frequency at 200.
                 f.win->PaintBoxMouseMove(kLeft, {400, anchor.y + 30});
                 EXPECT_EQ(f.win->m_dragPointer.x, anchor.x);
                 EXPECT_EQ(f.win->m_dragPointer.y, anchor.y);
                 f.win->PaintBoxMouseUp(ui::TMouseButton::Left, 0, {400, anchor.y + 30});
                 EXPECT_DOUBLE_EQ(a->m_t, 200);
                 // Along the curve it follows the pointer's column.
                 f.Drag(0, {anchor, {250, anchor.y + 30}});
                 // 250 Hz lies between two points, so the anchor is accepted there. The 30 rows
                 // the pointer is off the curve play no part.
                 EXPECT_NEAR(a->m_t, 250, 1e-9);
             }},
            {"a text's pointer dragged from beside its tip moves the tip by the travel",
             0,
             [](Freq& f) {
                 CTranText* text = f.settings->InsertText({400, 250});
                 text->m_offset = {-150, -100};
                 f.win->Repaint();
                 // The press is 2 right of and 1 below the tip at (400, 250). Travelling by (30,
                 // -20) must give (430, 230), not the pointer's own (432, 231). The offset has to
                 // change from (-150, -100) to (-180, -80) for the box to remain at (250, 150).
                 const TPoint from{text->m_p.x + 2, text->m_p.y + 1};
                 f.win->PaintBoxMouseDown(ui::TMouseButton::Left, kLeft, from);
                 ASSERT_EQ(f.win->m_mouseState, 10);
                 f.win->PaintBoxMouseMove(kLeft, {from.x + 30, from.y - 20});
                 f.win->PaintBoxMouseUp(ui::TMouseButton::Left, 0, {from.x + 30, from.y - 20});
                 EXPECT_EQ(text->m_p.x, 430);
                 EXPECT_EQ(text->m_p.y, 230);
                 // The box stays where it was.
                 EXPECT_EQ(text->m_p.x + text->m_offset.x, 250);
                 EXPECT_EQ(text->m_p.y + text->m_offset.y, 150);
             }},
            {"Esc in a zoom rectangle leaves the release nothing to do",
             0,
             [](Freq& f) {
                 const Axes before = Of(f.scale);
                 // The rectangle is 60 x 70 pixels, large enough to zoom both axes on release, so
                 // unchanged axes below really are the work of Esc.
                 f.Drag(ui::ssCtrl, {{100, 100}, {160, 170}}, false);
                 EXPECT_EQ(f.win->m_mouseState, 21);
                 int key = 27;
                 EXPECT_TRUE(f.win->FormKeyDown(key, ui::ssCtrl));
                 EXPECT_EQ(f.win->m_mouseState, 0);
                 f.win->PaintBoxMouseUp(ui::TMouseButton::Left, ui::ssCtrl, {160, 170});
                 ExpectAxes(Of(f.scale), before, 0);
                 EXPECT_EQ(f.History(), 0);
             }},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            // A new window per case, so edges, history and cursors left by one case cannot reach
            // the next.
            Freq f(c.phaseMode);
            c.run(f);
            EXPECT_FALSE(f.win->m_mouseDown);
        }
    });
}

// Checks axis and cursor arithmetic for keys, wheel turns, fits and double clicks. The cases set
// round edges over the one-unit-per-pixel axes so the results can be worked out by hand.
TEST(FreqMouse, KeysWheelAndFits)
{
    WithProgram([] {
        Keep<int> wheel(TranWheel);
        Keep<bool> invert(TranWheelInvertZoom);
        // The wheel mode and zoom direction are program-wide settings, so they are fixed here; the
        // wheel results below hold for mode 1 without inversion.
        TranWheel = 1;
        TranWheelInvertZoom = false;
        // Also requires FormKeyDown to return true, so a key the window does not take fails the
        // case.
        auto key = [](Freq& f, int k, ui::TShiftState mods) {
            int code = k;
            EXPECT_TRUE(f.win->FormKeyDown(code, mods));
        };
        const struct {
            const char* name;
            std::function<void(Freq&)> run;
        } cases[] = {
            {"Ctrl+Right with interval moves both by a twentieth",
             [&](Freq& f) {
                 // The axis now spans 1000 Hz, of which a twentieth is 50: the cursors go from 100
                 // and 300 to 150 and 350. The interval lock is set after Cursors(), which clears
                 // it.
                 f.scale->m_right = 1000;
                 f.Cursors(100, 300);
                 f.view->m_intervalLocked = true;
                 key(f, 39, ui::ssCtrl);
                 EXPECT_NEAR(f.view->m_cursor1->m_pos, 150, 1e-9);
                 EXPECT_NEAR(f.view->m_cursor2->m_pos, 350, 1e-9);
                 // Three decades: a step of 10^(3/20).
                 f.scale->m_hlog = true;
                 f.scale->m_left = 10;
                 f.scale->m_right = 1e4;
                 f.Cursors(100, 1000);
                 f.view->m_intervalLocked = true;
                 key(f, 39, ui::ssCtrl);
                 // The factor 10^0.15 is 1.41254, so 100 becomes 141.254 and 1000 becomes 1412.54.
                 // On a logarithmic axis the lock keeps the ratio of the cursors, not their
                 // difference.
                 EXPECT_NEAR(f.view->m_cursor1->m_pos, 141.254, 1e-3);
                 EXPECT_NEAR(f.view->m_cursor2->m_pos, 1412.54, 1e-2);
             }},
            {"Ctrl+Shift+Home fits the frequency axis only",
             [&](Freq& f) {
                 // The magnitudes 1 and 5 differ, so a fit that also touched the value axis would
                 // show up as a changed top or bottom.
                 f.Add({{10, 1, 0}, {1000, 5, 0}});
                 Axes e = Of(f.scale);
                 key(f, 36, ui::ssCtrl | ui::ssShift);
                 e.left = 10;
                 e.right = 1000;
                 ExpectAxes(Of(f.scale), e, 1e-9);
             }},
            {"Ctrl+Shift+PgUp zooms both axes",
             [&](Freq& f) {
                 // Both spans are halved about their middle: 0 .. 1000 becomes 250 .. 750 and 10
                 // .. -10 becomes 5 .. -5. The phase edges must stay.
                 f.scale->m_left = 0;
                 f.scale->m_right = 1000;
                 f.scale->m_top = 10;
                 f.scale->m_bot = -10;
                 Axes e = Of(f.scale);
                 key(f, 33, ui::ssCtrl | ui::ssShift);
                 e.left = 250;
                 e.right = 750;
                 e.top = 5;
                 e.bot = -5;
                 ExpectAxes(Of(f.scale), e, 1e-9);
             }},
            {"wheel steps 0.5 and 2 zoom about the pointer",
             [&](Freq& f) {
                 // 1000 .. 2000 Hz, the pointer a quarter in at 1250 Hz.
                 f.scale->m_left = 1000;
                 f.scale->m_right = 2000;
                 const TPoint p{f.W / 4, 100};
                 f.MouseAt(p);
                 // The column's exact fraction, W not being a multiple of 4.
                 const double q = double(p.x) / f.W, at = 1000 + 1000 * q;
                 // A delta of 120 is one step, so -60 is half a step in and the width becomes 1000
                 // / 2^0.5, about 707. The frequency under the pointer keeps its fraction q of the
                 // width: with q = 0.25 the edges are about 1073 and 1780.
                 EXPECT_TRUE(f.win->FormMouseWheel(0, -60));
                 const double w = 1000 / std::sqrt(2.0);
                 EXPECT_NEAR(f.scale->m_left, at - q * w, 1e-6);
                 EXPECT_NEAR(f.scale->m_right, at + (1 - q) * w, 1e-6);
                 // Back to the first range, so the second turn is not applied on top of the first.
                 // Two steps out widen 1000 by 2^2 to 4000, which for q = 0.25 gives 250 .. 4250.
                 f.scale->m_left = 1000;
                 f.scale->m_right = 2000;
                 EXPECT_TRUE(f.win->FormMouseWheel(0, 240));
                 EXPECT_NEAR(f.scale->m_left, at - q * 4000, 1e-6);
                 EXPECT_NEAR(f.scale->m_right, at + (1 - q) * 4000, 1e-6);
                 EXPECT_NEAR(at, 1250, 2);
                 EXPECT_EQ(f.History(), 2);
             }},
            {"VertFitScreen of constant magnitude 1 keeps six decades about 1",
             [&](Freq& f) {
                 f.Add({{10, 1, 0}, {100, 1, 0}, {1000, 1, 0}});
                 f.scale->m_left = 10;
                 f.scale->m_right = 1000;
                 f.scale->m_vlog = true;
                 // From 100 down to 1e-4 is six decades. Constant data has no spread to fit, so
                 // the span is kept and centred on 1: three decades up to 1000 and three down to
                 // 0.001.
                 f.scale->m_top = 100;
                 f.scale->m_bot = 1e-4;
                 f.win->VertFitScreen();
                 EXPECT_NEAR(f.scale->m_top, 1000, 1e-9);
                 EXPECT_NEAR(f.scale->m_bot, 0.001, 1e-15);
             }},
            {"VertPhaseFitScreen of phases about -45 gives -40 .. -50",
             [&](Freq& f) {
                 // The phases span only -46 .. -44; the fit is expected to widen that to -50 ..
                 // -40 rather than stop at the data's own extremes.
                 f.Add({{10, 1, -44}, {100, 1, -46}, {1000, 1, -45}});
                 f.scale->m_left = 10;
                 f.scale->m_right = 1000;
                 f.win->VertPhaseFitScreen();
                 EXPECT_NEAR(f.scale->m_pht, -40, 1e-9);
                 EXPECT_NEAR(f.scale->m_phb, -50, 1e-9);
             }},
            {"a double click with hidden cursors shows both there and clears the locks",
             [&](Freq& f) {
                 // All three locks are set beforehand, so that finding them clear afterwards
                 // proves the double click did it.
                 f.view->m_cursorsLocked = f.view->m_intervalLocked = f.view->m_screenLocked = true;
                 f.MouseAt({300, 100});
                 f.win->PaintBoxDblClick();
                 EXPECT_TRUE(f.settings->m_cursors);
                 EXPECT_NEAR(f.view->m_cursor1->m_pos, 300, 1e-9);
                 EXPECT_NEAR(f.view->m_cursor2->m_pos, 300, 1e-9);
                 EXPECT_FALSE(f.view->m_cursorsLocked || f.view->m_intervalLocked || f.view->m_screenLocked);
                 // Its own second press starts nothing.
                 f.win->PaintBoxMouseDown(ui::TMouseButton::Left, kLeft | ui::ssDouble, {300, 100});
                 EXPECT_FALSE(f.win->m_mouseDown);
             }},
            {"a double click with Shift centres the view without a history entry",
             [&](Freq& f) {
                 f.scale->m_left = 1000;
                 f.scale->m_right = 2000;
                 const Axes before = Of(f.scale);
                 // A quarter in both ways: 1250 Hz, value -mh / 4.
                 const TPoint p{f.W / 4, f.lh + f.mh / 4};
                 f.MouseAt(p);
                 // PaintBoxDblClick takes no keys either; this tells the window that Shift is down
                 // and Ctrl is not.
                 f.win->SetCtrlKey(p, false, true);
                 f.win->PaintBoxDblClick();
                 // Both spans are kept and only their centres move to the pointer. With mh = 400
                 // the value there is -100, so the top becomes 100 and the bottom -300; the phase
                 // edges stay.
                 const double v = f.lh - p.y, at = 1000 + 1000.0 * p.x / f.W;
                 EXPECT_NEAR(at, 1250, 2);
                 ExpectAxes(Of(f.scale),
                            {at - 500, at + 500, v + f.mh / 2.0, v - f.mh / 2.0, before.pht, before.phb}, 1e-6);
                 EXPECT_EQ(f.History(), 0);
             }},
            {"fits without finite data leave scale and history alone",
             [&](Freq& f) {
                 // No trace has been added in this case, so each fit finds nothing to work with.
                 const Axes before = Of(f.scale);
                 f.win->HorFitScreen();
                 f.win->VertFitScreen();
                 f.win->VertPhaseFitScreen();
                 ExpectAxes(Of(f.scale), before, 0);
                 EXPECT_EQ(f.History(), 0);
             }},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            Freq f;
            c.run(f);
        }
    });
}

TEST(FreqMouse, HintsCommandsAndBars)
{
    WithProgram([] {
        Keep<int> wheel(TranWheel);
        Keep<bool> invert(TranWheelInvertZoom);
        TranWheelInvertZoom = false;
        const struct {
            const char* name;
            std::function<void(Freq&)> run;
        } cases[] = {
            {"hints by keys, mode, divider and cursors",
             [](Freq& f) {
                 // Sets the point and keys, then compares the pointer shape and the status text.
                 // The text is trimmed, so padding around it does not matter.
                 auto hint = [&f](TPoint p, bool ctrl, bool shift, int pointer, const char* text) {
                     f.win->SetCtrlKey(p, ctrl, shift);
                     EXPECT_EQ(f.win->MousePointer(), pointer) << text;
                     EXPECT_EQ(f.win->FreqStatusPanel->text().trimmed().toStdString(), text);
                 };
                 hint({300, 100}, false, false, 10, "Double-click to show cursors");
                 hint({300, 100}, true, false, 12, "Click and drag to select zooming range");
                 hint({300, 100}, true, true, 14, "Click and drag to scroll graph");
                 f.Cursors(100, 200);
                 // Column 107 is 7 pixels from the cursor at 100 and still takes hold of it;
                 // column 150 is 50 from either cursor and does not.
                 hint({107, 100}, false, false, ui::crSizeWE, "Click and drag to move cursor");
                 hint({150, 100}, false, false, 10, "Click to move cursor");
                 // Choosing mode 1 by command gives the zoom hint without Ctrl, even at the column
                 // that offered the cursor a moment ago.
                 f.win->FreqCursExecute(1);
                 hint({107, 100}, false, false, 12, "Click and drag to select zooming range");
             }},
            {"the cursor modes as the keys give them",
             [](Freq& f) {
                 bool checked = false;
                 f.win->SetCtrlKey({0, 0}, false, true);
                 EXPECT_TRUE(f.win->FreqCursUpdate(2, &checked));
                 EXPECT_TRUE(checked);
                 f.win->SetCtrlKey({0, 0}, true, true);
                 f.win->FreqCursUpdate(1, &checked);
                 EXPECT_TRUE(checked);
                 f.win->SetCtrlKey({0, 0}, false, false);
                 // With no keys held the stored mode decides, and the value 7 is reported as item
                 // 0.
                 f.win->m_cursorMode = 7;
                 f.win->FreqCursUpdate(0, &checked);
                 EXPECT_TRUE(checked);
             }},
            {"screen to cursors, undo and redo",
             [](Freq& f) {
                 // The cursors are still hidden and nothing has been zoomed yet, so both calls
                 // must return false.
                 EXPECT_FALSE(f.win->FreqScreenToCursors(false));
                 EXPECT_FALSE(f.win->FreqUndo(false));
                 f.Cursors(200, 400);
                 ASSERT_TRUE(f.win->FreqScreenToCursors(true));
                 EXPECT_DOUBLE_EQ(f.scale->m_left, 200);
                 EXPECT_DOUBLE_EQ(f.scale->m_right, 400);
                 // Equal cursors at 300 on 10 .. 1000 Hz: the middle 505 lands on 300.
                 f.scale->m_hlog = true;
                 f.scale->m_left = 10;
                 f.scale->m_right = 1000;
                 f.Cursors(300, 300);
                 ASSERT_TRUE(f.win->FreqScreenToCursors(true));
                 // Both edges are multiplied by 300 / 505, giving about 5.94 .. 594. One common
                 // factor keeps the axis two decades wide.
                 EXPECT_NEAR(f.scale->m_left, 10 * 300 / 505.0, 1e-9);
                 EXPECT_NEAR(f.scale->m_right, 1000 * 300 / 505.0, 1e-9);
                 // Undo returns to 10 .. 1000, the edges set by hand just before the command, and
                 // not to the 200 .. 400 of the earlier one: the entry holds the axes as they were
                 // when the command ran.
                 ASSERT_TRUE(f.win->FreqUndo(true));
                 EXPECT_DOUBLE_EQ(f.scale->m_left, 10);
                 EXPECT_DOUBLE_EQ(f.scale->m_right, 1000);
                 ASSERT_TRUE(f.win->FreqRedo(true));
                 EXPECT_NEAR(f.scale->m_left, 10 * 300 / 505.0, 1e-9);
                 // The single undone step has been redone, so nothing is left to redo.
                 EXPECT_FALSE(f.win->FreqRedo(false));
             }},
            {"a thumb drag of the frequency bar, one history entry, no lock between events",
             [](Freq& f) {
                 // Data 0 .. 1000 Hz seen 100 wide: thumb 500 gives R = 1100 / 2.
                 f.Add({{0, 1, 0}, {1000, 1, 0}});
                 f.scale->m_right = 100;
                 int pos = 500;
                 // The first track event starts the tracking, which lasts until scEndScroll. Both
                 // track events together must leave a single history entry.
                 f.win->HorScrollBarScroll(scTrack, pos);
                 EXPECT_TRUE(f.win->m_scrollTracking);
                 EXPECT_EQ(f.view->m_tran->LockDepth(), 0);
                 // Set again before the second event, because the handler can write the position
                 // back, as the line step below shows. The left edge follows from the right one:
                 // 550 - 100 = 450.
                 pos = 500;
                 f.win->HorScrollBarScroll(scTrack, pos);
                 EXPECT_DOUBLE_EQ(f.scale->m_left, 450);
                 EXPECT_DOUBLE_EQ(f.scale->m_right, 550);
                 f.win->HorScrollBarScroll(scEndScroll, pos);
                 EXPECT_FALSE(f.win->m_scrollTracking);
                 EXPECT_EQ(f.History(), 1);
                 // A line step of the phase bar: the phase pane, thumb back in the middle.
                 pos = 3;
                 // The first argument 1 selects the phase bar, so the phase edge must move while
                 // the magnitude edge stays. The step adds its own history entry, the second.
                 const double pht = f.scale->m_pht, top = f.scale->m_top;
                 f.win->VertScrollBarScroll(1, scLineUp, pos);
                 EXPECT_EQ(pos, 500);
                 EXPECT_TRUE(f.win->m_phaseActive);
                 EXPECT_NE(f.scale->m_pht, pht);
                 EXPECT_EQ(f.scale->m_top, top);
                 EXPECT_EQ(f.History(), 2);
             }},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            Freq f;
            c.run(f);
        }

        // A wheel turn 2 pixels below the divider still zooms the magnitude.
        TranWheel = 2;
        // The two distances lie on either side of the divider's 2 pixel grab zone. The wheel mode
        // set above acts on the value axis of the pane it is aimed at.
        for (const int below : {2, 3}) {
            SCOPED_TRACE(below);
            Freq f(2);
            const Axes before = Of(f.scale);
            f.MouseAt({100, f.win->m_splitY + below});
            EXPECT_TRUE(f.win->FormMouseWheel(0, -120));
            const Axes after = Of(f.scale);
            // Each line checks both directions at once: at 2 pixels the phase edge must be
            // unchanged and the magnitude edge changed, at 3 pixels the other way round.
            EXPECT_EQ(after.pht == before.pht, below == 2);
            EXPECT_EQ(after.top == before.top, below == 3);
        }
    });
}

// A producer adds AC points while the user drags in the plot: its points
// keep arriving and no run-data lock is held between the events; a move
// without the button ends the drag as Esc does.
TEST(FreqMouse, PointsArriveWhileTheButtonIsHeld)
{
    // Run data, window and transient object are fetched before the thread starts and used by it
    // until the join, so f must outlive the producer.
    WithProgram([] {
        Freq f;
        CTrace* t = f.Add({{0, 0, 0}});
        CData* data = t->GetData(0);
        TFreqWinForm* w = f.win;
        CTran* tran = f.view->m_tran;
        // Shared by both threads, hence atomic: stop goes to the producer, added comes back from
        // it.
        std::atomic<bool> stop{false};
        std::atomic<int> added{0};
        std::thread producer([&] {
            // The upper bound ends the loop even if stop is never set.
            for (int i = 1; !stop && i < 100000; ++i) {
                {
                    // Held for one point and released at the end of the inner block, before the
                    // sleep, so the window's thread gets its turn to draw.
                    const CStoreLock lock(tran);
                    data->AddFreqDataPoint(i * 0.01, 100 * std::sin(i * 1e-2), 0);
                }
                added = i;
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
        const QPoint at(100, 100);
        QTest::mousePress(w->PaintBox, Qt::LeftButton, Qt::ControlModifier, at);
        EXPECT_EQ(tran->LockDepth(), 0);
        QTest::mouseMove(w->PaintBox, at + QPoint(50, 40));
        EXPECT_EQ(tran->LockDepth(), 0);
        EXPECT_EQ(w->m_mouseState, 21);
        const int atHold = added;
        // The button is down during this wait. A lock kept since the press would block the
        // producer, the count would stand still and the wait would fail after 5 seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return added > atHold + 20; }, 5000));
        QTest::mouseRelease(w->PaintBox, Qt::LeftButton, Qt::ControlModifier, at + QPoint(50, 40));
        EXPECT_EQ(tran->LockDepth(), 0);
        EXPECT_EQ(w->m_mouseState, 0);
        EXPECT_NEAR(f.scale->m_left, 100, 1e-9);

        // Taken after the first drag has zoomed, so the aborted second drag is compared with those
        // edges.
        const Axes before = Of(f.scale);
        QTest::mousePress(w->PaintBox, Qt::LeftButton, Qt::ControlModifier, at);
        QTest::mouseMove(w->PaintBox, at + QPoint(60, 30));
        EXPECT_EQ(w->m_mouseState, 21);
        // Built by hand to carry no button at all, like the first move seen after a release the
        // window never received. The rectangle is 70 x 30 pixels, so unchanged axes show that the
        // drag was dropped and not completed.
        QMouseEvent move(QEvent::MouseMove, QPointF(170, 130), w->PaintBox->mapToGlobal(QPointF(170, 130)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w->PaintBox, &move);
        EXPECT_EQ(w->m_mouseState, 0);
        EXPECT_FALSE(w->m_mouseDown);
        EXPECT_EQ(tran->LockDepth(), 0);
        ExpectAxes(Of(f.scale), before, 0);
        // Stop must be set before the join, or the join would wait for the whole loop. The join
        // must be reached on every path, since destroying a joinable std::thread ends the program;
        // the checks above are therefore EXPECT, which carry on after a failure.
        stop = true;
        producer.join();
    });
}

}  // namespace freq_mouse_test
