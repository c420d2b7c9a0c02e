// The transient window's smaller menus and controls: the legend and label
// column menu, the preview strip's trace menu and its two screen markers,
// the value table's grid and menu, and the storage tabs.

#include "TranWin.h"

#include "AW.h"
#include "Clipboard.h"
#include "Drawing.h"
#include "EditPreferences.h"
#include "Globals.h"
#include "Guard.h"
#include "GuiDoc.h"
#include "GraphControls.h"
#include "GuiTran.h"
#include "KeyCode.h"
#include "PaintBox.h"
#include "Preferences.h"
#include "QPainterCanvas.h"
#include "QtColor.h"
#include "QtText.h"
#include "Scale.h"
#include "Settings.h"
#include "StoreLock.h"
#include "TableCell.h"
#include "TableGrid.h"
#include "TableItem.h"
#include "Trace.h"
#include "TranCurs.h"
#include "TranTable.h"
#include "Traces.h"
#include "Tran.h"
#include "Utils.h"
#include "WinSettings.h"

#include <QEvent>
#include <QImage>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTabBar>
#include <QWheelEvent>
#include <QWidgetAction>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// What a system menu adds to an owner-drawn item's width (its check-mark
// column); without it the widest name would lose its last pixels.
constexpr int kCheckColumn = 12;

QAction* MenuItem(const QMenu* menu, const char* name)
{
    // Looks the action up by object name and gives null when there is none, which the callers test
    // for.
    return menu->findChild<QAction*>(QString::fromLatin1(name));
}

int Tag(const QAction* action)
{
    // An action without data gives 0, because an empty QVariant converts to 0. An item that must
    // not be taken for number 0 therefore needs a negative tag of its own.
    return action ? action->data().toInt() : -1;
}

ui::FontSpec MenuFont(const QWidget* w)
{
    ui::FontSpec f;
    f.name = ui::fromQ(w->font().family()).str();
    // Qt reports -1 for a font sized in pixels; the FontSpec's default size then stays.
    if (w->font().pointSize() > 0)
        f.size = w->font().pointSize();
    return f;
}

// A trace item of the preview menu, measured and painted by the window's
// handlers through a canvas, as an owner-drawn item.
class PreviewTraceItem : public QWidget {
public:
    PreviewTraceItem(TTranWinForm* win, QAction* action) : m_win(win), m_action(action)
    {
        // Qt sends the hover events that event() repaints on just to widgets with this attribute.
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::NoFocus);
    }

    QSize sizeHint() const override
    {
        // A one-pixel image is enough, as the canvas serves to measure text and nothing is painted
        // on it.
        QImage scratch(1, 1, QImage::Format_RGB32);
        ui::QPainterCanvas canvas(&scratch);
        canvas.font = MenuFont(this);
        // The handler may return before it sets the width, so both start at 0.
        int width = 0, height = 0;
        ui::Guard([&] { m_win->PreviewTraceMenuItemMeasureItem(m_action, &canvas, width, height); });
        return {width + kCheckColumn, height};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        ui::QPainterCanvas canvas(this);
        canvas.font = MenuFont(this);
        const auto* menu = qobject_cast<const QMenu*>(parentWidget());
        // The mouse and the keyboard can both select an item, and the keyboard shows just in the
        // menu's active action.
        const bool selected = underMouse() || (menu && menu->activeAction() == m_action);
        ui::Guard([&] {
            m_win->PreviewTraceMenuItemDrawItem(m_action, &canvas, TRect{0, 0, width(), height()}, selected);
        });
    }

    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::HoverEnter || e->type() == QEvent::HoverLeave)
            update();
        return QWidget::event(e);
    }

    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // A release outside the item, or of another button, leaves the menu open and runs nothing.
        if (e->button() != Qt::LeftButton || !rect().contains(e->position().toPoint()))
            return;
        // As with a plain item: the menu closes, then the command runs.
        if (auto* menu = qobject_cast<QMenu*>(parentWidget()))
            menu->hide();
        m_action->trigger();
    }

private:
    TTranWinForm* m_win;
    QAction* m_action;
};

// The part of a line (its end pixel left out) within the columns
// left … right-1; the overlay's marks know no clip. The line is level,
// upright or at 45 degrees.
void ClippedLine(ui::TCanvas* canvas, int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t left, int64_t right)
{
    const int64_t dx = bx - ax, dy = by - ay;
    // For the three directions allowed, the longer side is the number of pixels, end pixel left
    // out.
    const int64_t n = std::max(std::llabs(dx), std::llabs(dy));
    if (n == 0)
        return;
    const int64_t sx = (dx > 0) - (dx < 0), sy = (dy > 0) - (dy < 0);
    int64_t first = 0, last = n - 1;
    if (sx == 0) {
        // An upright line has a single column, so it is either drawn whole or not at all.
        if (ax < left || ax >= right)
            return;
    } else {
        // Counts the steps until the line enters the columns and the last step still inside. From
        // x 5 to 30 with left 10 and right 20 the first step is 5 and the last 14, which gives
        // pixels 10 to 19.
        first = std::max(first, sx > 0 ? left - ax : ax - (right - 1));
        last = std::min(last, sx > 0 ? right - 1 - ax : ax - left);
    }
    if (first > last)
        return;
    canvas->MoveTo(static_cast<int>(ax + first * sx), static_cast<int>(ay + first * sy));
    // One step past the last wanted pixel, because LineTo leaves out its end point.
    canvas->LineTo(static_cast<int>(ax + (last + 1) * sx), static_cast<int>(ay + (last + 1) * sy));
}

}  // namespace

// ---- legend and labels menu ---------------------------------------------------------

bool TTranWinForm::LegendCounts(const CTrace* trace) const
{
    // The menu's counts and the hide and remove commands share this test; if they differed, a
    // command could act on a trace its caption didn't count.
    if (!m_winSettings || !m_winSettings->ShowTrace(trace))
        return false;
    return trace->m_mode != tmAnalog || trace->m_inAnalog;
}

// Fits the shared popup to the place clicked, kind 0 being the legend and another kind the label
// column, and then opens it. One pass over the traces collects what the item rules below need.
void TTranWinForm::ShowLegendLabelsMenu(int kind, TPoint p)
{
    m_calls.Record("ShowLegendLabelsMenu " + std::to_string(kind));
    if (EditPreferencesForm)
        EditPreferencesForm->m_startSheet =
            kind == 0 ? EditPreferencesForm->LegendTabSheet : EditPreferencesForm->LabelsTabSheet;
    QMenu* menu = TranLegendPopupMenu;
    if (QAction* hide = MenuItem(menu, "HideLegendMenuItem")) {
        hide->setText(kind == 0 ? QStringLiteral("Hide legend") : QStringLiteral("Hide labels"));
        // HideLegendMenuItemClick reads the kind back from here to know what to hide.
        hide->setData(kind);
    }
    bool digital = false, analog = false, typeV = false, typeI = false, onSelected = false;
    int selected = 0;
    AnsiString name;
    if (m_doc && m_traces && m_winSettings) {
        // In the label column the hit stays -1, which matches no trace index.
        const int hit = kind == 0 ? m_winSettings->SelectLegendTrace(p, m_doc, m_traces) : -1;
        // Strictly inside the trace's label row.
        auto onLabel = [&](const CTrace* t) {
            if (!(t->m_rowTop < p.y && p.y < t->m_rowBottom))
                return false;
            if (t->m_mode != tmAnalog)
                return m_digitalRect.top < p.y && p.y < m_digitalRect.bottom && m_paneStripRect.left < p.x &&
                       p.x < m_labelsRect.right;
            const CAW* aw = m_doc->GetAW(t->m_pane);
            return aw && aw->m_rect.top < p.y && p.y < aw->m_rect.bottom && m_labelsRect.left < p.x &&
                   p.x < m_labelsRect.right;
        };
        for (int i = 0; i < m_traces->GetSize(); ++i) {
            CTrace* t = m_traces->At(i);
            if (!LegendCounts(t))
                continue;
            if (t->m_mode == tmAnalog) {
                analog = true;
                typeV = typeV || t->m_type == ttV;
                typeI = typeI || t->m_type == ttI;
            } else {
                digital = true;
            }
            if (!t->m_selected)
                continue;
            // Keeps the name of the first selected trace, which the captions use when it is the
            // sole one.
            if (selected++ == 0)
                name = t->GetTraceName();
            // Set when the click fell on a selected trace, by index in the legend and by position
            // in the label column.
            onSelected = onSelected || (kind == 0 ? i == hit : onLabel(t));
        }
    }
    const bool any = analog || digital;
    for (QAction* a : menu->actions()) {
        // Items without this property are fixed commands and keep their visibility.
        if (!a->property("selectTraces").toBool())
            continue;
        const int tag = Tag(a);
        bool shown = false;
        switch (tag) {
        case 0: shown = any; break;
        case 1: shown = analog && digital; break;
        case 2: shown = digital; break;
        case 3: shown = typeV; break;
        case 4: shown = typeI; break;
        // The pane items need at least two visible panes, and then as many as the pane's own
        // number: tags 6 and 7 need 2, tag 8 needs 3 and tag 9 needs 4.
        default: shown = analog && m_visiblePanes >= std::max(2, tag - 5); break;
        }
        a->setVisible(shown);
    }
    // A click away from the selected traces counts as none, which hides both commands below.
    const int n = onSelected ? selected : 0;
    const struct {
        const char* item;
        const char* verb;
    } pairs[] = {{"HideSelectedItem", "Hide "}, {"RemoveSelectedItem", "Remove "}};
    for (const auto& pair : pairs) {
        QAction* a = MenuItem(menu, pair.item);
        if (!a)
            continue;
        a->setVisible(n >= 1);
        a->setText(ui::toQ(n == 1 ? AnsiString(pair.verb) + name : AnsiString(pair.verb) + "selected"));
    }
    menu->popup(PaintBox->mapToGlobal(QPoint(p.x, p.y)));
}

void TTranWinForm::SelectTracesClick(QAction* sender)
{
    if (IsScriptRunning() || !SettingsForm || !m_doc || !sender)
        return;
    const int tag = Tag(sender);
    SettingsForm->SelectTraces(tag, false);
    // Tags 6 to 9 stand for panes 0 to 3. The other tags are done after the selection, as is a
    // pane that is already active.
    if (tag < 6 || tag > 9 || tag - 6 == m_doc->m_activeAW || !m_tran)
        return;
    const CStoreLock lock(m_tran);
    m_doc->SetActiveWin(tag - 6);
    SettingsForm->UpdateAWList();
    // When one pane fills the window, a change of pane changes the whole picture; otherwise moving
    // the selection mark is enough.
    if (m_doc->m_awMaximized) {
        FullRedraw();
    } else {
        ui::TPaintBox::Drawing d(*PaintBox);
        DrawAWSelection(&d.Canvas());
    }
}

// Hide and remove act on the selected traces the menu counted (those its
// caption names), never on ones the window does not show.
void TTranWinForm::HideSelectedItemClick()
{
    if (IsScriptRunning() || !SettingsForm || !m_doc || !m_traces)
        return;
    // InitSettings runs before the loop because list row i is taken to be trace i; the loop stops
    // at the shorter of the two.
    SettingsForm->InitSettings(m_doc, m_winSettings, SettingsForm->TranTracesTabSheet);
    QListWidget* list = SettingsForm->TracesCheckListBox;
    for (int i = 0; i < list->count() && i < m_traces->GetSize(); ++i) {
        const CTrace* t = m_traces->At(i);
        if (t->m_selected && LegendCounts(t))
            list->item(i)->setCheckState(Qt::Unchecked);
    }
    // Runs once, after the rows have been unchecked, instead of after each change.
    SettingsForm->GetTraceCheckList();
    SettingsForm->UpdateTraceNames();
}

void TTranWinForm::RemoveSelectedItemClick()
{
    if (IsScriptRunning() || !SettingsForm || !m_doc || !m_traces)
        return;
    SettingsForm->InitSettings(m_doc, m_winSettings, SettingsForm->TranTracesTabSheet);
    QListWidget* list = SettingsForm->TracesCheckListBox;
    for (int i = 0; i < m_traces->GetSize(); ++i) {
        CTrace* t = m_traces->At(i);
        // Works the other way round from hiding: TracesMinus acts on the selection, so traces the
        // menu didn't count are deselected first, both in their flag and in the list.
        if (LegendCounts(t))
            continue;
        t->m_selected = false;
        if (i < list->count())
            list->item(i)->setSelected(false);
    }
    SettingsForm->TracesMinus(true);
}

void TTranWinForm::HideLegendMenuItemClick(QAction* sender)
{
    if (Tag(sender) == 0) {
        if (m_guiTran)
            m_guiTran->TranShowLegend(true, nullptr);
        return;
    }
    if (IsScriptRunning() || !m_doc || !m_tran)
        return;
    // The lock is held over the toggle and the redraw that follows from it.
    const CStoreLock lock(m_tran);
    m_doc->m_labelsShow = !m_doc->m_labelsShow;
    FullRedraw();
    if (SettingsForm)
        SettingsForm->UpdateTranScreen();
}

// ---- preview trace menu -----------------------------------------------------------------

void TTranWinForm::InitTranPreviewPopupMenu()
{
    m_calls.Record("InitTranPreviewPopupMenu");
    if (InputBlocked() || !m_traces)
        return;
    QMenu* menu = TranPreviewPopupMenu;
    // The trace items of the last opening go; the template, the separator
    // and "Hide Preview" have negative tags.
    while (!menu->actions().isEmpty() && Tag(menu->actions().front()) >= 0) {
        // Items are taken from the front until a negative tag turns up, so the fixed entries stay
        // in place.
        QAction* a = menu->actions().front();
        menu->removeAction(a);
        delete a;
    }
    for (int i = 0; i < m_traces->GetSize(); ++i) {
        auto* a = new QWidgetAction(menu);
        // The tag is the trace's index at this moment, so the items have to be rebuilt at each
        // opening; the handlers check the index again before they use it.
        a->setData(i);
        // The action takes ownership of the widget, so deleting the action at the next opening
        // removes both.
        a->setDefaultWidget(new PreviewTraceItem(this, a));
        ui::Connect(a, &QAction::triggered, this, [this, a] { PreviewTraceMenuItemClick(a); });
        // Inserting before position i places the traces in order ahead of the fixed entries. With
        // two trace items already in, list[2] is the first fixed entry and trace 2 goes before it.
        const QList<QAction*> list = menu->actions();
        menu->insertAction(i < list.size() ? list[i] : nullptr, a);
    }
}

void TTranWinForm::PreviewTraceMenuItemMeasureItem(QAction* sender, ui::TCanvas* canvas, int& width, int& height)
{
    // Set before the checks, so an item without a trace still gets a height.
    height = 16;
    if (!m_tran || !m_traces || m_traces->GetSize() == 0 || !canvas)
        return;
    const int tag = Tag(sender);
    if (tag < 0 || tag >= m_traces->GetSize())
        return;
    const int w = canvas->TextWidth(m_traces->At(tag)->GetTraceName());
    // The room beside the name is 27 pixels and the total stops at 500. The two meet without a
    // jump: a name of 473 gives 500, and so does one of 474.
    width = w < 474 ? w + 27 : 500;
}

void TTranWinForm::PreviewTraceMenuItemDrawItem(QAction* sender, ui::TCanvas* canvas, const TRect& rect,
                                                bool selected)
{
    if (!canvas)
        return;
    const int tag = Tag(sender);
    CTrace* trace = m_traces && tag >= 0 && tag < m_traces->GetSize() ? m_traces->At(tag) : nullptr;
    // The trace now in the preview is highlighted as well, which marks the current choice.
    const bool high = selected || (trace && trace == m_previewTrace);
    const QPalette colours = TranPreviewPopupMenu->palette();
    canvas->brush.style = ui::TBrushStyle::Solid;
    canvas->brush.color = ui::tcolor(colours.color(high ? QPalette::Highlight : QPalette::Window));
    canvas->font.color = ui::tcolor(colours.color(high ? QPalette::HighlightedText : QPalette::WindowText));
    canvas->transparentText = true;
    canvas->FillRect(rect);
    // The text starts at 30, clear of the swatch and its two frames, which end near 26.
    canvas->TextOut(rect.left + 30, rect.top + 1, trace ? trace->GetTraceName() : AnsiString());
    const TRect swatch{rect.left + 2, rect.top + 2, rect.left + 25, rect.bottom - 2};
    canvas->brush.color = trace ? trace->m_color : 0;
    canvas->FillRect(swatch);
    canvas->pen = ui::TPen{};
    canvas->pen.color = 0x000000;
    // A black frame with a white one around it keeps the swatch's edge visible even when the trace
    // itself is black or white.
    DrawRect(canvas, swatch.left - 1, swatch.top - 1, swatch.right, swatch.bottom);
    canvas->pen.color = 0xFFFFFF;
    DrawRect(canvas, swatch.left - 2, swatch.top - 2, swatch.right + 1, swatch.bottom + 1);
}

void TTranWinForm::PreviewTraceMenuItemClick(QAction* sender)
{
    const int tag = Tag(sender);
    // The trace list may have become shorter since the menu was built, so the index is tested
    // again.
    if (IsScriptRunning() || tag < 0 || !m_traces || tag >= m_traces->GetSize())
        return;
    CTrace* chosen = m_traces->At(tag);
    // The mark first, so that the pass takes the trace as the preview's
    // everywhere (strip, label, menu) and not only in the strip.
    for (int i = 0; i < m_traces->GetSize(); ++i)
        m_traces->At(i)->m_preview = false;
    chosen->m_preview = true;
    // Both the mark and the request must be in place before the redraw, which reads them.
    m_previewRequest = chosen;
    FullRedraw();
    if (SettingsForm)
        SettingsForm->UpdateActive();
}

void TTranWinForm::HidePreviewMenuItemClick()
{
    if (IsScriptRunning() || !m_previewTrace || !m_traces)
        return;
    // Every mark: a file may carry more than one.
    for (int i = 0; i < m_traces->GetSize(); ++i)
        m_traces->At(i)->m_preview = false;
    // The pointers are cleared along with the marks, or the redraw would still have a preview
    // trace to show.
    m_previewTrace = nullptr;
    m_previewRequest = nullptr;
    FullRedraw();
    if (SettingsForm)
        SettingsForm->UpdateActive();
}

// ---- preview strip and its markers -------------------------------------------------------

void TTranWinForm::DrawPreviewCurs(CTranCurs* marker, ui::TCanvas* canvas, const TRect& rect)
{
    if (!marker || !canvas)
        return;
    const ui::TPen pen = canvas->pen;
    const ui::TBrush brush = canvas->brush;
    const bool transparent = canvas->transparentText;
    // The first marker's tab points left and the other's right, away from the range between them.
    const int64_t d = marker->m_first ? -1 : 1;
    const int64_t x0 = int64_t(rect.left) + marker->m_x;
    const int64_t c = (int64_t(rect.top) + rect.bottom) / 2;
    canvas->pen = ui::TPen{};
    if (_is_bw_) {
        canvas->pen.color = _black_(TranCursColor);
        canvas->brush.color = _white_(TranBckColor);
    } else {
        canvas->pen.mode = ui::TPenMode::Xor;
        // XOR with the background turns this into the cursor colour: background 0xFFFFFF and
        // cursor 0x0000FF give pen 0xFFFF00, which shows as 0x0000FF.
        canvas->pen.color = TranBckColor ^ TranCursColor;
        canvas->brush.color = TranBckColor ^ 0xFFFFFF;
    }
    canvas->transparentText = true;
    auto line = [&](int64_t ax, int64_t ay, int64_t bx, int64_t by) {
        ClippedLine(canvas, ax, ay, bx, by, rect.left, rect.right);
    };
    line(x0, rect.top, x0, rect.bottom);
    if (_is_bw_) {
        line(x0 + d, c - 10, x0 + 21 * d, c - 10);
        line(x0 + 21 * d, c - 10, x0 + 21 * d, c + 10);
        line(x0 + 21 * d, c + 10, x0, c + 10);
    } else {
        // The tab is 20 columns by 21 rows. It starts one column beside the upright line, because
        // XOR on the same pixels would cancel the line.
        for (int k = -10; k <= 10; ++k)
            line(x0 + d, c + k, x0 + 21 * d, c + k);
    }
    canvas->pen.width = 2;
    // Two strokes form an arrowhead whose tip points the way the tab does.
    line(x0 + 7 * d, c + 7, x0 + 14 * d, c);
    line(x0 + 14 * d, c, x0 + 7 * d, c - 7);
    canvas->pen = pen;
    canvas->brush = brush;
    canvas->transparentText = transparent;
}

void TTranWinForm::UpdatePreviewCursors()
{
    m_calls.Record("UpdatePreviewCursors");
    if (InputBlocked() || !m_doc || !m_scale || !m_traces || !m_previewTrace)
        return;
    // The painter draws the markers only over a time range; without one
    // there is nothing to move.
    if (!(m_previewT0 < m_previewT1) || m_traces->IndexOfTrace(m_previewTrace) < 0)
        return;
    CTranCurs* left = m_doc->m_previewLeft;
    CTranCurs* right = m_doc->m_previewRight;
    if (!left || !right)
        return;
    ui::TPaintBox::Drawing d(*PaintBox);
    ui::TCanvas* canvas = &d.Canvas();
    // This takes the markers off at their old places, so m_x must not change before both calls are
    // done.
    DrawPreviewCurs(left, canvas, m_previewRect);
    DrawPreviewCurs(right, canvas, m_previewRect);
    const double D = m_previewT1 - m_previewT0;
    const double W = m_previewWidth;
    auto place = [&](double t, CTranCurs* marker) {
        // Adding 0.5 before the cast rounds positive positions. Over a range of 0 to 10 and a
        // width of 500, time 2.53 gives 127.0 and so column 127.
        const double x = (t - m_previewT0) / D * W + 0.5;
        // Keeps the cast within int's range. NaN fails the test too, and the marker then stays
        // where it was.
        if (x > -2147483647.0 && x < 2147483647.0)
            marker->m_x = static_cast<int>(x);
    };
    const double start = m_scale->m_start, screen = m_scale->m_screen;
    place(start, left);
    place(start + screen, right);
    // Holds the markers at least two pixels apart, however short the screen's time range is. Left
    // 100 and right 101 have the middle 100 and move to 99 and 101.
    if (int64_t(left->m_x) > int64_t(right->m_x) - 2) {
        const int64_t m = (int64_t(left->m_x) + right->m_x) / 2;
        right->m_x = static_cast<int>(m + 1);
        left->m_x = static_cast<int>(m - 1);
    }
    DrawPreviewCurs(left, canvas, m_previewRect);
    DrawPreviewCurs(right, canvas, m_previewRect);
}

void TTranWinForm::DrawPreview()
{
    m_calls.Record("DrawPreview");
    if (!m_doc || !m_traces || !m_previewTrace || InputBlocked())
        return;
    // A trace removed since the last pass: the next pass draws the strip.
    if (m_traces->IndexOfTrace(m_previewTrace) < 0)
        return;
    if (m_previewRect.right <= m_previewRect.left || m_previewRect.bottom <= m_previewRect.top)
        return;
    // DrawPreviewPlot may point m_fdArea at the strip, so the value is kept here and put back at
    // the end for later live painting.
    const TRect area = m_fdArea;
    ui::TPaintBox::Drawing d(*PaintBox);
    ui::TCanvas* canvas = &d.Canvas();
    // The painter draws the markers again where they now belong; the ones
    // it drew last leave the overlay first.
    if (m_previewT0 < m_previewT1) {
        // Without a time range no markers were drawn, and XOR would then put them on instead of
        // taking them off.
        DrawPreviewCurs(m_doc->m_previewLeft, canvas, m_previewRect);
        DrawPreviewCurs(m_doc->m_previewRight, canvas, m_previewRect);
    }
    canvas->brush.style = ui::TBrushStyle::Solid;
    canvas->brush.color = _white_(TranBckColor);
    canvas->transparentText = true;
    canvas->FillRect(m_previewRect);
    // The font the pass gives the strip, for bus values.
    canvas->font = BusFont;
    canvas->font.height = 2 * BusFont.size;
    canvas->font.color = _black_(BusFont.color);
    DrawPreviewPlot(canvas);
    m_fdArea = area;
}

// ---- table grid -------------------------------------------------------------------------

void TTranWinForm::TableGridDrawCell(TTableGrid*, ui::TCanvas* canvas, int col, int row, const TRect& rect)
{
    if (m_guiTran)
        m_guiTran->TableGridDrawCell(canvas, col, row, rect);
}

bool TTranWinForm::TableGridKeyDown(TTableGrid*, int& key, ui::TShiftState shift)
{
    // Key down and key up share m_tableKeyed, which the wheel handler below reads to decide
    // whether the table may scroll.
    return graphwin::GridKeyToForm(this, true, key, shift, m_tableKeyed);
}

bool TTranWinForm::TableGridKeyUp(TTableGrid*, int& key, ui::TShiftState shift)
{
    return graphwin::GridKeyToForm(this, false, key, shift, m_tableKeyed);
}

void TTranWinForm::TableGridMouseWheel(TTableGrid*, ui::TShiftState, int, TPoint, bool& handled)
{
    // The wheel over the table is not for it until a key went there.
    handled = !m_tableKeyed;
}

void TTranWinForm::TableGridDblClick(TTableGrid*)
{
    if (!SettingsForm || !m_doc)
        return;
    SettingsForm->InitSettings(m_doc, m_winSettings, SettingsForm->TableTabSheet);
    SettingsForm->show();
}

// Handles a click in order: select the cell's trace, switch to its run, move the cursor or time
// window, and open the menu last, so that it appears over the updated view.
void TTranWinForm::TableGridMouseDown(TTableGrid* sender, ui::TMouseButton button, ui::TShiftState shift, int x,
                                      int y)
{
    if (InputBlocked() || !sender || !m_guiTran || !m_tran || !m_traces || !m_scale)
        return;
    const QModelIndex at = sender->indexAt(QPoint(x, y));
    // A click on empty table space has no cell and does nothing.
    if (!at.isValid())
        return;
    const int col = at.column(), row = at.row();
    const STableCell* found = m_guiTran->GetTableCell(col, row);
    if (!found)
        return;
    // A copy: what follows may rebuild the table.
    const STableCell cell = *found;
    CGuiTran* view = m_guiTran;
    if (cell.trace >= 0) {
        if (SettingsForm)
            SettingsForm->SelectOneTrace(cell.trace, (shift & ui::ssCtrl) != 0, 1, -1);
        // Switching the run changes what the document's other plots show too, so they are redrawn
        // with this window, but just when the run really differs.
        if (cell.run >= 0 && cell.run != view->m_shownRun) {
            view->m_shownRun = cell.run;
            if (SettingsForm)
                SettingsForm->UpdateStorage();
            FullRedraw();
            m_doc->DrawCS();
            m_doc->DrawXY(true);
            m_doc->DrawFFT();
            m_doc->DrawAH(true);
            m_doc->DrawED(true);
        }
    }
    {
        // The block ends the lock before the context menu opens, so the store isn't held while the
        // user looks at the menu.
        const CStoreLock lock(m_tran);
        const double screen = m_scale->m_screen;
        if (cell.kind == tiLeft || cell.kind == tiRight) {
            CTranCurs* active = cell.kind == tiLeft ? view->m_cursor1 : view->m_cursor2;
            view->m_cursor1->m_active = cell.kind == tiLeft;
            view->m_cursor2->m_active = cell.kind == tiRight;
            if (SettingsForm)
                SettingsForm->UpdateCursors();
            if (m_winSettings && m_winSettings->m_cursors && !view->m_screenLocked) {
                // Centres the screen on the cursor and keeps its length: position 6 with a screen
                // of 4 shows 4 to 8.
                m_scale->SetTranTime(active->m_pos - 0.5 * screen, screen);
                FullRedraw();
            }
            // Called even when the view didn't scroll, as the active cursor has changed anyway.
            view->CursorsChanged(1);
        } else if (cell.kind == tiCursor) {
            // Such a cell carries its own time, which is centred in the same way, without the test
            // for a locked screen.
            m_scale->SetTranTime(cell.at - 0.5 * screen, screen);
            FullRedraw();
            view->CursorsChanged(1);
        }
    }
    if (button == ui::TMouseButton::Right)
        m_tableMenu->Popup(cell, col, row, sender->viewport()->mapToGlobal(QPoint(x, y)));
}

// ---- storage tabs -----------------------------------------------------------------------

void TTranWinForm::StorageTabControlChange(QTabBar* sender)
{
    // QTabBar gives -1 when it has no current tab, and that value is passed on as it is.
    if (m_guiTran && sender)
        m_guiTran->StorageTabSetChange(sender->currentIndex());
}

void TTranWinForm::StorageTabControlMouseDown(QTabBar* sender, ui::TMouseButton button, ui::TShiftState, int x,
                                              int y)
{
    graphwin::StorageTabDown(this, m_guiTran, sender, TranStoragePopupMenu, button, x, y);
}
