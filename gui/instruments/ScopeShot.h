#pragma once
// A picture of the selected instrument's display: its maker's request, the
// image bytes that answer it, and the time-outs around them. The sessions
// are opened and closed here. No Qt.

#include <vector>

class CScopeSession;

enum class ScopeShotEnd {
    Silent,   // no library: nothing done, nothing to report
    Ok,       // nothing to read (no instrument selected): "OK" logged
    Image,    // image holds the bytes; "OK" is the caller's, once shown
    Failed,   // the failure is in the log
    NoDrive,  // Tektronix without its USB drive: the caller tells the user
};

ScopeShotEnd ReadScopeShot(CScopeSession& session, bool blackBackground, std::vector<unsigned char>& image);
