#pragma once
// Which controls of the script window may be used, by the page shown and
// what runs. Qt-free.

enum EScriptPage { spScript = 0, spConsole = 1, spSweep = 2, spOptimization = 3 };

struct SScriptWindowState {
    int page = spScript;
    // The Sweep page shows its Loop tab.
    bool loopTab = true;
    bool scriptRunning = false;
    // A script named at start-up waits to run: counts as busy.
    bool runOnShow = false;
    // No analysis of the bound document runs (true without one).
    bool free = true;
    bool docBound = false;
};

// What the status bar shows.
enum EScriptStatus { ssFileName, ssEmpty, ssOptimization };

struct SScriptControls {
    bool open = false, save = false, check = false, clear = false, font = false;
    bool cleanUpVisible = false, cleanUp = false, checkVisible = true;
    bool cmdLine = false, stop = false, run = false;
    EScriptStatus status = ssFileName;
};

SScriptControls ScriptControlStates(const SScriptWindowState& s);
