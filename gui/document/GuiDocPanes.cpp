// The panes of the transient window and the zoom history push.
#include "GuiDoc.h"

#include "AW.h"
#include "Doc.h"
#include "Scale.h"
#include "StoreLock.h"
#include "Tran.h"
#include "Traces.h"
#include "WinSettings.h"

#include <algorithm>

namespace {

// Manages the panes of the transient window, at most eight, and records zoom states for stepping
// back. A pane's m_ratio is its share of the whole, and adding or removing a pane spreads the
// shares again so that they sum to 1. Traces refer to panes by index, so removing or swapping
// panes also renumbers the traces, under the store's lock.
constexpr int kMaxPanes = 8;

}  // namespace

CAW* CGuiDoc::AddAW(bool keepRatios)
{
    if (m_awList->Count() >= kMaxPanes)
        return nullptr;
    m_awMaximized = false;
    auto* pane = new CAW;
    m_awList->Add(pane);
    const int n = m_awList->Count();
    m_activeAW = m_settingsAW = n - 1;
    if (n == 1) {
        pane->m_ratio = 1.0;
    } else {
        // Old panes shrink by (n-1)/n and the new one takes the rest: two panes of 0.5 become 1/3
        // each and leave 1/3. With keepRatios the old shares stay as they are.
        double sum = 0;
        for (int i = 0; i < n - 1; ++i) {
            CAW* p = GetAW(i);
            if (!keepRatios)
                p->m_ratio *= (n - 1.0) / n;
            sum += p->m_ratio;
        }
        pane->m_ratio = 1.0 - sum;
    }
    m_awLayoutHeight = 0;
    return pane;
}

int CGuiDoc::GetAWSize() const
{
    return m_awList->Count();
}

CAW* CGuiDoc::GetAW(int index) const
{
    return index >= 0 && index < m_awList->Count() ? static_cast<CAW*>(m_awList->Items[index]) : nullptr;
}

void CGuiDoc::SetAW(int index, CAW* pane)
{
    if (index >= 0 && index < m_awList->Count())
        m_awList->Items[index] = pane;
}

CAW* CGuiDoc::GetActiveAW() const
{
    return GetAW(m_activeAW);
}

bool CGuiDoc::RemoveActiveAW()
{
    const int removed = m_activeAW;
    if (m_awList->Count() < 2 || removed < 0 || removed >= m_awList->Count())
        return false;
    CStoreLock lock(m_doc->m_tran);
    m_awMaximized = false;
    delete GetAW(removed);
    m_awList->Delete(removed);
    m_activeAW = std::max(removed - 1, 0);
    CTraces* traces = m_doc->m_tran->m_traces;
    for (int i = 0; i < traces->GetSize(); ++i) {
        CTrace* t = traces->At(i);
        // Traces of the removed pane fall back to pane 0, where analog ones are no longer plotted.
        // Later panes have moved down by one, so their traces follow.
        if (t->m_pane == removed) {
            t->m_pane = 0;
            if (t->m_mode == tmAnalog)
                t->m_plot = false;
        } else if (t->m_pane > removed) {
            --t->m_pane;
        }
    }
    m_settingsAW = m_activeAW;
    const int n = m_awList->Count();
    if (n >= 2) {
        double sum = 0;
        for (int i = 0; i < n - 1; ++i) {
            // Here n is the count after removal: of three equal panes, two remain and 1/3 * 3/2
            // gives 1/2. The last pane takes the remainder, which absorbs rounding.
            GetAW(i)->m_ratio *= (n + 1.0) / n;
            sum += GetAW(i)->m_ratio;
        }
        GetAW(n - 1)->m_ratio = 1.0 - sum;
    } else {
        GetAW(0)->m_ratio = 1.0;
    }
    m_awLayoutHeight = 0;
    return true;
}

bool CGuiDoc::SetActiveWin(int index)
{
    m_settingsAW = index;
    if (index < 0)
        return false;
    m_activeAW = std::max(std::min(index, m_awList->Count() - 1), 0);
    return true;
}

void CGuiDoc::SwapAW(int delta)
{
    const int from = m_activeAW;
    const int to = from + delta;
    if (from < 0 || from >= m_awList->Count() || to < 0 || to >= m_awList->Count())
        return;
    CStoreLock lock(m_doc->m_tran);
    m_awList->Exchange(from, to);
    CTraces* traces = m_doc->m_tran->m_traces;
    for (int i = 0; i < traces->GetSize(); ++i) {
        CTrace* t = traces->At(i);
        if (t->m_pane == from)
            t->m_pane = to;
        else if (t->m_pane == to)
            t->m_pane = from;
    }
    m_activeAW = m_settingsAW = to;
}

bool CGuiDoc::IsVisibleAW(int index) const
{
    return !m_awMaximized || index == m_activeAW;
}

void CGuiDoc::TranPushScale(int reason)
{
    CScale* scale = m_tranSettings->m_scale;
    // A burst of equal wheel steps makes one entry.
    if (reason != 0 && reason == scale->m_lastPush)
        return;
    scale->m_lastPush = reason;
    CScale* copy = scale->CopyScale();
    // Entry 0 is the newest. A push after stepping back discards entries 0 to m_historyIndex: at
    // index 1, two go and the index ends at -1.
    while (scale->m_historyIndex >= 0 && scale->m_history->Count() > 0) {
        delete static_cast<CScale*>(scale->m_history->Items[0]);
        scale->m_history->Delete(0);
        --scale->m_historyIndex;
    }
    CStoreLock lock(m_doc->m_tran);
    CTraces* traces = m_doc->m_tran->m_traces;
    copy->m_traceScales = new STraceScale[static_cast<size_t>(traces->GetSize()) + 1];
    traces->GetTraceScales(copy->m_traceScales);
    scale->m_history->Insert(0, copy);
    scale->m_historyIndex = -1;
}
