// The power window's fields over the transient cursors.

#include "GuiTest.h"
#include "TestNumbers.h"
#include "TraceSamples.h"

#include "Data.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "TranCurs.h"
#include "TranPower.h"
#include "Trace.h"
#include "Traces.h"
#include "WinSettings.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTreeWidget>

#include <cmath>
#include <string>

namespace tran_power_test {

// A transient view with a +-1 triangle of period 1 sampled at its corners
// (period 4 samples) and a sine of amplitude 2 with 100 samples, both over
// one period, and the cursors at 0 and 1.
struct SPowerDoc {
    // The triangle is added first and the sine second, so the document's power choices name them
    // by the texts "0" and "1".
    CGuiDoc doc;
    CTrace* triangle;
    CTrace* sine;
    SPowerDoc()
    {
        triangle = guitest::AddTrace(doc.m_tranGuiTran, "tri", 1);
        sine = guitest::AddTrace(doc.m_tranGuiTran, "sin", 2);
        triangle->m_name = "tri";
        sine->m_name = "sin";
        CData* t = triangle->CreateRunData(true);
        // The five points are 0, 1, 0, -1, 0 at times 0, 0.25, 0.5, 0.75 and 1; the last one
        // closes the period at the second cursor.
        for (int i = 0; i <= 4; ++i)
            t->AddDataPoint(i / 4.0, i == 1 ? 1 : i == 3 ? -1 : 0);
        CData* s = sine->CreateRunData(true);
        for (int i = 0; i <= 100; ++i)
            s->AddDataPoint(i / 100.0, 2 * std::sin(2 * guitest::kPi * i / 100));
        doc.m_tranGuiTran->m_shownRun = 0;
        doc.m_tranSettings->m_cursors = true;
        doc.m_tranGuiTran->m_cursor1->m_pos = 0;
        doc.m_tranGuiTran->m_cursor2->m_pos = 1;
    }
    TTranPowerForm* Open()
    {
        doc.ToolExecute(true, 8);
        QApplication::processEvents();
        // A fatal assertion cannot be used in a function that returns a value, so callers check
        // the pointer again before using it.
        EXPECT_NE(doc.m_powerWin, nullptr);
        return doc.m_powerWin;
    }
};

std::string Text(QLineEdit* e)
{
    return e->text().toStdString();
}

}  // namespace tran_power_test

TEST(TranPower, FieldsFollowTheChoicesAndTheCursors)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        tran_power_test::SPowerDoc p;
        // Voltage is the sine and THD the triangle. No current is chosen, hence the index -1 below
        // and a power and PF of 0.
        p.doc.m_powerNv = "1";
        p.doc.m_powerNthd = "0";
        TTranPowerForm* w = p.Open();
        ASSERT_NE(w, nullptr);
        // The expected RMS lies just under sqrt(2) = 1.414213562 because the samples are joined by
        // straight lines: 2 * sqrt((2 + cos(2*pi/100)) / 6) = 1.413748381. The THD is in percent
        // and follows from the triangle's odd harmonics, which fall as 1/n^2: the root of 1/3^4 +
        // 1/5^4 + ... + 1/11^4 is 0.12076.
        EXPECT_EQ(w->VComboBox->currentText(), "sin");
        EXPECT_EQ(w->IComboBox->currentIndex(), -1);
        EXPECT_EQ(w->THDComboBox->currentText(), "tri");
        // 10 digits for the RMS and power, 8 for THD and PF.
        EXPECT_EQ(tran_power_test::Text(w->VRMSEdit), sprintf3(1.413748381, 10).str());
        EXPECT_EQ(tran_power_test::Text(w->PowerEdit), "0");
        EXPECT_EQ(tran_power_test::Text(w->PFEdit), "0");
        EXPECT_EQ(tran_power_test::Text(w->THDEdit), sprintf3(12.075963430, 8).str());
        // Row n holds harmonic n + 1, so row 0 is the fundamental with amplitude 8/pi^2 =
        // 0.810569469. Four samples per period resolve harmonics up to the second, which is why
        // the asterisk starts at 3.
        ASSERT_EQ(w->THDListView->topLevelItemCount(), 11);
        EXPECT_EQ(w->THDListView->topLevelItem(1)->text(0), "2");
        EXPECT_EQ(w->THDListView->topLevelItem(2)->text(0), "3 *");
        EXPECT_EQ(w->THDListView->topLevelItem(0)->text(1).toStdString(), sprintf3(0.810569469, 8).str());
        EXPECT_TRUE(w->THDListView->toolTip().startsWith("Harmonics marked with an asterisk (*) may exceed"));

        // The same trace as voltage and current: its RMS squared, PF 1.
        guitest::Pick(w->IComboBox, "sin");
        // Picking an entry writes the trace's index to the document at once, and the fields follow
        // without a call to CalcPower.
        EXPECT_EQ(p.doc.m_powerNi, AnsiString("1"));
        EXPECT_EQ(tran_power_test::Text(w->PowerEdit), sprintf3(w->m_vRms * w->m_vRms, 10).str());
        EXPECT_EQ(tran_power_test::Text(w->PFEdit), "1");

        // Hidden cursors blank every field and the list.
        p.doc.m_tranSettings->m_cursors = false;
        // The cursor settings are changed directly on the document here, so the fields are
        // refreshed by an explicit call.
        p.doc.CalcPower();
        for (QLineEdit* e : {w->VRMSEdit, w->IRMSEdit, w->PowerEdit, w->PFEdit, w->THDEdit})
            EXPECT_TRUE(e->text().isEmpty());
        EXPECT_EQ(w->THDListView->topLevelItemCount(), 0);
        // An empty interval: zeros, the harmonics of the last computation.
        p.doc.m_tranSettings->m_cursors = true;
        p.doc.m_tranGuiTran->m_cursor2->m_pos = 0;
        p.doc.CalcPower();
        EXPECT_EQ(tran_power_test::Text(w->VRMSEdit), "0");
        // The THD field was blank a moment ago, so this value comes from the kept harmonics and
        // not from the old text.
        EXPECT_EQ(tran_power_test::Text(w->THDEdit), sprintf3(12.075963430, 8).str());
    });
}

TEST(TranPower, TheChoicesComeBackWhenTheWindowIsOpenedAgain)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        tran_power_test::SPowerDoc p;
        TTranPowerForm* w = p.Open();
        ASSERT_NE(w, nullptr);
        guitest::Pick(w->VComboBox, "tri");
        guitest::Pick(w->THDComboBox, "sin");
        // A number above the range is cut to 40, and a text that is no number falls back to 5. The
        // 5 is also what the reopened window must show, with five rows in its list.
        w->NHComboBox->setEditText("100");
        EXPECT_EQ(p.doc.m_powerNh, 40);
        w->NHComboBox->setEditText("x");
        EXPECT_EQ(p.doc.m_powerNh, 5);
        EXPECT_TRUE(p.doc.m_modified);
        EXPECT_TRUE(w->CloseForm());
        QApplication::processEvents();
        // The window is gone only after events have been processed. The old pointer must not be
        // used from here on, so w is taken anew from Open.
        ASSERT_EQ(p.doc.m_powerWin, nullptr);
        EXPECT_EQ(p.doc.m_powerNv, AnsiString("0"));
        EXPECT_EQ(p.doc.m_powerNthd, AnsiString("1"));
        w = p.Open();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->VComboBox->currentText(), "tri");
        EXPECT_EQ(w->THDComboBox->currentText(), "sin");
        EXPECT_EQ(w->NHComboBox->currentText(), "5");
        ASSERT_EQ(w->THDListView->topLevelItemCount(), 5);
        // An optional picture of the second page, saved to the path in this environment variable.
        // Events run after the resize so that the layout is settled before the grab.
        if (const char* shot = std::getenv("ZQ9_POWER_SHOT")) {
            w->resize(300, 360);
            w->PowerPageControl->setCurrentIndex(1);
            QApplication::processEvents();
            w->grab().save(QString::fromUtf8(shot));
        }
    });
}
