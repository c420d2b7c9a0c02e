#pragma once
// The table page's rules without widgets: which table shows, and the
// three-state "Check all" boxes of the column and run lists.

namespace tablecolumns {

struct STableFlags {
    bool shown = false;
    bool floating = false;
};

// The flags after a click on "Show table" and "Show floating table": with
// both checked the one checked last wins.
STableFlags AcceptTableBoxes(const STableFlags& stored, bool tableBox, bool floatingBox);
// The two boxes a stored state shows: first "Show table", then floating.
bool ShowsDocked(const STableFlags& flags);
bool ShowsFloating(const STableFlags& flags);

// Qt's check states: 0 unchecked, 1 partly, 2 checked.
int CheckAllState(int checked, int total);
// What every entry becomes when "Check all" moves to newState: checked
// for checked and partly checked.
bool CheckAllTarget(int newState);

}  // namespace tablecolumns
