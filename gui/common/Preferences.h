#pragma once
// The user's preferences as program-wide variables, with their defaults and
// valid ranges. Windows read them directly when they draw or act; they are
// written on the GUI thread only (a worker copies what it needs at run
// start). At program load they already hold the start-up defaults, so
// nothing ever sees a zero grid interval or font size.

#include "AnsiString.h"
#include "Canvas.h"
#include "Types.h"

#include <array>

// Puts defaults into one section of the preferences:
//   0  every default that is not a colour (scheme ignored); the custom
//      colours, the reminder flags and the cipher key stay as they are;
//   1  the schematic colours of scheme 0 "Color on white", 1 "Color on
//      black" or 2 "Grayscale";
//   2  the graph colours of the same three schemes.
// Any other section or scheme changes nothing. The start-up applies (0, 0),
// (1, 0), (2, 1).
void SetDefaultPreferences(int section, int scheme);

// Silently replaces every checked value outside its (inclusive) range; a font
// is checked by its size only. True when nothing had to be replaced.
bool CheckPreferences();

// Custom colours and editor fonts.
// The colour dialog's custom colours as "ColorA=BBGGRR,..."; no reset clears
// them.
extern AnsiString CustomColors;
extern ui::FontSpec ScriptFont;
extern ui::FontSpec CodeFont;

// Application.
// Sound a beep with every message box.
extern bool AppBeep;
// At start: 0 reopen the last documents, or a new one when none opens;
// 1 reopen only; 2 a new document; 3 nothing.
extern int AppOnStart;
// Tool bars on the top only (else on the top and the right).
extern bool AppTopToolBars;
// Look for new builds of the program.
extern bool AppNewUpdate;
// Day number (days since 1899-12-30) of the last weekly update check.
extern int AppLastUpdate;
extern int AppRuns;
// Column delimiter of exported tables: 0 comma, anything else tab.
extern int AppDelimiter;
// Warning and prompt flags; no reset sets them back.
extern bool AppShowRegistry;
extern bool AppShowSubscribe;
extern bool AppSaveOptionsReminder;
extern bool AppLogicalLevelsReminder;
// Web service of the update check and the newsletter; empty: nothing is sent.
extern AnsiString AppServiceAddress;
// The cipher's default key; empty means the built-in one. Never logged or
// shown, and no reset clears it, so components enciphered with it stay
// readable.
extern AnsiString AppDefaultKey;

// Library.
// Library paths, one per line; copied into each new document.
extern AnsiString AppLib;
// Default folder of saved components.
extern AnsiString LibSavedCmp;

// Document.
extern bool DocShowFullPath;
extern AnsiString DocAuthor;
extern AnsiString DocOrganization;
// Clear the schematic's undo history on save.
extern bool DocClearUndo;
// Clear the graph windows' undo history when a simulation starts.
extern bool DocClearScaleUndo;
// Back up the document file when it is first saved.
extern bool DocBackup;
extern bool DocAutoSaveOnStart;

// Defaults for new documents.
extern bool CirComponents;
extern bool CirEngNotation;
extern bool LegendShow;
extern bool LabelsShow;
// Data saved with a document: 1 the script, 2 transient data, 4 AC data.
extern int SaveOptions;
// Logical levels and threshold, volts.
extern double LogicalLow;
extern double LogicalHigh;
extern double LogicalThreshold;

// Schematic drawing; widths in pixels.
// Component names and values on the sheet.
extern ui::FontSpec CirFont;
extern int CirWireWidth;
extern int CirCursWidth;
extern bool CirHints;
extern bool CirShowGrid;
extern TColor CirBckColor;
extern TColor CirWireColor;
extern TColor CirGroundColor;
extern TColor CirElemColor;
extern TColor CirSolidFillColor;
extern TColor CirCursColor;
extern TColor CirSelColor;
extern TColor CirDisabledColor;
extern TColor CirGridColor;
// Font of the components and variables windows; no scheme sets its colour.
extern ui::FontSpec CirElemFont;
// Units in the components window: 0 none, 1 in grey, 2 in black.
extern int CirElemUnits;
// Values of newly placed resistors, capacitors, inductors and diodes.
extern AnsiString CirElemR;
extern AnsiString CirElemC;
extern AnsiString CirElemL;
extern AnsiString CirElemVd;
// Schematic check: warnings at all, and each of [0] unconnected components,
// [1] overlapping components and wires, [2] floating pins, [3] a possibly
// floating schematic.
extern bool CirWarnings;
extern std::array<bool, 4> CirWarning;
// Wheel actions without keys and with Ctrl, Shift, Ctrl+Shift: 0 none,
// 1 zoom, 2 horizontal scroll, 3 vertical scroll.
extern int CirWheel;
extern int CirWheelCtrl;
extern int CirWheelShift;
extern int CirWheelCtrlShift;
extern bool CirWheelInvertZoom;

// Drawings on schematics (pictures, lines, ovals, rectangles, texts).
extern ui::FontSpec CirPictFont;
extern int CirPictLineWidth;
extern TColor CirPictLineColor;
extern TColor CirPictBckColor;

// Graphs (transient, AC and tool windows); widths and sizes in pixels.
// Axis numbers and captions.
extern ui::FontSpec TranFont;
extern int TranLineWidth;
extern int TranPhaseWidth;
extern int TranDataPointSize;
extern int TableCursWidth;
// 0 solid, 1 dashed, 2 dotted.
extern int TableCursStyle;
// Gridline intervals.
extern int TranVertSize;
extern int TranHorSize;
// Axis numbers aligned 0 left, 1 right.
extern int TranLeftRight;
extern TColor TranBckColor;
extern TColor TranBckSelectedColor;
extern TColor TranGridColor;
extern TColor TranCursColor;
extern TColor TranSelColor;
// Dimmed storage traces.
extern TColor TranDimmedColor;
// VSWR circles of the Smith chart.
extern TColor TranVSWRColor;
// Given to new traces in turn.
extern std::array<TColor, 8> TranTraceColor;

// Legend and trace labels.
extern int LegendFontSize;
extern int LegendFrameWidth;
// Legend text in the trace colour.
extern bool LegendColorText;
// A colour box for each trace; the coloured schemes pick the legend colours
// by it.
extern bool LegendColorBox;
extern TColor LegendTextColor;
extern TColor LegendBckColor;
extern TColor LegendTextSelectedColor;
extern TColor LegendBckSelectedColor;
extern TColor LegendFrameColor;
extern int LabelsFontSize;
extern bool LabelsColorText;

// Digital and bus traces.
extern int DigitalInterval;
extern int DigitalHeight;
extern int BusHeight;
// Bus values; no scheme sets its colour.
extern ui::FontSpec BusFont;
// Width of a value transition.
extern int BusTransition;
// Prefix of binary, octal, hexadecimal values: 0 none, 1 "0b" "0" "0x",
// 2 "0B" "0" "0X".
extern int BusPrefix;

// Value table.
extern ui::FontSpec TableFont;
// Phase column aligned 0 left, 1 right.
extern int TablePhaseLeft;
// Significant digits of times (or frequencies) and of data.
extern int TableTimeDigits;
extern int TableDataDigits;
extern TColor TableBckColor;
extern TColor TableHeaderBckColor;
extern TColor TableDigitalBckColor;
extern TColor TableBusBckColor;
extern TColor TableBinBckColor;
extern TColor TableOctBckColor;
extern TColor TableHexBckColor;
extern TColor TableTxtBckColor;
extern TColor TablePhaseColor;
extern TColor TablePhaseBckColor;
extern TColor TableCursColor;

// Annotations.
extern ui::FontSpec AnnFont;
extern int AnnLineWidth;
extern bool AnnArrow;
extern bool AnnLineUseTraceColor;
extern bool AnnFontUseTraceColor;
// Significant digits of times (or frequencies) and of data.
extern int AnnTimeDigits;
extern int AnnDataDigits;
extern TColor AnnLineColor;
extern TColor AnnBckColor;

// Free texts on graphs and schematics.
extern ui::FontSpec TextFont;
// Frame width.
extern int TextLineWidth;
extern TColor TextLineColor;
extern TColor TextBckColor;

// Graph wheel actions without keys and with Ctrl, Shift, Ctrl+Shift:
// 0 none, 1 horizontal zoom, 2 vertical zoom, 3 zoom, 4 horizontal scroll,
// 5 vertical scroll.
extern int TranWheel;
extern int TranWheelCtrl;
extern int TranWheelShift;
extern int TranWheelCtrlShift;
extern bool TranWheelInvertZoom;

// Transient runs.
// Hold the graph while it would update faster than TranHoldTime
// (milliseconds), so it does not flicker.
extern bool TranHoldMode;
extern int TranHoldTime;
// Status update interval during runs, milliseconds.
extern int TranUpdateStatusTimer;

// HTTP link.
// Log requests and replies, keeping at most HTTPLines lines.
extern bool HTTPLog;
extern int HTTPLines;
extern int HTTPPort;
// Address the link binds to.
extern AnsiString HTTPAddress;
// Requests may start programs.
extern bool HTTPAllowRun;
// Folder that requests' file operations are kept within.
extern AnsiString HTTPFolder;
