/*
 * Drives a TTranWinForm through its fits, zooms, scroll bars, mode switches, undo and redo, and
 * compares the time range, trace scales, offsets, history count and repaints with worked values.
 * Single operations sit in a table: each case gets a fresh fixture, a pass settles it, the call
 * logs are cleared, and the action is then run and judged. Separate tests cover zooming about a
 * point, the absence of a second queued pass, and the pixels the paint box shows when a cursor
 * leaves the plot. The vertical figures rest on u = (value - m_mid) / m_scale, which a vertical
 * fit brings to the range -1 to 1.
 */
#include "TranWinFixture.h"

#include <QImage>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace tran_zoom_test {

using guitest::TranFixture;
using guitest::WithProgram;

constexpr double kT = 1e-15;  // times, of a 1 ms screen
constexpr double kV = 1e-12;  // values and scales of order 1 to 10

// A ramp from 1 at 0 to 5 at 1 ms.
const std::vector<std::pair<double, double>> kRamp{{0, 1}, {1e-3, 5}};

int Entries(const TranFixture& f)
{
    return f.scale->m_history->Count();
}

// Looks a trace up by name, so a check does not depend on the order in which the set-up added the
// traces. The callers use the result at once, so the name must be one that the set-up gave.
CTrace* Named(const TranFixture& f, const char* name)
{
    for (int i = 0; i < f.traces->GetSize(); ++i)
        if (f.traces->At(i)->m_name == name)
            return f.traces->At(i);
    ADD_FAILURE() << "no trace " << name;
    return nullptr;
}

// The handlers take the position by reference and may write it back. Here pos is a copy, so
// literals can be passed and the written value is dropped; cases that check the written position
// call the handler directly.
void Scroll(TranFixture& f, void (TTranWinForm::*handler)(int, int&), int code, int pos)
{
    (f.win->*handler)(code, pos);
}

// One row of the table. The functions are std::function rather than plain pointers because some of
// the actions capture a handler.
struct Case {
    const char* name;
    std::function<void(TranFixture&)> setup;
    // Acts and checks; the history and the repaint are checked after it.
    std::function<void(TranFixture&)> act;
    // The growth of the history count over act, not the number of pushes: an entry that is
    // replaced or removed again does not show in it.
    int entries;  // history entries made
    // True if act led to a repaint, whether it was already done or is still queued when act
    // returns.
    bool repaints;
};

TEST(TranZoom, OperationsChangeWhatTheyShouldAndRecordTheirHistory)
{
    const auto hor = &TTranWinForm::HorScrollBarScroll;
    const auto analog = &TTranWinForm::AnalogScrollBarScroll;
    const Case cases[] = {
        {"horizontal fit of data at one time centres on it, width kept",
         [](TranFixture& f) { f.Analog("a", {{2e-3, 1}}); },
         [](TranFixture& f) {
             f.win->HorFitScreen();
             // All data lies at 2 ms, so its range has no width to fit. The 1 ms screen is kept
             // and centred: 2 ms - 0.5 ms gives a start of 1.5 ms.
             EXPECT_NEAR(f.scale->m_start, 1.5e-3, kT);
             EXPECT_NEAR(f.scale->m_screen, 1e-3, kT);
         },
         1, true},
        {"horizontal fit without data", [](TranFixture&) {},
         [](TranFixture& f) {
             f.win->HorFitScreen();
             EXPECT_EQ(f.scale->m_start, 0);
             EXPECT_EQ(f.scale->m_screen, 1e-3);
         },
         0, false},
        {"nothing while the mouse button is down", [](TranFixture& f) { f.Analog("a", kRamp); },
         [](TranFixture& f) {
             // Each of the five calls below must do nothing while this is set. The position change
             // has no value check of its own; it is covered by the expected 0 history entries and
             // no repaint.
             f.win->m_mouseDown = true;
             f.win->HorZoom(true);
             f.win->VertZoom(true);
             f.win->HorFitScreen();
             f.win->VertFitScreen();
             f.win->HorScreenPosition(1);
             EXPECT_EQ(f.scale->m_screen, 1e-3);
             EXPECT_EQ(f.traces->At(0)->m_scale, 10);
             f.win->m_mouseDown = false;
         },
         0, false},
        {"vertical fit, mode 1: a constant keeps its scale and is centred",
         [](TranFixture& f) {
             f.Analog("c", {{0, 3}, {1e-3, 3}})->m_selected = true;
             f.scale->m_vertMode = 1;
         },
         [](TranFixture& f) {
             f.win->VertFitScreen();
             // The range 3 to 3 has half-height 0, which cannot serve as a scale, so the old 10
             // stays and only the centre moves to 3.
             EXPECT_EQ(f.traces->At(0)->m_scale, 10);
             EXPECT_NEAR(f.traces->At(0)->m_mid, 3, kV);
         },
         1, true},
        {"vertical fit, mode 1: a negative scale stays negative",
         [](TranFixture& f) {
             CTrace* t = f.Analog("n", kRamp);  // 1 … 5
             t->m_selected = true;
             t->m_scale = -10;
             f.scale->m_vertMode = 1;
         },
         [](TranFixture& f) {
             f.win->VertFitScreen();
             // The ramp runs from 1 to 5: centre 3, half-height 2. The fit takes its size from the
             // data and its sign from the old scale, so -10 becomes -2 and the trace stays
             // inverted.
             EXPECT_NEAR(f.traces->At(0)->m_scale, -2, kV);
             EXPECT_NEAR(f.traces->At(0)->m_mid, 3, kV);
         },
         1, true},
        {"vertical fit, mode 0, no shown analog trace",
         [](TranFixture& f) {
             f.Analog("h", kRamp)->m_plot = false;
             f.Digital("d", {{0, 0}, {5e-4, 1}});
         },
         [](TranFixture& f) {
             // With nothing to fit, both the hidden analog trace and the digital one keep their
             // values. A history entry is made all the same, unlike the horizontal fit without
             // data, but nothing is repainted.
             f.win->VertFitScreen();
             for (int i = 0; i < f.traces->GetSize(); ++i) {
                 EXPECT_EQ(f.traces->At(i)->m_scale, 10);
                 EXPECT_EQ(f.traces->At(i)->m_mid, 0);
             }
         },
         1, false},
        {"vertical fit, mode 2, no shown analog trace",
         [](TranFixture& f) {
             f.Analog("h", kRamp)->m_plot = false;
             f.scale->m_vertMode = 2;
         },
         [](TranFixture& f) {
             f.win->VertFitScreen();
             // In mode 2 the fit works on the window pair m_ys and m_ym instead of the traces, so
             // it is the pair that must keep its neutral 1 and 0.
             EXPECT_EQ(f.scale->m_ys, 1);
             EXPECT_EQ(f.scale->m_ym, 0);
         },
         1, false},
        {"vertical fit, mode 0: the pane's common range fills the pane",
         [](TranFixture& f) {
             f.Analog("a", kRamp);                               // u 0.1 … 0.5
             f.Analog("b", {{0, -4}, {1e-3, -4}})->m_scale = 4;  // u -1
             f.Analog("h", kRamp)->m_plot = false;              // not fitted, follows
         },
         [](TranFixture& f) {
             f.win->VertFitScreen();
             // u -1 … 0.5: centre -0.25, half 0.75; a spans 0.47 … 1, b sits at -1.
             for (const char* name : {"a", "h"}) {
                 // The new scale is the old one times the half range, 10 * 0.75 = 7.5, and the new
                 // middle is the old one plus the old scale times the centre, 0 + 10 * -0.25 =
                 // -2.5. The hidden h gets the same change, although its data took no part in the
                 // range.
                 EXPECT_NEAR(Named(f, name)->m_scale, 7.5, kV) << name;
                 EXPECT_NEAR(Named(f, name)->m_mid, -2.5, kV) << name;
             }
             // The same step from scale 4: 4 * 0.75 = 3 and 4 * -0.25 = -1. The value -4 then
             // shows at (-4 + 1) / 3 = -1, the lower edge.
             EXPECT_NEAR(Named(f, "b")->m_scale, 3, kV);
             EXPECT_NEAR(Named(f, "b")->m_mid, -1, kV);
         },
         1, true},
        {"vertical zoom, mode 0: every analog trace of the active pane",
         [](TranFixture& f) {
             f.Panes(2);
             f.Analog("a", kRamp, 0);
             CTrace* b = f.Analog("b", kRamp, 0);
             // Hidden traces are zoomed too in mode 0, so that they keep their proportion to the
             // shown ones; b must go from 4 to 2.
             b->m_plot = false;
             b->m_scale = 4;
             f.Analog("c", kRamp, 1);
             f.Digital("d", {{0, 0}, {5e-4, 1}})->m_scale = 6;
             // The zoom acts on the active pane, so c in pane 1 must keep its 10.
             f.doc.m_activeAW = 0;
         },
         [](TranFixture& f) {
             f.win->VertZoom(true);
             EXPECT_EQ(Named(f, "a")->m_scale, 5);
             EXPECT_EQ(Named(f, "b")->m_scale, 2);
             EXPECT_EQ(Named(f, "c")->m_scale, 10);
             EXPECT_EQ(Named(f, "d")->m_scale, 6);
             EXPECT_EQ(Named(f, "a")->m_mid, 0);
         },
         1, true},
        {"vertical zoom, mode 1: the shown selected analog traces only",
         [](TranFixture& f) {
             f.Analog("a", kRamp)->m_selected = true;
             f.Analog("b", kRamp);
             CTrace* c = f.Analog("c", kRamp);
             c->m_selected = true;
             // Selected but hidden: in mode 1 this trace is no target, unlike a hidden trace in
             // mode 0.
             c->m_plot = false;
             CTrace* d = f.Digital("d", {{0, 0}, {5e-4, 1}});
             d->m_selected = true;
             d->m_scale = 6;
             f.scale->m_vertMode = 1;
         },
         [](TranFixture& f) {
             f.win->VertZoom(false);
             // Zooming out doubles the scale, 10 to 20. The others each miss one condition: b is
             // not selected, c is not shown and d is not analog.
             EXPECT_EQ(Named(f, "a")->m_scale, 20);
             EXPECT_EQ(Named(f, "b")->m_scale, 10);
             EXPECT_EQ(Named(f, "c")->m_scale, 10);
             EXPECT_EQ(Named(f, "d")->m_scale, 6);
         },
         1, true},
        {"a mode switch resets the window pair and keeps the trace scales",
         [](TranFixture& f) {
             CTrace* t = f.Analog("a", kRamp);
             t->m_scale = 7;
             t->m_mid = 2;
             // Start from a window pair that is not neutral, so that the reset to 1 and 0 can be
             // seen.
             f.scale->m_vertMode = 2;
             f.scale->m_ys = 3;
             f.scale->m_ym = 0.5;
         },
         [](TranFixture& f) {
             bool checked = false;
             // With true the call carries out the switch to the given mode; checked then tells
             // whether that mode is the current one.
             EXPECT_TRUE(f.win->TranVertMode(true, 0, &checked));
             EXPECT_TRUE(checked);
             EXPECT_EQ(f.scale->m_vertMode, 0);
             EXPECT_EQ(f.scale->m_ys, 1);
             EXPECT_EQ(f.scale->m_ym, 0);
             EXPECT_EQ(f.traces->At(0)->m_scale, 7);
             EXPECT_EQ(f.traces->At(0)->m_mid, 2);
         },
         1, true},
        {"choosing the current mode again", [](TranFixture& f) { f.scale->m_vertMode = 1; },
         [](TranFixture& f) {
             bool checked = false;
             EXPECT_TRUE(f.win->TranVertMode(true, 1, &checked));
             EXPECT_TRUE(checked);
             // With false the call only asks. Mode 1 is current, so mode 2 reports unchecked, and
             // asking must neither switch nor add to the history.
             EXPECT_TRUE(f.win->TranVertMode(false, 2, &checked));
             EXPECT_FALSE(checked);
         },
         0, false},
        {"reset, mode 1: the targets get scale 10 and offset 0",
         [](TranFixture& f) {
             CTrace* a = f.Analog("a", kRamp);
             a->m_selected = true;
             CTrace* b = f.Analog("b", kRamp);
             a->m_scale = b->m_scale = 3;
             a->m_mid = b->m_mid = 1;
             f.scale->m_vertMode = 1;
         },
         [](TranFixture& f) {
             // Only a is selected, so b keeps 3 and 1. The reset repaints but adds no history
             // entry.
             EXPECT_TRUE(f.win->TranHome(true));
             EXPECT_EQ(f.traces->At(0)->m_scale, 10);
             EXPECT_EQ(f.traces->At(0)->m_mid, 0);
             EXPECT_EQ(f.traces->At(1)->m_scale, 3);
             EXPECT_EQ(f.traces->At(1)->m_mid, 1);
         },
         0, true},
        {"time thumb: 0 ends the screen at the first time, 1000 starts it at the last",
         [](TranFixture& f) { f.Analog("a", {{1e-3, 0}, {5e-3, 1}}); },
         [hor](TranFixture& f) {
             // The data runs from 1 ms to 5 ms and the screen is 1 ms wide, so the thumb moves the
             // start from 0 to 5 ms. At either end the data just touches the edge of the screen.
             Scroll(f, hor, scTrack, 0);
             EXPECT_NEAR(f.scale->m_start + f.scale->m_screen, 1e-3, kT);
             Scroll(f, hor, scTrack, 1000);
             EXPECT_NEAR(f.scale->m_start, 5e-3, kT);
             EXPECT_TRUE(f.win->m_scrollTracking);
             // While the thumb is held the view is told of the change with 0; the call with 1 must
             // wait for the end of the drag. The logs were cleared before the action, so both
             // checks concern this drag alone. The whole drag makes a single history entry.
             EXPECT_TRUE(f.view->m_calls.Has("ScreenChanged 0"));
             EXPECT_FALSE(f.view->m_calls.Has("ScreenChanged 1"));
             Scroll(f, hor, scEndScroll, 1000);
             EXPECT_FALSE(f.win->m_scrollTracking);
             EXPECT_TRUE(f.view->m_calls.Has("ScreenChanged 1"));
             EXPECT_NEAR(f.scale->m_screen, 1e-3, kT);
         },
         1, true},
        {"time thumb without data covers -w to 0", [](TranFixture&) {},
         [hor](TranFixture& f) {
             Scroll(f, hor, scTrack, 0);
             // Without data the first and last times both count as 0, so the screen either ends
             // there, starting at -1 ms, or starts there.
             EXPECT_NEAR(f.scale->m_start, -1e-3, kT);
             Scroll(f, hor, scTrack, 1000);
             EXPECT_NEAR(f.scale->m_start, 0, kT);
             Scroll(f, hor, scEndScroll, 1000);
         },
         1, true},
        {"time bar steps: a tenth and four tenths of the width",
         [](TranFixture& f) { f.Analog("a", {{0, 0}, {5e-3, 1}}); },
         [](TranFixture& f) {
             int pos = 0;
             f.win->HorScrollBarScroll(scLineDown, pos);
             // A line step is 0.1 * 1 ms. The page step below adds 0.4 * 1 ms to it, giving 5e-4.
             // Each step is an operation of its own, hence two history entries.
             EXPECT_NEAR(f.scale->m_start, 1e-4, kT);
             // The handler must hand back the position it gave the bar, or the caller would put
             // the thumb elsewhere.
             EXPECT_EQ(pos, f.win->HorScrollBar->value());
             f.win->HorScrollBarScroll(scPageDown, pos);
             EXPECT_NEAR(f.scale->m_start, 5e-4, kT);
             EXPECT_FALSE(f.view->m_calls.Has("ScreenChanged 1"));
         },
         2, true},
        {"analog bar steps: a tenth and a half of the scale",
         [](TranFixture& f) {
             CTrace* t = f.Analog("a", kRamp);
             t->m_scale = 4;
             t->m_mid = 1;
         },
         [](TranFixture& f) {
             // An arbitrary position: a step must not depend on it, and the handler must replace
             // it with the resting position 500.
             int pos = 123;
             f.win->AnalogScrollBarScroll(scLineUp, pos);
             // Up raises the middle by 0.1 * 4, from 1 to 1.4. The page down below then takes off
             // 0.5 * 4, giving -0.6.
             EXPECT_NEAR(f.traces->At(0)->m_mid, 1.4, kV);
             EXPECT_EQ(pos, 500);
             f.win->AnalogScrollBarScroll(scPageDown, pos);
             EXPECT_NEAR(f.traces->At(0)->m_mid, -0.6, kV);
             EXPECT_EQ(f.traces->At(0)->m_scale, 4);
         },
         2, true},
        {"analog thumb from the middle to the top: two scales",
         [](TranFixture& f) {
             CTrace* t = f.Analog("a", kRamp);
             t->m_scale = 4;
             t->m_mid = 1;
         },
         [analog](TranFixture& f) {
             Scroll(f, analog, scTrack, 500);
             Scroll(f, analog, scTrack, 250);
             // Half of the way from 500 to 0 is one scale: 1 + 4 = 5. The top is two scales, 1 + 8
             // = 9. Both are measured from the middle of 1 at the start of the drag; adding to the
             // last result instead would give 13 at the top.
             EXPECT_NEAR(f.traces->At(0)->m_mid, 5, kV);
             Scroll(f, analog, scTrack, 0);
             EXPECT_NEAR(f.traces->At(0)->m_mid, 9, kV);
             int pos = 0;
             f.win->AnalogScrollBarScroll(scEndScroll, pos);
             // Unlike the time bar, this bar shows no place of its own: when the drag ends it
             // returns to its middle, ready for a move either way.
             EXPECT_EQ(pos, 500);
             EXPECT_FALSE(f.win->m_scrollTracking);
         },
         1, true},
        {"analog thumb, mode 2: the window centre by two of its scales",
         [](TranFixture& f) {
             f.Analog("a", kRamp);
             f.scale->m_vertMode = 2;
             f.scale->m_ys = 0.5;
         },
         [analog](TranFixture& f) {
             Scroll(f, analog, scTrack, 0);
             // Two window scales of 0.5 each move the centre from 0 to 1, while the trace's own
             // middle is left alone.
             EXPECT_NEAR(f.scale->m_ym, 1, kV);
             EXPECT_EQ(f.traces->At(0)->m_mid, 0);
             Scroll(f, analog, scEndScroll, 0);
         },
         1, true},
        {"a drag whose end was lost: ended, and the next drag starts afresh",
         [](TranFixture& f) {
             CTrace* t = f.Analog("a", kRamp);
             t->m_scale = 4;
             t->m_mid = 1;
         },
         [hor, analog](TranFixture& f) {
             Scroll(f, hor, scTrack, 500);
             // Stands in for the end event that never came. It must finish the drag just as
             // scEndScroll does, including the ScreenChanged call with 1.
             f.win->EndScrollTracking();
             EXPECT_FALSE(f.win->m_scrollTracking);
             EXPECT_TRUE(f.view->m_calls.Has("ScreenChanged 1"));
             Scroll(f, analog, scTrack, 250);  // +1 scale
             // A time-bar event ends the analog drag first.
             Scroll(f, hor, scLineUp, 0);
             Scroll(f, analog, scTrack, 250);
             // The first analog drag took the middle from 1 to 5. The second must start from there
             // and add another 4. Had the first still been running, the same thumb position would
             // have left it at 5. Three drags and one line step make the four history entries.
             EXPECT_NEAR(f.traces->At(0)->m_mid, 9, kV);
             Scroll(f, analog, scEndScroll, 250);
         },
         4, true},
        {"undo and redo restore the trace scales",
         [](TranFixture& f) { f.Analog("a", kRamp); },
         [](TranFixture& f) {
             // Two operations of different kinds, so each undo step can be told apart: first the
             // width returns from 0.5 ms to 1 ms, then the scale from 5 to 10.
             f.win->VertZoom(true);
             f.win->HorZoom(true);
             EXPECT_EQ(f.traces->At(0)->m_scale, 5);
             ASSERT_TRUE(f.win->TranUndo(true));  // before the time zoom
             EXPECT_EQ(f.traces->At(0)->m_scale, 5);
             EXPECT_NEAR(f.scale->m_screen, 1e-3, kT);
             ASSERT_TRUE(f.win->TranUndo(true));  // before the vertical zoom
             EXPECT_EQ(f.traces->At(0)->m_scale, 10);
             // With false the call asks whether a step is possible. Both entries are used up, so
             // it must say no.
             EXPECT_FALSE(f.win->TranUndo(false));
             ASSERT_TRUE(f.win->TranRedo(true));
             EXPECT_EQ(f.traces->At(0)->m_scale, 5);
             EXPECT_NEAR(f.scale->m_screen, 1e-3, kT);
             ASSERT_TRUE(f.win->TranRedo(true));  // the live end again
             EXPECT_EQ(f.traces->At(0)->m_scale, 5);
             EXPECT_NEAR(f.scale->m_screen, 5e-4, kT);
             // An index of -1 means that the live state is shown, not a stored one. The final
             // count of 2 also shows that walking back and forth leaves no extra entry behind.
             EXPECT_EQ(f.scale->m_historyIndex, -1);
             EXPECT_FALSE(f.win->TranRedo(false));
         },
         2, true},
        {"undo with an empty history stores the shown state only",
         [](TranFixture& f) { f.Analog("a", kRamp); },
         [](TranFixture& f) {
             // Called directly rather than through TranUndo, which reports below that there is
             // nothing to undo. The shown state is stored, yet it gives neither an undo nor a redo
             // step.
             f.win->UndoScale();
             EXPECT_EQ(Entries(f), 1);
             EXPECT_EQ(f.traces->At(0)->m_scale, 10);
             EXPECT_NEAR(f.scale->m_screen, 1e-3, kT);
             EXPECT_FALSE(f.win->TranUndo(false));
             EXPECT_FALSE(f.win->TranRedo(false));
             // The next push replaces that entry.
             f.win->HorZoom(true);
             // The zoom returns to the live state. The count stays at 1 because its push takes the
             // place of the stored entry instead of following it.
             EXPECT_EQ(f.scale->m_historyIndex, -1);
         },
         1, true},
    };
    WithProgram([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            TranFixture f;
            c.setup(f);
            // Settle the set-up first: a pass still queued from it would count as a repaint made
            // by the action.
            f.Pass();
            const int before = Entries(f);
            f.win->m_calls.Clear();
            f.view->m_calls.Clear();
            c.act(f);
            EXPECT_EQ(Entries(f) - before, c.entries);
            // A repaint shows in one of two ways: UpdateStorageTab in the window's log if the pass
            // has run, or a pending plot if it has not.
            EXPECT_EQ(f.win->m_calls.Has("UpdateStorageTab") || f.win->PlotPending(), c.repaints);
        }
    });
}

// The value an analog trace shows at a paint-box row, by the last pass.
double ValueAt(const CTrace* t, int y)
{
    // Inverts y = m_yOffset + m_yGain * value. Offset and gain date from the last pass, so a pass
    // must follow a change of scale before this is used.
    return (y - t->m_yOffset) / t->m_yGain;
}

// For zoom steps in both directions and modes 0 and 2, measures the time and value under a fixed
// point before and after. For example, a point at u = 0.5 with scale 10 and middle 0 shows 5; one
// step in makes the scale 5, so the middle must become 2.5 to keep it.
TEST(TranZoom, PointZoomsScaleBy2PowStepsAndKeepThePointsTimeAndValue)
{
    WithProgram([] {
        TranFixture f;
        CTrace* t = f.Curve("a", 0, 1e-3, 20, [](double x) { return std::sin(6e3 * x); });
        f.Pass();
        const CAW* pane = f.doc.GetActiveAW();
        ASSERT_NE(pane, nullptr);
        // Left of the middle and above it: neither zoom centre.
        const TPoint p{f.win->m_plotWidth / 4, pane->m_rect.top + (pane->m_rect.bottom - pane->m_rect.top) / 4};
        for (const int mode : {0, 2}) {
            for (const double steps : {0.125, 0.5, 1.0, 2.0}) {
                for (const bool in : {true, false}) {
                    SCOPED_TRACE("mode " + std::to_string(mode) + " steps " + std::to_string(steps) +
                                 (in ? " in" : " out"));
                    // Put everything back before each combination, since the factors would
                    // otherwise build up from one to the next. The pass below brings the trace's
                    // gain and offset into line before they are read.
                    f.scale->SetTranTime(0, 1e-3);
                    f.scale->m_vertMode = mode;
                    f.scale->m_ys = 1;
                    f.scale->m_ym = 0;
                    t->m_scale = 10;
                    t->m_mid = 0;
                    f.Pass();
                    const double time = f.scale->GetT(p.x, f.win->m_plotWidth);
                    const double value = ValueAt(t, p.y);
                    const int entries = Entries(f);

                    f.win->HorZoomPoint(in, p, steps);
                    f.win->VertZoomPoint(in, p, steps);
                    f.Pass();

                    // One step is a factor of two and fractions are allowed: two steps in give
                    // 0.25, half a step out gives about 1.414.
                    const double k = in ? std::exp2(-steps) : std::exp2(steps);
                    EXPECT_NEAR(f.scale->m_screen, 1e-3 * k, kT);
                    EXPECT_NEAR(f.scale->GetT(p.x, f.win->m_plotWidth), time, kT);
                    // Mode 2 zooms the window scale, which started at 1; mode 0 zooms the trace
                    // scale, which started at 10. Both ratios must equal k.
                    EXPECT_NEAR(mode == 2 ? f.scale->m_ys : t->m_scale / 10, k, kV);
                    if (mode == 2) {
                        EXPECT_EQ(t->m_scale, 10);
                    }
                    EXPECT_NEAR(ValueAt(t, p.y), value, kV);
                    // Zooming about a point leaves the history alone, unlike HorZoom and VertZoom.
                    EXPECT_EQ(Entries(f), entries);
                }
            }
        }

        // A separated pane zooms the one selected trace in mode 1 only.
        f.doc.GetAW(0)->m_separated = true;
        f.scale->m_vertMode = 0;
        t->m_scale = 10;
        t->m_selected = true;
        f.Pass();
        // Aimed at the top of the trace's own row, which the pass has just set for the separated
        // pane. In mode 0 the zoom must be ignored, although the trace is selected.
        f.win->VertZoomPoint(true, {p.x, t->m_rowTop}, 1);
        EXPECT_EQ(t->m_scale, 10);
        f.scale->m_vertMode = 1;
        f.win->VertZoomPoint(true, {p.x, t->m_rowTop}, 1);
        EXPECT_EQ(t->m_scale, 5);
    });
}

// A change of the traces' vertical place is painted once: no second pass
// is left queued behind the one that showed it.
TEST(TranZoom, AVerticalChangeIsPaintedOnce)
{
    const struct {
        const char* name;
        std::function<void(TranFixture&)> run;
    } cases[] = {
        {"zoom in", [](TranFixture& f) { f.win->VertZoom(true); }},
        {"fit", [](TranFixture& f) { f.win->VertFitScreen(); }},
        {"bar step", [](TranFixture& f) {
             int pos = TTranWinForm::kScrollMax / 2;
             f.win->AnalogScrollBarScroll(scLineUp, pos);
         }},
        {"up key", [](TranFixture& f) { f.win->DoKey(38); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WithProgram([&] {
            TranFixture f;
            f.Analog("a", kRamp);
            f.Pass();
            const double mid = f.traces->At(0)->m_mid, scale = f.traces->At(0)->m_scale;
            c.run(f);
            // Without a real change the next check would mean nothing, as an action that did
            // nothing would leave no pass queued either.
            EXPECT_TRUE(f.traces->At(0)->m_mid != mid || f.traces->At(0)->m_scale != scale);
            EXPECT_FALSE(f.win->PlotPending());
        });
    }
}

// After a run of the example, a click puts a cursor a quarter of the way
// in and Ctrl+PgUp (twice as close about the middle) moves it 16 pixels
// left of the plot: what the box shows over the label column is then the
// picture alone, and zooming back out shows the cursor on its column again.
TEST(TranZoom, ACursorLeftOfTheScreenStaysOutOfTheLabelColumn)
{
    WithProgram([] {
        CGuiDoc* doc = nullptr;
        CTrace* v = nullptr;
        TTranWinForm* w = guitest::RunRlcInTranWin(doc, v);
        ASSERT_NE(w, nullptr);
        doc->m_tranSettings->m_cursors = true;
        doc->m_labelsShow = true;
        // Cursors and labels are switched on first, so that this redraw lays out the label column
        // measured next.
        w->FullRedraw();
        ASSERT_GT(w->m_labelsRect.right - w->m_labelsRect.left, 40);
        CGuiTran* view = doc->m_tranGuiTran;
        const CAW* aw = doc->GetAW(0);
        const int y = (aw->m_rect.top + aw->m_rect.bottom) / 2;
        // The 8 pixels left of the quarter set the later place. Zooming in by two about the middle
        // doubles the distance from it: W/2 - 2 * (W/4 + 8) = -16, for a plot W wide.
        const int x = w->m_analogRect.left + w->m_plotWidth / 4 - 8;
        QTest::mouseClick(w->PaintBox, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
        const double clicked = view->m_scale->GetT(x - w->m_analogRect.left, w->m_plotWidth);
        // The click moves one of the two cursors; the one now nearer to the clicked time is taken.
        // The check below allows two pixels' worth of time.
        CTranCurs* cursor = std::abs(view->m_cursor1->m_pos - clicked) < std::abs(view->m_cursor2->m_pos - clicked)
                                ? view->m_cursor1
                                : view->m_cursor2;
        ASSERT_NEAR(cursor->m_pos, clicked, 2 * view->m_scale->m_screen / w->m_plotWidth);

        QTest::keyClick(w->PaintBox, Qt::Key_PageUp, Qt::ControlModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w->PlotPending(); }, 2000));
        // m_x counts from the left edge of the plot, so it is negative here. The cursor must lie
        // well inside the label column, or finding no ink there would prove nothing.
        const int at = w->m_analogRect.left + cursor->m_x;
        ASSERT_LT(at, w->m_analogRect.left - 8);
        ASSERT_GT(at, w->m_labelsRect.left + 8);
        // The grab holds what the widget really shows, the image alone what lies beneath its
        // overlays. Pixels that differ are therefore overlay drawing. The sizes must match,
        // because both are read at the same column and row.
        QImage shown = w->PaintBox->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage& picture = w->PaintBox->Image();
        ASSERT_EQ(shown.size(), picture.size());
        int inked = 0;
        for (int row = aw->m_rect.top; row < aw->m_rect.bottom; ++row)
            for (int col = w->m_labelsRect.left; col < w->m_analogRect.left; ++col)
                inked += shown.pixel(col, row) != picture.pixel(col, row);
        EXPECT_EQ(inked, 0);

        QTest::keyClick(w->PaintBox, Qt::Key_PageDown, Qt::ControlModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w->PlotPending(); }, 2000));
        const int back = w->m_analogRect.left + cursor->m_x;
        // Zooming out undoes the doubling, so the cursor returns to the clicked column, give or
        // take two pixels.
        EXPECT_NEAR(back, x, 2);
        shown = w->PaintBox->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int marked = 0;
        // The converse check: on its own column the cursor must now differ from the picture.
        // Twenty rows are left out at either end of the pane, and more than 10 differing rows are
        // enough, so the line need not show in every row.
        for (int row = aw->m_rect.top + 20; row < aw->m_rect.bottom - 20; ++row)
            marked += shown.pixel(back, row) != w->PaintBox->Image().pixel(back, row);
        EXPECT_GT(marked, 10);
        doc->StopTran(true);
    });
}

}  // namespace tran_zoom_test
