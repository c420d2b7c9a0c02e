#pragma once
// A document of the program: a stand-in until the document model is
// built. It records what the main window asks of it and answers as a
// test sets it.

#include "CallLog.h"

class CGuiDoc {
public:
    // Takes changed preferences.
    void NewPrefs(bool flag);
    // May the main window close this document? Refuses while a script or
    // an AC analysis runs; offers to save.
    bool GuiDocMainCloseQuery();

    // Its schematic window floats outside the main window.
    bool m_cirWinFloating = false;
    bool m_closeAnswer = true;
    ui::CCallLog m_calls;
};
