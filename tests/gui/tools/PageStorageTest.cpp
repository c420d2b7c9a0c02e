// The settings panel's storage page driven as a user does.

#include "GuiTest.h"

#include "Action.h"
#include "Data.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "PaintBox.h"
#include "Settings.h"
#include "Trace.h"
#include "TraceSamples.h"
#include "Tran.h"
#include "TranWin.h"

#include <QCheckBox>
#include <QListWidget>
#include <QTest>
#include <QToolButton>

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace pagestorage_test {

// Callers hand the result straight to AddStorage and never delete it. The id is what m_shownRun
// and CreateData refer to; it is separate from the run's position in the store.
SStorage* Run(int id, const char* name)
{
    auto* s = new SStorage;
    s->id = id;
    s->name = name;
    return s;
}

// The click lands 8 pixels from the left edge, on the box itself. The default point is the
// widget's centre, which in a wide check box can lie beyond the label, where a click doesn't
// toggle it.
void Click(QCheckBox* box)
{
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
}

// F6 in the transient window, as the user starts a run; true once it ended.
bool RunOnce(CGuiDoc* doc)
{
    TTranWinForm* win = doc->m_tranWin;
    win->activateWindow();
    // The key is sent to the paint box, so the window is activated and the box focused first, as
    // they would be for a user.
    win->PaintBox->setFocus();
    // A disabled action ignores its shortcut, so the action states are brought up to date before
    // F6 is pressed.
    ui::UpdateActionsNow();
    QTest::keyClick(win->PaintBox, Qt::Key_F6);
    // qWaitFor keeps handling events while it waits. After 30 seconds it gives up and returns
    // false, so a run that never ends fails the caller's check instead of hanging the test.
    return QTest::qWaitFor([&] { return !doc->IsTranRunning(); }, 30000);
}

}  // namespace pagestorage_test

// Follows the run with id 2 through the page: selected by a click, then moved up. Positions and
// ids differ here (position 0 holds id 1), so the checks look up runs by position and compare
// their ids.
TEST(PageStorage, SelectShowMoveAndStoreLast)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        CGuiTran* t = doc.m_tranGuiTran;
        CTran* store = doc.m_doc->m_tran;
        store->AddStorage(pagestorage_test::Run(1, "First"));
        store->AddStorage(pagestorage_test::Run(2, "Second"));
        // Set before the page is bound, because the row selected on opening is taken from it.
        t->m_shownRun = 1;
        SettingsForm->InitSettings(&doc, doc.m_tranSettings, SettingsForm->StorageTabSheet);
        SettingsForm->show();
        QListWidget* list = SettingsForm->StorageListBox;
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->currentRow(), 0) << "the shown run selected";

        // A list widget receives its mouse events in the viewport, and visualItemRect gives
        // coordinates there, so the click goes to the viewport and not to the list.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(list->item(1)).center());
        EXPECT_EQ(t->m_shownRun, 2);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(list->item(1)).center());
        EXPECT_EQ(t->m_shownRun, 2) << "the run already shown: nothing changes";

        // Changing the item's state emits the list's change signal just as a click on its box
        // does, so the page passes it on to the stored run.
        list->item(0)->setCheckState(Qt::Unchecked);
        EXPECT_FALSE(store->GetStorageAt(0)->shown);

        // Moves the selected row 1 to row 0. The selection has to follow the run, not the row
        // number, so the current row becomes 0 while the shown id remains 2.
        QTest::mouseClick(SettingsForm->StorageUpBtn, Qt::LeftButton);
        EXPECT_EQ(store->GetStorageAt(0)->id, 2);
        EXPECT_EQ(list->currentRow(), 0) << "the shown run stays selected";

        QCheckBox* last = SettingsForm->StoreLastCheckBox;
        QTest::mouseClick(last, Qt::LeftButton, Qt::NoModifier, QPoint(8, last->height() / 2));
        EXPECT_TRUE(t->m_storeLast);
        SettingsForm->InitSettings(nullptr, nullptr, nullptr);
        SettingsForm->hide();
    });
}

// "Show" over the stored runs: from partly checked all shown, then none;
// "Use time shift (Scope)" is the transient store's flag, absent on AC.
TEST(PageStorage, ShowAllAndTimeShift)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        CTran* store = doc.m_doc->m_tran;
        store->AddStorage(pagestorage_test::Run(1, "First"));
        store->AddStorage(pagestorage_test::Run(2, "Second"));
        // One run shown and one hidden gives the mixed state from which the "all" box starts.
        store->GetStorageAt(1)->shown = false;
        SettingsForm->InitSettings(&doc, doc.m_tranSettings, SettingsForm->StorageTabSheet);
        SettingsForm->show();
        QCheckBox* all = SettingsForm->CheckStorageAllCheckBox;
        EXPECT_TRUE(all->isEnabled());
        EXPECT_EQ(all->toolTip().toStdString(), "Show on the graph and in the table");
        EXPECT_EQ(all->checkState(), Qt::PartiallyChecked);
        // The order matters: the first click turns the mixed state into all shown, and the second
        // starts from there and hides both.
        for (const bool shown : {true, false}) {
            pagestorage_test::Click(all);
            for (int i = 0; i < 2; ++i) {
                EXPECT_EQ(store->GetStorageAt(i)->shown, shown) << i;
                EXPECT_EQ(SettingsForm->StorageListBox->item(i)->checkState(), shown ? Qt::Checked : Qt::Unchecked);
            }
            EXPECT_EQ(all->checkState(), shown ? Qt::Checked : Qt::Unchecked);
        }
        SettingsForm->StorageListBox->item(0)->setCheckState(Qt::Checked);
        EXPECT_EQ(all->checkState(), Qt::PartiallyChecked) << "follows one run's check";

        // A stored run read from a scope 2 ms late.
        CData* stored = guitest::AddTrace(doc.m_tranGuiTran, "V(out)")->CreateData(1);
        guitest::Fill(stored, 5, 1);
        stored->m_storageShift = 2e-3;
        // x starts at -1, a value neither case expects, so a call that writes nothing can't pass
        // for 0 or 2 ms.
        const auto firstX = [stored] {
            double x = -1;
            stored->GetDataAt(0, &x, nullptr, false);
            return x;
        };
        QCheckBox* shift = SettingsForm->UseStorageShiftCheckBox;
        ASSERT_TRUE(shift->isVisibleTo(SettingsForm));
        // The flag's initial value is read instead of assumed, and the expectations are built from
        // it: with the flag on the first sample is at 2e-3, with it off at 0.
        const bool was = store->m_storageShift;
        EXPECT_EQ(shift->isChecked(), was);
        EXPECT_DOUBLE_EQ(firstX(), was ? 2e-3 : 0);
        // Both are cleared just before the click, so what is found afterwards was caused by it and
        // not by filling the page.
        doc.m_toolCalls.Clear();
        doc.m_modified = false;
        pagestorage_test::Click(shift);
        EXPECT_EQ(store->m_storageShift, !was);
        EXPECT_TRUE(doc.m_modified) << "the file keeps the choice";
        EXPECT_DOUBLE_EQ(firstX(), was ? 0 : 2e-3) << "the stored run drawn where it was read";
        using Calls = std::vector<std::string>;
        // The whole list is compared, order and arguments included, so a tool added to or dropped
        // from this redraw needs a change here.
        EXPECT_EQ(doc.m_toolCalls.Calls(), (Calls{"DrawXY true", "DrawAH true", "DrawCS", "DrawFFT", "DrawED true"}))
            << "the tools that show stored runs";
        pagestorage_test::Click(shift);
        EXPECT_EQ(store->m_storageShift, was);

        // The same page bound to the AC settings. isVisibleTo asks about the box relative to the
        // form, so the answer doesn't depend on the form being on the screen.
        SettingsForm->InitSettings(&doc, doc.m_freqSettings, SettingsForm->StorageTabSheet);
        EXPECT_FALSE(shift->isVisibleTo(SettingsForm));

        // Unbound, as a run view's storage command refreshes the page.
        SettingsForm->InitSettings(nullptr, nullptr, nullptr);
        // With no document bound the refresh must still work and leave the "all" box disabled and
        // clear.
        SettingsForm->UpdateStorage();
        EXPECT_FALSE(all->isEnabled());
        EXPECT_EQ(all->checkState(), Qt::Unchecked);
        SettingsForm->hide();
    });
}

// rlc.zq9 run twice from its transient window with "Store last Run" ticked
// on the page: the first run stays as "Last" beside the current one.
TEST(PageStorage, StoreLastRunKeepsTheRunBefore)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        // Filled in by OpenRlcWithVC1, which also returns the trace whose samples are counted
        // below.
        CGuiDoc* doc = nullptr;
        CTrace* v = guitest::OpenRlcWithVC1(doc);
        ASSERT_NE(v, nullptr);
        doc->OpenTran(true, false);
        ASSERT_NE(doc->m_tranWin, nullptr);
        doc->m_tranWin->resize(800, 560);
        SettingsForm->InitSettings(doc, doc->m_tranSettings, SettingsForm->StorageTabSheet);
        SettingsForm->show();
        pagestorage_test::Click(SettingsForm->StoreLastCheckBox);
        ASSERT_TRUE(doc->m_tranGuiTran->m_storeLast);

        // Covers both runs, so the empty text checked after them means that neither brought up a
        // message.
        guitest::ModalRecorder boxes;
        ASSERT_TRUE(pagestorage_test::RunOnce(doc));
        ASSERT_NE(v->GetData(0), nullptr);
        // Kept as a number, because the second run replaces the data of run 0.
        const int samples = v->GetData(0)->m_count;
        ASSERT_GT(samples, 1);
        // A shorter second run tells the two apart.
        doc->m_doc->screen *= 0.5;
        ASSERT_TRUE(pagestorage_test::RunOnce(doc));
        EXPECT_EQ(guitest::BoxTexts(boxes), "");

        CTran* store = doc->m_doc->m_tran;
        // The run's id isn't known in advance, so it is looked up by name. Id 0 stands for the
        // current run, hence the check that this one is greater.
        const SStorage* last = nullptr;
        for (int i = 0; i < store->GetStorageSize(); ++i)
            if (store->GetStorageAt(i)->name == "Last")
                last = store->GetStorageAt(i);
        ASSERT_NE(last, nullptr);
        EXPECT_GT(last->id, 0);
        ASSERT_NE(v->GetData(last->id), nullptr);
        // An equal sample count ties "Last" to the first run, since the second covers half the
        // time.
        EXPECT_EQ(v->GetData(last->id)->m_count, samples) << "the first run's samples";
        ASSERT_NE(v->GetData(0), nullptr);
        // Half the time should give roughly half the samples, and the limit of three quarters
        // leaves room for uneven steps: with 1000 samples at first, about 500 are expected and
        // anything below 750 passes.
        EXPECT_LT(v->GetData(0)->m_count, samples * 3 / 4) << "the second run is the current one";
        QListWidget* list = SettingsForm->StorageListBox;
        std::string names;
        // Each name is closed with "|", so searching for "Last|" needs an entry that ends there
        // and doesn't match a longer name that merely begins with it.
        for (int i = 0; i < list->count(); ++i)
            names += list->item(i)->text().toStdString() + "|";
        EXPECT_NE(names.find("Last|"), std::string::npos) << names;
        EXPECT_TRUE(doc->m_modified) << "the file keeps the option";
        doc->m_modified = false;
        SettingsForm->InitSettings(nullptr, nullptr, nullptr);
        SettingsForm->hide();
    });
}
