// The AC window's menus and smaller controls: the settings items, the
// status menu, the text item, annotation and legend commands, the value
// table's grid and the storage tabs.

#include "FreqWin.h"

#include "GraphControls.h"
#include "Guard.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "PaintBox.h"
#include "Settings.h"
#include "StoreLock.h"
#include "TableCell.h"
#include "TableGrid.h"
#include "TranText.h"
#include "Tran.h"
#include "Utils.h"
#include "WinSettings.h"

#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QToolButton>

// ---- settings pages and status menu --------------------------------------------------

void TFreqWinForm::ACSettingsClick(int tag)
{
    if (IsScriptRunning() || !SettingsForm)
        return;
    // The tag chooses the page through SettingsPage, and the form is filled for this document
    // before it is shown.
    SettingsForm->InitSettings(m_doc, m_winSettings, SettingsForm->SettingsPage(false, tag));
    SettingsForm->show();
    SettingsForm->raise();
}

void TFreqWinForm::TranStatusClick(int tag)
{
    if (IsScriptRunning() || !m_guiTran)
        return;
    // Flips one bit per panel: tag 2 toggles the bit worth 4. The remainder keeps a non-negative
    // tag within the 32 bits of the shift. The panels are then built anew from the mask.
    m_guiTran->m_statusPanels ^= 1 << (tag % 32);
    CreateFreqStatusPanels();
}

void TFreqWinForm::FreqStatusPopupMenuPopup()
{
    const struct {
        int tag;
        QLabel* panel;
    } items[] = {{0, FreqProgressPanel}, {2, FreqLeftPanel}, {3, FreqIntervalPanel}};
    // The check marks are refreshed each time the menu opens, from the panels themselves.
    // isVisibleTo asks whether a panel is shown within this window, whatever the state of the
    // window itself. An item whose tag is not in the table keeps its mark.
    for (QAction* a : FreqStatusPopupMenu->actions())
        for (const auto& i : items)
            if (a->data().toInt() == i.tag)
                a->setChecked(i.panel->isVisibleTo(this));
}

// ---- texts, annotations and legend -----------------------------------------------------

graphwin::SPopupTarget TFreqWinForm::PopupTarget()
{
    // Gathers what the shared graphwin commands work on. It is built at the moment of the command,
    // so it carries the current document and view together with the text, annotation and point
    // that the mouse handlers stored.
    return {m_doc,     m_winSettings, m_guiTran,    m_tran, m_traces, PaintBox, m_popupText,
            m_popupAnn, m_popupPoint,  [this] { Repaint(); }};
}

void TFreqWinForm::EditTextPopupItemClick()
{
    // m_popupText was set by the right click that opened the menu, or by a double click on a text.
    graphwin::EditText(PopupTarget());
}

void TFreqWinForm::DeleteTextPopupItemClick()
{
    graphwin::DeleteText(PopupTarget());
}

void TFreqWinForm::CopyTextPopupItemClick()
{
    graphwin::CopyText(PopupTarget());
}

void TFreqWinForm::InsertTextPopupItemClick()
{
    graphwin::InsertText(PopupTarget());
}

void TFreqWinForm::FreqPasteTextPopupItemClickClick()
{
    // OnRButtonDown has stored the clicked place in m_popupPoint before the menu opened.
    graphwin::PasteText(PopupTarget());
}

void TFreqWinForm::EditAnnPopupItemClick()
{
    graphwin::EditAnnotation(PopupTarget());
}

void TFreqWinForm::RemoveAnnPopupItemClick()
{
    graphwin::RemoveAnnotation(PopupTarget());
}

void TFreqWinForm::Selectalltraces1Click()
{
    if (!IsScriptRunning() && SettingsForm)
        SettingsForm->SelectTraces(0, false);
}

// ---- table grid ------------------------------------------------------------------------

void TFreqWinForm::TableGridDrawCell(TTableGrid*, ui::TCanvas* canvas, int col, int row, const TRect& rect)
{
    if (m_guiTran)
        m_guiTran->TableGridDrawCell(canvas, col, row, rect);
}

bool TFreqWinForm::TableGridKeyDown(TTableGrid*, int& key, ui::TShiftState shift)
{
    // m_gridKey is shared by the key-down, key-up and wheel handlers of the grid, so the wheel
    // rule below depends on the keys passed on here.
    return graphwin::GridKeyToForm(this, true, key, shift, m_gridKey);
}

// The held keys change the pointer over the plot.
bool TFreqWinForm::TableGridKeyUp(TTableGrid*, int& key, ui::TShiftState shift)
{
    return graphwin::GridKeyToForm(this, false, key, shift, m_gridKey);
}

void TFreqWinForm::TableGridMouseWheel(TTableGrid*, ui::TShiftState, int, TPoint, bool& handled)
{
    // The wheel over the table is not for it until a key went there.
    handled = !m_gridKey;
}

// A click in the value table selects the cell's trace, switches the view to the cell's run if that
// differs, and with the right button then opens the table menu.
void TFreqWinForm::TableGridMouseDown(TTableGrid* sender, ui::TMouseButton button, ui::TShiftState shift, int x,
                                      int y)
{
    // Recorded before the tests, so the call log also holds clicks that are then ignored.
    m_calls.Record("TableGridMouseDown " + std::to_string(x) + " " + std::to_string(y));
    if (InputBlocked() || !sender || !m_guiTran || !m_tran || !m_doc)
        return;
    const QModelIndex at = sender->indexAt(QPoint(x, y));
    if (!at.isValid())
        return;
    const int col = at.column(), row = at.row();
    const STableCell* found = m_guiTran->GetTableCell(col, row);
    if (!found)
        return;
    // A copy: what follows may rebuild the table.
    const STableCell cell = *found;
    // Kept in a local so that the run is compared and set on the same view, whatever the trace
    // selection below triggers.
    CGuiTran* view = m_guiTran;
    // A cell without a trace has a negative number. It selects nothing, but a right click on it
    // still opens the menu.
    if (cell.trace >= 0) {
        if (SettingsForm)
            SettingsForm->SelectOneTrace(cell.trace, (shift & ui::ssCtrl) != 0, 1, -1);
        // The shown run is stored first, since the storage display, this window and the other
        // plots are refreshed after it. A click on a cell of the run already shown skips these
        // redraws.
        if (cell.run >= 0 && cell.run != view->m_shownRun) {
            view->m_shownRun = cell.run;
            if (SettingsForm)
                SettingsForm->UpdateStorage();
            Repaint();
            m_doc->DrawFCS();
            m_doc->DrawSmith(true);
            m_doc->DrawNy(true);
        }
    }
    // The menu comes last, so it opens over the table with the selection already made, and it gets
    // the copied cell.
    if (button == ui::TMouseButton::Right)
        m_tableMenu->Popup(cell, col, row, sender->viewport()->mapToGlobal(QPoint(x, y)));
}

// ---- storage tabs ------------------------------------------------------------------------

void TFreqWinForm::StorageTabControlChange(QTabBar* sender)
{
    if (m_guiTran && sender)
        m_guiTran->StorageTabSetChange(sender->currentIndex());
}

void TFreqWinForm::StorageTabControlMouseDown(QTabBar* sender, ui::TMouseButton button, ui::TShiftState, int x,
                                              int y)
{
    // The button goes along unfiltered, together with the storage menu, so the shared function
    // decides what each button does.
    graphwin::StorageTabDown(this, m_guiTran, sender, FreqStoragePopupMenu, button, x, y);
}
