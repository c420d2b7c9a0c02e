// The settings panel's cursors page driven as a user does.

#include "GuiTest.h"

#include "Data.h"
#include "Doc.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Scale.h"
#include "Settings.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"
#include "TranCurs.h"
#include "WinSettings.h"
#include "Globals.h"

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <string>

namespace pagecursors_test {

// Puts a trace named R into the document's transient run with the points (0, 0), (1, 1) … (10,
// 10). The data thus start at time 0 and end at 10, the two positions the Data move is expected to
// give the cursors.
CTrace* AddRamp(CGuiDoc& doc)
{
    CTraces* traces = doc.m_doc->m_tran->m_traces;
    auto* t = new CTrace(traces);
    t->m_name = "R";
    traces->Add(t);
    CData* d = t->CreateData(0);
    for (int i = 0; i <= 10; ++i)
        d->AddDataPoint(i, i);
    // The shown run has to be the one the points were created under, run 0.
    doc.m_tranGuiTran->m_shownRun = 0;
    return t;
}

// The page bound to the transient window, the first cursor active.
CGuiTran* ShowPage(CGuiDoc& doc)
{
    CGuiTran* t = doc.m_tranGuiTran;
    SettingsForm->InitSettings(&doc, doc.m_tranSettings, SettingsForm->CursorsTabSheet);
    SettingsForm->show();
    // The flags are written straight into the cursors, past the page, so UpdateActive has to
    // follow for the fields and buttons to show them.
    t->m_cursor1->m_active = true;
    t->m_cursor2->m_active = false;
    SettingsForm->UpdateActive();
    return t;
}

// Clicks 8 pixels from the left edge, where the box itself is drawn. QTest's default is the centre
// of the widget, which in a wide check box can lie past the label, where a click toggles nothing.
void Click(QCheckBox* box)
{
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
}

}  // namespace pagecursors_test

// One run of steps on a single document: each step starts from the positions and locks the one
// before it left, so moving or removing a step changes the numbers expected later.
TEST(PageCursors, TypedPositionsLocksAndMoves)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        CTrace* ramp = pagecursors_test::AddRamp(doc);
        CGuiTran* t = pagecursors_test::ShowPage(doc);

        // Left 5 right 2: swapped, the other cursor active.
        SettingsForm->CursorsRightEdit->setText(QStringLiteral("2"));
        // QLineEdit::setText clears the modified flag, so it is set by hand to make the 2 look
        // typed but not yet entered. Enter in the left field then has to take both values.
        SettingsForm->CursorsRightEdit->setModified(true);
        guitest::TypeAndEnter(SettingsForm->CursorsLeftEdit, "5");
        EXPECT_EQ(t->m_cursor1->m_pos, 2);
        EXPECT_EQ(t->m_cursor2->m_pos, 5);
        // ShowPage made the first cursor active. The 5 typed for it ends up on the second cursor
        // after the swap, and the active flag goes along with it.
        EXPECT_FALSE(t->m_cursor1->m_active);
        EXPECT_TRUE(t->m_cursor2->m_active);

        // Lock interval with an interval of 1: a new left drags the right.
        guitest::TypeAndEnter(SettingsForm->CursorsIntervalEdit, "1");
        pagecursors_test::Click(SettingsForm->CursorsIntervalCheckBox);
        ASSERT_TRUE(t->m_intervalLocked);
        // The right cursor follows to 3 + 1 = 4.
        guitest::TypeAndEnter(SettingsForm->CursorsLeftEdit, "3");
        EXPECT_EQ(t->m_cursor1->m_pos, 3);
        EXPECT_EQ(t->m_cursor2->m_pos, 4);

        // The ten moves: per-trace ones need one selected trace.
        pagecursors_test::Click(SettingsForm->CursorsIntervalCheckBox);
        // Selection is changed on the trace itself, so the buttons are only right after
        // UpdateActive.
        ramp->m_selected = false;
        SettingsForm->UpdateActive();
        // With no trace selected just the last two moves, tags 8 and 9, are enabled.
        for (int tag = 0; tag < 10; ++tag)
            EXPECT_EQ(SettingsForm->CursorMoveButtons[tag]->isEnabled(), tag >= 8) << tag;
        ramp->m_selected = true;
        SettingsForm->UpdateActive();
        // With the ramp selected tags 0 … 5 are enabled as well, while 6 and 7 stay off on the
        // transient page.
        for (int tag = 0; tag < 8; ++tag)
            EXPECT_EQ(SettingsForm->CursorMoveButtons[tag]->isEnabled(), tag < 6) << "AC's unity gain hidden " << tag;
        QTest::mouseClick(SettingsForm->CursorMoveButtons[9], Qt::LeftButton);
        EXPECT_EQ(t->m_cursor1->m_pos, 0) << "Data: the first and last time";
        EXPECT_EQ(t->m_cursor2->m_pos, 10);

        // Lock to screen clears Lock position, puts the cursors on the
        // screen's edges and makes the fields read-only.
        pagecursors_test::Click(SettingsForm->CursorsLockedCheckBox);
        ASSERT_TRUE(t->m_cursorsLocked);
        // Locked positions turn off all ten moves, including the two that need no trace.
        for (int tag = 0; tag < 10; ++tag)
            EXPECT_FALSE(SettingsForm->CursorMoveButtons[tag]->isEnabled()) << tag;
        // Clicked while Lock position is still on, to show that the two locks exclude each other.
        pagecursors_test::Click(SettingsForm->CursorsScreenCheckBox);
        EXPECT_FALSE(t->m_cursorsLocked);
        EXPECT_TRUE(t->m_screenLocked);
        const CScale* s = doc.m_tranSettings->m_scale;
        // The left edge is the scale's start and the right edge start plus screen, so the cursors
        // leave the 0 and 10 set by the Data move.
        EXPECT_EQ(t->m_cursor1->m_pos, s->m_start.load());
        EXPECT_EQ(t->m_cursor2->m_pos, s->m_start + s->m_screen);
        EXPECT_TRUE(SettingsForm->CursorsLeftEdit->isReadOnly());
        EXPECT_TRUE(SettingsForm->CursorsRightEdit->isReadOnly());
        // Lock position is off by now, so here it is the screen lock that keeps the moves
        // disabled.
        for (int tag = 0; tag < 10; ++tag)
            EXPECT_FALSE(SettingsForm->CursorMoveButtons[tag]->isEnabled()) << tag;
        // The form outlives this lambda but doc does not: the page has to let go of the document
        // before doc is destroyed at the closing brace.
        SettingsForm->InitSettings(nullptr, nullptr, nullptr);
        SettingsForm->hide();
    });
}

// Zero has no place on a logarithmic axis, so the typed 0 must bring up the message and leave the
// cursor where it was.
TEST(PageCursors, LogarithmicAcAxisRefusesCursorsAtOrBelowZero)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        doc.m_freqSettings->m_scale->m_hlog = true;
        SettingsForm->InitSettings(&doc, doc.m_freqSettings, SettingsForm->CursorsTabSheet);
        SettingsForm->show();
        CGuiTran* f = doc.m_freqGuiTran;
        // Read after the page is bound, so that only the typed value can make a difference.
        const double kept = f->m_cursor1->m_pos;
        // Has to exist before the Enter that brings up the box.
        guitest::ModalRecorder boxes;
        guitest::TypeAndEnter(SettingsForm->CursorsLeftEdit, "0");
        EXPECT_EQ(guitest::BoxTexts(boxes), "Negative or zero cursor frequency not allowed|");
        EXPECT_EQ(f->m_cursor1->m_pos, kept);
        SettingsForm->InitSettings(nullptr, nullptr, nullptr);
        SettingsForm->hide();
    });
}

// Checks each press twice, in the cursors' active flags and in the colour the fields are really
// drawn with, since the two could drift apart.
TEST(PageCursors, PressOnTheInactiveCursorFieldMakesItsCursorActive)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        pagecursors_test::AddRamp(doc);
        CGuiTran* t = pagecursors_test::ShowPage(doc);
        QLineEdit* left = SettingsForm->CursorsLeftEdit;
        QLineEdit* right = SettingsForm->CursorsRightEdit;
        // The active field's background, away from the text and the caret.
        const auto background = [](QLineEdit* e) {
            // Samples 6 pixels in from the right edge at half height; the mask drops the alpha
            // byte so that only red, green and blue are compared.
            const QImage image = e->grab().toImage();
            return QColor(image.pixel(image.width() - 6, image.height() / 2)).rgb() & 0xFFFFFFu;
        };
        const QRgb activeBlue = qRgb(221, 238, 255) & 0xFFFFFFu;
        EXPECT_EQ(background(left), activeBlue);
        EXPECT_NE(background(right), activeBlue);

        const auto press = [](QLineEdit* e) {
            QTest::mouseClick(e, Qt::LeftButton, Qt::NoModifier, QPoint(6, e->height() / 2));
        };
        enum EState { sFree, sScript, sDisabled };
        struct Case {
            QLineEdit* field;
            EState state;
            bool firstActive;  // afterwards
        } cases[] = {
            {right, sScript, true},    // nothing while a script runs
            {right, sDisabled, true},  // nor while the panel is disabled
            {right, sFree, false},
            {right, sFree, false},  // already active: nothing
            {left, sFree, true},
        };
        // The rows build on each other: the first cursor is active from ShowPage, the script and
        // disabled rows must leave it so, the third moves the flag to the second cursor, the
        // fourth keeps it there and the last brings it back.
        for (const Case& c : cases) {
            // The number in a failure message is the state: 0 free, 1 script running, 2 panel
            // disabled.
            SCOPED_TRACE((c.field == right ? "right " : "left ") + std::to_string(c.state));
            {
                guitest::Keep<bool> keep(m_script_running);
                m_script_running = c.state == sScript;
                SettingsForm->SetDisabled(c.state == sDisabled);
                press(c.field);
                // Enabled again before the colours are read, as a disabled field may be drawn
                // differently, and so that the next row starts from a working panel.
                SettingsForm->SetDisabled(false);
            }
            EXPECT_EQ(t->m_cursor1->m_active, c.firstActive);
            EXPECT_EQ(t->m_cursor2->m_active, !c.firstActive);
            EXPECT_EQ(background(c.firstActive ? left : right), activeBlue);
            EXPECT_NE(background(c.firstActive ? right : left), activeBlue);
        }
        // The field pressed keeps the focus for typing.
        EXPECT_EQ(SettingsForm->focusWidget(), left);
        SettingsForm->InitSettings(nullptr, nullptr, nullptr);
        SettingsForm->hide();
    });
}
