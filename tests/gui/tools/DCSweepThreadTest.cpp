// The DC sweep's thread against the engine, with the test's main thread
// as the GUI thread.

#include "../../TestUtil.h"
#include "Calc.h"
#include "Cmp.h"
#include "Cmps.h"
#include "DCSweepThread.h"
#include "Doc.h"
#include "FormulaValue.h"
#include "Param.h"
#include "StoreLock.h"
#include "Thread.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"
#include "xml.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace dcsweep_test {

using namespace std::chrono_literals;

// Posted calls wait until the test runs them.
class CGui : public ui::CDispatcher {
public:
    CGui() { ui::CDispatcher::Set(this); }
    ~CGui() override { ui::CDispatcher::Set(nullptr); }
    void Post(std::function<void()> fn) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_queue.push_back(std::move(fn));
        }
        m_posted.notify_all();
    }
    bool IsGuiThread() const override { return std::this_thread::get_id() == m_gui; }
    // Waits, running nothing, until a call was posted.
    bool WaitPosted()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_posted.wait_for(lock, 20s, [this] { return !m_queue.empty(); });
    }
    // Runs posted calls until done() holds; false after a generous limit.
    bool RunUntil(const std::function<bool()>& done)
    {
        const auto limit = std::chrono::steady_clock::now() + 20s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            std::deque<std::function<void()>> now;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_posted.wait_for(lock, 1ms, [this] { return !m_queue.empty(); });
                now.swap(m_queue);
            }
            for (const auto& fn : now)
                fn();
        }
        return true;
    }

private:
    const std::thread::id m_gui = std::this_thread::get_id();
    std::mutex m_mutex;
    std::condition_variable m_posted;
    std::deque<std::function<void()>> m_queue;
};

// V1 (its value the variable k, 1) into R1 and R2 of 1 kOhm.
const char* const kDivider =
    "<Doc><Cir><Cmps>"
    "<Cmp type=\"var\" id=\"1\" name=\"k\" descr=\"\" view=\"0\" model=\"Var\" val=\"1\" />"
    "<Cmp type=\"V_V\" id=\"2\" name=\"V1\" descr=\"\" view=\"0\" node0=\"1\" node1=\"0\" model=\"V\" v=\"1\" "
    "v_str=\"=k\" />"
    "<Cmp type=\"R_R\" id=\"3\" name=\"R1\" descr=\"\" view=\"0\" node0=\"1\" node1=\"2\" model=\"R\" r=\"1e+3\" />"
    "<Cmp type=\"R_R\" id=\"4\" name=\"R2\" descr=\"\" view=\"0\" node0=\"2\" node1=\"0\" model=\"R\" r=\"1e+3\" />"
    "</Cmps></Cir></Doc>";

// What the program would do, recorded; the redraw reads the results under
// the store's lock as the window does.
class CHost : public CDCSweepHost {
public:
    CTran* tran = nullptr;
    const int* count = nullptr;
    const double* last = nullptr;
    std::vector<std::string> calls;
    std::vector<int> drawnCounts;
    std::string error;
    std::function<void()> onDraw;
    void DrawPlot() override
    {
        CStoreLock lock(tran);
        drawnCounts.push_back(*count);
        // Every value a paint reads.
        double sum = *last;
        for (int i = 0; i < tran->m_traces->GetSize(); ++i)
            for (int j = 0; j < *count; ++j)
                sum += tran->m_traces->At(i)->m_dcValues[static_cast<size_t>(j)];
        (void)sum;
        calls.push_back("DrawPlot");
        if (onDraw)
            onDraw();
    }
    void DrawCir() override { calls.push_back("DrawCir"); }
    void VerifyNodes() override
    {
        calls.push_back("VerifyNodes");
        nodesOffGui += std::this_thread::get_id() != gui;
    }
    // The schematic's nodes are the GUI thread's.
    const std::thread::id gui = std::this_thread::get_id();
    int nodesOffGui = 0;
    void ShowErr(const AnsiString& text) override
    {
        calls.push_back("ShowErr");
        error = text.str();
    }
    void SetRunning(bool running) override { calls.push_back(running ? "Running" : "Idle"); }
};

struct SSweep {
    CGui gui;
    CDoc doc;
    CHost host;
    CTrace* node = nullptr;
    double first = -7, last = -7;
    int count = -7;
    std::unique_ptr<CTranDCThread> thread;

    SSweep()
    {
        auto tree = std::make_unique<CXMLNode>();
        tree->ExecuteNode(AnsiString(kDivider), 1);
        EXPECT_TRUE(doc.SerializeDoc(tree.get(), false, false));
        node = new CTrace(doc.m_tran->m_traces);
        node->m_type = ttV;
        node->m_cmpId = 4;
        node->m_expr = "V(R2)";
        doc.m_tran->m_traces->Add(node);
        host.tran = doc.m_tran;
        host.count = &count;
        host.last = &last;
    }
    ~SSweep()
    {
        if (thread) {
            thread->Terminate();
            thread->WaitFor();
        }
    }
    // The thread made and started, the results into this.
    void Launch(const char* name, double from, double to, int points, std::atomic<bool>* ended = nullptr)
    {
        SDCSweepJob job;
        job.name = name;
        job.from = from;
        job.to = to;
        job.points = points;
        job.first = &first;
        job.last = &last;
        job.count = &count;
        thread = std::make_unique<CTranDCThread>(&doc, &host, job);
        if (ended)
            thread->OnEnded = [ended] { *ended = true; };
        thread->Start();
    }
    // A whole sweep, to its end.
    void Start(const char* name, double from, double to, int points)
    {
        std::atomic<bool> ended{false};
        Launch(name, from, to, points, &ended);
        EXPECT_TRUE(gui.RunUntil([&ended] { return ended.load(); }));
        thread->WaitFor();
    }
    std::string Query(const char* name)
    {
        AnsiString reply;
        bool ok = true;
        doc.m_cmps->ExecuteCommandCmps(0, name, 0, AnsiString(), reply, ok, nullptr, nullptr);
        return reply.str();
    }
    CFormula* V1Value() { return static_cast<CFormula*>(doc.m_cmps->GetCmp("V1")->GetParameter("V")->m_ptr); }
};

}  // namespace dcsweep_test

TEST(DCSweepThread, StepsThroughTheValuesAndPutsTheFormulaBack)
{
    struct SCase {
        double from, to;
        int points;
        std::vector<double> values;
    };
    const SCase cases[] = {
        {0, 1, 3, {0, 0.5, 1}},
        {1, 0, 3, {1, 0.5, 0}},
        {0.25, 9, 1, {0.25}},
        {2, 2, 100, {2}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " " << c.to << " " << c.points);
        dcsweep_test::SSweep s;
        s.V1Value()->m_invalid = true;
        s.Start("V1.V", c.from, c.to, c.points);
        ASSERT_EQ(s.count, static_cast<int>(c.values.size()));
        EXPECT_EQ(s.first, c.values.front());
        EXPECT_EQ(s.last, c.values.back());
        for (size_t i = 0; i < c.values.size(); ++i)
            EXPECT_NEAR(s.node->m_dcValues[i], c.values[i] / 2, 1e-9);
        // The formula, its value and its error flag as they were.
        const CFormula* v = s.V1Value();
        EXPECT_EQ(v->m_formula, AnsiString("=k"));
        EXPECT_EQ(v->m_value, 1);
        EXPECT_TRUE(v->m_invalid);
        EXPECT_EQ(s.host.error, "");
        // The nodes rebuilt once a point, on the GUI thread; the windows
        // out of their running state before the schematic shows the value.
        const std::vector<std::string>& calls = s.host.calls;
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "VerifyNodes"), static_cast<long>(c.values.size()));
        EXPECT_EQ(s.host.nodesOffGui, 0);
        ASSERT_GE(calls.size(), 3u);
        EXPECT_EQ(std::vector<std::string>(calls.end() - 3, calls.end()),
                  (std::vector<std::string>{"Idle", "DrawPlot", "DrawCir"}));
    }
}

TEST(DCSweepThread, AnUnknownNameFailsTheFirstReadWithTheReply)
{
    dcsweep_test::SSweep s;
    const std::string before = s.Query("R1.R");
    s.Start("Rx.R", 0, 1, 3);
    EXPECT_EQ(s.count, 0);
    EXPECT_EQ(s.host.error, "DC sweep error: Rx not found");
    EXPECT_EQ(s.Query("R1.R"), before);
    EXPECT_TRUE(s.node->m_dcValues.empty());
}

TEST(DCSweepThread, AValueTheParameterRefusesEndsTheSweep)
{
    // A resistance sweep keeps a plain parameter's text.
    dcsweep_test::SSweep s;
    const std::string before = s.Query("R2.R");
    s.Start("R2.R", 1e3, 3e3, 3);
    EXPECT_EQ(s.count, 3);
    EXPECT_NEAR(s.node->m_dcValues[2], 0.75, 1e-9);
    EXPECT_EQ(s.Query("R2.R"), before);
    EXPECT_EQ(s.host.error, "");
}

TEST(DCSweepThread, AStopHalfwayKeepsThePointsAndReportsNothing)
{
    dcsweep_test::SSweep s;
    s.Launch("V1.V", 0, 100, 10000);
    // The GUI thread paints while points are stored, then stops.
    ASSERT_TRUE(s.gui.RunUntil([&s] {
        CStoreLock lock(s.doc.m_tran);
        return s.count >= 5;
    }));
    s.host.DrawPlot();
    s.doc.m_calc->stop_request = true;
    s.thread->Terminate();
    s.thread->WaitFor();
    s.thread.reset();
    EXPECT_GE(s.count, 5);
    EXPECT_LT(s.count, 10000);
    EXPECT_NEAR(s.node->m_dcValues[4], 4 * 100.0 / 9999 / 2, 1e-9);
    EXPECT_EQ(s.V1Value()->m_formula, AnsiString("=k"));
    EXPECT_EQ(s.host.error, "");
    for (const std::string& call : s.host.calls)
        EXPECT_NE(call, "ShowErr");
}

TEST(DCSweepThread, AStopReturnsWhileTheSweepWaitsInAGuiCall)
{
    dcsweep_test::SSweep s;
    s.Launch("V1.V", 0, 1, 10000);
    // The sweep waits in its node rebuild for this thread, which stops it
    // before serving the call.
    ASSERT_TRUE(s.gui.WaitPosted());
    s.doc.m_calc->stop_request = true;
    s.thread->Terminate();
    s.thread->WaitFor();
    EXPECT_TRUE(s.thread->Finished());
    s.thread.reset();
    EXPECT_EQ(s.count, 0);
    EXPECT_EQ(s.V1Value()->m_formula, AnsiString("=k"));
}

TEST(DCSweepThread, ThePointCountIsHeldToWhatTheDocumentStores)
{
    // A count from a file or a script is held before anything is sized.
    EXPECT_EQ(CTranDCThread::PointsOf(2000000000), 10000);
    EXPECT_EQ(CTranDCThread::PointsOf(0), 2);
    EXPECT_EQ(CTranDCThread::PointsOf(-3), 2);
    EXPECT_EQ(CTranDCThread::PointsOf(1), 1);
    EXPECT_EQ(CTranDCThread::PointsOf(CTrace::kMaxDCValues), CTrace::kMaxDCValues);
}
