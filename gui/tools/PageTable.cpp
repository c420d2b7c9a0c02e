// The settings panel's table page: which value table shows, its options,
// its data interval and its columns, table cursor columns included.

#include "Settings.h"

#include "Controls.h"
#include "Data.h"
#include "FreqWin.h"
#include "Guard.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "PageFields.h"
#include "QtText.h"
#include "SettingsPages.h"
#include "StoreLock.h"
#include "TableColumns.h"
#include "TableItem.h"
#include "ToolAccept.h"
#include "Trace.h"
#include "Traces.h"
#include "TranAccept.h"
#include "TranWin.h"
#include "Utils.h"
#include "WinSettings.h"
#include "globals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString TableEntryText(const CTableItem* item)
{
    QString text = ui::toQ(item->m_name);
    if (item->m_kind == tiCursor)
        text += QStringLiteral(" = ") + ui::toQ(sprintf3(item->m_at, 6));
    return text;
}

}  // namespace

void TSettingsForm::CreateTablePage()
{
    QWidget* page = TableTabSheet;
    TableCheckBox = ui::NewNamed<QCheckBox>(page, "TableCheckBox", "Show table");
    SeparateTableCheckBox = ui::NewNamed<QCheckBox>(page, "SeparateTableCheckBox", "Show floating table");
    TimeHeaderCheckBox = ui::NewNamed<QCheckBox>(page, "TimeHeaderCheckBox", "Show time on the header");
    TableCursorsCheckBox = ui::NewNamed<QCheckBox>(page, "TableCursorsCheckBox", "Show table cursors on the graph");
    TableGraphCheckBox = ui::NewNamed<QCheckBox>(page, "TableGraphCheckBox", "Show same traces as on the graph");
    VarListBox = ui::NewNamed<QListWidget>(page, "VarListBox");
    CheckTableAllCheckBox = ui::NewNamed<QCheckBox>(page, "CheckTableAllCheckBox", "Check all");
    CheckTableAllCheckBox->setTristate(true);
    TableToolBar = ui::NewToolBar(page, "TableToolBar", Qt::Horizontal, true);
    auto tool = [this](const char* name, QStyle::StandardPixmap icon, const char* hint, std::function<bool(bool)> run) {
        QToolButton* b = ui::NewToolButton(TableToolBar, name, icon, hint);
        TableToolBar->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, run] {
            ui::Guard([run] { run(true); });
            UpdateTableButtons();
        });
        return b;
    };
    TranDataTableUpBtn = tool("TranDataTableUp", QStyle::SP_ArrowUp, "Move selected up", [this](bool d) { return TableUpDown(d, -1); });
    TranDataTableDownBtn =
        tool("TranDataTableDown", QStyle::SP_ArrowDown, "Move selected down", [this](bool d) { return TableUpDown(d, 1); });
    TranDataTableResetBtn =
        tool("TranDataTableReset", QStyle::SP_BrowserReload, "Reset to default", [this](bool d) { return TableReset(d); });
    auto* l = new QVBoxLayout(page);
    for (QCheckBox* b : {TableCheckBox, SeparateTableCheckBox, TimeHeaderCheckBox, TableCursorsCheckBox,
                         TableGraphCheckBox}) {
        l->addWidget(b);
        connect(b, &QCheckBox::clicked, this, [this] {
            if (m_updating || !Bound())
                return;
            ui::Guard([this] {
                {
                    const CStoreLock lock(m_tran);
                    AcceptTable();
                }
                if (m_guiTran)
                    m_guiTran->DrawTran(true);
            });
        });
    }
    l->addWidget(TableToolBar);
    l->addWidget(VarListBox, 1);
    l->addWidget(CheckTableAllCheckBox);
    connect(VarListBox, &QListWidget::itemChanged, this, [this] { ui::Guard([this] { VarListBoxClickCheck(); }); });
    connect(VarListBox, &QListWidget::currentRowChanged, this, [this] { UpdateTableButtons(); });
    connect(CheckTableAllCheckBox, &QCheckBox::clicked, this,
            [this] { ui::Guard([this] { CheckTableAllCheckBoxClick(); }); });
}

void TSettingsForm::UpdateTable()
{
    const CStoreLock lock(m_tran);
    if (!PageRefresh("UpdateTable", settingspages::pgTable) || !m_guiTran)
        return;
    const bool wasUpdating = m_updating;
    m_updating = true;
    const tablecolumns::STableFlags flags{m_guiTran->m_tableShown, m_guiTran->m_tableSeparate};
    TableCheckBox->setChecked(tablecolumns::ShowsDocked(flags));
    SeparateTableCheckBox->setChecked(tablecolumns::ShowsFloating(flags));
    TimeHeaderCheckBox->setText(m_guiTran->m_isTran ? QStringLiteral("Show time on the header")
                                                    : QStringLiteral("Show frequency on the header"));
    TimeHeaderCheckBox->setChecked(m_guiTran->m_timeHeader);
    TableCursorsCheckBox->setChecked(m_guiTran->m_tableCursors);
    TableGraphCheckBox->setChecked(m_guiTran->m_tableGraph);
    const int row = VarListBox->currentRow();
    VarListBox->clear();
    for (int i = 0; i < m_guiTran->GetTableCount(); ++i) {
        const CTableItem* item = m_guiTran->GetTableItem(i);
        auto* entry = new QListWidgetItem(TableEntryText(item), VarListBox);
        entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
        entry->setCheckState(item->m_enabled ? Qt::Checked : Qt::Unchecked);
    }
    if (row >= 0 && row < VarListBox->count())
        VarListBox->setCurrentRow(row);
    UpdateTableAllChecked();
    m_updating = wasUpdating;
    UpdateTableButtons();
    PageFilled();
}

void TSettingsForm::AcceptTable()
{
    m_calls.Record("AcceptTable");
    if (!Bound() || m_updating || !m_guiTran)
        return;
    CGuiTran* t = m_guiTran;
    const tablecolumns::STableFlags flags = tablecolumns::AcceptTableBoxes(
        {t->m_tableShown, t->m_tableSeparate}, TableCheckBox->isChecked(), SeparateTableCheckBox->isChecked());
    t->m_tableShown = flags.shown;
    t->m_tableSeparate = flags.floating;
    t->m_timeHeader = TimeHeaderCheckBox->isChecked();
    t->m_tableCursors = TableCursorsCheckBox->isChecked();
    if (TableGraphCheckBox->isChecked() && !t->m_tableGraph) {
        // The table starts from the graph's traces.
        for (int i = 0; i < t->m_traces->GetSize(); ++i)
            t->m_traces->GetAt(i)->m_table = t->m_traces->GetAt(i)->m_plot;
        t->m_tableGraph = true;
        SetTraceCheckList();
    }
    t->m_tableGraph = TableGraphCheckBox->isChecked();
    if (t->m_isTran) {
        if (m_doc->m_tranWin)
            m_doc->m_tranWin->ShowTable();
    } else if (m_doc->m_freqWin) {
        m_doc->m_freqWin->ShowTable();
    }
    m_doc->Modified();
    t->InitTable();
    UpdateTable();
}

void TSettingsForm::UpdateTableAllChecked()
{
    int checked = 0;
    for (int i = 0; i < VarListBox->count(); ++i)
        checked += VarListBox->item(i)->checkState() == Qt::Checked;
    const bool wasUpdating = m_updating;
    m_updating = true;
    CheckTableAllCheckBox->setEnabled(Bound());
    CheckTableAllCheckBox->setCheckState(
        static_cast<Qt::CheckState>(tablecolumns::CheckAllState(checked, VarListBox->count())));
    m_updating = wasUpdating;
}

void TSettingsForm::CheckTableAllCheckBoxClick()
{
    if (m_updating || !Bound())
        return;
    // From partly checked the click goes on to checked: every column.
    const bool on = tablecolumns::CheckAllTarget(CheckTableAllCheckBox->checkState());
    const bool wasUpdating = m_updating;
    m_updating = true;
    for (int i = 0; i < VarListBox->count(); ++i)
        VarListBox->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    m_updating = wasUpdating;
    VarListBoxClickCheck();
}

void TSettingsForm::VarListBoxClickCheck()
{
    if (m_updating || !Bound() || !m_guiTran)
        return;
    {
        const CStoreLock lock(m_tran);
        for (int i = 0; i < m_guiTran->GetTableCount() && i < VarListBox->count(); ++i)
            m_guiTran->GetTableItem(i)->m_enabled = VarListBox->item(i)->checkState() == Qt::Checked;
        UpdateTableAllChecked();
        m_doc->Modified();
        m_guiTran->InitTable();
    }
    m_guiTran->DrawTran(true);
}

void TSettingsForm::UpdateTableVars()
{
    const CStoreLock lock(m_tran);
    m_guiTran->SetTableNames();
    const bool wasUpdating = m_updating;
    m_updating = true;
    for (int i = 0; i < m_guiTran->GetTableCount() && i < VarListBox->count(); ++i)
        VarListBox->item(i)->setText(TableEntryText(m_guiTran->GetTableItem(i)));
    m_updating = wasUpdating;
    m_guiTran->InitTable();
    m_doc->Modified();
    if (m_guiTran->m_isTran)
        m_doc->DrawCS();
    else
        m_doc->DrawFCS();
}

bool TSettingsForm::TableUpDown(bool doIt, int dir)
{
    if (!Bound() || !m_guiTran || IsScriptRunning() || m_doc->IsSimRunning(-1))
        return false;
    const int row = VarListBox->currentRow();
    const int other = row + dir;
    if (row < 0 || other < 0 || other >= m_guiTran->GetTableCount() || other >= VarListBox->count())
        return false;
    if (!doIt)
        return true;
    {
        const CStoreLock lock(m_tran);
        m_guiTran->m_tableItems.Exchange(row, other);
    }
    const bool wasUpdating = m_updating;
    m_updating = true;
    QListWidgetItem* moved = VarListBox->takeItem(row);
    VarListBox->insertItem(other, moved);
    VarListBox->setCurrentRow(other);
    m_updating = wasUpdating;
    UpdateTableVars();
    return true;
}

bool TSettingsForm::TableReset(bool doIt)
{
    if (!Bound() || !m_guiTran || IsScriptRunning() || m_doc->IsSimRunning(-1))
        return false;
    if (!doIt)
        return true;
    {
        const CStoreLock lock(m_tran);
        for (int i = 0; i < m_guiTran->GetTableCount(); ++i)
            delete m_guiTran->GetTableItem(i);
        m_guiTran->m_tableItems.Clear();
        for (const int* kind = m_guiTran->m_isTran ? CData::VarTran : CData::VarFreq; *kind >= 0; ++kind)
            m_guiTran->m_tableItems.Add(new CTableItem(*kind));
        m_guiTran->SetTableNames();
    }
    UpdateTable();
    UpdateTableVars();
    m_guiTran->DrawTran(true);
    return true;
}

void TSettingsForm::UpdateTableButtons()
{
    TranDataTableUpBtn->setEnabled(TableUpDown(false, -1));
    TranDataTableDownBtn->setEnabled(TableUpDown(false, 1));
    TranDataTableResetBtn->setEnabled(TableReset(false));
}
