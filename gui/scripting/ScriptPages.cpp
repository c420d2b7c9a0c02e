/*
 * Derives the state of the script window's controls from a snapshot of the window, so it has to be
 * called again whenever the page or what runs changes.
 */
#include "ScriptPages.h"

SScriptControls ScriptControlStates(const SScriptWindowState& s)
{
    const bool busy = s.scriptRunning || s.runOnShow;
    const bool script = s.page == spScript;
    SScriptControls c;
    c.open = c.save = c.check = !busy && script;
    c.clear = !busy && !(s.page == spSweep && s.loopTab);
    c.cleanUpVisible = s.page == spOptimization;
    c.cleanUp = !busy;
    c.checkVisible = !c.cleanUpVisible;
    c.font = !busy && (script || s.page == spConsole);
    c.cmdLine = !s.scriptRunning;
    c.stop = s.scriptRunning;
    // Leaves out runOnShow: a waiting start-up script blocks the file buttons through busy, but
    // not the run button or the command line.
    const bool idle = s.free && !s.scriptRunning;
    switch (s.page) {
    case spConsole:
        c.run = false;
        c.status = ssFileName;
        break;
    case spSweep:
        c.run = idle && s.docBound;
        c.status = ssEmpty;
        break;
    case spOptimization:
        c.run = idle && s.docBound;
        c.status = ssOptimization;
        break;
    default:
        c.run = idle;
        c.status = ssFileName;
        break;
    }
    return c;
}
