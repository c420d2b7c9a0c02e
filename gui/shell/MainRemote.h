#pragma once
// The remote ZQ9_ commands' families, one unit each, behind
// TMainForm::ExecuteHTTPFunction.

#include "AnsiString.h"
#include "RemoteFrame.h"

class CGuiDoc;
class TMainForm;

// The trace commands of row on the active document doc; tran picks the
// transient result set, else the AC one.
AnsiString RemoteTraceCommand(CGuiDoc* doc, ERemoteRow row, bool tran, const CRemoteLine& line);
