#pragma once
// Turns the wave generator page's source into the waveform to send: a
// component, a trace between the cursors, a formula of t or a list of
// points. Reads the component and its waveform, never changes them. No Qt.

#include "WaveGenSignal.h"

class CCmp;
class CData;
class CDoc;

enum WaveGenSource { wgsComponent = 0, wgsTrace = 1, wgsFunction = 2, wgsList = 3 };

struct SWaveGenInput {
    int source = wgsComponent;
    CDoc* doc = nullptr;       // none: nothing is prepared
    CCmp* cmp = nullptr;       // the component source, looked up by the caller
    CData* traceData = nullptr; // the trace source's data of the shown run
    bool traceFound = false;   // a transient trace is the source
    double cursor1 = 0, cursor2 = 0;
    bool hasArb = true;
    int maker = 0;
    AnsiString points = "100";
    AnsiString start, end;     // texts of the range edits
    AnsiString function;       // the function memo
    AnsiString list;           // the list memo
};

struct SWaveGenResult {
    AnsiString label;      // for the preview label
    AnsiString log;        // for the scope log, when not empty
    int points = -1;       // the points as read; -1 when not read
    double start = 0, end = 1; // the range as read (kept when unreadable)
    // Which optional rows the source shows.
    bool name = false, pointsRow = false, range = false, functionMemo = false, listMemo = false;
};

// Prepares wave from in; wave.period keeps its value where a source leaves it.
void WaveGenPrepare(const SWaveGenInput& in, SWaveGen& wave, SWaveGenResult& out);
