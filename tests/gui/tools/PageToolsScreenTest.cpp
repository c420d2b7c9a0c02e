// The tool screen pages driven as a user does: typed fields with Enter and
// clicks on the display boxes.

#include "GuiTest.h"

#include "GuiDoc.h"
#include "Scale.h"
#include "Settings.h"
#include "TList.h"
#include "WinSettings.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace pagetoolsscreen_test {

int Steps(const CScale* s)
{
    return s->m_history ? s->m_history->Count() : 0;
}

}  // namespace pagetoolsscreen_test

TEST(PageToolsScreen, FieldsAreCheckedAndEachChangeIsOneUndoStep)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        CScale* fcs = doc.m_fcsSettings->m_scale;
        fcs->m_vlog = false;
        fcs->m_top = 10;
        fcs->m_bot = 1;
        CScale* fft = doc.m_fftSettings->m_scale;
        fft->m_hlog = false;
        fft->m_left = 0;
        fft->m_right = 1000;
        struct Case {
            CWinSettings* settings;
            QWidget* page;
            const char* field;
            const char* typed;
            const char* box;  // empty: accepted
            int steps;        // undo steps added
        } cases[] = {
            {doc.m_dcSettings, SettingsForm->DCScreenTabSheet, "DCYScaleEdit", "0", "Multiplier <= 0|", 0},
            {doc.m_dcSettings, SettingsForm->DCScreenTabSheet, "DCXLeftEdit", "nosuch", "Invalid value\n", 0},
            {doc.m_dcSettings, SettingsForm->DCScreenTabSheet, "DCYMidEdit", "0.5", "", 1},
            {doc.m_xySettings, SettingsForm->XYScreenTabSheet, "XYXScaleEdit", "0", "Multiplier <= 0|", 0},
            {doc.m_xySettings, SettingsForm->XYScreenTabSheet, "XYYScaleEdit", "3", "", 1},
            {doc.m_nySettings, SettingsForm->NyScreenTabSheet, "NyScaleEdit", "0", "Scale <= 0|", 0},
            {doc.m_fcsSettings, SettingsForm->FCSScreenTabSheet, "FCSTopEdit", "0.5", "Top <= Bottom|", 0},
            {doc.m_fcsSettings, SettingsForm->FCSScreenTabSheet, "FCSTopEdit", "20", "", 1},
            {doc.m_fftSettings, SettingsForm->FFTScreenTabSheet, "FFTLeftEdit", "2000", "Left >= Right|", 0},
            {doc.m_fftSettings, SettingsForm->FFTScreenTabSheet, "FFTRightEdit", "nosuch", "Invalid value\n", 0},
            {doc.m_fftSettings, SettingsForm->FFTScreenTabSheet, "FFTRightEdit", "500", "", 1},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.field) + " " + c.typed);
            SettingsForm->InitSettings(&doc, c.settings, c.page);
            SettingsForm->show();
            auto* edit = guitest::Child<QLineEdit>(SettingsForm, c.field);
            ASSERT_NE(edit, nullptr);
            CScale* scale = c.settings->m_scale;
            // The fields as they stand: no undo step.
            const int before = pagetoolsscreen_test::Steps(scale);
            guitest::TypeAndEnter(edit, edit->text().toLatin1().constData());
            EXPECT_EQ(pagetoolsscreen_test::Steps(scale), before);
            const std::string shown = edit->text().toStdString();
            guitest::ModalRecorder boxes;
            guitest::TypeAndEnter(edit, c.typed);
            const std::string texts = guitest::BoxTexts(boxes);
            EXPECT_EQ(texts.rfind(c.box, 0), 0u) << texts;
            EXPECT_EQ(pagetoolsscreen_test::Steps(scale), before + c.steps);
            if (*c.box) {
                EXPECT_EQ(edit->text().toStdString(), shown) << "a refusal changes nothing";
            }
        }

        EXPECT_EQ(fcs->m_top, 20);
        EXPECT_EQ(fft->m_right, 500);

        // The eye's offset within one period, also from a million periods.
        doc.m_edSettings->m_scale->m_screen = 1e-3;
        SettingsForm->InitSettings(&doc, doc.m_edSettings, SettingsForm->EDScreenTabSheet);
        auto* offset = guitest::Child<QLineEdit>(SettingsForm, "EDXOffsetEdit");
        ASSERT_NE(offset, nullptr);
        struct Eye {
            const char* typed;
            double stored;
        } eyes[] = {{"2.5m", 0.5e-3}, {"-0.25m", 0.75e-3}, {"1000.0005", 0.5e-3}, {"1000.5", 0}};
        for (const Eye& e : eyes) {
            guitest::TypeAndEnter(offset, e.typed);
            EXPECT_NEAR(doc.m_edSettings->m_scale->m_start, e.stored, 1e-9) << e.typed;
        }

        // "Unity circle" is the Nyquist window's horizontal grid flag.
        SettingsForm->InitSettings(&doc, doc.m_nySettings, SettingsForm->NyScreenTabSheet);
        doc.m_nySettings->m_horGrid = true;
        SettingsForm->UpdateActive();
        auto* circle = guitest::Child<QCheckBox>(SettingsForm, "NyCircleCheckBox");
        QTest::mouseClick(circle, Qt::LeftButton, Qt::NoModifier, QPoint(8, circle->height() / 2));
        EXPECT_FALSE(doc.m_nySettings->m_horGrid);
        SettingsForm->InitSettings(nullptr, nullptr, nullptr);
        SettingsForm->hide();
    });
}
