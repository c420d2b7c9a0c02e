// The value table's pop-up menu, shared by both graph windows.

#include "TableMenu.h"

#include "Clipboard.h"
#include "Guard.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "QtText.h"
#include "Settings.h"
#include "TableCell.h"
#include "Trace.h"
#include "TranTable.h"
#include "Traces.h"
#include "Utils.h"
#include "WinSettings.h"

#include <QMenu>

#include <algorithm>

// Builds the menu once; Popup later only adjusts the items. The items get object names because
// Popup finds them again by name, and the menu is a child of owner, so Qt deletes it together with
// the window. The body reads m_setup, since setup has already been moved from.
CTableMenu::CTableMenu(QWidget* owner, SSetup setup) : m_setup(std::move(setup)), m_menu(new QMenu(owner))
{
    m_menu->setObjectName(QString::fromLatin1(m_setup.menuName));
    // Adds one item and wires its click. The handler gets the action itself, so a single handler
    // can serve several items and tell them apart by the tag in data(). The action and handler are
    // captured by value because the connection outlives this constructor.
    auto named = [this](QMenu* menu, const char* name, const char* caption, int tag, auto handler) {
        QAction* a = menu->addAction(QString::fromLatin1(caption));
        if (name)
            a->setObjectName(QString::fromLatin1(name));
        a->setData(tag);
        ui::Connect(a, &QAction::triggered, m_menu, [a, handler] { handler(a); });
        return a;
    };
    named(m_menu, "TableCopyItem", "Copy", 0, [this](QAction*) { CopyClick(); });
    named(m_menu, "TableInvertItem", "Invert colors", 0, [this](QAction*) { InvertClick(); })->setCheckable(true);
    named(m_menu, "TableRestoreColorsItem", "Reset all colors", 0, [this](QAction*) { RestoreColorsClick(); });
    named(m_menu, m_setup.hideItem, m_setup.hideCaption, 0, [this](QAction*) { HideRowClick(); });
    m_menu->addSeparator();
    const char* const intervals[] = {"TableCursorsItem", "TableScreenItem", "TableAllItem", "TableSelectionItem"};
    // The tag is also the interval number: "TableAllItem" has tag 2, so clicking it makes
    // IntervalClick store 2 in m_interval, and Popup then checks the item at index 2.
    for (int tag = 0; tag < 4; ++tag)
        named(m_menu, intervals[tag], m_setup.intervalCaptions[tag], tag, [this](QAction* a) {
            IntervalClick(a->data().toInt());
        })->setCheckable(true);
    m_menu->addSeparator();
    named(m_menu, "TableExportItem", "View/Export table...", 0, [this](QAction*) { ExportClick(); });
    QMenu* image = m_menu->addMenu(QStringLiteral("Image"));
    // Naming the submenu's own action lets Popup show or hide the whole submenu through it.
    image->menuAction()->setObjectName(QStringLiteral("ImageItem"));
    const char* const copies[] = {"Copy to clipboard", "Save as BMP...", "Save as JPG...", "Save as PNG..."};
    for (int tag = 0; tag < 4; ++tag)
        named(image, nullptr, copies[tag], tag, [this](QAction* a) { CopyImage(a); });
    image->addSeparator();
    named(image, nullptr, "Print...", 0, [this](QAction*) { PrintClick(); });
    if (m_setup.preferences) {
        m_menu->addSeparator();
        // QMenu does not take ownership of an action added this way; it stays with whoever created
        // it.
        m_menu->addAction(m_setup.preferences);
    }
}

// Brings every item in line with the cell, then remembers the cell's place and row for the click
// handlers. Without a view nothing is shown and the remembered place stays as it was.
void CTableMenu::Popup(const STableCell& cell, int col, int row, QPoint global)
{
    CGuiTran* view = m_setup.view();
    CWinSettings* settings = m_setup.settings();
    if (!view)
        return;
    auto item = [this](const char* name) { return m_menu->findChild<QAction*>(QString::fromLatin1(name)); };
    CTraces* traces = view->m_traces;
    // A cell whose trace index is negative or past the end gives null here, which hides the row
    // item below.
    CTrace* trace =
        traces && cell.trace >= 0 && cell.trace < traces->GetSize() ? traces->At(cell.trace) : nullptr;
    if (QAction* hide = item(m_setup.hideItem)) {
        hide->setVisible(trace != nullptr);
        if (trace)
            hide->setText(ui::toQ("Hide " + trace->GetTraceName()));
    }
    const bool value = cell.type == tcValue || cell.type == tcPhaseValue;
    if (QAction* copy = item("TableCopyItem"))
        copy->setVisible(value || cell.type == tcIntervalValue);
    m_cellCol = col;
    m_cellRow = row;
    if (QAction* image = item("ImageItem"))
        image->setVisible(view->m_tableSeparate);
    m_row = cell.trace;
    const char* const intervals[] = {"TableCursorsItem", "TableScreenItem", "TableAllItem", "TableSelectionItem"};
    // Qt toggles a checkable item on each click, even when the handler refuses to act, so the
    // marks are set afresh at each opening. setChecked does not emit triggered, so no handler runs
    // from here. Without settings all four are unchecked.
    for (int i = 0; i < 4; ++i)
        if (QAction* a = item(intervals[i]))
            a->setChecked(settings && settings->m_interval == i);
    if (QAction* invert = item("TableInvertItem")) {
        invert->setVisible(value);
        invert->setChecked(cell.inverted);
    }
    if (QAction* restore = item("TableRestoreColorsItem")) {
        restore->setVisible(value);
        // This depends on the whole table, not on the clicked cell: one inverted cell anywhere is
        // enough.
        restore->setEnabled(!view->m_inverted.empty());
    }
    // popup() returns at once, so the handlers run later from the event loop. That is why each of
    // them asks for the view or document again and tests it.
    m_menu->popup(global);
}

STableCell* CTableMenu::Cell() const
{
    CGuiTran* view = m_setup.view();
    return view ? view->GetTableCell(m_cellCol, m_cellRow) : nullptr;
}

void CTableMenu::HideRowClick()
{
    CGuiTran* view = m_setup.view();
    // The trace list may have become shorter since the menu was opened.
    if (IsScriptRunning() || !view || !view->m_traces || m_row < 0 || m_row >= view->m_traces->GetSize())
        return;
    // The flag is cleared first, so that the check list and the table are both refreshed from the
    // new state.
    view->m_traces->At(m_row)->m_table = false;
    if (SettingsForm)
        SettingsForm->SetTraceCheckList();
    view->InitTable();
}

void CTableMenu::IntervalClick(int tag)
{
    CGuiTran* view = m_setup.view();
    CWinSettings* settings = m_setup.settings();
    CGuiDoc* doc = m_setup.doc();
    if (IsScriptRunning() || !view || !settings || !doc)
        return;
    // A tag outside the four intervals is pulled to the nearest one, for example 7 to 3. The
    // setting is stored before the view, the settings form and the graph are refreshed from it.
    settings->m_interval = std::clamp(tag, 0, 3);
    view->UpdateInterval(settings);
    if (SettingsForm)
        SettingsForm->UpdateTable();
    view->InitTable();
    if (m_setup.transient)
        doc->DrawCS();
    else
        doc->DrawFCS();
}

void CTableMenu::CopyClick()
{
    if (const STableCell* cell = Cell(); cell && !IsScriptRunning())
        ui::SetClipboardText(cell->text);
}

void CTableMenu::InvertClick()
{
    STableCell* cell = Cell();
    if (IsScriptRunning() || !cell)
        return;
    // Cell() returns null without a view, so a found cell means that the view exists.
    CGuiTran* view = m_setup.view();
    cell->inverted = !cell->inverted;
    // The cell's flag must be flipped before this call, which would otherwise see the old value.
    view->GetTableInverted();
    view->RedrawTable();
}

void CTableMenu::RestoreColorsClick()
{
    CGuiTran* view = m_setup.view();
    if (IsScriptRunning() || !view)
        return;
    view->ClearTableInverted();
    view->SetTableInverted();
    view->RedrawTable();
}

void CTableMenu::ExportClick()
{
    if (CGuiTran* view = m_setup.view(); view && !IsScriptRunning())
        view->TableCopyExport();
}

void CTableMenu::CopyImage(QAction* sender)
{
    CGuiDoc* doc = m_setup.doc();
    // Without a document, or while the chosen table window does not exist, the pointer is null and
    // the click does nothing.
    TTranTableForm* table = !doc ? nullptr : m_setup.transient ? doc->m_tranTableWin : doc->m_freqTableWin;
    if (table && !IsScriptRunning())
        table->CopyImage(sender);
}

void CTableMenu::PrintClick()
{
    CGuiDoc* doc = m_setup.doc();
    TTranTableForm* table = !doc ? nullptr : m_setup.transient ? doc->m_tranTableWin : doc->m_freqTableWin;
    if (table && !IsScriptRunning())
        table->SaveTableImage(4);
}
