#pragma once
// The rules of the settings panel's trace list, apart from its widgets:
// which traces a selection command picks, what a row's check mark stands
// for on the page shown and how a check is written back, moving blocks of
// selected traces, the row selected after a removal, the "Check all"
// counts and the component that Find looks for. No Qt.

#include <functional>
#include <vector>

class CTrace;
class CTraces;

namespace traceselect {

// What the check marks mean: the page shown (settingspages::EPage), on
// the transient screen page the section (-2 preview, -1 digital, n the
// analog pane n), the bound window kind and whether the table follows
// the graph.
struct SCheckView {
    int page = -1;
    int section = 0;
    int kind = 1;
    bool tableSameAsGraph = false;
};

bool IsAnalog(const CTrace& t);

// Category c of the select menu: 0 all, 1 analog, 2 digital and bus,
// 3 analog V, 4 analog I, 5 analog of the active pane, 6 to 9 analog of
// pane c-6.
bool InCategory(const CTrace& t, int c, int activePane);

// The selection after a category command. Without all only the traces
// the window shows count; while only the active pane is shown, analog
// traces of other panes are never picked.
std::vector<bool> CategorySelection(const CTraces& traces, int c, bool all,
                                    const std::function<bool(const CTrace&)>& shown, int activePane,
                                    bool onlyActivePane);

// A click on trace i: toggle inverts it; else with pane < 0 it becomes
// the only one selected, with pane >= 0 the only one among that pane's.
std::vector<bool> OneSelection(const CTraces& traces, int i, bool toggle, int pane);

// A shift-click on trace i. From a tool window (toolKind >= 0) the traces
// it shows count; from the transient window the shown traces of the
// clicked section (1 analog, of pane when pane >= 0; 2 digital and bus;
// else any). Every counted trace from the first to the last of the
// counted selected ones and i is selected; the others keep theirs.
std::vector<bool> RangeSelection(const CTraces& traces, int section, int i, int toolKind, int pane);

// The row to select after removing traces whose first stood at row
// first, remaining rows being left: the one just above, the first row
// when the first was removed; -1 when none is left.
int SelectAfterRemove(int first, int remaining);

// Whether Move up (dir -1) or down (1) can move a selected trace past an
// unselected neighbour of its group (analog, or digital and bus).
bool CanMove(const CTraces& traces, int dir);
// Moves every selected block one place; true when anything moved.
bool MoveSelected(CTraces& traces, int dir);

// The check mark of trace t and whether its row may be checked.
bool TraceCheck(const SCheckView& v, const CTrace& t);
bool RowCheckable(const SCheckView& v, const CTrace& t);
// Writes a row's check into the trace. newScale gives the trace the
// scale of the traces of its pane; it is called before a move into
// another pane and after every check in an analog section.
void TakeCheck(const SCheckView& v, CTrace& t, bool checked, const std::function<void(CTrace&)>& newScale);
// At most one preview trace: row's check decides the only one.
void TakePreviewCheck(CTraces& traces, int row, bool checked);

// The "Check all" box: rows counted and checked ones among them (the XY
// diagram's X-axis row never counts), and its state from them: 0
// unchecked, 1 partly, 2 checked.
struct SCheckCount {
    int total = 0;
    int checked = 0;
};
SCheckCount CountChecks(const CTraces& traces, const std::vector<bool>& checks, int kind);
int CheckAllState(const SCheckCount& count);

// Row i's check after the check menu's item tag (0 all, 1 analog, 2
// digital and bus, 3 analog V, 4 analog I, 5 check selected, 6 uncheck
// all, 7 uncheck selected).
bool CheckMenuRow(int tag, const CTrace& t, bool selected, bool checked);

// The component Find looks for: the trace's own, the AC source for an
// impedance, admittance, reflection, VSWR or loop trace of no component;
// -1 when there is none to find.
int FindTarget(const CTrace& t, int acSourceId, bool acSourceExists);

}  // namespace traceselect
