#pragma once
// Which data sets of a transient trace a tool plot shows, as the transient
// results show their runs: the opened data alone, else the other runs
// (under the storage display modes that show them) and the shown run last.
// No Qt.

#include "Types.h"

#include <functional>
#include <vector>

class CData;
class CTran;
class CTrace;
class CTraces;

namespace toolruns {

struct SShown {
    CData* data;
    TColor colour;  // the trace's, or dimmedColour for a dimmed run
};

// storageMode 0 selected only, 1 selected and dimmed, 2 all; with
// storageFlag a stored run is shown only while the trace's "storage" flag
// is on.
std::vector<SShown> ShownData(const CTran* tran, CTrace* trace, int storageMode, int shownRun, bool storageFlag,
                              TColor dimmedColour);

// The shown traces in drawing order: unselected ones from the last to the
// first, then the selected ones likewise, so that those lie on top.
std::vector<CTrace*> DrawOrder(const CTraces* traces, const std::function<bool(const CTrace*)>& shown);

}  // namespace toolruns
