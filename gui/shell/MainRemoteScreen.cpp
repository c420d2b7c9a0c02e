// The remote graph view commands: the transient window's time range, panes
// and fits, the AC window's axes and fits, and the graph cursors of either.
// Values are collected first and applied after the checks; pane, flag and
// fit items act when read.

#include "MainRemote.h"

#include "AW.h"
#include "FreqWin.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Scale.h"
#include "Settings.h"
#include "StoreLock.h"
#include "TranCurs.h"
#include "TranWin.h"
#include "WinSettings.h"
#include "globals.h"

#include <algorithm>
#include <cmath>

namespace {

// The data-interval mode between the cursors.
constexpr int kRemoteIntervalCursors = 0;

// "on" 1, "off" 0, anything else -1.
int remote_screen_switch(const AnsiString& value)
{
    if (IsSame(value, "on"))
        return 1;
    if (IsSame(value, "off"))
        return 0;
    // The callers treat -1 differently: maximize and separate skip the item without an error, db
    // refuses the command, and the cursors command goes on to read the item as a name=value pair.
    return -1;
}

// The transient window, opened when it is closed: a fit needs its plot.
TTranWinForm* remote_tran_window(CGuiDoc* doc)
{
    if (!doc->m_tranWin)
        doc->OpenTran(true, false);
    // Read again after the open, so a window that did not come up is returned as null; the fit
    // branch tests for that before each call.
    return doc->m_tranWin;
}

// The AC counterpart of remote_tran_window, with the same rule: the result may be null and has to
// be tested.
TFreqWinForm* remote_freq_window(CGuiDoc* doc)
{
    if (!doc->m_freqWin)
        doc->OpenFreq(true);
    return doc->m_freqWin;
}

AnsiString remote_set_screen(CGuiDoc* doc, const CRemoteLine& line)
{
    // start and width begin as the scale's present values, so an item that is not given keeps its
    // value and the comparison after the loop sees only real changes.
    CGuiTran* view = doc->m_tranGuiTran;
    CScale* scale = doc->m_tranSettings->m_scale;
    double start = scale->m_start;
    double width = scale->m_screen;
    CAW* pane = doc->GetActiveAW();
    bool changed = false;
    for (int i = 1; !line.Raw(i).IsEmpty(); ++i) {
        AnsiString name, value;
        line.NameValue(i, name, value);
        if (IsSame(name, "analog")) {
            if (IsSame(value, "add")) {
                changed |= doc->AddAW(false) != nullptr;
            } else if (IsSame(value, "remove")) {
                changed |= doc->RemoveActiveAW();
            } else if (value == "1" || value == "2" || value == "3" || value == "4") {
                // AnsiString counts characters from 1, so value[1] is the only digit here. The
                // client numbers panes from 1 and SetActiveWin from 0: "3" becomes index 2.
                changed |= doc->SetActiveWin(value[1] - '1');
            } else {
                return RemoteFailure("invalid value");
            }
        } else if (IsSame(name, "maximize")) {
            const int on = remote_screen_switch(value);
            // Flips the flag only when the wanted state differs from the present one, so repeating
            // maximize=on changes nothing. With fewer than two panes the item is ignored and the
            // command still succeeds.
            if (on >= 0 && doc->GetAWSize() >= 2 && (on == 1) != doc->m_awMaximized) {
                doc->m_awMaximized = !doc->m_awMaximized;
                changed = true;
            }
        } else if (IsSame(name, "separate")) {
            const int on = remote_screen_switch(value);
            if (on >= 0 && pane && (on == 1) != pane->m_separated) {
                pane->m_separated = !pane->m_separated;
                changed = true;
            }
        } else if (IsSame(name, "start")) {
            if (!GetHTTPNumber(value, start))
                return RemoteErrorReply();
        } else if (IsSame(name, "screen")) {
            // Read into a local first, so that width only ever takes a positive value.
            double v = 0;
            if (!GetHTTPNumber(value, v))
                return RemoteErrorReply();
            if (v <= 0)
                return RemoteFailure("screen <= 0");
            width = v;
        } else if (IsSame(name, "fit")) {
            // "screen" sets both flags and so fits both directions, the horizontal one first.
            const bool hor = IsSame(value, "hor") || IsSame(value, "screen");
            const bool vert = IsSame(value, "vert") || IsSame(value, "screen");
            if (!hor && !vert)
                return RemoteFailure("invalid value");
            TTranWinForm* win = remote_tran_window(doc);
            if (win && hor)
                win->HorFitScreen();
            if (win && vert)
                win->VertFitScreen();
            // A fit ends the command: items after it are not read, and a start or screen value
            // collected before it is not applied.
            return "0";
        } else {
            return RemoteFailure("invalid name");
        }
    }
    // An exact comparison is enough, as untouched values are plain copies of the scale's own. A
    // request that repeats the current range neither takes the lock nor marks the document as
    // modified.
    if (start != scale->m_start || width != scale->m_screen) {
        {
            // The run reads the time window at its screen ends. The setter
            // keeps a width the time axis can still resolve at that start.
            const CStoreLock lock(view->m_tran);
            scale->SetTranTime(start, width);
        }
        // The inner block has closed, so the store lock is released before the view and the
        // windows are refreshed. Keep these calls outside it, or a running analysis would wait for
        // the redraw.
        view->ScreenChanged(1);
        changed = true;
    }
    // One refresh serves the pane, flag and time range changes together, however many items the
    // command had.
    if (changed) {
        doc->Modified();
        doc->OpenTran(true, false);
        view->DrawTran(true);
        SettingsForm->UpdateAWList();
        SettingsForm->UpdateTranScreen();
    }
    return "0";
}

// The collected values of the AC window's axes.
struct SRemoteFreqAxes {
    bool hlog;
    double left, right;
    bool vlog, db;
    // Plain magnitudes, even while the axis shows decibels; the item loop converts decibel input
    // before it stores it here.
    double top, bot;
    // 0 is off, 1 on and 2 a separate phase plot, as the phase item sets them.
    int phase;
    double pht, phb;
};

// The list is positional and has to follow the field order of SRemoteFreqAxes; two swapped doubles
// would still compile. The phase mode comes as an argument because the document holds it, not the
// scale.
SRemoteFreqAxes remote_axes_of(const CScale* s, int phase)
{
    return {s->m_hlog, s->m_left, s->m_right, s->m_vlog, s->m_db, s->m_top, s->m_bot, phase, s->m_pht, s->m_phb};
}

// Decides whether the command has anything to apply. A field added to the struct has to be
// compared here too, or a command that changes only that field would return "0" without applying
// it.
bool remote_axes_differ(const SRemoteFreqAxes& a, const SRemoteFreqAxes& b)
{
    return a.hlog != b.hlog || a.left != b.left || a.right != b.right || a.vlog != b.vlog || a.db != b.db ||
           a.top != b.top || a.bot != b.bot || a.phase != b.phase || a.pht != b.pht || a.phb != b.phb;
}

// "log" 1, "lin" 0, anything else -1.
int remote_log_lin(const AnsiString& value)
{
    if (IsSame(value, "log"))
        return 1;
    if (IsSame(value, "lin"))
        return 0;
    return -1;
}

AnsiString remote_set_ac_screen(CGuiDoc* doc, const CRemoteLine& line)
{
    CGuiTran* view = doc->m_freqGuiTran;
    CScale* scale = doc->m_freqSettings->m_scale;
    // before stays untouched as the reference, while the items overwrite the copy. The limits are
    // checked on the finished copy, so their order does not matter: on an axis from 10 to 100,
    // left=200 right=1000 passes although left=200 alone would be refused.
    const SRemoteFreqAxes before = remote_axes_of(scale, doc->m_freqPhase);
    SRemoteFreqAxes a = before;
    for (int i = 1; !line.Raw(i).IsEmpty(); ++i) {
        AnsiString name, value;
        line.NameValue(i, name, value);
        const bool hor = IsSame(name, "hor_scale");
        if (hor || IsSame(name, "vert_scale")) {
            const int log = remote_log_lin(value);
            if (log < 0)
                return RemoteFailure("invalid value");
            (hor ? a.hlog : a.vlog) = log == 1;
        } else if (IsSame(name, "db")) {
            const int on = remote_screen_switch(value);
            if (on < 0)
                return RemoteFailure("invalid value");
            a.db = on == 1;
        } else if (IsSame(name, "phase")) {
            if (IsSame(value, "off"))
                a.phase = 0;
            else if (IsSame(value, "on"))
                a.phase = 1;
            else if (IsSame(value, "separate"))
                a.phase = 2;
            else
                return RemoteFailure("invalid value");
        } else if (IsSame(name, "fit")) {
            const bool both = IsSame(value, "screen");
            const bool horFit = both || IsSame(value, "hor");
            const bool vertFit = both || IsSame(value, "vert");
            const bool phaseFit = IsSame(value, "phase");
            if (!horFit && !vertFit && !phaseFit)
                return RemoteFailure("invalid value");
            TFreqWinForm* win = remote_freq_window(doc);
            if (win && horFit)
                win->HorFitScreen();
            if (win && vertFit)
                win->VertFitScreen();
            if (win && phaseFit)
                win->VertPhaseFitScreen();
            return "0";
        } else {
            // Picks the field by name so that one number reader serves all six limits; an unknown
            // name leaves the pointer null.
            double* target = IsSame(name, "left")        ? &a.left
                             : IsSame(name, "right")     ? &a.right
                             : IsSame(name, "top")       ? &a.top
                             : IsSame(name, "bot")       ? &a.bot
                             : IsSame(name, "phase_top") ? &a.pht
                             : IsSame(name, "phase_bot") ? &a.phb
                                                         : nullptr;
            if (!target)
                return RemoteFailure("invalid name");
            // The decibel conversion below uses the vlog and db values collected so far. With both
            // set, top=20 is stored as 10 and bot=-40 as 0.01.
            double v = 0;
            if (!GetHTTPNumber(value, v))
                return RemoteErrorReply();
            // Magnitudes in decibels while the axis shows them so.
            if ((target == &a.top || target == &a.bot) && a.vlog && a.db)
                v = std::pow(10.0, v / 20);
            *target = v;
        }
    }
    // These checks cover kept values as well as new ones: hor_scale=log alone is refused while the
    // present left limit is 0. Equal limits fail too, since the axis would have no width.
    if (a.right <= a.left)
        return RemoteFailure("left > right");
    if (a.hlog && a.left <= 0)
        return RemoteFailure("left <= 0");
    if (a.top <= a.bot)
        return RemoteFailure("top <= bot");
    if (a.vlog && a.top <= 0)
        return RemoteFailure("top <= 0");
    // Only equal phase limits are refused; phase_top may lie below phase_bot.
    if (a.pht == a.phb)
        return RemoteFailure("phase_top = phase_bot");
    // A db item counts only when the vertical axis was already logarithmic before this command;
    // otherwise the previous flag is kept.
    if (!before.vlog)
        a.db = before.db;
    if (!remote_axes_differ(a, before))
        return "0";
    {
        // A running analysis draws with these axes.
        const CStoreLock lock(view->m_tran);
        scale->m_hlog = a.hlog;
        scale->SetFreqHor(a.left, a.right);
        scale->m_vlog = a.vlog;
        scale->m_db = a.db;
        scale->SetFreqVert(a.top, a.bot);
        doc->m_freqPhase = a.phase;
        scale->SetFreqPhase(a.pht, a.phb);
    }
    doc->Modified();
    doc->OpenFreq(true);
    view->DrawTran(true);
    SettingsForm->UpdateFreqScreen();
    view->ScreenChanged(1);
    return "0";
}

// Also serves as a query: without items nothing moves, and the reply carries the two present
// positions.
AnsiString remote_cursors(CGuiDoc* doc, bool tran, const CRemoteLine& line)
{
    CGuiTran* view = tran ? doc->m_tranGuiTran : doc->m_freqGuiTran;
    CWinSettings* ws = view->m_winSettings;
    // The table update further down takes no argument, so the settings window is first pointed at
    // this document and these window settings.
    SettingsForm->InitSettings(doc, ws, tran ? SettingsForm->TranTracesTabSheet : SettingsForm->FreqTracesTabSheet);
    const bool shown = ws->m_cursors;
    const double left = view->m_cursor1->m_pos;
    const double right = view->m_cursor2->m_pos;
    bool wantShown = shown;
    double wantLeft = left;
    double wantRight = right;
    for (int i = 1; !line.Raw(i).IsEmpty(); ++i) {
        // A bare on or off is tried before the item is split into name and value. When several are
        // given, the last one wins.
        const AnsiString item = line.Arg(i);
        const int on = remote_screen_switch(item);
        if (on >= 0) {
            wantShown = on == 1;
            continue;
        }
        AnsiString name, value;
        line.NameValue(i, name, value);
        const bool isLeft = IsSame(name, "left");
        if (!isLeft && !IsSame(name, "right"))
            return RemoteFailure("invalid name");
        if (!GetHTTPNumber(value, isLeft ? wantLeft : wantRight))
            return RemoteErrorReply();
    }
    // A logarithmic axis has no place for zero or negative frequencies. Positions the command did
    // not touch are tested as well.
    if (!tran && doc->m_freqSettings->m_scale->m_hlog && (wantLeft <= 0 || wantRight <= 0))
        return RemoteFailure("non-positive frequency not allowed");
    const bool moved = wantLeft != left || wantRight != right;
    if (moved) {
        // Moving a cursor shows the cursors, even when the same command says off.
        wantShown = true;
        if (ws->m_interval != kRemoteIntervalCursors) {
            ws->m_interval = kRemoteIntervalCursors;
            view->UpdateInterval(ws);
            SettingsForm->UpdateTable();
            view->InitTable();
            if (tran)
                doc->DrawCS();
        }
    }
    // Tests the present flag and not the copy taken at the start, so a change made by the interval
    // calls above would count. The argument is 1 to show and -1 to hide.
    if (wantShown != ws->m_cursors)
        view->Cursors(wantShown ? 1 : -1);
    // The first cursor gets the smaller position whatever the items were called: left=5 right=2
    // puts the cursors at 2 and 5.
    if (moved || wantShown != shown) {
        view->m_cursor1->m_pos = std::min(wantLeft, wantRight);
        view->m_cursor2->m_pos = std::max(wantLeft, wantRight);
        view->CursorsChanged(1);
        view->DrawTran(true);
    }
    // Read back from the cursors instead of the wanted values, so the client gets what they hold
    // after the calls above.
    return FormatHTTPReply(0, DoubleToStr(view->m_cursor1->m_pos) + "," + DoubleToStr(view->m_cursor2->m_pos));
}

}  // namespace

// tran matters only to the cursors command; for the two screen commands the row itself already
// decides between the transient and the AC window.
AnsiString RemoteScreenCommand(CGuiDoc* doc, ERemoteRow row, bool tran, const CRemoteLine& line)
{
    switch (row) {
    case rrSetScreen:
        return remote_set_screen(doc, line);
    case rrSetACScreen:
        return remote_set_ac_screen(doc, line);
    case rrCursors:
        return remote_cursors(doc, tran, line);
    default:
        return FormatHTTPReply(-2, "function not found");
    }
}
