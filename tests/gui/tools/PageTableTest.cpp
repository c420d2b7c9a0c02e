// The settings panel's table page driven as a user does.

#include "GuiTest.h"

#include "Data.h"
#include "Doc.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Scale.h"
#include "Settings.h"
#include "TableItem.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"
#include "TranCurs.h"
#include "Utils.h"
#include "WinSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <string>

namespace pagetable_test {

// Joins the column names in table order, so one string comparison checks both which columns there
// are and their sequence. An empty table gives an empty string.
std::string Names(const CGuiTran* t)
{
    std::string s;
    for (int i = 0; i < t->GetTableCount(); ++i)
        s += (i ? "," : "") + t->GetTableItem(i)->m_name.str();
    return s;
}

// Aims at the box near the left edge, since the centre of a wide check box may be past its label
// and have no effect.
void Click(QCheckBox* box)
{
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
}

// Replaces a field's text by typing, without Enter.
void Type(QLineEdit* edit, const char* text)
{
    edit->setFocus();
    edit->selectAll();
    // Deleting first empties the field even when text is empty and no key follows. Without Enter
    // the new text is merely pending, which lets a test check that a button reads the field
    // itself.
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, QString::fromLatin1(text));
}

// Moves the closed interval list to text with the arrow keys.
void ChooseInterval(const char* text)
{
    QComboBox* list = SettingsForm->m_tableInterval.combo;
    const int want = list->findText(QString::fromLatin1(text));
    // A failed ASSERT leaves this helper, not the test that called it, so the caller's next checks
    // still run with the old mode.
    ASSERT_GE(want, 0) << text;
    list->setFocus();
    // Each key press moves the list by one entry towards the wanted one. The limit of 8 presses
    // ends the loop if the keys have no effect, and the check after it then reports the failure.
    for (int guard = 0; list->currentIndex() != want && guard < 8; ++guard)
        QTest::keyClick(list, list->currentIndex() < want ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_EQ(list->currentIndex(), want);
}

// The row's rectangle is in viewport coordinates, so the viewport is what gets clicked. The row
// must exist, as item returns null beyond the end.
void ClickRow(QListWidget* list, int row)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(row)).center());
}

}  // namespace pagetable_test

// Columns are put into the table directly and the page is then told to refresh, so reset, renaming
// and moving can be checked without the page's own add button.
TEST(PageTable, ColumnsBoxesAndCheckAll)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        // The AC table's default columns.
        CGuiTran* f = doc.m_freqGuiTran;
        SettingsForm->InitSettings(&doc, doc.m_freqSettings, SettingsForm->TableTabSheet);
        SettingsForm->show();
        // An extra cursor column gives the reset something to remove: it must be missing from the
        // names that follow.
        f->m_tableItems.Add(new CTableItem(tiCursor));
        SettingsForm->UpdateActive();
        QTest::mouseClick(SettingsForm->TranDataTableResetBtn, Qt::LeftButton);
        EXPECT_EQ(pagetable_test::Names(f), "left,right,delta,min,max,pp,slope,margin,margin_f");
        EXPECT_EQ(SettingsForm->VarListBox->count(), 9);

        // Two cursor columns of the transient table: renamed as they move.
        CGuiTran* t = doc.m_tranGuiTran;
        SettingsForm->InitSettings(&doc, doc.m_tranSettings, SettingsForm->TableTabSheet);
        QTest::mouseClick(SettingsForm->TranDataTableResetBtn, Qt::LeftButton);
        // Counted after the reset, so the default columns take up 0 to n - 1 and the two cursors
        // added next are at n and n + 1.
        const int n = t->GetTableCount();
        for (double at : {1.0, 2.0}) {
            auto* c = new CTableItem(tiCursor);
            c->m_at = at;
            t->m_tableItems.Add(c);
        }
        // Adding to the list directly neither names the columns nor fills the page, so both are
        // done by hand, names first because the page displays them.
        t->SetTableNames();
        SettingsForm->UpdateActive();
        EXPECT_EQ(t->GetTableItem(n)->m_name.str(), "t1");
        EXPECT_EQ(t->GetTableItem(n + 1)->m_name.str(), "t2");
        SettingsForm->VarListBox->setCurrentRow(n + 1);
        // Swaps the two cursor columns. Names go by position, so the column at 2.0 becomes t1 on
        // reaching n, and the one at 1.0, now at n + 1, becomes t2.
        QTest::mouseClick(SettingsForm->TranDataTableUpBtn, Qt::LeftButton);
        EXPECT_EQ(t->GetTableItem(n)->m_at, 2.0);
        EXPECT_EQ(t->GetTableItem(n)->m_name.str(), "t1");
        EXPECT_EQ(t->GetTableItem(n + 1)->m_name.str(), "t2");
        // Checks how the row's text begins and leaves the rest of the number's format open.
        EXPECT_EQ(SettingsForm->VarListBox->item(n)->text().toStdString().rfind("t1 = 2", 0), 0u);

        // The table box checked last wins.
        pagetable_test::Click(SettingsForm->TableCheckBox);
        EXPECT_TRUE(t->m_tableShown);
        EXPECT_FALSE(t->m_tableSeparate);
        // The two boxes exclude each other: checking one must clear the other, in the settings as
        // well as on the page. The next click tries the opposite direction.
        pagetable_test::Click(SettingsForm->SeparateTableCheckBox);
        EXPECT_TRUE(t->m_tableSeparate);
        EXPECT_FALSE(SettingsForm->TableCheckBox->isChecked());
        pagetable_test::Click(SettingsForm->TableCheckBox);
        EXPECT_FALSE(t->m_tableSeparate);
        EXPECT_FALSE(SettingsForm->SeparateTableCheckBox->isChecked());

        // Header and same traces as the graph.
        pagetable_test::Click(SettingsForm->TimeHeaderCheckBox);
        EXPECT_TRUE(t->m_timeHeader);
        pagetable_test::Click(SettingsForm->TableGraphCheckBox);
        EXPECT_TRUE(t->m_tableGraph);

        // Check all: from partly checked all, then none.
        SettingsForm->VarListBox->item(0)->setCheckState(Qt::Unchecked);
        EXPECT_FALSE(t->GetTableItem(0)->m_enabled);
        EXPECT_EQ(SettingsForm->CheckTableAllCheckBox->checkState(), Qt::PartiallyChecked);
        // The first click on a partly checked box enables the columns that were off, and the
        // second, from fully checked, disables them all.
        pagetable_test::Click(SettingsForm->CheckTableAllCheckBox);
        for (int i = 0; i < t->GetTableCount(); ++i)
            EXPECT_TRUE(t->GetTableItem(i)->m_enabled) << i;
        EXPECT_EQ(SettingsForm->CheckTableAllCheckBox->checkState(), Qt::Checked);
        pagetable_test::Click(SettingsForm->CheckTableAllCheckBox);
        for (int i = 0; i < t->GetTableCount(); ++i)
            EXPECT_FALSE(t->GetTableItem(i)->m_enabled) << i;
        SettingsForm->InitSettings(nullptr, nullptr, nullptr);
        SettingsForm->hide();
    });
}

// The table's interval: the other modes show the run view's interval in
// read-only fields, a typed selection is stored and measured; v = t on
// 0 ... 1 s makes min and max the interval's ends.
TEST(PageTable, IntervalModesAndSelection)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        CGuiTran* t = doc.m_tranGuiTran;
        auto* ramp = new CTrace(t->m_traces);
        ramp->m_name = "ramp";
        t->m_traces->Add(ramp);
        // Data 0 is the current run, the one that m_shownRun = 0 selects below.
        CData* data = ramp->CreateData(0);
        // 1001 samples, 0.001 apart, with both ends included. The value equals the time, so a
        // measured minimum of 0.3 means that the interval began at 0.3.
        for (int i = 0; i <= 1000; ++i)
            data->AddDataPoint(i / 1000.0, i / 1000.0);
        t->m_shownRun = 0;
        // The run view has to exist, since the interval modes take their limits from its screen
        // and cursors.
        doc.OpenTran(true, false);
        ASSERT_NE(doc.m_tranWin, nullptr);
        CWinSettings* w = doc.m_tranSettings;
        // The screen is stored as a start and a width: 0.3 and 0.4 give the right end 0.7 expected
        // for "Screen".
        w->m_scale->m_start = 0.3;
        w->m_scale->m_screen = 0.4;
        t->m_cursor1->m_pos = 0.1;
        t->m_cursor2->m_pos = 0.9;
        SettingsForm->InitSettings(&doc, w, SettingsForm->TableTabSheet);
        SettingsForm->show();
        pagetable_test::Click(SettingsForm->TableCheckBox);
        ASSERT_TRUE(t->m_tableShown);
        QLineEdit* left = SettingsForm->m_tableInterval.left;
        QLineEdit* right = SettingsForm->m_tableInterval.right;
        // Absorbs rounding in the measured values, where for instance 0.3 + 0.4 need not be
        // exactly 0.7.
        constexpr double kTol = 1e-9;

        // "Cursors" comes last on purpose, because the cursor move after the loop needs that mode
        // to be on. The stored numbers are the mode's values in the settings and don't follow the
        // order of the rows.
        const struct {
            const char* mode;
            int stored;
            double left, right;
        } cases[] = {{"Screen", 1, 0.3, 0.7}, {"All data", 2, 0, 1}, {"Cursors", 0, 0.1, 0.9}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.mode);
            pagetable_test::ChooseInterval(c.mode);
            EXPECT_EQ(w->m_interval, c.stored);
            EXPECT_TRUE(left->isReadOnly());
            EXPECT_TRUE(right->isReadOnly());
            // The expected text is made with the same formatter and the same precision as the
            // field's, so the strings can be compared exactly.
            EXPECT_EQ(left->text().toStdString(), sprintf3(c.left, 8).str());
            EXPECT_EQ(right->text().toStdString(), sprintf3(c.right, 8).str());
            EXPECT_NEAR(data->m_vars[mvMin], c.left, kTol);
            EXPECT_NEAR(data->m_vars[mvMax], c.right, kTol);
        }
        // The run view moves the active cursor: the fields and the table
        // cursor field follow.
        t->m_cursor1->m_active = true;
        t->m_cursor2->m_active = false;
        t->m_cursor1->m_pos = 0.2;
        // Setting m_pos is a plain assignment, so the page learns of the move through this call.
        t->CursorsChanged(1);
        EXPECT_EQ(left->text().toStdString(), sprintf3(0.2, 8).str());
        // The table cursor field is written with 12 where the interval fields use 8, so its text
        // is built separately.
        EXPECT_EQ(SettingsForm->TableCursorEdit->text().toStdString(), sprintf3(0.2, 12).str());

        // This mode alone unlocks the two fields, and the typed ends go to m_left and m_right
        // instead of coming from the run view.
        pagetable_test::ChooseInterval("Selection");
        EXPECT_EQ(w->m_interval, 3);
        EXPECT_FALSE(left->isReadOnly());
        guitest::TypeAndEnter(left, "0.25");
        guitest::TypeAndEnter(right, "0.5");
        EXPECT_DOUBLE_EQ(w->m_left, 0.25);
        EXPECT_DOUBLE_EQ(w->m_right, 0.5);
        EXPECT_NEAR(data->m_vars[mvMin], 0.25, kTol);
        EXPECT_NEAR(data->m_vars[mvMax], 0.5, kTol);

        // Three kinds of refusal: 0.75 is a valid number but lies right of the stored end 0.5,
        // "abc" can't be evaluated, and 1e308*10 exceeds the range of a double and becomes
        // infinite.
        const struct {
            const char* left;
            const char* box;
        } refused[] = {
            {"0.75", "Left > Right|"}, {"abc", "Invalid value\n"}, {"1e308*10", "Infinite value not allowed|"}};
        for (const auto& r : refused) {
            SCOPED_TRACE(r.left);
            guitest::ModalRecorder boxes;
            guitest::TypeAndEnter(left, r.left);
            EXPECT_EQ(guitest::BoxTexts(boxes).rfind(r.box, 0), 0u) << guitest::BoxTexts(boxes);
            // A refusal must change neither the mode nor the stored end, and the field goes back
            // to 0.25, so each row starts from the same state.
            EXPECT_EQ(w->m_interval, 3);
            EXPECT_DOUBLE_EQ(w->m_left, 0.25);
            EXPECT_EQ(left->text().toStdString(), sprintf3(0.25, 8).str());
        }
        // Detached before the local document goes out of scope, as the form lives on into the next
        // test.
        SettingsForm->InitSettings(nullptr, nullptr, nullptr);
        SettingsForm->hide();
    });
}

// Table cursor columns added, moved by Enter and removed from the page, on
// the transient (t1, t2) and AC (f1, f2) tables.
TEST(PageTable, TableCursorColumns)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        // Both passes use one document and one form. The second binds the AC settings directly
        // over the transient ones, so it also covers switching between them.
        for (const bool tran : {true, false}) {
            SCOPED_TRACE(tran ? "transient" : "AC");
            const std::string prefix = tran ? "t" : "f";
            CGuiTran* t = tran ? doc.m_tranGuiTran : doc.m_freqGuiTran;
            SettingsForm->InitSettings(&doc, tran ? doc.m_tranSettings : doc.m_freqSettings,
                                       SettingsForm->TableTabSheet);
            SettingsForm->show();
            QListWidget* list = SettingsForm->VarListBox;
            QLineEdit* edit = SettingsForm->TableCursorEdit;
            QToolButton* plus = SettingsForm->TranDataTablePlusBtn;
            QToolButton* minus = SettingsForm->TranDataTableMinusBtn;
            QTest::mouseClick(SettingsForm->TranDataTableResetBtn, Qt::LeftButton);
            // With the default columns restored, n is the position of the first cursor column
            // added below.
            const int n = t->GetTableCount();
            EXPECT_EQ(SettingsForm->FixedCursorLabel->text().toStdString(),
                      tran ? "Table cursor, s" : "Table cursor, Hz");
            EXPECT_TRUE(plus->isEnabled());
            // The value is typed without Enter, so the plus button has to take it from the field.
            // Each click adds a column at the end: 1 goes to n and 2 to n + 1.
            for (const char* at : {"1", "2"}) {
                pagetable_test::Type(edit, at);
                QTest::mouseClick(plus, Qt::LeftButton);
            }
            // These counts are asserted because the lines below use n + 1 as an index into both
            // the table and the list.
            ASSERT_EQ(t->GetTableCount(), n + 2);
            ASSERT_EQ(list->count(), n + 2);
            EXPECT_EQ(t->GetTableItem(n)->m_name.str(), prefix + "1");
            EXPECT_EQ(t->GetTableItem(n + 1)->m_name.str(), prefix + "2");
            EXPECT_EQ(t->GetTableItem(n + 1)->m_at, 2.0);
            EXPECT_TRUE(t->GetTableItem(n + 1)->m_enabled);
            EXPECT_EQ(list->item(n + 1)->checkState(), Qt::Checked);
            EXPECT_EQ(list->currentRow(), n + 1) << "the new column selected";

            // Remove only on a cursor column; selecting one shows its position.
            pagetable_test::ClickRow(list, 0);
            EXPECT_FALSE(minus->isEnabled());
            pagetable_test::ClickRow(list, n);
            EXPECT_TRUE(minus->isEnabled());
            EXPECT_EQ(edit->text().toStdString(), sprintf3(1, 12).str());

            // Enter moves the selected column instead of adding one. The column stays at n
            // although 3 is now greater than the 2 of its neighbour: columns aren't sorted by
            // position.
            guitest::TypeAndEnter(edit, "3");
            EXPECT_EQ(t->GetTableItem(n)->m_at, 3.0);
            EXPECT_EQ(list->item(n)->text().toStdString(), prefix + "1 = " + sprintf3(3, 6).str());

            // Removes the column at 3. The one at 2 slides from n + 1 down to n and takes over the
            // name ending in 1.
            QTest::mouseClick(minus, Qt::LeftButton);
            ASSERT_EQ(t->GetTableCount(), n + 1);
            ASSERT_EQ(list->count(), n + 1);
            EXPECT_EQ(t->GetTableItem(n)->m_at, 2.0);
            EXPECT_EQ(t->GetTableItem(n)->m_name.str(), prefix + "1") << "renamed";

            // Created in each pass after the valid entries, so it holds the message from "abc"
            // alone. The refused text must add no column, and the count remains n + 1.
            guitest::ModalRecorder boxes;
            pagetable_test::Type(edit, "abc");
            QTest::mouseClick(plus, Qt::LeftButton);
            EXPECT_EQ(guitest::BoxTexts(boxes).rfind("Invalid value\n", 0), 0u) << guitest::BoxTexts(boxes);
            EXPECT_EQ(t->GetTableCount(), n + 1);
        }
        SettingsForm->InitSettings(nullptr, nullptr, nullptr);
        SettingsForm->hide();
    });
}
