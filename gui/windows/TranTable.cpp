/*
 * Runs the separate window that shows the value table of a transient or AC result. The constructor
 * picks the result view by the settings' kind, and each cell is painted through a replaceable
 * handler that by default asks that view to draw it. One event filter forwards mouse presses and
 * holds the wheel back until a key has been pressed in the grid. Closing stores the layout, takes
 * the window out of the document and clears m_doc, and that null pointer then stops drawing,
 * clicks and printing.
 */
#include "TranTable.h"

#include "Action.h"
#include "Doc.h"
#include "DocHost.h"
#include "GraphInput.h"
#include "Guard.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Preferences.h"
#include "Print.h"
#include "QtText.h"
#include "Settings.h"
#include "TableGrid.h"
#include "Utils.h"
#include "WinSettings.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QScrollBar>
#include <QShowEvent>
#include <QVBoxLayout>

TTranTableForm::TTranTableForm(QWidget* owner, CGuiDoc* doc, CWinSettings* settings)
    : ui::TDocForm(owner, QStringLiteral("TranTableForm"), QStringLiteral("Table")),
      m_doc(doc),
      m_settings(settings),
      m_transient(settings && settings->m_kind == 2)
{
    // Kind 2 takes the document's transient view; another kind, or null settings, takes the
    // frequency view. Without a document the view stays null and the default draw handler paints
    // nothing.
    m_guiTran = doc ? (m_transient ? doc->m_tranGuiTran : doc->m_freqGuiTran) : nullptr;
    setMinimumSize(200, 100);
    TableGrid = new TTableGrid(this);
    TableGrid->setObjectName(QStringLiteral("TableGrid"));
    TableGrid->SetSize(3, 0, 0);
    TableGrid->SetRowHeights(15);
    TableGrid->OnDrawCell = [this](ui::TCanvas* canvas, int col, int row, const TRect& rect) {
        TableGridDrawCell(TableGrid, canvas, col, row, rect);
    };
    OnGridDrawCell = [this](TTableGrid*, ui::TCanvas* canvas, int col, int row, const TRect& rect) {
        if (m_guiTran)
            m_guiTran->TableGridDrawCell(canvas, col, row, rect);
    };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(TableGrid);
    // Clicks and the wheel reach the cells' viewport, the wheel also the
    // bars; keys the grid itself.
    TableGrid->installEventFilter(this);
    TableGrid->viewport()->installEventFilter(this);
    TableGrid->verticalScrollBar()->installEventFilter(this);
    TableGrid->horizontalScrollBar()->installEventFilter(this);

    // The query never refuses, so the closing work can be done inside it.
    OnCloseQuery = [this] {
        FormClose();
        return true;
    };
    OnActivate = [this](bool on) {
        if (on)
            FormActivate();
        else
            FormDeactivate();
    };
}

TTranTableForm::~TTranTableForm()
{
    // The grid outlives this part of the object: its calls into it end here.
    TableGrid->OnDrawCell = nullptr;
    for (QObject* o : {static_cast<QObject*>(TableGrid), static_cast<QObject*>(TableGrid->viewport()),
                       static_cast<QObject*>(TableGrid->verticalScrollBar()),
                       static_cast<QObject*>(TableGrid->horizontalScrollBar())})
        o->removeEventFilter(this);
}

void TTranTableForm::SetCaption()
{
    if (!m_settings)
        return;
    AnsiString text = " ";
    if (m_doc && m_doc->m_doc) {
        const CDocBase* d = m_doc->m_doc;
        // A document never saved has no full name: its short one stands.
        text += DocShowFullPath && !d->m_doc_file.IsEmpty() ? d->m_doc_file : d->m_doc_name;
    }
    text += m_transient ? " - Transient table" : " - AC table";
    ui::TDocForm::SetCaption(ui::toQ(text));
    if (DocHost()) {
        // A docked form sits in an MDI subwindow with a title bar of its own, so the icon goes to
        // both.
        const QIcon icon = DocHost()->NavigationIcon(m_settings->m_kind);
        setWindowIcon(icon);
        if (QMdiSubWindow* sub = SubWindow())
            sub->setWindowIcon(icon);
    }
}

void TTranTableForm::GetTableSettings()
{
    if (m_guiTran)
        m_guiTran->GetTableColumns(TableGrid);
    if (m_settings)
        m_settings->GetWinSettings(this);
}

void TTranTableForm::CopyImage(QObject* sender)
{
    // A ui::TAction is itself a QAction, so it has to be tried first: its mode is in Tag, a plain
    // action's in its data. An unknown sender leaves mode 0.
    int mode = 0;
    if (auto* action = qobject_cast<ui::TAction*>(sender))
        mode = action->Tag;
    else if (auto* item = qobject_cast<QAction*>(sender))
        mode = item->data().toInt();
    SaveTableImage(mode);
}

void TTranTableForm::SaveTableImage(int mode)
{
    if (!m_doc || !PrintForm)
        return;
    PrintForm->m_doc = m_doc;
    PrintForm->m_winKind = m_transient ? 2 : 10;
    PrintForm->m_action = mode;
    PrintForm->ShowModal();
}

void TTranTableForm::showEvent(QShowEvent* event)
{
    ui::TDocForm::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimized window
    // returns. They are passed over, and m_shown lets FormShow run once.
    if (m_shown || event->spontaneous())
        return;
    m_shown = true;
    FormShow();
}

void TTranTableForm::FormShow()
{
    SetCaption();
    if (m_settings)
        m_settings->SetWinSettings(this);
}

void TTranTableForm::FormClose()
{
    if (!m_doc)
        return;
    // The columns and window settings are stored first, while the window is still complete. The
    // document's pointer is cleared only if it still names this window, so one that has taken its
    // place is kept.
    GetTableSettings();
    if (m_transient) {
        if (m_doc->m_tranTableWin == this)
            m_doc->m_tranTableWin = nullptr;
    } else if (m_doc->m_freqTableWin == this) {
        m_doc->m_freqTableWin = nullptr;
    }
    // Closing the window hides the table.
    if (m_guiTran)
        m_guiTran->m_tableShown = false;
    if (SettingsForm)
        SettingsForm->UpdateTable();
    // A second call returns at the top, so closing twice does the work once.
    m_doc = nullptr;
}

void TTranTableForm::FormActivate()
{
    if (!m_doc)
        return;
    if (CDocHost* host = DocHost())
        host->ActivateForm(true, m_doc, m_settings);
    // Each activation turns the wheel off again until the next key press in the grid.
    m_wheelEnabled = false;
}

void TTranTableForm::FormDeactivate()
{
    if (CDocHost* host = DocHost())
        host->ActivateForm(false, m_doc, m_settings);
}

void TTranTableForm::TableGridDrawCell(TTableGrid* sender, ui::TCanvas* canvas, int col, int row, const TRect& rect)
{
    if (m_doc && OnGridDrawCell)
        OnGridDrawCell(sender, canvas, col, row, rect);
}

void TTranTableForm::TableGridMouseDown(TTableGrid* sender, ui::TMouseButton button, ui::TShiftState shift, int x,
                                        int y)
{
    if (!m_doc || IsScriptRunning())
        return;
    if (OnGridMouseDown)
        OnGridMouseDown(sender, button, shift, x, y);
}

bool TTranTableForm::TableGridMouseWheel(TTableGrid*)
{
    // True means the event is taken, so the grid does not scroll. After a key press this returns
    // false and the wheel works as usual.
    return !m_wheelEnabled;
}

void TTranTableForm::TableGridKeyDown(TTableGrid*)
{
    m_wheelEnabled = true;
}

bool TTranTableForm::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Wheel) {
        bool taken = false;
        ui::Guard([&] { taken = TableGridMouseWheel(TableGrid); });
        if (taken)
            event->accept();
        return taken;
    }
    if (watched == TableGrid && type == QEvent::KeyPress) {
        ui::Guard([&] { TableGridKeyDown(TableGrid); });
        // False lets the grid act on the key as well.
        return false;
    }
    if (watched == TableGrid->viewport() && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        ui::TMouseButton button;
        if (ui::ButtonOf(mouse, button)) {
            // The position is relative to the viewport, the cells' own area, because that is the
            // widget receiving the press.
            const QPoint p = mouse->position().toPoint();
            const ui::TShiftState shift = ui::ShiftOf(mouse);
            ui::Guard([&] { TableGridMouseDown(TableGrid, button, shift, p.x(), p.y()); });
        }
        return false;
    }
    return ui::TDocForm::eventFilter(watched, event);
}
