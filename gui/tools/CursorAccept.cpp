/*
 * Settles the cursors page's input by plain rules: which lock box survives a click, which cursor
 * positions follow from the typed texts, and whether a move may run. AcceptCursors works with
 * locks already settled and writes its result only when everything is accepted, so a refusal
 * leaves the caller's positions as they were.
 */
#include "CursorAccept.h"

#include "DocBase.h"
#include "ToolAccept.h"

#include <vector>

namespace cursoraccept {

SLocks AcceptLocks(const SLocks& was, const SLocks& boxes)
{
    SLocks r;
    // A newly checked box beats the one set before: with position set, also checking interval
    // gives interval alone.
    r.position = boxes.position && (!was.position || (!boxes.interval && !boxes.screen));
    r.interval = boxes.interval && (!was.interval || (!boxes.position && !boxes.screen));
    r.screen = boxes.screen && (!was.screen || (!boxes.position && !boxes.interval));
    return r;
}

bool AcceptCursors(const STexts& texts, const SLocks& locks, const SCursors& stored, bool logAxis, CDocBase& doc,
                   SCursors& out, AnsiString& error)
{
    std::vector<double> v;
    if (!toolaccept::ReadAll({texts.left, texts.right, texts.interval}, doc, v, error))
        return false;
    double left = v[0], right = v[1];
    const double interval = v[2];
    if (locks.interval) {
        if (texts.leftModified)
            right = left + interval;
        else if (texts.rightModified)
            left = right - interval;
    }
    bool firstActive = stored.firstActive;
    // A typed interval moves the active cursor and keeps the other.
    if (texts.intervalModified) {
        if (firstActive)
            left = right - interval;
        else
            right = left + interval;
    }
    // An interval of -1 from left 3 gives right 2, stored as 2 and 3.
    if (left > right) {
        std::swap(left, right);
        firstActive = !firstActive;
    }
    if (logAxis && (left <= 0 || right <= 0)) {
        error = "Negative or zero cursor frequency not allowed";
        return false;
    }
    out.left = left;
    out.right = right;
    out.firstActive = firstActive;
    return true;
}

bool CanMoveCursors(int tag, const SMoveState& s)
{
    if (tag < 0 || tag > 9)
        return false;
    if (!s.bound || s.scriptRunning || s.positionLocked || s.screenLocked || s.acSweepRunning)
        return false;
    if ((tag == 6 || tag == 7) && s.tranRun)
        return false;
    return tag >= 8 || s.selectedTraces == 1;
}

}  // namespace cursoraccept
