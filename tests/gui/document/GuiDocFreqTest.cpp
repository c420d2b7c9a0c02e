/*
 * Runs AC analyses through a document and compares points, axis limits, errors, log and message
 * boxes with values worked out by hand, mostly for an RC low-pass. A test fills in the frequency
 * settings and then either lets RunToTheEnd do the run or calls StartFreq itself. In the second
 * case it waits in the event loop, or stops the analysis, before it reads the points. The start
 * mode decides how a result is reported: modes 0 and 1 show an error in a box, 2 sets the finished
 * event, and 3 does neither. Each test first stops the start-up timers inside WithProgram.
 */
#include "ACTestDoc.h"
#include "GuiTest.h"

#include "Calc.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Data.h"
#include "Doc.h"
#include "Event.h"
#include "FreqThread.h"
#include "FreqWin.h"
#include "GuiDoc.h"
#include "Ground.h"
#include "GuiTran.h"
#include "Pcts.h"
#include "Scale.h"
#include "Sheet.h"
#include "Sheets.h"
#include "ToolWin.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"
#include "TranThread.h"
#include "WinSettings.h"
#include "globals.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace gui_doc_freq_test {

using guitest::WithProgram;

using actest::kFc;
using actest::kPi;
using actest::Points;
using actest::SPoint;

void RcDoc(CGuiDoc& doc)
{
    actest::RcDoc(doc, 0);
}

// The AC settings that choose the frequencies; type 0 is the interval.
struct SFreqs {
    // With type 1 the list below gives the frequencies and the interval fields are left at 0 in
    // the tables.
    int type;
    // Entries are separated by commas and may carry a suffix: "10, 2k" gives 10 and 2000 Hz.
    const char* list;
    double from, to;
    // Scale 0 spaces the points logarithmically, 1 linearly.
    int points, scale;
};

// Sets all six fields at once, so nothing from earlier settings of the document remains in a case.
void SetFreqs(CGuiDoc& doc, const SFreqs& f)
{
    doc.m_doc->type = f.type;
    doc.m_doc->list = f.list;
    doc.m_doc->from = f.from;
    doc.m_doc->to = f.to;
    doc.m_doc->points = f.points;
    doc.m_doc->scale = f.scale;
}

void Interval(CGuiDoc& doc, double from, double to, int points, int scale)
{
    SetFreqs(doc, {0, "", from, to, points, scale});
}

using actest::RunToTheEnd;

// Checks a whole run against the closed formula, then that it has cleaned up: the thread is gone,
// the progress is back at 0 and the source has its model again.
TEST(GuiDocFreq, TheLinearisedResponseOfAnRcLowPass)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        RcDoc(doc);
        // A ground on its own: the junction check reports it.
        ASSERT_GT(doc.GetSheetCount(), 0);
        doc.GetSheet(0)->m_pcts->AddPct(new CGround({3, 3}, 1));
        CCmp* v1 = doc.m_doc->m_cmps->GetCmp("V1");
        // Kept for the comparison at the end, because the source has to come out of the analysis
        // with the model it went in with.
        const int model = v1->m_model;
        // Three logarithmic points over two decades fall on fc, 10 fc and 100 fc.
        Interval(doc, kFc, 100 * kFc, 3, 0);
        guitest::ModalRecorder boxes;
        ASSERT_TRUE(RunToTheEnd(doc, 0, true));
        EXPECT_TRUE(boxes.Shown().empty());
        EXPECT_EQ(doc.m_doc->m_calc->error, AnsiString());
        // |H| = 1 / sqrt(1 + (f/fc)^2), phase -atan(f/fc).
        const std::vector<SPoint> p = Points(doc, 0);
        ASSERT_EQ(p.size(), 3u);
        for (size_t i = 0; i < p.size(); ++i) {
            // x is f / fc, which is 1, 10 and 100 for the three points. The tolerances scale with
            // the expected values, so the small magnitude at 100 fc is checked as strictly as the
            // large one at fc.
            const double x = std::pow(10.0, static_cast<double>(i));
            EXPECT_NEAR(p[i].f, x * kFc, 1e-9 * x * kFc) << i;
            EXPECT_NEAR(p[i].mag, 1 / std::sqrt(1 + x * x), 1e-4 / std::sqrt(1 + x * x)) << i;
            EXPECT_NEAR(p[i].phase, -std::atan(x) * 180 / kPi, 1e-3) << i;
        }
        EXPECT_NEAR(p[0].mag, 0.70711, 0.70711e-4);
        // One decade above the corner the slope is nearly -20 dB: sqrt(101 / 10001) is 0.10049, or
        // -19.96 dB, which is why the tolerance is 0.05 and not smaller.
        EXPECT_NEAR(20 * std::log10(p[2].mag / p[1].mag), -20, 0.05);
        EXPECT_EQ(v1->m_model, model);
        EXPECT_EQ(doc.m_freqThread, nullptr);
        EXPECT_EQ(doc.m_freqProgress, 0);
        // The junction check ran before the start (off the GUI thread it
        // aborts) and wrote the AC log.
        EXPECT_NE(doc.m_freqGuiTran->m_log.Pos("Ground : Not connected"), 0);
    });
}

// Stopping has to be complete when StopFreq returns, so the checks follow it directly, without
// waiting for events.
TEST(GuiDocFreq, StoppingKeepsThePointsAndGivesTheSourceItsModelBack)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        RcDoc(doc);
        CCmp* v1 = doc.m_doc->m_cmps->GetCmp("V1");
        const int model = v1->m_model;
        // Enough points that the run is still going when its first progress is seen.
        const int points = 400000;
        Interval(doc, 1, 1e6, points, 0);
        doc.StartFreq(0, true);
        // The wait also ends if the analysis finishes early; the next assertion then names that
        // cause instead of leaving a timeout to explain.
        ASSERT_TRUE(QTest::qWaitFor([&] { return doc.m_freqProgress > 0 || !doc.IsFreqRunning(); }, 20000));
        ASSERT_TRUE(doc.IsFreqRunning()) << "ended before it could be stopped";
        doc.StopFreq();
        EXPECT_FALSE(doc.IsFreqRunning());
        EXPECT_EQ(doc.m_freqThread, nullptr);
        const size_t kept = Points(doc, 0).size();
        EXPECT_GT(kept, 0u);
        // Fewer points than asked for prove that the run was cut short, and more than none that
        // the computed ones were kept.
        EXPECT_LT(kept, static_cast<size_t>(points));
        EXPECT_EQ(v1->m_model, model);
        EXPECT_EQ(doc.m_freqWin->m_calls.Calls().back(), "DisplayFreqStatusText ");

        // Without an analysis: the solver's stop flag, the not-running state.
        doc.m_doc->m_calc->stop_request = false;
        // Flag and call record are cleared first, so what is found afterwards comes from this
        // second StopFreq.
        doc.m_freqWin->m_calls.Clear();
        doc.StopFreq();
        EXPECT_TRUE(doc.m_doc->m_calc->stop_request);
        EXPECT_TRUE(doc.m_freqWin->m_calls.Has("DisplayFreqStatusText "));
    });
}

// The horizontal axis is set from the frequency settings when an analysis starts, with a rule of
// its own wherever the settings give no usable width.
TEST(GuiDocFreq, TheAxisFollowsTheSettings)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        // A single list entry of 1000 gets half and double, 500 to 2000. A single logarithmic
        // point gets a decade on each side, 100 to 10000, and a single linear one 0 to twice its
        // value. Equal ends are moved apart by 1, and otherwise the ends are taken as they are.
        const struct {
            const char* name;
            SFreqs freqs;
            double left, right;
            bool hlog;
        } cases[] = {
            {"one list entry", {1, "1000", 0, 0, 0, 0}, 500, 2000, false},
            {"list ends", {1, "20, 50, 7k", 0, 0, 0, 0}, 20, 7000, false},
            {"one logarithmic point", {0, "", 1000, 5000, 1, 0}, 100, 10000, true},
            {"one linear point", {0, "", 1000, 5000, 1, 1}, 0, 2000, false},
            {"from equal to", {0, "", 1000, 1000, 5, 1}, 1000, 1001, false},
            {"interval", {0, "", 10, 1e5, 11, 0}, 10, 1e5, true},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            CGuiDoc doc;
            // The document has no circuit, so nothing is asked of the result here; the axis has to
            // be right regardless.
            SetFreqs(doc, c.freqs);
            CScale* scale = doc.m_freqSettings->m_scale;
            // Starts from the opposite of the expected value, so a run that left the flag alone
            // would fail.
            scale->m_hlog = !c.hlog;
            ASSERT_TRUE(RunToTheEnd(doc, 3));
            EXPECT_DOUBLE_EQ(scale->m_left, c.left);
            EXPECT_DOUBLE_EQ(scale->m_right, c.right);
            // A list has no spacing setting of its own, so the logarithmic flag is compared for
            // intervals alone.
            if (c.freqs.type == 0) {
                EXPECT_EQ(scale->m_hlog, c.hlog);
            }
        }
    });
}

// First checks the frequencies that are computed, then, with three small circuits in one document,
// that each trace is solved for its own source.
TEST(GuiDocFreq, PointsFallWhereTheSettingsPutThem)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        const struct {
            const char* name;
            SFreqs freqs;
            // Linear from 10 to 30 with 3 points steps by 20 / 2 = 10; logarithmic from 10 to 1000
            // with 3 points multiplies by 10. A single point is at "from", and the upper end of
            // 999 plays no part.
            std::vector<double> at;
        } cases[] = {
            {"one point: from only", {0, "", 10, 999, 1, 0}, {10}},
            {"linear", {0, "", 10, 30, 3, 1}, {10, 20, 30}},
            {"logarithmic", {0, "", 10, 1000, 3, 0}, {10, 100, 1000}},
            {"list", {1, "10, 2k", 0, 0, 0, 0}, {10, 2000}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            CGuiDoc doc;
            RcDoc(doc);
            SetFreqs(doc, c.freqs);
            ASSERT_TRUE(RunToTheEnd(doc, 3));
            EXPECT_EQ(doc.m_doc->m_calc->error, AnsiString());
            const std::vector<SPoint> p = Points(doc, 0);
            ASSERT_EQ(p.size(), c.at.size());
            for (size_t i = 0; i < p.size(); ++i)
                EXPECT_NEAR(p[i].f, c.at[i], 1e-9 * c.at[i]) << i;
        }

        // Each impedance trace is solved with its own Z-meter as the source:
        // Z1 looks into 2 kOhm, Z2 into 1 uF.
        guitest::TempFile file("zmeters.zq9");
        // Three circuits that share nothing but ground: V1, R1 and C1 as a low-pass on nodes 1 and
        // 2, Z1 across R5 on node 5, and Z2 across C6 on node 6. A meter driven together with
        // another source would not read its own part's impedance.
        guitest::WriteAll(file.path,
                          "<?xml version=\"1.0\"?>\n<ZQ9>\n<Doc>\n<Cir><Cmps>"
                          "<Cmp type=\"V_V\" id=\"1\" name=\"V1\" node0=\"0\" node1=\"1\" model=\"V\" v=\"1\" />"
                          "<Cmp type=\"R_R\" id=\"2\" name=\"R1\" node0=\"1\" node1=\"2\" model=\"R\" r=\"1e3\" />"
                          "<Cmp type=\"C_C\" id=\"3\" name=\"C1\" node0=\"0\" node1=\"2\" model=\"C\" c=\"1e-6\" />"
                          "<Cmp type=\"Z_ZMG\" id=\"4\" name=\"Z1\" node0=\"5\" node1=\"0\" model=\"Z-meter\" />"
                          "<Cmp type=\"R_R\" id=\"5\" name=\"R5\" node0=\"5\" node1=\"0\" model=\"R\" r=\"2e3\" />"
                          "<Cmp type=\"Z_ZMG\" id=\"6\" name=\"Z2\" node0=\"6\" node1=\"0\" model=\"Z-meter\" />"
                          "<Cmp type=\"C_C\" id=\"7\" name=\"C6\" node0=\"0\" node1=\"6\" model=\"C\" c=\"1e-6\" />"
                          "</Cmps></Cir>\n</Doc>\n</ZQ9>\n");
        CGuiDoc doc;
        ASSERT_TRUE(guitest::ReadEngine(doc, file.path));
        // Picks V1, the component with id 1, as the AC source for the voltage trace; with 0 the
        // analysis reports that there is none.
        doc.m_doc->id = 1;
        // The order of these calls fixes the trace numbers 0, 1 and 2 that Points is asked for
        // below.
        ASSERT_NE(doc.HTTPAddTrace("V", "C1", false), nullptr);
        ASSERT_NE(doc.HTTPAddTrace("Z", "Z1", false), nullptr);
        ASSERT_NE(doc.HTTPAddTrace("Z", "Z2", false), nullptr);
        Interval(doc, 100, 1000, 2, 0);
        ASSERT_TRUE(RunToTheEnd(doc, 3));
        EXPECT_EQ(doc.m_doc->m_calc->error, AnsiString());
        const std::vector<SPoint> v = Points(doc, 0), r = Points(doc, 1), c = Points(doc, 2);
        ASSERT_EQ(v.size(), 2u);
        ASSERT_EQ(r.size(), 2u);
        ASSERT_EQ(c.size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            const double x = v[i].f / kFc;
            EXPECT_NEAR(v[i].mag, 1 / std::sqrt(1 + x * x), 1e-6) << i;
            EXPECT_NEAR(r[i].mag, 2000, 2000e-6) << i;
            // The impedance of 1 uF is about 1592 Ohm at 100 Hz and 159 Ohm at 1 kHz, while the
            // resistor's trace stays at 2000 at both.
            const double zc = 1 / (2 * kPi * c[i].f * 1e-6);
            EXPECT_NEAR(c[i].mag, zc, 1e-6 * zc) << i;
        }
    });
}

// Settings that are wrong as a whole fail before the first point and give the bare message. An
// error at a point carries the frequency, and the points before it are kept.
TEST(GuiDocFreq, ErrorsCarryTheFrequencyWhereTheyHappened)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        double unused = 0;
        // Makes the number reader fail on the same text as the list case below and takes its
        // message from the global error string, so the expected text follows the reader's own
        // wording.
        ASSERT_FALSE(indig("abc", unused));
        const std::string notANumber = m_global_errstr.str();
        const std::string fc = sprintf3(kFc, 6).str();
        const struct {
            const char* name;
            std::function<void(CGuiDoc&)> set;
            // Null stands for a text that contains run-time values; it is then taken from the
            // table of computed texts.
            const char* error;  // after "AC error:\n"
            const char* log;
            size_t points;
        } cases[] = {
            {"empty list", [](CGuiDoc& d) { SetFreqs(d, {1, " ", 0, 0, 0, 0}); }, "Frequency list is empty",
             "Frequency list is empty", 0},
            {"reversed interval", [](CGuiDoc& d) { Interval(d, 100, 10, 3, 1); }, "To < From", "To < From", 0},
            {"logarithmic from 0", [](CGuiDoc& d) { Interval(d, 0, 10, 3, 0); }, "From <= 0", "From <= 0", 0},
            {"list entry no number", [](CGuiDoc& d) { SetFreqs(d, {1, "100, abc", 0, 0, 0, 0}); }, nullptr,
             nullptr, 1},
            {"no AC source", [](CGuiDoc& d) { d.m_doc->id = 0, Interval(d, kFc, kFc, 1, 0); }, nullptr, nullptr, 0},
            // As the sheets leave a disabled component: no pin connected.
            {"source disabled",
             [](CGuiDoc& d) {
                 for (int& node : d.m_doc->m_cmps->GetCmp("V1")->m_nodes)
                     node = -1;
                 Interval(d, kFc, kFc, 1, 0);
             },
             nullptr, nullptr, 0},
        };
        // Read by the same index as the cases, so a new case needs a row at the same place here.
        // For "100, abc" the message names f = 100, the last frequency that could be read. The
        // error has frequency and reason on two lines, the log on one.
        const std::string computed[][2] = {
            {},
            {},
            {},
            {"f = 100\n" + notANumber, "f=100 : " + notANumber},
            {"f = " + fc + "\nNo AC source", "f=" + fc + " : No AC source"},
            {"f = " + fc + "\nAC source is disabled", "f=" + fc + " : AC source is disabled"},
        };
        for (size_t k = 0; k < std::size(cases); ++k) {
            const auto& c = cases[k];
            SCOPED_TRACE(c.name);
            const std::string error = c.error ? c.error : computed[k][0];
            const std::string log = c.log ? c.log : computed[k][1];
            for (int mode = 0; mode < 4; ++mode) {
                SCOPED_TRACE(mode);
                CGuiDoc doc;
                RcDoc(doc);
                c.set(doc);
                guitest::ModalRecorder boxes;
                ASSERT_TRUE(RunToTheEnd(doc, mode));
                EXPECT_EQ(doc.m_doc->m_calc->error.str(), "AC error:\n" + error);
                // Searching with the newline in front makes sure that the entry begins a line of
                // the log.
                EXPECT_NE(doc.m_freqGuiTran->m_log.str().find("\n" + log), std::string::npos)
                    << doc.m_freqGuiTran->m_log.str();
                EXPECT_EQ(Points(doc, 0).size(), c.points);
                ASSERT_EQ(boxes.Shown().size(), mode < 2 ? 1u : 0u);
                if (mode < 2) {
                    EXPECT_EQ(boxes.Shown()[0].caption.toStdString(), "AC error");
                    EXPECT_EQ(boxes.Shown()[0].text.toStdString(), "AC error:\n" + error);
                }
                // Mode 2 has to set the event after an error too; otherwise whatever waits for the
                // end of the analysis would go on waiting.
                EXPECT_EQ(doc.m_finishedEvent->IsSet(), mode == 2);
            }
        }
    });
}

// A point whose matrix has no solution ends the analysis as an error at
// its frequency, shown and logged, not as a response of 0; the points
// before it stay. Lib_ac_singular.zq9: I1 into C1 at 1 kHz, then 0 Hz.
TEST(GuiDocFreq, APointWithoutSolutionIsAnError)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        ASSERT_TRUE(guitest::ReadEngine(doc, guitest::Fixture("Lib_ac_singular.zq9")));
        ASSERT_NE(doc.HTTPAddTrace("V", "C1", false), nullptr);
        guitest::ModalRecorder boxes;
        ASSERT_TRUE(RunToTheEnd(doc, 0));
        // At 0 Hz a capacitor carries no current, so the current of I1 has nowhere to go and the
        // equations have no solution. The message lists the names concerned.
        const std::string error = "AC error:\nf = 0\nInfinite voltage : C1, I1, OUT";
        EXPECT_EQ(doc.m_doc->m_calc->error.str(), error);
        EXPECT_NE(doc.m_freqGuiTran->m_log.str().find("\nf=0 : Infinite voltage : C1, I1, OUT"), std::string::npos)
            << doc.m_freqGuiTran->m_log.str();
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].caption.toStdString(), "AC error");
        EXPECT_EQ(boxes.Shown()[0].text.toStdString(), error);
        const std::vector<SPoint> p = Points(doc, 0);
        ASSERT_EQ(p.size(), 1u);
        EXPECT_EQ(p[0].f, 1e3);
        // 1 A into 1 uF: 1 / (2 pi f C).
        const double zc = 1 / (2 * kPi * 1e3 * 1e-6);
        // About 159.15 V at 1 kHz, the point computed before the failure.
        EXPECT_NEAR(p[0].mag, zc, 1e-6 * zc);
    });
}

// A transient run that is merely paused still has its thread, and it has to be gone before the AC
// analysis goes ahead.
TEST(GuiDocFreq, TheLinearisedStartStopsAPausedTransientRun)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        RcDoc(doc);
        doc.m_tranMode = 0;
        doc.StartTran(3, false);
        // A thread that exists but is not running is the paused state; waiting for "not running"
        // alone would also accept a run that has not begun.
        ASSERT_TRUE(QTest::qWaitFor([&] { return doc.m_tranThread && !doc.m_tranRunning; }, 20000));
        Interval(doc, kFc, kFc, 1, 0);
        doc.StartFreq(3, false);
        // Checked before events are processed again, so the transient run was ended within
        // StartFreq itself.
        EXPECT_EQ(doc.m_tranThread, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !doc.IsFreqRunning(); }, 20000));
        EXPECT_EQ(Points(doc, 0).size(), 1u);
    });
}

// The swept sine asks before it closes the transient tools, and only when
// a window started it.
TEST(GuiDocFreq, TheSweptSineAsksBeforeClosingTheTransientTools)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        const std::string question =
            "For better performance of Sweep AC source method\nall transient tools will be closed.\n\n"
            "Do you want to continue?";
        const struct {
            const char* name;
            // Method 1 is the swept source and 2 the chirp; mode 0 stands for a start from a
            // window and 2 for one from a script. The answer is what the recorder gives to the
            // question.
            int alg, mode, answer;
            bool asked, toolsClosed, started;
        } cases[] = {
            {"sweep, no", 1, 0, ui::mrNo, true, false, false},
            {"sweep, yes", 1, 0, ui::mrYes, true, true, true},
            {"sweep from a script", 1, 2, ui::mrOk, false, false, true},
            {"chirp", 2, 0, ui::mrOk, false, false, true},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            CGuiDoc doc;
            RcDoc(doc);
            doc.m_doc->alg = c.alg;
            // A list with one entry makes one point, so the count at the end tells a run that took
            // place from one that was refused.
            doc.m_doc->type = 1;
            doc.m_doc->list = "1000";
            // The XY window serves as the open transient tool; whether its pointer is null
            // afterwards shows if the tools were closed.
            doc.OpenXY(true);
            ASSERT_NE(doc.m_xyWin, nullptr);
            // Created after the window is open, so that it records the boxes of the start and
            // nothing earlier.
            guitest::ModalRecorder boxes(c.answer);
            doc.StartFreq(c.mode, false);
            EXPECT_EQ(doc.IsFreqRunning(), c.started);
            // After a refused start the condition holds at once; otherwise the event loop runs
            // until the analysis has ended, and boxes, window and points are checked after that.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !doc.IsFreqRunning(); }, 20000));
            ASSERT_EQ(boxes.Shown().size(), c.asked ? 1u : 0u);
            if (c.asked) {
                EXPECT_EQ(boxes.Shown()[0].caption.toStdString(), "Sweep AC source");
                EXPECT_EQ(boxes.Shown()[0].text.toStdString(), question);
            }
            EXPECT_EQ(doc.m_xyWin == nullptr, c.toolsClosed);
            EXPECT_EQ(Points(doc, 0).size(), c.started ? 1u : 0u);
        }
    });
}

}  // namespace gui_doc_freq_test
