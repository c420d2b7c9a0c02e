/*
 * Checks the transient plot window by drawing it into a canvas that records its calls as text,
 * then comparing layout members and recorded lines, fills and texts with pixel values worked out
 * by hand. A Plot sets fixed preferences, then builds document and window; a test changes the
 * document, runs a pass with Draw and inspects the result. Order matters: data goes in before
 * CreateRun, and settings before Draw, which fills in the rectangles that the checks read. The
 * layout test runs a table of setup and check pairs, while the legend test reads pixels from the
 * real paint box instead of recorded calls.
 */
#include "GuiTest.h"
#include "Pixels.h"
#include "TranWinFixture.h"

#include "AW.h"
#include "Data.h"
#include "FastDisplay.h"
#include "Globals.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Preferences.h"
#include "RecordingCanvas.h"
#include "Scale.h"
#include "Trace.h"
#include "TranCurs.h"
#include "TranWin.h"
#include "Traces.h"
#include "Tran.h"
#include "WinSettings.h"
#include "globals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace tran_plot_test {

using guitest::Keep;
using guitest::WithProgram;

// Three different greys, so a recorded fill in one of them cannot be taken for another. Equal
// bytes also read the same in either colour byte order.
constexpr TColor kBack = 0x101010, kSelected = 0x404040, kGrid = 0x808080;

// Preferences the expected pixels were worked out with: the fake metrics
// give a plot font 10 pixels high and 5 wide a character (line height 12),
// labels 12 by 6.
struct PlotPrefs {
    // Members are initialised before the constructor body runs, so each Keep takes hold of its
    // global before the assignments below change it.
    Keep<ui::FontSpec> tranFont{TranFont}, busFont{BusFont};
    Keep<int> labels{LabelsFontSize}, interval{DigitalInterval}, digital{DigitalHeight}, bus{BusHeight},
        vert{TranVertSize}, side{TranLeftRight};
    Keep<TColor> back{TranBckColor}, selected{TranBckSelectedColor}, grid{TranGridColor};
    PlotPrefs()
    {
        TranFont.size = 5;
        BusFont.size = 5;
        LabelsFontSize = 6;
        DigitalInterval = 4;
        DigitalHeight = 10;
        BusHeight = 16;
        TranVertSize = 100;
        TranLeftRight = 0;
        TranBckColor = kBack;
        TranBckSelectedColor = kSelected;
        TranGridColor = kGrid;
        // CursorColumnsClampedToTheScreenLimits expects its clamped columns at -8000 and 8000 with
        // these limits; a change here moves them.
        SetScreenLimits(0, 0, 800, 600);
    }
};

// Member order matters: prefs comes first, so the preferences are in place before the document and
// window are built and outlive both. The window is built on the document's address, so doc must
// stand before win.
struct Plot {
    PlotPrefs prefs;
    CGuiDoc doc;
    std::unique_ptr<TTranWinForm> win;
    ui::RecordingCanvas canvas;
    TRect rect{0, 0, 600, 400};
    CGuiTran* view;
    CWinSettings* settings;

    // Initialisers run in declaration order, so view must stay declared before settings, which is
    // read through it.
    Plot() : win(std::make_unique<TTranWinForm>(nullptr, &doc)), view(doc.m_tranGuiTran), settings(view->m_winSettings)
    {
        // Zero stands for no layout yet: the first pass then shares the height by the panes'
        // ratios instead of keeping their heights. The switches below go off so that a case sees
        // only what it turns on itself.
        doc.m_awLayoutHeight = 0;
        doc.m_labelsShow = false;
        doc.m_tranSelection = false;
        settings->m_vertGrid = false;
        settings->m_horGrid = false;
        settings->m_numbers = false;
        settings->m_legend = false;
        view->m_tableCursors = false;
        view->m_scale->m_start = 0;
        view->m_scale->m_screen = 1e-3;
    }
    // The window goes first, while the canvas, the document and the preferences still exist.
    ~Plot() { win.reset(); }

    // The order of the calls gives the index under which the checks find a trace with At: the
    // first one added is At(0).
    CTrace* Add(const char* name, int mode = tmAnalog, int pane = 0)
    {
        auto* t = new CTrace(view->m_traces);
        t->m_name = name;
        t->m_mode = mode;
        t->m_pane = pane;
        view->m_traces->Add(t);
        return t;
    }
    // Points lie 0.1 ms apart, so six values end at 0.5 ms, half of the default 1 ms screen. They
    // must be added before CreateRun. An empty list gives a run without points. Callers may still
    // change the returned trace before Draw.
    CTrace* Bus(const char* name, const std::vector<double>& values)
    {
        CTrace* t = Add(name, tmBus);
        t->m_busContent = 0;
        CData* d = t->CreateRunData(true);
        for (size_t i = 0; i < values.size(); ++i)
            d->AddDataPoint(1e-4 * double(i), values[i]);
        view->CreateRun();
        return t;
    }
    // Adds panes until there is one for each ratio but removes none, so the list should not be
    // shorter than the panes the document already has. Clearing the layout height makes the next
    // pass use the new ratios rather than the old heights.
    void Panes(std::vector<double> ratios)
    {
        while (doc.GetAWSize() < int(ratios.size()))
            doc.AddAW(false);
        for (size_t i = 0; i < ratios.size(); ++i)
            doc.GetAW(int(i))->m_ratio = ratios[i];
        doc.m_activeAW = 0;
        doc.m_awLayoutHeight = 0;
    }
    // Returns a reference to the canvas's own list, cleared first so that it holds this pass
    // alone. A later Draw on the same Plot replaces what the caller sees.
    const std::vector<std::string>& Draw()
    {
        canvas.ClearCalls();
        win->DrawTranPlot(&canvas, rect);
        return canvas.Calls();
    }
};

using Calls = std::vector<std::string>;

// A line drawn from (x1, y1) to (x2, y2).
bool HasLine(const Calls& calls, int x1, int y1, int x2, int y2)
{
    const std::string from = "MoveTo " + std::to_string(x1) + "," + std::to_string(y1);
    // The closing space ends the number: without it a search for y 43 would also accept 430. The
    // direction counts too, as a line recorded from the other end does not match.
    const std::string to = "LineTo " + std::to_string(x2) + "," + std::to_string(y2) + " ";
    // Written as i + 1 < size so that an empty list ends at once; size() - 1 would wrap round to a
    // huge number.
    for (size_t i = 0; i + 1 < calls.size(); ++i)
        if (calls[i] == from && calls[i + 1].rfind(to, 0) == 0)
            return true;
    return false;
}

bool HasFill(const Calls& calls, const TRect& r, TColor color)
{
    // Four numbers of 11 characters, eight hex digits and the fixed text make 77 characters at the
    // longest, so 96 are enough.
    char want[96];
    std::snprintf(want, sizeof want, "FillRect %d,%d,%d,%d brush=%06X/Solid", r.left, r.top, r.right, r.bottom,
                  unsigned(color));
    for (const std::string& c : calls)
        if (c == want)
            return true;
    return false;
}

// The texts written, as "x,y text".
std::vector<std::string> Texts(const Calls& calls)
{
    std::vector<std::string> texts;
    for (const std::string& c : calls) {
        int x, y;
        char text[64];
        // The width 63 leaves room for the terminator in text. An empty text matches only the two
        // numbers and is left out, as %[ needs at least one character. The closing quote is not
        // counted in the result, so a longer text is cut at 63 and still listed.
        if (std::sscanf(c.c_str(), "TextOut %d,%d \"%63[^\"]\"", &x, &y, text) == 3)
            texts.push_back(std::to_string(x) + "," + std::to_string(y) + " " + text);
    }
    return texts;
}

// Edges are compared one by one, so a failure tells which is off. It is reported from inside this
// helper; in the layout test the case name from SCOPED_TRACE leads back to the caller.
void ExpectRect(const TRect& r, int left, int top, int right, int bottom)
{
    EXPECT_EQ(r.left, left);
    EXPECT_EQ(r.top, top);
    EXPECT_EQ(r.right, right);
    EXPECT_EQ(r.bottom, bottom);
}

// One row of the layout test: setup changes a fresh Plot before its pass, check gets the same Plot
// and the calls that pass recorded.
struct LayoutCase {
    const char* name;
    std::function<void(Plot&)> setup;
    std::function<void(Plot&, const Calls&)> check;
};

// Three panes of 300 pixels (306 less two gaps of 3): ratio 0.1 would give
// 30, so that pane takes 42 and the others split 258 by their equal ratios.
void ShortPane(Plot& p)
{
    p.rect = {0, 0, 600, 306};
    p.Panes({0.1, 0.45, 0.45});
}

void ShortPaneCheck(Plot& p, const Calls& calls)
{
    // Bottoms are the last row inside a pane: 0 + 42 - 1 = 41. Three gap rows follow, 42 to 44, so
    // the next pane starts at 45 and ends at 45 + 129 - 1 = 173.
    const int heights[] = {42, 129, 129}, tops[] = {0, 45, 177}, bottoms[] = {41, 173, 305};
    for (int i = 0; i < 3; ++i) {
        const CAW* aw = p.doc.GetAW(i);
        EXPECT_EQ(aw->m_height, heights[i]) << i;
        EXPECT_EQ(aw->m_rect.top, tops[i]) << i;
        EXPECT_EQ(aw->m_rect.bottom, bottoms[i]) << i;
    }
    // The pass writes the ratios back from the heights it settled on: 42 / 300 = 0.14 and 129 /
    // 300 = 0.43, which again add up to 1.
    EXPECT_NEAR(p.doc.GetAW(0)->m_ratio, 42.0 / 300, 1e-12);
    EXPECT_NEAR(p.doc.GetAW(1)->m_ratio, 0.43, 1e-12);
    EXPECT_NEAR(p.doc.GetAW(2)->m_ratio, 0.43, 1e-12);
    EXPECT_EQ(p.doc.m_awLayoutHeight, 306);
    // The splitters lie in the three-pixel gaps, across the plot.
    EXPECT_EQ(p.doc.GetAW(1)->m_splitterY, 43);
    // The splitter position is the middle row of its gap, 174 to 176, and the line is three rows
    // thick about it.
    EXPECT_EQ(p.doc.GetAW(2)->m_splitterY, 175);
    for (int y : {42, 43, 44, 174, 175, 176})
        EXPECT_TRUE(HasLine(calls, 0, y, 600, y)) << y;
    // The strip of two or more panes, selected beside the active pane.
    ExpectRect(p.win->m_paneStripRect, 0, 0, 16, 306);
    EXPECT_TRUE(HasFill(calls, {0, 0, 16, 306}, kSelected));
}

// One trace in each pane, so the check can tell that the hidden pane's trace is left out of the
// analog area.
void Maximized(Plot& p)
{
    p.rect = {0, 0, 600, 300};
    p.Panes({0.5, 0.5});
    p.doc.m_awMaximized = true;
    p.doc.m_activeAW = 1;
    p.Add("V(a)", tmAnalog, 0);
    p.Add("V(b)", tmAnalog, 1);
}

void MaximizedCheck(Plot& p, const Calls&)
{
    EXPECT_EQ(p.win->m_visiblePanes, 1);
    ExpectRect(p.win->m_paneStripRect, 0, 0, 0, 300);
    // A maximized pane takes the plot rectangle as it is, so its bottom is 300 and not the last
    // row 299 as it would be in a divided layout.
    ExpectRect(p.doc.GetAW(1)->m_rect, 0, 0, 600, 300);
    EXPECT_EQ(p.doc.GetAW(1)->m_height, 300);
    EXPECT_EQ(p.doc.GetAW(0)->m_rect.top, 0);
    EXPECT_EQ(p.doc.GetAW(0)->m_rect.bottom, 0);
    EXPECT_FALSE(p.view->m_traces->At(0)->m_inAnalog);
    EXPECT_TRUE(p.view->m_traces->At(1)->m_inAnalog);
    // A maximized pass leaves the layout height at zero, so the next divided pass shares the
    // height by ratio.
    EXPECT_EQ(p.doc.m_awLayoutHeight, 0);
}

void PreviewLow(Plot& p)
{
    p.Add("V(p)")->m_preview = true;
    p.doc.m_previewPosition = 10;
}

void PreviewLowCheck(Plot& p, const Calls& calls)
{
    // The stored position is the splitter's row, and the areas keep two pixels off it: the preview
    // ends at 43 - 2 = 41 and the analog area starts at 43 + 2 = 45.
    EXPECT_EQ(p.doc.m_previewPosition, 43);
    ExpectRect(p.win->m_previewRect, 0, 0, 600, 41);
    EXPECT_EQ(p.win->m_analogRect.top, 45);
    EXPECT_EQ(p.win->m_panesRect.top, 45);
    EXPECT_EQ(p.win->m_previewPanelHeight, 46);
    EXPECT_TRUE(HasLine(calls, 0, 43, 600, 43));
}

void PreviewSmall(Plot& p)
{
    p.rect = {0, 0, 600, 250};
    p.Add("V(p)")->m_preview = true;
    p.doc.m_previewPosition = 100;
}

void PreviewSmallCheck(Plot& p, const Calls&)
{
    // On a window 250 high the position comes out below the 43 that PreviewLowCheck expects as the
    // smallest, so that minimum gives way to the window's height. The margins stay the same: 27 -
    // 2 = 25 and 27 + 2 = 29.
    EXPECT_EQ(p.doc.m_previewPosition, 27);
    EXPECT_EQ(p.win->m_previewRect.bottom, 25);
    EXPECT_EQ(p.win->m_analogRect.top, 29);
}

void NoPreviewCheck(Plot& p, const Calls&)
{
    EXPECT_EQ(p.win->m_previewRect.top, 0);
    EXPECT_EQ(p.win->m_previewRect.bottom, 0);
    EXPECT_EQ(p.win->m_previewPanelHeight, 1);
    EXPECT_FALSE(p.win->m_digitalShown);
    EXPECT_FALSE(p.win->m_digitalBarEnabled);
}

// A bus with its bit lanes: interval 4, bus lane 16, a lane of 10 a bit.
std::function<void(Plot&, const Calls&)> BusBits(int bits)
{
    // bits is captured by value because the check runs after BusBits has returned.
    return [bits](Plot& p, const Calls&) {
        EXPECT_EQ(p.view->m_traces->At(0)->m_autoBusBits, bits);
        // For 3 bits this is 4 + 16 + 30 + 4 = 54, for 32 bits 344. It is the height of the
        // content, which may be more than the window shows.
        EXPECT_EQ(p.win->m_digitalHeight, 4 + 16 + 10 * bits + 4);
        EXPECT_TRUE(p.win->m_digitalShown);
        EXPECT_EQ(p.win->m_digitalCount, 1);
    };
}

// "bus_bits" as a file may give it, labels shown: the lanes and their
// labels stop at 33.
void HugeBusBits(Plot& p)
{
    p.rect = {0, 0, 600, 600};
    // The labels are needed for the check, which counts the lanes by their texts.
    p.doc.m_labelsShow = true;
    p.Bus("B", {0, 5})->m_busBits = 1 << 30;
}

void HugeBusBitsCheck(Plot& p, const Calls& calls)
{
    // 354 pixels in all, of which 83 are visible, so the scroll bar has to be enabled.
    EXPECT_EQ(p.win->m_digitalHeight, 4 + 16 + 10 * 33 + 4);
    // The area ends at the digital position less 2 and scrolls.
    EXPECT_EQ(p.win->m_digitalRect.bottom, 83);
    EXPECT_EQ(p.win->m_digitalVisible, 83);
    EXPECT_TRUE(p.win->m_digitalBarEnabled);
    EXPECT_EQ(p.win->m_digitalBarHeight, 83);
    int lanes = 0;
    bool top = false;
    for (const std::string& t : Texts(calls)) {
        // Texts gives "x,y text", so the text starts after the first space. Bit labels start with
        // a digit and the name "B" does not. Bits count from 0, so 33 lanes end at "32"; lanes
        // below the visible 83 pixels are counted too.
        const std::string text = t.substr(t.find(' ') + 1);
        if (!text.empty() && std::isdigit(static_cast<unsigned char>(text[0])))
            ++lanes;
        top = top || text == "32";
    }
    EXPECT_EQ(lanes, 33);
    EXPECT_TRUE(top);
}

// The time texts of a pane without grid: the second goes when it would
// come within 10 pixels of the first.
std::function<void(Plot&)> TimeTexts(int extra)
{
    return [extra](Plot& p) {
        p.settings->m_numbers = true;
        p.view->m_scale->m_start = 0;
        p.view->m_scale->m_screen = 1e-3;
        const int w1 = 5 * sprintf3(0, 12).Length(), w2 = 5 * sprintf3(1e-3, 12).Length();
        // The second text starts at right - 4 - w2, which is w1 + 10 + extra. With extra 0 that is
        // just within the limit and the text goes; one pixel more and it stays. The 10 pixels
        // count from the first text's width, without its left margin of 4.
        p.rect = {0, 0, w1 + w2 + 14 + extra, 300};
    };
}

std::function<void(Plot&, const Calls&)> TimeTextsCheck(bool second)
{
    return [second](Plot& p, const Calls& calls) {
        std::vector<std::string> want = {"4,286 " + sprintf3(0, 12).str()};
        if (second) {
            const int w2 = 5 * sprintf3(1e-3, 12).Length();
            want.push_back(std::to_string(p.rect.right - 4 - w2) + ",286 " + sprintf3(1e-3, 12).str());
        }
        // Comparing the whole list also fails on a text that does not belong there.
        EXPECT_EQ(Texts(calls), want);
    };
}

// Labels and selected backgrounds: a plain pane with a selected trace, a
// separated pane with one selected of two, a selected digital trace.
void Selected(Plot& p)
{
    // SelectedCheck finds the four traces by the order of the Add calls below.
    p.rect = {0, 0, 600, 500};
    p.Panes({0.5, 0.5});
    p.doc.GetAW(1)->m_separated = true;
    p.doc.m_labelsShow = true;
    p.doc.m_tranSelection = true;
    p.Add("V(a)", tmAnalog, 0)->m_selected = true;
    p.Add("V(b)", tmAnalog, 1)->m_selected = true;
    p.Add("V(c)", tmAnalog, 1);
    p.Add("D", tmDigital)->m_selected = true;
}

void SelectedCheck(Plot& p, const Calls& calls)
{
    CTraces* traces = p.view->m_traces;
    CTrace *a = traces->At(0), *b = traces->At(1), *c = traces->At(2), *d = traces->At(3);
    // "V(R222)" at 6 pixels a character, plus 26.
    const int right = 16 + 42 + 26;
    ExpectRect(p.win->m_labelsRect, 16, 0, right, 500);
    EXPECT_EQ(p.win->m_labelPanelWidth, right);
    // Digital lane: 4 / 2 from the area's top.
    EXPECT_EQ(d->m_rowTop, 2);
    EXPECT_EQ(d->m_rowBottom, 16);
    // The gain is negative because y grows downwards: level 0 lies at 14 and level 1 ten pixels
    // higher, at 4.
    EXPECT_EQ(d->m_yGain, -10);
    EXPECT_EQ(d->m_yOffset, 14);
    const int panesTop = p.win->m_panesRect.top;
    // This fits a digital position of 85 with two pixels on either side, as 83 does in
    // HugeBusBitsCheck.
    EXPECT_EQ(panesTop, 87);
    // Plain pane rows of LabelsFontSize + 2 + 9.
    EXPECT_EQ(a->m_rowTop, panesTop);
    EXPECT_EQ(a->m_rowBottom, panesTop + 17);
    // Separated pane: bands of (h - line height) / 2.
    const CAW* sep = p.doc.GetAW(1);
    // The pane's bottom is its last row, hence the + 1.
    const int h = sep->m_rect.bottom - sep->m_rect.top + 1;
    EXPECT_EQ(sep->m_traceCount, 2);
    EXPECT_EQ(sep->m_gridHeight, (h - 12) / 2);
    EXPECT_EQ(b->m_rowTop, sep->m_rect.top);
    EXPECT_EQ(c->m_rowTop, sep->m_rect.top + sep->m_gridHeight);
    // The last row of b's band lies just above c's first, so the two backgrounds do not overlap.
    EXPECT_EQ(b->m_rowBottom, b->m_rowTop + sep->m_gridHeight - 1);

    // In the plot only a digital lane or a band of a separated pane gets the selected background.
    // Trace a is selected too, but its plain pane is not divided into bands, so only its label is
    // filled. The digital label's fill starts at 0, the analog ones at 16, beside the pane strip.
    EXPECT_TRUE(HasFill(calls, {right + 1, d->m_rowTop, 600, d->m_rowBottom}, kSelected));
    EXPECT_TRUE(HasFill(calls, {right + 1, b->m_rowTop, 600, b->m_rowBottom}, kSelected));
    EXPECT_FALSE(HasFill(calls, {right + 1, c->m_rowTop, 600, c->m_rowBottom}, kSelected));
    EXPECT_FALSE(HasFill(calls, {right + 1, a->m_rowTop, 600, a->m_rowBottom}, kSelected));
    EXPECT_TRUE(HasFill(calls, {0, d->m_rowTop, right, d->m_rowBottom}, kSelected));
    EXPECT_TRUE(HasFill(calls, {16, a->m_rowTop, right, a->m_rowBottom}, kSelected));
    EXPECT_TRUE(HasFill(calls, {16, b->m_rowTop, right, b->m_rowBottom}, kSelected));
    EXPECT_FALSE(HasFill(calls, {16, c->m_rowTop, right, c->m_rowBottom}, kSelected));
    // Names right-aligned 5 pixels inside the column, 2 below their row.
    const std::vector<std::string> texts = Texts(calls);
    for (CTrace* t : {a, b, c}) {
        const std::string name = t->m_name.str();
        // For "V(a)" this is 84 - 5 - 24 = 55.
        const std::string want = std::to_string(right - 5 - 6 * int(name.size())) + "," +
                                 std::to_string(t->m_rowTop + 2) + " " + name;
        EXPECT_NE(std::find(texts.begin(), texts.end(), want), texts.end()) << want;
    }
    // The label column's edge.
    EXPECT_TRUE(HasLine(calls, right - 1, 0, right - 1, 500));
}

// Vertical grid lines at the scale's steps: 125 pixels of 500 for a
// screen of 2 s give steps of 0.5 s.
std::function<void(Plot&)> Grid(double start, bool fixed)
{
    return [start, fixed](Plot& p) {
        p.rect = {0, 0, 500, 300};
        p.settings->m_vertGrid = true;
        p.settings->m_vertGridFixed = fixed;
        p.settings->m_horGrid = true;
        p.view->m_scale->m_start = start;
        p.view->m_scale->m_screen = 2;
        // Set after PlotPrefs has chosen 100, and put back to 100 by the next Plot, so it holds
        // for this case alone.
        TranVertSize = 125;
    };
}

// From a start of 0.25 s the first step, 0.5 s, lies at 0.25 / 2 * 500 = 62.5, cut to 62; the next
// follow 125 pixels apart. A fixed grid ignores the start and gives 125, 250 and 375.
std::function<void(Plot&, const Calls&)> GridCheck(std::vector<int> columns)
{
    return [columns](Plot&, const Calls& calls) {
        for (int x : columns)
            EXPECT_TRUE(HasLine(calls, x, 0, x, 300)) << x;
        int vertical = 0;
        for (size_t i = 0; i + 1 < calls.size(); ++i) {
            int x1, y1, x2, y2;
            // Short-circuiting keeps the coordinates from being read before both calls have been
            // parsed. x1 > 0 leaves out a line on the plot's left edge, which is not a grid step.
            if (std::sscanf(calls[i].c_str(), "MoveTo %d,%d", &x1, &y1) == 2 &&
                std::sscanf(calls[i + 1].c_str(), "LineTo %d,%d", &x2, &y2) == 2 && x1 == x2 && x1 > 0 && y1 == 0 &&
                y2 == 300)
                ++vertical;
        }
        EXPECT_EQ(vertical, int(columns.size()));
        // No common scale: the pane's plain lines at a line height from
        // its edges and at its middle.
        for (int y : {12, 149, 287})
            EXPECT_TRUE(HasLine(calls, 0, y, 500, y)) << y;
    };
}

TEST(TranPlot, LayoutFollowsRectangleFontsAndDocument)
{
    // The bus cases follow the bits a value range needs: 5 is 101 in binary, so 3; going down to
    // -4 needs a sign bit as well, so 4; 2^31 sets bit 31, so 32. Without data there is no range,
    // and the count set beforehand must survive the pass.
    const LayoutCase cases[] = {
        {"short pane raised to 42", ShortPane, ShortPaneCheck},
        {"maximized lays out the active pane", Maximized, MaximizedCheck},
        {"preview position 10 stored as 43", PreviewLow, PreviewLowCheck},
        {"preview lowered on a small window", PreviewSmall, PreviewSmallCheck},
        {"no preview and no digital traces", [](Plot& p) { p.Add("V(a)"); }, NoPreviewCheck},
        {"bus of 0 to 5: 3 bits", [](Plot& p) { p.Bus("B", {0, 1, 2, 3, 4, 5}); }, BusBits(3)},
        {"bus down to -4: 4 bits", [](Plot& p) { p.Bus("B", {-4, 0, 5}); }, BusBits(4)},
        {"bus at 2^31: 32 bits", [](Plot& p) { p.Bus("B", {0, 2147483648.0}); }, BusBits(32)},
        {"negative bus_bits counts as none", [](Plot& p) { p.Bus("B", {0, 5})->m_busBits = -7; }, BusBits(3)},
        {"bus without data keeps its count", [](Plot& p) { p.Bus("B", {})->m_autoBusBits = 5; }, BusBits(5)},
        {"bus_bits 2^30 gives 33 lanes", HugeBusBits, HugeBusBitsCheck},
        {"second time text dropped within 10 pixels", TimeTexts(0), TimeTextsCheck(false)},
        {"second time text kept beyond", TimeTexts(1), TimeTextsCheck(true)},
        {"selected backgrounds and labels", Selected, SelectedCheck},
        {"grid from the screen start", Grid(0.25, false), GridCheck({62, 187, 312, 437})},
        {"grid fixed to the screen", Grid(0.25, true), GridCheck({125, 250, 375})},
    };
    WithProgram([&] {
        for (const LayoutCase& c : cases) {
            SCOPED_TRACE(c.name);
            // A new Plot for each case, so no preference, pane or trace carries over. It also
            // outlives calls, which refers into its canvas.
            Plot p;
            c.setup(p);
            const Calls& calls = p.Draw();
            c.check(p, calls);
        }
    });
}

// The pane heights stay as dragged while the area keeps its height.
TEST(TranPlot, PaneHeightsKeptWhileTheAreaKeepsItsHeight)
{
    WithProgram([] {
        Plot p;
        ShortPane(p);
        p.Draw();
        // Stands in for dragging the first splitter: 100 + 71 equals the 42 + 129 before, so the
        // third pane is not affected. The next top is 100 + 3 = 103.
        p.doc.GetAW(0)->m_height = 100;
        p.doc.GetAW(1)->m_height = 71;
        p.Draw();
        EXPECT_EQ(p.doc.GetAW(0)->m_height, 100);
        EXPECT_EQ(p.doc.GetAW(1)->m_rect.top, 103);
        // A new height: the ratios of the first pass share it.
        p.rect.bottom = 406;
        // 406 less the two gaps leaves 400, and 400 * 0.14 = 56, 400 * 0.43 = 172. Had the second
        // pass stored the dragged heights as ratios, the first pane would get 133.
        p.Draw();
        EXPECT_EQ(p.doc.GetAW(0)->m_height, 56);
        EXPECT_EQ(p.doc.GetAW(1)->m_height, 172);
        EXPECT_EQ(p.doc.GetAW(2)->m_height, 172);
    });
}

// The overview's screen markers: the screen's ends on the strip, or two
// pixels about its middle when they would come closer than that.
TEST(TranPlot, PreviewMarksTheScreenOnTheWholeRun)
{
    struct Case {
        double start, width;
        // At 150 pixels a second, a screen from 1 s to 2 s gives 150 and 300. A microsecond is far
        // less than a pixel, so its markers go one pixel to each side of 150. Markers left of the
        // run are not clamped: -100 s gives -15000.
        int left, right;
    };
    // 600 pixels for the run's 4 s.
    const Case cases[] = {{1, 1, 150, 300}, {0, 4, 0, 600}, {1, 1e-6, 149, 151}, {-100, 1, -15000, -14850}};
    WithProgram([&] {
        for (const Case& c : cases) {
            Plot p;
            CTrace* t = p.Add("V(p)");
            t->m_preview = true;
            CData* d = t->CreateRunData(true);
            for (int i = 0; i <= 40; ++i)
                d->AddDataPoint(0.1 * i, std::sin(i));
            p.view->CreateRun();
            // Set after CreateRun, so that the pass sees the case's screen whatever creating the
            // run does to the scale.
            p.view->m_scale->m_start = c.start;
            p.view->m_scale->m_screen = c.width;
            p.Draw();
            EXPECT_EQ(p.doc.m_previewLeft->m_x, c.left) << c.start << " " << c.width;
            EXPECT_EQ(p.doc.m_previewRight->m_x, c.right) << c.start << " " << c.width;
            EXPECT_EQ(p.win->m_previewHighT, 4);
            EXPECT_EQ(p.win->m_previewWidth, 600);
            EXPECT_EQ(p.win->m_previewHeight, 41);
            // Guards the dereference below. A failed ASSERT returns from the lambda, so the
            // remaining cases are then not run.
            ASSERT_NE(p.win->m_previewFD, nullptr);
            EXPECT_GT(p.win->m_previewFD->m_recordCount, 0);
        }
    });
}

// The colours of the trace lines in the order they are drawn, each once.
std::vector<TColor> LineColours(const Calls& calls, const std::vector<TColor>& of)
{
    std::vector<TColor> order;
    for (const std::string& c : calls) {
        const size_t at = c.find(" pen=");
        // Position moves, texts and fills are passed over, as only calls that draw a line show a
        // trace's colour.
        if (at == std::string::npos || (c.rfind("LineTo", 0) != 0 && c.rfind("Polyline", 0) != 0))
            continue;
        const TColor colour = static_cast<TColor>(std::stoul(c.substr(at + 5, 6), nullptr, 16));
        // Colours not asked for, such as the grid's, are ignored. A colour keeps the place of its
        // first line, so later lines in it do not change the order.
        if (std::find(of.begin(), of.end(), colour) != of.end() &&
            std::find(order.begin(), order.end(), colour) == order.end())
            order.push_back(colour);
    }
    return order;
}

// A plain pane draws its unselected traces from the last to the first,
// then the selected ones, so they lie on top; a trace's stored runs go
// before its shown run, dimmed or in its colour as the storage mode says.
TEST(TranPlot, TracesDrawnUnderTheSelectedOnesAndOverTheirStoredRuns)
{
    constexpr TColor a = 0x0000C0, b = 0x00C000, c = 0xC00000, dimmed = 0x909090;
    struct Case {
        int mode;
        std::vector<TColor> order;
    };
    // Traces are added as a, b, c with b selected, so c and a come first and b last. The stored
    // run belongs to a: dimmed, it shows up just before a. Under smAll it has a's own colour and
    // merges with it, which gives the same list as smSelected.
    const Case cases[] = {
        {smSelected, {c, a, b}},
        {smDimmed, {c, dimmed, a, b}},
        {smAll, {c, a, b}},
    };
    WithProgram([&] {
        Keep<TColor> keepDimmed(TranDimmedColor);
        TranDimmedColor = dimmed;
        for (const Case& k : cases) {
            Plot p;
            p.rect = {0, 0, 500, 300};
            auto* s = new SStorage;
            // The id ties the record to the data made with CreateData(1) below.
            s->id = 1;
            s->name = "Stored";
            p.view->m_tran->AddStorage(s);
            for (TColor colour : {a, b, c}) {
                CTrace* t = p.Add("V");
                t->m_color = colour;
                t->m_scale = 1;
                t->m_selected = colour == b;
                CData* d = t->CreateRunData(true);
                d->AddDataPoint(0, 0);
                d->AddDataPoint(1e-3, 0.5);
                if (colour == a) {
                    CData* stored = t->CreateData(1);
                    // Half a unit below the shown run throughout, so the two lines do not cover
                    // each other.
                    stored->AddDataPoint(0, -0.5);
                    stored->AddDataPoint(1e-3, 0);
                }
            }
            p.view->CreateRun();
            p.view->m_shownRun = 0;
            p.view->m_storageMode = k.mode;
            EXPECT_EQ(LineColours(p.Draw(), {a, b, c, dimmed}), k.order) << k.mode;
        }
    });
}

TEST(TranPlot, StorageTabsNameShownRecordsAndSelectTheShownRun)
{
    struct Case {
        int shownRun;
        std::vector<std::string> names;
        int selected;
    };
    // The expected index is a place among the tabs, not a record id: record 3 is at 2 because the
    // run comes first and the hidden record 2 has no tab. Id 0 is the run itself.
    const Case cases[] = {
        {0, {"Run", "First", "Third"}, 0},
        {3, {"Run", "First", "Third"}, 2},
        {2, {"Run", "First", "Third"}, -1},  // hidden: none selected
        {-1, {"Run", "First", "Third"}, -1},
    };
    WithProgram([&] {
        for (const Case& c : cases) {
            Plot p;
            p.view->CreateRun();
            const char* names[] = {"First", "Second", "Third"};
            for (int i = 0; i < 3; ++i) {
                auto* s = new SStorage;
                s->id = i + 1;
                s->name = names[i];
                // Hides the second record, the one with id 2.
                s->shown = i != 1;
                p.view->m_tran->AddStorage(s);
            }
            p.view->m_shownRun = c.shownRun;
            p.win->UpdateStorageTab();
            std::vector<std::string> got;
            for (const AnsiString& n : p.win->m_storageTabNames)
                got.push_back(n.str());
            EXPECT_EQ(got, c.names) << c.shownRun;
            EXPECT_EQ(p.win->m_storageTabIndex, c.selected) << c.shownRun;
        }
    });
}

TEST(TranPlot, CursorColumnsClampedToTheScreenLimits)
{
    struct Case {
        // Positions such as 1e300 do not fit an int once scaled to pixels, and converting them
        // unclamped would be undefined, so the limit has to be applied to the double. Even 1 s is
        // already 500000 pixels here.
        double pos;
        int x;
    };
    // 500 pixels for 1 ms; the screen limits are -8000 .. 8000.
    const Case cases[] = {{5e-4, 250}, {0, 0}, {1e300, 8000}, {-1e300, -8000}, {1.0, 8000}};
    WithProgram([&] {
        for (const Case& c : cases) {
            Plot p;
            p.rect = {0, 0, 500, 300};
            p.settings->m_cursors = true;
            // DrawTranPlotCursors is given no rectangle, so a full pass has to come first. The
            // positions are set after it, so the pass cannot change them.
            p.Draw();
            p.view->m_cursor1->m_pos = c.pos;
            // The second cursor stays at mid-screen to show that clamping the first leaves it
            // alone.
            p.view->m_cursor2->m_pos = 5e-4;
            p.canvas.ClearCalls();
            p.win->DrawTranPlotCursors(&p.canvas);
            EXPECT_EQ(p.view->m_cursor1->m_x, c.x) << c.pos;
            EXPECT_EQ(p.view->m_cursor2->m_x, 250);
        }
    });
}

TEST(TranPlot, ScrollBarPositionsFollowTheScreenInTheData)
{
    WithProgram([] {
        Plot p;
        CTrace* t = p.Add("V(a)");
        CData* d = t->CreateRunData(true);
        d->AddDataPoint(0, 0);
        d->AddDataPoint(3, 1);
        p.view->CreateRun();
        // (s - a + w) * 1000 / (b - a + w)
        p.view->m_scale->m_screen = 1;
        // With data from 0 to 3 s and a screen of 1 s starting at 1 s this is (1 - 0 + 1) * 1000 /
        // (3 - 0 + 1) = 500. The ends are reached when the screen lies just outside the data on
        // the left, or starts at its end.
        p.view->m_scale->m_start = 1;
        p.win->SetScrollBars();
        EXPECT_EQ(p.win->m_horBarPosition, 500);
        // Unlimited, the formula would give about 2.5e11, more than a 32-bit int holds.
        p.view->m_scale->m_start = 1e9;
        p.win->SetScrollBars();
        EXPECT_EQ(p.win->m_horBarPosition, 1000);
        p.view->m_scale->m_start = -1e9;
        p.win->SetScrollBars();
        EXPECT_EQ(p.win->m_horBarPosition, 0);
        EXPECT_EQ(p.win->m_analogBarPosition, 500);
    });
}

// What the shown legend lists, row by row, read from the picture: the
// name of the first of traces whose colour lies in the row, "-" for none.
std::vector<std::string> LegendRows(const guitest::TranFixture& f, const std::vector<CTrace*>& traces)
{
    const QImage& image = f.win->PaintBox->Image();
    // Rectangle and row height are those of the legend last drawn, so it must be drawn before this
    // is called.
    const TRect r = f.settings->m_legendRect;
    const int h = f.settings->m_legendRowHeight;
    auto holds = [&](int top, TColor color) {
        for (int y = top; y < top + h; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (image.valid(x, y) && (image.pixel(x, y) & 0xFFFFFFu) == guitest::Rgb(color))
                    return true;
        return false;
    };
    std::vector<std::string> rows;
    // A row height of zero would never advance, so the loop is then skipped. Only whole rows
    // count.
    for (int top = r.top; h > 0 && top + h <= r.bottom; top += h) {
        std::string name = "-";
        for (const CTrace* t : traces)
            if (holds(top, t->m_color)) {
                name = t->m_name.str();
                break;
            }
        rows.push_back(name);
    }
    return rows;
}

// Analog traces in two panes and a digital one: the legend of a pass
// lists them all, and the legend a run draws between passes lists what the
// next pass will, whatever changed since the last one.
TEST(TranPlot, TheLegendListsAnalogTracesAsThePassPlacesThem)
{
    using guitest::TranFixture;
    struct Case {
        const char* name;
        // Takes the list by reference, so that a trace added by a change is also looked for in
        // LegendRows.
        std::function<void(TranFixture&, std::vector<CTrace*>&)> change;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"as the pass drew it", [](TranFixture&, std::vector<CTrace*>&) {}, {"A1", "D1", "A2"}},
        {"a trace the run added since",
         [](TranFixture& f, std::vector<CTrace*>& traces) {
             traces.push_back(f.Analog("A3", {{0, 0.5}, {1e-3, 0.5}}));
             // The loop that hands out the colours has already run by now, so a late trace needs
             // its own, different from the other three.
             traces.back()->m_color = 0x00FFFF;
         },
         {"A1", "D1", "A2", "A3"}},
        {"the first pane maximized",
         [](TranFixture& f, std::vector<CTrace*>&) {
             f.doc.m_activeAW = 0;
             f.doc.m_awMaximized = true;
         },
         {"A1", "D1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WithProgram([&] {
            // Black text on white without colour boxes keeps the trace colours out of the names
            // and background, so a match in LegendRows comes from something else drawn in the
            // trace's colour.
            Keep<bool> colorBox(LegendColorBox), colorText(LegendColorText);
            Keep<TColor> back(LegendBckColor), text(LegendTextColor);
            LegendColorBox = false;
            LegendColorText = false;
            LegendBckColor = 0xFFFFFF;
            LegendTextColor = 0x000000;
            TranFixture f;
            f.Panes(2);
            std::vector<CTrace*> traces = {f.Analog("A1", {{0, 0}, {1e-3, 1}}, 0),
                                           f.Digital("D1", {{0, 0}, {0.5e-3, 5}, {1e-3, 0}}),
                                           f.Analog("A2", {{0, 1}, {1e-3, 0}}, 1)};
            const TColor colors[] = {0x0000FF, 0x00C000, 0xFF0000};
            // Indexes colors by the number of traces, so the two lists must grow together.
            for (size_t i = 0; i < traces.size(); ++i)
                traces[i]->m_color = colors[i];
            f.settings->m_legend = true;
            f.Pass();
            // The change falls between two passes: DrawLegend alone must already show it, and the
            // full pass after it must agree.
            c.change(f, traces);
            f.win->DrawLegend();
            EXPECT_EQ(LegendRows(f, traces), c.rows) << "the run's legend";
            f.Pass();
            EXPECT_EQ(LegendRows(f, traces), c.rows) << "the next pass";
        });
    }
}

}  // namespace tran_plot_test
