// The settings panel's storage page: how stored runs are shown, which one
// is selected and shown, and the run view's storage commands.

#include "Settings.h"

#include "Controls.h"
#include "Guard.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "QtText.h"
#include "SettingsPages.h"
#include "StoreLock.h"
#include "TableColumns.h"
#include "Tran.h"
#include "Utils.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QListWidget>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// Builds the page for stored runs and carries its changes to the run data and back. A click is
// read from the widgets into m_guiTran, m_tran or a stored run, mostly under the store lock, after
// which graphs, tables and the page itself are refreshed. List row i stands for GetStorageAt(i),
// so the handlers use the row as the storage index. While the list is refilled m_updating is
// raised, and the handlers return early so that the refill is not taken for user input. Toolbar
// commands take a flag: false asks whether they can run, true runs them.
void TSettingsForm::CreateStoragePage()
{
    QWidget* page = StorageTabSheet;
    auto* display = ui::NewNamed<QGroupBox>(page, "DisplayStorageRadioGroup", " Display storage ");
    StorageDisplayGroup = new QButtonGroup(page);
    auto* dl = new QVBoxLayout(display);
    // The position in this array becomes the button id, and AcceptStorage stores that id as
    // m_storageMode. Reordering the texts would change the meaning of stored modes.
    const char* modes[] = {"Selected only", "Selected and dimmed", "All"};
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(QString::fromLatin1(modes[i]), display);
        StorageDisplayGroup->addButton(r, i);
        dl->addWidget(r);
    }
    StorageToolBar = ui::NewToolBar(page, "StorageToolBar", Qt::Horizontal, true);
    auto tool = [this](const char* name, QStyle::StandardPixmap icon, const char* hint, std::function<bool(bool)> run) {
        QToolButton* b = ui::NewToolButton(StorageToolBar, name, icon, hint);
        StorageToolBar->addWidget(b);
        // The list is refreshed whatever the command returns, and outside its guard. The command
        // is captured by copy, because the local function object is gone when the click comes.
        connect(b, &QToolButton::clicked, this, [this, run] {
            ui::Guard([run] { run(true); });
            UpdateStorage();
        });
        return b;
    };
    // AddRunToStorage answers with a number, not a bool: zero and above count as success, here and
    // in UpdateStorageButtons.
    TranDataAddStorageBtn = tool("TranDataAddStorage", QStyle::SP_DialogSaveButton, "Add Run to storage...",
                                 [this](bool d) { return m_guiTran && m_guiTran->AddRunToStorage(d, AnsiString(), false) >= 0; });
    TranDataRemoveStorageBtn = tool("TranDataRemoveStorage", QStyle::SP_DialogDiscardButton, "Remove storage",
                                    [this](bool d) { return m_guiTran && m_guiTran->RemoveStorage(d); });
    TranDataDeleteStorageBtn = tool("TranDataDeleteStorage", QStyle::SP_TrashIcon, "Delete storage",
                                    [this](bool d) { return m_guiTran && m_guiTran->DeleteAllStorage(d, false); });
    TranDataRenameStorageBtn = tool("TranDataRenameStorage", QStyle::SP_FileDialogDetailedView, "Rename...",
                                    [this](bool d) { return m_guiTran && m_guiTran->RenameStorage(d); });
    StorageUpBtn = tool("StorageUpBtn", QStyle::SP_ArrowUp, "Move selected up", [this](bool d) { return MoveStorage(d, -1); });
    StorageDownBtn =
        tool("StorageDownBtn", QStyle::SP_ArrowDown, "Move selected down", [this](bool d) { return MoveStorage(d, 1); });
    StoreLastCheckBox = ui::NewNamed<QCheckBox>(page, "StoreLastCheckBox", "Store last Run");
    UseStorageShiftCheckBox = ui::NewNamed<QCheckBox>(page, "UseStorageShiftCheckBox", "Use time shift (Scope)");
    StorageListBox = ui::NewNamed<QListWidget>(page, "StorageListBox");
    CheckStorageAllCheckBox = ui::NewNamed<QCheckBox>(page, "CheckStorageAllCheckBox", "Show");
    CheckStorageAllCheckBox->setToolTip(QStringLiteral("Show on the graph and in the table"));
    CheckStorageAllCheckBox->setTristate(true);
    // Disabled until SetCheckAllBox finds a bound document.
    CheckStorageAllCheckBox->setEnabled(false);
    auto* l = new QVBoxLayout(page);
    l->addWidget(display);
    l->addWidget(StorageToolBar);
    l->addWidget(StoreLastCheckBox);
    l->addWidget(UseStorageShiftCheckBox);
    l->addWidget(StorageListBox, 1);
    l->addWidget(CheckStorageAllCheckBox);
    auto accept = [this] {
        ToolPageClick([this] {
            AcceptStorage();
            // The file keeps the choice the user just made.
            if (m_doc)
                m_doc->Modified();
        });
    };
    // idClicked and clicked come from the user and not from setChecked, so a refill does not
    // trigger an accept here. The list's signals below do fire on program changes, which is why
    // their handlers test m_updating.
    connect(StorageDisplayGroup, &QButtonGroup::idClicked, this, accept);
    connect(StoreLastCheckBox, &QCheckBox::clicked, this, accept);
    // The buttons are refreshed even when the handler returns early, because Up and Down depend on
    // the current row.
    connect(StorageListBox, &QListWidget::currentRowChanged, this, [this] {
        ui::Guard([this] { StorageListBoxClick(); });
        UpdateStorageButtons();
    });
    connect(StorageListBox, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* item) { ui::Guard([this, item] { StorageListBoxClickCheck(item); }); });
    connect(CheckStorageAllCheckBox, &QCheckBox::clicked, this,
            [this] { ui::Guard([this] { CheckStorageAllCheckBoxClick(); }); });
    connect(UseStorageShiftCheckBox, &QCheckBox::clicked, this,
            [this] { ui::Guard([this] { UseStorageShiftCheckBoxClick(); }); });
}

// Rebuilds the page from the stored runs, holding the lock throughout so that the list cannot
// change under the loop.
void TSettingsForm::UpdateStorage()
{
    const CStoreLock lock(m_tran);
    if (!PageRefresh("UpdateStorage", settingspages::pgStorage) || !m_guiTran) {
        // With nothing bound, the Show box still has to be cleared and disabled, which
        // SetCheckAllBox does.
        if (!Bound())
            UpdateStorageAllChecked();
        return;
    }
    // The former value is restored instead of false, so a call made inside another update does not
    // end that update's protection.
    const bool wasUpdating = m_updating;
    m_updating = true;
    StoreLastCheckBox->setChecked(m_guiTran->m_storeLast);
    UseStorageShiftCheckBox->setVisible(m_guiTran->m_isTran);
    UseStorageShiftCheckBox->setChecked(m_guiTran->m_isTran && m_tran->m_storageShift);
    // A mode without a matching button leaves the choice as it is.
    if (QAbstractButton* b = StorageDisplayGroup->button(m_guiTran->m_storageMode))
        b->setChecked(true);
    StorageListBox->clear();
    for (int i = 0; i < m_tran->GetStorageSize(); ++i) {
        const SStorage* s = m_tran->GetStorageAt(i);
        auto* entry = new QListWidgetItem(ui::toQ(s->name), StorageListBox);
        entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
        entry->setCheckState(s->shown ? Qt::Checked : Qt::Unchecked);
        // The selection is found by id and not by the old row, so it follows a run that has moved.
        // If no id matches, no row is selected.
        if (s->id == m_guiTran->m_shownRun)
            StorageListBox->setCurrentRow(i);
    }
    m_updating = wasUpdating;
    UpdateStorageAllChecked();
    UpdateStorageButtons();
}

void TSettingsForm::UpdateStorageAllChecked()
{
    SetCheckAllBox(CheckStorageAllCheckBox, StorageListBox);
}

void TSettingsForm::CheckStorageAllCheckBoxClick()
{
    if (m_updating || !Bound() || !m_guiTran)
        return;
    // Changes the entries with m_updating raised, so StorageListBoxClickCheck does not answer for
    // each row. The loop below stores them in one pass with a single NewTrace.
    const bool on = CheckAllEntries(CheckStorageAllCheckBox, StorageListBox);
    {
        const CStoreLock lock(m_tran);
        // Both counts limit the loop, since the storage may have changed size since the list was
        // filled.
        for (int i = 0; i < m_tran->GetStorageSize() && i < StorageListBox->count(); ++i)
            m_tran->GetStorageAt(i)->shown = on;
        m_doc->NewTrace(m_guiTran->m_isTran);
    }
    UpdateStorageAllChecked();
}

void TSettingsForm::UseStorageShiftCheckBoxClick()
{
    if (m_updating || !Bound() || !m_guiTran || !m_guiTran->m_isTran)
        return;
    {
        // Flag and table change together under the lock. The drawing below comes after its
        // release.
        const CStoreLock lock(m_tran);
        m_tran->m_storageShift = UseStorageShiftCheckBox->isChecked();
        m_guiTran->InitTable();
    }
    // The file keeps the choice.
    m_doc->Modified();
    UpdateStorageTools();
    // The stored runs move on the graph too.
    m_guiTran->DrawTran(true);
}

// Redraws the tools that belong to the kind of run: one set for a time run, another for a
// frequency run.
void TSettingsForm::UpdateStorageTools()
{
    if (!m_doc || !m_guiTran)
        return;
    if (m_guiTran->m_isTran) {
        m_doc->DrawXY(true);
        m_doc->DrawAH(true);
        m_doc->DrawCS();
        m_doc->DrawFFT();
        m_doc->DrawED(true);
    } else {
        m_doc->DrawFCS();
        m_doc->DrawSmith(true);
        m_doc->DrawNy(true);
    }
}

void TSettingsForm::UpdateStorageButtons()
{
    // Tested first in each line below, so m_guiTran is not used when it is null. The two move
    // buttons need no such test, as MoveStorage makes its own through RunIdle.
    const bool on = Bound() && m_guiTran && !IsScriptRunning();
    TranDataAddStorageBtn->setEnabled(on && m_guiTran->AddRunToStorage(false, AnsiString(), true) >= 0);
    TranDataRemoveStorageBtn->setEnabled(on && m_guiTran->RemoveStorage(false));
    TranDataDeleteStorageBtn->setEnabled(on && m_guiTran->DeleteAllStorage(false, false));
    TranDataRenameStorageBtn->setEnabled(on && m_guiTran->RenameStorage(false));
    StorageUpBtn->setEnabled(MoveStorage(false, -1));
    StorageDownBtn->setEnabled(MoveStorage(false, 1));
}

// Takes the options from the widgets, then refills the page from what was stored.
void TSettingsForm::AcceptStorage()
{
    m_calls.Record("AcceptStorage");
    if (!Bound() || m_updating || !m_guiTran)
        return;
    m_guiTran->m_storeLast = StoreLastCheckBox->isChecked();
    // For a frequency run the shift box is hidden and unchecked by UpdateStorage. Storing it then
    // would clear the time run's setting.
    if (m_guiTran->m_isTran)
        m_tran->m_storageShift = UseStorageShiftCheckBox->isChecked();
    // checkedId is -1 when no button is chosen, and the stored mode then stays.
    if (StorageDisplayGroup->checkedId() >= 0)
        m_guiTran->m_storageMode = StorageDisplayGroup->checkedId();
    m_doc->NewTrace(m_guiTran->m_isTran);
    UpdateStorage();
}

void TSettingsForm::StorageListBoxClick()
{
    if (m_updating || !Bound() || !m_guiTran)
        return;
    {
        const CStoreLock lock(m_tran);
        const int row = StorageListBox->currentRow();
        const SStorage* s = row >= 0 ? m_tran->GetStorageAt(row) : nullptr;
        // The run is remembered by id, with -1 for no selection, so the choice survives
        // reordering.
        const int id = s ? s->id : -1;
        // The run already shown: nothing to do.
        if (id == m_guiTran->m_shownRun)
            return;
        m_guiTran->m_shownRun = id;
        m_doc->NewTrace(m_guiTran->m_isTran);
    }
    // These refreshes wait until the lock's block has ended.
    UpdateTraceCheckAll();
    UpdateXY();
}

void TSettingsForm::StorageListBoxClickCheck(QListWidgetItem* item)
{
    if (m_updating || !Bound() || !m_guiTran || !item)
        return;
    const CStoreLock lock(m_tran);
    // The row is looked up from the entry, because a check box can be clicked on a row that is not
    // the current one.
    const int row = StorageListBox->row(item);
    if (SStorage* s = row >= 0 ? m_tran->GetStorageAt(row) : nullptr) {
        s->shown = item->checkState() == Qt::Checked;
        m_doc->NewTrace(m_guiTran->m_isTran);
    }
    UpdateStorageAllChecked();
}

// Swaps the current run with its neighbour; dir is -1 for up and 1 for down. With three runs and
// row 2, dir 1 gives other = 3, which is refused.
bool TSettingsForm::MoveStorage(bool doIt, int dir)
{
    if (!RunIdle())
        return false;
    const int row = StorageListBox->currentRow();
    const int other = row + dir;
    // The test on row is needed by itself: with nothing selected row is -1, and dir 1 would give a
    // valid looking other of 0.
    if (row < 0 || other < 0 || other >= m_tran->GetStorageSize())
        return false;
    if (!doIt)
        return true;
    {
        const CStoreLock lock(m_tran);
        m_tran->ExchangeStorage(row, other);
    }
    // The list is rebuilt after the swap, and UpdateStorage then selects the shown run at its new
    // place.
    UpdateTraceCheckAll();
    UpdateXY();
    UpdateStorage();
    m_guiTran->DrawTran(true);
    m_guiTran->InitTable();
    UpdateStorageTools();
    return true;
}
