#pragma once
// Program-wide state that the shell's helpers and many windows share; zero
// or empty at start unless said otherwise, touched on the GUI thread only.

#include "AnsiString.h"

// A script (or a sweep run of the script window) is under way.
extern bool m_script_running;
// Runs that scripts start show their result windows; true at start.
extern bool m_script_display;
// A script run was started without its transient or AC window, which a
// script's display command opens again.
extern bool m_script_display_tran;
extern bool m_script_display_ac;
// Set by a script's silent command: the interpreter echoes nothing.
extern bool m_script_silent;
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

// The weekly flag: true at program load; the start-up sets it when a week
// has passed since the last check. It gates the weekly notices.
extern bool L;
// Sine and cosine of i * 2 * 3.14159265358 / 60000, for the AC methods'
// analysis of runs.
constexpr int kSinCosCount = 60000;
extern double mysin[kSinCosCount];
extern double mycos[kSinCosCount];
void FillSinCos();

// The range to which graph windows clamp computed pixel coordinates: ten
// desktops around the desktop.
extern int ScreenMinX, ScreenMaxX, ScreenMinY, ScreenMaxY;
void SetScreenLimits(int left, int top, int width, int height);
