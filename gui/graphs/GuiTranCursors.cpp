// The graph cursors of a result view and the data interval of its windows.

#include "GuiTran.h"

#include "Data.h"
#include "DocViews.h"
#include "Drawing.h"
#include "Globals.h"
#include "GuiDoc.h"
#include "Preferences.h"
#include "Scale.h"
#include "SettingsView.h"
#include "Trace.h"
#include "TranCurs.h"
#include "Tran.h"
#include "Traces.h"
#include "WinSettings.h"

#include <cmath>
#include <utility>

namespace {

// Interval modes of window settings (the values of the math ranges too).
constexpr int kCursors = 0;
constexpr int kScreen = 1;
constexpr int kAllData = 2;

}  // namespace

double CGuiTran::ScreenLeft() const
{
    return m_isTran ? m_scale->m_start.load() : m_scale->m_left;
}

// A transient view stores its start and width, so the right edge is their sum: start 2 and width 5
// give 7. A frequency view stores both edges.
double CGuiTran::ScreenRight() const
{
    return m_isTran ? m_scale->m_start.load() + m_scale->m_screen.load() : m_scale->m_right;
}

void CGuiTran::GetScreen(double& left, double& right) const
{
    left = ScreenLeft();
    right = ScreenRight();
}

// Lets callers skip the recalculation of math when no math trace depends on the range that has
// just changed.
bool CGuiTran::AnyMathWithRange(int range) const
{
    for (int i = 0; i < m_traces->GetSize(); ++i)
        if (const CTrace* t = m_traces->At(i); t->m_type == ttMath && t->m_range == range)
            return true;
    return false;
}

// Brings the stored bounds up to date with the window's interval mode. With a mode not listed here
// the bounds stay as they were.
void CGuiTran::UpdateInterval(CWinSettings* settings)
{
    if (!settings)
        return;
    double left = settings->m_left;
    double right = settings->m_right;
    switch (settings->m_interval) {
    case kCursors:
        left = m_cursor1->m_pos;
        right = m_cursor2->m_pos;
        break;
    case kScreen:
        GetScreen(left, right);
        break;
    case kAllData:
        right = m_traces->GetMaxT();
        left = m_traces->GetMinT();
        // Without data the extremes can be NAN or reversed; the interval then becomes 0 to 0 so
        // that no NAN reaches the settings.
        if (std::isnan(left) || std::isnan(right) || left > right)
            left = right = 0;
        break;
    default:
        break;
    }
    settings->m_left = left;
    settings->m_right = right;
}

void CGuiTran::Cursors(int mode)
{
    // A positive mode shows the cursors, a negative one hides them, and 0 flips the present state.
    const bool show = mode > 0 || (mode == 0 && !m_winSettings->m_cursors);
    m_winSettings->m_cursors = show;
    if (CSettingsView* settings = DocViews().Settings())
        settings->SetCursors(show);
    InitTable();
    if (show)
        CursorsChanged(1);
    else
        ScreenChanged(1);
}

// A final of 1 marks the end of a move and brings all dependent results up to date. Other values
// are intermediate steps, which update the interval, the status display and the cursors in the
// other graphs.
void CGuiTran::CursorsChanged(int final)
{
    UpdateInterval(m_winSettings);
    if (CSettingsView* settings = DocViews().Settings())
        settings->UpdateCursors();
    if (m_isTran) {
        DocViews().DisplayStatusCursors(m_doc, true);
        m_doc->DrawXYCursor();
        m_doc->DrawEDCursor();
        m_doc->DrawAHCursor();
    } else {
        DocViews().DisplayStatusCursors(m_doc, false);
        m_doc->DrawSmithCursor();
        m_doc->DrawNyCursor();
    }
    // The steps of a drag leave math to its end and the table to the next
    // repaint: one recomputation however many steps came.
    const bool math = final == 1 && AnyMathWithRange(kCursors) && RecalcAllMath(false);
    if (m_winSettings->m_interval == kCursors) {
        if (CSettingsView* settings = DocViews().Settings())
            settings->UpdateTableInterval();
        if (final == 1) {
            RecalcTranTable(true);
        } else if (m_tableShown) {
            // During a drag the table is just marked stale and redrawn, and only while it is
            // shown.
            m_tableStale = true;
            RedrawTable();
        }
    }
    if (final != 1)
        return;
    if (m_isTran) {
        // New math values can show up in any of these graphs, so all are redrawn whatever their
        // interval mode. Otherwise the mode of each window decides.
        if (math) {
            m_doc->DrawXY(true);
            m_doc->DrawED(true);
            m_doc->CalcAH();
            m_doc->DrawAH(true);
            m_doc->CalcFFT();
            m_doc->DrawFFT();
        } else {
            m_doc->DrawXY(m_doc->m_xySettings->m_interval == kCursors);
            m_doc->DrawED(m_doc->m_edSettings->m_interval == kCursors);
            if (m_doc->m_ahSettings->m_interval == kCursors) {
                m_doc->CalcAH();
                m_doc->DrawAH(true);
            } else {
                m_doc->DrawAH(false);
            }
            // Unlike the graphs above, the FFT is left alone entirely when its interval does not
            // follow the cursors.
            if (m_doc->m_fftSettings->m_interval == kCursors) {
                m_doc->CalcFFT();
                m_doc->DrawFFT();
            }
        }
        m_doc->DrawCS();
        m_doc->CalcPower();
    } else {
        m_doc->DrawSmith(math || m_doc->m_smithSettings->m_interval == kCursors);
        m_doc->DrawNy(math || m_doc->m_nySettings->m_interval == kCursors);
        m_doc->DrawFCS();
    }
    DocViews().UpdateDataStrings();
}

// The value of final sets how far a change spreads: below 0 only the settings window is refreshed,
// from 0 the interval and a table that follows the screen are too, and 1 adds math and the other
// graphs. Locked cursors follow in all cases.
void CGuiTran::ScreenChanged(int final)
{
    m_calls.Record("ScreenChanged " + std::to_string(final));
    m_tran->Lock();
    if (CSettingsView* settings = DocViews().Settings()) {
        if (m_isTran)
            settings->UpdateTranHor();
        else
            settings->UpdateFreqScreen();
    }
    m_tran->Unlock();
    if (final >= 0) {
        UpdateInterval(m_winSettings);
        if (m_isTran && m_doc->m_tranWin && m_traces->GetPreviewTrace())
            DocViews().UpdatePreviewCursors(m_doc);
        if (m_winSettings->m_interval == kScreen) {
            if (CSettingsView* settings = DocViews().Settings())
                settings->UpdateTableInterval();
            // The table is told whether this is the final change, so intermediate steps can be
            // treated differently.
            RecalcTranTable(final == 1);
        }
    }
    if (final == 1) {
        const bool math = AnyMathWithRange(kScreen) && RecalcAllMath(false);
        if (m_isTran) {
            if (math || m_doc->m_xySettings->m_interval == kScreen)
                m_doc->DrawXY(true);
            if (math || m_doc->m_ahSettings->m_interval == kScreen) {
                m_doc->CalcAH();
                m_doc->DrawAH(true);
            }
            if (math || m_doc->m_edSettings->m_interval == kScreen)
                m_doc->DrawED(true);
            if (math || m_doc->m_fftSettings->m_interval == kScreen) {
                m_doc->CalcFFT();
                m_doc->DrawFFT();
            }
            m_doc->DrawCS();
            m_doc->CalcPower();
        } else {
            if (math || m_doc->m_smithSettings->m_interval == kScreen)
                m_doc->DrawSmith(true);
            if (math || m_doc->m_nySettings->m_interval == kScreen)
                m_doc->DrawNy(true);
            m_doc->DrawFCS();
        }
        DocViews().UpdateDataStrings();
    }
    // Comes last, after the results that depend on the screen range. CursorsChanged then handles
    // those tied to the cursor range, with the same final value, so a step stays a step.
    if (m_screenLocked) {
        m_cursor1->m_pos = ScreenLeft();
        m_cursor2->m_pos = ScreenRight();
        CursorsChanged(final);
    }
}

// Sets the positions without any refresh or drawing, unlike the same step at the end of
// ScreenChanged.
void CGuiTran::UpdateCursorsScreenLocked()
{
    if (!m_screenLocked)
        return;
    m_cursor1->m_pos = ScreenLeft();
    m_cursor2->m_pos = ScreenRight();
}

void CGuiTran::MoveCursor(int command)
{
    // Commands 8 and 9 place both cursors, on the screen edges or the data limits, and need no
    // selection. Commands 0 to 7 search along a curve and so require exactly one selected trace.
    if (command == 8 || command == 9) {
        if (command == 9) {
            const double min = m_traces->GetMinT();
            const double max = m_traces->GetMaxT();
            // Without data, or with data at a single position, there is no span to set, and the
            // cursors stay where they are.
            if (std::isnan(min) || std::isnan(max) || min >= max)
                return;
            m_cursor1->m_pos = min;
            m_cursor2->m_pos = max;
        } else {
            m_cursor1->m_pos = ScreenLeft();
            m_cursor2->m_pos = ScreenRight();
        }
        CursorsChanged(1);
        DrawTran(false);
        return;
    }
    if (command < 0 || command > 7 || m_traces->GetSelectedCount(-1) != 1)
        return;
    switch (command) {
    case 0: _MoveCursor(0, true, false, 0); break;
    case 1: _MoveCursor(0, true, true, 0); break;
    case 2: _MoveCursor(0, false, false, 0); break;
    case 3: _MoveCursor(0, false, true, 0); break;
    // Commands 4 and 5 move the cursors apart: the second searches to the right, then the first to
    // the left. They differ in the maximum flag.
    case 4:
        _MoveCursor(1, true, false, 0);
        _MoveCursor(-1, false, false, 0);
        break;
    case 5:
        _MoveCursor(1, true, true, 0);
        _MoveCursor(-1, false, true, 0);
        break;
    case 6: _MoveCursor(0, false, false, 1); break;
    case 7: _MoveCursor(0, true, false, 1); break;
    default: break;
    }
}

void CGuiTran::_MoveCursor(int which, bool right, bool maximum, int gain)
{
    CTrace* trace = m_traces->GetOneSelected(-1);
    CData* data = trace ? trace->GetData(m_shownRun) : nullptr;
    if (!data)
        return;
    // A which of 1 means the second cursor and -1 the first. With 0 the active cursor moves, and
    // the first is taken if the second is not active.
    const bool second = which == 1 || (which == 0 && m_cursor2->m_active);
    CTranCurs* cursor = second ? m_cursor2 : m_cursor1;
    // Must be taken before the move, since a locked interval restores this distance afterwards.
    const double width = m_cursor2->m_pos - m_cursor1->m_pos;
    double pos = cursor->m_pos;
    // With a gain search the maximum flag plays no part. Both searches start from the cursor's
    // present position and write the result back to pos.
    if (gain != 0)
        data->FindGain(&pos, right);
    else
        data->FindMax(&pos, right, maximum);
    cursor->m_pos = pos;
    // The other cursor is carried along. From 2 and 5, moving the first to 4 puts the second at 7.
    if (m_intervalLocked) {
        if (second)
            m_cursor1->m_pos = m_cursor2->m_pos - width;
        else
            m_cursor2->m_pos = m_cursor1->m_pos + width;
    }
    // Keeps the first cursor at or left of the second. If the active first cursor goes from 2 to 8
    // past one at 5, the positions become 5 and 8, and flipping the flags makes the second active,
    // so the user still holds the one that moved.
    if (m_cursor1->m_pos > m_cursor2->m_pos) {
        std::swap(m_cursor1->m_pos, m_cursor2->m_pos);
        m_cursor1->m_active = !m_cursor1->m_active;
        m_cursor2->m_active = !m_cursor2->m_active;
    }
    CursorsChanged(1);
    DrawTran(false);
}

void CGuiTran::FitScreen()
{
    DocViews().FitScreen(m_doc, m_isTran);
}

namespace {

// The cursors' pen: XOR over the background, black when printing in black
// and white. Gives back the canvas's pen at its end.
class CursorPen {
public:
    explicit CursorPen(ui::TCanvas* canvas) : m_canvas(canvas), m_saved(canvas->pen)
    {
        ui::TPen pen;
        if (_is_bw_) {
            pen.color = _black_(0);
        } else {
            pen.mode = ui::TPenMode::Xor;
            // XOR with this mix yields the cursor colour on plain background: white FFFFFF and
            // cursor 0000FF give a pen of FFFF00, which turns white into 0000FF. Drawing the same
            // shape again restores the pixels.
            pen.color = TranBckColor ^ TranCursColor;
        }
        canvas->pen = pen;
    }
    ~CursorPen() { m_canvas->pen = m_saved; }
    // A copy would restore the saved pen a second time, at the end of its own life.
    CursorPen(const CursorPen&) = delete;
    CursorPen& operator=(const CursorPen&) = delete;

private:
    // Not owned; the canvas must outlive this object, whose destructor still writes to it.
    ui::TCanvas* m_canvas;
    ui::TPen m_saved;
};

}  // namespace

void CGuiTran::DrawTranCursor(CTranCurs* cursor, ui::TCanvas* canvas, const TRect& rect)
{
    const CursorPen pen(canvas);
    const int x = rect.left + cursor->m_x;
    // Dashes are 4 long with a period of 8, and the second cursor fills the gaps of the first.
    // From a top of 0 the first starts at 8 and 16, the second at 12 and 20, so two cursors on the
    // same x do not cancel out under XOR.
    const int o = cursor->m_first ? 0 : 4;
    for (int y = rect.top + 8; y < rect.bottom; y += 8) {
        canvas->MoveTo(x, y + o);
        canvas->LineTo(x, y + o + 4);
    }
    // The flag points outwards, left of the first cursor and right of the second. It is filled for
    // the active cursor and an outline for the other.
    const int d = cursor->m_first ? -8 : 8;
    if (cursor->m_active) {
        for (int k = 0; k <= 8; ++k) {
            canvas->MoveTo(x, rect.top + k);
            canvas->LineTo(x + d, rect.top + k);
        }
    } else {
        DrawRect(canvas, x, rect.top, x + d, rect.top + 8);
    }
}

void CGuiTran::DrawTranCursorsBar(ui::TCanvas* canvas, const TRect& rect)
{
    if (!m_cursorsLocked && !m_intervalLocked)
        return;
    const CursorPen pen(canvas);
    // One pixel below the flags, which end at top + 8, so the bar does not cross them.
    const int y = rect.top + 9;
    const int x1 = rect.left + m_cursor1->m_x;
    const int x2 = rect.left + m_cursor2->m_x;
    // Locked cursors get a solid bar, and this takes precedence when the interval is locked too; a
    // locked interval alone gets a dashed one.
    if (m_cursorsLocked) {
        canvas->MoveTo(x1, y);
        canvas->LineTo(x2, y);
        return;
    }
    // Stops early so that no dash runs past the second cursor: from 10 to 30 the dashes start at
    // 10 and 18.
    for (int x = x1; x < x2 - 4; x += 8) {
        canvas->MoveTo(x, y);
        canvas->LineTo(x + 4, y);
    }
}

void CGuiTran::DrawTranCursors(ui::TCanvas* canvas, const TRect& rect)
{
    // Stays in force until the method returns, so a cursor or flag that lies partly outside the
    // graph is cut at rect.
    const CClipRegion clip(canvas, rect);
    DrawTranCursor(m_cursor1, canvas, rect);
    DrawTranCursor(m_cursor2, canvas, rect);
    DrawTranCursorsBar(canvas, rect);
}
