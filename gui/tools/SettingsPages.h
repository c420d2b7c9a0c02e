#pragma once
// Which pages the settings panel shows for a window kind, which window's
// settings it binds for a window it is asked to follow, and its caption.
// No Qt: the panel turns these answers into tabs.

#include <string>

namespace settingspages {

// The tab sheets in the page control's order.
enum EPage : int {
    pgTran,
    pgFreq,
    pgDC,
    pgXY,
    pgAH,
    pgCS,
    pgFFT,
    pgED,
    pgFCS,
    pgSmith,
    pgNy,
    pgAdd,
    pgTranTraces,
    pgFreqTraces,
    pgTranScreen,
    pgFreqScreen,
    pgCursors,
    pgTable,
    pgDCScreen,
    pgXYScreen,
    pgAHScreen,
    pgCSScreen,
    pgEDScreen,
    pgFCSScreen,
    pgSmithScreen,
    pgNyScreen,
    pgFFTScreen,
    pgStorage,
    kPageCount
};

// The sheet's object name ("TranTabSheet"); empty outside the list.
const char* PageName(int page);
// What the caption adds for the page (" - Format traces"), often nothing.
const char* PageHint(int page);
// The page by object name, -1 for none.
int PageByName(const std::string& name);
// Whether a window of that kind (WinKind) shows the page; kind -1 is the
// unbound panel, which shows none.
bool PageShown(int page, int kind);
// The kinds whose results are the AC run's: the AC window and its tools.
bool FreqRunKind(int kind);

// The kind of the window whose settings the panel binds when asked to
// follow a window of kind (-1 when none is named): the schematic or none
// keep the run the panel showed (the AC one only while the document has an
// AC window), the tables and the power window edit their main window's.
int BoundKind(int kind, bool wasTran, bool hasFreqWin);

// "Settings" unbound, the script notice while disabled, else
// "<document> - <window> settings<page hint>".
std::string Caption(bool bound, bool disabled, const std::string& docName, const std::string& winName, int page);

}  // namespace settingspages
