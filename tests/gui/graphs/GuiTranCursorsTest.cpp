/*
 * Checks how a change of data, cursors or screen in the transient or AC graph view spreads to the
 * settings form, the graph tools, the data string editor and the value table, and where searches
 * and interval modes place the cursors. Most tests build a fresh CGuiDoc inside WithProgram,
 * prepare the view, create a Logs object, call one entry point of the view and compare the
 * recorded calls in exact order. The logs live in the doc, its views and global forms, so Logs has
 * to be created after the set-up it should not count. Tables of cases let one test body serve both
 * kinds of view. The last test compares pixels of a real paint box instead of call lists.
 */
#include "GuiTest.h"

#include "Data.h"
#include "Doc.h"
#include "EditDataStrings.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "PaintBox.h"
#include "Pixels.h"
#include "Preferences.h"
#include "QPainterCanvas.h"
#include "QtColor.h"
#include "Scale.h"
#include "Settings.h"
#include "Trace.h"
#include "TranCurs.h"
#include "TranWin.h"
#include "Tran.h"
#include "Traces.h"
#include "WinSettings.h"

#include <QImage>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace gui_tran_cursors_test {

using guitest::Pixel;
using guitest::WithProgram;

using Calls = std::vector<std::string>;

constexpr double kPi = 3.14159265358979323846;
// Interval modes of window settings.
constexpr int kCursors = 0;
constexpr int kScreen = 1;

// The logs of every stand-in a propagation reaches, emptied.
struct Logs {
    // Clearing here makes the moment of construction the baseline, so calls made by earlier set-up
    // are not counted. Only a reference to doc is kept, so the doc has to outlive this object.
    explicit Logs(CGuiDoc& doc) : m_doc(doc) { Clear(); }
    void Clear()
    {
        SettingsForm->m_calls.Clear();
        // The editor has a running count instead of a list, so its present value is stored and
        // Editor() subtracts it.
        m_editorCalls = EditDataStringsForm->m_updateCalls;
        m_doc.m_toolCalls.Clear();
        // Both views are emptied, whichever one a test drives.
        m_doc.m_tranGuiTran->m_calls.Clear();
        m_doc.m_freqGuiTran->m_calls.Clear();
    }
    const Calls& Settings() const { return SettingsForm->m_calls.Calls(); }
    // All tools write to this one list, so the order between different tools can be compared too.
    const Calls& Tools() const { return m_doc.m_toolCalls.Calls(); }
    // UpdateData calls since the last Clear.
    int Editor() const { return EditDataStringsForm->m_updateCalls - m_editorCalls; }
    CGuiDoc& m_doc;
    int m_editorCalls = 0;
};

// A math trace of the view whose range is range (0 Cursors, 1 Screen).
void AddMath(CGuiTran* view, int range)
{
    auto* t = new CTrace(view->m_traces);
    t->m_type = ttMath;
    t->m_cmpId = 0;
    t->m_range = range;
    view->m_traces->Add(t);
}

// Every graph tool of the view's kind on one interval mode.
void ToolModes(CGuiDoc& doc, int mode)
{
    // The list mixes the transient tools with the two AC charts, so callers need not care which
    // view they test.
    for (CWinSettings* s : {doc.m_xySettings, doc.m_edSettings, doc.m_ahSettings, doc.m_fftSettings,
                            doc.m_smithSettings, doc.m_nySettings})
        s->m_interval = mode;
}

// A transient trace of sin(2 pi t), t = 0 … 3 s in steps of 1 ms, in the
// current run, selected; the view shows the current run.
CTrace* AddSine(CGuiDoc& doc)
{
    CTraces* traces = doc.m_doc->m_tran->m_traces;
    auto* t = new CTrace(traces);
    t->m_type = ttV;
    t->m_cmpId = 1;
    // The searches of MoveCursor need exactly one selected trace, so a second call on the same doc
    // leaves two selected and makes them do nothing.
    t->m_selected = true;
    traces->Add(t);
    CData* d = t->CreateRunData(true);
    // The end is inclusive: 3001 samples, the last at 3 s. Sample 250 falls on the first peak at
    // 0.25 s and sample 750 on the first trough at 0.75 s.
    for (int i = 0; i <= 3000; ++i)
        d->AddDataPoint(i * 1e-3, std::sin(2 * kPi * i * 1e-3));
    doc.m_tranGuiTran->CreateRun();
    return t;
}

// One change of data must reach each dependant once, with every calculation ahead of the drawing
// that uses it, as CalcFFT before DrawFFT. The AC view has its own, shorter chain.
TEST(GuiTranCursors, DataChangedReachesEveryDependantInOrder)
{
    const struct {
        bool tran;
        Calls settings;
        Calls tools;
    } cases[] = {
        {true,
         {"UpdateTranHor", "UpdateTableInterval"},
         {"DrawXY true", "CalcFFT", "DrawFFT", "CalcAH", "DrawAH true", "DrawED true", "DrawCS", "CalcPower"}},
        {false, {"UpdateFreqScreen", "UpdateTableInterval"}, {"DrawSmith true", "DrawNy true", "DrawFCS"}},
    };
    for (const auto& c : cases) {
        WithProgram([&] {
            CGuiDoc doc;
            CGuiTran* view = c.tran ? doc.m_tranGuiTran : doc.m_freqGuiTran;
            view->m_tableShown = true;
            // 0.125 and 0.25 are exact in binary, so the interval can be compared with EXPECT_EQ
            // below.
            view->m_cursor1->m_pos = 0.125;
            view->m_cursor2->m_pos = 0.25;
            Logs logs(doc);
            // The count is compared as a difference, so table measurements made while the doc was
            // set up do not matter.
            const int calcs = view->m_tableCalcs;
            view->DataChanged();
            EXPECT_EQ(view->m_calls.Calls(), (Calls{"DataChanged", "RecalcAllMath false"})) << c.tran;
            EXPECT_EQ(logs.Settings(), c.settings) << c.tran;
            EXPECT_EQ(logs.Tools(), c.tools) << c.tran;
            EXPECT_EQ(logs.Editor(), 1) << c.tran;
            // The table measured once, over the interval updated before it.
            EXPECT_EQ(view->m_tableCalcs, calcs + 1) << c.tran;
            // The cursor positions must have been copied both to the window settings and to the
            // trace list.
            EXPECT_EQ(view->m_winSettings->m_left, 0.125) << c.tran;
            EXPECT_EQ(view->m_traces->m_left, 0.125) << c.tran;
            EXPECT_EQ(view->m_traces->m_right, 0.25) << c.tran;
        });
    }
}

// The transient window is told to update its preview cursors only while a trace is marked as
// preview.
TEST(GuiTranCursors, DataChangedMovesThePreviewMarksOfAnOpenWindow)
{
    WithProgram([] {
        CGuiDoc doc;
        doc.OpenTran(true, false);
        ASSERT_NE(doc.m_tranWin, nullptr);
        CTrace* t = new CTrace(doc.m_doc->m_tran->m_traces);
        doc.m_doc->m_tran->m_traces->Add(t);
        for (const bool preview : {false, true}) {
            t->m_preview = preview;
            // Cleared on each pass, so that calls from opening the window or from the pass before
            // cannot answer for this one.
            doc.m_tranWin->m_calls.Clear();
            doc.m_tranGuiTran->DataChanged();
            EXPECT_EQ(doc.m_tranWin->m_calls.Has("UpdatePreviewCursors"), preview);
        }
        doc.OpenTran(false, true);
    });
}

// A final change first moves the cursor marks and then updates the tools. Tools on the cursor
// interval get a full redraw with true, those on the screen interval a light one with false and no
// FFT or AH calculation. A math trace on the cursor range forces the full form even in screen
// mode, because its values have changed.
TEST(GuiTranCursors, AFinishedCursorChangeRedrawsByEachToolsInterval)
{
    const Calls marks = {"DrawXYCursor", "DrawEDCursor", "DrawAHCursor"};
    const Calls acMarks = {"DrawSmithCursor", "DrawNyCursor"};
    auto join = [](Calls a, const Calls& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // These are the calls DataChanged makes for the transient view, but in another order: here ED
    // comes second and the FFT after AH. The two lists cannot be shared.
    const Calls full = {"DrawXY true", "DrawED true", "CalcAH", "DrawAH true", "CalcFFT", "DrawFFT", "DrawCS",
                        "CalcPower"};
    const struct {
        bool tran;
        int toolMode;
        bool math;  // a math trace on the cursor range that recalculates
        Calls tools;
    } cases[] = {
        {true, kCursors, false, join(marks, full)},
        {true, kScreen, false, join(marks, {"DrawXY false", "DrawED false", "DrawAH false", "DrawCS", "CalcPower"})},
        {true, kScreen, true, join(marks, full)},
        {false, kCursors, false, join(acMarks, {"DrawSmith true", "DrawNy true", "DrawFCS"})},
        {false, kScreen, false, join(acMarks, {"DrawSmith false", "DrawNy false", "DrawFCS"})},
        {false, kScreen, true, join(acMarks, {"DrawSmith true", "DrawNy true", "DrawFCS"})},
    };
    for (const auto& c : cases) {
        WithProgram([&] {
            CGuiDoc doc;
            CGuiTran* view = c.tran ? doc.m_tranGuiTran : doc.m_freqGuiTran;
            ToolModes(doc, c.toolMode);
            if (c.math) {
                AddMath(view, kCursors);
            }
            view->m_tableShown = true;
            // The cursor is moved off its initial place, 0.6 in the transient view and 10000 in
            // the AC view, so that m_right below can only match if the interval was updated.
            view->m_cursor2->m_pos = 20000;
            Logs logs(doc);
            const int calcs = view->m_tableCalcs;
            // The argument 1 marks the finished change; a step during dragging passes 0.
            view->CursorsChanged(1);
            EXPECT_EQ(logs.Tools(), c.tools) << c.tran << c.toolMode << c.math;
            EXPECT_EQ(logs.Settings(), (Calls{"UpdateCursors", "UpdateTableInterval"}));
            // Math is recalculated only when a math trace depends on the cursors, unlike in
            // DataChanged, which does it even without one.
            EXPECT_EQ(view->m_calls.Has("RecalcAllMath false"), c.math);
            EXPECT_EQ(logs.Editor(), 1);
            EXPECT_EQ(view->m_tableCalcs, calcs + 1);
            EXPECT_EQ(view->m_winSettings->m_right, 20000);
        });
    }
}

// While a cursor is dragged only cheap work may happen per step: the marks move and the interval
// is updated, but the table is merely flagged as stale. The measuring is left to the next repaint,
// and math and the editor wait for the final change.
TEST(GuiTranCursors, DragStepsLeaveMathAndTheTableToTheRepaintOnce)
{
    WithProgram([] {
        CGuiDoc doc;
        CGuiTran* view = doc.m_tranGuiTran;
        AddMath(view, kCursors);
        view->m_tableShown = true;
        Logs logs(doc);
        const int calcs = view->m_tableCalcs;
        for (int step = 1; step <= 3; ++step) {
            // The steps put the second cursor at about 0.7, 0.8 and 0.9.
            view->m_cursor2->m_pos = 0.6 + 0.1 * step;
            view->CursorsChanged(0);
        }
        EXPECT_EQ(logs.Tools(), (Calls{"DrawXYCursor", "DrawEDCursor", "DrawAHCursor", "DrawXYCursor", "DrawEDCursor",
                                       "DrawAHCursor", "DrawXYCursor", "DrawEDCursor", "DrawAHCursor"}));
        // Two settings calls for each of the three steps.
        EXPECT_EQ(logs.Settings().size(), 6u);
        EXPECT_EQ(logs.Settings().back(), "UpdateTableInterval");
        EXPECT_FALSE(view->m_calls.Has("RecalcAllMath false"));
        EXPECT_EQ(logs.Editor(), 0);
        EXPECT_EQ(view->m_tableCalcs, calcs);
        EXPECT_TRUE(view->m_tableStale);
        // 0.6 + 0.1 * 3 need not equal the literal 0.9 to the last bit, hence the tolerance.
        EXPECT_NEAR(view->m_winSettings->m_right, 0.9, 1e-12);

        // The repaint measures once, for however many cells it draws.
        QImage image(40, 20, QImage::Format_RGB32);
        {
            // The inner scope ends the canvas, and with it the painting on the image, before the
            // checks.
            ui::QPainterCanvas canvas(&image);
            // The first cell finds the stale flag, measures and clears it; the other three use the
            // same result, so the count grows by 1 and not by 4.
            for (int cell = 0; cell < 4; ++cell)
                view->TableGridDrawCell(&canvas, cell, 0, {0, 0, 40, 20});
        }
        EXPECT_EQ(view->m_tableCalcs, calcs + 1);
        EXPECT_FALSE(view->m_tableStale);

        // The final change measures at once although the table is no longer stale, which brings
        // the count to calcs + 2.
        view->CursorsChanged(1);
        EXPECT_EQ(view->m_tableCalcs, calcs + 2);
        EXPECT_TRUE(view->m_calls.Has("RecalcAllMath false"));
        EXPECT_EQ(logs.Editor(), 1);
    });
}

// The argument of ScreenChanged selects how far a change goes. With -1 only the settings form
// hears of it, with 0 the interval and the table follow, and with 1 the tools and the editor as
// well. Among the interval tools only one in screen mode is redrawn, while DrawCS, CalcPower and
// DrawFCS run in either mode.
TEST(GuiTranCursors, ScreenChangesReachOnlyWhatUsesTheScreen)
{
    const struct {
        bool tran;
        int final;
        int xyMode;  // the XY diagram's or Smith chart's interval; the others cursors
        Calls settings;
        Calls tools;
        // Expected growth of the table count. With 0 it is already 1: a screen step measures at
        // once, unlike a cursor step, which only leaves the table stale.
        int tableCalcs;
        bool editor;
    } cases[] = {
        {true, -1, kScreen, {"UpdateTranHor"}, {}, 0, false},
        {true, 0, kScreen, {"UpdateTranHor", "UpdateTableInterval"}, {}, 1, false},
        {true, 1, kScreen, {"UpdateTranHor", "UpdateTableInterval"}, {"DrawXY true", "DrawCS", "CalcPower"}, 1, true},
        {true, 1, kCursors, {"UpdateTranHor", "UpdateTableInterval"}, {"DrawCS", "CalcPower"}, 1, true},
        {false, 1, kScreen, {"UpdateFreqScreen", "UpdateTableInterval"}, {"DrawSmith true", "DrawFCS"}, 1, true},
        {false, 1, kCursors, {"UpdateFreqScreen", "UpdateTableInterval"}, {"DrawFCS"}, 1, true},
    };
    for (const auto& c : cases) {
        WithProgram([&] {
            CGuiDoc doc;
            CGuiTran* view = c.tran ? doc.m_tranGuiTran : doc.m_freqGuiTran;
            // All tools go to the cursor interval first, then the one under test gets its own
            // mode, so a redraw of any other tool would show up as an extra call.
            ToolModes(doc, kCursors);
            (c.tran ? doc.m_xySettings : doc.m_smithSettings)->m_interval = c.xyMode;
            view->m_winSettings->m_interval = kScreen;
            // 99 matches no scale value below, so it still being there proves that the interval
            // was not updated.
            view->m_winSettings->m_left = 99;
            // The transient view reads start and screen, the AC view left and right. Setting both
            // pairs to different values exposes a view that reads the wrong pair.
            view->m_scale->m_start = 1;
            view->m_scale->m_screen = 2;
            view->m_scale->m_left = 10;
            view->m_scale->m_right = 1e5;
            view->m_tableShown = true;
            Logs logs(doc);
            const int calcs = view->m_tableCalcs;
            view->ScreenChanged(c.final);
            const std::string what = std::to_string(c.tran) + " " + std::to_string(c.final);
            EXPECT_EQ(logs.Settings(), c.settings) << what;
            EXPECT_EQ(logs.Tools(), c.tools) << what;
            EXPECT_EQ(view->m_tableCalcs, calcs + c.tableCalcs) << what;
            EXPECT_EQ(logs.Editor(), c.editor ? 1 : 0) << what;
            // With a negative argument the old 99 stays; otherwise the left end is the transient
            // start 1 or the AC left 10.
            EXPECT_EQ(view->m_winSettings->m_left, c.final < 0 ? 99 : c.tran ? 1 : 10) << what;
        });
    }
}

// With the lock on, the cursors sit on the screen's edges: start 2 and 2 + 0.5 = 2.5. The interval
// is updated after they have moved, and UpdateCursors appears in the settings log, which it does
// not without the lock.
TEST(GuiTranCursors, ScreenLockedCursorsFollowTheScreen)
{
    WithProgram([] {
        CGuiDoc doc;
        CGuiTran* view = doc.m_tranGuiTran;
        view->m_screenLocked = true;
        view->m_scale->m_start = 2;
        view->m_scale->m_screen = 0.5;
        Logs logs(doc);
        view->ScreenChanged(1);
        EXPECT_EQ(view->m_cursor1->m_pos, 2);
        EXPECT_EQ(view->m_cursor2->m_pos, 2.5);
        EXPECT_EQ(view->m_winSettings->m_right, 2.5);
        EXPECT_EQ(logs.Settings(), (Calls{"UpdateTranHor", "UpdateCursors", "UpdateTableInterval"}));
    });
}

TEST(GuiTranCursors, SearchesOnASineFindThePeaks)
{
    // Peaks of sin(2 pi t) at 0.25 + k, troughs at 0.75 + k; samples lie on
    // them, so the search lands within rounding of the sample times.
    constexpr double tol = 1e-9;
    const struct {
        int command;
        double first, second;
        // When the first cursor lands beyond the second, the positions are swapped so that the
        // first stays left, and the active flag goes with the moved position: 0.3 found 1.25,
        // which becomes the active second cursor.
        bool secondActive, intervalLocked;
        double expFirst, expSecond;
        bool expSecondActive;
    } cases[] = {
        {5, 0.3, 0.6, false, false, 0.25, 1.25, false},  // "Maximums"
        {4, 1.3, 1.6, false, false, 0.75, 1.75, false},  // "Minimums"
        {3, 0.3, 0.6, false, false, 0.25, 0.6, false},   // "Left maximum"
        {1, 0.3, 0.6, false, false, 0.6, 1.25, true},    // past the second: swapped
        {1, 0.3, 0.6, true, true, 0.95, 1.25, true},     // "Lock interval"
        {0, 0.3, 0.6, false, true, 0.75, 1.05, false},
    };
    for (const auto& c : cases) {
        WithProgram([&] {
            CGuiDoc doc;
            AddSine(doc);
            CGuiTran* view = doc.m_tranGuiTran;
            view->m_cursor1->m_pos = c.first;
            view->m_cursor2->m_pos = c.second;
            view->m_cursor1->m_active = !c.secondActive;
            view->m_cursor2->m_active = c.secondActive;
            view->m_intervalLocked = c.intervalLocked;
            view->MoveCursor(c.command);
            EXPECT_NEAR(view->m_cursor1->m_pos, c.expFirst, tol) << c.command;
            EXPECT_NEAR(view->m_cursor2->m_pos, c.expSecond, tol) << c.command;
            EXPECT_EQ(view->m_cursor2->m_active, c.expSecondActive) << c.command;
            // Exactly one cursor is active after any of these searches, even after a swap.
            EXPECT_NE(view->m_cursor1->m_active, view->m_cursor2->m_active) << c.command;
            EXPECT_NEAR(view->m_winSettings->m_left, c.expFirst, tol) << c.command;
        });
    }
}

// With no trace or with two traces selected it is not clear which to search, so both cursors must
// keep their initial places at 0.3 and 0.6.
TEST(GuiTranCursors, SearchesNeedExactlyOneSelectedTrace)
{
    WithProgram([] {
        CGuiDoc doc;
        CTrace* sine = AddSine(doc);
        CGuiTran* view = doc.m_tranGuiTran;
        // The first pass deselects the only trace. The line at the end of the loop selects it
        // again, so the second pass, which adds another selected sine, has two.
        for (const bool second : {false, true}) {
            if (second)
                AddSine(doc);
            else
                sine->m_selected = false;
            view->MoveCursor(5);
            EXPECT_EQ(view->m_cursor1->m_pos, 0.3) << second;
            EXPECT_EQ(view->m_cursor2->m_pos, 0.6) << second;
            sine->m_selected = true;
        }
    });
}

// Commands 8 and 9 set both cursors at once and need no search. For the transient screen the
// second is 1 + 2 = 3; without samples "Data" leaves 0.3 and 0.6, or 100 and 10000 in the AC view.
TEST(GuiTranCursors, ScreenAndDataPlaceBothCursors)
{
    const struct {
        bool tran;
        bool data;
        int command;
        double first, second;
    } cases[] = {
        {true, false, 8, 1, 3},        // "Screen": start, start + screen
        {false, false, 8, 10, 1e5},    // AC: the scale's left and right
        {true, true, 9, 0, 3},         // "Data": the x limits of the samples
        {true, false, 9, 0.3, 0.6},    // no data: left alone
        {false, false, 9, 100, 10000},
    };
    for (const auto& c : cases) {
        WithProgram([&] {
            CGuiDoc doc;
            if (c.data)
                AddSine(doc);
            CGuiTran* view = c.tran ? doc.m_tranGuiTran : doc.m_freqGuiTran;
            view->m_scale->m_start = 1;
            view->m_scale->m_screen = 2;
            view->m_scale->m_left = 10;
            view->m_scale->m_right = 1e5;
            view->MoveCursor(c.command);
            EXPECT_DOUBLE_EQ(view->m_cursor1->m_pos, c.first) << c.tran << c.command;
            EXPECT_DOUBLE_EQ(view->m_cursor2->m_pos, c.second) << c.tran << c.command;
        });
    }
}

// UpdateInterval fills the ends by mode: 0 takes the cursors, 1 the screen (1 to 1 + 2 = 3), 2 the
// limits of the data and 3 keeps what is there. Mode 2 without data gives 0 to 0.
TEST(GuiTranCursors, TheIntervalFollowsItsMode)
{
    WithProgram([] {
        CGuiDoc doc;
        CGuiTran* view = doc.m_tranGuiTran;
        CWinSettings* s = doc.m_xySettings;
        view->m_scale->m_start = 1;
        view->m_scale->m_screen = 2;
        const struct {
            bool data;
            int mode;
            double left, right;
        } cases[] = {
            {false, 0, 0.3, 0.6}, {false, 1, 1, 3}, {false, 2, 0, 0}, {true, 2, 0, 3}, {true, 3, 7, 8},
        };
        for (const auto& c : cases) {
            // One doc serves all the cases, so those without data have to come first in the table,
            // and the sine is added only once.
            if (c.data && view->m_traces->GetSize() == 0)
                AddSine(doc);
            s->m_interval = c.mode;
            // 7 and 8 are written anew each time, since the other modes overwrite them and mode 3
            // must be seen to keep them.
            s->m_left = 7;
            s->m_right = 8;
            view->UpdateInterval(s);
            EXPECT_DOUBLE_EQ(s->m_left, c.left) << c.mode << c.data;
            EXPECT_DOUBLE_EQ(s->m_right, c.right) << c.mode << c.data;
        }
    });
}

// Cursors are drawn as an overlay that a second identical draw takes away again, so the picture
// must return to exactly what it was.
TEST(GuiTranCursors, DrawnCursorsShowInTheCursorColourAndGoWhenDrawnAgain)
{
    WithProgram([] {
        // The start-up sets the preferences when the loop spins: first.
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        CGuiTran* view = doc.m_tranGuiTran;
        TranBckColor = 0xFFFFFF;
        TranCursColor = 0x0000FF;
        ui::TPaintBox box;
        box.SetColor(TranBckColor);
        box.resize(100, 60);
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        box.Clear();
        // Taken after the clear and before any cursor, as the reference for the final comparison.
        const QImage before = box.grab().toImage();
        view->m_cursor1->m_x = 20;  // active: flag to the left
        view->m_cursor2->m_x = 60;  // a frame to the right
        view->m_intervalLocked = true;
        // The Drawing object lives only inside the lambda, so each drawing is finished before the
        // box is grabbed.
        auto draw = [&] {
            ui::TPaintBox::Drawing d(box);
            view->DrawTranCursors(&d.Canvas(), {0, 0, 100, 60});
        };
        draw();
        const QImage shown = box.grab().toImage();
        // For the first cursor y 10 and 17 lie in the dashes starting at 8 and 16, and 13 in the
        // gap. The second pattern is 4 pixels lower, so its dashes start at 12 and 20: 13 and 21
        // are coloured and 9 is not.
        const struct {
            int x, y;
            bool cursor;
        } probes[] = {
            {20, 10, true}, {20, 13, false}, {20, 17, true},  // first: dashes from y 8, 16, …
            {60, 13, true}, {60, 9, false},  {60, 21, true},  // second: 4 pixels lower
            {15, 4, true},  {25, 4, false},                   // the flag
            {64, 0, true},  {64, 4, false},  {10, 4, false},  // the frame, open inside
            {30, 9, true},  {34, 9, false},                   // the dashed bar
            {40, 30, false},
        };
        for (const auto& p : probes)
            EXPECT_EQ(Pixel(shown, p.x, p.y), p.cursor ? TranCursColor : TranBckColor) << p.x << "," << p.y;
        draw();
        // The picture alone could look right with leftovers underneath, so the overlay list has to
        // be empty as well.
        EXPECT_TRUE(box.Overlays().Empty());
        EXPECT_EQ(box.grab().toImage(), before);
    });
}

}  // namespace gui_tran_cursors_test
