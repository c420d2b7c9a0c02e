// The DC sweep window: a sweep started by its action on a real schematic,
// and the drawing of its points.

#include "GuiTest.h"
#include "TraceSamples.h"

#include "Action.h"
#include "Cmps.h"
#include "Doc.h"
#include "ElemWin.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Main.h"
#include "RecordingCanvas.h"
#include "Scale.h"
#include "StoreLock.h"
#include "ToolWin.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"
#include "WinSettings.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QTest>

#include <cstdlib>
#include <utility>
#include <string>
#include <vector>

namespace tool_win_dc_test {

TToolWinForm* OpenDC(CGuiDoc* doc)
{
    return guitest::OpenToolWin(doc, 14);
}

void Trigger(TToolWinForm* w, const char* name)
{
    auto* a = w->findChild<ui::TAction*>(QString::fromLatin1(name));
    ASSERT_NE(a, nullptr) << name;
    a->Update();
    ASSERT_TRUE(a->isEnabled()) << name;
    a->trigger();
}

std::string Query(CGuiDoc* doc, const char* name)
{
    AnsiString reply;
    bool ok = true;
    doc->m_doc->m_cmps->ExecuteCommandCmps(0, name, 0, AnsiString(), reply, ok, nullptr, nullptr);
    return reply.str();
}

// The points of a finished sweep, set by hand: count values from first to
// last into the trace.
void Points(CGuiDoc* doc, CTrace* t, double first, double last, const std::vector<double>& values)
{
    t->m_dcValues = values;
    doc->m_dcFirst = first;
    doc->m_dcLast = last;
    doc->m_dcCount = static_cast<int>(values.size());
}

// The pen's moves and lines the DC traces drew on a recording canvas.
std::vector<std::string> Strokes(TToolWinForm* w)
{
    ui::RecordingCanvas canvas;
    const TRect box{0, 0, 600, 400};
    w->DrawToolPlot(&canvas, box, false);
    std::vector<std::string> strokes;
    // The plot's frame and grid come first; the curves after the grid.
    for (const std::string& c : canvas.Calls())
        if (c.rfind("MoveTo ", 0) == 0 || c.rfind("LineTo ", 0) == 0 || c.rfind("Rectangle ", 0) == 0)
            strokes.push_back(c);
    return strokes;
}

}  // namespace tool_win_dc_test

TEST(ToolWinDC, TheDividerSweptFromItsActionGivesAStraightLine)
{
    guitest::WithProgram([] {
        guitest::FreshDocuments();
        guitest::ModalRecorder boxes;
        ASSERT_TRUE(MainForm->OpenGuiDocMain(guitest::Fixture("ElemR_divider.zq9").c_str(), false));
        CGuiDoc* doc = MainForm->m_activeGuiDoc;
        CTrace* v = guitest::AddTrace(doc->m_tranGuiTran, "V(R2)", doc->m_doc->m_cmps->GetCmp("R2")->m_id);
        doc->m_dcName = "V1.V";
        doc->m_dcFrom = 0;
        doc->m_dcTo = 10;
        doc->m_dcPoints = 11;
        const std::string before = tool_win_dc_test::Query(doc, "V1.V");
        TToolWinForm* w = tool_win_dc_test::OpenDC(doc);
        ASSERT_NE(w, nullptr);
        tool_win_dc_test::Trigger(w, "DCStartAction");
        EXPECT_TRUE(doc->IsDCSweepRunning() || doc->m_dcCount == 11);
        ASSERT_TRUE(QTest::qWaitFor([w] { return w->m_dcThread == nullptr; }, 20000));
        EXPECT_FALSE(doc->IsDCSweepRunning());
        ASSERT_EQ(doc->m_dcCount, 11);
        EXPECT_EQ(doc->m_dcFirst, 0);
        EXPECT_EQ(doc->m_dcLast, 10);
        // The file's V1 is 10 V: the last point is the transient run's V(R2),
        // 7.5 V across R2 (with the sign of the component's pins).
        const std::vector<double> run =
            guitest::LibraryVoltages(guitest::Fixture("ElemR_divider.zq9"), "R2", 1e-3, {1e-3});
        ASSERT_EQ(run.size(), 1u);
        EXPECT_NEAR(std::abs(run[0]), 7.5, 1e-9);
        for (int i = 0; i < 11; ++i)
            EXPECT_NEAR(v->m_dcValues[static_cast<size_t>(i)], run[0] * i / 10, 1e-9) << i;
        EXPECT_EQ(tool_win_dc_test::Query(doc, "V1.V"), before);
        // The schematic is as it was: nothing to save.
        EXPECT_FALSE(doc->m_modified);
        EXPECT_TRUE(boxes.Shown().empty());
        // A straight line from 0 to 7.5 V: every drawn point of the curve
        // on the line through its ends, the ends 7.5 divisions apart.
        w->m_scale->m_ys = 5;
        w->m_scale->m_ym = 0;
        v->m_scale = 1;
        v->m_mid = 0;
        const int count = doc->m_dcCount;
        doc->m_dcCount = 0;
        const std::vector<std::string> grid = tool_win_dc_test::Strokes(w);
        // The grid: what comes before the plot's frame.
        size_t gridStrokes = 0;
        while (gridStrokes < grid.size() && grid[gridStrokes].rfind("Rectangle ", 0) != 0)
            ++gridStrokes;
        doc->m_dcCount = count;
        const std::vector<std::string> s = tool_win_dc_test::Strokes(w);
        std::vector<std::pair<int, int>> points;
        for (size_t i = gridStrokes; i < s.size() && s[i].rfind("Rectangle ", 0) != 0; ++i) {
            const size_t blank = s[i].find(' '), comma = s[i].find(',');
            points.emplace_back(std::stoi(s[i].substr(blank + 1)), std::stoi(s[i].substr(comma + 1)));
        }
        ASSERT_EQ(points.size(), 11u);
        const auto [x0, y0] = points.front();
        const auto [x1, y1] = points.back();
        EXPECT_EQ(x0, w->m_margin);
        EXPECT_EQ(x1, w->m_margin + w->m_plotWidth);
        EXPECT_NEAR(y0 - y1, 0.75 * w->m_plotHeight * (v->m_dcValues[10] > 0 ? 1 : -1), 1.0);
        for (const auto& [x, y] : points)
            EXPECT_NEAR(y, y0 + double(y1 - y0) * (x - x0) / (x1 - x0), 1.0) << x;
        if (const char* shot = std::getenv("ZQ9_DC_SHOT")) {
            w->DrawPlot(true);
            w->grab().save(QString::fromUtf8(shot));
        }
    });
}

TEST(ToolWinDC, StartingWithoutAParameterSaysSo)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        TToolWinForm* w = tool_win_dc_test::OpenDC(&doc);
        ASSERT_NE(w, nullptr);
        guitest::ModalRecorder boxes;
        tool_win_dc_test::Trigger(w, "DCStartAction");
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].caption, "DC sweep");
        EXPECT_EQ(boxes.Shown()[0].text, "DC sweep parameter not defined");
        EXPECT_EQ(w->m_dcThread, nullptr);
    });
}

TEST(ToolWinDC, AnUnknownParameterShowsTheCommandsReply)
{
    guitest::WithProgram([] {
        guitest::FreshDocuments();
        ASSERT_TRUE(MainForm->OpenGuiDocMain(guitest::Fixture("ElemR_divider.zq9").c_str(), false));
        CGuiDoc* doc = MainForm->m_activeGuiDoc;
        doc->m_dcName = "Vx.V";
        TToolWinForm* w = tool_win_dc_test::OpenDC(doc);
        ASSERT_NE(w, nullptr);
        guitest::ModalRecorder boxes;
        tool_win_dc_test::Trigger(w, "DCStartAction");
        ASSERT_TRUE(QTest::qWaitFor([w] { return w->m_dcThread == nullptr; }, 20000));
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].caption, "DC sweep error");
        EXPECT_EQ(boxes.Shown()[0].text, "DC sweep error: Vx not found");
        EXPECT_EQ(doc->m_dcCount, 0);
    });
}

TEST(ToolWinDC, PointsAreDrawnThinnedAndOnlyForSweptTraces)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        TToolWinForm* w = tool_win_dc_test::OpenDC(&doc);
        ASSERT_NE(w, nullptr);
        CTrace* t = guitest::AddTrace(doc.m_tranGuiTran, "V(R1)");
        t->m_scale = 1;
        t->m_mid = 0;
        w->m_scale->m_left = 0;
        w->m_scale->m_right = 10;
        w->m_scale->m_ys = 1;
        w->m_scale->m_ym = 0;
        const auto curve = [w] {
            std::vector<std::string> s = tool_win_dc_test::Strokes(w);
            // What comes after the frame's rectangle is not the curve.
            std::vector<std::string> c;
            for (const std::string& x : s) {
                if (x.rfind("Rectangle ", 0) == 0)
                    break;
                c.push_back(x);
            }
            return c;
        };
        const std::vector<std::string> grid = curve();
        const size_t gridLines = guitest::Starting(grid, "LineTo").size();
        // One point: drawn where the first value lies.
        tool_win_dc_test::Points(&doc, t, 4, 4, {0});
        std::vector<std::string> one = curve();
        ASSERT_GT(one.size(), grid.size());
        const int x4 = w->m_margin + w->m_plotWidth * 4 / 10;
        EXPECT_EQ(one[grid.size()].rfind("MoveTo " + std::to_string(x4) + ",", 0), 0u) << one[grid.size()];

        // Eleven points 0 .. 10 on a flat line: a pixel apart they would be
        // 55 pixels apart here, so each is drawn; 1001 of them are thinned.
        tool_win_dc_test::Points(&doc, t, 0, 10, std::vector<double>(11, 0.0));
        const size_t eleven = guitest::Starting(curve(), "LineTo").size() - gridLines;
        EXPECT_EQ(eleven, 10u);
        tool_win_dc_test::Points(&doc, t, 0, 10, std::vector<double>(1001, 0.0));
        const size_t many = guitest::Starting(curve(), "LineTo").size() - gridLines;
        EXPECT_LT(many, 1000u / 2);
        EXPECT_GT(many, 0u);

        // A trace added after the sweep has no points and draws nothing.
        CTrace* later = guitest::AddTrace(doc.m_tranGuiTran, "V(R2)");
        later->m_scale = 1;
        EXPECT_EQ(guitest::Starting(curve(), "LineTo").size() - gridLines, many);
        doc.m_dcCount = 0;
    });
}

TEST(ToolWinDC, TheStopActionEndsASweepHalfwayAndPutsTheValueBack)
{
    guitest::WithProgram([] {
        guitest::FreshDocuments();
        guitest::ModalRecorder boxes;
        ASSERT_TRUE(MainForm->OpenGuiDocMain(guitest::Fixture("ElemR_divider.zq9").c_str(), false));
        CGuiDoc* doc = MainForm->m_activeGuiDoc;
        guitest::AddTrace(doc->m_tranGuiTran, "V(R2)", doc->m_doc->m_cmps->GetCmp("R2")->m_id);
        doc->m_dcName = "V1.V";
        doc->m_dcFrom = 0;
        doc->m_dcTo = 10;
        doc->m_dcPoints = 10000;
        const std::string before = tool_win_dc_test::Query(doc, "V1.V");
        TToolWinForm* w = tool_win_dc_test::OpenDC(doc);
        ASSERT_NE(w, nullptr);
        ASSERT_NE(ElemWinForm, nullptr);
        EXPECT_TRUE(ElemWinForm->ModelsComboBox->isEnabled());
        tool_win_dc_test::Trigger(w, "DCStartAction");
        ASSERT_NE(w->m_dcThread, nullptr);
        EXPECT_TRUE(doc->IsDCSweepRunning());
        // The components window in its running state.
        EXPECT_FALSE(ElemWinForm->ModelsComboBox->isEnabled());
        // While it runs the window stays, is not replaced by a floating
        // one, and another start is refused.
        EXPECT_FALSE(w->StartDCSweep(false));
        auto* floating = w->findChild<ui::TAction*>(QStringLiteral("WinFloatAction"));
        ASSERT_NE(floating, nullptr);
        floating->Update();
        EXPECT_FALSE(floating->isEnabled());
        floating->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(doc->m_dcWin, w);
        ASSERT_TRUE(QTest::qWaitFor(
            [doc] {
                CStoreLock lock(doc->m_doc->m_tran);
                return doc->m_dcCount >= 3;
            },
            20000));
        tool_win_dc_test::Trigger(w, "DCStopAction");
        EXPECT_EQ(w->m_dcThread, nullptr);
        EXPECT_FALSE(doc->IsDCSweepRunning());
        EXPECT_TRUE(ElemWinForm->ModelsComboBox->isEnabled());
        EXPECT_GE(doc->m_dcCount, 3);
        EXPECT_LT(doc->m_dcCount, 10000);
        EXPECT_EQ(tool_win_dc_test::Query(doc, "V1.V"), before);
        EXPECT_TRUE(boxes.Shown().empty());
        EXPECT_TRUE(w->StartDCSweep(false));
    });
}
