// The transient window's keys, hover feedback, double and right clicks,
// wheel and mouse modes. The left-button drags are in TranDrag.cpp, the
// zooms and scroll bars in TranZoom.cpp.

#include "TranWin.h"

#include "AW.h"
#include "Annotation.h"
#include "Cursors.h"
#include "Data.h"
#include "EditPreferences.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Mouse.h"
#include "PaintBox.h"
#include "Preferences.h"
#include "QtColor.h"
#include "QtText.h"
#include "Scale.h"
#include "Settings.h"
#include "StoreLock.h"
#include "globals.h"
#include "Trace.h"
#include "TranCurs.h"
#include "TranText.h"
#include "Traces.h"
#include "Tran.h"
#include "Utils.h"
#include "WinSettings.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>

#include <cmath>
#include <cstdlib>

namespace {

constexpr int kTranMouseArrow = 10;
constexpr int kTranMouseArrowSelect = 12;
constexpr int kTranMouseHand = 14;
constexpr int kTranMouseGrab = 15;
constexpr int kTranMouseShowText = 25;
constexpr int kTranMousePoint = 36;
// TColor keeps red in the low byte, so 0x00FFFF is full green plus full red, which makes yellow.
// Read as RRGGBB it would be cyan.
constexpr TColor kTranMouseYellow = 0x00FFFF;

// Both borders are excluded, so a point exactly on a shared edge belongs to neither rectangle, and
// a rectangle of zero height matches nothing.
bool InsideY(const TRect& r, int y)
{
    return r.top < y && y < r.bottom;
}

}  // namespace

// ---- keys -------------------------------------------------------------------------

bool TTranWinForm::FormKeyDown(int& key, ui::TShiftState shift)
{
    // Help is tried before the input check, so it gets its key even while input is blocked.
    // Setting key to 0 marks it as used up.
    if (HelpKey(key, shift)) {
        key = 0;
        return true;
    }
    if (InputBlocked())
        return false;
    // DoKey reads the stored modifiers, not the shift argument, so they must be brought up to date
    // first. Doing it before the drag test also keeps them current when the key itself is then
    // refused.
    SetCtrlKey(GetMousePos(), shift & ui::ssCtrl, shift & ui::ssShift);
    // While the button is held only Esc, which ends the drag.
    if (m_mouseDown && key != 27)
        return false;
    // Any key that gets this far counts as handled, including those DoKey has no case for.
    DoKey(key);
    key = 0;
    return true;
}

// Releasing a key only matters for the modifiers. The pointer and status text depend on them and
// are worked out again here.
void TTranWinForm::FormKeyUp(int&, ui::TShiftState shift)
{
    if (InputBlocked())
        return;
    SetCtrlKey(GetMousePos(), shift & ui::ssCtrl, shift & ui::ssShift);
}

// The single place here where the held modifiers are stored. Mouse feedback is refreshed at once
// because Ctrl and Shift change what a click would do, even if the mouse has not moved.
void TTranWinForm::SetCtrlKey(TPoint p, bool ctrl, bool shift)
{
    m_ctrlKey = ctrl;
    m_shiftKey = shift;
    UpdateMouseStatus(p);
}

// The result is relative to the paint box, so it can be negative or beyond its size when the mouse
// is elsewhere on the screen.
TPoint TTranWinForm::GetMousePos() const
{
    const TPoint m = ui::Mouse::Pos();
    const QPoint p = PaintBox->mapFromGlobal(QPoint(m.x, m.y));
    return {p.x(), p.y()};
}

// The numbers are Windows virtual key codes: 8 Backspace, 27 Esc, 32 Space, 33 and 34 Page Up and
// Page Down, 35 End, 36 Home, 37 to 40 the arrows left, up, right, down.
void TTranWinForm::DoKey(int key)
{
    if (!m_doc || !m_tran || !m_scale || !m_guiTran)
        return;
    // Pausing and continuing wait for the run: not under its lock.
    if (key == 32) {
        // Space does nothing during a frequency run or when there is no transient thread to pause
        // or continue.
        if (m_doc->IsFreqRunning() || !m_doc->m_tranThread)
            return;
        if (m_doc->IsTranRunning())
            m_doc->PauseTran();
        else
            m_doc->ContinueTran(true);
        return;
    }
    // Held to the end of the function, so each case below changes the scale, cursors and traces as
    // one step as far as the run is concerned.
    const CStoreLock lock(m_tran);
    const bool ctrl = m_ctrlKey, shift = m_shiftKey;
    switch (key) {
    case 8: UndoScale(); break;
    case 27: CancelDrag(); break;
    case 33:
    case 34: {
        const bool in = key == 33;
        // Shift is tested first, so Ctrl+Shift zooms both ways like Shift alone. For Home below
        // Ctrl is tested first, so there Ctrl+Shift fits only horizontally.
        if (shift) {
            VertZoom(in);
            HorZoom(in);
        } else if (ctrl) {
            HorZoom(in);
        } else {
            VertZoom(in);
        }
        break;
    }
    case 35: HorScreenPosition(ctrl ? 1 : shift ? 0 : -1); break;
    case 36:
        if (ctrl) {
            HorFitScreen();
        } else if (shift) {
            HorFitScreen();
            VertFitScreen();
        } else {
            VertFitScreen();
        }
        break;
    case 37:
    case 39: {
        // Plain arrows scroll the graph. With Ctrl or Shift held they move a cursor instead, which
        // needs visible and unlocked cursors.
        if (!ctrl && !shift) {
            PushScale(0);
            m_scale->HorScroll(key == 37 ? scLineUp : scLineDown, 1.0);
            FullRedraw();
            m_guiTran->ScreenChanged(1);
            break;
        }
        if (!m_winSettings || !m_winSettings->m_cursors || m_guiTran->m_cursorsLocked || m_guiTran->m_screenLocked)
            break;
        // Ctrl moves by 1/20 of the screen, Shift by 1/200 and both by 1/2000. On a 10 ms screen
        // that is 0.5 ms, 50 us and 5 us.
        double step = m_scale->m_screen.load() / 20;
        if (shift)
            step /= 10;
        if (ctrl && shift)
            step /= 10;
        if (key == 37)
            step = -step;
        CTranCurs* first = m_guiTran->m_cursor1;
        CTranCurs* second = m_guiTran->m_cursor2;
        // The first cursor is the fallback, so there is something to move even when neither is
        // marked active.
        CTranCurs* moved = second->m_active ? second : first;
        CTranCurs* other = moved == first ? second : first;
        // Taken before the move and with its sign. With cursors at 2 and 5 and the second one
        // moving, it is -3, which puts the first back at the right offset when the interval is
        // locked.
        const double distance = other->m_pos - moved->m_pos;
        const double to = moved->m_pos + step;
        // A position that fails the check ends the key here, before either cursor has changed.
        if (!IsGood(to))
            break;
        moved->m_pos = to;
        if (m_guiTran->m_intervalLocked && IsGood(to + distance))
            other->m_pos = to + distance;
        // The moved cursor stays active and the first stays left.
        if (first->m_pos > second->m_pos) {
            // Example: the first cursor is active at 2.0, the second is at 2.3 and the step is
            // 0.5. The first goes to 2.5, the swap leaves 2.3 and 2.5, and the flipped flags make
            // the second active, so the next key press moves the same mark.
            std::swap(first->m_pos, second->m_pos);
            first->m_active = !first->m_active;
            second->m_active = !second->m_active;
        }
        m_guiTran->CursorsChanged(1);
        PlainRedraw();
        break;
    }
    case 38:
    case 40: {
        PushScale(0);
        // Up shifts by +0.1 and Down by -0.1, the same amount as one wheel notch in
        // FormMouseWheel. The settings window is refreshed afterwards because the shift may alter
        // trace values it lists.
        ShiftView(key == 38 ? 0.1 : -0.1);
        if (SettingsForm)
            SettingsForm->UpdateTranTraces();
        m_doc->NewTrace(true);
        FullRedraw();
        break;
    }
    default: break;
    }
}

// ---- hover feedback -------------------------------------------------------------------

TTranWinForm::SHover TTranWinForm::HoverFeedback(TPoint p)
{
    SHover h;
    auto set = [&h](int pointer, const char* text) {
        h.pointer = pointer;
        h.text = text;
        return h;
    };
    // A drag shows what it does.
    switch (m_mouseState) {
    // These come before the null checks and hit tests, so during a drag the feedback stays the
    // same whatever the mouse passes over.
    case 8: return set(kTranMouseGrab, "Move legend");
    case 9: return set(kTranMouseGrab, "Move text");
    case 10: return set(kTranMousePoint, "Move pointer");
    case 11: return set(ui::crSizeWE, "Move left edge");
    case 12: return set(ui::crSizeWE, "Move right edge");
    case 13: return set(kTranMouseGrab, "Scroll graph");
    case 15:
    case 16:
    // A divider drag keeps the pointer that SetMousePointer stored last, so all three divider
    // states can share one line.
    case 17: return set(m_pointer, "Move divider");
    case 18: return set(kTranMouseGrab, "Move annotation text");
    case 19: return set(ui::crSizeWE, "Move annotation pointer");
    case 20: return set(kTranMouseGrab, "Scroll graph");
    case 21: return set(kTranMouseArrow, "Select zooming range");
    case 22: return set(ui::crSizeWE, "Move cursor");
    case 23: return set(kTranMouseGrab, "Change time shift of selected traces");
    default: break;
    }
    if (!m_doc || !m_winSettings || !m_guiTran)
        return h;
    // Only x is made relative to the plot. Preview edges and cursors keep their m_x in that
    // system, while y stays in paint box coordinates throughout.
    const int x = p.x - m_analogRect.left;
    // The tests run in order of priority and the first hit wins: legend, texts, dividers, label
    // area, preview, annotations, mouse mode and last the cursors. Moving one changes what can be
    // grabbed where things overlap.
    if (m_winSettings->GetLegend(p)) {
        if (m_winSettings->GetLegendFrame(p))
            return set(kTranMouseHand, "Click and drag to move legend");
        return set(kTranMouseArrow, "Click to select trace");
    }
    bool inBox = false;
    if (CTranText* text = m_winSettings->GetText(p, inBox)) {
        // Hovering has a side effect: the text under the mouse is remembered in m_text.
        m_text = text;
        return set(kTranMouseShowText, inBox ? "Click and drag to move text" : "Click and drag to move pointer");
    }
    const char* divider = "Click and drag to move divider";
    // Dividers can be grabbed two pixels to either side: one at 100 answers from 98 to 102.
    if (m_previewTrace && std::abs(p.y - m_doc->m_previewPosition) < 3)
        return set(ui::crVSplit, divider);
    if (m_digitalShown && std::abs(p.y - m_doc->m_digitalPosition) < 3)
        return set(ui::crVSplit, divider);
    // The loop starts at 1 because the first pane has no other pane above it to be divided from.
    if (m_visiblePanes >= 2 && m_doc->GetAWSize() >= 2)
        for (int i = 1; i < m_doc->GetAWSize(); ++i)
            if (std::abs(p.y - m_doc->GetAW(i)->m_splitterY) < 3)
                return set(ui::crVSplit, divider);
    if (x < 1)
        return set(kTranMouseArrow, "Click to select trace");
    // Stops where the divider's grab band begins: with the divider at 100 the preview ends at 97.
    if (m_previewTrace && p.y < m_doc->m_previewPosition - 2) {
        if (m_previewT0 > m_previewT1)
            return set(kTranMouseArrow, "");
        const int l = m_doc->m_previewLeft->m_x, r = m_doc->m_previewRight->m_x;
        const int c = (m_previewRect.bottom - m_previewRect.top) / 2;
        const bool handleRow = p.y >= c - 10 && p.y <= c + 10;
        // The handles lie outside the marked range and are 20 pixels wide. With edges at 100 and
        // 200 they cover 79 to 98 and 202 to 221. They must be tested before the scroll area,
        // which starts at 98 and ends at 202 and so shares a column with each.
        if (x >= l - 21 && x <= l - 2 && handleRow)
            return set(ui::crSizeWE, "Click and drag move left edge");
        if (x >= r + 2 && x <= r + 21 && handleRow)
            return set(ui::crSizeWE, "Click and drag to move right edge");
        if (x >= l - 2 && x <= r + 2 && p.y >= 0 && p.y <= m_previewRect.bottom)
            return set(kTranMouseHand, "Click and drag to scroll");
        return set(kTranMouseArrow, "Click to move preview area");
    }
    if (m_winSettings->m_annotations) {
        bool onLabel = false;
        CAnnotation* a = m_guiTran->GetAnnotation(m_winSettings, p, onLabel);
        // A hit is dropped if the annotation's trace does not belong to the area under the mouse,
        // or if the hit is on the pointer of a detached annotation, which can only be moved by its
        // label.
        if (a && (!CheckAnnotationPoint(a, p) || (!onLabel && a->m_detached)))
            a = nullptr;
        // Stored even when null, so an earlier annotation is not kept after the mouse has left it.
        m_annotation = a;
        if (a)
            return set(kTranMouseShowText,
                                onLabel ? "Click and drag to move annotation text" : "Click and drag to move annotation pointer");
    }
    // A mode outside 0 to 3 is treated as 0, here as well as in TranCursMode and OnDblClick.
    const int mode = m_cursMode >= 0 && m_cursMode <= 3 ? m_cursMode : 0;
    // Mode 3 is decided before the modifiers are looked at, so Ctrl and Shift do not change it.
    if (mode == 3)
        return set(kTranMouseHand, "Click and drag to change time shift of selected traces");
    // Shift scrolls in modes 0 to 2. Ctrl turns mode 2 into zoom selection, which is why mode 2 is
    // only accepted here without it.
    if (m_shiftKey || (mode == 2 && !m_ctrlKey))
        return set(kTranMouseHand, "Click and drag to scroll graph");
    if (mode == 1 || m_ctrlKey)
        return set(kTranMouseArrowSelect, "Click and drag to select zooming range");
    const bool shown = m_winSettings->m_cursors;
    if (shown && !m_guiTran->m_cursorsLocked && !m_guiTran->m_screenLocked) {
        const int l = m_guiTran->m_cursor1->m_x, r = m_guiTran->m_cursor2->m_x;
        const int mid = (l + r) / 2;
        // Each cursor can be grabbed within about 8 pixels, and the middle separates them when
        // they are close. With cursors at 100 and 110 the middle is 105: 92 to 104 belongs to the
        // left one, 105 to 118 to the right one.
        if (x >= l - 8 && x <= r + 8 && ((x < l + 8 && x < mid) || (x > r - 8 && x >= mid)))
            return set(ui::crSizeWE, "Click and drag to move cursor");
    }
    return set(kTranMouseArrow, shown ? "Click to move cursor" : "Double-click to show cursors");
}

void TTranWinForm::UpdateMouseStatus(TPoint p)
{
    const SHover h = HoverFeedback(p);
    SetMousePointer(h.pointer);
    DisplayTranStatusText(h.text);
}

// The pointer is remembered as well as set, because HoverFeedback hands it back during divider
// drags.
void TTranWinForm::SetMousePointer(int cursor)
{
    m_pointer = cursor;
    ui::SetCursor(PaintBox, cursor);
}

// A truncation warning replaces the given text for as long as the flag is set. The lock covers
// only the reading of the flag and is released before the panel is touched.
void TTranWinForm::DisplayTranStatusText(const AnsiString& text)
{
    bool truncated = false;
    if (m_tran) {
        const CStoreLock lock(m_tran);
        truncated = m_tran->m_truncated;
    }
    QPalette palette = TranStatusPanel->palette();
    palette.setColor(QPalette::Window, truncated ? ui::qcolor(kTranMouseYellow) : QApplication::palette().color(QPalette::Button));
    TranStatusPanel->setPalette(palette);
    TranStatusPanel->setText(truncated ? QStringLiteral(" One or more traces have been truncated")
                                       : QStringLiteral(" ") + ui::toQ(text));
}

// Serves both to ask and to act. checked, if given, receives whether the mode is in effect before
// any change made by this call, and it is filled in even while a script runs. The return value
// tells whether the mode may be chosen now.
bool TTranWinForm::TranCursMode(bool doIt, int mode, bool* checked)
{
    if (checked) {
        int effective = m_cursMode >= 0 && m_cursMode <= 3 ? m_cursMode : 0;
        // A held modifier overrides modes 0 to 2 for as long as it is down, without changing
        // m_cursMode. Mode 3 is left alone, as in HoverFeedback.
        if (m_cursMode != 3) {
            if (m_shiftKey && !m_ctrlKey)
                effective = 2;
            else if (m_ctrlKey)
                effective = 1;
        }
        *checked = effective == mode;
    }
    if (IsScriptRunning())
        return false;
    if (doIt && mode != m_cursMode) {
        m_cursMode = mode;
        UpdateMouseStatus(GetMousePos());
    }
    return true;
}

// ---- panes ----------------------------------------------------------------------------

int TTranWinForm::GetPointAW(TPoint p) const
{
    // The result is -2 for the preview, -1 for the digital area and otherwise the index of an
    // analog pane.
    if (InsideY(m_previewRect, p.y))
        return -2;
    if (InsideY(m_digitalRect, p.y))
        return -1;
    const int n = m_doc ? m_doc->GetAWSize() : 0;
    for (int i = 0; i < n; ++i)
        if (InsideY(m_doc->GetAW(i)->m_rect, p.y))
            return i;
    // A point on a border or outside all panes goes to the last one, for example 2 with three
    // panes. Without panes the result is -1.
    return n - 1;
}

// Tells whether the annotation's trace is one that is drawn in the area under the point. The
// preview never qualifies, the digital area takes digital and bus traces, and an analog pane takes
// only its own traces.
bool TTranWinForm::CheckAnnotationPoint(const CAnnotation* a, TPoint p) const
{
    if (!a || !a->m_data || !a->m_data->m_trace)
        return false;
    const CTrace* t = a->m_data->m_trace;
    const int region = GetPointAW(p);
    if (region == -2)
        return false;
    if (region == -1)
        return t->m_mode == tmDigital || t->m_mode == tmBus;
    return t->m_mode == tmAnalog && t->m_pane == region;
}

// Makes the area under the point active and then, where traces have rows of their own, selects the
// trace whose row was hit. It takes the run-data lock itself for the switch and releases it before
// the settings window is updated.
void TTranWinForm::ActivateAW(TPoint p)
{
    if (!m_doc || !m_tran || !m_traces)
        return;
    if (InsideY(m_previewRect, p.y) || InsideY(m_digitalRect, p.y)) {
        const bool digital = !InsideY(m_previewRect, p.y);
        {
            const CStoreLock lock(m_tran);
            m_doc->SetActiveWin(digital ? -1 : -2);
        }
        if (SettingsForm)
            SettingsForm->UpdateAWList();
        if (!digital || p.x <= m_labelsRect.right)
            return;
        for (int i = 0; i < m_traces->GetSize(); ++i) {
            CTrace* t = m_traces->At(i);
            if ((t->m_mode == tmDigital || t->m_mode == tmBus) && t->m_inDigital && t->m_rowTop < p.y &&
                p.y < t->m_rowBottom) {
                // A trace that is already selected is left as it is, so clicking one of several
                // selected traces does not reduce the selection to that one.
                if (!t->m_selected && SettingsForm)
                    SettingsForm->SelectOneTrace(i, false, -1, -1);
                return;
            }
        }
        return;
    }
    int pane = -1;
    for (int i = 0; i < m_doc->GetAWSize() && pane < 0; ++i)
        if (InsideY(m_doc->GetAW(i)->m_rect, p.y))
            pane = i;
    // Unlike GetPointAW there is no fallback to the last pane: a click between panes changes
    // nothing.
    if (pane < 0)
        return;
    {
        const CStoreLock lock(m_tran);
        if (pane != m_doc->m_activeAW) {
            m_doc->SetActiveWin(pane);
            // With a maximized pane the switch brings another pane into view, so everything is
            // redrawn. Otherwise only the selection marks change and are drawn directly.
            if (m_doc->m_awMaximized) {
                FullRedraw();
            } else {
                ui::TPaintBox::Drawing d(*PaintBox);
                DrawAWSelection(&d.Canvas());
            }
        } else {
            m_doc->SetActiveWin(pane);
        }
    }
    if (SettingsForm)
        SettingsForm->UpdateAWList();
    const CAW* aw = m_doc->GetActiveAW();
    // Only a separated pane gives each trace its own row. A selection of several traces is kept,
    // since picking one row would undo it.
    if (!aw || !aw->m_separated || p.x <= m_labelsRect.right || m_traces->GetSelectedCount(pane) > 1)
        return;
    for (int i = 0; i < m_traces->GetSize(); ++i) {
        CTrace* t = m_traces->At(i);
        if (t->m_mode == tmAnalog && t->m_pane == pane && t->m_inAnalog && t->m_rowTop < p.y &&
            p.y < t->m_rowBottom) {
            if (!t->m_selected && SettingsForm)
                SettingsForm->SelectOneTrace(i, false, -1, pane);
            return;
        }
    }
}

// ---- double click -----------------------------------------------------------------------

void TTranWinForm::PaintBoxDblClick()
{
    if (InputBlocked())
        return;
    OnDblClick(GetMousePos());
}

void TTranWinForm::OnDblClick(TPoint p)
{
    if (!m_doc || !m_winSettings || !m_guiTran || !m_tran || !m_scale)
        return;
    auto openSettings = [this](QWidget* page) {
        if (!SettingsForm)
            return;
        SettingsForm->InitSettings(m_doc, m_winSettings, page);
        SettingsForm->show();
        SettingsForm->raise();
    };
    if (m_winSettings->GetLegend(p)) {
        // A double click on the frame does nothing, but it still ends here so that it does not
        // reach what lies under the legend.
        if (!m_winSettings->GetLegendFrame(p) && SettingsForm)
            openSettings(SettingsForm->TranTracesTabSheet);
        return;
    }
    bool inBox = false;
    if (CTranText* text = m_winSettings->GetText(p, inBox)) {
        m_popupText = text;
        // The dialog runs without the run-data lock: the run goes on.
        m_winSettings->EditText(m_doc, text);
        m_doc->Modified();
        FullRedraw();
        return;
    }
    if (m_previewTrace && p.y < m_doc->m_previewPosition - 2)
        return;
    if (m_digitalShown && std::abs(p.y - m_doc->m_digitalPosition) <= 2) {
        {
            const CStoreLock lock(m_tran);
            // Puts the divider back to where m_digitalHeight asks for it. With a height of 60 the
            // result is 62 without a preview, and 164 with the preview divider at 100.
            m_doc->m_digitalPosition =
                m_previewTrace ? m_digitalHeight + m_doc->m_previewPosition + 4 : m_digitalHeight + 2;
        }
        FullRedraw();
        return;
    }
    // Comes before the label test so that the page opened below finds the clicked pane already
    // active.
    ActivateAW(p);
    const int x = p.x - m_analogRect.left;
    if (x <= 0) {
        if (m_previewTrace && p.y < m_doc->m_previewPosition)
            return;
        // The labels open the traces page, and the strip between labels and plot opens the screen
        // page.
        if (SettingsForm)
            openSettings(p.x > m_labelsRect.right ? SettingsForm->TranScreenTabSheet
                                                  : SettingsForm->TranTracesTabSheet);
        return;
    }
    if (m_winSettings->m_annotations) {
        bool onLabel = false;
        CAnnotation* a = m_guiTran->GetAnnotation(m_winSettings, p, onLabel);
        if (a && CheckAnnotationPoint(a, p) && (onLabel || !a->m_detached)) {
            m_guiTran->EditAnnotation(a);
            return;
        }
    }
    const int mode = m_cursMode >= 0 && m_cursMode <= 3 ? m_cursMode : 0;
    if (!m_ctrlKey && !m_shiftKey && (mode == 0 || mode == 3)) {
        const CStoreLock lock(m_tran);
        // Read before Cursors(1) is called, because afterwards it could no longer be told whether
        // old marks are on the screen.
        const bool shown = m_winSettings->m_cursors;
        if (!shown)
            m_guiTran->Cursors(1);
        CTranCurs* first = m_guiTran->m_cursor1;
        CTranCurs* second = m_guiTran->m_cursor2;
        {
            // Drawing the cursors a second time at the same place takes them off, so the first
            // call must come before the positions change and the last one after. The block ends
            // the drawing before CursorsChanged runs.
            ui::TPaintBox::Drawing d(*PaintBox);
            // Hidden cursors have no marks to take off.
            if (shown)
                m_guiTran->DrawTranCursors(&d.Canvas(), m_analogRect);
            m_guiTran->m_cursorsLocked = m_guiTran->m_intervalLocked = m_guiTran->m_screenLocked = false;
            const double t = m_scale->GetT(x, m_plotWidth);
            if (IsGood(t)) {
                // Both cursors land on the clicked time, so the interval between them starts at
                // zero. If the time is not usable they stay where they were and are just drawn
                // again.
                first->m_pos = second->m_pos = t;
                first->m_x = second->m_x = x;
            }
            m_guiTran->DrawTranCursors(&d.Canvas(), m_analogRect);
        }
        m_guiTran->CursorsChanged(1);
        return;
    }
    // Zoom or scroll mode, or a modifier held: the view centres on the point.
    const CStoreLock lock(m_tran);
    PushScale(0);
    const double screen = m_scale->m_screen.load();
    // The clicked time becomes the middle of the screen. With start 2, screen 10, width 400 and x
    // 300, the new start is 0.25 * 10 + 2 = 4.5, so the middle is 9.5, the time that was under the
    // mouse.
    m_scale->SetTranTime((double(x) / m_plotWidth - 0.5) * screen + m_scale->m_start.load(), screen);
    bool vertical = false;
    const CAW* aw = m_doc->GetActiveAW();
    if (aw && aw->m_separated) {
        CTrace* t = m_traces->GetSelectedCount(m_doc->m_activeAW) == 1 ? m_traces->GetOneSelected(m_doc->m_activeAW)
                                                                       : nullptr;
        // Centring vertically needs exactly one selected trace to act on. The row height is
        // checked because it is the divisor below.
        if (t && m_scale->m_vertMode == 1 && t->m_rowBottom != t->m_rowTop) {
            const double r = double(p.y - t->m_rowTop) / (t->m_rowBottom - t->m_rowTop);
            // r runs from 0 at the top of the row to 1 at the bottom, and m_scale is half the
            // visible height. With r 0.25, scale 2 and middle 1 the new middle is 0.5 * 2 + 1 = 2,
            // the value that was clicked.
            const double mid = (1 - 2 * r) * t->m_scale + t->m_mid;
            if (IsGood(mid))
                t->m_mid = mid;
            vertical = true;
        }
    } else if (aw && aw->m_gridHeight > 0) {
        // m_gridTop is relative to the pane, so the pane's own top is taken off as well. The shift
        // is +1 for a click at the top of the grid, 0 in the middle and -1 at the bottom.
        const double r = double(p.y - aw->m_gridTop - aw->m_rect.top) / aw->m_gridHeight;
        ShiftView(1 - 2 * r);
        vertical = true;
    }
    if (vertical && SettingsForm)
        SettingsForm->UpdateTranTraces();
    FullRedraw();
    m_guiTran->ScreenChanged(1);
}

// ---- right click -----------------------------------------------------------------------

void TTranWinForm::OnRButtonDown(TPoint p)
{
    if (!m_doc || !m_winSettings || !m_guiTran || !m_tran)
        return;
    // QMenu::popup returns at once, before anything is chosen. What the menu will act on must
    // therefore be stored in a member before this is called.
    auto popup = [this, p](QMenu* menu) {
        if (menu)
            menu->popup(PaintBox->mapToGlobal(QPoint(p.x, p.y)));
    };
    if (m_winSettings->GetLegend(p)) {
        ShowLegendLabelsMenu(0, p);
        return;
    }
    bool inBox = false;
    if (CTranText* text = m_winSettings->GetText(p, inBox)) {
        m_popupText = text;
        m_winSettings->MoveTextToTop(text);
        FullRedraw();
        popup(TranTextPopupMenu);
        return;
    }
    if (m_previewTrace && p.y < m_doc->m_previewPosition - 2) {
        // The preview menu is set up anew each time, just before it is shown.
        InitTranPreviewPopupMenu();
        popup(TranPreviewPopupMenu);
        return;
    }
    ActivateAW(p);
    const int x = p.x - m_analogRect.left;
    // Right of the labels but left of the plot there is no menu, though the pane has been
    // activated.
    if (x < 0) {
        if (p.x <= m_labelsRect.right)
            ShowLegendLabelsMenu(1, p);
        return;
    }
    if (m_winSettings->m_annotations) {
        bool onLabel = false;
        CAnnotation* a = m_guiTran->GetAnnotation(m_winSettings, p, onLabel);
        if (a && CheckAnnotationPoint(a, p) && (onLabel || !a->m_detached)) {
            m_popupAnnotation = a;
            popup(TranAnnPopupMenu);
            return;
        }
    }
    m_popupPoint = p;
    // The preferences window is told in advance which page to open on, depending on whether the
    // click was in the digital area.
    if (EditPreferencesForm)
        EditPreferencesForm->m_startSheet = InsideY(m_digitalRect, p.y) ? EditPreferencesForm->DigitalTabSheet
                                                                        : EditPreferencesForm->TranViewTabSheet;
    // Called with false, PasteText serves as a question whose answer decides if the menu offers
    // pasting.
    if (QAction* paste = TranPopupMenu->findChild<QAction*>(QStringLiteral("TranPasteTextPopupItem")))
        paste->setVisible(m_winSettings->PasteText(false, m_doc, p));
    popup(TranPopupMenu);
}

// ---- wheel ------------------------------------------------------------------------------

bool TTranWinForm::FormMouseWheel(ui::TShiftState shift, int wheelDelta)
{
    if (InputBlocked() || !m_doc || !m_tran || !m_scale || !m_guiTran)
        return false;
    if (!isActiveWindow() && !m_mouseDown)
        ShowForm();
    // The held keys as the wheel saw them: the keys may have gone down
    // while another window had the focus.
    const bool ctrl = (shift & ui::ssCtrl) != 0, shiftKey = (shift & ui::ssShift) != 0;
    if (ctrl != m_ctrlKey || shiftKey != m_shiftKey)
        SetCtrlKey(GetMousePos(), ctrl, shiftKey);
    const TPoint p = GetMousePos();
    auto within = [&p](const TRect& r) {
        return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
    };
    // Returning false leaves the wheel unhandled outside the plot and preview. The edges count as
    // inside here, unlike in InsideY.
    if (!within(m_analogRect) && !within(m_previewRect))
        return false;
    ActivateAW(p);
    const TPoint q{p.x - m_analogRect.left, p.y};
    if (wheelDelta == 0)
        return false;
    const CStoreLock lock(m_tran);
    // Each of the four modifier combinations has its own setting, so the action is chosen by the
    // user and not fixed here.
    const int action = m_ctrlKey ? (m_shiftKey ? TranWheelCtrlShift : TranWheelCtrl)
                                 : (m_shiftKey ? TranWheelShift : TranWheel);
    // One wheel notch is 120 units, so a fine wheel that sends 60 gives half a step. The sign is
    // dropped here and kept in down.
    const double steps = std::abs(wheelDelta) / 120.0;
    const bool down = wheelDelta < 0;
    // Rolling down zooms in unless the invert setting is on, which swaps the two directions.
    const bool in = down != TranWheelInvertZoom;
    int notify;
    switch (action) {
    case 1:
        // Each action has its own pair of numbers, one per direction, while the keys and the
        // double click pass 0. The call comes before the scale is changed.
        PushScale(in ? 1 : 2);
        HorZoomPoint(in, q, steps);
        notify = 1;
        break;
    case 2:
        PushScale(in ? 3 : 4);
        VertZoomPoint(in, q, steps);
        // Purely vertical changes report -1, and those that move or zoom the time axis report 1.
        notify = -1;
        break;
    case 3:
        PushScale(in ? 5 : 6);
        HorZoomPoint(in, q, steps);
        VertZoomPoint(in, q, steps);
        notify = 1;
        break;
    case 4:
        PushScale(down ? 7 : 8);
        // Rolling down scrolls the way the left arrow key does, by as many lines as there were
        // notches.
        m_scale->HorScroll(down ? scLineUp : scLineDown, steps);
        notify = 1;
        break;
    case 5: {
        PushScale(down ? 9 : 10);
        ShiftView(steps * (down ? -0.1 : 0.1));
        if (SettingsForm)
            SettingsForm->UpdateTranTraces();
        notify = -1;
        break;
    }
    // A setting with no matching action leaves before anything is redrawn or reported. This also
    // means notify is set whenever the code below is reached.
    default: return false;
    }
    m_doc->NewTrace(true);
    FullRedraw();
    m_guiTran->ScreenChanged(notify);
    return true;
}
