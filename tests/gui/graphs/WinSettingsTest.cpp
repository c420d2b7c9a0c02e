/*
 * Checks the settings kept for each kind of plot window: their XML form, the placement of docked
 * and floating windows, which traces a kind shows and how a trace is scaled. The helpers run
 * SerializeWinSettings in both directions, storing into a node built with a name and reading from
 * one parsed out of text, so that many tests can compare whole strings. Placement is first tested
 * on plain numbers and then with real Qt windows, where GetWinSettings takes the bounds and
 * SetWinSettings puts them back. The last test sends the settings of one document through save,
 * open and save as, and compares the two files.
 */
#include "GuiTest.h"

#include "Action.h"
#include "Doc.h"
#include "GuiDoc.h"
#include "Main.h"
#include "Modal.h"
#include "Preferences.h"
#include "Scale.h"
#include "Screens.h"
#include "Trace.h"
#include "WinSettings.h"
#include "xml.h"

#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace win_settings_test {

std::string Text(const CXMLNode& node)
{
    AnsiString text;
    node.WriteToString(text);
    return text.str();
}

// The settings as they would be stored, in one string. The node takes the storing direction
// because it is built with a name.
std::string Stored(CWinSettings& ws)
{
    CXMLNode node("Window");
    ws.SerializeWinSettings(&node);
    return Text(node);
}

// Reads text, a "Window" node, into ws as the file reader does.
void Load(CWinSettings& ws, const std::string& text)
{
    // Built without a name, the node is in reading mode, which is asserted below: a storing node
    // would take values from ws and not give any.
    CXMLNode node;
    // A failed ASSERT leaves only this helper; the calling test goes on with settings that were
    // not read.
    ASSERT_GT(node.ExecuteNode(text, 1), 0) << text;
    ASSERT_FALSE(node.m_store);
    ws.SerializeWinSettings(&node);
}

// The order of the children is kept, so a comparison also fixes the order in which they are
// written.
std::vector<std::string> ChildNames(const std::string& text)
{
    CXMLNode node;
    EXPECT_GT(node.ExecuteNode(text, 1), 0);
    std::vector<std::string> names;
    for (int i = 0; i < node.GetNodeCount(); ++i)
        names.push_back(node.GetNode(i)->m_name.str());
    return names;
}

// The child is written out again from the parsed node, and a missing child gives an empty string,
// so callers can compare without a null check.
std::string Child(const std::string& text, const char* name)
{
    CXMLNode node;
    EXPECT_GT(node.ExecuteNode(text, 1), 0);
    CXMLNode* child = node.GetNode(name, 0);
    return child ? Text(*child) : std::string();
}

// Every field away from its default, the scale zoomed.
void Fill(CWinSettings& ws)
{
    ws.m_visible = true;
    ws.m_floating = true;
    ws.m_normalState = 2;
    ws.m_normalLeft = 11;
    ws.m_normalTop = 12;
    ws.m_normalWidth = 613;
    ws.m_normalHeight = 414;
    ws.m_monitor = 1;
    ws.m_floatState = 1;
    ws.m_floatLeft = -21;
    ws.m_floatTop = 22;
    ws.m_floatWidth = 523;
    ws.m_floatHeight = 324;
    ws.m_numbers = false;
    ws.m_names = false;
    ws.m_annotations = true;
    ws.m_vertGrid = false;
    ws.m_vertGridFixed = true;
    ws.m_horGrid = false;
    ws.m_clipSeparated = true;
    ws.m_gridSeparated = true;
    ws.m_cursors = true;
    ws.m_interval = 3;
    ws.m_left = 0.125;
    ws.m_right = 7.5;
    // Turned over and not set to a fixed value, so it differs from the default whichever that is
    // for the kind.
    ws.m_legend = !ws.m_legend;
    ws.m_legendX = 0.5;
    ws.m_legendY = 0.25;
    // The scale is changed through its setters, so the values stored are ones that have passed
    // their limits.
    ws.m_scale->SetTranTime(1e-3, 2e-3);
    ws.m_scale->SetFreqHor(10, 1e4);
    ws.m_scale->SetFreqVert(20, -40);
    ws.m_scale->SetFreqPhase(90, -45);
}

// Indexed by kind. Kinds 0, 2, 8 and 10 store only their Win node; the others add attributes,
// legend, scale and texts.
constexpr bool kStored[15] = {false, true, false, true, true, true, true, true,
                              false, true, false, true, true, true, true};

TEST(WinSettings, EveryKindWritesReadsAndWritesTheSameText)
{
    const char* texts = R"(<Texts><Text txt="Peak" p="3,4" /></Texts>)";
    for (int kind = 0; kind < 15; ++kind) {
        SCOPED_TRACE(kind);
        CWinSettings ws(kind);
        Fill(ws);
        // This node holds nothing but texts, so the read also shows that values missing from a
        // file leave the fields as Fill set them.
        Load(ws, std::string("<Window>") + texts + "</Window>");
        const std::string first = Stored(ws);
        CWinSettings back(kind);
        Load(back, first);
        // A field lost in writing would pass this comparison, which is why the exact text is
        // checked below as well.
        EXPECT_EQ(Stored(back), first);

        EXPECT_EQ(Child(first, "Win"), "<Win visible=\"true\" floating=\"true\">"
                                       "<Normal state=\"2\" left=\"11\" top=\"12\" width=\"613\" height=\"414\" />"
                                       "<Floating monitor=\"1\" state=\"1\" left=\"-21\" top=\"22\" width=\"523\" "
                                       "height=\"324\" /></Win>");
        // Fill and Load gave these kinds the same values as the others, yet nothing beyond the
        // placement may be written.
        if (!kStored[kind]) {
            EXPECT_EQ(ChildNames(first), std::vector<std::string>{"Win"});
            continue;
        }
        EXPECT_EQ(ChildNames(first), (std::vector<std::string>{"Win", "Attributes", "Legend", "Scale", "Texts"}));
        // Numbers below 1 are written with an exponent of -3: 0.125 becomes 125e-3, while 7.5
        // stays as it is.
        const std::string common = "<Attributes numbers=\"false\" names=\"false\" annotations=\"true\" "
                                   "vert_grid=\"false\" hor_grid=\"false\" cursors=\"true\" interval=\"3\" "
                                   "left=\"125e-3\" right=\"7.5\"";
        // The fixed grid and the two separated flags are written for kind 1 only, although Fill
        // sets them for every kind.
        EXPECT_EQ(Child(first, "Attributes"),
                  common + (kind == 1 ? " vert_grid_fixed=\"true\" clip_separated=\"true\" grid_separated=\"true\" />"
                                      : " />"));
        EXPECT_EQ(Child(first, "Legend"), std::string("<Legend legend=\"") + (ws.m_legend ? "true" : "false") +
                                              "\" x=\"500e-3\" y=\"250e-3\" />");
        // The scale writes its own node here, so the test asks only that the window settings pass
        // it on unchanged.
        CXMLNode scale("Scale");
        ws.m_scale->SerializeScale(&scale);
        EXPECT_EQ(Child(first, "Scale"), Text(scale));
        // The input gave only txt and p. Alignment, direction and offset come out with their
        // defaults.
        EXPECT_NE(Child(first, "Texts").find(R"(<Texts><Text align="-1" dir="0" offset="-50,-50" txt="Peak" p="3,4" )"),
                  std::string::npos);
    }
}

TEST(WinSettings, KindsWithoutAttributesIgnoreThemWhenRead)
{
    const std::string file = "<Window><Win visible=\"true\" /><Attributes numbers=\"false\" interval=\"1\" />"
                             "<Legend x=\"0.5\" /><Scale start=\"1\" screen=\"2\" top=\"3\" bot=\"-3\" /></Window>";
    // The first four kinds have no stored attributes, the last two do, and all of them read the
    // same text.
    for (int kind : {0, 2, 8, 10, 1, 9}) {
        SCOPED_TRACE(kind);
        CWinSettings ws(kind);
        Load(ws, file);
        EXPECT_TRUE(ws.m_visible);
        const bool stored = kind == 1 || kind == 9;
        // The file says false, 1 and 0.5. Kinds that ignore it keep their defaults of true, 2 and
        // 0.95.
        EXPECT_EQ(ws.m_numbers, !stored);
        EXPECT_EQ(ws.m_interval, stored ? 1 : 2);
        EXPECT_EQ(ws.m_legendX, stored ? 0.5 : 0.95);
        if (!stored) {
            EXPECT_EQ(ChildNames(Stored(ws)), std::vector<std::string>{"Win"});
        }
    }
    CWinSettings tran(1);
    Load(tran, file);
    // For kind 1 start and screen are the scale's time values; the top and bot in the same node
    // belong to the frequency scale.
    EXPECT_EQ(tran.m_scale->m_start.load(), 1.0);
    EXPECT_EQ(tran.m_scale->m_screen.load(), 2.0);
}

TEST(WinSettings, AnOldWinNodeGivesBothModesTheSameBounds)
{
    CWinSettings ws(1);
    // The old layout carries no children; one found there is not read.
    Load(ws, R"(<Window><Win visible="true" floating="true" state="2" left="30" top="40" width="500" height="300">)"
             R"(<Normal left="1" width="9" /></Win></Window>)");
    EXPECT_TRUE(ws.m_floating);
    // The bounds stand on the Win node itself and go to both modes. The left of 1 and width of 9
    // in the child would show up here if it were read.
    const std::vector<int> docked{ws.m_normalState, ws.m_normalLeft, ws.m_normalTop, ws.m_normalWidth,
                                  ws.m_normalHeight};
    EXPECT_EQ(docked, (std::vector<int>{2, 30, 40, 500, 300}));
    EXPECT_EQ(docked, (std::vector<int>{ws.m_floatState, ws.m_floatLeft, ws.m_floatTop, ws.m_floatWidth,
                                        ws.m_floatHeight}));
    // The only monitor starts at (0, 0), so floating and docked placement give the same rectangle:
    // 30 + 500 = 530 and 40 + 300 = 340.
    const TRect floating = ws.FloatingPlacement({TRect{0, 0, 1600, 1000}});
    const TRect dock = ws.DockedPlacement();
    EXPECT_EQ(std::vector<int>({floating.left, floating.top, floating.right, floating.bottom}),
              std::vector<int>({30, 40, 530, 340}));
    EXPECT_EQ(std::vector<int>({dock.left, dock.top, dock.right, dock.bottom}),
              std::vector<int>({30, 40, 530, 340}));
}

TEST(WinSettings, NonFiniteValuesReadAsFiniteLimitedOnes)
{
    CWinSettings tran(1);
    Load(tran, R"(<Window><Scale start="nan" screen="inf" ys="-inf" ym="nan" />)"
               R"(<Attributes left="nan" right="inf" /><Legend x="-inf" y="nan" /></Window>)");
    // An untouched object of the same kind supplies the expected defaults, so this test need not
    // know their numbers.
    const CWinSettings fresh(1);
    EXPECT_EQ(tran.m_scale->m_start.load(), fresh.m_scale->m_start.load());
    EXPECT_EQ(tran.m_scale->m_screen.load(), fresh.m_scale->m_screen.load());
    EXPECT_EQ(tran.m_scale->m_ys, fresh.m_scale->m_ys);
    EXPECT_EQ(tran.m_left, 0.0);
    EXPECT_EQ(tran.m_right, 1.0);
    EXPECT_EQ(tran.m_legendX, 0.95);
    EXPECT_EQ(tran.m_legendY, 0.05);

    // A finite bound passes the setters' limits, the other keeps its value.
    CWinSettings ac(9);
    Load(ac, R"(<Window><Scale left="-3" right="inf" top="nan" bot="-inf" pht="5e6" phb="nan" /></Window>)");
    // Infinite and undefined bounds arrive paired with finite ones, and neither half of a pair may
    // come out non-finite.
    for (double v : {ac.m_scale->m_left, ac.m_scale->m_right, ac.m_scale->m_top, ac.m_scale->m_bot,
                     ac.m_scale->m_pht, ac.m_scale->m_phb})
        EXPECT_TRUE(std::isfinite(v)) << v;
    // The left bound of -3 is finite but not positive, so the setter has to lift it above 0. In
    // the same way the 5e6 given for pht is cut to at most 1e6.
    EXPECT_GT(ac.m_scale->m_left, 0.0);
    EXPECT_LE(ac.m_scale->m_pht, 1e6);
}

TEST(WinSettings, FloatingPlacementKeepsTheWindowOnAPresentMonitor)
{
    const TRect one{0, 0, 1600, 1000};
    const TRect right{1600, 200, 3200, 1100};
    const struct {
        const char* what;
        std::vector<TRect> monitors;
        // Left and top count from the corner of the stored monitor: on the second one, 1600 + 50 =
        // 1650 and 200 + 40 = 240. If that monitor is gone, the same distances apply to monitor 0.
        int monitor, left, top, width, height;
        int monitorAfter;
        // At least 100 pixels stay in reach: far right gives 1600 - 100 = 1500, far left ends at
        // -300 + 400 = 100, and too low gives 1000 - 100 = 900. A top of -20 moves to 10 below the
        // monitor's upper edge, 210, while a top of 0 stays. Sizes are held to 0..1 << 24, so
        // adding them to a corner cannot overflow.
        TRect placed;
    } cases[] = {
        {"as stored", {one, right}, 1, 50, 40, 400, 300, 1, {1650, 240, 2050, 540}},
        {"on a monitor gone", {one}, 1, 50, 40, 400, 300, 0, {50, 40, 450, 340}},
        {"far right", {one}, 0, 5000, 40, 400, 300, 0, {1500, 40, 1900, 340}},
        {"far left", {one}, 0, -5000, 40, 400, 300, 0, {-300, 40, 100, 340}},
        {"above the top", {one, right}, 1, 50, -20, 400, 300, 1, {1650, 210, 2050, 510}},
        {"below the bottom", {one}, 0, 50, 2000, 400, 300, 0, {50, 900, 450, 1200}},
        {"a negative monitor", {one}, -1, 50, 40, 400, 300, 0, {50, 40, 450, 340}},
        {"sizes from a damaged file", {one}, 0, 0, 0, 2147483647, -5, 0, {0, 0, 1 << 24, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CWinSettings ws(3);
        ws.m_floating = true;
        ws.m_monitor = c.monitor;
        ws.m_floatLeft = c.left;
        ws.m_floatTop = c.top;
        ws.m_floatWidth = c.width;
        ws.m_floatHeight = c.height;
        const TRect r = ws.FloatingPlacement(c.monitors);
        EXPECT_EQ(std::vector<int>({r.left, r.top, r.right, r.bottom}),
                  std::vector<int>({c.placed.left, c.placed.top, c.placed.right, c.placed.bottom}));
        // The call also corrects the stored monitor, so settings saved later name one that is
        // present.
        EXPECT_EQ(ws.m_monitor, c.monitorAfter);
    }
}

TEST(WinSettings, DockedPlacementStaysInTheArea)
{
    const struct {
        // Negative corners move to 0 and keep the size. In the last case the corner and width are
        // each cut to 1 << 24, so the right edge is 1 << 25 where the raw sum would overflow; the
        // height of -1 becomes 0, and bottom equals top.
        int left, top, width, height;
        TRect placed;
    } cases[] = {
        {30, 40, 600, 380, {30, 40, 630, 420}},
        {-30, -40, 600, 380, {0, 0, 600, 380}},
        {2147483647, 2147483647, 2147483647, -1, {1 << 24, 1 << 24, 1 << 25, 1 << 24}},
    };
    for (const auto& c : cases) {
        CWinSettings ws(1);
        ws.m_normalLeft = c.left;
        ws.m_normalTop = c.top;
        ws.m_normalWidth = c.width;
        ws.m_normalHeight = c.height;
        const TRect r = ws.DockedPlacement();
        EXPECT_EQ(std::vector<int>({r.left, r.top, r.right, r.bottom}),
                  std::vector<int>({c.placed.left, c.placed.top, c.placed.right, c.placed.bottom}));
    }
}

TEST(WinSettings, WhichTracesAKindShows)
{
    CTrace t(nullptr);
    t.m_plot = false;
    // Each bit stands for the kind of the same number, here 3 and 6.
    t.m_tools = (1 << 3) | (1 << 6);
    const struct {
        int kind;
        bool xy, plot, shown;
    } cases[] = {
        {1, false, false, false}, {1, false, true, true},  {9, false, true, true},   {3, false, false, true},
        {3, true, false, false},  {6, true, false, true},  {5, false, true, false},  {15, false, true, false},
        {-1, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        t.m_xy = c.xy;
        t.m_plot = c.plot;
        EXPECT_EQ(CWinSettings(c.kind).ShowTrace(&t), c.shown);
    }
    EXPECT_FALSE(CWinSettings(1).ShowTrace(nullptr));
}

TEST(WinSettings, TraceScaleFollowsTheVerticalMode)
{
    const struct {
        const char* what;
        double traceScale, mid;
        int mode;
        double ys, ym;
        double scale, offset, ysAfter;
    } cases[] = {
        {"own scale", 10, 2, 0, 0.5, 3, 10, 2, 0.5},
        {"scale 0 draws with 1", 0, 2, 1, 0, 0, 1, 2, 0},
        {"screen mode", 10, 1, 2, 0.5, 3, 5, 31, 0.5},
        {"screen mode, ys 0", 10, 1, 2, 0, 3, 10, 31, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTrace t(nullptr);
        t.m_scale = c.traceScale;
        t.m_mid = c.mid;
        CWinSettings ws(1);
        ws.m_scale->m_vertMode = c.mode;
        ws.m_scale->m_ys = c.ys;
        ws.m_scale->m_ym = c.ym;
        double scale = -1, offset = -1;
        ws.GetTraceScale(&t, &scale, &offset);
        EXPECT_DOUBLE_EQ(scale, c.scale);
        EXPECT_DOUBLE_EQ(offset, c.offset);
        // A ys of 0 is replaced by 1 in the settings themselves, but only in mode 2; the second
        // case leaves it at 0.
        EXPECT_EQ(ws.m_scale->m_ys, c.ysAfter);
    }
    // Both start at a value that is not expected, so the test sees that a null trace still gets
    // its outputs written.
    double scale = -1, offset = -1;
    CWinSettings(1).GetTraceScale(nullptr, &scale, &offset);
    EXPECT_EQ(scale, 1.0);
    EXPECT_EQ(offset, 0.0);
}

TEST(WinSettings, AFloatingWindowIsTakenRelativeToItsMonitorAndPutBack)
{
    guitest::WithProgram([] {
        ui::SetMonitorsForTest({TRect{0, 0, 1600, 1000}, TRect{1600, 0, 3200, 1000}});
        QWidget shown;
        // x = 1700 lies on the second monitor, which starts at 1600, so the left stored below is
        // 100.
        shown.setGeometry(1700, 100, 400, 300);
        shown.show();
        CWinSettings ws(3);
        ws.m_floating = true;
        ws.GetWinSettings(&shown);
        EXPECT_TRUE(ws.m_visible);
        EXPECT_EQ(std::vector<int>({ws.m_monitor, ws.m_floatState, ws.m_floatLeft, ws.m_floatTop, ws.m_floatWidth,
                                    ws.m_floatHeight}),
                  std::vector<int>({1, 0, 100, 100, 400, 300}));
        // Only the fields of the current mode are taken; the docked ones keep their default.
        EXPECT_EQ(ws.m_normalWidth, 0);
        // Closed: the placement stays for the next opening.
        ws.GetWinSettings(nullptr);
        EXPECT_FALSE(ws.m_visible);
        EXPECT_EQ(ws.m_floatLeft, 100);

        ui::SetMonitorsForTest({TRect{0, 0, 1600, 1000}});
        QWidget reopened;
        // The second monitor is gone by now, so the window opens at the same distance from the
        // corner of the first.
        ws.SetWinSettings(&reopened);
        EXPECT_EQ(reopened.geometry(), QRect(100, 100, 400, 300));
        EXPECT_EQ(ws.m_monitor, 0);
        // The list is global and would otherwise reach the tests that follow.
        ui::SetMonitorsForTest({});
    });
}

TEST(WinSettings, ADockedWindowKeepsItsRestoredSubWindowBounds)
{
    guitest::WithProgram([] {
        QMdiArea area;
        area.resize(1000, 800);
        area.show();
        QMdiSubWindow* sub = area.addSubWindow(new QWidget);
        sub->setGeometry(30, 40, 300, 200);
        sub->show();
        CWinSettings ws(1);
        ws.GetWinSettings(sub);
        // State 0 is a restored window; a maximized one gives 2 below.
        EXPECT_EQ(std::vector<int>({ws.m_normalState, ws.m_normalLeft, ws.m_normalTop, ws.m_normalWidth,
                                    ws.m_normalHeight}),
                  std::vector<int>({0, 30, 40, 300, 200}));
        // Maximized, the sub-window fills the area: the bounds taken before stand.
        sub->showMaximized();
        ws.GetWinSettings(sub);
        EXPECT_EQ(std::vector<int>({ws.m_normalState, ws.m_normalLeft, ws.m_normalTop, ws.m_normalWidth,
                                    ws.m_normalHeight}),
                  std::vector<int>({2, 30, 40, 300, 200}));

        delete sub;
        QMdiSubWindow* again = area.addSubWindow(new QWidget);
        again->show();
        ws.m_normalState = 0;
        // The corner passes the limits of DockedPlacement before it reaches Qt, so -10 becomes 0
        // while top and size stay as taken.
        ws.m_normalLeft = -10;
        ws.SetWinSettings(again);
        EXPECT_EQ(again->geometry(), QRect(0, 40, 300, 200));
        ws.m_normalState = 2;
        ws.SetWinSettings(again);
        EXPECT_TRUE(again->isMaximized());
    });
}

// The settings nodes of a schematic file, each as text.
std::vector<std::string> SettingsNodes(const std::string& path)
{
    const AnsiString text(guitest::ReadAll(path).c_str());
    CXMLNode root;
    // A file is parsed from where its root node is found, unlike the short texts above, which
    // start with theirs.
    EXPECT_GT(root.ExecuteNode(text, CXMLNode::FindNode(text, "ZQ9")), 0) << path;
    CXMLNode* doc = root.GetNode("Doc", 0);
    std::vector<std::string> nodes;
    if (!doc)
        return nodes;
    // These two keep their settings in a Window child, while XY and FFT hold them directly. A
    // missing node adds an empty string, so each position in the result keeps its meaning.
    for (const char* parent : {"Tran", "Freq"}) {
        CXMLNode* p = doc->GetNode(parent, 0);
        CXMLNode* w = p ? p->GetNode("Window", 0) : nullptr;
        nodes.push_back(w ? Text(*w) : std::string());
    }
    for (const char* tool : {"XY", "FFT"}) {
        CXMLNode* t = doc->GetNode(tool, 0);
        nodes.push_back(t ? Text(*t) : std::string());
    }
    return nodes;
}

TEST(WinSettingsProgram, OpenAndSaveAsKeepEverySettingsNode)
{
    guitest::WithProgram([] {
        guitest::FreshDocuments();
        guitest::TempFile dir("ws");
        const std::string first = dir.folder + "/first.zq9", second = dir.folder + "/second.zq9";
        {
            CGuiDoc written;
            written.m_freqSettings->m_scale->SetFreqHor(10, 1e4);
            written.m_freqSettings->m_scale->SetFreqPhase(90, -45);
            written.m_freqSettings->m_scale->SetFreqVert(20, -60);
            for (CWinSettings* ws : {written.m_tranSettings, written.m_freqSettings, written.m_xySettings,
                                     written.m_fftSettings}) {
                ws->m_legend = true;
                ws->m_legendX = 0.5;
                ws->m_legendY = 0.5;
                ws->m_vertGrid = false;
                ws->m_horGrid = false;
                // The text has only a Texts node, so the fields set just above stay as they are.
                Load(*ws, R"(<Window><Texts><Text txt="Gain" p="5,6" /></Texts></Window>)");
            }
            DocBackup = false;
            ASSERT_TRUE(written.SaveGuiDoc(first.c_str())) << written.m_error.str();
        }
        const std::vector<std::string> nodes = SettingsNodes(first);
        // Without a Doc node the list would be empty, and the index used below would be out of
        // range.
        ASSERT_EQ(nodes.size(), 4u);
        for (const std::string& n : nodes) {
            EXPECT_NE(n.find(R"(<Legend legend="true" x="500e-3" y="500e-3" />)"), std::string::npos) << n;
            EXPECT_NE(n.find(R"(vert_grid="false" hor_grid="false")"), std::string::npos) << n;
            EXPECT_NE(n.find(R"(txt="Gain" p="5,6")"), std::string::npos) << n;
        }
        // Position 1 is the Freq node, the only one that was given this phase range.
        EXPECT_NE(nodes[1].find(R"(pht="90" phb="-45")"), std::string::npos) << nodes[1];

        {
            // The handler answers the file dialog and has to be in place before the action runs.
            // Its block ends before the save, where another handler gives the second name.
            ui::ScopedModalHandler answer([&](const ui::ModalRequest& r) { return guitest::ChooseFile(r, first); });
            ASSERT_TRUE(MainForm->FindAction("FileOpenDocAction")->Execute());
        }
        CGuiDoc* opened = MainForm->m_activeGuiDoc;
        ASSERT_NE(opened, nullptr);
        // The document is named after its file, without folder or extension.
        ASSERT_EQ(opened->m_doc->m_doc_name.str(), "first");
        EXPECT_DOUBLE_EQ(opened->m_freqSettings->m_scale->m_pht, 90);
        {
            ui::ScopedModalHandler answer([&](const ui::ModalRequest& r) { return guitest::ChooseFile(r, second); });
            ASSERT_TRUE(MainForm->SaveGuiDocMainAs(opened, false));
        }
        // The second file was written from what the first one gave on opening, so a value lost in
        // reading shows up as a difference here.
        EXPECT_EQ(SettingsNodes(second), nodes);
    });
}

}  // namespace win_settings_test
