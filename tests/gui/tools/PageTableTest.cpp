// The settings panel's table page driven as a user does.

#include "GuiTest.h"

#include "GuiDoc.h"
#include "GuiTran.h"
#include "Settings.h"
#include "TableItem.h"
#include "WinSettings.h"

#include <QCheckBox>
#include <QListWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <string>

namespace pagetable_test {

std::string Names(const CGuiTran* t)
{
    std::string s;
    for (int i = 0; i < t->GetTableCount(); ++i)
        s += (i ? "," : "") + t->GetTableItem(i)->m_name.str();
    return s;
}

void Click(QCheckBox* box)
{
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
}

}  // namespace pagetable_test

TEST(PageTable, ColumnsBoxesAndCheckAll)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        // The AC table's default columns.
        CGuiTran* f = doc.m_freqGuiTran;
        SettingsForm->InitSettings(&doc, doc.m_freqSettings, SettingsForm->TableTabSheet);
        SettingsForm->show();
        f->m_tableItems.Add(new CTableItem(tiCursor));
        SettingsForm->UpdateActive();
        QTest::mouseClick(SettingsForm->TranDataTableResetBtn, Qt::LeftButton);
        EXPECT_EQ(pagetable_test::Names(f), "left,right,delta,min,max,pp,slope,margin,margin_f");
        EXPECT_EQ(SettingsForm->VarListBox->count(), 9);

        // Two cursor columns of the transient table: renamed as they move.
        CGuiTran* t = doc.m_tranGuiTran;
        SettingsForm->InitSettings(&doc, doc.m_tranSettings, SettingsForm->TableTabSheet);
        QTest::mouseClick(SettingsForm->TranDataTableResetBtn, Qt::LeftButton);
        const int n = t->GetTableCount();
        for (double at : {1.0, 2.0}) {
            auto* c = new CTableItem(tiCursor);
            c->m_at = at;
            t->m_tableItems.Add(c);
        }
        t->SetTableNames();
        SettingsForm->UpdateActive();
        EXPECT_EQ(t->GetTableItem(n)->m_name.str(), "t1");
        EXPECT_EQ(t->GetTableItem(n + 1)->m_name.str(), "t2");
        SettingsForm->VarListBox->setCurrentRow(n + 1);
        QTest::mouseClick(SettingsForm->TranDataTableUpBtn, Qt::LeftButton);
        EXPECT_EQ(t->GetTableItem(n)->m_at, 2.0);
        EXPECT_EQ(t->GetTableItem(n)->m_name.str(), "t1");
        EXPECT_EQ(t->GetTableItem(n + 1)->m_name.str(), "t2");
        EXPECT_EQ(SettingsForm->VarListBox->item(n)->text().toStdString().rfind("t1 = 2", 0), 0u);

        // The table box checked last wins.
        pagetable_test::Click(SettingsForm->TableCheckBox);
        EXPECT_TRUE(t->m_tableShown);
        EXPECT_FALSE(t->m_tableSeparate);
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
