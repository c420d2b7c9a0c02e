/*
 * Works out selections, check marks and moves for a list of traces. The selection functions leave
 * the traces alone and return one flag per trace, in list order, for the caller to apply; the move
 * and Take functions change the traces directly. TraceCheck and TakeCheck are a pair: both choose
 * the flag by page first and by window kind after that, so a new page or kind has to be added to
 * both. Window kinds other than 1 and 9 share m_tools, one bit per kind.
 */
#include "TraceSelection.h"

#include "SettingsPages.h"
#include "Trace.h"
#include "Traces.h"

#include <algorithm>

namespace traceselect {

namespace {

constexpr int kXYKind = 3;

bool SameGroup(const CTrace& a, const CTrace& b)
{
    return IsAnalog(a) == IsAnalog(b);
}

// Kind n is bit n, so kind 3 tests the mask 8. Kinds outside 0 to 30 are refused, which keeps the
// shift clear of negative counts and of the sign bit.
bool ToolBit(const CTrace& t, int kind)
{
    return kind >= 0 && kind < 31 && (t.m_tools & (1 << kind)) != 0;
}

void SetToolBit(CTrace& t, int kind, bool on)
{
    if (kind < 0 || kind >= 31)
        return;
    const int bit = 1 << kind;
    t.m_tools = on ? t.m_tools | bit : t.m_tools & ~bit;
}

bool IsXRow(const CTrace& t, int kind)
{
    return kind == kXYKind && t.m_xy;
}

}  // namespace

bool IsAnalog(const CTrace& t)
{
    return t.m_mode == tmAnalog;
}

bool InCategory(const CTrace& t, int c, int activePane)
{
    const bool analog = IsAnalog(t);
    switch (c) {
    case 0: return true;
    case 1: return analog;
    case 2: return !analog;
    case 3: return analog && t.m_type == ttV;
    case 4: return analog && t.m_type == ttI;
    case 5: return analog && t.m_pane == activePane;
    case 6:
    case 7:
    case 8:
    case 9: return analog && t.m_pane == c - 6;
    default: return false;
    }
}

// Built from all false, so the earlier selection is dropped. Without all, a missing shown function
// picks nothing.
std::vector<bool> CategorySelection(const CTraces& traces, int c, bool all,
                                    const std::function<bool(const CTrace&)>& shown, int activePane,
                                    bool onlyActivePane)
{
    std::vector<bool> sel(static_cast<size_t>(traces.GetSize()), false);
    for (int i = 0; i < traces.GetSize(); ++i) {
        const CTrace& t = *traces.At(i);
        if (!all && !(shown && shown(t)))
            continue;
        // Digital and bus traces pass this test whatever pane they carry.
        if (onlyActivePane && IsAnalog(t) && t.m_pane != activePane)
            continue;
        sel[static_cast<size_t>(i)] = InCategory(t, c, activePane);
    }
    return sel;
}

std::vector<bool> OneSelection(const CTraces& traces, int i, bool toggle, int pane)
{
    std::vector<bool> sel;
    for (int k = 0; k < traces.GetSize(); ++k)
        sel.push_back(traces.At(k)->m_selected);
    // A click outside the list returns the present selection unchanged.
    if (i < 0 || i >= traces.GetSize())
        return sel;
    if (toggle) {
        sel[static_cast<size_t>(i)] = !sel[static_cast<size_t>(i)];
        return sel;
    }
    for (int k = 0; k < traces.GetSize(); ++k) {
        const CTrace& t = *traces.At(k);
        // Traces outside the clicked pane are skipped and keep their state. The k == i part makes
        // sure the clicked trace is selected even if it is not in that pane.
        if (pane < 0 || (IsAnalog(t) && t.m_pane == pane) || k == i)
            sel[static_cast<size_t>(k)] = k == i;
    }
    return sel;
}

std::vector<bool> RangeSelection(const CTraces& traces, int section, int i, int toolKind, int pane)
{
    std::vector<bool> sel;
    for (int k = 0; k < traces.GetSize(); ++k)
        sel.push_back(traces.At(k)->m_selected);
    if (i < 0 || i >= traces.GetSize())
        return sel;
    // A tool kind overrides section and pane: only that tool's bit decides then.
    auto counts = [&](const CTrace& t) {
        if (toolKind >= 0)
            return ToolBit(t, toolKind);
        if (!t.m_plot)
            return false;
        if (section == 1)
            return IsAnalog(t) && (pane < 0 || t.m_pane == pane);
        if (section == 2)
            return !IsAnalog(t);
        return true;
    };
    // The range starts as the clicked row and grows to the counted selected rows on either side.
    // With rows 2 and 4 selected and a click on 7 it becomes 2 to 7, and row 3 is selected too if
    // it counts.
    int low = i, high = i;
    for (int k = 0; k < traces.GetSize(); ++k) {
        if (sel[static_cast<size_t>(k)] && counts(*traces.At(k))) {
            low = std::min(low, k);
            high = std::max(high, k);
        }
    }
    for (int k = low; k <= high; ++k)
        if (counts(*traces.At(k)))
            sel[static_cast<size_t>(k)] = true;
    return sel;
}

int SelectAfterRemove(int first, int remaining)
{
    if (remaining <= 0)
        return -1;
    // Removing from row 0 gives -1, raised to 0; first 5 with 3 rows left gives 4, lowered to 2.
    // The test above keeps the upper bound from falling below the lower one.
    return std::clamp(first - 1, 0, remaining - 1);
}

bool CanMove(const CTraces& traces, int dir)
{
    if (traces.GetSize() < 2 || (dir != -1 && dir != 1))
        return false;
    for (int i = 0; i < traces.GetSize(); ++i) {
        const CTrace* t = traces.At(i);
        // At the ends this asks for row -1 or one past the last, so At has to answer null there.
        const CTrace* n = traces.At(i + dir);
        if (t->m_selected && n && !n->m_selected && SameGroup(*t, *n))
            return true;
    }
    return false;
}

bool MoveSelected(CTraces& traces, int dir)
{
    bool moved = false;
    auto step = [&](int i) {
        const CTrace* t = traces.At(i);
        const CTrace* n = traces.At(i + dir);
        if (t->m_selected && n && !n->m_selected && SameGroup(*t, *n)) {
            traces.SwapTraces(i, i + dir);
            moved = true;
        }
    };
    // The walk starts at the end the block moves towards. Moving rows 2 and 3 up, row 2 swaps with
    // 1 and leaves an unselected trace at 2, with which row 3 then swaps. The other way round, row
    // 3 would find its neighbour selected and stay behind.
    if (dir == -1) {
        for (int i = 1; i < traces.GetSize(); ++i)
            step(i);
    } else if (dir == 1) {
        for (int i = traces.GetSize() - 2; i >= 0; --i)
            step(i);
    }
    return moved;
}

bool TraceCheck(const SCheckView& v, const CTrace& t)
{
    using namespace settingspages;
    if (v.page == pgTranScreen) {
        if (v.section == -2)
            return t.m_preview;
        if (v.section == -1)
            return t.m_plot && !IsAnalog(t);
        return t.m_plot && IsAnalog(t) && t.m_pane == v.section;
    }
    if (v.page == pgTable)
        return t.m_table;
    if (v.page == pgStorage)
        return t.m_storage;
    if (v.kind == 1 || v.kind == 9)
        return t.m_plot;
    if (IsXRow(t, v.kind))
        return false;
    return ToolBit(t, v.kind);
}

bool RowCheckable(const SCheckView& v, const CTrace& t)
{
    using namespace settingspages;
    const bool pageOwnFlag = v.page == pgTranScreen || v.page == pgTable || v.page == pgStorage;
    return pageOwnFlag || !IsXRow(t, v.kind);
}

void TakeCheck(const SCheckView& v, CTrace& t, bool checked, const std::function<void(CTrace&)>& newScale)
{
    using namespace settingspages;
    if (v.page == pgTranScreen) {
        if (v.section == -2)
            return;
        if (v.section == -1) {
            if (checked) {
                t.m_plot = true;
                // A trace already digital or bus keeps its mode.
                if (IsAnalog(t))
                    t.SetMode(t.m_prevMode == tmBus ? tmBus : tmDigital);
            } else if (!IsAnalog(t)) {
                // An analog trace is not in this section, so unchecking its row here must not hide
                // it from its pane.
                t.m_plot = false;
            }
        } else if (checked) {
            // This first call still sees the old pane and mode; the one after the move sees the
            // new ones.
            if (t.m_pane != v.section && newScale)
                newScale(t);
            t.SetMode(tmAnalog);
            t.m_pane = v.section;
            t.m_plot = true;
            if (newScale)
                newScale(t);
        } else if (IsAnalog(t) && t.m_pane == v.section) {
            t.m_plot = false;
        }
        // Copies the resulting m_plot rather than checked, because an uncheck in a section the
        // trace is not in leaves the plot on.
        if (v.tableSameAsGraph)
            t.m_table = t.m_plot;
        return;
    }
    if (v.page == pgTable) {
        t.m_table = checked;
        if (v.tableSameAsGraph)
            t.m_plot = checked;
        return;
    }
    if (v.page == pgStorage) {
        t.m_storage = checked;
        return;
    }
    if (v.kind == 1 || v.kind == 9) {
        t.m_plot = checked;
        if (v.tableSameAsGraph)
            t.m_table = checked;
        return;
    }
    // The XY diagram's X axis is never one of its curves.
    SetToolBit(t, v.kind, checked && !IsXRow(t, v.kind));
}

void TakePreviewCheck(CTraces& traces, int row, bool checked)
{
    // All are cleared first, so a row outside the list ends with no preview trace.
    for (int i = 0; i < traces.GetSize(); ++i)
        traces.At(i)->m_preview = false;
    if (CTrace* t = traces.At(row))
        t->m_preview = checked;
}

SCheckCount CountChecks(const CTraces& traces, const std::vector<bool>& checks, int kind)
{
    SCheckCount count;
    for (int i = 0; i < traces.GetSize(); ++i) {
        if (IsXRow(*traces.At(i), kind))
            continue;
        ++count.total;
        // A checks vector shorter than the list counts its missing rows as unchecked.
        if (static_cast<size_t>(i) < checks.size() && checks[static_cast<size_t>(i)])
            ++count.checked;
    }
    return count;
}

int CheckAllState(const SCheckCount& count)
{
    // Tested first so that a list with no counted rows gives 0; the next line would call 0 of 0
    // checked.
    if (count.checked <= 0)
        return 0;
    return count.checked < count.total ? 1 : 2;
}

bool CheckMenuRow(int tag, const CTrace& t, bool selected, bool checked)
{
    // Tags 0 to 4 check the traces of the select menu's first categories.
    switch (tag) {
    // Adds the selected rows to the checks already set, while tags 0 to 4 replace them. An unknown
    // tag leaves the check as it is.
    case 5: return selected || checked;
    case 6: return false;
    case 7: return !selected && checked;
    default: return tag >= 0 && tag < 5 ? InCategory(t, tag, -1) : checked;
    }
}

int FindTarget(const CTrace& t, int acSourceId, bool acSourceExists)
{
    if (t.m_cmpId > 0)
        return t.m_cmpId;
    const bool ofSource = t.m_type == ttZ || t.m_type == ttY || t.m_type == ttGamma || t.m_type == ttVSWR ||
                          t.m_type == ttLoop;
    // Only id 0 falls back to the AC source; a negative id finds nothing.
    if (t.m_cmpId == 0 && ofSource && acSourceExists)
        return acSourceId;
    return -1;
}

}  // namespace traceselect
