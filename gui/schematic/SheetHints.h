#pragma once
// What a click would do at the mouse: the status text and the pointer,
// chosen from the tool mode, the gesture under way, Ctrl and Shift and
// what lies under the mouse; and the text of the hover tip of a component.
// No widget is touched here, so every case can be checked directly.

#include "AnsiString.h"

// The program's own cursors as the cursor table holds them.
enum SheetCursor : int {
    curNone = 0,  // the pointer stays
    curDraw = 1,
    curArrow = 10,
    curArrowPlus = 11,
    curArrowSelect = 12,
    curShow = 13,
    curHand = 14,
    curGrab = 15,
    curShowPlus = 16,
    curHandPlus = 17,
    curGrabPlus = 18,
    curShowRb = 19,
    curHandRb = 20,
    curGrabRb = 21,
    curShowRbPlus = 22,
    curHandRbPlus = 23,
    curGrabRbPlus = 24,
    curShowText = 25,
    curHandText = 26,
    curGrabText = 27,
    curHandRect = 28,
    curGrabRect = 29,
    curHandRectPlus = 30,
    curGrabRectPlus = 31,
    curHandRectRb = 32,
    curGrabRectRb = 33,
    curHandRectRbPlus = 34,
    curGrabRectRbPlus = 35,
    curPoint = 36,
    curPointPlus = 37,
    curPictLine = 38,
    curPictRect = 39,
    curPictOval = 40,
};

// What lies under an idle mouse in select mode.
enum class EUnderMouse { Nothing, Unselected, Selected };

struct SHintState {
    int cursMode = 0;  // the cursor's tool mode (CCurs::m_mode)
    int mouseMode = 0;
    bool rubber = false;
    bool pointDrag = false;
    bool frame = false;  // the selection rectangle is shown
    bool ctrl = false;
    bool shift = false;
    // Read only when idle in select or wire mode.
    bool placing = false;       // an element is being placed
    bool onPlaced = false;      // its body holds the mouse grid point
    bool inFrame = false;       // the grid point lies in the shown rectangle
    int selected = 0;           // objects selected
    bool onSelectedText = false;  // a text of a selected object
    int handle = 0;             // handle kind under the mouse
    EUnderMouse under = EUnderMouse::Nothing;
};

enum class ETip { Keep, Hide, Offer };

struct SHint {
    const char* text = nullptr;  // null: the status line keeps its text
    int cursor = curNone;
    ETip tip = ETip::Keep;
};

SHint MouseHint(const SHintState& s);

// The hover tip: name, type and parameter lines, at most 20 lines of at
// most 50 characters, each cut marked with "...".
AnsiString HoverTipText(const AnsiString& fullName, const AnsiString& typeDescr, const AnsiString& values);

// How long a hover tip stays, ms.
constexpr int kHoverTipMs = 5000;
