/*
 * Checks the grids that a document draws behind its trace diagrams and along its magnitude, phase
 * and frequency axes. Each test puts traces or scale ranges into a CGuiDoc, calls a drawing method
 * on a recording canvas and compares the calls with expected pixel positions and labels. Read
 * condenses the call log into lines and labels in drawing order, with dots reduced to sets of rows
 * and columns. The positions hold only for the spacing preferences, globals that GridPrefs sets
 * and puts back, and for the 10-pixel font that Canvas selects.
 */
#include "GuiTest.h"

#include "AW.h"
#include "Doc.h"
#include "GuiDoc.h"
#include "Preferences.h"
#include "RecordingCanvas.h"
#include "Scale.h"
#include "TestNumbers.h"
#include "Tran.h"
#include "Traces.h"
#include "WinSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <set>
#include <string>
#include <tuple>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace gui_doc_grids_test {

using guitest::kInf;
using guitest::kNaN;
using guitest::WithProgram;

using Golden = std::vector<std::string>;

// Grid calls as "line x1,y1-x2,y2" and "text x,y label"; single dots are
// counted apart. The fake metrics give a 10-pixel font 5 pixels a
// character.
struct Grid {
    // In drawing order, so a comparison with a golden list also fixes the order: grids go from the
    // bottom line up or from left to right, with each label right after its line.
    Golden items;
    // Sets forget the order and number of dots; a test that cares how many were drawn has to count
    // the calls.
    std::set<int> dotRows, dotColumns;
};

// A MoveTo only notes the start point and the LineTo after it completes the item. Calls of other
// kinds are dropped, so a test that expects an untouched canvas has to look at Calls() and not at
// this result.
Grid Read(const ui::RecordingCanvas& canvas)
{
    Grid g;
    std::string from;
    for (const std::string& call : canvas.Calls()) {
        int x, y;
        char text[64];
        if (std::sscanf(call.c_str(), "MoveTo %d,%d", &x, &y) == 2) {
            from = std::to_string(x) + "," + std::to_string(y);
        } else if (std::sscanf(call.c_str(), "LineTo %d,%d", &x, &y) == 2) {
            // The start point stays as it was, so a second LineTo without a MoveTo between them
            // would be listed from the old start.
            g.items.push_back("line " + from + "-" + std::to_string(x) + "," + std::to_string(y));
        } else if (std::sscanf(call.c_str(), "TextOut %d,%d \"%63[^\"]\"", &x, &y, text) == 3) {
            // The scan stops at the closing quote or after 63 characters, which leaves room for
            // the terminating null. It needs at least one character, so an empty label would not
            // be listed.
            g.items.push_back("text " + std::to_string(x) + "," + std::to_string(y) + " " + text);
        } else if (std::sscanf(call.c_str(), "SetPixel %d,%d", &x, &y) == 2) {
            // A whole row of dots shares one y and becomes a single entry in dotRows, and likewise
            // a column in dotColumns.
            g.dotRows.insert(y);
            g.dotColumns.insert(x);
        }
    }
    return g;
}

// Preferences at the values the golden lists were worked out with.
struct GridPrefs {
    // Member initializers run before the constructor body, so these hold the values in force
    // before the body overwrites the globals.
    int hor = TranHorSize, vert = TranVertSize, side = TranLeftRight;
    GridPrefs() { TranHorSize = 100, TranVertSize = 150, TranLeftRight = 0; }
    // Runs on every way out of the test's block, also after a failed ASSERT, which merely returns,
    // so changed preferences do not leak into the next test.
    ~GridPrefs() { TranHorSize = hor, TranVertSize = vert, TranLeftRight = side; }
};

// The state the golden lists start from: the font height sets label offsets and limits, and the
// dotted pen is what the phase tests expect to find again after drawing.
struct Canvas : ui::RecordingCanvas {
    Canvas()
    {
        font.height = 10;
        pen.style = ui::TPenStyle::Dot;
    }
};

// Appends a trace to the document's list and leaves its other fields at their defaults. The tests
// use the returned pointer to adjust the trace and never delete it.
CTrace* AddTrace(CGuiDoc& doc, double scale, double mid)
{
    CTraces* traces = doc.m_doc->m_tran->m_traces;
    auto* t = new CTrace(traces);
    t->m_scale = scale;
    t->m_mid = mid;
    traces->Add(t);
    return t;
}

// A pane 200 pixels high whose band spans it: lines every half unit of a
// scale of 1, labels under their lines and none in the last two font
// heights.
TEST(GuiDocGrids, TranPaneLabelsOnlyACommonScale)
{
    WithProgram([] {
        GridPrefs prefs;
        CGuiDoc doc;
        // The band's height is read from here, the drawing area from the rectangle passed to the
        // call. Both are 200 in this test; a case further down sets them apart, 200 against 19.
        doc.GetAW(0)->m_plotHeight = 200;
        CTrace* a = AddTrace(doc, 1, 0);
        CTrace* b = AddTrace(doc, 2, 0);
        CTrace* c = AddTrace(doc, 2, 0);
        // Half the band, 100 pixels, stands for one scale value. At scale 1 the line at y 150 is
        // 50 pixels below the centre and reads -50/100 = -0.5.
        const Golden byA = {"line 0,200-300,200", "line 0,150-300,150", "text 6,151 -500e-3", "line 0,100-300,100",
                            "text 6,101 0", "line 0,50-300,50", "text 6,51 500e-3"};
        // The same lines at scale 2: 50 pixels are now a whole unit, so only the labels change.
        const Golden byB = {"line 0,200-300,200", "line 0,150-300,150", "text 6,151 -1", "line 0,100-300,100",
                            "text 6,101 0", "line 0,50-300,50", "text 6,51 1"};
        // The result tells whether the traces that count share one scale. Selected traces count
        // alone if there are any, otherwise all plotted ones do: scales 1, 2 and 2 disagree with
        // nothing selected, while selecting just b and c leaves 2 and 2.
        const struct {
            const char* what;
            bool aSel, bSel, cSel;
            bool result;
            Golden golden;
        } cases[] = {
            {"scales differ, nothing selected", false, false, false, false, {}},
            {"the differing traces selected and agreeing", false, true, true, true, byB},
            {"selected traces differ", true, true, false, false, {}},
            {"one selected among differing", false, false, true, true, byB},
        };
        for (const auto& k : cases) {
            SCOPED_TRACE(k.what);
            a->m_selected = k.aSel, b->m_selected = k.bSel, c->m_selected = k.cSel;
            // A new canvas for each case, because the call log keeps growing.
            Canvas canvas;
            EXPECT_EQ(doc.DrawTranGrid(&canvas, {0, 0, 300, 200}, doc.m_tranSettings, 0, true), k.result);
            EXPECT_EQ(Read(canvas).items, k.golden);
        }
        // With b and c out of the plot, a alone decides.
        b->m_plot = c->m_plot = false;
        Canvas canvas;
        // c is still selected from the last case. Being out of the plot it must not count, or the
        // labels would be those of byB.
        EXPECT_TRUE(doc.DrawTranGrid(&canvas, {0, 0, 300, 200}, doc.m_tranSettings, 0, true));
        EXPECT_EQ(Read(canvas).items, byA);
    });
}

TEST(GuiDocGrids, TranNegativeScaleRunsDownwardsWithTrueValues)
{
    WithProgram([] {
        GridPrefs prefs;
        CGuiDoc doc;
        doc.GetAW(0)->m_plotHeight = 200;
        // Values 0 at the top edge, 1 at the centre, 2 at the bottom.
        AddTrace(doc, -1, 1);
        Canvas canvas;
        EXPECT_TRUE(doc.DrawTranGrid(&canvas, {0, 0, 300, 200}, doc.m_tranSettings, 0, true));
        // The value at y is 1 - (100 - y)/100, so y 150 gives 1.5 and y 50 gives 0.5. Lines are
        // still drawn from the bottom up, hence the falling labels.
        const Golden golden = {"line 0,200-300,200", "line 0,150-300,150", "text 6,151 1.5", "line 0,100-300,100",
                               "text 6,101 1", "line 0,50-300,50", "text 6,51 500e-3"};
        EXPECT_EQ(Read(canvas).items, golden);
    });
}

// The XY diagram: its tool traces but the x axis; band 48 - 2*10 - 4 = 24
// pixels, window factor 0.25 and centre term 2 give 0..2 over 48 pixels.
TEST(GuiDocGrids, TranToolWindowUsesWindowScaleAndToolBits)
{
    WithProgram([] {
        GridPrefs prefs;
        CGuiDoc doc;
        CTrace* t = AddTrace(doc, 2, 0);
        // Bit 3 ties a trace to the window of m_xySettings. The trace with bit 4 below belongs
        // elsewhere, and its scale of 9 must not spoil the agreement.
        t->m_tools = 1 << 3;
        CTrace* x = AddTrace(doc, 7, 3);
        x->m_tools = 1 << 3;
        // An x-axis trace does not count either; with its scale of 7 against 2 the call would
        // return false.
        x->m_xy = true;
        AddTrace(doc, 9, 0)->m_tools = 1 << 4;
        CScale* scale = doc.m_xySettings->m_scale;
        scale->m_ys = 0.25;
        scale->m_ym = 2;
        Canvas canvas;
        // With -1 in place of a pane number the traces are picked by their tool bits.
        EXPECT_TRUE(doc.DrawTranGrid(&canvas, {0, 0, 300, 48}, doc.m_xySettings, -1, true));
        // Half the 24-pixel band stands for 2 * 0.25 = 0.5, so a unit takes 24 pixels and a step
        // of 0.5 takes 12. The centre, y 24, reads 1, which makes the line at 36 read 0.5 and the
        // one at 12 read 1.5. The bottom line at 48 stays without a label, as there is no room
        // below it.
        const Golden golden = {"line 0,48-300,48",  "line 0,36-300,36", "text 6,37 500e-3", "line 0,24-300,24",
                               "text 6,25 1",       "line 0,12-300,12", "text 6,13 1.5"};
        EXPECT_EQ(Read(canvas).items, golden);
    });
}

TEST(GuiDocGrids, TranWithoutRoomOrTracesOrFiniteStep)
{
    WithProgram([] {
        GridPrefs prefs;
        // True does not mean that something was drawn: it is also the answer when the scale is
        // usable but the room is lacking. False stands for no trace at all or a scale that is not
        // finite.
        const struct {
            const char* what;
            int band, rectHeight;
            double scale;
            bool withTrace;
            bool result;
        } cases[] = {
            {"no trace", 200, 200, 1, false, false},
            {"band height 0", 0, 200, 1, true, true},
            {"lower than two font heights", 200, 19, 1, true, true},
            {"scale not a number", 200, 200, kNaN, true, false},
            {"infinite scale", 200, 200, kInf, true, false},
        };
        for (const auto& k : cases) {
            SCOPED_TRACE(k.what);
            // A new document for each case, or the traces of earlier cases would pile up.
            CGuiDoc doc;
            doc.GetAW(0)->m_plotHeight = k.band;
            if (k.withTrace)
                AddTrace(doc, k.scale, 0);
            Canvas canvas;
            EXPECT_EQ(doc.DrawTranGrid(&canvas, {0, 0, 300, k.rectHeight}, doc.m_tranSettings, 0, true), k.result);
            EXPECT_TRUE(canvas.Calls().empty());
        }
    });
}

// One band 50 pixels high at y 100: labels down to the band's bottom in a
// tool window, one font height above it in a pane.
TEST(GuiDocGrids, TranSeparatedBandLabelLimits)
{
    WithProgram([] {
        GridPrefs prefs;
        CGuiDoc doc;
        CTrace* t = AddTrace(doc, 1, 0);
        // Bit 4 puts the trace into the window of m_edSettings for the second pass of the loop.
        // Window factor 1 and centre term 0 make it show the same values as the pane.
        t->m_tools = 1 << 4;
        doc.m_edSettings->m_scale->m_ys = 1;
        doc.m_edSettings->m_scale->m_ym = 0;
        // Half of the 50-pixel band, 25 pixels, stands for 1, so a step of 0.5 takes 12.5. The
        // lines lie at 150, 137.5, 125 and 112.5, and the expected pixels drop the fraction.
        const Golden inPane = {"line 0,150-300,150", "line 0,137-300,137", "text 6,138 -500e-3",
                               "line 0,125-300,125", "text 6,126 0",       "line 0,112-300,112",
                               "text 6,113 500e-3"};
        Golden inTool = inPane;
        // Goes in right behind the bottom line, since each label follows its own line in the log.
        inTool.insert(inTool.begin() + 1, "text 6,151 -1");
        for (const auto& [settings, pane, golden] :
             {std::tuple{doc.m_tranSettings, 0, inPane}, std::tuple{doc.m_edSettings, -1, inTool}}) {
            Canvas canvas;
            EXPECT_TRUE(doc.DrawTranGridSeparated(&canvas, {0, 100, 300, 150}, settings, pane, t, true));
            EXPECT_EQ(Read(canvas).items, golden);
        }
        // Without numbers the same lines and no text.
        Canvas canvas;
        EXPECT_TRUE(doc.DrawTranGridSeparated(&canvas, {0, 100, 300, 150}, doc.m_tranSettings, 0, t, false));
        EXPECT_EQ(Read(canvas).items.size(), 4u);

        // Each refusal has a single cause: a digital trace, a band of height 0, no trace, then a
        // scale that is not a number. The mode goes back to analog first, or it would hide the
        // causes after it.
        t->m_mode = tmDigital;
        EXPECT_FALSE(doc.DrawTranGridSeparated(&canvas, {0, 100, 300, 150}, doc.m_tranSettings, 0, t, true));
        t->m_mode = tmAnalog;
        EXPECT_FALSE(doc.DrawTranGridSeparated(&canvas, {0, 100, 300, 100}, doc.m_tranSettings, 0, t, true));
        EXPECT_FALSE(doc.DrawTranGridSeparated(&canvas, {0, 100, 300, 150}, doc.m_tranSettings, 0, nullptr, true));
        t->m_scale = kNaN;
        EXPECT_FALSE(doc.DrawTranGridSeparated(&canvas, {0, 100, 300, 150}, doc.m_tranSettings, 0, t, true));
    });
}

// Magnitude areas 120 pixels high (P = 96, m = 12 pixels of padding).
TEST(GuiDocGrids, ACMagnitudeAxes)
{
    WithProgram([] {
        GridPrefs prefs;
        // The bottom value lies at 120 - 12 = 108 and the top value 96 pixels higher, at 12.
        // Linear 0..96 takes a pixel a unit, so 50 is at 58 and 100 at 8, inside the padding. A
        // ratio of 1000 is 60 dB at 1.6 pixels each, which puts 20 dB at 76. Between 11 and 19 a
        // step of 5 gives 15 and 20; 15 lies at 108 - 96 * log10(15/11) / log10(19/11) = 53.5,
        // expected as 53.
        const struct {
            const char* what;
            bool vlog, db;
            double top, bot;
            bool strip;
            Golden golden;
        } cases[] = {
            {"linear, label over the strip raised", false, false, 96, 0, true,
             {"line 0,108-400,108", "text 6,97 0", "line 0,58-400,58", "text 6,59 50", "line 0,8-400,8",
              "text 6,9 100"}},
            {"linear without the strip", false, false, 96, 0, false,
             {"line 0,108-400,108", "text 6,109 0", "line 0,58-400,58", "text 6,59 50", "line 0,8-400,8",
              "text 6,9 100"}},
            {"dB", true, true, 1000, 1, true,
             {"line 0,108-400,108", "text 6,97 0 dB", "line 0,76-400,76", "text 6,77 20 dB", "line 0,44-400,44",
              "text 6,45 40 dB", "line 0,12-400,12", "text 6,13 60 dB"}},
            {"log within a factor 25: even steps", true, false, 19, 11, true,
             {"line 0,53-400,53", "text 6,54 15", "line 0,2-400,2", "text 6,3 20"}},
            {"log over decades, every second labelled", true, false, 1e4, 1e-2, true,
             {"line 0,108-400,108", "text 6,97 10e-3", "line 0,76-400,76", "text 6,77 1", "line 0,44-400,44",
              "text 6,45 100", "line 0,12-400,12", "text 6,13 10e+3"}},
        };
        for (const auto& k : cases) {
            SCOPED_TRACE(k.what);
            CGuiDoc doc;
            CScale* scale = doc.m_freqSettings->m_scale;
            scale->m_vlog = k.vlog, scale->m_db = k.db;
            scale->m_top = k.top, scale->m_bot = k.bot;
            Canvas canvas;
            // With the strip flag the lowest label, which would start at 109, moves above its line
            // to 97.
            doc.DrawACGrid(&canvas, {0, 0, 400, 120}, doc.m_freqSettings, k.strip, true);
            const Grid g = Read(canvas);
            EXPECT_EQ(g.items, k.golden);
            // Six decades in 96 pixels get 16 each. Every second one has a line and a label; the
            // ones between, 0.1, 10 and 1000, become dot rows at 92, 60 and 28.
            if (k.top == 1e4)
                EXPECT_EQ(g.dotRows, (std::set<int>{92, 60, 28}));
            else
                EXPECT_TRUE(g.dotRows.empty());
        }
    });
}

// Two decades at the finest spacing: sub-decade dot rows at 2..9 of each
// decade, none for the partial decade below the lowest line.
TEST(GuiDocGrids, ACMagnitudeSubDecades)
{
    WithProgram([] {
        GridPrefs prefs;
        CGuiDoc doc;
        // GridPrefs has saved the earlier value already, so this change is undone with the rest.
        TranHorSize = 25;
        CScale* scale = doc.m_freqSettings->m_scale;
        scale->m_vlog = true, scale->m_db = false;
        scale->m_top = 100, scale->m_bot = 1;
        Canvas canvas;
        doc.DrawACGrid(&canvas, {0, 0, 400, 120}, doc.m_freqSettings, true, false);
        const Grid g = Read(canvas);
        EXPECT_EQ(g.items, (Golden{"line 0,108-400,108", "line 0,60-400,60", "line 0,12-400,12"}));
        // A decade takes 48 pixels, so digit d lies 48 * log10(d) above its decade line. Over the
        // line at 108, 2 comes to 93.6 and 9 to 62.2, expected as 93 and 62; the second eight rows
        // repeat this over the line at 60.
        const std::set<int> rows = {93, 85, 79, 74, 70, 67, 64, 62, 45, 37, 31, 26, 22, 19, 16, 14};
        EXPECT_EQ(g.dotRows, rows);
        // Three lines make six calls, a MoveTo and a LineTo each, and every dot row has 50 dots
        // across the width of 400. The set of rows alone would not notice missing or doubled dots.
        EXPECT_EQ(canvas.Calls().size(), 6 + rows.size() * 50);
    });
}

// A phase area of 120 pixels at y 130 (m = 12, P = 96, three divisions).
TEST(GuiDocGrids, ACPhaseSteps)
{
    WithProgram([] {
        GridPrefs prefs;
        // The bottom value lies at 250 - 12 = 238, and 360 degrees take 96 pixels, so a step of
        // 180 takes 48: lines at 238, 190 and 142. Labels end 10 pixels before the right edge and
        // start 12 above their line. "-180" is 20 pixels wide and starts at 400 - 10 - 20 = 370,
        // while "0" starts at 385.
        const struct {
            const char* what;
            double top, bot;
            Golden golden;
        } cases[] = {
            {"-180..180 in 180 degrees", 180, -180,
             {"line 0,238-400,238", "text 370,226 -180", "line 0,190-400,190", "text 385,178 0",
              "line 0,142-400,142", "text 375,130 180"}},
            {"equal ends span 360 above the bottom", 0, 0,
             {"line 0,238-400,238", "text 385,226 0", "line 0,190-400,190", "text 375,178 180",
              "line 0,142-400,142", "text 375,130 360"}},
            {"an axis running downwards keeps its top line", -180, 180,
             {"line 0,238-400,238", "text 375,226 180", "line 0,190-400,190", "text 385,178 0",
              "line 0,142-400,142", "text 370,130 -180"}},
        };
        for (const auto& k : cases) {
            SCOPED_TRACE(k.what);
            CGuiDoc doc;
            doc.m_freqSettings->m_scale->m_pht = k.top;
            doc.m_freqSettings->m_scale->m_phb = k.bot;
            Canvas canvas;
            doc.DrawACPhaseGrid(&canvas, {0, 130, 400, 250}, doc.m_freqSettings, 2, true);
            EXPECT_EQ(Read(canvas).items, k.golden);
            // Pen and font belong to the canvas, so a changed style would carry over into whatever
            // is drawn next.
            EXPECT_EQ(canvas.pen.style, ui::TPenStyle::Dot);
            EXPECT_FALSE(canvas.font.italic);
        }
    });
}

// Over three divisions the step is the first of the fixed set not below
// a third of the span, then multiples of 360.
TEST(GuiDocGrids, ACPhaseStepsComeFromTheFixedSet)
{
    WithProgram([] {
        GridPrefs prefs;
        // A third of 40 is 13.3, which takes the step 15; a third of 3000 is 1000, and the next
        // multiple of 360 is 1080.
        const struct {
            double span, step;
        } cases[] = {{3, 1}, {6, 2}, {12, 5}, {40, 15}, {100, 45}, {270, 90}, {500, 180}, {1000, 360}, {3000, 1080}};
        for (const auto& k : cases) {
            SCOPED_TRACE(k.span);
            CGuiDoc doc;
            doc.m_freqSettings->m_scale->m_pht = k.span / 2;
            doc.m_freqSettings->m_scale->m_phb = -k.span / 2;
            Canvas canvas;
            doc.DrawACPhaseGrid(&canvas, {0, 130, 400, 250}, doc.m_freqSettings, 2, true);
            std::vector<int> labels;
            // The number is what follows the last blank of a text item. Labels come from the
            // bottom up on a rising axis, so the differences below are positive.
            for (const std::string& item : Read(canvas).items)
                if (item.rfind("text", 0) == 0)
                    labels.push_back(std::stoi(item.substr(item.rfind(' ') + 1)));
            // With fewer than two labels the loop after this would compare nothing and pass.
            ASSERT_GE(labels.size(), 2u);
            for (size_t i = 1; i < labels.size(); ++i)
                EXPECT_EQ(labels[i] - labels[i - 1], k.step);
        }
    });
}

TEST(GuiDocGrids, ACPhaseTicksOverMagnitudeAndLowAreas)
{
    WithProgram([] {
        GridPrefs prefs;
        CGuiDoc doc;
        doc.m_freqSettings->m_scale->m_pht = 180;
        doc.m_freqSettings->m_scale->m_phb = -180;
        {
            Canvas canvas;
            // Mode 1 draws ticks over the last 10 pixels at the right edge, x 390 to 400, where
            // mode 2 draws lines across the whole area.
            doc.DrawACPhaseGrid(&canvas, {0, 130, 400, 250}, doc.m_freqSettings, 1, false);
            EXPECT_EQ(Read(canvas).items,
                      (Golden{"line 390,238-400,238", "line 390,190-400,190", "line 390,142-400,142"}));
            // A recorded call carries the pen style it was drawn with: ticks are solid, and the
            // dotted pen is back afterwards.
            EXPECT_NE(canvas.Calls()[1].find("/Solid"), std::string::npos);
            EXPECT_EQ(canvas.pen.style, ui::TPenStyle::Dot);
        }
        // Lower than two label rows: no grid (no division count fits).
        for (const auto& [height, drawn] : {std::pair{10, false}, {23, false}, {24, true}}) {
            // A label row takes 12 pixels, the font height plus 2, so 24 is the first height with
            // room for two.
            SCOPED_TRACE(height);
            for (int mode : {0, 1, 2}) {
                Canvas canvas;
                // Dash is neither the canvas's initial style nor that of the ticks, so finding it
                // again shows that a call which draws nothing leaves the pen alone.
                canvas.pen.style = ui::TPenStyle::Dash;
                doc.DrawACPhaseGrid(&canvas, {0, 130, 400, 130 + height}, doc.m_freqSettings, mode, true);
                EXPECT_EQ(!canvas.Calls().empty(), drawn && mode != 0);
                if (!drawn || mode == 0) {
                    EXPECT_EQ(canvas.pen.style, ui::TPenStyle::Dash);
                }
            }
        }
    });
}

// A plot 600 by 300 with labels in the bottom row (y 286) and, with a
// separating line at 150, under the magnitude area (y 136).
TEST(GuiDocGrids, ACFrequencyAxes)
{
    WithProgram([] {
        GridPrefs prefs;
        // Linear 0..1000 over 600 pixels puts 400 at x 240. Labels start 4 pixels right of their
        // line; at the left edge there is a label but no line. Six decades take 100 pixels each.
        // From 20 to 2000 a decade takes 300, so 100 lies at 300 * log10(5) = 209.7, expected as
        // 209, and the dots before it are 20, 30 and on to 90, at 0, 53 and on to 196.
        const struct {
            const char* what;
            bool hlog;
            double left, right;
            int separator;
            Golden golden;
            std::set<int> dotColumns;
        } cases[] = {
            {"linear", false, 0, 1000, -1,
             {"text 4,286 0", "line 240,0-240,300", "text 244,286 400", "line 480,0-480,300", "text 484,286 800"},
             {}},
            {"linear, two label rows", false, 0, 1000, 150,
             {"text 4,286 0", "text 4,136 0", "line 240,0-240,300", "text 244,286 400", "text 244,136 400",
              "line 480,0-480,300", "text 484,286 800", "text 484,136 800"},
             {}},
            {"log within a factor 20: even steps", true, 100, 1000, -1,
             {"line 361,0-361,300", "text 365,286 400", "line 542,0-542,300", "text 546,286 800"},
             {}},
            {"log decades, every second labelled", true, 1, 1e6, -1,
             {"text 4,286 1", "line 200,0-200,300", "text 204,286 100", "line 400,0-400,300", "text 404,286 10e+3"},
             {100, 300, 500}},
            {"partial decade left of the first line", true, 20, 2000, -1,
             {"line 209,0-209,300", "text 213,286 100", "line 509,0-509,300", "text 513,286 1e+3"},
             {0, 53, 90, 119, 143, 163, 181, 196, 300, 353, 390, 419, 443, 463, 481, 496}},
        };
        for (const auto& k : cases) {
            SCOPED_TRACE(k.what);
            CGuiDoc doc;
            CScale* scale = doc.m_freqSettings->m_scale;
            scale->m_hlog = k.hlog;
            scale->m_left = k.left, scale->m_right = k.right;
            Canvas canvas;
            // A separator of -1 stands for none. One at 150 repeats each label at 150 - 14 = 136,
            // just as the bottom row is at 300 - 14 = 286.
            doc.DrawACVertGrid(&canvas, {0, 0, 600, 300}, doc.m_freqSettings, k.separator, true);
            const Grid g = Read(canvas);
            EXPECT_EQ(g.items, k.golden);
            EXPECT_EQ(g.dotColumns, k.dotColumns);
        }
    });
}

TEST(GuiDocGrids, ACLogFrequencyRepairsAnEmptyRange)
{
    WithProgram([] {
        GridPrefs prefs;
        CGuiDoc doc;
        CScale* scale = doc.m_freqSettings->m_scale;
        scale->m_hlog = true;
        // The right end is below the left. The logarithmic axis keeps the left end, sets the right
        // one to 1e8 and writes that into the settings themselves, so drawing changes the scale
        // here.
        scale->m_left = 100, scale->m_right = 50;
        Canvas canvas;
        doc.DrawACVertGrid(&canvas, {0, 0, 600, 300}, doc.m_freqSettings, -1, true);
        EXPECT_EQ(scale->m_left, 100);
        EXPECT_EQ(scale->m_right, 1e8);
        EXPECT_FALSE(Read(canvas).items.empty());
    });
}

// Ranges that are not finite or not usable draw nothing.
TEST(GuiDocGrids, ACNonFiniteRangesDrawNothing)
{
    WithProgram([] {
        GridPrefs prefs;
        const struct {
            const char* what;
            bool vlog, db, hlog;
            double a, b;
        } cases[] = {
            {"linear NaN", false, false, false, kNaN, 0}, {"linear inf", false, false, false, kInf, 0},
            {"dB of 0", true, true, false, 10, 0},       {"log of -1", true, false, false, 10, -1},
            {"log inf", true, false, false, kInf, 1},    {"empty linear", false, false, false, 5, 5},
        };
        for (const auto& k : cases) {
            SCOPED_TRACE(k.what);
            CGuiDoc doc;
            CScale* scale = doc.m_freqSettings->m_scale;
            scale->m_vlog = k.vlog, scale->m_db = k.db, scale->m_hlog = k.vlog;
            // The same pair serves the magnitude, frequency and phase ranges, so one case tries
            // several axes.
            scale->m_top = k.a, scale->m_bot = k.b;
            scale->m_right = k.a, scale->m_left = k.b;
            scale->m_pht = k.a, scale->m_phb = k.b;
            Canvas canvas;
            doc.DrawACGrid(&canvas, {0, 0, 400, 120}, doc.m_freqSettings, true, true);
            // Phase accepts finite pairs that the other axes refuse: equal ends such as 5 and 5
            // span 360 degrees and would draw. It is therefore called only when an end is not
            // finite.
            if (!std::isfinite(k.a) || !std::isfinite(k.b))
                doc.DrawACPhaseGrid(&canvas, {0, 130, 400, 250}, doc.m_freqSettings, 2, true);
            doc.DrawACVertGrid(&canvas, {0, 0, 600, 300}, doc.m_freqSettings, -1, true);
            EXPECT_TRUE(canvas.Calls().empty());
        }
    });
}

}  // namespace gui_doc_grids_test
