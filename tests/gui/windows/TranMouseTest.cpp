#include "TranWinFixture.h"

#include "Annotation.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Cursors.h"
#include "Doc.h"
#include "Globals.h"
#include "Main.h"
#include "Mouse.h"
#include "Preferences.h"
#include "StoreLock.h"
#include "TranText.h"
#include "TranThread.h"
#include "Tran.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QWheelEvent>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace tran_mouse_test {

using guitest::Keep;
using guitest::TranFixture;
using guitest::WithProgram;

constexpr int kArrow = 10, kArrowSelect = 12, kHand = 14, kGrab = 15, kShowText = 25;

// The mouse where the window will read it, at a paint-box point.
void MouseAt(TTranWinForm* win, TPoint p)
{
    const QPoint g = win->PaintBox->mapToGlobal(QPoint(p.x, p.y));
    ui::Mouse::SetPos({g.x(), g.y()});
}

// A wheel turn over the paint box at p, through the window's own filter.
bool Wheel(TTranWinForm* win, TPoint p, int delta, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    MouseAt(win, p);
    const QPointF at(p.x, p.y);
    QWheelEvent e(at, win->PaintBox->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(win->PaintBox, &e);
    return e.isAccepted();
}

void Key(TTranWinForm* win, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QTest::keyClick(win->PaintBox, static_cast<Qt::Key>(key), mods);
}

struct Cursors {
    TranFixture& f;
    void Show(double a, double b)
    {
        f.settings->m_cursors = true;
        f.view->m_cursor1->m_pos = a;
        f.view->m_cursor2->m_pos = b;
        f.view->m_cursor1->m_active = true;
        f.view->m_cursor2->m_active = false;
        f.Pass();
    }
};

// What the pointer and the status line say over each region, first match
// first: the legend, a text, the dividers, the label column, the preview's
// handles, then the mouse mode and the held keys.
TEST(TranMouse, HoverNamesWhatAClickWouldDo)
{
    WithProgram([] {
        TranFixture f;
        f.Panes(2);
        CTrace* preview = f.Curve("P", 0, 2e-3, 40, [](double t) { return t * 1e3; });
        preview->m_preview = true;
        f.Curve("A", 0, 2e-3, 40, [](double t) { return std::sin(t * 5e3); }, 0);
        f.Curve("B", 0, 2e-3, 40, [](double t) { return std::cos(t * 5e3); }, 1);
        f.Digital("D", {{0, 0}, {1e-3, 1}, {2e-3, 0}});
        f.scale->SetTranTime(0.5e-3, 0.5e-3);
        f.settings->m_legend = true;
        f.settings->m_legendX = 0.9;
        f.settings->m_legendY = 0.6;
        CTranText* text = f.settings->InsertText({0, 0});
        Cursors{f}.Show(0.6e-3, 0.8e-3);
        TTranWinForm* w = f.win;
        // The text where it does not cover anything else.
        text->m_p = {w->m_analogRect.left + 60, f.doc.GetAW(1)->m_rect.top + 20};
        f.Pass();
        ASSERT_NE(w->m_previewTrace, nullptr);
        ASSERT_TRUE(w->m_digitalShown);
        ASSERT_GE(w->m_visiblePanes, 2);
        ASSERT_FALSE(text->m_rect.right == 0 && text->m_rect.bottom == 0);

        const TRect legend = f.settings->m_legendHitRect;
        const TRect box = text->m_rect;
        const int left = w->m_analogRect.left;
        const int L = f.doc.m_previewLeft->m_x, R = f.doc.m_previewRight->m_x;
        const int c = (w->m_previewRect.bottom - w->m_previewRect.top) / 2;
        const int previewDivider = f.doc.m_previewPosition;
        const int digitalDivider = f.doc.m_digitalPosition;
        const int splitter = f.doc.GetAW(1)->m_splitterY;
        const TRect pane0 = f.doc.GetAW(0)->m_rect;
        const int midY = (pane0.top + pane0.bottom) / 2;
        const int c1 = left + f.view->m_cursor1->m_x, c2 = left + f.view->m_cursor2->m_x;
        ASSERT_GT(c2 - c1, 40);

        const struct {
            const char* what;
            TPoint p;
            int mode;
            bool ctrl, shift;
            int pointer;
            const char* text;
        } cases[] = {
            {"legend frame", {legend.left + 1, (legend.top + legend.bottom) / 2}, 0, false, false, kHand,
             "Click and drag to move legend"},
            {"legend inside", {(legend.left + legend.right) / 2, (legend.top + legend.bottom) / 2}, 0, false, false,
             kArrow, "Click to select trace"},
            {"text box", {(box.left + box.right) / 2, (box.top + box.bottom) / 2}, 0, false, false, kShowText,
             "Click and drag to move text"},
            {"preview divider", {left + 300, previewDivider + 2}, 0, false, false, ui::crVSplit,
             "Click and drag to move divider"},
            {"digital divider", {left + 300, digitalDivider - 2}, 0, false, false, ui::crVSplit,
             "Click and drag to move divider"},
            {"pane divider", {left + 300, splitter + 2}, 0, false, false, ui::crVSplit,
             "Click and drag to move divider"},
            {"label column", {left, midY}, 0, false, false, kArrow, "Click to select trace"},
            {"preview left handle", {left + L - 10, c}, 0, false, false, ui::crSizeWE,
             "Click and drag move left edge"},
            {"preview right handle", {left + R + 10, c}, 0, false, false, ui::crSizeWE,
             "Click and drag to move right edge"},
            {"preview band", {left + (L + R) / 2, c}, 0, false, false, kHand, "Click and drag to scroll"},
            {"preview elsewhere", {left + R + 40, c}, 0, false, false, kArrow, "Click to move preview area"},
            {"time shift mode", {left + 300, midY}, 3, true, false, kHand,
             "Click and drag to change time shift of selected traces"},
            {"shift held", {left + 300, midY}, 0, false, true, kHand, "Click and drag to scroll graph"},
            {"scroll mode", {left + 300, midY}, 2, false, false, kHand, "Click and drag to scroll graph"},
            {"scroll mode with ctrl", {left + 300, midY}, 2, true, false, kArrowSelect,
             "Click and drag to select zooming range"},
            {"ctrl held", {left + 300, midY}, 0, true, false, kArrowSelect, "Click and drag to select zooming range"},
            {"zoom mode", {left + 300, midY}, 1, false, false, kArrowSelect, "Click and drag to select zooming range"},
            {"near the first cursor", {c1 + 5, midY}, 0, false, false, ui::crSizeWE, "Click and drag to move cursor"},
            {"near the second cursor", {c2 - 5, midY}, 0, false, false, ui::crSizeWE,
             "Click and drag to move cursor"},
            {"between the cursors", {(c1 + c2) / 2, midY}, 0, false, false, kArrow, "Click to move cursor"},
            {"outside the cursors", {c2 + 20, midY}, 0, false, false, kArrow, "Click to move cursor"},
        };
        for (const auto& k : cases) {
            w->m_cursMode = k.mode;
            w->m_ctrlKey = k.ctrl;
            w->m_shiftKey = k.shift;
            w->UpdateMouseStatus(k.p);
            EXPECT_EQ(w->MousePointer(), k.pointer) << k.what;
            EXPECT_EQ(w->TranStatusPanel->text().toStdString(), std::string(" ") + k.text) << k.what;
        }
        // A divider counts within 2 pixels only.
        w->m_cursMode = 0;
        w->m_ctrlKey = w->m_shiftKey = false;
        w->UpdateMouseStatus({left + 300, splitter + 3});
        EXPECT_NE(w->MousePointer(), ui::crVSplit);
        // Hidden cursors say how to get them.
        f.settings->m_cursors = false;
        w->UpdateMouseStatus({c1 + 5, midY});
        EXPECT_EQ(w->MousePointer(), kArrow);
        EXPECT_EQ(w->TranStatusPanel->text().toStdString(), " Double-click to show cursors");
        // A drag shows its own pointer and text; a divider drag keeps the
        // pointer it started with.
        w->m_mouseState = 21;
        w->UpdateMouseStatus({left + 300, midY});
        EXPECT_EQ(w->MousePointer(), kArrow);
        EXPECT_EQ(w->TranStatusPanel->text().toStdString(), " Select zooming range");
        w->SetMousePointer(ui::crVSplit);
        w->m_mouseState = 17;
        w->UpdateMouseStatus({left + 300, midY});
        EXPECT_EQ(w->MousePointer(), ui::crVSplit);
        EXPECT_EQ(w->TranStatusPanel->text().toStdString(), " Move divider");
        w->m_mouseState = 8;
        w->UpdateMouseStatus({left + 300, midY});
        EXPECT_EQ(w->MousePointer(), kGrab);
        w->m_mouseState = 0;
        // Dropped data takes the status line over.
        {
            const CStoreLock lock(f.doc.m_doc->m_tran);
            f.doc.m_doc->m_tran->m_truncated = true;
        }
        w->UpdateMouseStatus({left + 300, midY});
        EXPECT_EQ(w->TranStatusPanel->text().toStdString(), " One or more traces have been truncated");
        EXPECT_EQ(w->TranStatusPanel->palette().color(QPalette::Window), QColor(255, 255, 0));
    });
}

// The region under a point: the preview strip, the digital area, the
// first pane holding it; an annotation counts only where its trace is.
TEST(TranMouse, RegionsAndAnnotationsBelongWhereTheirTracesAre)
{
    WithProgram([] {
        TranFixture f;
        f.Panes(2);
        CTrace* preview = f.Curve("P", 0, 1e-3, 10, [](double t) { return t; });
        preview->m_preview = true;
        CTrace* a = f.Curve("A", 0, 1e-3, 10, [](double t) { return t; }, 0);
        CTrace* b = f.Curve("B", 0, 1e-3, 10, [](double t) { return t; }, 1);
        CTrace* d = f.Digital("D", {{0, 0}, {1e-3, 1}});
        f.Pass();
        TTranWinForm* w = f.win;
        const int x = w->m_analogRect.left + 100;
        const int inPreview = (w->m_previewRect.top + w->m_previewRect.bottom) / 2;
        const int inDigital = (w->m_digitalRect.top + w->m_digitalRect.bottom) / 2;
        const TRect p0 = f.doc.GetAW(0)->m_rect, p1 = f.doc.GetAW(1)->m_rect;
        const int in0 = (p0.top + p0.bottom) / 2, in1 = (p1.top + p1.bottom) / 2;
        EXPECT_EQ(w->GetPointAW({x, inPreview}), -2);
        EXPECT_EQ(w->GetPointAW({x, inDigital}), -1);
        EXPECT_EQ(w->GetPointAW({x, in0}), 0);
        EXPECT_EQ(w->GetPointAW({x, in1}), 1);
        // Below every pane: the last one.
        EXPECT_EQ(w->GetPointAW({x, p1.bottom + 5}), 1);

        CAnnotation ann(a->m_data), bann(b->m_data), dann(d->m_data), none(nullptr);
        const struct {
            const CAnnotation* ann;
            int y;
            bool belongs;
        } cases[] = {
            {&ann, in0, true},     {&ann, in1, false}, {&ann, inDigital, false}, {&ann, inPreview, false},
            {&bann, in1, true},    {&dann, inDigital, true}, {&dann, in0, false},
            {&none, in0, false},   {nullptr, in0, false},
        };
        for (const auto& c : cases)
            EXPECT_EQ(w->CheckAnnotationPoint(c.ann, {x, c.y}), c.belongs) << c.y;

        // Activation: a pane becomes the active one, the strip and the area
        // are only recorded.
        f.doc.m_activeAW = 0;
        w->ActivateAW({x, in1});
        EXPECT_EQ(f.doc.m_activeAW, 1);
        w->ActivateAW({x, inDigital});
        EXPECT_EQ(f.doc.m_activeAW, 1);
        EXPECT_EQ(f.doc.m_settingsAW, -1);
        // A click on a digital lane selects that trace alone.
        for (CTrace* t : {preview, a, b, d})
            t->m_selected = false;
        a->m_selected = true;
        w->ActivateAW({w->m_labelsRect.right + 5, (d->m_rowTop + d->m_rowBottom) / 2});
        EXPECT_TRUE(d->m_selected);
        EXPECT_FALSE(a->m_selected);
    });
}

// The keys, each with its modifiers.
TEST(TranMouse, KeysZoomFitCentreAndStep)
{
    WithProgram([] {
        TranFixture f;
        CTrace* a = f.Curve("A", 1e-3, 3e-3, 40, [](double t) { return 2 + std::sin(t * 3e3); });
        f.scale->SetTranTime(1.5e-3, 1e-3);
        a->m_scale = 4;
        a->m_mid = 1;
        f.Pass();
        TTranWinForm* w = f.win;
        MouseAt(w, {w->m_analogRect.left + 50, 100});

        // Shift+PgUp: both ways in.
        Key(w, Qt::Key_PageUp, Qt::ShiftModifier);
        EXPECT_NEAR(f.scale->m_screen, 0.5e-3, 1e-12);
        EXPECT_NEAR(f.scale->m_start, 1.75e-3, 1e-12);
        EXPECT_DOUBLE_EQ(a->m_scale, 2);
        // Ctrl+PgDn: horizontally only.
        Key(w, Qt::Key_PageDown, Qt::ControlModifier);
        EXPECT_NEAR(f.scale->m_screen, 1e-3, 1e-12);
        EXPECT_DOUBLE_EQ(a->m_scale, 2);
        // End: the screen centred on the first data time, width kept.
        Key(w, Qt::Key_End);
        EXPECT_NEAR(f.scale->m_start, 0.5e-3, 1e-12);
        EXPECT_NEAR(f.scale->m_screen, 1e-3, 1e-12);
        Key(w, Qt::Key_End, Qt::ControlModifier);
        EXPECT_NEAR(f.scale->m_start, 2.5e-3, 1e-12);
        Key(w, Qt::Key_End, Qt::ShiftModifier);
        EXPECT_NEAR(f.scale->m_start, 1.5e-3, 1e-12);
        // Ctrl+Shift+Home fits horizontally only (Ctrl wins).
        Key(w, Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_NEAR(f.scale->m_start, 1e-3, 1e-12);
        EXPECT_NEAR(f.scale->m_screen, 2e-3, 1e-12);
        EXPECT_DOUBLE_EQ(a->m_scale, 2);
        // Up and Down: a tenth of the scale.
        Key(w, Qt::Key_Up);
        EXPECT_NEAR(a->m_mid, 1.2, 1e-12);
        Key(w, Qt::Key_Down);
        Key(w, Qt::Key_Down);
        EXPECT_NEAR(a->m_mid, 0.8, 1e-12);
        // Left and Right without modifiers: a tenth of the screen.
        Key(w, Qt::Key_Right);
        EXPECT_NEAR(f.scale->m_start, 1.2e-3, 1e-12);
        Key(w, Qt::Key_Left);
        EXPECT_NEAR(f.scale->m_start, 1e-3, 1e-12);
        // Backspace steps back through what the keys did.
        const int before = f.scale->m_history->Count();
        Key(w, Qt::Key_Backspace);
        EXPECT_NEAR(f.scale->m_start, 1.2e-3, 1e-12);
        EXPECT_EQ(f.scale->m_history->Count(), before + 1);
    });
}

// Ctrl, Shift and both move the active cursor by a twentieth, a 200th and
// a 2000th of the screen; passing the other swaps them, the moved one
// staying active; locks and hidden cursors stop the keys.
TEST(TranMouse, CursorKeysStepTheActiveCursor)
{
    WithProgram([] {
        TranFixture f;
        f.Curve("A", 0, 1e-3, 10, [](double t) { return t; });
        TTranWinForm* w = f.win;
        MouseAt(w, {w->m_analogRect.left + 50, 100});
        CTranCurs* c1 = f.view->m_cursor1;
        CTranCurs* c2 = f.view->m_cursor2;
        const struct {
            const char* what;
            double a, b;
            bool secondActive, interval, locked, screenLocked, hidden;
            int key;
            Qt::KeyboardModifiers mods;
            double wantA, wantB;
            bool wantSecondActive;
        } cases[] = {
            {"ctrl right", 0.2e-3, 0.6e-3, false, false, false, false, false, Qt::Key_Right, Qt::ControlModifier,
             0.25e-3, 0.6e-3, false},
            {"shift left", 0.2e-3, 0.6e-3, true, false, false, false, false, Qt::Key_Left, Qt::ShiftModifier, 0.2e-3,
             0.595e-3, true},
            {"ctrl shift right", 0.2e-3, 0.6e-3, false, false, false, false, false, Qt::Key_Right,
             Qt::ControlModifier | Qt::ShiftModifier, 0.2005e-3, 0.6e-3, false},
            {"locked interval", 0.2e-3, 0.6e-3, false, true, false, false, false, Qt::Key_Right, Qt::ControlModifier,
             0.25e-3, 0.65e-3, false},
            {"past the other", 0.2e-3, 0.22e-3, false, false, false, false, false, Qt::Key_Right, Qt::ControlModifier,
             0.22e-3, 0.25e-3, true},
            {"second past the first", 0.2e-3, 0.22e-3, true, false, false, false, false, Qt::Key_Left,
             Qt::ControlModifier, 0.17e-3, 0.2e-3, false},
            {"locked in place", 0.2e-3, 0.6e-3, false, false, true, false, false, Qt::Key_Right, Qt::ControlModifier,
             0.2e-3, 0.6e-3, false},
            {"locked to the screen", 0.2e-3, 0.6e-3, false, false, false, true, false, Qt::Key_Right,
             Qt::ControlModifier, 0.2e-3, 0.6e-3, false},
            {"hidden", 0.2e-3, 0.6e-3, false, false, false, false, true, Qt::Key_Right, Qt::ControlModifier, 0.2e-3,
             0.6e-3, false},
        };
        for (const auto& c : cases) {
            f.scale->SetTranTime(0, 1e-3);
            f.settings->m_cursors = !c.hidden;
            c1->m_pos = c.a;
            c2->m_pos = c.b;
            c2->m_active = c.secondActive;
            c1->m_active = !c.secondActive;
            f.view->m_intervalLocked = c.interval;
            f.view->m_cursorsLocked = c.locked;
            f.view->m_screenLocked = c.screenLocked;
            f.Pass();
            // Locked to the screen, the pass put them on its edges.
            const double wantA = c.screenLocked ? c1->m_pos : c.wantA;
            const double wantB = c.screenLocked ? c2->m_pos : c.wantB;
            Key(w, c.key, c.mods);
            EXPECT_NEAR(c1->m_pos, wantA, 1e-12) << c.what;
            EXPECT_NEAR(c2->m_pos, wantB, 1e-12) << c.what;
            EXPECT_EQ(c2->m_active, c.wantSecondActive) << c.what;
            EXPECT_NE(c1->m_active, c2->m_active) << c.what;
            // Cursor keys never scroll the screen.
            EXPECT_DOUBLE_EQ(f.scale->m_start, 0) << c.what;
        }
    });
}

// The wheel by each action and step size: zooms divide (in) or multiply
// (out) by 2^steps about the point, which keeps its time and value; a run
// of one action and direction is one history entry.
TEST(TranMouse, WheelZoomsAndScrollsAboutThePointer)
{
    WithProgram([] {
        Keep<int> plain(TranWheel), ctrl(TranWheelCtrl), shift(TranWheelShift);
        Keep<bool> invert(TranWheelInvertZoom);
        TranWheelInvertZoom = false;
        TranFixture f;
        CTrace* a = f.Curve("A", 0, 1e-3, 20, [](double t) { return t * 1e3; });
        TTranWinForm* w = f.win;
        const struct {
            int delta;
            double steps;
        } deltas[] = {{15, 0.125}, {60, 0.5}, {120, 1}, {240, 2}};
        for (const auto& d : deltas) {
            for (const int action : {1, 2, 3}) {
                for (const int sign : {-1, 1}) {
                    TranWheel = action;
                    f.scale->SetTranTime(0, 1e-3);
                    a->m_scale = 1;
                    a->m_mid = 0.5;
                    f.Pass();
                    const TRect pane = f.doc.GetAW(0)->m_rect;
                    const TPoint p{w->m_analogRect.left + w->m_plotWidth / 4, pane.top + (pane.bottom - pane.top) / 3};
                    const double t0 = f.T(p.x);
                    const double width0 = f.scale->m_screen;
                    // The value at the point: mid + r·scale.
                    const CAW* aw = f.doc.GetAW(0);
                    const double r = 2 * ((pane.bottom - pane.top) * 0.5 - (p.y - pane.top)) / aw->m_gridHeight;
                    const double v0 = a->m_mid + r * a->m_scale;
                    EXPECT_TRUE(Wheel(w, p, sign * d.delta));
                    // Towards the user (negative) zooms in.
                    const double k = sign < 0 ? std::pow(2.0, -d.steps) : std::pow(2.0, d.steps);
                    const std::string what = std::to_string(action) + " " + std::to_string(sign * d.delta);
                    if (action != 2) {
                        EXPECT_NEAR(f.scale->m_screen, width0 * k, 1e-12) << what;
                        EXPECT_NEAR(f.T(p.x), t0, 1e-12) << what;
                    } else {
                        EXPECT_DOUBLE_EQ(f.scale->m_screen, width0) << what;
                    }
                    if (action != 1) {
                        EXPECT_NEAR(a->m_scale, k, 1e-12) << what;
                        EXPECT_NEAR(a->m_mid + r * a->m_scale, v0, 1e-12) << what;
                    } else {
                        EXPECT_DOUBLE_EQ(a->m_scale, 1) << what;
                    }
                }
            }
        }
        // Scrolls: a tenth of the screen, or of the scale, per notch.
        TranWheel = 4;
        f.scale->SetTranTime(0, 1e-3);
        f.Pass();
        const TPoint p{w->m_analogRect.left + 100, f.doc.GetAW(0)->m_rect.top + 40};
        EXPECT_TRUE(Wheel(w, p, -240));
        EXPECT_NEAR(f.scale->m_start, -0.2e-3, 1e-12);
        TranWheel = 5;
        a->m_mid = 0;
        a->m_scale = 1;
        EXPECT_TRUE(Wheel(w, p, 120));
        EXPECT_NEAR(a->m_mid, 0.1, 1e-12);

        // One entry for a run, a new one when it turns.
        TranWheel = 1;
        const int before = f.scale->m_history->Count();
        Wheel(w, p, -120);
        Wheel(w, p, -120);
        Wheel(w, p, -60);
        EXPECT_EQ(f.scale->m_history->Count(), before + 1);
        Wheel(w, p, 120);
        EXPECT_EQ(f.scale->m_history->Count(), before + 2);
        // Inverted: away from the user zooms in.
        TranWheelInvertZoom = true;
        const double width = f.scale->m_screen;
        Wheel(w, p, 120);
        EXPECT_NEAR(f.scale->m_screen, width / 2, 1e-15);
        // The modifiers choose the preference.
        TranWheelInvertZoom = false;
        TranWheelCtrl = 0;
        TranWheelShift = 4;
        const double start = f.scale->m_start;
        EXPECT_FALSE(Wheel(w, p, 120, Qt::ControlModifier));
        EXPECT_DOUBLE_EQ(f.scale->m_start, start);
        EXPECT_TRUE(Wheel(w, p, 120, Qt::ShiftModifier));
        EXPECT_GT(f.scale->m_start, start);
        // Over the label column nothing happens and the event goes on.
        const double shown = f.scale->m_screen;
        EXPECT_FALSE(Wheel(w, {w->m_analogRect.left - 3, p.y}, -120));
        EXPECT_DOUBLE_EQ(f.scale->m_screen, shown);
    });
}

// Double clicks: in cursor mode both cursors go to the point, shown and
// unlocked; in zoom mode the view centres on it; on the digital divider the
// area fits its lanes.
TEST(TranMouse, DoubleClicksPlaceCursorsCentreTheViewAndFitTheLanes)
{
    WithProgram([] {
        TranFixture f;
        CTrace* a = f.Curve("A", 0, 1e-3, 10, [](double t) { return t * 1e3; });
        for (const char* name : {"D1", "D2", "D3", "D4"})
            f.Digital(name, {{0, 0}, {0.5e-3, 1}, {1e-3, 0}});
        f.doc.m_digitalPosition = 200;
        f.Pass();
        TTranWinForm* w = f.win;
        const TRect pane = f.doc.GetAW(0)->m_rect;
        const TPoint p{w->m_analogRect.left + w->m_plotWidth / 4, (pane.top + pane.bottom) / 2};
        f.settings->m_cursors = false;
        f.view->m_cursorsLocked = f.view->m_intervalLocked = f.view->m_screenLocked = true;
        MouseAt(w, p);
        QTest::mouseDClick(w->PaintBox, Qt::LeftButton, Qt::NoModifier, QPoint(p.x, p.y));
        EXPECT_TRUE(f.settings->m_cursors);
        EXPECT_FALSE(f.view->m_cursorsLocked || f.view->m_intervalLocked || f.view->m_screenLocked);
        EXPECT_NEAR(f.view->m_cursor1->m_pos, f.T(p.x), 1e-15);
        EXPECT_NEAR(f.view->m_cursor2->m_pos, f.T(p.x), 1e-15);
        // The release that followed found nothing to finish, and the next
        // press is a real one.
        EXPECT_FALSE(w->m_mouseDown);
        EXPECT_EQ(w->m_mouseState, 0);

        // Zoom mode: the time at the point becomes the middle, and the
        // value there the pane's middle.
        w->m_cursMode = 1;
        a->m_scale = 1;
        a->m_mid = 0;
        const double t = f.T(p.x);
        const int grid = f.doc.GetAW(0)->m_gridHeight;
        const TPoint q{p.x, pane.top + f.doc.GetAW(0)->m_gridTop + grid / 4};
        MouseAt(w, q);
        w->PaintBoxDblClick();
        EXPECT_NEAR(f.scale->m_start + f.scale->m_screen / 2, t, 1e-12);
        // A quarter down from the top: half the scale above the middle.
        EXPECT_NEAR(a->m_mid, 1 - 2.0 * (grid / 4) / grid, 1e-12);

        // The digital divider: the area as high as its lanes.
        const int lanes = w->m_digitalHeight;
        ASSERT_GT(lanes + 2, 43);
        ASSERT_NE(f.doc.m_digitalPosition, lanes + 2);
        MouseAt(w, {w->m_analogRect.left + 50, f.doc.m_digitalPosition + 1});
        w->PaintBoxDblClick();
        EXPECT_EQ(f.doc.m_digitalPosition, lanes + 2);
    });
}

// The right button opens the menu of what lies under it.
TEST(TranMouse, RightClicksOpenTheMenuOfTheRegion)
{
    WithProgram([] {
        TranFixture f;
        f.Curve("A", 0, 1e-3, 10, [](double t) { return t * 1e3; });
        f.settings->m_legend = true;
        f.Pass();
        TTranWinForm* w = f.win;
        const TRect legend = f.settings->m_legendHitRect;
        const struct {
            TPoint p;
            QMenu* menu;
        } cases[] = {
            {{(legend.left + legend.right) / 2, (legend.top + legend.bottom) / 2}, w->TranLegendPopupMenu},
            {{w->m_analogRect.left + 100, f.doc.GetAW(0)->m_rect.bottom - 30}, w->TranPopupMenu},
            {{w->m_labelsRect.right - 1, f.doc.GetAW(0)->m_rect.bottom - 30}, w->TranLegendPopupMenu},
        };
        for (const auto& c : cases) {
            QTest::mouseClick(w->PaintBox, Qt::RightButton, Qt::NoModifier, QPoint(c.p.x, c.p.y));
            EXPECT_TRUE(QTest::qWaitFor([&] { return c.menu->isVisible(); }, 2000)) << c.menu->objectName().toStdString();
            c.menu->hide();
        }
        EXPECT_TRUE(w->m_calls.Has("ShowLegendLabelsMenu 0"));
        EXPECT_TRUE(w->m_calls.Has("ShowLegendLabelsMenu 1"));
    });
}

// Real mouse events: a Ctrl-drag rectangle zooms to what it spans, a
// cursor dragged across the other swaps roles.
TEST(TranMouse, MouseDragsThroughTheWindowsEvents)
{
    WithProgram([] {
        TranFixture f;
        CTrace* a = f.Curve("A", 0, 1e-3, 50, [](double t) { return t * 1e3; });
        a->m_scale = 1;
        a->m_mid = 0.5;
        f.Pass();
        TTranWinForm* w = f.win;
        const TRect pane = f.doc.GetAW(0)->m_rect;
        const int y = (pane.top + pane.bottom) / 2;
        const int x0 = f.X(0.2e-3), x1 = f.X(0.6e-3);
        const double pixel = f.scale->m_screen / w->m_plotWidth;
        QTest::mousePress(w->PaintBox, Qt::LeftButton, Qt::ControlModifier, QPoint(x0, y));
        for (int x = x0 + 10; x < x1; x += 10)
            QTest::mouseMove(w->PaintBox, QPoint(x, y));
        QTest::mouseMove(w->PaintBox, QPoint(x1, y));
        QTest::mouseRelease(w->PaintBox, Qt::LeftButton, Qt::ControlModifier, QPoint(x1, y));
        EXPECT_NEAR(f.scale->m_start, 0.2e-3, pixel);
        EXPECT_NEAR(f.scale->m_start + f.scale->m_screen, 0.6e-3, pixel);
        // One row: no vertical zoom.
        EXPECT_DOUBLE_EQ(a->m_scale, 1);

        f.scale->SetTranTime(0, 1e-3);
        Cursors{f}.Show(0.3e-3, 0.5e-3);
        const int c1 = w->m_analogRect.left + f.view->m_cursor1->m_x;
        QTest::mousePress(w->PaintBox, Qt::LeftButton, Qt::NoModifier, QPoint(c1, y));
        for (int x = c1; x < f.X(0.8e-3); x += 20)
            QTest::mouseMove(w->PaintBox, QPoint(x, y));
        QTest::mouseMove(w->PaintBox, QPoint(f.X(0.8e-3), y));
        QTest::mouseRelease(w->PaintBox, Qt::LeftButton, Qt::NoModifier, QPoint(f.X(0.8e-3), y));
        EXPECT_NEAR(f.view->m_cursor1->m_pos, 0.5e-3, 2 * pixel);
        EXPECT_NEAR(f.view->m_cursor2->m_pos, 0.8e-3, 2 * pixel);
        EXPECT_TRUE(f.view->m_cursor2->m_active);
        EXPECT_LE(f.view->m_cursor1->m_pos, f.view->m_cursor2->m_pos);
    });
}

// A producer appends points while the user holds the button in the plot:
// the data keeps growing and the picture keeps changing, and no lock
// stays held between the events; a move without the button ends the drag.
TEST(TranMouse, ARunGoesOnWhileTheButtonIsHeld)
{
    WithProgram([] {
        TranFixture f;
        CTrace* a = f.Analog("A", {{0, 0}});
        a->m_scale = 1;
        a->m_mid = 0;
        TTranWinForm* w = f.win;
        f.Pass();
        CTran* tran = f.doc.m_doc->m_tran;
        std::atomic<bool> stop{false};
        std::atomic<int> added{0};
        std::thread producer([&] {
            for (int i = 1; !stop && i < 100000; ++i) {
                {
                    const CStoreLock lock(tran);
                    a->m_data->AddDataPoint(i * 1e-6, std::sin(i * 1e-2));
                }
                added = i;
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
        const TRect pane = f.doc.GetAW(0)->m_rect;
        const int y = (pane.top + pane.bottom) / 2;
        const int x = w->m_analogRect.left + 100;
        QTest::mousePress(w->PaintBox, Qt::LeftButton, Qt::ControlModifier, QPoint(x, y));
        EXPECT_EQ(tran->LockDepth(), 0);
        QTest::mouseMove(w->PaintBox, QPoint(x + 50, y + 40));
        EXPECT_EQ(tran->LockDepth(), 0);
        const int atHold = added;
        const QImage before = w->PaintBox->Image().copy();
        // Held: the producer's points keep coming and a repaint shows them.
        EXPECT_TRUE(QTest::qWaitFor([&] { return added > atHold + 20; }, 5000));
        w->FullRedraw();
        EXPECT_NE(w->PaintBox->Image(), before);
        QTest::mouseMove(w->PaintBox, QPoint(x + 80, y + 60));
        QTest::mouseRelease(w->PaintBox, Qt::LeftButton, Qt::ControlModifier, QPoint(x + 80, y + 60));
        EXPECT_EQ(w->m_mouseState, 0);

        // A move without the left button: the rectangle goes, nothing zooms.
        const double screen = f.scale->m_screen;
        QTest::mousePress(w->PaintBox, Qt::LeftButton, Qt::ControlModifier, QPoint(x, y));
        QTest::mouseMove(w->PaintBox, QPoint(x + 60, y + 30));
        EXPECT_EQ(w->m_mouseState, 21);
        QMouseEvent move(QEvent::MouseMove, QPointF(x + 70, y + 30), w->PaintBox->mapToGlobal(QPointF(x + 70, y + 30)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w->PaintBox, &move);
        EXPECT_EQ(w->m_mouseState, 0);
        EXPECT_FALSE(w->m_mouseDown);
        EXPECT_DOUBLE_EQ(f.scale->m_screen, screen);
        stop = true;
        producer.join();
    });
}

// A user's check on the example: after a run, a Ctrl-drag along a row
// from 0.2 ms to 0.6 ms makes that the screen, Home puts the peak of V(C1)
// on the pane's top grid row, and Backspace twice gives back the screen
// and scale from before the drag.
TEST(TranMouse, ZoomFitAndUndoOnTheRlcExample)
{
    WithProgram([] {
        CGuiDoc* doc = nullptr;
        CTrace* v = nullptr;
        TTranWinForm* w = guitest::RunRlcInTranWin(doc, v);
        ASSERT_NE(w, nullptr);
        CScale* scale = doc->m_tranSettings->m_scale;
        const double start0 = scale->m_start, screen0 = scale->m_screen;
        const double scaleV0 = v->m_scale, midV0 = v->m_mid;
        w->FullRedraw();
        const CAW* aw = doc->GetAW(0);
        const int y = (aw->m_rect.top + aw->m_rect.bottom) / 2;
        const int left = w->m_analogRect.left;
        auto column = [&](double t) { return left + static_cast<int>(scale->GetCursX(t, w->m_plotWidth)); };
        const int x0 = column(0.2e-3), x1 = column(0.6e-3);
        const double pixel = screen0 / w->m_plotWidth;
        QTest::mousePress(w->PaintBox, Qt::LeftButton, Qt::ControlModifier, QPoint(x0, y));
        QTest::mouseMove(w->PaintBox, QPoint((x0 + x1) / 2, y));
        QTest::mouseMove(w->PaintBox, QPoint(x1, y));
        QTest::mouseRelease(w->PaintBox, Qt::LeftButton, Qt::ControlModifier, QPoint(x1, y));
        EXPECT_NEAR(scale->m_start, 0.2e-3, pixel);
        EXPECT_NEAR(scale->m_start + scale->m_screen, 0.6e-3, pixel);

        // The peak: 1 + exp(-pi·alpha/omega_d) at pi/omega_d with
        // alpha = R/2L = 5000/s and omega_d = sqrt(1/LC - alpha^2).
        MouseAt(w, {left + 100, y});
        QTest::keyClick(w->PaintBox, Qt::Key_Home);
        const double wd = std::sqrt(1e8 - 2.5e7);
        const double peak = 1 + std::exp(-M_PI * 5000 / wd);
        const int top = aw->m_rect.top + aw->m_gridTop;
        EXPECT_NEAR(peak * v->m_yGain + v->m_yOffset, top, 1.0 + 0.002 * aw->m_gridHeight);
        // The drawn maximum is the data's: within a pixel of the top row.
        double high = -1e300;
        for (int i = 0; i < v->m_data->m_count; ++i) {
            double t, value;
            if (v->m_data->GetDataAt(i, &t, &value, false) && t >= 0.2e-3 && t <= 0.6e-3)
                high = std::max(high, value);
        }
        EXPECT_NEAR(high, peak, 2e-3);
        EXPECT_NEAR(high * v->m_yGain + v->m_yOffset, top, 1.0);

        QTest::keyClick(w->PaintBox, Qt::Key_Backspace);
        QTest::keyClick(w->PaintBox, Qt::Key_Backspace);
        EXPECT_DOUBLE_EQ(scale->m_start, start0);
        EXPECT_DOUBLE_EQ(scale->m_screen, screen0);
        EXPECT_DOUBLE_EQ(v->m_scale, scaleV0);
        EXPECT_DOUBLE_EQ(v->m_mid, midV0);
        doc->StopTran(true);
    });
}

}  // namespace tran_mouse_test
