/*
 * Checks the process-wide preferences: their start-up values, the defaults that
 * SetDefaultPreferences writes, and the ranges that CheckPreferences enforces. Tables pair the
 * address of each global with its expected value, and helpers walk them to alter or compare
 * everything at once. A typical test first changes the non-colours and marks the colours, then
 * makes one call, then expects both what was written and what was left alone. Section 0 is the
 * general reset, 1 the schematic colours and 2 the graph colours, where the scheme argument picks
 * a column. Since the globals are shared, a fixture restores them around its tests.
 */
#include "Preferences.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Each non-colour preference with its default; keptByReset marks what the
// general reset leaves alone.
struct IntPref {
    // Used only in failure messages, since the loops over the table would otherwise not show which
    // preference was wrong.
    const char* name;
    // Points at the live global, so writing through it changes the preference for the whole
    // process.
    int* value;
    int def;
};
struct BoolPref {
    const char* name;
    bool* value;
    bool def;
    // True for values that section 0 does not write; Restore has to put these back by itself.
    bool keptByReset;
};
struct TextPref {
    const char* name;
    AnsiString* value;
    const char* def;
    bool keptByReset;
};
struct DoublePref {
    const char* name;
    double* value;
    double def;
};
struct FontPref {
    const char* name;
    ui::FontSpec* value;
    const char* face;
    int size;
    // Otherwise its colour stays the one it was made with (black).
    bool colourFromScheme;
};

// Gives two initialisers, the text of the expression and its address, so {PREF(AppRuns), 0} fills
// name, value and def. It works for members and elements too: PREF(CirFont.color) is named
// "CirFont.color".
#define PREF(g) #g, &g

const IntPref kInts[] = {
    {PREF(AppOnStart), 0},        {PREF(AppLastUpdate), 0},        {PREF(AppRuns), 0},
    {PREF(AppDelimiter), 0},      {PREF(SaveOptions), 0},          {PREF(CirWireWidth), 1},
    {PREF(CirCursWidth), 2},      {PREF(CirElemUnits), 1},         {PREF(CirWheel), 1},
    {PREF(CirWheelCtrl), 2},      {PREF(CirWheelShift), 3},        {PREF(CirWheelCtrlShift), 0},
    {PREF(CirPictLineWidth), 1},  {PREF(TranLineWidth), 1},        {PREF(TranPhaseWidth), 1},
    {PREF(TranDataPointSize), 1}, {PREF(TableCursWidth), 2},       {PREF(TableCursStyle), 0},
    {PREF(TranVertSize), 150},    {PREF(TranHorSize), 100},        {PREF(TranLeftRight), 0},
    {PREF(LegendFontSize), 8},    {PREF(LegendFrameWidth), 2},     {PREF(LabelsFontSize), 8},
    {PREF(DigitalInterval), 8},   {PREF(DigitalHeight), 14},       {PREF(BusHeight), 16},
    {PREF(BusTransition), 2},     {PREF(BusPrefix), 0},            {PREF(TablePhaseLeft), 1},
    {PREF(TableTimeDigits), 6},   {PREF(TableDataDigits), 6},      {PREF(AnnLineWidth), 1},
    {PREF(AnnTimeDigits), 6},     {PREF(AnnDataDigits), 6},        {PREF(TextLineWidth), 1},
    {PREF(TranWheel), 1},         {PREF(TranWheelCtrl), 2},        {PREF(TranWheelShift), 4},
    {PREF(TranWheelCtrlShift), 5}, {PREF(TranHoldTime), 300},      {PREF(TranUpdateStatusTimer), 500},
    {PREF(HTTPLines), 100},       {PREF(HTTPPort), 80},
};

// The CirWarning elements do not share one default: the element at index 2 starts false, the
// others true.
const BoolPref kBools[] = {
    {PREF(AppBeep), true, false},
    {PREF(AppTopToolBars), false, false},
    {PREF(AppNewUpdate), true, false},
    {PREF(AppShowRegistry), true, true},
    {PREF(AppShowSubscribe), true, true},
    {PREF(AppSaveOptionsReminder), true, true},
    {PREF(AppLogicalLevelsReminder), true, true},
    {PREF(DocShowFullPath), false, false},
    {PREF(DocClearUndo), true, false},
    {PREF(DocClearScaleUndo), true, false},
    {PREF(DocBackup), true, false},
    {PREF(DocAutoSaveOnStart), false, false},
    {PREF(CirComponents), true, false},
    {PREF(CirEngNotation), true, false},
    {PREF(LegendShow), true, false},
    {PREF(LabelsShow), true, false},
    {PREF(CirHints), true, false},
    {PREF(CirShowGrid), true, false},
    {PREF(CirWarnings), true, false},
    {"CirWarning[0]", &CirWarning[0], true, false},
    {"CirWarning[1]", &CirWarning[1], true, false},
    {"CirWarning[2]", &CirWarning[2], false, false},
    {"CirWarning[3]", &CirWarning[3], true, false},
    {PREF(CirWheelInvertZoom), false, false},
    {PREF(LegendColorText), true, false},
    {PREF(LegendColorBox), false, false},
    {PREF(LabelsColorText), true, false},
    {PREF(AnnArrow), true, false},
    {PREF(AnnLineUseTraceColor), true, false},
    {PREF(AnnFontUseTraceColor), false, false},
    {PREF(TranWheelInvertZoom), false, false},
    {PREF(TranHoldMode), true, false},
    {PREF(HTTPLog), true, false},
    {PREF(HTTPAllowRun), false, false},
};

const TextPref kTexts[] = {
    {PREF(CustomColors), "", true},
    {PREF(AppServiceAddress), "", false},
    {PREF(AppDefaultKey), "", true},
    {PREF(AppLib), "", false},
    {PREF(LibSavedCmp), "", false},
    {PREF(DocAuthor), "Unknown", false},
    {PREF(DocOrganization), "Unknown", false},
    {PREF(CirElemR), "1k", false},
    {PREF(CirElemC), "1n", false},
    {PREF(CirElemL), "1u", false},
    {PREF(CirElemVd), "0", false},
    {PREF(HTTPAddress), "127.0.0.1", false},
    {PREF(HTTPFolder), "", false},
};

const DoublePref kDoubles[] = {
    {PREF(LogicalLow), 0.0},
    {PREF(LogicalHigh), 5.0},
    {PREF(LogicalThreshold), 2.5},
};

// The fonts marked true have their colour as a row in one of the scheme tables below. The four
// marked false have none, so the two must be kept in step when a font is added.
const FontPref kFonts[] = {
    {PREF(ScriptFont), "Courier New", 10, false},  {PREF(CodeFont), "Courier New", 10, false},
    {PREF(CirFont), "MS Sans Serif", 10, true},    {PREF(CirElemFont), "MS Sans Serif", 8, false},
    {PREF(CirPictFont), "MS Sans Serif", 12, true}, {PREF(TranFont), "MS Sans Serif", 8, true},
    {PREF(BusFont), "MS Sans Serif", 8, false},    {PREF(TableFont), "MS Sans Serif", 10, true},
    {PREF(AnnFont), "MS Sans Serif", 8, true},     {PREF(TextFont), "MS Sans Serif", 16, true},
};

// A colour on white (0), on black (1), in greys (2).
struct SchemeRow {
    const char* name;
    TColor* value;
    // Indexed directly by the scheme argument, 0 to 2. Values hold red in the lowest byte, so
    // 0x0000FF is red and 0xFF0000 is blue.
    TColor scheme[3];
};

// Exactly the colours section 1 writes, including those inside CirFont and CirPictFont. A colour
// that belongs to the section but is not listed here would go unchecked.
const SchemeRow kSchematicColours[] = {
    {PREF(CirBckColor), {0xFFFFFF, 0x000000, 0xFFFFFF}},
    {PREF(CirWireColor), {0x008000, 0x008000, 0x000000}},
    {PREF(CirGroundColor), {0x008000, 0x008000, 0x000000}},
    {PREF(CirElemColor), {0xFF0000, 0xFFFF00, 0x000000}},
    {PREF(CirSolidFillColor), {0x00FFFF, 0xFF0000, 0xFFFFFF}},
    {PREF(CirFont.color), {0x000000, 0x00FFFF, 0x808080}},
    {PREF(CirCursColor), {0x0000FF, 0x0000FF, 0x808080}},
    {PREF(CirSelColor), {0x008FFF, 0xFFFFFF, 0x808080}},
    {PREF(CirDisabledColor), {0xC0C0C0, 0x808080, 0xDDDDDD}},
    {PREF(CirGridColor), {0xFF0000, 0xFF0000, 0xC0C0C0}},
    {PREF(CirPictLineColor), {0xFF0000, 0xFFFF00, 0x000000}},
    {PREF(CirPictBckColor), {0xFFFFFF, 0x000000, 0xFFFFFF}},
    {PREF(CirPictFont.color), {0xFF0000, 0x00FFFF, 0x000000}},
};

// The colours section 2 writes, apart from the legend, which depends on a flag as well. Apart from
// the cursor, the table view's colours are the same in schemes 0 and 1, so it stays light even
// when the graphs are black.
const SchemeRow kGraphColours[] = {
    {PREF(TranBckColor), {0xFFFFFF, 0x000000, 0xFFFFFF}},
    {PREF(TranBckSelectedColor), {0xFFEEEE, 0xFF0000, 0xF8F8F8}},
    {PREF(TranGridColor), {0x000000, 0x808080, 0x000000}},
    {PREF(TranFont.color), {0x000000, 0xC0C0C0, 0x808080}},
    {PREF(TranCursColor), {0xFF0000, 0xFFFFFF, 0x808080}},
    {PREF(TranSelColor), {0x808080, 0x0000FF, 0x808080}},
    {PREF(TranDimmedColor), {0xC0C0C0, 0x808080, 0xDDDDDD}},
    {PREF(TranVSWRColor), {0x0000FF, 0x0000FF, 0x000000}},
    {PREF(TranTraceColor[0]), {0xFF0000, 0x00FF00, 0x000000}},
    {PREF(TranTraceColor[1]), {0x008000, 0xFFFF00, 0x222222}},
    {PREF(TranTraceColor[2]), {0x0000FF, 0x00FFFF, 0x444444}},
    {PREF(TranTraceColor[3]), {0x800080, 0xFF00FF, 0x666666}},
    {PREF(TranTraceColor[4]), {0x00FF00, 0x0000FF, 0x888888}},
    {PREF(TranTraceColor[5]), {0x008080, 0xFFFFFF, 0xAAAAAA}},
    {PREF(TranTraceColor[6]), {0x000080, 0xF0CAA6, 0xCCCCCC}},
    {PREF(TranTraceColor[7]), {0x808080, 0x008000, 0xDDDDDD}},
    {PREF(TableFont.color), {0x000000, 0x000000, 0x000000}},
    {PREF(TableBckColor), {0xFFFFFF, 0xFFFFFF, 0xFFFFFF}},
    {PREF(TableHeaderBckColor), {0xDDDDDD, 0xDDDDDD, 0xF8F8F8}},
    {PREF(TableDigitalBckColor), {0xFFFFCF, 0xFFFFCF, 0xEEEEEE}},
    {PREF(TableBusBckColor), {0xFFCFFF, 0xFFCFFF, 0xDDDDDD}},
    {PREF(TableBinBckColor), {0xFFFFCF, 0xFFFFCF, 0xF8F8F8}},
    {PREF(TableOctBckColor), {0xCFFFFF, 0xCFFFFF, 0xEEEEEE}},
    {PREF(TableHexBckColor), {0xFFCFFF, 0xFFCFFF, 0xE8E8E8}},
    {PREF(TableTxtBckColor), {0xCFFFCF, 0xCFFFCF, 0xDDDDDD}},
    {PREF(TablePhaseColor), {0xFF0000, 0xFF0000, 0x000000}},
    {PREF(TablePhaseBckColor), {0xEEEEEE, 0xEEEEEE, 0xEEEEEE}},
    {PREF(TableCursColor), {0xC0C0C0, 0xFFFF00, 0x000000}},
    {PREF(AnnLineColor), {0x808080, 0xC0C0C0, 0x808080}},
    {PREF(AnnBckColor), {0xFFFFFF, 0xFFFFFF, 0xFFFFFF}},
    {PREF(AnnFont.color), {0x808080, 0x000000, 0x808080}},
    {PREF(TextLineColor), {0x808080, 0xC0C0C0, 0x808080}},
    {PREF(TextBckColor), {0xFFFFFF, 0xFFFFFF, 0xFFFFFF}},
    {PREF(TextFont.color), {0x808080, 0x000000, 0x808080}},
};

// The legend, part of the graph scheme, by LegendColorBox.
struct LegendRow {
    const char* name;
    TColor* value;
    TColor withoutBox[3];
    TColor withBox[3];
};

// The flag matters most on black: without boxes the legend is light text on black, with them it is
// black text on white as in scheme 0. The frame and the selected text are the same either way.
const LegendRow kLegendColours[] = {
    {PREF(LegendTextColor), {0x000000, 0xC0C0C0, 0x808080}, {0x000000, 0x000000, 0x808080}},
    {PREF(LegendBckColor), {0xFFFFFF, 0x000000, 0xFFFFFF}, {0xFFFFFF, 0xFFFFFF, 0xFFFFFF}},
    {PREF(LegendTextSelectedColor), {0xFFFFFF, 0xFFFFFF, 0xFFFFFF}, {0xFFFFFF, 0xFFFFFF, 0xFFFFFF}},
    {PREF(LegendBckSelectedColor), {0xFFEEEE, 0xFF0000, 0x808080}, {0x800000, 0x800000, 0x808080}},
    {PREF(LegendFrameColor), {0x808080, 0x808080, 0x808080}, {0x808080, 0x808080, 0x808080}},
};

#undef PREF

// A colour no scheme uses: "not touched".
constexpr TColor kMarker = 0x123456;
// No scheme for that section: every colour is kMarker.
constexpr int kMarked = -1;

// The general reset comes first because it sets LegendColorBox to false, and section 2 reads that
// flag to choose the legend colours. In the other order a flag left true would give the legend its
// colours for boxes.
void StartupDefaults()
{
    SetDefaultPreferences(0, 0);
    SetDefaultPreferences(1, 0);
    SetDefaultPreferences(2, 1);
}

// What ChangeNonColours makes of a default.
int Changed(int v) { return v + 7; }
// Needs its own overload: as an int, true would become 8, which turns back into true, and the
// preference would not change.
bool Changed(bool v) { return !v; }
// The suffix makes even an empty default differ: "" becomes "~x" and "Unknown" becomes
// "Unknown~x".
AnsiString Changed(const char* v) { return AnsiString(v) + "~x"; }
// The defaults and 1.25 are exact in binary, so sums such as 2.5 + 1.25 = 3.75 can be compared
// with plain equality.
double Changed(double v) { return v + 1.25; }

// This also turns LegendColorBox to true, so a test that needs a certain legend must set the flag
// after this call.
void ChangeNonColours()
{
    for (const auto& p : kInts)
        *p.value = Changed(p.def);
    for (const auto& p : kBools)
        *p.value = Changed(p.def);
    for (const auto& p : kTexts)
        *p.value = Changed(p.def);
    for (const auto& p : kDoubles)
        *p.value = Changed(p.def);
    // The font's colour is left out on purpose: it is either marked by MarkColours or expected to
    // stay black.
    for (const auto& p : kFonts) {
        p.value->name = Changed(p.face).str();
        p.value->size = Changed(p.size);
        p.value->bold = p.value->italic = p.value->underline = p.value->strikeout = true;
        p.value->height = 20;
    }
}

// Every non-colour preference at its default, or changed; kept ones changed
// when keptChanged.
void ExpectNonColours(bool changed, bool keptChanged)
{
    for (const auto& p : kInts)
        EXPECT_EQ(*p.value, changed ? Changed(p.def) : p.def) << p.name;
    // The condition groups as (changed || (kept && keptChanged)) ? ... : ..., so with (false,
    // true) only the kept flags are expected to differ from their defaults.
    for (const auto& p : kBools)
        EXPECT_EQ(*p.value, changed || (p.keptByReset && keptChanged) ? Changed(p.def) : p.def) << p.name;
    for (const auto& p : kTexts)
        EXPECT_EQ(*p.value, changed || (p.keptByReset && keptChanged) ? Changed(p.def) : AnsiString(p.def))
            << p.name;
    for (const auto& p : kDoubles)
        EXPECT_EQ(*p.value, changed ? Changed(p.def) : p.def) << p.name;
    // A default font has height 0 and no style set; a changed one has height 20 and all four
    // styles, so a reset that forgets one of these members is noticed.
    for (const auto& p : kFonts) {
        const ui::FontSpec& f = *p.value;
        EXPECT_EQ(f.name, changed ? Changed(p.face).str() : p.face) << p.name;
        EXPECT_EQ(f.size, changed ? Changed(p.size) : p.size) << p.name;
        EXPECT_EQ(f.height, changed ? 20 : 0) << p.name;
        for (bool style : {f.bold, f.italic, f.underline, f.strikeout})
            EXPECT_EQ(style, changed) << p.name;
        // Black is expected in both states, since neither ChangeNonColours nor MarkColours touches
        // these fonts' colours.
        if (!p.colourFromScheme) {
            EXPECT_EQ(f.color, 0x000000u) << p.name;
        }
    }
}

// Since the marker appears in no table, a colour still equal to it after a call was not given a
// scheme's value.
void MarkColours()
{
    for (const auto& r : kSchematicColours)
        *r.value = kMarker;
    for (const auto& r : kGraphColours)
        *r.value = kMarker;
    for (const auto& r : kLegendColours)
        *r.value = kMarker;
}

// The colours of the given schemes (kMarked: still marked); the legend as
// for box.
void ExpectColours(int schematic, int graph, bool box)
{
    // The test against kMarked must come before the lookup, because -1 is not a valid index into
    // scheme.
    for (const auto& r : kSchematicColours)
        EXPECT_EQ(*r.value, schematic == kMarked ? kMarker : r.scheme[schematic])
            << r.name << " in scheme " << schematic;
    for (const auto& r : kGraphColours)
        EXPECT_EQ(*r.value, graph == kMarked ? kMarker : r.scheme[graph]) << r.name << " in scheme " << graph;
    // First picks the column set by box, then the scheme in it. The legend follows the graph
    // argument and never the schematic one.
    for (const auto& r : kLegendColours)
        EXPECT_EQ(*r.value, graph == kMarked ? kMarker : (box ? r.withBox : r.withoutBox)[graph])
            << r.name << " in scheme " << graph << (box ? " with" : " without") << " colour boxes";
}

// The preferences are process-wide: each test starts from and leaves the
// start-up state, kept values included.
class Preferences : public ::testing::Test {
protected:
    void SetUp() override { Restore(); }
    // Restoring afterwards as well keeps altered globals from reaching tests that do not use this
    // fixture.
    void TearDown() override { Restore(); }

    static void Restore()
    {
        StartupDefaults();
        // StartupDefaults leaves the kept flags alone, so without this loop a flag changed by one
        // test would still be changed in the next.
        for (const auto& p : kBools)
            if (p.keptByReset)
                *p.value = p.def;
        for (const auto& p : kTexts)
            if (p.keptByReset)
                *p.value = p.def;
    }
};

// Runs before any call in a process of its own.
TEST(PreferencesAtLoad, HoldTheStartUpValues)
{
    // A plain TEST is used because the fixture's SetUp would call SetDefaultPreferences first and
    // hide the values the globals were initialised with.
    ExpectNonColours(false, false);
    ExpectColours(0, 1, false);
}

TEST_F(Preferences, StartUpIsWhiteSchematicAndBlackGraphs)
{
    // Everything is first moved off its default, so a value the start-up calls fail to write
    // cannot pass by already being right.
    MarkColours();
    ChangeNonColours();
    StartupDefaults();
    EXPECT_EQ(CirBckColor, 0xFFFFFFu);
    EXPECT_EQ(TranBckColor, 0x000000u);
    // The scheme 1 column of the trace rows, compared as one whole array so that the number of
    // traces is fixed at eight too.
    const std::array<TColor, 8> traces = {0x00FF00, 0xFFFF00, 0x00FFFF, 0xFF00FF,
                                          0x0000FF, 0xFFFFFF, 0xF0CAA6, 0x008000};
    EXPECT_EQ(TranTraceColor, traces);
    // The kept flags and texts still hold their changed values here, which is why the second
    // argument is true.
    ExpectNonColours(false, true);
    ExpectColours(0, 1, false);
}

TEST_F(Preferences, EachSchemeSetsItsColoursAndNothingElse)
{
    for (bool box : {false, true}) {
        for (int scheme = 0; scheme < 3; ++scheme) {
            ChangeNonColours();
            // Set after ChangeNonColours, which writes this flag too, and before section 2 is
            // applied, which reads it.
            LegendColorBox = box;
            MarkColours();
            SetDefaultPreferences(1, scheme);
            ExpectColours(scheme, kMarked, box);
            // Marked again because section 1 has just written its colours; otherwise section 2
            // could not be shown to leave them alone.
            MarkColours();
            SetDefaultPreferences(2, scheme);
            ExpectColours(kMarked, scheme, box);

            // Widths, sizes, flags, texts and the unschemed fonts' colours
            // stay.
            LegendColorBox = Changed(false);
            // LegendColorBox held the value of box until just now, and only its changed value,
            // true, matches what is expected of all flags here.
            ExpectNonColours(true, true);
        }
    }
}

TEST_F(Preferences, LegendOnBlackFollowsTheColourBoxes)
{
    LegendColorBox = true;
    SetDefaultPreferences(2, 1);
    EXPECT_EQ(LegendBckColor, 0xFFFFFFu);
    EXPECT_EQ(LegendTextColor, 0x000000u);
    LegendColorBox = false;
    // The section is applied again because the legend colours are stored values: changing the flag
    // alone does not alter them.
    SetDefaultPreferences(2, 1);
    EXPECT_EQ(LegendBckColor, 0x000000u);
    EXPECT_EQ(LegendTextColor, 0xC0C0C0u);
}

TEST_F(Preferences, GeneralResetKeepsColoursCustomColoursFlagsAndKey)
{
    // The scheme argument plays no part in the general reset.
    for (int scheme : {0, 2, 7}) {
        // Done again in each round, since the previous reset put the defaults back and would hide
        // a reset that does nothing.
        ChangeNonColours();
        MarkColours();
        SetDefaultPreferences(0, scheme);
        ExpectNonColours(false, true);
        // Colours that live inside fonts, such as TextFont.color, must stay marked as well,
        // although the reset rewrites those fonts' name, size and style.
        ExpectColours(kMarked, kMarked, false);
    }
}

TEST_F(Preferences, UnknownSectionOrSchemeChangesNothing)
{
    // Takes the nearest values outside schemes 0 to 2 and sections 0 to 2, then the extreme ints,
    // where an unchecked index would reach far outside a table.
    const struct {
        int section, scheme;
    } cases[] = {{1, -1}, {1, 3}, {2, -1}, {2, 3}, {3, 0}, {-1, 0}, {INT_MIN, INT_MAX}};
    for (const auto& c : cases) {
        ChangeNonColours();
        MarkColours();
        SetDefaultPreferences(c.section, c.scheme);
        ExpectNonColours(true, true);
        ExpectColours(kMarked, kMarked, false);
    }
}

TEST_F(Preferences, CheckOnDefaultsChangesNothing)
{
    // Runs all nine pairs of schemes, as the schematic and the graphs are chosen independently.
    for (int schematic = 0; schematic < 3; ++schematic) {
        for (int graph = 0; graph < 3; ++graph) {
            SetDefaultPreferences(1, schematic);
            SetDefaultPreferences(2, graph);
            EXPECT_TRUE(CheckPreferences());
            ExpectNonColours(false, false);
            ExpectColours(schematic, graph, false);
        }
    }
}

// Range (inclusive) and the replacements below and above it.
struct Clamp {
    // For a font this is the font's name, while the value checked is its size.
    const char* name;
    int* value;
    int lo, hi;
    int below, above;
};

// The replacement is often neither the nearest limit nor the default: CirWireWidth 11 becomes 1,
// not 10, and a ScriptFont size of 0 becomes 12 although its default is 10. Only a few rows treat
// the two sides differently: TranVertSize 19 becomes 20, but 10001 becomes 150. Each replacement
// lies inside its own range, so a second check accepts it.
const Clamp kClamps[] = {
    {"ScriptFont", &ScriptFont.size, 1, 200, 12, 12},
    {"CodeFont", &CodeFont.size, 1, 200, 12, 12},
    {"CirFont", &CirFont.size, 1, 100, 10, 10},
    {"CirWireWidth", &CirWireWidth, 1, 10, 1, 1},
    {"CirCursWidth", &CirCursWidth, 1, 10, 2, 2},
    {"CirElemFont", &CirElemFont.size, 1, 100, 8, 8},
    {"CirElemUnits", &CirElemUnits, 0, 2, 2, 2},
    {"CirWheel", &CirWheel, 0, 3, 1, 1},
    {"CirWheelCtrl", &CirWheelCtrl, 0, 3, 2, 2},
    {"CirWheelShift", &CirWheelShift, 0, 3, 3, 3},
    {"CirWheelCtrlShift", &CirWheelCtrlShift, 0, 3, 0, 0},
    {"CirPictFont", &CirPictFont.size, 1, 200, 12, 12},
    {"CirPictLineWidth", &CirPictLineWidth, 1, 100, 1, 1},
    {"TranFont", &TranFont.size, 1, 100, 10, 10},
    {"TranLineWidth", &TranLineWidth, 1, 30, 1, 1},
    {"TranPhaseWidth", &TranPhaseWidth, 1, 30, 1, 1},
    {"TranDataPointSize", &TranDataPointSize, 1, 8, 1, 1},
    {"TableCursWidth", &TableCursWidth, 1, 8, 1, 1},
    {"TranVertSize", &TranVertSize, 20, 10000, 20, 150},
    {"TranHorSize", &TranHorSize, 25, 10000, 25, 100},
    {"TranLeftRight", &TranLeftRight, 0, 1, 0, 0},
    {"LegendFontSize", &LegendFontSize, 1, 100, 8, 8},
    {"LegendFrameWidth", &LegendFrameWidth, 1, 10, 2, 2},
    {"LabelsFontSize", &LabelsFontSize, 1, 100, 8, 8},
    {"DigitalInterval", &DigitalInterval, 0, 200, 8, 8},
    {"DigitalHeight", &DigitalHeight, 4, 200, 14, 14},
    {"BusHeight", &BusHeight, 4, 200, 16, 16},
    {"BusFont", &BusFont.size, 1, 100, 8, 8},
    {"BusTransition", &BusTransition, 1, 10, 2, 2},
    {"BusPrefix", &BusPrefix, 0, 2, 0, 0},
    {"TableFont", &TableFont.size, 1, 200, 10, 10},
    {"TablePhaseLeft", &TablePhaseLeft, 0, 1, 1, 1},
    {"TableTimeDigits", &TableTimeDigits, 0, 12, 6, 6},
    {"TableDataDigits", &TableDataDigits, 0, 12, 6, 6},
    {"AnnFont", &AnnFont.size, 1, 100, 12, 12},
    {"AnnLineWidth", &AnnLineWidth, 1, 10, 1, 1},
    {"AnnTimeDigits", &AnnTimeDigits, 0, 12, 6, 6},
    {"AnnDataDigits", &AnnDataDigits, 0, 12, 6, 6},
    {"TextFont", &TextFont.size, 1, 200, 12, 12},
    {"TextLineWidth", &TextLineWidth, 1, 10, 1, 1},
    {"TranWheel", &TranWheel, 0, 5, 1, 1},
    {"TranWheelCtrl", &TranWheelCtrl, 0, 5, 4, 4},
    {"TranWheelShift", &TranWheelShift, 0, 5, 2, 2},
    {"TranWheelCtrlShift", &TranWheelCtrlShift, 0, 5, 5, 5},
    {"TranHoldTime", &TranHoldTime, 0, 1000, 0, 1000},
    {"TranUpdateStatusTimer", &TranUpdateStatusTimer, 100, 1000, 500, 500},
    {"HTTPLines", &HTTPLines, 10, 10000, 10, 10},
};

TEST_F(Preferences, CheckKeepsTheRangeAndReplacesWhatLiesOutside)
{
    for (const auto& c : kClamps) {
        // Probes both limits, the first value beyond each, and the extreme ints. For CirElemUnits,
        // 0 and 2 are kept, while -1 and 3 both become 2.
        const struct {
            int set;
            bool inRange;
            int expected;
        } probes[] = {
            {c.lo, true, c.lo},          {c.hi, true, c.hi},          {c.lo - 1, false, c.below},
            {c.hi + 1, false, c.above},  {INT_MIN, false, c.below},   {INT_MAX, false, c.above},
        };
        for (const auto& p : probes) {
            // Puts all other values back in range, so the result of the check depends on this one
            // probe alone.
            StartupDefaults();
            *c.value = p.set;
            // This call also does the replacing, so it must come before the value is compared.
            EXPECT_EQ(CheckPreferences(), p.inRange) << c.name << " = " << p.set;
            EXPECT_EQ(*c.value, p.expected) << c.name << " = " << p.set;
            // The next check finds nothing more to do.
            EXPECT_TRUE(CheckPreferences()) << c.name << " = " << p.set;
        }
    }
}

TEST_F(Preferences, CheckReplacesEveryFaultInOnePassAndOnlyThose)
{
    // Colours and non-colours start away from their defaults, so a check that simply reset
    // everything would be noticed.
    MarkColours();
    ChangeNonColours();
    for (const auto& c : kClamps)
        *c.value = c.hi + 1;
    // Unchecked values stay whatever they are.
    HTTPPort = -1;
    TableCursStyle = 99;
    AppOnStart = -3;
    SaveOptions = 1000;
    LogicalLow = 1e300;
    // A single call has to deal with all the values at once; stopping at the first bad one would
    // leave later rows at hi + 1.
    EXPECT_FALSE(CheckPreferences());
    // For example TranHorSize goes from 10001 to 100 and TranHoldTime from 1001 to 1000.
    for (const auto& c : kClamps)
        EXPECT_EQ(*c.value, c.above) << c.name;
    EXPECT_EQ(HTTPPort, -1);
    EXPECT_EQ(TableCursStyle, 99);
    EXPECT_EQ(AppOnStart, -3);
    EXPECT_EQ(SaveOptions, 1000);
    EXPECT_EQ(LogicalLow, 1e300);
    ExpectColours(kMarked, kMarked, false);
    // A font keeps its name and style when its size is replaced.
    EXPECT_EQ(TextFont.name, "MS Sans Serif~x");
    // Bold was switched on by ChangeNonColours and is off by default, so it shows that only the
    // size was replaced, from 201 to 12.
    EXPECT_TRUE(TextFont.bold);
    // The odd values left in HTTPPort, TableCursStyle and the others do not count as faults, so
    // the second check succeeds.
    EXPECT_TRUE(CheckPreferences());
}

}  // namespace
