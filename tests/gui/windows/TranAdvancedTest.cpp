/*
 * Drives the dialog of advanced transient settings through its own widgets and compares the
 * document's settings before and after. Each test loads a fixture into a local CGuiDoc, points the
 * global TranAdvancedForm at it and runs the dialog with ShowAnd, whose callback fills in fields
 * and presses the buttons. The form is global and the document local, so m_doc goes back to null
 * before the document is destroyed. Snapshot turns the settings into one string, so that before
 * and after need a single comparison.
 */
#include "GuiTest.h"

#include "Calc.h"
#include "Doc.h"
#include "GuiDoc.h"
#include "TranAdvanced.h"
#include "TranThread.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace tran_advanced_test {

using guitest::ModalRecorder;
using guitest::ShowAnd;
using guitest::WithProgram;

// EXPECT and not ASSERT, because ASSERT can only be used in a function returning void and this one
// returns the widget.
template <class W>
W* Find(const char* name)
{
    auto* w = TranAdvancedForm->findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

void SetEdit(const char* name, const char* text)
{
    Find<QLineEdit>(name)->setText(QString::fromLatin1(text));
}

// Sends a mouse click through Qt, so a disabled button ignores it. The test of an active run
// therefore calls OkBtnClick itself.
void Click(const char* name)
{
    QTest::mouseClick(Find<QPushButton>(name), Qt::LeftButton);
}

// Every advanced setting, to see that nothing changed.
std::string Snapshot(const CDoc& d)
{
    std::string s;
    for (double v : {d.zero, d.css, d.z0re, d.z0im})
        s += std::to_string(v) + " ";
    for (int i = 0; i < 6; ++i)
        s += std::to_string(d.s_detect[i]) + "/" + std::to_string(d.s_switch[i]) + " ";
    s += std::to_string(d.timeout) + " " + std::to_string(d.step_mode) + " ";
    for (bool b : {d.dc, d.sbs, d.ise, d.so})
        s += b ? "1" : "0";
    return s + " " + d.zparam.str();
}

TEST(TranAdvanced, OkChecksEveryFieldFirst)
{
    // The mode decides which fields count: "junk" in TranSwitchStepEdit passes in mode 1, where
    // the field is greyed, while "-1" there is an error in mode 4. The fields take expressions, so
    // 1e308*10 is read as a number and then overflows to infinity.
    struct Case {
        int mode;
        const char* edit;
        const char* text;
        const char* error;  // empty: accepted
    } cases[] = {
        {2, "ZeroEdit", "1e-12", ""},
        {2, "ZeroEdit", "0", "Zero <= 0"},
        {2, "ZeroEdit", "-1", "Zero <= 0"},
        {2, "ZeroEdit", "1e308*10", "Zero:\nInfinite value not allowed"},
        {2, "TranTimeoutEdit", "-5", "Time-out < 0"},
        {2, "TranTimeoutEdit", "abc", "Time-out:\nInvalid value"},
        {5, "TranConstSwitchStepEdit", "0", "Switching step <= 0"},
        {4, "TranSwitchStepEdit", "-1", "Switching point detection <= 0"},
        {4, "TranFirstStepEdit", "0", "Switching <= 0"},
        {1, "TranSwitchStepEdit", "junk", ""},
        {2, "Z0ReEdit", "-50", ""},
        // A later field's error keeps an earlier valid one from being stored.
        {2, "Z0ImEdit", "1e308*10", "Im(Z0):\nInfinite value not allowed"},
    };
    WithProgram([&] {
        guitest::StopStartUpTimers();
        for (const Case& c : cases) {
            // A new document for each case, so values stored by an accepted case cannot reach the
            // next one.
            CGuiDoc doc;
            ASSERT_TRUE(guitest::ReadEngine(doc, guitest::Fixture("Lib_rc.zq9")));
            // Cleared after loading, so that a true found later can only come from the dialog.
            doc.m_modified = false;
            const std::string before = Snapshot(*doc.m_doc);
            TranAdvancedForm->m_doc = &doc;
            const int result = ShowAnd(TranAdvancedForm, [&] {
                Find<QComboBox>("TranStepComboBox")->setCurrentIndex(c.mode);
                // A valid entry for every case. The ZeroEdit cases overwrite it on the next line;
                // in the others it is the earlier good value that must not be stored when a later
                // field fails.
                SetEdit("ZeroEdit", "3e-12");
                SetEdit(c.edit, c.text);
                ModalRecorder boxes;
                Click("OkBtn");
                if (*c.error) {
                    ASSERT_EQ(boxes.Shown().size(), 1u) << c.text;
                    EXPECT_EQ(boxes.Shown()[0].text.toStdString(), c.error);
                    // A refused OK leaves the dialog open for correction, so Cancel has to end it
                    // and gives the mrCancel expected below.
                    EXPECT_TRUE(TranAdvancedForm->isVisible());
                    Click("CancelBtn");
                } else {
                    EXPECT_TRUE(boxes.Shown().empty()) << c.edit << " " << c.text;
                }
            });
            if (*c.error) {
                EXPECT_EQ(result, ui::mrCancel);
                EXPECT_EQ(Snapshot(*doc.m_doc), before) << c.text;
                EXPECT_FALSE(doc.m_modified);
            } else {
                EXPECT_EQ(result, ui::mrOk);
                EXPECT_EQ(doc.m_doc->step_mode, c.mode);
                EXPECT_TRUE(doc.m_modified);
                EXPECT_TRUE(doc.m_doc->m_calc->cont_mask & 1);
            }
            TranAdvancedForm->m_doc = nullptr;
        }
    });
}

TEST(TranAdvanced, ShowsTheModesControlsAndStoresAll)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        ASSERT_TRUE(guitest::ReadEngine(doc, guitest::Fixture("Lib_rc.zq9")));
        CDoc& d = *doc.m_doc;
        d.step_mode = 1;
        d.so = true;
        // Index 1 belongs to step mode 1, set above. The field shows it with an exponent that is a
        // multiple of three: 0.5 becomes 500e-3.
        d.s_detect[1] = 0.5;
        TranAdvancedForm->m_doc = &doc;
        // Chooses the tab the dialog opens on; it is emptied again at the end, because the form is
        // shared by the tests.
        TranAdvancedForm->m_page = "AC";
        ShowAnd(TranAdvancedForm, [&] {
            EXPECT_EQ(Find<QTabWidget>("PageControl")->currentWidget(), Find<QWidget>("ACTabSheet"));
            // Mode 1: its multipliers shown greyed.
            EXPECT_FALSE(Find<QWidget>("TranStepPanel")->isHidden());
            EXPECT_FALSE(Find<QLineEdit>("TranSwitchStepEdit")->isEnabled());
            EXPECT_EQ(Find<QLineEdit>("TranSwitchStepEdit")->text().toStdString(), "500e-3");
            EXPECT_TRUE(Find<QWidget>("TranConstSwitchStepPanel")->isHidden());
            EXPECT_TRUE(Find<QCheckBox>("TranSuppressOscillationsCheckBox")->isChecked());
            // Mode 0: "Suppress oscillations" hidden and its flag kept.
            Find<QComboBox>("TranStepComboBox")->setCurrentIndex(0);
            EXPECT_TRUE(Find<QWidget>("TranStepPanel")->isHidden());
            EXPECT_TRUE(Find<QCheckBox>("TranSuppressOscillationsCheckBox")->isHidden());
            // Unchecked while hidden. OK must not read a hidden box, so d.so is still expected to
            // be true below.
            Find<QCheckBox>("TranSuppressOscillationsCheckBox")->setChecked(false);
            Find<QCheckBox>("TranCompressCheckBox")->setChecked(false);
            Find<QCheckBox>("TranSBSCheckBox")->setChecked(false);
            Find<QCheckBox>("TranIgnoreSwitchingErrorCheckBox")->setChecked(true);
            SetEdit("ZeroEdit", "1e-13");
            SetEdit("TranTimeoutEdit", "9");
            SetEdit("Z0ReEdit", "-50");
            SetEdit("Z0ImEdit", "2");
            // The blanks around the expression are there to be trimmed: "exp(s*T)" is what must be
            // stored.
            Find<QComboBox>("ZParamComboBox")->setEditText(QStringLiteral("  exp(s*T) "));
            Click("OkBtn");
        });
        EXPECT_EQ(TranAdvancedForm->ModalResult(), ui::mrOk);
        EXPECT_EQ(d.step_mode, 0);
        EXPECT_TRUE(d.so);
        EXPECT_FALSE(d.dc);
        EXPECT_FALSE(d.sbs);
        EXPECT_TRUE(d.ise);
        EXPECT_EQ(d.zero, 1e-13);
        EXPECT_EQ(d.timeout, 9);
        EXPECT_EQ(d.z0re, -50);
        EXPECT_EQ(d.z0im, 2);
        EXPECT_EQ(d.zparam.str(), "exp(s*T)");
        EXPECT_TRUE(doc.m_modified);
        TranAdvancedForm->m_doc = nullptr;
        TranAdvancedForm->m_page = "";
    });
}

TEST(TranAdvanced, OkDisabledWhileARunIsActive)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        ASSERT_TRUE(guitest::ReadEngine(doc, guitest::Fixture("Lib_rc.zq9")));
        // A run counts as active here through both the thread and the flag; the thread is idle, so
        // nothing changes the document meanwhile.
        doc.m_tranThread = guitest::IdleThread<CTranThread>(doc);
        doc.m_tranRunning = true;
        const std::string before = Snapshot(*doc.m_doc);
        TranAdvancedForm->m_doc = &doc;
        ShowAnd(TranAdvancedForm, [&] {
            EXPECT_FALSE(Find<QPushButton>("OkBtn")->isEnabled());
            SetEdit("ZeroEdit", "2e-12");
            // Called directly, past the disabled button, to see that the handler refuses by
            // itself. The form still being visible shows that it did not close as after a normal
            // OK.
            TranAdvancedForm->OkBtnClick();
            EXPECT_TRUE(TranAdvancedForm->isVisible());
            Click("CancelBtn");
        });
        EXPECT_EQ(Snapshot(*doc.m_doc), before);
        // Back to the idle state before the document is destroyed at the end of this block.
        doc.m_tranThread = nullptr;
        doc.m_tranRunning = false;
        TranAdvancedForm->m_doc = nullptr;
    });
}

}  // namespace tran_advanced_test
