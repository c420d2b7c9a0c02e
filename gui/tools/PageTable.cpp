// The settings panel's table page: which value table shows, its options,
// its data interval and its columns, table cursor columns included.

#include "Settings.h"

#include "Controls.h"
#include "Data.h"
#include "Doc.h"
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
#include "TranCurs.h"
#include "TranWin.h"
#include "Utils.h"
#include "WinSettings.h"
#include "globals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <utility>
#include <vector>

namespace {

// A cursor's entry carries its position behind the name, so it must be rewritten when m_at
// changes. UpdateTableVars does that.
QString TableEntryText(const CTableItem* item)
{
    QString text = ui::toQ(item->m_name);
    if (item->m_kind == tiCursor)
        text += QStringLiteral(" = ") + ui::toQ(sprintf3(item->m_at, 6));
    return text;
}

// The entry belongs to the list from its construction, so setting its check state already emits
// itemChanged. Callers raise m_updating first, or VarListBoxClickCheck would run on a half filled
// list.
void AddTableEntry(QListWidget* list, const CTableItem* item)
{
    auto* entry = new QListWidgetItem(TableEntryText(item), list);
    entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
    entry->setCheckState(item->m_enabled ? Qt::Checked : Qt::Unchecked);
}

// The table cursor field's value; false after the refusal's text.
bool ReadTableCursor(const QLineEdit* edit, CDoc& doc, double& at, AnsiString& error)
{
    std::vector<double> v;
    // One text in gives one value out. On a refusal at keeps its former value.
    if (!toolaccept::ReadAll({ui::fromQ(edit->text())}, doc, v, error))
        return false;
    at = v[0];
    return true;
}

// Enter is the field's own command and goes no further.
class CEnterEdit : public QLineEdit {
public:
    CEnterEdit(QWidget* parent, std::function<void()> enter) : QLineEdit(parent), m_enter(std::move(enter)) {}

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Key_Return is the main key and Key_Enter the one on the keypad.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            // An accepted event is not passed on to the parent widget. Without this and the return
            // below, the same key press could also reach a handler outside the field.
            event->accept();
            ui::Guard(m_enter);
            return;
        }
        QLineEdit::keyPressEvent(event);
    }

private:
    std::function<void()> m_enter;
};

}  // namespace

// Creates the controls and connects them; the values come later from UpdateTable. Options go
// through AcceptTable, check marks through VarListBoxClickCheck, and the toolbar through commands
// that take a flag to ask or to act.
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
        // Only the buttons are refreshed after a command, because each command updates the list
        // itself. The command is copied into the connection, as it must outlive this function.
        connect(b, &QToolButton::clicked, this, [this, run] {
            ui::Guard([run] { run(true); });
            UpdateTableButtons();
        });
        return b;
    };
    TranDataTablePlusBtn = tool("TranDataTablePlus", QStyle::SP_FileDialogNewFolder, "Add table cursor",
                                [this](bool d) { return TablePlus(d); });
    TranDataTableMinusBtn = tool("TranDataTableMinus", QStyle::SP_DialogDiscardButton, "Remove table cursor",
                                 [this](bool d) { return TableMinus(d); });
    TranDataTableUpBtn = tool("TranDataTableUp", QStyle::SP_ArrowUp, "Move selected up", [this](bool d) { return TableUpDown(d, -1); });
    TranDataTableDownBtn =
        tool("TranDataTableDown", QStyle::SP_ArrowDown, "Move selected down", [this](bool d) { return TableUpDown(d, 1); });
    TranDataTableResetBtn =
        tool("TranDataTableReset", QStyle::SP_BrowserReload, "Reset to default", [this](bool d) { return TableReset(d); });
    FixedCursorLabel = ui::NewNamed<QLabel>(page, "FixedCursorLabel", "Table cursor, s");
    // The field needs its callback at construction, so it is created directly and gets its object
    // name in a separate step.
    TableCursorEdit = new CEnterEdit(page, [this] { TableCursorEditKeyPress(); });
    TableCursorEdit->setObjectName(QStringLiteral("TableCursorEdit"));
    TableCursorEdit->setText(QStringLiteral("0"));
    auto click = [this] {
        if (m_updating || !Bound())
            return;
        ui::Guard([this] {
            {
                // The inner block ends the lock before DrawTran draws.
                const CStoreLock lock(m_tran);
                AcceptTable();
            }
            if (m_guiTran)
                m_guiTran->DrawTran(true);
        });
    };
    auto* l = new QVBoxLayout(page);
    for (QCheckBox* b : {TableCheckBox, SeparateTableCheckBox, TimeHeaderCheckBox, TableCursorsCheckBox,
                         TableGraphCheckBox}) {
        l->addWidget(b);
        connect(b, &QCheckBox::clicked, this, click);
    }
    l->addWidget(NewIntervalGroup(page, "Table", m_tableInterval));
    // The activated signal comes from the user's choice and not from filling the combo box, so a
    // refresh does not accept the page again.
    connect(m_tableInterval.combo, &QComboBox::activated, this, click);
    auto* cursor = new QHBoxLayout;
    cursor->addWidget(FixedCursorLabel);
    cursor->addWidget(TableCursorEdit, 1);
    l->addLayout(cursor);
    l->addWidget(TableToolBar);
    l->addWidget(VarListBox, 1);
    l->addWidget(CheckTableAllCheckBox);
    connect(VarListBox, &QListWidget::itemChanged, this, [this] { ui::Guard([this] { VarListBoxClickCheck(); }); });
    // A refill also changes the current row. VarListBoxClick then returns because of m_updating,
    // while the buttons still follow the row.
    connect(VarListBox, &QListWidget::currentRowChanged, this, [this] {
        VarListBoxClick();
        UpdateTableButtons();
    });
    // A click on the row already selected shows its position again.
    connect(VarListBox, &QListWidget::itemClicked, this, [this] { VarListBoxClick(); });
    connect(CheckTableAllCheckBox, &QCheckBox::clicked, this,
            [this] { ui::Guard([this] { CheckTableAllCheckBoxClick(); }); });
}

// Fills the page from the run's settings under the store lock. Boxes and list are set with
// m_updating raised, so their signals are not stored as user changes.
void TSettingsForm::UpdateTable()
{
    const CStoreLock lock(m_tran);
    if (!PageRefresh("UpdateTable", settingspages::pgTable) || !m_guiTran)
        return;
    const bool wasUpdating = m_updating;
    m_updating = true;
    // Two stored flags decide the two table boxes through the tablecolumns helpers, which
    // AcceptTable also uses on the way back.
    const tablecolumns::STableFlags flags{m_guiTran->m_tableShown, m_guiTran->m_tableSeparate};
    TableCheckBox->setChecked(tablecolumns::ShowsDocked(flags));
    SeparateTableCheckBox->setChecked(tablecolumns::ShowsFloating(flags));
    TimeHeaderCheckBox->setText(m_guiTran->m_isTran ? QStringLiteral("Show time on the header")
                                                    : QStringLiteral("Show frequency on the header"));
    FixedCursorLabel->setText(m_guiTran->m_isTran ? QStringLiteral("Table cursor, s")
                                                  : QStringLiteral("Table cursor, Hz"));
    TimeHeaderCheckBox->setChecked(m_guiTran->m_timeHeader);
    TableCursorsCheckBox->setChecked(m_guiTran->m_tableCursors);
    TableGraphCheckBox->setChecked(m_guiTran->m_tableGraph);
    // The selection is kept by position, as clear() drops it. If row 4 was selected and three
    // entries remain, nothing is selected afterwards.
    const int row = VarListBox->currentRow();
    VarListBox->clear();
    for (int i = 0; i < m_guiTran->GetTableCount(); ++i)
        AddTableEntry(VarListBox, m_guiTran->GetTableItem(i));
    if (row >= 0 && row < VarListBox->count())
        VarListBox->setCurrentRow(row);
    UpdateTableAllChecked();
    FillInterval(m_tableInterval);
    m_updating = wasUpdating;
    // Comes after m_updating is restored, when list and table items agree again, so that the
    // commands judge the final rows.
    UpdateTableButtons();
    PageFilled();
}

// Moves the page's options into the run's settings, then rebuilds the table and refills the page.
// The caller in CreateTablePage holds the store lock and draws afterwards.
void TSettingsForm::AcceptTable()
{
    m_calls.Record("AcceptTable");
    if (!Bound() || m_updating || !m_guiTran)
        return;
    CGuiTran* t = m_guiTran;
    // The interval first: a refused one leaves every option as it was.
    toolaccept::SInterval interval;
    if (!ReadToolInterval(m_tableInterval, interval)) {
        // Puts the stored values back on the page, so the boxes do not go on showing choices that
        // were not taken.
        UpdateTable();
        return;
    }
    if (t->m_isTran) {
        if (m_doc->m_tranWin)
            m_doc->m_tranWin->GetTranTableSettings();
    } else if (m_doc->m_freqWin) {
        m_doc->m_freqWin->GetFreqTableSettings();
    }
    // The new flags depend on the old ones as well as on both boxes, so the old pair has to be
    // passed before it is overwritten below.
    const tablecolumns::STableFlags flags = tablecolumns::AcceptTableBoxes(
        {t->m_tableShown, t->m_tableSeparate}, TableCheckBox->isChecked(), SeparateTableCheckBox->isChecked());
    t->m_tableShown = flags.shown;
    t->m_tableSeparate = flags.floating;
    t->m_timeHeader = TimeHeaderCheckBox->isChecked();
    t->m_tableCursors = TableCursorsCheckBox->isChecked();
    // Copies the marks only when the option goes from off to on. While it stays on, a later accept
    // leaves each trace's m_table alone.
    if (TableGraphCheckBox->isChecked() && !t->m_tableGraph) {
        // The table starts from the graph's traces.
        for (int i = 0; i < t->m_traces->GetSize(); ++i)
            t->m_traces->GetAt(i)->m_table = t->m_traces->GetAt(i)->m_plot;
        t->m_tableGraph = true;
        SetTraceCheckList();
    }
    // Also covers switching the option off. After the block above it stores the same true again.
    t->m_tableGraph = TableGraphCheckBox->isChecked();
    StoreToolInterval(interval);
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

void TSettingsForm::UpdateTableInterval()
{
    m_calls.Record("UpdateTableInterval");
    UpdateToolInterval(m_tableInterval, settingspages::pgTable);
}

// Derives a three state box from its list. It serves both the table page and the storage page, so
// it works on the entries alone and not on the data behind them.
void TSettingsForm::SetCheckAllBox(QCheckBox* box, const QListWidget* list)
{
    int checked = 0;
    // Each comparison adds 0 or 1, so checked ends as the number of checked entries.
    for (int i = 0; i < list->count(); ++i)
        checked += list->item(i)->checkState() == Qt::Checked;
    const bool wasUpdating = m_updating;
    m_updating = true;
    box->setEnabled(Bound());
    // The cast relies on Qt's values: 0 unchecked, 1 partly checked, 2 checked. CheckAllState has
    // to return these numbers.
    box->setCheckState(Bound() ? static_cast<Qt::CheckState>(tablecolumns::CheckAllState(checked, list->count()))
                               : Qt::Unchecked);
    m_updating = wasUpdating;
}

// Sets the list's entries and returns the state they were given. It does not touch the data, so
// the caller has to store the result.
bool TSettingsForm::CheckAllEntries(const QCheckBox* box, QListWidget* list)
{
    // From partly checked the click goes on to checked: every entry.
    const bool on = tablecolumns::CheckAllTarget(box->checkState());
    // Raised so that a list of ten entries does not cause ten itemChanged handlers, each storing
    // and redrawing.
    const bool wasUpdating = m_updating;
    m_updating = true;
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    m_updating = wasUpdating;
    return on;
}

void TSettingsForm::UpdateTableAllChecked()
{
    SetCheckAllBox(CheckTableAllCheckBox, VarListBox);
}

void TSettingsForm::CheckTableAllCheckBoxClick()
{
    if (m_updating || !Bound())
        return;
    // The entries change silently here, so the store is done by the explicit call that follows.
    CheckAllEntries(CheckTableAllCheckBox, VarListBox);
    VarListBoxClickCheck();
}

// Stores the marks of the whole list and not just the changed one, which lets the check all box
// use the same path.
void TSettingsForm::VarListBoxClickCheck()
{
    if (m_updating || !Bound() || !m_guiTran)
        return;
    {
        const CStoreLock lock(m_tran);
        // Rows and table items are matched by index, and the smaller count ends the loop should
        // the two differ for a moment.
        for (int i = 0; i < m_guiTran->GetTableCount() && i < VarListBox->count(); ++i)
            m_guiTran->GetTableItem(i)->m_enabled = VarListBox->item(i)->checkState() == Qt::Checked;
        UpdateTableAllChecked();
        m_doc->Modified();
        m_guiTran->InitTable();
    }
    // Drawn after the lock's block, as with the page's other changes.
    m_guiTran->DrawTran(true);
}

// Brings names, list texts, table and histogram lists in line after the items have changed. It
// does not add or remove rows: callers must have matched the list to the items before, since texts
// are assigned by index. It tests neither m_guiTran nor m_doc, so both must be set.
void TSettingsForm::UpdateTableVars()
{
    const CStoreLock lock(m_tran);
    m_guiTran->SetTableNames();
    // setText emits itemChanged too, which would otherwise be handled as a click on a check box.
    const bool wasUpdating = m_updating;
    m_updating = true;
    for (int i = 0; i < m_guiTran->GetTableCount() && i < VarListBox->count(); ++i)
        VarListBox->item(i)->setText(TableEntryText(m_guiTran->GetTableItem(i)));
    m_updating = wasUpdating;
    m_guiTran->InitTable();
    m_doc->Modified();
    // The histogram tools list the table's items.
    if (m_guiTran->m_isTran) {
        InitCSList();
        m_doc->DrawCS();
    } else {
        InitFCSList();
        m_doc->DrawFCS();
    }
}

// The common condition for changing the items or the storage order: a bound document with run
// data, no script and no running simulation. m_guiTran and m_doc may be used after a true result.
bool TSettingsForm::RunIdle() const
{
    return Bound() && m_guiTran && !IsScriptRunning() && !m_doc->IsSimRunning(-1);
}

// Swaps the selected item with its neighbour. At row 0, dir -1 gives other = -1, so Up is refused
// there, and Down is refused on the last row.
bool TSettingsForm::TableUpDown(bool doIt, int dir)
{
    if (!RunIdle())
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
    // Moving one entry by one place equals swapping the two: from A, B, C with row 0 and dir 1 the
    // list becomes B, A, C, like the items. takeItem hands the entry over with its check mark, and
    // insertItem gives it back to the list.
    QListWidgetItem* moved = VarListBox->takeItem(row);
    VarListBox->insertItem(other, moved);
    VarListBox->setCurrentRow(other);
    m_updating = wasUpdating;
    UpdateTableVars();
    return true;
}

// Replaces the items by the default set for the run's kind. Positions of deleted table cursors are
// lost.
bool TSettingsForm::TableReset(bool doIt)
{
    if (!RunIdle())
        return false;
    if (!doIt)
        return true;
    {
        const CStoreLock lock(m_tran);
        // The list holds plain pointers, so the objects are deleted before Clear forgets them. The
        // lock spans deletion and refilling, so that holders of the lock do not meet deleted
        // items.
        for (int i = 0; i < m_guiTran->GetTableCount(); ++i)
            delete m_guiTran->GetTableItem(i);
        m_guiTran->m_tableItems.Clear();
        // The kinds stand in an array ended by a negative value, so the loop needs no count.
        for (const int* kind = m_guiTran->m_isTran ? CData::VarTran : CData::VarFreq; *kind >= 0; ++kind)
            m_guiTran->m_tableItems.Add(new CTableItem(*kind));
        m_guiTran->SetTableNames();
    }
    // The rows must be rebuilt before UpdateTableVars, which only rewrites the texts of existing
    // ones.
    UpdateTable();
    UpdateTableVars();
    m_guiTran->DrawTran(true);
    return true;
}

// Returns the selected item if it is a table cursor, otherwise null. The index is written only on
// success, so a caller that passes one should set it beforehand, as TableMinus does with -1.
CTableItem* TSettingsForm::GetSelectedCursorVar(int* index)
{
    if (!m_guiTran)
        return nullptr;
    const int row = VarListBox->currentRow();
    if (row < 0 || row >= m_guiTran->GetTableCount() || row >= VarListBox->count())
        return nullptr;
    CTableItem* item = m_guiTran->GetTableItem(row);
    if (item->m_kind != tiCursor)
        return nullptr;
    if (index)
        *index = row;
    return item;
}

void TSettingsForm::VarListBoxClick()
{
    if (m_updating || !Bound())
        return;
    // The field gets the position with 12 as the sprintf3 argument, against 6 in the list entry,
    // so the text offered for editing can hold more digits. Rows of other kinds leave the field
    // alone.
    if (const CTableItem* item = GetSelectedCursorVar(nullptr))
        TableCursorEdit->setText(ui::toQ(sprintf3(item->m_at, 12)));
}

void TSettingsForm::UpdateTableCursorEdit()
{
    if (!Bound() || !m_guiTran || !PageControl->isTabVisible(settingspages::pgTable))
        return;
    // The second cursor is the fallback: it is taken whenever the first is not active, without
    // testing its own flag.
    const CTranCurs* active = m_guiTran->m_cursor1->m_active ? m_guiTran->m_cursor1 : m_guiTran->m_cursor2;
    const bool wasUpdating = m_updating;
    m_updating = true;
    TableCursorEdit->setText(ui::toQ(sprintf3(active->m_pos, 12)));
    m_updating = wasUpdating;
}

// Moves the selected table cursor to the typed position. With another kind of row selected, Enter
// does nothing.
void TSettingsForm::TableCursorEditKeyPress()
{
    if (IsScriptRunning() || !Bound())
        return;
    CTableItem* item = GetSelectedCursorVar(nullptr);
    if (!item)
        return;
    double at = 0;
    AnsiString error;
    // Read before the lock is taken, so a refused text shows its error and leaves the item as it
    // was.
    if (!ReadTableCursor(TableCursorEdit, *m_engineDoc, at, error)) {
        PageError(error);
        return;
    }
    {
        const CStoreLock lock(m_tran);
        item->m_at = at;
    }
    UpdateTableVars();
    m_guiTran->DrawTran(true);
}

// Adds a table cursor at the position in the field. The query form does not read the field, so the
// button can be enabled while the text is still refused on the click.
bool TSettingsForm::TablePlus(bool doIt)
{
    if (!RunIdle())
        return false;
    if (!doIt)
        return true;
    double at = 0;
    AnsiString error;
    if (!ReadTableCursor(TableCursorEdit, *m_engineDoc, at, error)) {
        PageError(error);
        return false;
    }
    // Created after the text has been accepted, so the refusal above has nothing to free.
    auto* item = new CTableItem(tiCursor);
    item->m_at = at;
    {
        const CStoreLock lock(m_tran);
        m_guiTran->m_tableItems.Add(item);
        m_guiTran->SetTableNames();
    }
    const bool wasUpdating = m_updating;
    m_updating = true;
    AddTableEntry(VarListBox, item);
    m_updating = wasUpdating;
    // Done with m_updating back at its former value, so that VarListBoxClick normally runs and
    // writes the new cursor's position into the field.
    VarListBox->setCurrentRow(VarListBox->count() - 1);
    UpdateTableAllChecked();
    UpdateTableVars();
    m_guiTran->DrawTran(true);
    return true;
}

// Removes the selected item if it is a table cursor. The standard columns can only be switched off
// by their check marks.
bool TSettingsForm::TableMinus(bool doIt)
{
    int row = -1;
    // RunIdle comes first, and a null item then stands for both a busy run and an unsuitable
    // selection.
    CTableItem* item = RunIdle() ? GetSelectedCursorVar(&row) : nullptr;
    if (!item)
        return false;
    if (!doIt)
        return true;
    {
        const CStoreLock lock(m_tran);
        // Delete takes the pointer out by index and the object is freed separately. Both happen
        // under one lock, so the list does not hold a dead pointer when the lock is released.
        m_guiTran->m_tableItems.Delete(row);
        delete item;
    }
    const bool wasUpdating = m_updating;
    m_updating = true;
    // takeItem gives up the list's ownership, so the entry has to be deleted here.
    delete VarListBox->takeItem(row);
    m_updating = wasUpdating;
    UpdateTableAllChecked();
    UpdateTableVars();
    m_guiTran->DrawTran(true);
    return true;
}

// Asks each command with doIt false, so a button's enabled state follows the same tests that the
// command makes when it runs.
void TSettingsForm::UpdateTableButtons()
{
    TranDataTablePlusBtn->setEnabled(TablePlus(false));
    TranDataTableMinusBtn->setEnabled(TableMinus(false));
    TranDataTableUpBtn->setEnabled(TableUpDown(false, -1));
    TranDataTableDownBtn->setEnabled(TableUpDown(false, 1));
    TranDataTableResetBtn->setEnabled(TableReset(false));
}
