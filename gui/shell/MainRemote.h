#pragma once
// The remote ZQ9_ commands' families, one unit each, behind
// TMainForm::ExecuteHTTPFunction.

#include "AnsiString.h"
#include "RemoteFrame.h"

#include <vector>

class CGuiDoc;
class CTrace;
class CTraces;
class TMainForm;

// The trace commands of row on the active document doc; tran picks the
// transient result set, else the AC one.
AnsiString RemoteTraceCommand(CGuiDoc* doc, ERemoteRow row, bool tran, const CRemoteLine& line);

// The traces a command names from item from on, in the order named: an
// empty item or "all" (every trace) ends them, and so does an item with a
// name before "=", where first then points; otherwise first is the item
// after the end. False when an address finds no trace ("trace not found"
// added to the error text).
bool RemoteChooseTraces(CTraces* traces, const CRemoteLine& line, int from, std::vector<CTrace*>& chosen, int& first);

// The run commands: start, pause, continue and stop the transient run,
// keep its state as initial conditions, ask whether a run goes on, start
// and stop the AC analysis.
AnsiString RemoteRunCommand(TMainForm& main, CGuiDoc* doc, ERemoteRow row, const CRemoteLine& line);

// The graph views: the transient and AC axes, panes and fits, and the
// cursors of the side tran picks.
AnsiString RemoteScreenCommand(CGuiDoc* doc, ERemoteRow row, bool tran, const CRemoteLine& line);

// The samples of traces, points added to Data traces, the CSV export and
// the stored runs of the side tran picks.
AnsiString RemoteDataCommand(CGuiDoc* doc, ERemoteRow row, bool tran, const CRemoteLine& line);
