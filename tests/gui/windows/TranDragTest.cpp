/*
 * Exercises the drags in the plot by calling the window's mouse handlers with pixel positions. A
 * press chooses the drag from what lies under the point, the cursor mode and the keys, and keeps
 * it in m_mouseState; moves continue it, and the release returns the state to 0. Zoom, legend,
 * text and annotation drags show a frame in the overlay, while cursor and scroll drags change the
 * view as the mouse moves. Rectangles, anchors and gains are valid only after f.Pass(), so a scene
 * is built first, passed once and then measured. The number of history entries tells which drags
 * can be undone.
 */
#include <QTimer>

#include "TranWinFixture.h"

#include "Annotation.h"
#include "Overlay.h"
#include "TList.h"
#include "Tran.h"
#include "TranText.h"

#include <array>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace tran_drag_test {

using guitest::Centre;
using guitest::TranFixture;
using guitest::WithProgram;

// Times are in seconds throughout; this factor lets the scenes be written in milliseconds.
constexpr double kMs = 1e-3;

// The keys are added to the left button, so ssShift here means a left press with Shift held.
void Press(TranFixture& f, TPoint p, ui::TShiftState keys = 0)
{
    f.win->PaintBoxMouseDown(ui::TMouseButton::Left, ui::ssLeft | keys, p);
}
// Reports the left button as held. Without that flag the window takes the release as lost and ends
// the drag, as MoveWithoutTheButtonEndsTheDrag shows.
void Move(TranFixture& f, TPoint p)
{
    f.win->PaintBoxMouseMove(ui::ssLeft, p);
}
// No button in the shift state: at the release the left button is already up.
void Release(TranFixture& f, TPoint p)
{
    f.win->PaintBoxMouseUp(ui::TMouseButton::Left, 0, p);
}
// A press, a step halfway, the step to `to` and the release there.
void Drag(TranFixture& f, TPoint from, TPoint to)
{
    // The halfway step shows whether movement is counted from the press or added up. For a drag of
    // 30 pixels the moves lie 15 and 30 from the start, and the result must be 30, not 45.
    Press(f, from);
    Move(f, {(from.x + to.x) / 2, (from.y + to.y) / 2});
    Move(f, to);
    Release(f, to);
}

int History(const TranFixture& f)
{
    return f.scale->m_history->Count();
}

// Returns a copy, so that a picture of the overlay taken earlier can be compared after the window
// has drawn something else.
std::vector<ui::OverlayPrimitive> Overlay(const TranFixture& f)
{
    return {f.win->PaintBox->Overlays().begin(), f.win->PaintBox->Overlays().end()};
}

// The label rectangle and the anchor are not known yet when this returns; they are filled in by
// the next pass.
CAnnotation* Annotate(CTrace* trace, double t)
{
    auto* a = new CAnnotation(trace->m_data);
    a->m_t = t;
    trace->m_data->m_annotations->AddAnnotation(a);
    return a;
}

// The time one pixel of the plot spans.
double Pixel(const TranFixture& f)
{
    // For example, a 1 ms screen on a plot 500 pixels wide gives 2 µs per pixel. A zoom changes
    // the result, so tests that zoom take it beforehand.
    return f.scale->m_screen.load() / f.win->m_plotWidth;
}

// One scene holding every kind of drag: the press picks the state, the
// release at the same point ends it.
TEST(TranDrag, PressPicksTheDrag)
{
    WithProgram([&] {
        TranFixture f;
        // The screen runs from 0.5 to 1.5 ms of data lasting 2 ms, so both preview handles lie
        // inside the preview with room on their outer sides.
        f.scale->SetTranTime(0.5 * kMs, 1 * kMs);
        CTrace* analog = f.Analog("a", {{0, 0}, {2 * kMs, 2}});
        analog->m_preview = true;
        f.Digital("d", {{0, 0}, {1 * kMs, 1}, {2 * kMs, 0}});
        f.Panes(2);
        f.settings->m_legend = true;
        f.settings->m_legendY = 0.75;
        f.settings->m_annotations = true;
        CTranText* text = f.settings->InsertText({400, 250});
        // The box centre is the tip plus this offset, (400 - 220, 250 - 100) = (180, 150), well
        // away from the tip, so the two can be hit separately.
        text->m_offset = {-220, -100};
        CAnnotation* note = Annotate(analog, 0.9 * kMs);
        f.Pass();
        TTranWinForm* w = f.win;

        const int left = w->m_analogRect.left;
        const int c = (w->m_previewRect.bottom - w->m_previewRect.top) / 2;
        // The markers' positions count from the left edge of the plot, so that edge is added to
        // get window pixels.
        const int L = left + f.doc.m_previewLeft->m_x, R = left + f.doc.m_previewRight->m_x;
        // A point on the bare graph. It must not touch the text, the legend, the annotation or a
        // divider, since the cases that use it test the mode and the keys alone.
        const TPoint graph{f.X(1.3 * kMs), f.doc.GetAW(0)->m_rect.top + 20};
        // The same graph point gives different drags: Shift in mode 0 scrolls like mode 2 (state
        // 20), and Ctrl overrides mode 2 and zooms like mode 1 (state 21). With cursors hidden in
        // mode 0 nothing starts, yet m_mouseDown is still set.
        const struct {
            const char* name;
            TPoint p;
            int mode;
            ui::TShiftState keys;
            bool cursors;
            int state;
        } cases[] = {
            {"legend frame", {f.settings->m_legendRect.left, Centre(f.settings->m_legendRect).y}, 0, 0, false, 8},
            {"text box", Centre(text->m_rect), 0, 0, false, 9},
            {"text pointer", text->m_p, 0, 0, false, 10},
            {"preview left handle", {L - 10, c}, 0, 0, false, 11},
            {"preview right handle", {R + 10, c}, 0, 0, false, 12},
            {"preview band", {(L + R) / 2, c}, 0, 0, false, 13},
            {"preview divider", {left + 500, f.doc.m_previewPosition}, 0, 0, false, 15},
            {"digital divider", {left + 500, f.doc.m_digitalPosition}, 0, 0, false, 16},
            {"pane divider", {left + 500, f.doc.GetAW(1)->m_splitterY}, 0, 0, false, 17},
            {"annotation label", Centre(note->m_rect[0]), 0, 0, false, 18},
            {"annotation anchor", note->m_anchor[0], 0, 0, false, 19},
            {"graph with Shift", graph, 0, ui::ssShift, false, 20},
            {"graph in scroll mode", graph, 2, 0, false, 20},
            {"graph with Ctrl", graph, 2, ui::ssCtrl, false, 21},
            {"graph in zoom mode", graph, 1, 0, false, 21},
            {"graph with cursors", graph, 0, 0, true, 22},
            {"graph, cursors hidden", graph, 0, 0, false, 0},
            {"graph in shift mode", graph, 3, ui::ssShift, false, 23},
            {"label column", {w->m_labelsRect.left + 5, analog->m_rowTop + 3}, 1, 0, false, 0},
        };
        for (const auto& k : cases) {
            SCOPED_TRACE(k.name);
            w->m_cursMode = k.mode;
            f.settings->m_cursors = k.cursors;
            // The mouse hovers over the point before the press, as it would in use. With no button
            // held this starts no drag.
            w->PaintBoxMouseMove(k.keys, k.p);
            Press(f, k.p, k.keys);
            EXPECT_TRUE(w->m_mouseDown);
            EXPECT_EQ(w->m_mouseState, k.state);
            // The scene is shared by all cases, so a release at the press point must move nothing,
            // or the points worked out above would miss their targets.
            Release(f, k.p);
            EXPECT_FALSE(w->m_mouseDown);
            EXPECT_EQ(w->m_mouseState, 0);
            w->PaintBoxMouseMove(0, k.p);
        }
    });
}

TEST(TranDrag, PressAndReleaseAtOnePointChangeNothing)
{
    // The first flag chooses between text and annotation. Then onLabel matters only for an
    // annotation and textBox only for a text.
    const struct {
        const char* name;
        bool annotation;
        bool onLabel;
        bool textBox;
    } cases[] = {
        {"text box", false, false, true},
        {"text pointer", false, false, false},
        {"annotation label", true, true, false},
        {"annotation anchor", true, false, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        WithProgram([&] {
            TranFixture f;
            CTrace* trace = f.Analog("a", {{0, -1}, {1 * kMs, 1}});
            f.settings->m_annotations = true;
            CTranText* text = f.settings->InsertText({400, 250});
            text->m_offset = {-150, -100};
            CAnnotation* note = Annotate(trace, 0.7 * kMs);
            f.Pass();
            // Off the exact spot, within the hit tolerance.
            TPoint p = k.annotation ? (k.onLabel ? Centre(note->m_rect[0]) : note->m_anchor[0])
                                    : (k.textBox ? Centre(text->m_rect) : text->m_p);
            // With the mouse a little off, a drag that put the object at the mouse, and did not
            // add the movement since the press, would shift it by (2, 1) and be noticed.
            p = {p.x + 2, p.y + 1};
            const TPoint tip = text->m_p, box = text->m_offset, offset = note->m_offset;
            const double t = note->m_t;

            // Taken before the press, to see the frame come and go.
            const auto shown = Overlay(f);
            Press(f, p);
            EXPECT_NE(f.win->m_mouseState, 0);
            EXPECT_NE(Overlay(f), shown) << "the frame shows";
            Release(f, p);
            EXPECT_EQ(text->m_p.x, tip.x);
            EXPECT_EQ(text->m_p.y, tip.y);
            EXPECT_EQ(text->m_offset.x, box.x);
            EXPECT_EQ(text->m_offset.y, box.y);
            EXPECT_EQ(note->m_offset.x, offset.x);
            EXPECT_EQ(note->m_offset.y, offset.y);
            // Compared exactly: a time worked out again from the pixel would be rounded and
            // differ, even without any movement.
            EXPECT_EQ(note->m_t, t);
            EXPECT_EQ(Overlay(f), shown) << "the frame is gone";
        });
    }
}

TEST(TranDrag, TextDragsMoveTheItemItsBoxOrItsTip)
{
    // d = (30, -20). The box centre is m_p + m_offset.
    const struct {
        const char* name;
        bool locked;
        bool onBox;
        TPoint tip;
        TPoint centre;
    } cases[] = {
        {"box of a free item: all of it", false, true, {430, 230}, {280, 130}},
        {"box of a locked item: the box only", true, true, {400, 250}, {280, 130}},
        {"pointer: the tip only", false, false, {430, 230}, {250, 150}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        WithProgram([&] {
            TranFixture f;
            CTranText* text = f.settings->InsertText({400, 250});
            text->m_offset = {-150, -100};
            // A locked item keeps its tip when the box is dragged, so the whole movement goes into
            // the offset: (-150, -100) becomes (-120, -120), and 400 - 120 = 280, 250 - 120 = 130.
            text->m_lock = k.locked;
            f.Pass();
            // Off the tip, within its reach: the tip moves with the drag, as
            // its frame showed, and does not jump to the mouse.
            const TPoint from = k.onBox ? Centre(text->m_rect) : TPoint{text->m_p.x + 2, text->m_p.y + 1};
            Drag(f, from, {from.x + 30, from.y - 20});
            EXPECT_EQ(text->m_p.x, k.tip.x);
            EXPECT_EQ(text->m_p.y, k.tip.y);
            // When only the tip moves, the offset has to change the other way for the box to stay:
            // the tip at (430, 230) with the offset (-180, -80) keeps the centre at (250, 150).
            EXPECT_EQ(text->m_p.x + text->m_offset.x, k.centre.x);
            EXPECT_EQ(text->m_p.y + text->m_offset.y, k.centre.y);
        });
    }
}

TEST(TranDrag, LegendFollowsTheDragAndIgnoresEsc)
{
    WithProgram([&] {
        TranFixture f;
        f.Analog("a", {{0, 0}, {1 * kMs, 1}});
        f.settings->m_legend = true;
        f.settings->m_legendX = 0.6;
        f.settings->m_legendY = 0.3;
        f.Pass();
        const TRect before = f.settings->m_legendRect;
        const auto shown = Overlay(f);
        const TPoint from{before.left, Centre(before).y};
        Press(f, from);
        Move(f, {from.x - 40, from.y + 25});
        // Unlike a zoom rectangle, a legend drag goes on after this call: the state stays 8 and
        // the next moves still count.
        f.win->CancelDrag();
        EXPECT_EQ(f.win->m_mouseState, 8);
        EXPECT_NE(Overlay(f), shown) << "the frame stays";
        Move(f, {from.x - 80, from.y + 50});
        Release(f, {from.x - 80, from.y + 50});
        // The release stores the legend's place as fractions of the plot; its rectangle in pixels
        // is worked out again only by a pass.
        f.Pass();
        // The drawn legend lands where the frame was let go, within the
        // rounding of its fractions.
        const TRect after = f.settings->m_legendRect;
        EXPECT_NEAR(after.left, before.left - 80, 1);
        EXPECT_NEAR(after.right, before.right - 80, 1);
        EXPECT_NEAR(after.top, before.top + 50, 1);
        EXPECT_EQ(Overlay(f), shown);
    });
}

// Cursors at c1 and c2 ms; a press at `press`, then moves; the first
// cursor never lies right of the second on the way.
TEST(TranDrag, CursorDrags)
{
    // With cursors at 0.2 and 0.6 ms the middle is 0.4 ms, so a press at 0.45 takes the second
    // cursor and one at 0.35 the first. The chosen cursor jumps to the press, even without a move.
    const struct {
        const char* name;
        double c1, c2;
        bool locked;
        double press;
        std::vector<double> moves;
        double e1, e2;
        bool secondActive;
    } cases[] = {
        {"right of the middle takes the second", 0.2, 0.6, false, 0.45, {}, 0.2, 0.45, true},
        {"far right of both, still the second", 0.2, 0.6, false, 0.9, {}, 0.2, 0.9, true},
        {"left of the middle takes the first", 0.2, 0.6, false, 0.35, {}, 0.35, 0.6, false},
        {"across and back: roles swap", 0.3, 0.6, false, 0.25, {0.5, 0.8, 0.1}, 0.1, 0.6, false},
        {"interval locked: both move", 0.2, 0.6, true, 0.5, {0.7}, 0.3, 0.7, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        WithProgram([&] {
            TranFixture f;
            f.settings->m_cursors = true;
            CTranCurs* c1 = f.view->m_cursor1;
            CTranCurs* c2 = f.view->m_cursor2;
            // Set before the pass, which turns the times into the pixel positions m_x compared
            // below.
            c1->m_pos = k.c1 * kMs;
            c2->m_pos = k.c2 * kMs;
            f.view->m_intervalLocked = k.locked;
            f.Pass();
            const int y = f.doc.GetAW(0)->m_rect.top + 50;
            // Checked after the press and after each move, in time and in pixels, because a wrong
            // order halfway could be gone again at the end.
            auto ordered = [&] {
                EXPECT_LE(c1->m_pos, c2->m_pos);
                EXPECT_LE(c1->m_x, c2->m_x);
            };
            Press(f, {f.X(k.press * kMs), y});
            EXPECT_EQ(f.win->m_mouseState, 22);
            ordered();
            int x = f.X(k.press * kMs);
            // In "across and back" the first cursor is dragged from 0.3 to 0.5 and then to 0.8 ms,
            // past the second at 0.6. The roles swap, leaving 0.6 and 0.8. Back at 0.1 they swap
            // again, which ends with 0.1 and 0.6 and the first cursor active.
            for (double t : k.moves) {
                x = f.X(t * kMs);
                Move(f, {x, y});
                ordered();
            }
            Release(f, {x, y});
            // The cursor under the mouse stands at its pixel's time.
            const double tolerance = 1.5 * Pixel(f);
            EXPECT_NEAR(c1->m_pos, k.e1 * kMs, tolerance);
            EXPECT_NEAR(c2->m_pos, k.e2 * kMs, tolerance);
            EXPECT_EQ(c2->m_active, k.secondActive);
            // Exactly one of the two is active, whichever was dragged last.
            EXPECT_NE(c1->m_active, c2->m_active);
            if (k.locked) {
                // Both cursors move by the same amount, so the interval is kept far more closely
                // than the one and a half pixels allowed for the positions. From 0.2 and 0.6 a
                // drag to 0.7 gives 0.3 and 0.7.
                EXPECT_NEAR(c2->m_pos - c1->m_pos, (k.c2 - k.c1) * kMs, 1e-12);
            }
        });
    }
}

TEST(TranDrag, PaneDividerKeepsEveryPaneAtLeast42High)
{
    using Heights = std::array<int, 3>;
    // Three panes of heights h; moves of the divider from where it began.
    const struct {
        // Moves are distances from the divider's first position, not from the previous move; a 0
        // stands for a distance worked out from the heights in the loop. The expected heights come
        // from the ones measured before the drag, and their sum stays the same.
        const char* name;
        int divider;
        std::vector<int> moves;
        std::function<Heights(const Heights&)> expect;
    } cases[] = {
        {"down a little", 1, {50}, [](const Heights& h) { return Heights{h[0] + 50, h[1] - 50, h[2]}; }},
        {"down past the next pane's room: the one after gives the rest", 1, {0},
         [](const Heights& h) { return Heights{h[0] + h[1] - 32, 42, h[2] - 10}; }},
        {"down to the end and on: the panes below stop at 42", 1, {1000, 2000},
         [](const Heights& h) { return Heights{h[0] + h[1] + h[2] - 84, 42, 42}; }},
        {"up to the top and on: the panes above stop at 42", 2, {-1000, -2000},
         [](const Heights& h) { return Heights{42, 42, h[0] + h[1] + h[2] - 84}; }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        WithProgram([&] {
            TranFixture f;
            f.Panes(3);
            f.Pass();
            ASSERT_EQ(f.doc.GetAWSize(), 3);
            Heights h;
            for (int i = 0; i < 3; ++i)
                h[size_t(i)] = f.doc.GetAW(i)->m_height;
            // The first case takes 50 pixels from the middle pane, which must then still be higher
            // than 42.
            ASSERT_GT(h[1], 92);
            const int history = History(f);
            const int y = f.doc.GetAW(k.divider)->m_splitterY;
            const int x = f.X(0.5 * kMs);
            Press(f, {x, y});
            ASSERT_EQ(f.win->m_mouseState, 17);
            int to = y;
            // With three panes of 100, for example, the 0 becomes 100 - 42 + 10 = 68. The first
            // pane grows to 168, the middle one stops at 42 after giving 58, and the third gives
            // the other 10 and has 90.
            for (int dy : k.moves) {
                // 0: ten pixels more than the pane below has above 42.
                to = y + (dy != 0 ? dy : h[1] - 42 + 10);
                Move(f, {x, to});
            }
            Release(f, {x, to});
            f.Pass();

            const Heights e = k.expect(h);
            const double a = h[0] + h[1] + h[2];
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(f.doc.GetAW(i)->m_height, e[size_t(i)]) << "pane " << i;
                // Each pane also keeps its share of the total height, and the drag has to update
                // it together with the height.
                EXPECT_NEAR(f.doc.GetAW(i)->m_ratio, e[size_t(i)] / a, 1e-12) << "pane " << i;
            }
            // Two neighbouring dividers are apart by the height of the pane between them plus 3
            // pixels.
            EXPECT_EQ(f.doc.GetAW(2)->m_splitterY, f.doc.GetAW(1)->m_splitterY + e[1] + 3);
            // Resizing panes leaves no history entry.
            EXPECT_EQ(History(f), history);
        });
    }
}

// A zoom rectangle from (0.2 ms, 40 pixels into the pane) spanning dx by
// dy pixels; narrow or low ones zoom along one axis only.
TEST(TranDrag, ZoomRectangle)
{
    // The limit is 8 pixels on each axis, tested separately, so 7 on one axis leaves that axis
    // alone. The -7 is an upward drag and shows that the size counts without its sign.
    const struct {
        const char* name;
        int dx, dy;
        bool fromDigital;
        bool horizontal, vertical;
    } cases[] = {
        {"both ways", 200, 80, false, true, true},
        {"narrower than 8: vertical only", 7, 80, false, false, true},
        {"lower than 8: horizontal only", 200, -7, false, true, false},
        {"smaller: neither", 7, 7, false, false, false},
        {"begun in the digital area: horizontal only", 200, 80, true, true, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        WithProgram([&] {
            TranFixture f;
            f.settings->m_cursors = false;
            CTrace* trace = f.Analog("a", {{0, -5}, {1 * kMs, 5}});
            f.Digital("d", {{0, 0}, {0.5 * kMs, 1}});
            f.Pass();
            TTranWinForm* w = f.win;
            w->m_cursMode = 1;
            const CAW* pane = f.doc.GetAW(0);
            // The start decides: a rectangle begun in the digital area zooms in time only, even
            // though it ends inside the analog pane.
            const TPoint from{f.X(0.2 * kMs), k.fromDigital ? w->m_digitalRect.top + 10 : pane->m_rect.top + 40};
            const TPoint to{from.x + k.dx, pane->m_rect.top + 40 + k.dy};
            const double scale = trace->m_scale, mid = trace->m_mid;
            // The values at the rectangle's top and bottom rows.
            const int top = std::min(from.y, to.y), bottom = std::max(from.y, to.y);
            // A value is drawn at row value * gain + offset, so this is the inverse. It has to be
            // taken before the release, which changes the gain and the offset.
            const double vTop = (top - trace->m_yOffset) / trace->m_yGain;
            const double vBottom = (bottom - trace->m_yOffset) / trace->m_yGain;
            const int history = History(f);
            // Also taken before the release, since the zoom shortens the screen and with it the
            // time of a pixel.
            const double pixel = Pixel(f);

            Press(f, from);
            Move(f, to);
            EXPECT_FALSE(w->PaintBox->Overlays().Empty());
            // Emptied just before the release, so that the repaint found below belongs to it and
            // not to the press or the move.
            w->m_calls.Clear();
            Release(f, to);

            // One entry in every case, even when the rectangle was too small to zoom on either
            // axis.
            EXPECT_EQ(History(f), history + 1);
            EXPECT_TRUE(w->m_calls.Has("DrawTranPlot")) << "repainted";
            EXPECT_TRUE(w->PaintBox->Overlays().Empty());
            if (k.horizontal) {
                // From the rectangle's left pixel, as wide as it was.
                EXPECT_NEAR(f.scale->m_start.load(), 0.2 * kMs, pixel);
                // A rectangle 200 pixels wide becomes a screen of 200 old pixel times, starting at
                // the time of its left edge.
                EXPECT_NEAR(f.scale->m_screen.load(), k.dx * pixel, 1e-15);
            } else {
                EXPECT_EQ(f.scale->m_start.load(), 0);
                EXPECT_EQ(f.scale->m_screen.load(), 1 * kMs);
            }
            if (k.vertical) {
                // The rectangle's rows now bound the pane's grid.
                const double middle = pane->m_rect.top + (pane->m_rect.bottom - pane->m_rect.top) * 0.5;
                // The grid is centred in the pane, so its top is half the grid height above the
                // middle row. The value that was at the rectangle's top must now be drawn there,
                // and the bottom value as far below the middle.
                EXPECT_NEAR(vTop * trace->m_yGain + trace->m_yOffset, middle - pane->m_gridHeight / 2.0, 1e-6);
                EXPECT_NEAR(vBottom * trace->m_yGain + trace->m_yOffset, middle + pane->m_gridHeight / 2.0, 1e-6);
            } else {
                EXPECT_EQ(trace->m_scale, scale);
                EXPECT_EQ(trace->m_mid, mid);
            }
        });
    }
}

TEST(TranDrag, EscEndsAZoomRectangleAndLeavesTheReleaseNothing)
{
    WithProgram([&] {
        TranFixture f;
        f.settings->m_cursors = false;
        f.Analog("a", {{0, -5}, {1 * kMs, 5}});
        f.Pass();
        f.win->m_cursMode = 1;
        const int y = f.doc.GetAW(0)->m_rect.top + 40;
        const int history = History(f);
        Press(f, {f.X(0.2 * kMs), y});
        Move(f, {f.X(0.6 * kMs), y + 80});
        f.win->CancelDrag();
        // The state and m_mouseDown are separate: the drag is over while the button is still held.
        // Later moves then draw no frame, and the release finds nothing to apply.
        EXPECT_EQ(f.win->m_mouseState, 0);
        EXPECT_TRUE(f.win->m_mouseDown) << "the button is still down";
        EXPECT_TRUE(f.win->PaintBox->Overlays().Empty());
        Move(f, {f.X(0.7 * kMs), y + 90});
        EXPECT_TRUE(f.win->PaintBox->Overlays().Empty());
        Release(f, {f.X(0.7 * kMs), y + 90});
        EXPECT_EQ(f.scale->m_start.load(), 0);
        EXPECT_EQ(f.scale->m_screen.load(), 1 * kMs);
        // No entry here, whereas a normal release adds one even for a rectangle too small to zoom.
        EXPECT_EQ(History(f), history);
    });
}

// A move without the left button: the release was lost. A frame drag ends
// as Esc ends it; a drag applied step by step keeps what it did.
TEST(TranDrag, MoveWithoutTheButtonEndsTheDrag)
{
    // The modes stand for the two kinds of drag: mode 1 shows a frame and waits for the release,
    // mode 2 scrolls with every move, so there is something to keep.
    const struct {
        const char* name;
        int mode;
        bool kept;
    } cases[] = {
        {"zoom rectangle: nothing applied", 1, false},
        {"graph scroll: kept and told", 2, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        WithProgram([&] {
            TranFixture f;
            f.settings->m_cursors = false;
            f.Analog("a", {{0, -5}, {1 * kMs, 5}});
            f.Pass();
            f.win->m_cursMode = k.mode;
            const int y = f.doc.GetAW(0)->m_rect.top + 40;
            const int x0 = f.X(0.6 * kMs), x1 = x0 - 100;
            const int history = History(f);
            Press(f, {x0, y});
            Move(f, {x1, y + 80});
            // Emptied after the last real move, so that the call looked for below comes from
            // ending the drag.
            f.view->m_calls.Clear();
            // The position lies 10 pixels further on, but it must not count: the scroll is
            // expected to be 100 pixels, not 110.
            f.win->PaintBoxMouseMove(0, {x1 - 10, y + 90});
            EXPECT_EQ(f.win->m_mouseState, 0);
            EXPECT_FALSE(f.win->m_mouseDown);
            EXPECT_TRUE(f.win->PaintBox->Overlays().Empty());
            // A release that comes after all changes nothing more.
            Release(f, {x1 - 10, y + 90});
            if (k.kept) {
                // Scrolling does not change the length of the screen, so the time of a pixel is
                // the same as before the drag.
                EXPECT_NEAR(f.scale->m_start.load(), 100 * Pixel(f), 1e-15);
                EXPECT_TRUE(f.view->m_calls.Has("ScreenChanged 1"));
                // One entry for the drag that ended without a release, and none added by the late
                // release.
                EXPECT_EQ(History(f), history + 1);
            } else {
                EXPECT_EQ(f.scale->m_start.load(), 0);
                EXPECT_EQ(f.scale->m_screen.load(), 1 * kMs);
                EXPECT_EQ(History(f), history);
            }
        });
    }
}

TEST(TranDrag, GraphScrollFollowsTheMouseWithOneHistoryEntry)
{
    WithProgram([&] {
        TranFixture f;
        CTrace* trace = f.Analog("a", {{0, -5}, {1 * kMs, 5}});
        f.Pass();
        f.win->m_cursMode = 2;
        const int y = f.doc.GetAW(0)->m_rect.top + 60;
        const TPoint from{f.X(0.6 * kMs), y};
        // The row at which the value 0 is drawn, in the same form as the check after the drag.
        const double row0 = 0 * trace->m_yGain + trace->m_yOffset;
        const int history = History(f);
        f.view->m_calls.Clear();
        Press(f, from);
        Move(f, {from.x - 20, from.y + 10});
        // 50 pixels from the press, not from the move before it. Adding both moves would give 70
        // pixels, while 50 are expected.
        Move(f, {from.x - 50, from.y + 30});
        Release(f, {from.x - 50, from.y + 30});
        // Earlier data comes from the left under the mouse, the curve 30
        // pixels down with it.
        EXPECT_NEAR(f.scale->m_start.load(), 50 * Pixel(f), 1e-15);
        EXPECT_NEAR(0 * trace->m_yGain + trace->m_yOffset, row0 + 30, 1e-9);
        // One entry for the whole drag, however many moves it had, so that one undo takes it back.
        EXPECT_EQ(History(f), history + 1);
        EXPECT_TRUE(f.view->m_calls.Has("ScreenChanged 1"));
    });
}

TEST(TranDrag, TimeShiftMovesTheSelectedTracesOnly)
{
    WithProgram([&] {
        TranFixture f;
        CTrace* moved = f.Analog("a", {{0, -5}, {1 * kMs, 5}});
        CTrace* kept = f.Analog("b", {{0, 5}, {1 * kMs, -5}});
        moved->m_selected = true;
        // Starts from a shift other than zero, to show that the drag adds to it: 0.1 ms plus the
        // time of 40 pixels.
        moved->m_shift = 0.1 * kMs;
        f.Pass();
        f.win->m_cursMode = 3;
        const int y = f.doc.GetAW(0)->m_rect.top + 60;
        const int history = History(f);
        // The 10 pixels downwards are there to be ignored, as this drag works along the time axis
        // only.
        Drag(f, {f.X(0.5 * kMs), y}, {f.X(0.5 * kMs) + 40, y + 10});
        EXPECT_NEAR(moved->m_shift, 0.1 * kMs + 40 * Pixel(f), 1e-15);
        EXPECT_EQ(kept->m_shift, 0);
        // A time shift leaves no history entry, unlike a scroll.
        EXPECT_EQ(History(f), history);
    });
}

// The preview of 0 … 2 ms, the screen its first half.
TEST(TranDrag, PreviewClickOutsideTheMarkersCentresThemThere)
{
    WithProgram([&] {
        TranFixture f;
        CTrace* trace = f.Analog("a", {{0, -5}, {2 * kMs, 5}});
        trace->m_preview = true;
        f.Pass();
        TTranWinForm* w = f.win;
        ASSERT_EQ(w->m_previewWidth, w->m_previewRect.right - w->m_previewRect.left);
        // The preview spreads the whole 2 ms over its width, so one of its pixels covers more time
        // than a pixel of the plot with its 1 ms screen.
        const double perPixel = 2 * kMs / w->m_previewWidth;
        const int c = (w->m_previewRect.bottom - w->m_previewRect.top) / 2;
        // At 80 percent of the width, which is 1.6 ms. The product comes before the integer
        // division, as 8 / 10 alone would be 0.
        const int x = w->m_previewRect.left + w->m_previewWidth * 8 / 10;
        const int history = History(f);

        // The press alone already scrolls: the 1 ms screen is centred on 1.6 ms and so starts near
        // 1.1 ms. From then on it is a drag of the band, state 13.
        Press(f, {x, c});
        EXPECT_EQ(w->m_mouseState, 13);
        EXPECT_NEAR(f.scale->m_start.load() + f.scale->m_screen.load() / 2, 1.6 * kMs, 2 * perPixel);
        EXPECT_EQ(f.scale->m_screen.load(), 1 * kMs);
        // Read after the jump, because the following drag counts from there.
        const double start = f.scale->m_start.load();
        // And the drag scrolls on from there.
        Move(f, {x - 20, c + 3});
        Release(f, {x - 20, c + 3});
        // 20 preview pixels to the left move the start back by 20 preview pixel times; the length
        // of the screen stays.
        EXPECT_NEAR(f.scale->m_start.load(), start - 20 * perPixel, 1e-15);
        EXPECT_EQ(f.scale->m_screen.load(), 1 * kMs);
        EXPECT_EQ(History(f), history);
    });
}

// Pixels of the drawn curve: x = t in seconds, y = 300 - v; p at (x, y).
TEST(TranDrag, AnchorSnapsToTheNearestPointOfTheCurve)
{
    using Samples = std::vector<std::pair<double, double>>;
    // First row: the curve runs from pixel (100, 300) to (200, 200) and the mouse is at (100,
    // 200). The perpendicular meets the segment at (150, 250), hence t = 150. In the second row it
    // would land beyond the end of either segment, so their common corner is taken. In the tie
    // both segments are 50 pixels away, at t = 150 and t = 200, and the first wins.
    const struct {
        const char* name;
        Samples samples;  // s, value
        TPoint p;
        double t;
    } cases[] = {
        {"foot of the perpendicular inside a segment", {{100, 0}, {200, 100}}, {100, 200}, 150},
        {"a corner nearest", {{100, 0}, {200, 100}, {300, 0}}, {200, 150}, 200},
        {"a tie keeps the earlier segment", {{100, 0}, {200, 0}, {200, 100}, {300, 100}}, {150, 250}, 150},
        {"right of the data: the last sample", {{100, 0}, {200, 0}}, {500, 300}, 200},
        {"left of the data: the first sample", {{100, 0}, {200, 40}}, {20, 280}, 100},
        {"no samples", {}, {150, 250}, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        WithProgram([&] {
            TranFixture f;
            CTrace* trace = f.Analog("a", k.samples);
            f.Pass();
            // The scale and the gains are set by hand after the pass, so the values it worked out
            // for the real window do not take part in the search.
            f.scale->SetTranTime(0, 1000);
            trace->m_xGain = 1;
            trace->m_xOffset = 0;
            trace->m_yGain = -1;
            trace->m_yOffset = 300;
            CAnnotation* a = Annotate(trace, 0);
            // 1000 pixels across the 1000 s screen.
            const double t = f.win->FindNearestTimeAnnotation(a, k.p, {0, 0, 1000, 500}, f.scale);
            EXPECT_NEAR(t, k.t, 1e-12);
        });
    }
}

// Annotations at 0.1 ms dragged by their anchor to `to` ms, 30 pixels
// above the curve.
TEST(TranDrag, AnchorDrags)
{
    // In the digital cases the height of the mouse does not matter. In the analog case the curve
    // is flat, so the nearest point lies straight below the mouse and has the same time.
    const struct {
        const char* name;
        bool digital;
        double to;
        double t;
    } cases[] = {
        {"analog: the curve's point below the mouse", false, 0.6, 0.6},
        {"digital: the time at the mouse", true, 0.3, 0.3},
        {"digital past its end: the last time", true, 0.9, 0.4},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        WithProgram([&] {
            TranFixture f;
            CTrace* trace = k.digital ? f.Digital("d", {{0, 0}, {0.2 * kMs, 1}, {0.4 * kMs, 0}})
                                      : f.Analog("a", {{0, 0}, {1 * kMs, 0}});
            f.settings->m_annotations = true;
            CAnnotation* a = Annotate(trace, 0.1 * kMs);
            f.Pass();
            // The drag starts exactly on the anchor, so no offset between mouse and anchor enters
            // the expected times.
            const TPoint anchor = a->m_anchor[0];
            const auto shown = Overlay(f);
            Press(f, anchor);
            ASSERT_EQ(f.win->m_mouseState, 19);
            const TPoint to{f.X(k.to * kMs), anchor.y - 30};
            Move(f, to);
            EXPECT_NE(Overlay(f), shown);
            Release(f, to);
            // Past the end the time is held at the last change, 0.4 ms, and taken from the data,
            // so it must match exactly. The other times come from a pixel and may be off by its
            // rounding.
            EXPECT_NEAR(a->m_t, k.t * kMs, k.digital && k.to > 0.4 ? 0 : 1.5 * Pixel(f));
            EXPECT_EQ(Overlay(f), shown);
        });
    }
}

// A pass during a drag starts a new overlay: the frame drawn again over it
// is the one the next step takes away.
TEST(TranDrag, FrameDrawnAgainAfterAPass)
{
    WithProgram([&] {
        TranFixture f;
        f.settings->m_cursors = false;
        f.Analog("a", {{0, -5}, {1 * kMs, 5}});
        f.Pass();
        f.win->m_cursMode = 1;
        const int y = f.doc.GetAW(0)->m_rect.top + 40;
        Press(f, {f.X(0.2 * kMs), y});
        Move(f, {f.X(0.6 * kMs), y + 80});
        const auto frame = Overlay(f);
        ASSERT_FALSE(frame.empty());
        // Emptied by hand, as a pass would do in the middle of a drag.
        f.win->PaintBox->Overlays().Clear();
        {
            // The drawing object lives only in this block, so painting is finished before the
            // overlay is compared.
            ui::TPaintBox::Drawing d(*f.win->PaintBox);
            f.win->DrawDragFrame(&d.Canvas());
        }
        EXPECT_EQ(Overlay(f), frame);
        Move(f, {f.X(0.7 * kMs), y + 90});
        // The window must take away the frame it drew last. If it still remembered the one from
        // before the clearing, this move would leave the old frame and add another.
        EXPECT_EQ(Overlay(f).size(), frame.size()) << "one frame, not two";
        EXPECT_NE(Overlay(f), frame);
        f.win->CancelDrag();
        {
            // The same call after the drag was cancelled: the button still counts as down, yet
            // there is nothing to draw.
            ui::TPaintBox::Drawing d(*f.win->PaintBox);
            f.win->DrawDragFrame(&d.Canvas());
        }
        EXPECT_TRUE(f.win->PaintBox->Overlays().Empty()) << "no frame without a drag";
        Release(f, {f.X(0.7 * kMs), y + 90});
    });
}

// The simulation thread can draw while the button is held.
TEST(TranDrag, NoRunLockIsHeldBetweenPressAndRelease)
{
    WithProgram([&] {
        TranFixture f;
        f.Analog("a", {{0, -5}, {1 * kMs, 5}});
        f.Pass();
        f.win->m_cursMode = 1;
        const int y = f.doc.GetAW(0)->m_rect.top + 40;
        Press(f, {f.X(0.2 * kMs), y});
        Move(f, {f.X(0.6 * kMs), y + 80});
        // Written by the worker and read in the waiting loop, hence atomic.
        std::atomic<bool> done{false};
        CTran* tran = f.view->m_tran;
        // Takes the run lock as a simulation thread would. If the press had kept it, Lock would
        // block here until the release.
        std::thread worker([&] {
            tran->Lock();
            tran->Unlock();
            done = true;
        });
        // A limit on the wait, so that a lock still held makes the test fail and not hang.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(done);
        // A held lock would only go with the release.
        if (done)
            worker.join();
        Release(f, {f.X(0.6 * kMs), y + 80});
        // Still joinable only if the wait ran out. By now the release has let the lock go, and a
        // std::thread destroyed without a join would end the program.
        if (worker.joinable())
            worker.join();
    });
}

// The double click has run for the press that follows it.
TEST(TranDrag, PressesTheDoubleClickTook)
{
    // Two signs mark a press to skip: ssDouble in its shift state, or the m_ignoreMouseDown flag
    // left for it. Either is enough.
    const struct {
        const char* name;
        bool flag;
        ui::TShiftState shift;
    } cases[] = {
        {"the double click's own press", false, ui::ssLeft | ui::ssDouble},
        {"the press the flag asks to skip", true, ui::ssLeft},
        {"both", true, ui::ssLeft | ui::ssDouble},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        WithProgram([&] {
            TranFixture f;
            f.Analog("a", {{0, -5}, {1 * kMs, 5}});
            f.Pass();
            f.win->m_cursMode = 1;
            f.win->m_ignoreMouseDown = k.flag;
            const TPoint p{f.X(0.2 * kMs), f.doc.GetAW(0)->m_rect.top + 40};
            f.win->PaintBoxMouseDown(ui::TMouseButton::Left, k.shift, p);
            EXPECT_FALSE(f.win->m_mouseDown);
            EXPECT_EQ(f.win->m_mouseState, 0);
            // The flag serves for one press only. It is cleared even when ssDouble alone would
            // have skipped the press, or the next real press would be lost.
            EXPECT_FALSE(f.win->m_ignoreMouseDown);
            // The button goes up after a skipped press as well, and this release must find no drag
            // to finish.
            Release(f, p);
            // The next press is taken.
            Press(f, p);
            // Mode 1 starts a zoom rectangle, state 21, which shows that the press was handled
            // normally again.
            EXPECT_EQ(f.win->m_mouseState, 21);
            Release(f, p);
        });
    }
}

}  // namespace tran_drag_test
