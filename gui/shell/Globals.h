#pragma once
// Program-wide state that the shell's helpers and many windows share; all
// zero or empty at start, touched on the GUI thread only.

#include "AnsiString.h"

// A script (or a sweep run of the script window) is under way.
extern bool m_script_running;
// A print job is under way: drawing goes to the printer.
extern bool _is_print_;
// Drawing is for black-and-white printing.
extern bool _is_bw_;
// The help file's presence was already checked in this run.
extern bool m_hlpFileChecked;
extern AnsiString m_prefFileName;
// Ends in a path separator.
extern AnsiString m_exeFilePath;
extern AnsiString m_hlpFileName;
