/*
 * Drives the Sweep and Optimization pages of the script window through their widgets and compares
 * what the widgets, the message boxes and the bound document show afterwards. The form is a global
 * that outlives the documents made inside a test. A test that binds a local document therefore has
 * to call NewDoc(nullptr) before that document is destroyed. Pages are selected first, because
 * buttons and row visibility depend on the current page.
 */
#include "GuiTest.h"

#include "Cmps.h"
#include "Doc.h"
#include "GuiDoc.h"
#include "Script.h"
#include "globals.h"
#include "xml.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace scriptpagesform_test {

// The mode is the index in the step combo box. In the cases below, 0 adds the step and 2
// multiplies by it.
void SetLoop(const char* from, const char* to, const char* step, int mode)
{
    ScriptForm->SweepStepComboBox->setCurrentIndex(mode);
    ScriptForm->SweepFromEdit->setText(from);
    ScriptForm->SweepToEdit->setText(to);
    ScriptForm->SweepStepEdit->setText(step);
}

// isVisibleTo ignores whether the form itself is shown, but a tab page that is not the current one
// hides its rows. The Optimization page must therefore be selected before counting.
int VisibleRows()
{
    int n = 0;
    for (QComboBox* box : ScriptForm->m_nameComboBox)
        n += box->isVisibleTo(ScriptForm) ? 1 : 0;
    return n;
}

}  // namespace scriptpagesform_test

TEST(ScriptPagesForm, CounterAndTheCheckBeforeASweep)
{
    guitest::WithProgram([] {
        CGuiDoc* doc = guitest::OpenLibRc();
        ASSERT_NE(doc, nullptr);
        TScriptForm* f = ScriptForm;
        f->show();
        f->PageControl->setCurrentWidget(f->SweepTabSheet);
        f->SweepPageControl->setCurrentWidget(f->SweepLoopTabSheet);
        // 1, 1.3, 1.6 and 1.9 are the four values below 2, and the counter shows one more because
        // the step does not meet the end exactly.
        scriptpagesform_test::SetLoop("1", "2", "0.3", 0);
        EXPECT_EQ(f->SweepStepsEdit->text(), "5");
        // A step that cannot be read empties the counter, so the old 5 does not stay beside it.
        f->SweepStepEdit->setText("abc");
        EXPECT_TRUE(f->SweepStepsEdit->text().isEmpty());
        // Multiplying by 10 meets the end exactly: 1, 10, 100, 1000.
        scriptpagesform_test::SetLoop("1", "1000", "10", 2);
        EXPECT_EQ(f->SweepStepsEdit->text(), "4");
        EXPECT_FALSE(f->ClearBtn->isEnabled()) << "nothing to clear on the Loop tab";

        // 1e999 is beyond the range of a double and is read as infinite.
        scriptpagesform_test::SetLoop("1e999", "2", "1", 0);
        {
            guitest::ModalRecorder boxes;
            // A click on a disabled button does nothing, so the states are refreshed and Run is
            // asserted to be enabled before the click.
            f->UpdateScriptButtons();
            ASSERT_TRUE(f->RunBtn->isEnabled());
            QTest::mouseClick(f->RunBtn, Qt::LeftButton);
            ASSERT_EQ(boxes.Shown().size(), 1u);
            EXPECT_EQ(boxes.Shown()[0].text, "From = infinite");
            // Here the start value of 0 is what gets refused. The recorder keeps counting, so this
            // box is the second one.
            scriptpagesform_test::SetLoop("0", "1", "5", 1);
            QTest::mouseClick(f->RunBtn, Qt::LeftButton);
            ASSERT_EQ(boxes.Shown().size(), 2u);
            EXPECT_EQ(boxes.Shown()[1].text, "From <= 0");
        }
        // A refused sweep must leave neither a pending start nor the running flag behind.
        EXPECT_FALSE(f->RunTimer->isActive());
        EXPECT_FALSE(m_script_running);
        // What a run copies into the document.
        EXPECT_EQ(doc->m_sweepFrom.str(), "0");
        // These are the values of the second click, so they reach the document although the run
        // was refused.
        EXPECT_EQ(doc->m_sweepType, 1);

        // The List tab: Clear empties the values without a question.
        f->SweepPageControl->setCurrentWidget(f->SweepListTabSheet);
        f->SweepListMemo->setPlainText("1\n2");
        // A new recorder starts at zero, so the boxes of the refused runs above do not count here.
        guitest::ModalRecorder none;
        QTest::mouseClick(f->ClearBtn, Qt::LeftButton);
        EXPECT_TRUE(f->SweepListMemo->toPlainText().isEmpty());
        EXPECT_TRUE(none.Shown().empty());
        f->hide();
    });
}

TEST(ScriptPagesForm, NamesFromTheDocument)
{
    guitest::WithProgram([] {
        CGuiDoc* doc = guitest::OpenLibRc();
        ASSERT_NE(doc, nullptr);
        TScriptForm* f = ScriptForm;
        // The variable is added to the components directly and not through the form, so finding it
        // below shows that the list is up to date once the popup is open.
        doc->m_doc->m_cmps->AddVariable("Rx");
        f->show();
        f->PageControl->setCurrentWidget(f->SweepTabSheet);
        f->SweepNameComboBox->showPopup();
        EXPECT_GE(f->SweepNameComboBox->findText("Rx"), 0);
        f->SweepNameComboBox->hidePopup();
        // Picking a name puts its value into From and To.
        f->SweepNameComboBox->setEditText("R1.R");
        // Setting the edit text is not a pick from the list, so the select handler is called by
        // hand.
        f->SweepNameComboBoxSelect();
        // R1 is 1 kOhm. Both ends get this value and the step becomes 0, so the user has to widen
        // the range.
        EXPECT_EQ(f->SweepFromEdit->text(), "1e+3");
        EXPECT_EQ(f->SweepToEdit->text(), "1e+3");
        EXPECT_EQ(f->SweepStepEdit->text(), "0");

        // Clean-up: rows move up and show their present values.
        f->PageControl->setCurrentWidget(f->OptimizationTabSheet);
        // Rows 1 and 3 have no name and must close up. "Nosuch.R" has a name, so its row stays
        // although nothing in the document matches it.
        const char* names[] = {"R1.R", "", "C1.C", "", "Nosuch.R"};
        for (int i = 0; i < 5; ++i) {
            f->m_nameComboBox[i]->setEditText(names[i]);
            // The same old text in every row makes it visible that Clean-up replaces the values,
            // also in rows that do not move.
            f->m_valueEdit[i]->setText("old");
        }
        QTest::mouseClick(f->CleanUpBtn, Qt::LeftButton);
        EXPECT_EQ(f->m_nameComboBox[0]->currentText(), "R1.R");
        EXPECT_EQ(f->m_nameComboBox[1]->currentText(), "C1.C");
        EXPECT_EQ(f->m_nameComboBox[2]->currentText(), "Nosuch.R");
        EXPECT_TRUE(f->m_nameComboBox[3]->currentText().isEmpty());
        EXPECT_EQ(f->m_valueEdit[0]->text(), "1e+3");
        EXPECT_EQ(f->m_valueEdit[1]->text(), "1e-6");
        // A name that is not found puts its error text into the value field and does not remove
        // the row.
        EXPECT_TRUE(f->m_valueEdit[2]->text().endsWith(" not found")) << f->m_valueEdit[2]->text().toStdString();

        // References into the id form and back.
        f->ChangeAllRefToIdScript(true);
        // The id itself is not fixed here. What counts is that it differs from the name and that
        // both pages get the same one.
        const QString id = f->SweepNameComboBox->currentText();
        EXPECT_NE(id, "R1.R");
        EXPECT_EQ(f->m_nameComboBox[0]->currentText(), id);
        f->ChangeAllRefToIdScript(false);
        EXPECT_EQ(f->SweepNameComboBox->currentText(), "R1.R");
        EXPECT_EQ(f->m_nameComboBox[0]->currentText(), "R1.R");
        f->hide();
    });
}

TEST(ScriptPagesForm, RowsAndTheirButtons)
{
    guitest::WithProgram([] {
        CGuiDoc doc;
        ScriptForm->NewDoc(&doc);
        TScriptForm* f = ScriptForm;
        f->show();
        f->PageControl->setCurrentWidget(f->OptimizationTabSheet);
        EXPECT_EQ(scriptpagesform_test::VisibleRows(), 4);
        // With Run on click off, the plus and minus buttons change only the text. The RunTimer
        // check further down relies on this.
        f->OptRunOnClickCheckBox->setChecked(false);
        f->m_valueEdit[0]->setText("10");
        f->m_stepEdit[0]->setText("10%");
        QTest::mouseClick(f->m_plusBtn[0], Qt::LeftButton);
        EXPECT_EQ(f->m_valueEdit[0]->text(), "11");
        f->m_valueEdit[0]->setText("10");
        QTest::mouseClick(f->m_minusBtn[0], Qt::LeftButton);
        EXPECT_EQ(f->m_valueEdit[0]->text().toStdString(), sprintf3(10 / 1.1, 12).str());
        // A bad value in row index 1 is reported as "Value 2" and stays in its field for the user
        // to correct.
        f->m_valueEdit[1]->setText("x");
        f->m_stepEdit[1]->setText("2");
        {
            guitest::ModalRecorder boxes;
            QTest::mouseClick(f->m_plusBtn[1], Qt::LeftButton);
            ASSERT_EQ(boxes.Shown().size(), 1u);
            EXPECT_TRUE(boxes.Shown()[0].text.startsWith("Value 2 = x\n")) << boxes.Shown()[0].text.toStdString();
        }
        EXPECT_EQ(f->m_valueEdit[1]->text(), "x");
        EXPECT_FALSE(f->RunTimer->isActive()) << "Run on click is off";

        // Down to one row and up to sixteen; hidden rows lose their texts.
        f->m_nameComboBox[3]->setEditText("R9.R");
        // The button disables itself at the limit, which ends the loop. From 4 rows this takes
        // three clicks, and row index 3 is hidden on the way.
        while (f->RemoveBtn->isEnabled())
            QTest::mouseClick(f->RemoveBtn, Qt::LeftButton);
        EXPECT_EQ(scriptpagesform_test::VisibleRows(), 1);
        EXPECT_TRUE(f->m_nameComboBox[3]->currentText().isEmpty());
        EXPECT_EQ(doc.m_optCount, 1);
        while (f->AddBtn->isEnabled())
            QTest::mouseClick(f->AddBtn, Qt::LeftButton);
        EXPECT_EQ(scriptpagesform_test::VisibleRows(), 16);
        EXPECT_EQ(doc.m_optCount, 16);
        EXPECT_TRUE(f->RemoveBtn->isEnabled());
        // The label has to move down as rows are added, or it would lie among them.
        EXPECT_GT(f->AddRemoveLabel->y(), f->m_nameComboBox[15]->y());

        // The information text follows the check boxes.
        QTest::mouseClick(f->OptTranCheckBox, Qt::LeftButton);
        // This click cleared the transient box, so no analysis is left. The next one ticks AC, and
        // the text asks for the Run button because Run on click is off.
        EXPECT_EQ(f->OptInfoLabel1->text(), "Select Transient or/and AC option");
        QTest::mouseClick(f->OptFreqCheckBox, Qt::LeftButton);
        EXPECT_EQ(f->OptInfoLabel1->text(), "Change Value or click +/- button, then click Run script button to run AC");
        // The form must let go of the document here, as doc is destroyed at the end of this
        // lambda.
        f->NewDoc(nullptr);
        f->hide();
    });
}

TEST(ScriptPagesForm, DocumentNodesAndBinding)
{
    guitest::WithProgram([] {
        guitest::TempFile file("pages.zq9");
        TScriptForm* f = ScriptForm;
        {
            // The first document lives only in this block, so what is checked after it can come
            // only from the saved file.
            CGuiDoc doc;
            ASSERT_TRUE(guitest::ReadEngine(doc, guitest::Fixture("Lib_rc.zq9")));
            f->NewDoc(&doc);
            f->SweepNameComboBox->setEditText("R1.R");
            scriptpagesform_test::SetLoop("1k", "3k", "10", 1);
            f->SweepListMemo->setPlainText("1\n5");
            f->OptFreqCheckBox->setChecked(true);
            f->m_nameComboBox[2]->setEditText("C1.C");
            f->m_valueEdit[2]->setText("1u");
            f->m_stepEdit[2]->setText("5%");
            // Nothing copies the widgets by hand before this call, so the edits above must have
            // reached the document by the time it is saved.
            ASSERT_TRUE(doc.SaveGuiDoc(file.path.c_str())) << doc.m_error.str();
            f->NewDoc(nullptr);
        }
        // Unbinding empties the rows. Without this, texts left over from the first document could
        // pass for loaded ones.
        EXPECT_TRUE(f->m_nameComboBox[2]->currentText().isEmpty());
        CGuiDoc back;
        ASSERT_TRUE(back.OpenGuiDoc(file.path.c_str(), false)) << back.m_error.str();
        f->NewDoc(&back);
        EXPECT_EQ(f->SweepNameComboBox->currentText(), "R1.R");
        // The numbers come back as they were typed, "1k" and not "1e+3".
        EXPECT_EQ(f->SweepFromEdit->text(), "1k");
        EXPECT_EQ(f->SweepToEdit->text(), "3k");
        EXPECT_EQ(f->SweepStepComboBox->currentIndex(), 1);
        EXPECT_EQ(f->SweepListMemo->toPlainText(), "1\n5");
        // The counter is worked out again after loading. 13 fits a rise of 10 % per value: 1k *
        // 1.1^11 is about 2853, the twelfth value, and one more follows.
        EXPECT_EQ(f->SweepStepsEdit->text(), "13");
        EXPECT_TRUE(f->OptFreqCheckBox->isChecked());
        EXPECT_EQ(f->m_nameComboBox[2]->currentText(), "C1.C");
        EXPECT_EQ(f->m_valueEdit[2]->text(), "1u");
        EXPECT_EQ(f->m_stepEdit[2]->text(), "5%");

        // Stored row counts outside the page's rows.
        for (const auto& [stored, shown] : {std::pair{0, 1}, std::pair{40, 16}}) {
            CGuiDoc doc;
            // The count is set before binding, because NewDoc has to bring it into 1..16: 0 shows
            // one row and 40 shows sixteen.
            doc.m_optCount = stored;
            f->NewDoc(&doc);
            EXPECT_EQ(f->m_optRows, shown);
            f->show();
            f->PageControl->setCurrentWidget(f->OptimizationTabSheet);
            EXPECT_EQ(scriptpagesform_test::VisibleRows(), shown);
            f->hide();
            // The document ends with this pass of the loop, so it is unbound first.
            f->NewDoc(nullptr);
        }
        f->NewDoc(nullptr);
    });
}
