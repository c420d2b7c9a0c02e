/*
 * Holds the program's preferences as plain globals and provides the two operations that act on
 * them in bulk: putting defaults back and replacing out-of-range values. Both are driven by tables
 * that hold pointers to the globals, so a colour or a range is changed in a table row and the
 * loops stay as they are. Defaults that are not colours are assigned one by one, while colours
 * come from three parallel schemes, with part of the legend worked out separately. An initialiser
 * near the end applies the defaults while the program loads, and it relies on the globals being
 * defined above it.
 */
#include "Preferences.h"

AnsiString CustomColors;
ui::FontSpec ScriptFont;
ui::FontSpec CodeFont;

bool AppBeep = true;
int AppOnStart;
bool AppTopToolBars;
bool AppNewUpdate;
int AppLastUpdate;
int AppRuns;
int AppDelimiter;
// This flag and the three after it get their starting value only here, because SetGeneralDefaults
// does not assign them.
bool AppShowRegistry = true;
bool AppShowSubscribe = true;
bool AppSaveOptionsReminder = true;
bool AppLogicalLevelsReminder = true;
AnsiString AppServiceAddress;
AnsiString AppDefaultKey;

AnsiString AppLib;
AnsiString LibSavedCmp;

bool DocShowFullPath;
AnsiString DocAuthor;
AnsiString DocOrganization;
bool DocClearUndo;
bool DocClearScaleUndo;
bool DocBackup;
bool DocAutoSaveOnStart;

bool CirComponents;
bool CirEngNotation;
bool LegendShow;
bool LabelsShow;
int SaveOptions;
double LogicalLow;
double LogicalHigh;
double LogicalThreshold;

ui::FontSpec CirFont;
int CirWireWidth;
int CirCursWidth;
bool CirHints;
bool CirShowGrid;
TColor CirBckColor;
TColor CirWireColor;
TColor CirGroundColor;
TColor CirElemColor;
TColor CirSolidFillColor;
TColor CirCursColor;
TColor CirSelColor;
TColor CirDisabledColor;
TColor CirGridColor;
ui::FontSpec CirElemFont;
int CirElemUnits;
AnsiString CirElemR;
AnsiString CirElemC;
AnsiString CirElemL;
AnsiString CirElemVd;
bool CirWarnings;
std::array<bool, 4> CirWarning;
int CirWheel;
int CirWheelCtrl;
int CirWheelShift;
int CirWheelCtrlShift;
bool CirWheelInvertZoom;

ui::FontSpec CirPictFont;
int CirPictLineWidth;
TColor CirPictLineColor;
TColor CirPictBckColor;

ui::FontSpec TranFont;
int TranLineWidth;
int TranPhaseWidth;
int TranDataPointSize;
int TableCursWidth;
int TableCursStyle;
int TranVertSize;
int TranHorSize;
int TranLeftRight;
TColor TranBckColor;
TColor TranBckSelectedColor;
TColor TranGridColor;
TColor TranCursColor;
TColor TranSelColor;
TColor TranDimmedColor;
TColor TranVSWRColor;
std::array<TColor, 8> TranTraceColor;

int LegendFontSize;
int LegendFrameWidth;
bool LegendColorText;
bool LegendColorBox;
TColor LegendTextColor;
TColor LegendBckColor;
TColor LegendTextSelectedColor;
TColor LegendBckSelectedColor;
TColor LegendFrameColor;
int LabelsFontSize;
bool LabelsColorText;

int DigitalInterval;
int DigitalHeight;
int BusHeight;
ui::FontSpec BusFont;
int BusTransition;
int BusPrefix;

ui::FontSpec TableFont;
int TablePhaseLeft;
int TableTimeDigits;
int TableDataDigits;
TColor TableBckColor;
TColor TableHeaderBckColor;
TColor TableDigitalBckColor;
TColor TableBusBckColor;
TColor TableBinBckColor;
TColor TableOctBckColor;
TColor TableHexBckColor;
TColor TableTxtBckColor;
TColor TablePhaseColor;
TColor TablePhaseBckColor;
TColor TableCursColor;

ui::FontSpec AnnFont;
int AnnLineWidth;
bool AnnArrow;
bool AnnLineUseTraceColor;
bool AnnFontUseTraceColor;
int AnnTimeDigits;
int AnnDataDigits;
TColor AnnLineColor;
TColor AnnBckColor;

ui::FontSpec TextFont;
int TextLineWidth;
TColor TextLineColor;
TColor TextBckColor;

int TranWheel;
int TranWheelCtrl;
int TranWheelShift;
int TranWheelCtrlShift;
bool TranWheelInvertZoom;

bool TranHoldMode;
int TranHoldTime;
int TranUpdateStatusTimer;

bool HTTPLog;
int HTTPLines;
int HTTPPort;
AnsiString HTTPAddress;
bool HTTPAllowRun;
AnsiString HTTPFolder;

namespace {

// Name, size and no style; the colour belongs to the schemes.
void SetFont(ui::FontSpec& font, const char* name, int size)
{
    // The assignment below replaces the whole FontSpec, so the colour has to be carried across it.
    // Without this, resetting section 0 alone would lose the colours that a scheme had set.
    const TColor color = font.color;
    font = ui::FontSpec{};
    font.name = name;
    font.size = size;
    font.color = color;
}

// Reached through section 0 of SetDefaultPreferences. It resets more than appearance: the library
// paths, the author and organization, the run count and the date of the last update check go back
// to their initial values too. A new preference that is not a colour needs a line here, or it
// keeps only its static initial value.
void SetGeneralDefaults()
{
    SetFont(ScriptFont, "Courier New", 10);
    SetFont(CodeFont, "Courier New", 10);

    AppBeep = true;
    AppOnStart = 0;
    AppTopToolBars = false;
    AppNewUpdate = true;
    // Day 0 is 1899-12-30, so the last check counts as far more than a week ago.
    AppLastUpdate = 0;
    AppRuns = 0;
    AppDelimiter = 0;
    AppServiceAddress = "";

    AppLib = "";
    LibSavedCmp = "";

    DocShowFullPath = false;
    DocAuthor = "Unknown";
    DocOrganization = "Unknown";
    DocClearUndo = true;
    DocClearScaleUndo = true;
    DocBackup = true;
    DocAutoSaveOnStart = false;

    CirComponents = true;
    CirEngNotation = true;
    LegendShow = true;
    LabelsShow = true;
    // The option values 1, 2 and 4 are separate bits; 0 selects neither the script nor any data.
    SaveOptions = 0;
    LogicalLow = 0.0;
    LogicalHigh = 5.0;
    // Halfway between the two levels above: (0 + 5) / 2 = 2.5.
    LogicalThreshold = 2.5;

    SetFont(CirFont, "MS Sans Serif", 10);
    CirWireWidth = 1;
    CirCursWidth = 2;
    CirHints = true;
    CirShowGrid = true;
    SetFont(CirElemFont, "MS Sans Serif", 8);
    CirElemUnits = 1;
    CirElemR = "1k";
    CirElemC = "1n";
    CirElemL = "1u";
    CirElemVd = "0";
    CirWarnings = true;
    // Indexed as the header lists the checks, so only [2], floating pins, starts switched off.
    CirWarning = {true, true, false, true};
    CirWheel = 1;
    CirWheelCtrl = 2;
    CirWheelShift = 3;
    CirWheelCtrlShift = 0;
    CirWheelInvertZoom = false;

    SetFont(CirPictFont, "MS Sans Serif", 12);
    CirPictLineWidth = 1;

    SetFont(TranFont, "MS Sans Serif", 8);
    TranLineWidth = 1;
    TranPhaseWidth = 1;
    TranDataPointSize = 1;
    TableCursWidth = 2;
    TableCursStyle = 0;
    TranVertSize = 150;
    TranHorSize = 100;
    TranLeftRight = 0;

    LegendFontSize = 8;
    LegendFrameWidth = 2;
    LegendColorText = true;
    // ApplyLegendScheme reads this flag, so the legend colours depend on its value at the time
    // section 2 is applied.
    LegendColorBox = false;
    LabelsFontSize = 8;
    LabelsColorText = true;

    DigitalInterval = 8;
    DigitalHeight = 14;
    BusHeight = 16;
    SetFont(BusFont, "MS Sans Serif", 8);
    BusTransition = 2;
    BusPrefix = 0;

    SetFont(TableFont, "MS Sans Serif", 10);
    TablePhaseLeft = 1;
    TableTimeDigits = 6;
    TableDataDigits = 6;

    SetFont(AnnFont, "MS Sans Serif", 8);
    AnnLineWidth = 1;
    AnnArrow = true;
    AnnLineUseTraceColor = true;
    AnnFontUseTraceColor = false;
    AnnTimeDigits = 6;
    AnnDataDigits = 6;

    SetFont(TextFont, "MS Sans Serif", 16);
    TextLineWidth = 1;

    // These codes are not those of CirWheel: here 2 is vertical zoom and 4 is horizontal scroll,
    // while on the schematic 2 is horizontal scroll. Values cannot be copied between the two
    // groups.
    TranWheel = 1;
    TranWheelCtrl = 2;
    TranWheelShift = 4;
    TranWheelCtrlShift = 5;
    TranWheelInvertZoom = false;

    TranHoldMode = true;
    TranHoldTime = 300;
    TranUpdateStatusTimer = 500;

    HTTPLog = true;
    HTTPLines = 100;
    HTTPPort = 80;
    // The loopback address: a link bound to it takes connections from this computer only.
    HTTPAddress = "127.0.0.1";
    HTTPAllowRun = false;
    HTTPFolder = "";
}

// One colour of a scheme table: its values on white, on black, in greys.
struct SchemeColor {
    // Points straight at the global, or at the color field of a global font, so applying a row
    // changes the preference at once.
    TColor* target;
    // Indexed by scheme number, 0 to 2. The blue byte is the highest, so 0xFF0000 is blue and
    // 0x0000FF is red.
    TColor value[3];
};

// Font colours are listed beside the plain ones because SetFont leaves them alone. A colour
// without a row keeps its value when the scheme changes.
const SchemeColor kSchematicScheme[] = {
    {&CirBckColor, {0xFFFFFF, 0x000000, 0xFFFFFF}},
    {&CirWireColor, {0x008000, 0x008000, 0x000000}},
    {&CirGroundColor, {0x008000, 0x008000, 0x000000}},
    {&CirElemColor, {0xFF0000, 0xFFFF00, 0x000000}},
    {&CirSolidFillColor, {0x00FFFF, 0xFF0000, 0xFFFFFF}},
    {&CirFont.color, {0x000000, 0x00FFFF, 0x808080}},
    {&CirCursColor, {0x0000FF, 0x0000FF, 0x808080}},
    {&CirSelColor, {0x008FFF, 0xFFFFFF, 0x808080}},
    {&CirDisabledColor, {0xC0C0C0, 0x808080, 0xDDDDDD}},
    {&CirGridColor, {0xFF0000, 0xFF0000, 0xC0C0C0}},
    {&CirPictLineColor, {0xFF0000, 0xFFFF00, 0x000000}},
    {&CirPictBckColor, {0xFFFFFF, 0x000000, 0xFFFFFF}},
    {&CirPictFont.color, {0xFF0000, 0x00FFFF, 0x000000}},
};

// The legend's colours follow LegendColorBox and are set apart; the value
// table stays white in every scheme.
const SchemeColor kGraphScheme[] = {
    {&TranBckColor, {0xFFFFFF, 0x000000, 0xFFFFFF}},
    {&TranBckSelectedColor, {0xFFEEEE, 0xFF0000, 0xF8F8F8}},
    {&TranGridColor, {0x000000, 0x808080, 0x000000}},
    {&TranFont.color, {0x000000, 0xC0C0C0, 0x808080}},
    {&TranCursColor, {0xFF0000, 0xFFFFFF, 0x808080}},
    {&TranSelColor, {0x808080, 0x0000FF, 0x808080}},
    {&TranDimmedColor, {0xC0C0C0, 0x808080, 0xDDDDDD}},
    {&TranVSWRColor, {0x0000FF, 0x0000FF, 0x000000}},
    {&TranTraceColor[0], {0xFF0000, 0x00FF00, 0x000000}},
    {&TranTraceColor[1], {0x008000, 0xFFFF00, 0x222222}},
    {&TranTraceColor[2], {0x0000FF, 0x00FFFF, 0x444444}},
    {&TranTraceColor[3], {0x800080, 0xFF00FF, 0x666666}},
    {&TranTraceColor[4], {0x00FF00, 0x0000FF, 0x888888}},
    {&TranTraceColor[5], {0x008080, 0xFFFFFF, 0xAAAAAA}},
    {&TranTraceColor[6], {0x000080, 0xF0CAA6, 0xCCCCCC}},
    {&TranTraceColor[7], {0x808080, 0x008000, 0xDDDDDD}},
    {&LegendTextSelectedColor, {0xFFFFFF, 0xFFFFFF, 0xFFFFFF}},
    {&LegendFrameColor, {0x808080, 0x808080, 0x808080}},
    {&TableFont.color, {0x000000, 0x000000, 0x000000}},
    {&TableBckColor, {0xFFFFFF, 0xFFFFFF, 0xFFFFFF}},
    {&TableHeaderBckColor, {0xDDDDDD, 0xDDDDDD, 0xF8F8F8}},
    {&TableDigitalBckColor, {0xFFFFCF, 0xFFFFCF, 0xEEEEEE}},
    {&TableBusBckColor, {0xFFCFFF, 0xFFCFFF, 0xDDDDDD}},
    {&TableBinBckColor, {0xFFFFCF, 0xFFFFCF, 0xF8F8F8}},
    {&TableOctBckColor, {0xCFFFFF, 0xCFFFFF, 0xEEEEEE}},
    {&TableHexBckColor, {0xFFCFFF, 0xFFCFFF, 0xE8E8E8}},
    {&TableTxtBckColor, {0xCFFFCF, 0xCFFFCF, 0xDDDDDD}},
    {&TablePhaseColor, {0xFF0000, 0xFF0000, 0x000000}},
    {&TablePhaseBckColor, {0xEEEEEE, 0xEEEEEE, 0xEEEEEE}},
    {&TableCursColor, {0xC0C0C0, 0xFFFF00, 0x000000}},
    {&AnnLineColor, {0x808080, 0xC0C0C0, 0x808080}},
    {&AnnBckColor, {0xFFFFFF, 0xFFFFFF, 0xFFFFFF}},
    {&AnnFont.color, {0x808080, 0x000000, 0x808080}},
    {&TextLineColor, {0x808080, 0xC0C0C0, 0x808080}},
    {&TextBckColor, {0xFFFFFF, 0xFFFFFF, 0xFFFFFF}},
    {&TextFont.color, {0x808080, 0x000000, 0x808080}},
};

// Taking the table by reference keeps its length N, so the loop covers tables of different sizes
// without a count or an end marker.
template <std::size_t N>
void ApplyScheme(const SchemeColor (&table)[N], int scheme)
{
    // The scheme is used as an index unchecked; SetDefaultPreferences has already limited it to 0
    // to 2.
    for (const SchemeColor& c : table)
        *c.target = c.value[scheme];
}

// With colour boxes the legend of the coloured schemes is a white panel
// with black text and a dark selection.
void ApplyLegendScheme(int scheme)
{
    // Read once, when the scheme is applied. Changing LegendColorBox later leaves these colours as
    // they are until section 2 is applied again.
    const bool box = LegendColorBox;
    switch (scheme) {
    case 0:
        LegendTextColor = 0x000000;
        LegendBckColor = 0xFFFFFF;
        LegendBckSelectedColor = box ? 0x800000 : 0xFFEEEE;
        break;
    case 1:
        LegendTextColor = box ? 0x000000 : 0xC0C0C0;
        LegendBckColor = box ? 0xFFFFFF : 0x000000;
        LegendBckSelectedColor = box ? 0x800000 : 0xFF0000;
        break;
    // Only scheme 2 gets here, since the caller rejects other numbers. The greys are the same with
    // and without colour boxes.
    default:
        LegendTextColor = 0x808080;
        LegendBckColor = 0xFFFFFF;
        LegendBckSelectedColor = 0x808080;
        break;
    }
}

// A checked integer (a font by its size): a value below lo becomes below,
// above hi becomes above.
struct IntCheck {
    // For a font this is the address of its size field, so the same loop serves fonts and plain
    // integers.
    int* value;
    // Both ends are valid values.
    int lo, hi;
    // Kept apart so that a row can clamp at one end and fall back to a usual value at the other.
    // TranVertSize does so: 15 becomes 20, but 20000 becomes 150.
    int below, above;
};

// A replacement need not equal the start-up default: ScriptFont starts at size 10, but a size of 0
// becomes 12. Each replacement lies inside its own range, so a second check straight after the
// first finds nothing to change. Keep that true for new rows.
const IntCheck kChecks[] = {
    {&ScriptFont.size, 1, 200, 12, 12},
    {&CodeFont.size, 1, 200, 12, 12},
    {&CirFont.size, 1, 100, 10, 10},
    {&CirWireWidth, 1, 10, 1, 1},
    {&CirCursWidth, 1, 10, 2, 2},
    {&CirElemFont.size, 1, 100, 8, 8},
    {&CirElemUnits, 0, 2, 2, 2},
    {&CirWheel, 0, 3, 1, 1},
    {&CirWheelCtrl, 0, 3, 2, 2},
    {&CirWheelShift, 0, 3, 3, 3},
    {&CirWheelCtrlShift, 0, 3, 0, 0},
    {&CirPictFont.size, 1, 200, 12, 12},
    {&CirPictLineWidth, 1, 100, 1, 1},
    {&TranFont.size, 1, 100, 10, 10},
    {&TranLineWidth, 1, 30, 1, 1},
    {&TranPhaseWidth, 1, 30, 1, 1},
    {&TranDataPointSize, 1, 8, 1, 1},
    {&TableCursWidth, 1, 8, 1, 1},
    {&TranVertSize, 20, 10000, 20, 150},
    {&TranHorSize, 25, 10000, 25, 100},
    {&TranLeftRight, 0, 1, 0, 0},
    {&LegendFontSize, 1, 100, 8, 8},
    {&LegendFrameWidth, 1, 10, 2, 2},
    {&LabelsFontSize, 1, 100, 8, 8},
    {&DigitalInterval, 0, 200, 8, 8},
    {&DigitalHeight, 4, 200, 14, 14},
    {&BusHeight, 4, 200, 16, 16},
    {&BusFont.size, 1, 100, 8, 8},
    {&BusTransition, 1, 10, 2, 2},
    {&BusPrefix, 0, 2, 0, 0},
    {&TableFont.size, 1, 200, 10, 10},
    {&TablePhaseLeft, 0, 1, 1, 1},
    {&TableTimeDigits, 0, 12, 6, 6},
    {&TableDataDigits, 0, 12, 6, 6},
    {&AnnFont.size, 1, 100, 12, 12},
    {&AnnLineWidth, 1, 10, 1, 1},
    {&AnnTimeDigits, 0, 12, 6, 6},
    {&AnnDataDigits, 0, 12, 6, 6},
    {&TextFont.size, 1, 200, 12, 12},
    {&TextLineWidth, 1, 10, 1, 1},
    {&TranWheel, 0, 5, 1, 1},
    {&TranWheelCtrl, 0, 5, 4, 4},
    {&TranWheelShift, 0, 5, 2, 2},
    {&TranWheelCtrlShift, 0, 5, 5, 5},
    {&TranHoldTime, 0, 1000, 0, 1000},
    {&TranUpdateStatusTimer, 100, 1000, 500, 500},
    {&HTTPLines, 10, 10000, 10, 10},
};

// Readers before the main window's first showing see the start-up values.
const bool kStartupDefaults = [] {
    // Section 0 goes first because it sets LegendColorBox, which section 2 reads. Globals in one
    // source file are initialised in the order of their definitions, so this must stay below the
    // variables; placed above them, the constructors of the fonts and strings could run later and
    // wipe the defaults. The schematic starts on white and the graphs on black.
    SetDefaultPreferences(0, 0);
    SetDefaultPreferences(1, 0);
    SetDefaultPreferences(2, 1);
    return true;
}();

}  // namespace

// Section 0 returns before the scheme is looked at, so any scheme number will do for it. The
// colour sections pass the range check first, as the scheme becomes an array index.
void SetDefaultPreferences(int section, int scheme)
{
    if (section == 0) {
        SetGeneralDefaults();
        return;
    }
    // Each SchemeColor row has exactly three values, so another number would read past its end.
    if (scheme < 0 || scheme > 2)
        return;
    if (section == 1) {
        ApplyScheme(kSchematicScheme, scheme);
    } else if (section == 2) {
        ApplyScheme(kGraphScheme, scheme);
        // Fills in the legend text, background and selected background, which kGraphScheme has no
        // rows for.
        ApplyLegendScheme(scheme);
    }
}

// Goes through the whole table even after a replacement, so one call repairs every listed value
// and the result only tells whether any was changed.
bool CheckPreferences()
{
    bool unchanged = true;
    for (const IntCheck& c : kChecks) {
        // A reference, so the assignments below write to the preference itself.
        int& v = *c.value;
        if (v < c.lo) {
            v = c.below;
            unchanged = false;
        } else if (v > c.hi) {
            // Not always the upper limit: HTTPLines of 20000 becomes 10, while TranHoldTime of
            // 5000 becomes 1000.
            v = c.above;
            unchanged = false;
        }
    }
    return unchanged;
}
