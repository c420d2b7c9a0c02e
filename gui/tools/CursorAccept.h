#pragma once
// The cursors page's apply without widgets: the lock modes, the typed
// positions and which of the ten cursor moves may run.

#include "AnsiString.h"

class CDocBase;

namespace cursoraccept {

struct SLocks {
    bool position = false;
    bool interval = false;
    bool screen = false;
};

// The flags after a click on the boxes: the box checked last wins, so at
// most one stays set.
SLocks AcceptLocks(const SLocks& was, const SLocks& boxes);

struct STexts {
    AnsiString left;
    AnsiString right;
    AnsiString interval;
    bool leftModified = false;
    bool rightModified = false;
    bool intervalModified = false;
};

struct SCursors {
    double left = 0;
    double right = 0;
    bool firstActive = true;
};

// The positions to store for the typed texts under the new locks; left
// above right swaps them and the other cursor becomes active, so the
// active one stays at its value. logAxis refuses positions at or below 0.
bool AcceptCursors(const STexts& texts, const SLocks& locks, const SCursors& stored, bool logAxis, CDocBase& doc,
                   SCursors& out, AnsiString& error);

// The moves by tag: 0 right min, 1 right max, 2 left min, 3 left max, 4
// both min, 5 both max, 6 left unity gain, 7 right unity gain, 8 screen,
// 9 data.
struct SMoveState {
    bool bound = false;
    bool scriptRunning = false;
    bool positionLocked = false;
    bool screenLocked = false;
    bool acSweepRunning = false;
    int selectedTraces = 0;
    // The unity-gain moves are the AC run's.
    bool tranRun = false;
};
bool CanMoveCursors(int tag, const SMoveState& state);

}  // namespace cursoraccept
