// The settings panel's tool analysis pages driven as a user does: keys on
// the lists, typed fields with Enter, clicks on boxes and buttons.

#include "GuiTest.h"

#include "Data.h"
#include "Doc.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Scale.h"
#include "Settings.h"
#include "ToolWin.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"
#include "TranCurs.h"
#include "WinSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace pagetools_test {

// A sine of 8 periods on 0 ... 1 as the transient run.
void AddSine(CGuiDoc& doc)
{
    CTraces* traces = doc.m_doc->m_tran->m_traces;
    auto* t = new CTrace(traces);
    t->m_name = "W";
    traces->Add(t);
    CData* d = t->CreateData(0);
    for (int i = 0; i <= 4096; ++i)
        d->AddDataPoint(i / 4096.0, std::sin(2 * 3.14159265358979 * 8 * i / 4096.0));
    doc.m_tranGuiTran->m_shownRun = 0;
}

// Moves a closed list to text with the arrow keys, as a user does.
void KeyTo(QComboBox* list, const char* text)
{
    const int want = list->findText(QString::fromLatin1(text));
    ASSERT_GE(want, 0) << text;
    list->setFocus();
    for (int guard = 0; list->currentIndex() != want && guard < 32; ++guard)
        QTest::keyClick(list, list->currentIndex() < want ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_EQ(list->currentIndex(), want);
}

void Bind(CGuiDoc& doc, CWinSettings* settings, QWidget* page)
{
    SettingsForm->InitSettings(&doc, settings, page);
    SettingsForm->show();
    QApplication::processEvents();
}

void Unbind()
{
    SettingsForm->InitSettings(nullptr, nullptr, nullptr);
    SettingsForm->hide();
}

}  // namespace pagetools_test

TEST(PageTools, FftChoicesRecomputeMarkModifiedAndLimitStoredExponents)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        pagetools_test::AddSine(doc);
        doc.m_fftSettings->m_interval = 2;
        ASSERT_NE(guitest::OpenToolWin(&doc, 6), nullptr);
        pagetools_test::Bind(doc, doc.m_fftSettings, SettingsForm->FFTTabSheet);
        doc.m_modified = false;
        pagetools_test::KeyTo(SettingsForm->FFTPointsComboBox, "1024");
        pagetools_test::KeyTo(SettingsForm->FFTWindowComboBox, "Hanning (cos)");
        EXPECT_EQ(doc.m_fftPow, 10);
        EXPECT_EQ(doc.m_fftWindow, 1);
        EXPECT_EQ(doc.m_fftBins, 512) << "the spectrum of 1024 points";
        EXPECT_TRUE(doc.m_modified);

        struct Case {
            const char* points;
            const char* padding;
            bool warning;
        } cases[] = {{"65536", "None", true}, {"32768", "X 2", true}, {"32768", "None", false}};
        for (const Case& c : cases) {
            pagetools_test::KeyTo(SettingsForm->FFTPointsComboBox, c.points);
            pagetools_test::KeyTo(SettingsForm->FFTZPComboBox, c.padding);
            EXPECT_EQ(SettingsForm->FFTWarningImage->isVisibleTo(SettingsForm), c.warning) << c.points << c.padding;
        }

        // Exponents from a file outside what the page lists.
        for (int stored : {20, 3}) {
            doc.m_fftPow = stored;
            SettingsForm->UpdateActive();
            EXPECT_EQ(SettingsForm->FFTPointsComboBox->currentText().toStdString(), stored > 8 ? "131072" : "256");
            EXPECT_EQ(doc.m_fftPow, stored > 8 ? 17 : 8);
        }

        // The drawing styles are saved with the document.
        doc.m_modified = false;
        const int style = doc.m_fftType;
        QTest::mouseClick(SettingsForm->FFTPointsCheckBox, Qt::LeftButton);
        EXPECT_EQ(doc.m_fftType, style ^ 64);
        EXPECT_TRUE(doc.m_modified);
        pagetools_test::Unbind();
    });
}

TEST(PageTools, TypedFieldsAreCheckedBeforeAnythingIsStored)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        pagetools_test::AddSine(doc);
        // DC page: the points as stored.
        pagetools_test::Bind(doc, doc.m_dcSettings, SettingsForm->DCTabSheet);
        struct Case {
            const char* typed;
            int stored;
        } points[] = {{"0", 2}, {"20000", 10000}, {"1", 1}, {"abc", 100}};
        SettingsForm->DCNameComboBox->setCurrentText(QStringLiteral("1"));
        for (const Case& c : points) {
            guitest::TypeAndEnter(SettingsForm->DCPointsComboBox->lineEdit(), c.typed);
            EXPECT_EQ(doc.m_dcPoints, c.stored) << c.typed;
        }
        {
            guitest::ModalRecorder boxes;
            doc.m_dcName = "kept";
            guitest::TypeAndEnter(SettingsForm->DCNameComboBox->lineEdit(), "R9.R");
            EXPECT_EQ(guitest::BoxTexts(boxes).rfind("Invalid value\n", 0), 0u) << guitest::BoxTexts(boxes);
            EXPECT_EQ(doc.m_dcName.str(), "kept");
        }

        // AH page: from above to swaps; a refused selection keeps the mode.
        ASSERT_NE(guitest::OpenToolWin(&doc, 5), nullptr);
        pagetools_test::Bind(doc, doc.m_ahSettings, SettingsForm->AHTabSheet);
        SettingsForm->AHToEdit->setText(QStringLiteral("-1"));
        guitest::TypeAndEnter(SettingsForm->AHFromEdit, "1");
        EXPECT_EQ(doc.m_ahFrom, -1);
        EXPECT_EQ(doc.m_ahTo, 1);
        {
            guitest::ModalRecorder boxes;
            guitest::TypeAndEnter(SettingsForm->AHToEdit, "-1");
            guitest::TypeAndEnter(SettingsForm->AHFromEdit, "-1");
            EXPECT_EQ(guitest::BoxTexts(boxes), "From = To|");
        }
        doc.m_ahSettings->m_interval = 2;
        SettingsForm->UpdateActive();
        {
            guitest::ModalRecorder boxes;
            SettingsForm->m_ahInterval.combo->setCurrentIndex(3);
            SettingsForm->m_ahInterval.left->setReadOnly(false);
            SettingsForm->m_ahInterval.left->setText(QStringLiteral("5"));
            SettingsForm->m_ahInterval.right->setText(QStringLiteral("1"));
            guitest::TypeAndEnter(SettingsForm->AHFromEdit, "0");
            EXPECT_EQ(guitest::BoxTexts(boxes), "Left > Right|");
            EXPECT_EQ(doc.m_ahSettings->m_interval, 2);
        }
        // "Screen": the ends read-only, showing the visible range.
        pagetools_test::KeyTo(SettingsForm->m_ahInterval.combo, "Screen");
        EXPECT_EQ(doc.m_ahSettings->m_interval, 1);
        EXPECT_TRUE(SettingsForm->m_ahInterval.left->isReadOnly());
        double left = 0, right = 0;
        doc.m_tranGuiTran->GetScreen(left, right);
        EXPECT_EQ(SettingsForm->m_ahInterval.left->text().toStdString(), sprintf3(left, 8).str());
        EXPECT_EQ(SettingsForm->m_ahInterval.right->text().toStdString(), sprintf3(right, 8).str());

        // Eye width and Smith Z0.
        ASSERT_NE(guitest::OpenToolWin(&doc, 4), nullptr);
        pagetools_test::Bind(doc, doc.m_edSettings, SettingsForm->EDTabSheet);
        {
            guitest::ModalRecorder boxes;
            guitest::TypeAndEnter(SettingsForm->EDTimeEdit, "0");
            EXPECT_EQ(guitest::BoxTexts(boxes), "Interval <= 0|");
        }
        // The width from the transient cursors is saved with the document.
        doc.m_tranSettings->m_cursors = true;
        doc.m_tranGuiTran->m_cursor1->m_pos = 0.25;
        doc.m_tranGuiTran->m_cursor2->m_pos = 0.5;
        doc.m_modified = false;
        QTest::mouseClick(SettingsForm->EDGetCursorsBtn, Qt::LeftButton);
        EXPECT_EQ(doc.m_edSettings->m_scale->m_screen, 0.25);
        EXPECT_TRUE(doc.m_modified);

        pagetools_test::Bind(doc, doc.m_smithSettings, SettingsForm->SmithTabSheet);
        {
            guitest::ModalRecorder boxes;
            const double z0 = doc.m_smithZ0;
            guitest::TypeAndEnter(SettingsForm->SmithZ0Edit, "0");
            EXPECT_EQ(guitest::BoxTexts(boxes), "Z0 <= 0|");
            EXPECT_EQ(doc.m_smithZ0, z0);
        }
        pagetools_test::Unbind();
    });
}
