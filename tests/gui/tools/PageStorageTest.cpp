// The settings panel's storage page driven as a user does.

#include "GuiTest.h"

#include "GuiDoc.h"
#include "GuiTran.h"
#include "Settings.h"
#include "Tran.h"

#include <QCheckBox>
#include <QListWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace pagestorage_test {

SStorage* Run(int id, const char* name)
{
    auto* s = new SStorage;
    s->id = id;
    s->name = name;
    return s;
}

}  // namespace pagestorage_test

TEST(PageStorage, SelectShowMoveAndStoreLast)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        CGuiTran* t = doc.m_tranGuiTran;
        CTran* store = doc.m_doc->m_tran;
        store->AddStorage(pagestorage_test::Run(1, "First"));
        store->AddStorage(pagestorage_test::Run(2, "Second"));
        t->m_shownRun = 1;
        SettingsForm->InitSettings(&doc, doc.m_tranSettings, SettingsForm->StorageTabSheet);
        SettingsForm->show();
        QListWidget* list = SettingsForm->StorageListBox;
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->currentRow(), 0) << "the shown run selected";

        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(list->item(1)).center());
        EXPECT_EQ(t->m_shownRun, 2);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(list->item(1)).center());
        EXPECT_EQ(t->m_shownRun, 2) << "the run already shown: nothing changes";

        list->item(0)->setCheckState(Qt::Unchecked);
        EXPECT_FALSE(store->GetStorageAt(0)->shown);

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
