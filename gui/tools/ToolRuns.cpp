/*
 * Picks the data sets and the traces a tool plot draws, and their order. Both functions return
 * lists in drawing order, so what must lie on top comes last.
 */
#include "ToolRuns.h"

#include "Data.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"

namespace toolruns {

std::vector<SShown> ShownData(const CTran* tran, CTrace* trace, int storageMode, int shownRun, bool storageFlag,
                              TColor dimmedColour)
{
    std::vector<SShown> out;
    if (!tran || !trace)
        return out;
    // Data under index -1 replaces all runs, whatever the storage mode.
    if (CData* opened = trace->GetData(-1)) {
        out.push_back({opened, trace->m_color});
        return out;
    }
    auto visible = [&](const CData* d) {
        // A run without a storage entry counts as shown, and run 0 passes even when storageFlag is
        // set and the trace's flag is off.
        const SStorage* s = tran->GetStorage(d->m_runId);
        return (s == nullptr || s->shown) && (!storageFlag || d->m_runId == 0 || trace->m_storage);
    };
    CData* selected = trace->GetData(shownRun);
    if (storageMode > 0)
        for (int i = 0; i < trace->GetDataSize(); ++i) {
            CData* d = trace->GetDataAt(i);
            // The selected run is left out here because it is appended after the loop, on top.
            if (d != selected && visible(d))
                out.push_back({d, storageMode == 2 ? trace->m_color : dimmedColour});
        }
    if (selected && visible(selected))
        out.push_back({selected, trace->m_color});
    return out;
}

std::vector<CTrace*> DrawOrder(const CTraces* traces, const std::function<bool(const CTrace*)>& shown)
{
    std::vector<CTrace*> out;
    // Pass 0 takes the unselected traces, pass 1 the selected ones; null traces end the loop at
    // once.
    for (int pass = 0; pass < 2 && traces; ++pass)
        for (int i = traces->GetSize() - 1; i >= 0; --i) {
            CTrace* t = traces->At(i);
            if (t && t->m_selected == (pass == 1) && shown(t))
                out.push_back(t);
        }
    return out;
}

}  // namespace toolruns
