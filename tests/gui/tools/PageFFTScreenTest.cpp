// The AC histogram's screen page: its "Log" box clicked over a bottom of 0.
// The typed axis fields are in the tool screen pages' table.

#include "GuiTest.h"

#include "GuiDoc.h"
#include "Scale.h"
#include "Settings.h"
#include "WinSettings.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

TEST(PageFFTScreen, HistogramLogOverBottomZeroIsRefused)
{
    // No automatic bottom on the histogram, unlike the FFT and AC pages.
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        CScale* fcs = doc.m_fcsSettings->m_scale;
        fcs->m_vlog = false;
        fcs->m_top = 10;
        fcs->m_bot = 1;
        SettingsForm->InitSettings(&doc, doc.m_fcsSettings, SettingsForm->FCSScreenTabSheet);
        SettingsForm->show();
        guitest::TypeAndEnter(guitest::Child<QLineEdit>(SettingsForm, "FCSBotEdit"), "0");
        EXPECT_EQ(fcs->m_bot, 0);
        auto* log = guitest::Child<QCheckBox>(SettingsForm, "FCSLogCheckBox");
        guitest::ModalRecorder boxes;
        QTest::mouseClick(log, Qt::LeftButton, Qt::NoModifier, QPoint(8, log->height() / 2));
        QCoreApplication::processEvents();
        EXPECT_EQ(guitest::BoxTexts(boxes).rfind("Bottom <= 0", 0), 0u) << guitest::BoxTexts(boxes);
        EXPECT_FALSE(fcs->m_vlog);
        EXPECT_FALSE(log->isChecked());
        doc.m_modified = false;
        SettingsForm->InitSettings(nullptr, nullptr, nullptr);
        SettingsForm->hide();
    });
}
