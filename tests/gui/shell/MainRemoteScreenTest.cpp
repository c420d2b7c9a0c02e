/*
 * Sends screen and cursor commands as text lines and compares each reply with what the document
 * holds afterwards: scales, panes, windows and cursor positions. Each test works inside
 * guitest::WithProgram on the document from OpenLibRc, sets up a box recorder and hands both to
 * remotetest::Finish at the end. The steps within a test build on one another, so an expected
 * result often depends on the axis, pane or cursor that an earlier line left. The transient tests
 * call remotetest::Ramp first, because fits, trace values and drawn plots need data.
 */
#include "RemoteTest.h"

#include "AW.h"
#include "Data.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Main.h"
#include "Scale.h"
#include "Trace.h"
#include "Traces.h"
#include "PaintBox.h"
#include "TranCurs.h"
#include "TranWin.h"
#include "WinSettings.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

TEST(MainRemoteScreen, TheTransientTimeRangePanesAndFits)
{
    guitest::WithProgram([] {
        using remotetest::Http;
        CGuiDoc* doc = guitest::OpenLibRc();
        ASSERT_NE(doc, nullptr);
        guitest::ModalRecorder boxes;
        ASSERT_NE(remotetest::Ramp(doc), nullptr);
        CScale* scale = doc->m_tranSettings->m_scale;
        scale->m_start = 0;
        scale->m_screen = 10e-3;
        // A known screen of 0 to 10 ms and a cleared flag let the checks after the table show that
        // none of its lines changed the document.
        doc->m_modified = false;
        // The last three lines get "0" although they change nothing: with a single pane there is
        // nothing to maximize or separate, and then even the word "maybe" passes.
        struct Case {
            const char* line;
            const char* reply;
        } refused[] = {
            {"ZQ9_SetScreen,start=0,screen=-1", "-1,screen <= 0"},
            {"ZQ9_SetScreen,start=1e-3,analog=5", "-1,invalid value"},
            {"ZQ9_SetScreen,start=", "-1,invalid value"},
            {"ZQ9_SetScreen,screen=x", "-1,invalid value format"},
            {"ZQ9_SetScreen,fit=all", "-1,invalid value"},
            {"ZQ9_SetScreen,width=1", "-1,invalid name"},
            {"ZQ9_SetScreen,maximize=on", "0"},
            {"ZQ9_SetScreen,maximize=maybe", "0"},
            {"ZQ9_SetScreen,separate=maybe", "0"},
        };
        for (const Case& c : refused)
            EXPECT_EQ(Http(c.line), c.reply) << c.line;
        // The line start=1e-3,analog=5 has a good start in front of its bad pane number, yet
        // m_start is still 0. Screen values are held back until the line has been read without an
        // error.
        EXPECT_EQ(scale->m_start, 0);
        EXPECT_EQ(scale->m_screen, 10e-3);
        EXPECT_FALSE(doc->m_awMaximized);
        EXPECT_FALSE(doc->m_modified);

        EXPECT_EQ(Http("ZQ9_SetScreen,start=1e-3,screen=2e-3"), "0");
        EXPECT_EQ(scale->m_start, 1e-3);
        EXPECT_EQ(scale->m_screen, 2e-3);
        EXPECT_TRUE(doc->m_modified);
        EXPECT_NE(doc->m_tranWin, nullptr);
        // A width below what the axis resolves at its start grows to it.
        EXPECT_EQ(Http("ZQ9_SetScreen,start=1,screen=1e-15"), "0");
        EXPECT_EQ(scale->m_start, 1);
        // The start stays at 1 and the width asked for, 1e-15, becomes 1e-9, a billionth of the
        // start.
        EXPECT_DOUBLE_EQ(scale->m_screen, 1e-9);
        EXPECT_EQ(Http("ZQ9_SetScreen,start=1e-3,screen=2e-3"), "0");

        // Panes, one at a time, as the transient window's commands do.
        EXPECT_EQ(Http("ZQ9_SetScreen,analog=add"), "0");
        EXPECT_EQ(doc->GetAWSize(), 2);
        EXPECT_EQ(Http("ZQ9_SetScreen,maximize=on"), "0");
        EXPECT_TRUE(doc->m_awMaximized);
        // Pane numbers in a line count from 1 and m_activeAW counts from 0, so analog=1 activates
        // index 0. The pane added above has index 1 and was still the active one when this line
        // began, so it is the one that gets separated.
        EXPECT_EQ(Http("ZQ9_SetScreen,analog=1,separate=on"), "0");
        EXPECT_EQ(doc->m_activeAW, 0);
        // separate= works on the pane that was active at the start.
        EXPECT_TRUE(doc->GetAW(1)->m_separated);
        EXPECT_FALSE(doc->GetAW(0)->m_separated);
        EXPECT_EQ(Http("ZQ9_SetScreen,analog=2,analog=remove"), "0");
        EXPECT_EQ(doc->GetAWSize(), 1);
        // The last pane stays: removing it is answered with "0" but the count remains 1.
        EXPECT_EQ(Http("ZQ9_SetScreen,analog=remove"), "0");
        EXPECT_EQ(doc->GetAWSize(), 1);

        // A fit ends the command: the screen before it is not applied, the
        // items after it are not read. A closed window opens for it.
        doc->OpenTran(false, true);
        // The window goes away while events are processed, so the test waits for the null pointer.
        // Without that the next command could find the old window and would not show that a fit
        // opens one.
        ASSERT_TRUE(QTest::qWaitFor([doc] { return doc->m_tranWin == nullptr; }, 5000));
        // The start was 1e-3 before this line and becomes 0, and the width becomes 2e-3 instead of
        // the 1e-3 asked for, so both come from the fit. The item screen=-1 is an error elsewhere
        // and passes here because reading has stopped.
        EXPECT_EQ(Http("ZQ9_SetScreen,screen=1e-3,fit=hor,screen=-1"), "0");
        EXPECT_NE(doc->m_tranWin, nullptr);
        EXPECT_EQ(scale->m_start, 0);
        EXPECT_DOUBLE_EQ(scale->m_screen, 2e-3);
        EXPECT_EQ(Http("ZQ9_SetScreen,fit=screen"), "0");
        EXPECT_DOUBLE_EQ(scale->m_screen, 2e-3);
        remotetest::Finish(doc, boxes);
    });
}

TEST(MainRemoteScreen, TheACAxesAreCheckedThenApplied)
{
    guitest::WithProgram([] {
        using remotetest::Http;
        CGuiDoc* doc = guitest::OpenLibRc();
        ASSERT_NE(doc, nullptr);
        guitest::ModalRecorder boxes;
        CScale* scale = doc->m_freqSettings->m_scale;
        // Puts both axes, the phase range and the modified flag into a known state. A command
        // checks the items it names against stored values, so leftovers of an earlier line would
        // change the outcome: top=1e-4 is refused only because the bottom is 1e-3 here.
        auto reset = [&](bool vlog) {
            scale->m_hlog = true;
            scale->SetFreqHor(1, 1e6);
            scale->m_vlog = vlog;
            scale->m_db = false;
            scale->SetFreqVert(1, 1e-3);
            scale->SetFreqPhase(180, -180);
            doc->m_freqPhase = 2;
            doc->m_modified = false;
        };
        reset(true);
        // Equal ends are refused as well as reversed ones. The pair bot=-2,top=-1 is in the right
        // order and so gets past the first check, then fails because a logarithmic axis needs a
        // positive top.
        struct Case {
            const char* line;
            const char* reply;
        } refused[] = {
            {"ZQ9_SetACScreen,left=10,right=10", "-1,left > right"},
            {"ZQ9_SetACScreen,left=0", "-1,left <= 0"},
            {"ZQ9_SetACScreen,top=1e-4", "-1,top <= bot"},
            {"ZQ9_SetACScreen,bot=-2,top=-1", "-1,top <= 0"},
            {"ZQ9_SetACScreen,phase_top=5,phase_bot=5", "-1,phase_top = phase_bot"},
            {"ZQ9_SetACScreen,hor_scale=linear", "-1,invalid value"},
            {"ZQ9_SetACScreen,db=yes", "-1,invalid value"},
            {"ZQ9_SetACScreen,phase=maybe", "-1,invalid value"},
            {"ZQ9_SetACScreen,fit=all", "-1,invalid value"},
            {"ZQ9_SetACScreen,top=", "-1,invalid value"},
            {"ZQ9_SetACScreen,size=2", "-1,invalid name"},
        };
        for (const Case& c : refused)
            EXPECT_EQ(Http(c.line), c.reply) << c.line;
        EXPECT_EQ(scale->m_left, 1);
        EXPECT_EQ(scale->m_right, 1e6);
        EXPECT_EQ(scale->m_top, 1);
        EXPECT_FALSE(doc->m_modified);

        // Decibels once the axis is logarithmic with dB set by an item.
        EXPECT_EQ(Http("ZQ9_SetACScreen,vert_scale=log,db=on,top=20"), "0");
        // The top is given in decibels and stored as a plain ratio: 10^(20/20) = 10.
        EXPECT_DOUBLE_EQ(scale->m_top, 10);
        EXPECT_TRUE(scale->m_db);
        EXPECT_TRUE(doc->m_modified);
        EXPECT_NE(doc->m_freqWin, nullptr);
        // A linear axis before keeps its stored dB flag.
        reset(false);
        EXPECT_EQ(Http("ZQ9_SetACScreen,vert_scale=log,db=on,top=20"), "0");
        EXPECT_TRUE(scale->m_vlog);
        EXPECT_FALSE(scale->m_db);
        // The number is still read as decibels, so 20 is stored as 10 just as before, even though
        // the flag itself stays off.
        EXPECT_DOUBLE_EQ(scale->m_top, 10);

        reset(true);
        EXPECT_EQ(Http("ZQ9_SetACScreen,hor_scale=lin,left=10,right=1000,phase=off,phase_top=90,phase_bot=-90"), "0");
        EXPECT_FALSE(scale->m_hlog);
        EXPECT_EQ(scale->m_left, 10);
        EXPECT_EQ(scale->m_right, 1000);
        EXPECT_EQ(doc->m_freqPhase, 0);
        EXPECT_EQ(scale->m_pht, 90);
        EXPECT_EQ(scale->m_phb, -90);
        EXPECT_TRUE(doc->m_modified);

        // The same values again are no change.
        doc->m_modified = false;
        // Relies on the range 10 to 1000 that the previous command stored; a different starting
        // range would make this a real change and set the flag.
        EXPECT_EQ(Http("ZQ9_SetACScreen,left=10,right=1000"), "0");
        EXPECT_FALSE(doc->m_modified);

        // A fit with the window closed opens it; the values before it stay.
        doc->OpenFreq(false);
        ASSERT_TRUE(QTest::qWaitFor([doc] { return doc->m_freqWin == nullptr; }, 5000));
        // Here left=20 is dropped, so m_left is still 10 from the earlier command, and left=x
        // behind the fit brings no error because it is not read.
        EXPECT_EQ(Http("ZQ9_SetACScreen,left=20,fit=phase,left=x"), "0");
        EXPECT_NE(doc->m_freqWin, nullptr);
        EXPECT_EQ(scale->m_left, 10);
        remotetest::Finish(doc, boxes);
    });
}

TEST(MainRemoteScreen, CursorsArePlacedShownAndHidden)
{
    guitest::WithProgram([] {
        using remotetest::Http;
        CGuiDoc* doc = guitest::OpenLibRc();
        ASSERT_NE(doc, nullptr);
        guitest::ModalRecorder boxes;
        ASSERT_NE(remotetest::Ramp(doc), nullptr);
        doc->OpenTran(true, false);
        CGuiTran* view = doc->m_tranGuiTran;
        CWinSettings* ws = view->m_winSettings;
        view->Cursors(-1);
        // The interval must start at something other than 0, or the later check for 0 would pass
        // without the cursors having changed it.
        ws->m_interval = 1;  // the screen
        ASSERT_FALSE(ws->m_cursors);

        // The positions are given in reverse. They are sorted before they are stored and replied,
        // so m_cursor1 gets 1e-3 and m_cursor2 gets 2e-3.
        EXPECT_EQ(Http("ZQ9_Cursors,left=2e-3,right=1e-3"), "0,0.001,0.002");
        EXPECT_TRUE(ws->m_cursors);
        EXPECT_EQ(view->m_cursor1->m_pos, 1e-3);
        EXPECT_EQ(view->m_cursor2->m_pos, 2e-3);
        // The data interval follows the cursors.
        EXPECT_EQ(ws->m_interval, 0);
        EXPECT_EQ(ws->m_left, 1e-3);
        EXPECT_EQ(ws->m_right, 2e-3);
        // The mean is taken between the cursors just placed. On a straight ramp it equals the
        // value midway between them, here at 1.5 ms.
        EXPECT_EQ(Http("ZQ9_GetTraceValue,V(C1),mean"), "0,15");

        // Hiding does not forget the positions: the reply still names them, and "on" brings the
        // cursors back at the same places.
        EXPECT_EQ(Http("ZQ9_Cursors,off"), "0,0.001,0.002");
        EXPECT_FALSE(ws->m_cursors);
        EXPECT_EQ(Http("ZQ9_Cursors,on"), "0,0.001,0.002");
        EXPECT_TRUE(ws->m_cursors);
        // Moved cursors are shown whatever the items say.
        EXPECT_EQ(Http("ZQ9_Cursors,off,right=1.5e-3"), "0,0.001,0.0015");
        EXPECT_TRUE(ws->m_cursors);
        EXPECT_EQ(Http("ZQ9_Cursors,maybe"), "-1,invalid name");
        EXPECT_EQ(Http("ZQ9_Cursors,left="), "-1,invalid value");

        CGuiTran* ac = doc->m_freqGuiTran;
        // A logarithmic axis has no place for zero, so left=0 is refused and the cursor keeps its
        // position. Once the axis is linear the same value is accepted.
        doc->m_freqSettings->m_scale->m_hlog = true;
        const double acLeft = ac->m_cursor1->m_pos;
        EXPECT_EQ(Http("ZQ9_ACCursors,left=0"), "-1,non-positive frequency not allowed");
        EXPECT_EQ(ac->m_cursor1->m_pos, acLeft);
        doc->m_freqSettings->m_scale->m_hlog = false;
        EXPECT_EQ(Http("ZQ9_ACCursors,left=0,right=50"), "0,0,50");
        remotetest::Finish(doc, boxes);
    });
}

// The cursors a client places are drawn over the transient plot where the
// reply says, and go with "off".
TEST(MainRemoteScreen, PlacedCursorsAreDrawnOnThePlot)
{
    guitest::WithProgram([] {
        using remotetest::Http;
        CGuiDoc* doc = guitest::OpenLibRc();
        ASSERT_NE(doc, nullptr);
        guitest::ModalRecorder boxes;
        ASSERT_NE(remotetest::Ramp(doc), nullptr);
        // Fixes the time axis at 0 to 2 ms, which the expected cursor columns are worked out from,
        // and leaves the transient window open for the lines below.
        ASSERT_EQ(Http("ZQ9_SetScreen,start=0,screen=2e-3"), "0");
        TTranWinForm* w = doc->m_tranWin;
        ASSERT_NE(w, nullptr);
        w->resize(700, 400);
        w->show();
        CGuiTran* view = doc->m_tranGuiTran;
        const CAW* pane = doc->GetAW(0);
        // Rows of the cursor's column that differ from the plot beneath.
        auto marked = [&](const CTranCurs* cursor) {
            // The picture must be finished before it is compared, otherwise rows of a plot still
            // being drawn would count as cursor marks.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !w->PlotPending(); }, 2000));
            w->PaintBox->repaint();
            const QImage shown = w->PaintBox->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QImage& picture = w->PaintBox->Image();
            // m_x counts from the left edge of the plot, so the offset of the plot inside the
            // paint box is added to get an image column.
            const int at = w->m_analogRect.left + cursor->m_x;
            int n = 0;
            // Twenty rows at each end of the pane are left out, so that only the inside of the
            // plot is compared.
            for (int row = pane->m_rect.top + 20; row < pane->m_rect.bottom - 20; ++row)
                n += shown.pixel(at, row) != picture.pixel(at, row);
            return n;
        };
        EXPECT_EQ(Http("ZQ9_Cursors,left=5e-4,right=1.5e-3"), "0,0.0005,0.0015");
        EXPECT_GT(marked(view->m_cursor1), 10);
        EXPECT_GT(marked(view->m_cursor2), 10);
        // A quarter and three quarters across the plot.
        EXPECT_NEAR(view->m_cursor1->m_x, w->m_plotWidth / 4.0, 2);
        // 5e-4 of 2e-3 is 0.25 and 1.5e-3 of 2e-3 is 0.75 of the width; two pixels are allowed for
        // rounding.
        EXPECT_NEAR(view->m_cursor2->m_x, 3 * w->m_plotWidth / 4.0, 2);
        EXPECT_EQ(Http("ZQ9_Cursors,off"), "0,0.0005,0.0015");
        // The cursor objects keep their columns after "off", so the same columns can be looked at
        // again and must now match the picture exactly.
        EXPECT_EQ(marked(view->m_cursor1), 0);
        EXPECT_EQ(marked(view->m_cursor2), 0);
        remotetest::Finish(doc, boxes);
    });
}
