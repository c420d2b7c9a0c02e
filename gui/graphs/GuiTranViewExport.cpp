/*
 * Picks the data sets of a trace that are to be exported, pairs each with a name, and opens the
 * dialog for exporting traces.
 */
#include "GuiTran.h"

#include "Data.h"
#include "DocViews.h"
#include "Trace.h"
#include "Tran.h"

#include <algorithm>

int CGuiTran::ViewExport()
{
    return DocViews().ViewExportTracesModal(this);
}

void CGuiTran::ExportSets(CTrace* trace, bool reverse, std::vector<std::pair<CData*, AnsiString>>& sets)
{
    sets.clear();
    const AnsiString name = trace->GetTraceName();
    // Data found under run -1 takes precedence over the simulated runs and is the only set
    // returned.
    if (CData* opened = trace->GetData(-1)) {
        sets.emplace_back(opened, name);
        return;
    }
    if (m_storageMode == smSelected) {
        if (CData* d = trace->GetData(m_shownRun))
            sets.emplace_back(d, name);
        return;
    }
    for (int i = 0; i < trace->GetDataSize(); ++i) {
        CData* d = trace->GetDataAt(i);
        const SStorage* s = m_tran->GetStorage(d->m_runId);
        // Runs above 0 add their storage's name, as in "V1:name"; others keep the bare trace name.
        if (s && s->shown)
            sets.emplace_back(d, d->m_runId > 0 ? name + ":" + s->name : name);
    }
    if (reverse)
        std::reverse(sets.begin(), sets.end());
}
