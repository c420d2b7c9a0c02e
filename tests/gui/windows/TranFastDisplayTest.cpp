// The transient window's fast display on a recording canvas: buffers built
// from synthetic data sets, the primitives painted from them, and the live
// drawing of new points.

#include "AW.h"
#include "Data.h"
#include "DataBlock.h"
#include "Doc.h"
#include "FastDisplay.h"
#include "Globals.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Preferences.h"
#include "RecordingCanvas.h"
#include "Scale.h"
#include "Trace.h"
#include "Traces.h"
#include "TranWin.h"
#include "WinSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <regex>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace tran_fast_display_test {

// Pane 0 spans columns 100 .. 599 (500 pixels) and rows 50 .. 350 with a
// grid of 300 rows; the screen shows t = 0 .. 1. An analog trace of scale
// 10 and centre 0 then maps v to row 200 - 15 v, t to column 100 + 500 t.
// The digital area lies over the same columns, rows 0 .. 400.
struct FD {
    CGuiDoc doc;
    std::unique_ptr<TTranWinForm> win;
    ui::RecordingCanvas canvas;
    CTraces* traces;
    int savedLimits[4];

    FD()
    {
        savedLimits[0] = ScreenMinX;
        savedLimits[1] = ScreenMaxX;
        savedLimits[2] = ScreenMinY;
        savedLimits[3] = ScreenMaxY;
        SetScreenLimits(0, 0, 1920, 1080);  // x -19200 .. 19200, y -10800 .. 10800
        doc.m_doc->dc = false;  // every sample kept, none merged
        win = std::make_unique<TTranWinForm>(nullptr, &doc);
        doc.m_tranWin = win.get();
        traces = doc.m_tranGuiTran->m_traces;
        CAW* aw = doc.GetAW(0);
        aw->m_rect = {100, 50, 600, 350};
        aw->m_gridHeight = 300;
        win->m_digitalRect = {100, 0, 600, 400};
        Screen(0, 1);
        canvas.font.height = 10;  // fake metrics: 5 pixels a character
        canvas.font.size = 0;
    }
    ~FD()
    {
        doc.m_tranWin = nullptr;
        ScreenMinX = savedLimits[0];
        ScreenMaxX = savedLimits[1];
        ScreenMinY = savedLimits[2];
        ScreenMaxY = savedLimits[3];
    }
    FD(const FD&) = delete;
    FD& operator=(const FD&) = delete;

    void Screen(double start, double width)
    {
        doc.m_tranSettings->m_scale->m_start = start;
        doc.m_tranSettings->m_scale->m_screen = width;
    }

    CTrace* Add(int mode)
    {
        auto* t = new CTrace(traces);
        t->m_type = ttV;
        t->m_cmpId = 1;
        t->m_id = traces->GetSize();
        t->m_mode = mode;
        t->m_expr = "V(out)";
        traces->Add(t);
        t->CreateRunData(true);
        if (mode != tmAnalog) {
            // The lane the plot pass gives it: baseline at row 40.
            t->m_yOffset = 40;
            t->m_yGain = mode == tmBus ? -BusHeight : -DigitalHeight;
        }
        return t;
    }

    void Draw(CTrace* t) { win->DisplayTraceData(&canvas, t, t->m_data, 0); }
    CFastDisplay& Buffer(CTrace* t) { return t->m_data->m_fastDisplay; }
};

struct SLine {
    int x1, y1, x2, y2;
    bool operator==(const SLine&) const = default;
};

// The straight lines drawn, from the pen position each LineTo starts at.
std::vector<SLine> Lines(const std::vector<std::string>& calls)
{
    static const std::regex move(R"(^MoveTo (-?\d+),(-?\d+))");
    static const std::regex line(R"(^LineTo (-?\d+),(-?\d+))");
    std::vector<SLine> out;
    int x = 0, y = 0;
    std::smatch m;
    for (const std::string& c : calls) {
        if (std::regex_search(c, m, move)) {
            x = std::stoi(m[1]);
            y = std::stoi(m[2]);
        } else if (std::regex_search(c, m, line)) {
            const int nx = std::stoi(m[1]), ny = std::stoi(m[2]);
            out.push_back({x, y, nx, ny});
            x = nx;
            y = ny;
        }
    }
    return out;
}

int Count(const std::vector<std::string>& calls, const std::string& prefix)
{
    return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                          [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
}

bool Increasing(const CFastDisplay& fd)
{
    for (int i = 1; i < fd.m_recordCount; ++i)
        if (fd.m_records[i].x <= fd.m_records[i - 1].x)
            return false;
    return true;
}

// The live feed for one trace: its newest points, each drawn as it comes.
int LivePass(FD& f, CTrace* t)
{
    CData* d = t->m_data;
    const int n = CFastDisplay::TakeLivePoints(t, d);
    for (int i = d->m_count - n; i < d->m_count; ++i) {
        d->GetDataAt(i, &t->m_lastDrawnX, &t->m_lastDrawnY, true);
        t->m_liveDrawing = true;
        f.win->DisplayTraceLast(&f.canvas, t, false);
    }
    return n;
}

// Buffers built from data sets of many points: what the records hold.
TEST(TranFastDisplay, BuffersFromDataSets)
{
    struct Case {
        const char* name;
        double start, width;                      // screen
        int points;
        std::function<double(int)> t, v;          // sample i
        std::function<void(CData*)> afterFill;    // changes behind the summaries' back
        std::function<void(const CFastDisplay&)> check;
    } cases[] = {
        {"a million points on 500 pixels", 0.2, 0.5, 1000000, [](int i) { return i * 1e-6; },
         [](int i) { return std::sin(i * 1e-4); }, nullptr,
         [](const CFastDisplay& fd) {
             // The point before the screen lies a thousandth of a pixel left
             // and truncates into column 0.
             EXPECT_GE(fd.m_recordCount, 500);
             EXPECT_LE(fd.m_recordCount, 502);
             EXPECT_TRUE(Increasing(fd));
             EXPECT_EQ(fd.m_records[0].x, 0);
             EXPECT_EQ(fd.m_records[499].x, 499);
             EXPECT_EQ(fd.m_records[fd.m_recordCount - 1].x, 500);  // one beyond
         }},
        {"many points left of the screen", 10, 0.1, 20000, [](int i) { return i * 1e-3; },
         [](int i) { return i == 9999 ? 3.0 : 1.0; }, nullptr,
         [](const CFastDisplay& fd) {
             // 5 pixels a point; point 9999 at t = 9.999 is the last one
             // left: column -5, row 200 - 45.
             EXPECT_EQ(fd.m_records[0].x, -5);
             EXPECT_EQ(fd.m_records[0].first, 155);
             EXPECT_EQ(fd.m_records[0].last, 155);
             EXPECT_EQ(fd.m_records[1].x, 0);
             EXPECT_EQ(fd.m_records[1].first, 185);
             EXPECT_EQ(fd.m_recordCount, 102);
             EXPECT_TRUE(Increasing(fd));
         }},
        // 256 points share column 0 (t = i * 1e-6 maps to i / 2000 of a
        // pixel); sample 100 is raised after its block's extent was kept, and
        // does not show: the block came from its summary.
        {"a block inside one column", 0, 1, 512, [](int i) { return i * 1e-6; }, [](int i) { return i % 2; },
         [](CData* d) { d->GetBlock(0)->Point(100)[1] = 100; },
         [](const CFastDisplay& fd) {
             ASSERT_EQ(fd.m_recordCount, 1);
             EXPECT_EQ(fd.m_records[0].first, 200);
             EXPECT_EQ(fd.m_records[0].low, 185);
             EXPECT_EQ(fd.m_records[0].high, 200);
             EXPECT_EQ(fd.m_records[0].last, 185);
         }},
        // 200 points a column: block 0 reaches into column 1, so it is
        // walked point by point and the raised sample shows.
        {"a block over two columns", 0, 1, 512, [](int i) { return i * 1e-5; }, [](int i) { return i % 2; },
         [](CData* d) { d->GetBlock(0)->Point(100)[1] = 100; },
         [](const CFastDisplay& fd) {
             ASSERT_GE(fd.m_recordCount, 2);
             EXPECT_EQ(fd.m_records[0].low, 200 - 1500);
             EXPECT_EQ(fd.m_records[1].x, 1);
         }},
        // Samples that are not finite never enter the buffer.
        {"samples that are not finite", 0, 1, 4,
         [](int i) { return i == 2 ? std::numeric_limits<double>::infinity() : i * 0.004; },
         [](int i) { return i == 1 ? std::numeric_limits<double>::quiet_NaN() : 1.0; }, nullptr,
         [](const CFastDisplay& fd) {
             ASSERT_EQ(fd.m_recordCount, 2);
             EXPECT_EQ(fd.m_records[0].x, 0);
             EXPECT_EQ(fd.m_records[1].x, 6);
             EXPECT_EQ(fd.m_records[1].first, 185);
         }},
        // A point far off the screen is clamped before it becomes an int.
        {"a point at pixel 1e12", 0, 1, 3, [](int i) { return i == 2 ? 2e9 : i * 0.01; },
         [](int i) { return i == 1 ? 1e12 : 0.0; }, nullptr,
         [](const CFastDisplay& fd) {
             ASSERT_EQ(fd.m_recordCount, 3);
             EXPECT_EQ(fd.m_records[1].first, -10800);
             EXPECT_EQ(fd.m_records[2].x, 19200);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FD f;
        f.Screen(c.start, c.width);
        CTrace* t = f.Add(tmAnalog);
        for (int i = 0; i < c.points; ++i)
            t->m_data->AddDataPoint(c.t(i), c.v(i));
        if (c.afterFill)
            c.afterFill(t->m_data);
        f.Draw(t);
        c.check(f.Buffer(t));
    }
}

// An analog trace's primitives: the mapping of every sample, one stroke a
// column over its extent.
TEST(TranFastDisplay, AnalogColumnsArePainted)
{
    FD f;
    CTrace* t = f.Add(tmAnalog);
    // Columns 0, 1 (two points: 170 then 230), 2.
    for (auto [x, y] : {std::pair{0.0, 0.0}, {0.002, 2.0}, {0.0025, -2.0}, {0.004, 1.0}})
        t->m_data->AddDataPoint(x, y);
    f.Draw(t);
    const std::vector<SLine> want = {{100, 200, 100, 200}, {100, 200, 101, 170}, {101, 170, 101, 230},
                                     {101, 230, 102, 185}};
    EXPECT_EQ(Lines(f.canvas.Calls()), want);
}

// Bus records as painted: stable segments with their value, transitions,
// bands, shading and segments too narrow for either. The lane lies between
// rows 24 (top) and 40 (bottom) with BusTransition 2 and 5-pixel digits.
TEST(TranFastDisplay, BusSegments)
{
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> points;  // column, value
        std::vector<SLine> lines;                         // lines past the two of record 1
        std::vector<std::string> texts;
        int shadeLines;
    } cases[] = {
        {"a value held", {{0, 5}, {40, 5}}, {}, {"TextOut 117,25 \"5\""}, 0},
        {"too narrow", {{0, 5}, {8, 5}}, {}, {}, 0},
        {"a text that does not fit", {{0, 123456}, {30, 123456}}, {}, {}, 23},
        // The transition is exactly 2T wide: an X; 6 after it has no room.
        {"one change", {{0, 5}, {20, 5}, {21, 6}, {30, 6}}, {{120, 24, 124, 40}, {124, 24, 120, 40}},
         {"TextOut 107,25 \"5\""}, 0},
        {"several changes", {{0, 5}, {20, 5}, {21, 6}, {23, 7}, {25, 8}, {40, 8}},
         {{120, 24, 122, 32}, {122, 32, 120, 40}, {127, 24, 125, 32}, {125, 32, 127, 40}},
         {"TextOut 107,25 \"5\"", "TextOut 131,25 \"8\""}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FD f;
        CTrace* t = f.Add(tmBus);
        t->m_busFormat = bfDec;
        CFastDisplay& fd = f.Buffer(t);
        ASSERT_TRUE(fd.CreateFastDisplay(t, 500));
        for (auto [x, v] : c.points)
            f.win->AddFastDisplayPoint(&fd, x, v, false, false);
        f.win->m_fdArea = f.win->m_digitalRect;
        f.win->DisplayFD(&f.canvas, &fd, t);
        const auto& calls = f.canvas.Calls();
        const std::vector<SLine> lines = Lines(calls);
        const int segEnd = fd.m_records[1].x + 100;
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0], (SLine{100, 24, segEnd, 24}));
        EXPECT_EQ(lines[1], (SLine{100, 40, segEnd, 40}));
        EXPECT_EQ(Count(calls, "TextOut"), static_cast<int>(c.texts.size()));
        for (const std::string& text : c.texts)
            EXPECT_EQ(Count(calls, text), 1) << text;
        int shade = 0;
        for (const SLine& l : lines)
            if (l.x1 == l.x2 && l.y1 == 27 && l.y2 == 37)
                ++shade;
        EXPECT_EQ(shade, c.shadeLines);
        if (c.shadeLines > 0) {
            EXPECT_EQ(lines[2], (SLine{104, 27, 104, 37}));
            EXPECT_EQ(lines[2 + c.shadeLines - 1], (SLine{126, 27, 126, 37}));
        }
        for (const SLine& want : c.lines)
            EXPECT_NE(std::find(lines.begin(), lines.end(), want), lines.end())
                << want.x1 << "," << want.y1 << " " << want.x2 << "," << want.y2;
        if (std::string(c.name) == "several changes") {
            // The band: one row each from 24 to 40 between 122 and 125.
            int band = 0;
            for (const SLine& l : lines)
                if (l.x1 == 122 && l.x2 == 125 && l.y1 == l.y2)
                    ++band;
            EXPECT_EQ(band, 17);
        }
    }
}

// A 20-bit bus showing its bits gets 16 lanes below its own, each painted
// between its two levels: lane k high at 40 + 14k + 7, low at 40 + 14(k + 1).
TEST(TranFastDisplay, TwentyBitBusHasSixteenLanes)
{
    FD f;
    CTrace* t = f.Add(tmBus);
    t->m_busContent = 0;
    t->m_busBits = 20;
    for (int i = 0; i < 100; ++i)
        t->m_data->AddDataPoint(i * 0.01, i % 2 ? 0xFFFFF : 0);
    f.Draw(t);
    const CFastDisplay& fd = f.Buffer(t);
    int lanes = 0;
    while (lanes < kFDBusBits && fd.m_bits[lanes])
        ++lanes;
    EXPECT_EQ(lanes, 16);
    int lowest = 0, highest = 1 << 30;
    for (const SLine& l : Lines(f.canvas.Calls())) {
        if (l.y1 <= 40 || l.y2 <= 40)
            continue;  // the bus itself
        lowest = std::max({lowest, l.y1, l.y2});
        highest = std::min({highest, l.y1, l.y2});
    }
    EXPECT_EQ(highest, 40 + 7);
    EXPECT_EQ(lowest, 40 + 14 * 16);
}

// A digital pulse in style 2 is filled between its edges, the outline on top.
TEST(TranFastDisplay, DigitalPulseIsFilled)
{
    FD f;
    CTrace* t = f.Add(tmDigital);
    t->m_digStyle = 2;
    t->m_digThreshold = 0.5;
    // Low to column 10, high to column 30, low again: levels 40 and 26.
    for (auto [x, v] : {std::pair{0.0, 0.0}, {0.02, 0.0}, {0.021, 1.0}, {0.06, 1.0}, {0.061, 0.0}, {0.08, 0.0}})
        t->m_data->AddDataPoint(x, v);
    f.Draw(t);
    const auto& calls = f.canvas.Calls();
    ASSERT_EQ(Count(calls, "FillRect"), 1);
    EXPECT_EQ(Count(calls, "FillRect 110,26,130,41"), 1);
    const std::vector<SLine> lines = Lines(calls);
    for (const SLine& want : {SLine{110, 40, 110, 26}, SLine{110, 26, 130, 26}, SLine{130, 26, 130, 40},
                              SLine{110, 40, 110, 26}})
        EXPECT_NE(std::find(lines.begin(), lines.end(), want), lines.end())
            << want.x1 << "," << want.y1 << " " << want.x2 << "," << want.y2;
}

// Live drawing: only the newest records are painted, a full rebuild leaves
// nothing pending, and a pending count beyond the points held draws those.
TEST(TranFastDisplay, LiveDrawing)
{
    FD f;
    CTrace* t = f.Add(tmAnalog);
    for (int i = 0; i < 300; ++i)
        t->m_data->AddDataPoint(i * 1e-3, std::sin(i * 0.1));
    ASSERT_EQ(t->m_addedPoints, 300);
    f.Draw(t);
    CFastDisplay& fd = f.Buffer(t);
    const int built = fd.m_recordCount;
    EXPECT_EQ(t->m_addedPoints, 0);
    EXPECT_FALSE(t->m_mergingAtDraw);

    // The first live call finds the window somewhere new: a full pass.
    t->m_lastDrawnX = 0.299;
    t->m_liveDrawing = true;
    EXPECT_TRUE(f.win->DisplayTraceLast(&f.canvas, t, false));
    f.canvas.ClearCalls();
    EXPECT_EQ(LivePass(f, t), 0);
    EXPECT_EQ(fd.m_recordCount, built);
    EXPECT_TRUE(f.canvas.Calls().empty());

    // One new column: the column before it is complete and is drawn, from
    // the last row of the one before that.
    t->m_data->AddDataPoint(0.3, 1.0);
    EXPECT_EQ(LivePass(f, t), 1);
    EXPECT_EQ(fd.m_recordCount, built + 1);
    EXPECT_TRUE(Increasing(fd));
    const SFDRecord& from = fd.m_records[built - 2];
    const SFDRecord& done = fd.m_records[built - 1];
    const std::vector<SLine> lines = Lines(f.canvas.Calls());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), (SLine{100 + from.x, from.last, 100 + done.x, done.first}));
    for (const SLine& l : lines) {
        EXPECT_GE(std::min(l.x1, l.x2), 100 + from.x);
        EXPECT_LE(std::max(l.x1, l.x2), 100 + done.x);
    }

    // A pending count far above the points held reads only those.
    f.canvas.ClearCalls();
    t->m_addedPoints = 1000000;
    EXPECT_EQ(LivePass(f, t), 301);
    EXPECT_LE(fd.m_recordCount, fd.m_recordCapacity - 2);

    // A moved window asks for a full pass again.
    f.win->m_fdLivePos = {5, 5};
    EXPECT_TRUE(f.win->DisplayTraceLast(&f.canvas, t, false));
    EXPECT_FALSE(f.win->DisplayTraceLast(&f.canvas, t, true));
}

// Annotations get the pixels of their point, the area's left included; one
// whose time has no data is marked not available.
TEST(TranFastDisplay, AnnotationsGetTheirPixels)
{
    FD f;
    CTrace* t = f.Add(tmAnalog);
    t->m_data->AddDataPoint(0, 0);
    t->m_data->AddDataPoint(0.5, 2);
    CAnnotation* on = t->m_data->Annotate(0.25);   // v = 1 by interpolation
    CAnnotation* off = t->m_data->Annotate(0.75);  // past the data
    ASSERT_TRUE(on && off);
    on->m_show[1] = off->m_show[1] = false;
    off->m_anchor[0] = {7, 7};
    f.Draw(t);
    EXPECT_TRUE(on->m_show[1]);
    EXPECT_FALSE(on->m_detached);
    EXPECT_EQ(on->m_anchor[0].x, 225);
    EXPECT_EQ(on->m_anchor[0].y, 185);
    EXPECT_TRUE(off->m_detached);
    EXPECT_EQ(off->m_anchor[0].x, 475);
    EXPECT_EQ(off->m_anchor[0].y, 7);
}

// Dense data with markers keeps a bounded number of them: a flat line of
// 10^5 points gets one marker each half marker width at most.
TEST(TranFastDisplay, MarkersOfDenseDataAreThinned)
{
    FD f;
    CTrace* t = f.Add(tmAnalog);
    t->m_simpleDataPoints = true;
    for (int i = 0; i < 100000; ++i)
        t->m_data->AddDataPoint(i * 1e-5, 1.0);
    f.Draw(t);
    const CFastDisplay& fd = f.Buffer(t);
    const int size = fd.m_markerSize;
    const int half = size > 3 ? size / 2 : 2;
    ASSERT_GT(fd.m_markerCount, 0);
    EXPECT_LE(fd.m_markerCount, 500 / half + 1);
    for (int i = 1; i < fd.m_markerCount; ++i)
        EXPECT_GE(fd.m_markers[i].x - fd.m_markers[i - 1].x, half);
    EXPECT_EQ(fd.m_markers[0].y, 185);
    EXPECT_EQ(fd.m_recordCount, 500);
}

}  // namespace tran_fast_display_test
