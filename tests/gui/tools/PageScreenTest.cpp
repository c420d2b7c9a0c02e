// The settings panel's screen pages driven as a user does: the transient
// window's time range and sections, the AC window's axes.

#include "GuiTest.h"

#include "FreqWin.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Scale.h"
#include "Settings.h"
#include "TList.h"
#include "TranCurs.h"
#include "WinSettings.h"
#include "globals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace pagescreen_test {

// A scale without a history counts as 0 steps, so callers can compare counts before and after an
// entry.
int UndoSteps(const CScale* s)
{
    return s->m_history ? s->m_history->Count() : 0;
}

}  // namespace pagescreen_test

// Works on one document from start to end: first the time fields with their undo steps and a
// refused entry, then the list of panes as it grows from one to eight and shrinks again.
TEST(PageScreen, TransientTimeRangeAndSections)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        SettingsForm->InitSettings(&doc, doc.m_tranSettings, SettingsForm->TranScreenTabSheet);
        SettingsForm->show();
        CScale* scale = doc.m_tranSettings->m_scale;
        // Taken after the page is bound, so the later counts show only what the typed entries add.
        const int steps = pagescreen_test::UndoSteps(scale);
        // The same start and screen again add no undo step.
        guitest::TypeAndEnter(SettingsForm->ScreenEdit, sprintf3(scale->m_screen, 10).c_str());
        EXPECT_EQ(pagescreen_test::UndoSteps(scale), steps);
        // The suffix m is milli, so -2m is stored as -2e-3, and one entry makes exactly one undo
        // step.
        guitest::TypeAndEnter(SettingsForm->StartEdit, "-2m");
        EXPECT_EQ(scale->m_start, -2e-3);
        EXPECT_EQ(pagescreen_test::UndoSteps(scale), steps + 1);
        {
            guitest::ModalRecorder boxes;
            QTest::mouseClick(SettingsForm->TranLegendCheckBox, Qt::LeftButton);
            // Read after the click on the legend box, so the check below is that the refused
            // screen of 0 leaves this value alone.
            const bool legend = doc.m_tranSettings->m_legend;
            guitest::TypeAndEnter(SettingsForm->ScreenEdit, "0");
            EXPECT_EQ(guitest::BoxTexts(boxes), "Screen <= 0|");
            EXPECT_EQ(doc.m_tranSettings->m_legend, legend);
        }
        // The refused entry must not touch the start either.
        EXPECT_EQ(scale->m_start, -2e-3);

        // One pane: no remove, no maximize; eight: no add.
        QListWidget* list = SettingsForm->TranAWListBox;
        // Two other rows come before the panes, so pane i, counted from 0, is in row i + 2. A
        // single pane has no number in its name.
        ASSERT_EQ(list->count(), 3);
        EXPECT_EQ(list->item(2)->text().toStdString(), "Analog ");
        EXPECT_FALSE(SettingsForm->TranAWMinusBtn->isEnabled());
        EXPECT_FALSE(SettingsForm->TranAWMaxBtn->isEnabled());
        EXPECT_TRUE(SettingsForm->TranAWPlusBtn->isEnabled());
        // Starts at 2 because one pane exists already: seven clicks make eight.
        for (int n = 2; n <= 8; ++n) {
            QTest::mouseClick(SettingsForm->TranAWPlusBtn, Qt::LeftButton);
            ASSERT_EQ(doc.GetAWSize(), n);
        }
        // 8 panes and the 2 rows before them; the last pane, index 7, is in row 7 + 2 = 9.
        EXPECT_EQ(list->count(), 10);
        EXPECT_EQ(list->item(9)->text().toStdString(), "Analog 8");
        // The pane just added is the selected one. Being last, it can move up but not down.
        EXPECT_EQ(list->currentRow(), 9);
        EXPECT_FALSE(SettingsForm->TranAWPlusBtn->isEnabled());
        EXPECT_FALSE(SettingsForm->TranAWDownBtn->isEnabled());
        EXPECT_TRUE(SettingsForm->TranAWUpBtn->isEnabled());
        EXPECT_TRUE(SettingsForm->TranAWMaxBtn->isEnabled());
        // The selected pane goes from index 7 to 6 and stays the active one, so the remove button
        // next acts on it.
        QTest::mouseClick(SettingsForm->TranAWUpBtn, Qt::LeftButton);
        EXPECT_EQ(doc.m_activeAW, 6);
        QTest::mouseClick(SettingsForm->TranAWMinusBtn, Qt::LeftButton);
        EXPECT_EQ(doc.GetAWSize(), 7);
        // The preview strip selected: no moving.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(0)).center());
        // Row 0 gives -2 by the same offset of two rows, a value that is no pane index.
        EXPECT_EQ(doc.m_settingsAW, -2);
        EXPECT_FALSE(SettingsForm->TranAWUpBtn->isEnabled());
        EXPECT_FALSE(SettingsForm->TranAWDownBtn->isEnabled());
        // Unbinds the page while doc still exists, as the form lives on after the lambda.
        SettingsForm->InitSettings(nullptr, nullptr, nullptr);
        SettingsForm->hide();
    });
}

// Each row fills all the axis fields and enters them together with one Enter in the last field. An
// empty box text means the entry is accepted and the wanted values are checked; otherwise the
// message must appear and the old axes must stay.
TEST(PageScreen, ACAxes)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        const struct {
            bool storedDb;
            const char* left;
            const char* right;
            bool hlog;
            const char* top;
            const char* bottom;
            const char* phaseTop;
            const char* phaseBottom;
            const char* box;
            // Only read for accepted rows, so the refused ones have zeros here.
            double wantLeft, wantTop, wantBottom;
        } cases[] = {
            {false, "0", "1e6", true, "1", "0", "180", "-180", "", 1000, 1, 0},
            {true, "1", "1e6", true, "0", "-60", "180", "-180", "", 1, 1, 0.001},
            {false, "1", "1e6", true, "1", "0", "90", "90", "Phase Top = Phase Bottom", 0, 0, 0},
            {false, "-5", "-1", true, "1", "0", "90", "0", "Left <= 0", 0, 0, 0},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.left) + " " + c.top + " " + c.phaseTop);
            CGuiDoc doc;
            CScale* s = doc.m_freqSettings->m_scale;
            // Starts linear, while every row asks for a logarithmic axis, so an unchanged flag
            // shows that the entry was refused.
            s->m_hlog = false;
            s->SetFreqHor(0, 1e6);
            s->m_vlog = s->m_db = c.storedDb;
            // A decibel axis needs a bottom above 0, so that case starts from 1e-3.
            s->SetFreqVert(1, c.storedDb ? 1e-3 : 0);
            // 0 Hz is fine on the linear axis but cannot be placed on the logarithmic one, which
            // forces the move checked at the end.
            doc.m_freqGuiTran->m_cursor1->m_pos = 0;
            doc.m_freqGuiTran->m_cursor2->m_pos = 0;
            SettingsForm->InitSettings(&doc, doc.m_freqSettings, SettingsForm->FreqScreenTabSheet);
            SettingsForm->show();
            const double left = s->m_left;
            SettingsForm->FreqLeftEdit->setText(QString::fromLatin1(c.left));
            SettingsForm->FreqRightEdit->setText(QString::fromLatin1(c.right));
            SettingsForm->FreqHorLogCheckBox->setChecked(c.hlog);
            SettingsForm->FreqTopEdit->setText(QString::fromLatin1(c.top));
            SettingsForm->FreqBotEdit->setText(QString::fromLatin1(c.bottom));
            SettingsForm->FreqPhaseTopComboBox->setEditText(QString::fromLatin1(c.phaseTop));
            // Created just before the Enter that applies the fields, the moment a message may come
            // up.
            guitest::ModalRecorder boxes;
            guitest::TypeAndEnter(SettingsForm->FreqPhaseBotComboBox->lineEdit(), c.phaseBottom);
            const std::string shown = guitest::BoxTexts(boxes);
            if (c.box[0]) {
                EXPECT_EQ(shown, std::string(c.box) + "|");
                // Nothing may be applied in part: the third row's left of 1 is valid by itself,
                // yet the wrong phase limits must keep it out too.
                EXPECT_EQ(s->m_left, left);
                EXPECT_FALSE(s->m_hlog);
                continue;
            }
            EXPECT_EQ(shown, "");
            // In the first row a left of 0 cannot be used on a logarithmic axis and becomes 1000,
            // three decades below the right edge of 1e6.
            EXPECT_DOUBLE_EQ(s->m_left, c.wantLeft);
            // The fields of the second row are in decibels but the scale keeps plain ratios: 0 dB
            // is 1 and -60 dB is 10^(-60/20) = 0.001.
            EXPECT_NEAR(s->m_top, c.wantTop, 1e-12);
            EXPECT_NEAR(s->m_bot, c.wantBottom, 1e-12);
            // Cursors at 0 Hz move to a third and two thirds of the decades.
            const double decades = std::log10(s->m_right / s->m_left);
            // From 1000 to 1e6 there are 3 decades, so the cursors go to 1e4 and 1e5; from 1 to
            // 1e6 there are 6, giving 100 and 1e4.
            EXPECT_NEAR(std::log10(doc.m_freqGuiTran->m_cursor1->m_pos / s->m_left), decades / 3, 1e-9);
            EXPECT_NEAR(std::log10(doc.m_freqGuiTran->m_cursor2->m_pos / s->m_left), 2 * decades / 3, 1e-9);
        }
        SettingsForm->InitSettings(nullptr, nullptr, nullptr);
        SettingsForm->hide();
    });
}

// Checks that the page's three fit buttons reach the AC window, by the names of the calls the
// window records.
TEST(PageScreen, FitButtonsFitTheWindowsAxes)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc* doc = guitest::OpenRlcWithWindows();
        ASSERT_NE(doc, nullptr);
        SettingsForm->InitSettings(doc, doc->m_freqSettings, SettingsForm->FreqScreenTabSheet);
        SettingsForm->show();
        TFreqWinForm* win = doc->m_freqWin;
        ASSERT_NE(win, nullptr);
        // Emptied first, so that fits made while the windows were opening cannot pass for the
        // clicks.
        win->m_calls.Clear();
        for (QToolButton* b : {SettingsForm->FreqHorBtn, SettingsForm->FreqVertBtn, SettingsForm->FreqPhaseVertBtn})
            QTest::mouseClick(b, Qt::LeftButton);
        for (const char* fit : {"HorFitScreen", "VertFitScreen", "VertPhaseFitScreen"})
            EXPECT_TRUE(win->m_calls.Has(fit)) << fit;
        SettingsForm->hide();
    });
}
