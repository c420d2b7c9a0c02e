/*
 * Runs the frequency analysis by the sweep method, which simulates a stretch of sine for one
 * frequency after another, on the same small RC circuit. The tests set up a CDoc, run it with
 * RunToTheEnd and then read the points in m_freq, the error in m_calc and the transient traces in
 * m_tran. The sweep turns V1 into a sine source and puts its own traces in place of the user's, so
 * much of the checking is about getting the user's source, settings and traces back after an end,
 * an error or a stop. Setting fsh keeps the sweep's traces, which lets two tests look at the
 * signal itself.
 */
#include "ACTestDoc.h"
#include "GuiTest.h"

#include "Calc.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Data.h"
#include "Doc.h"
#include "ElemSet.h"
#include "ElemV.h"
#include "Event.h"
#include "FreqSweepThread.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Signal.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"
#include "TranThread.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace freq_sweep_thread_test {

using guitest::WithProgram;

using actest::kFc;
using actest::kPi;
using actest::Points;
using actest::RunToTheEnd;
using actest::SPoint;

void RcDoc(CGuiDoc& doc)
{
    // The number 1 selects the sweep method; the rest of the set-up is shared with the chirp
    // tests.
    actest::RcDoc(doc, 1);
}

// Gives the time of the last sample, or 0 for a null pointer or an empty trace, so a run that
// recorded nothing shows up as a wrong length and not as a crash.
double LastTime(CData* d)
{
    double t = 0, v = 0;
    if (d && d->m_count > 0)
        d->GetDataAt(d->m_count - 1, &t, &v, false);
    return t;
}

TEST(FreqSweep, TheRcLowPassAgreesWithTheLinearisedResult)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        RcDoc(doc);
        // The user's own transient trace, with the samples of a run.
        ASSERT_NE(doc.HTTPAddTrace("I", "R1", true), nullptr);
        // A plain transient run comes first, so that the user's trace has samples that the sweep
        // could lose. The wait needs both conditions: the thread exists, so the run has begun, and
        // it no longer runs, so the samples are complete.
        doc.m_tranMode = 0;
        doc.StartTran(3, false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return doc.m_tranThread && !doc.m_tranRunning; }, 20000));
        doc.StopTran(true);
        CTrace* own = doc.m_doc->m_tran->m_traces->At(0);
        // The pointer and the number of samples are kept to be compared after the sweep. The
        // number must be above 0, or the later comparison would prove nothing.
        const int ownSamples = own->m_data ? own->m_data->m_count : 0;
        ASSERT_GT(ownSamples, 0);

        CDoc* d = doc.m_doc;
        actest::FiveAroundTheCorner(d);
        d->pause_trigger_f = "0";
        // The capacitor starts at 0 V: a start stretch lets it charge first.
        d->tst = 20e-3;
        d->fmr = 1;  // per cent
        // The values are taken after the test's own changes and right before the start, since what
        // has to come back is the state at that moment.
        const double start = d->start, screen = d->screen, step = d->step;
        const bool compression = d->dc;
        CCmp* v1 = d->m_cmps->GetCmp("V1");
        const int model = v1->m_model;
        guitest::ModalRecorder boxes;
        ASSERT_TRUE(RunToTheEnd(doc));
        EXPECT_TRUE(boxes.Shown().empty());
        EXPECT_EQ(d->m_calc->error, AnsiString());

        const std::vector<SPoint> p = Points(d->m_freq->m_traces->At(0)->m_data);
        ASSERT_EQ(p.size(), 5u);
        // The expected frequencies go in half decades from 0.1 to 10 times kFc, so the middle one,
        // i = 2, is the corner frequency itself.
        for (size_t i = 0; i < p.size(); ++i)
            EXPECT_NEAR(p[i].f, std::pow(10.0, -1.0 + 0.5 * static_cast<double>(i)) * kFc, 1e-9 * kFc) << i;
        actest::ExpectLowPass(p, 0.01, 1.0);

        // Everything of the user's comes back.
        EXPECT_EQ(v1->m_model, model);
        EXPECT_DOUBLE_EQ(dynamic_cast<CElemV*>(v1)->m_v.m_value, 1.0);
        // The chirp flag of the source's signal is part of what the sweep must leave as it found
        // it, besides the model and the value.
        EXPECT_FALSE(v1->GetSignal()->m_chirp);
        EXPECT_EQ(d->start, start);
        EXPECT_EQ(d->screen, screen);
        EXPECT_EQ(d->step, step);
        EXPECT_FALSE(d->pause_trigger);
        EXPECT_EQ(d->pause_trigger_f, AnsiString("0"));
        EXPECT_EQ(d->dc, compression);
        ASSERT_EQ(d->m_tran->m_traces->GetSize(), 1);
        // The same object has to be back in the list, not a copy, because other code may still
        // hold a pointer to the user's trace.
        EXPECT_EQ(d->m_tran->m_traces->At(0), own);
        ASSERT_NE(own->m_data, nullptr);
        EXPECT_EQ(own->m_data->m_count, ownSamples);
        EXPECT_EQ(doc.m_tranThread, nullptr);
    });
}

// With "fsh" the method's traces stay: the source's voltage trace tells
// how long the run was and what offset the sine had.
TEST(FreqSweep, StretchesFollowTheErrorSetting)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        const struct {
            const char* name;
            double fmr;
            // For a source at 1, 2 and 4 kHz one period takes 1, 0.5 and 0.25 ms. Two periods each
            // give 2 + 1 + 0.5 = 3.5 ms, and 128 periods plus one for settling give 129 times 1.75
            // ms, which is 225.75 ms. A smaller fmr thus asks for a smaller error and costs a
            // longer run.
            double runLength;  // the sum of the stretches
        } cases[] = {
            // 2 periods each, no settling stretch.
            {"fmr 100", 100, 2e-3 + 1e-3 + 0.5e-3},
            // 128 periods each, each after a settling period.
            {"fmr 0.05", 0.05, 129 * (1e-3 + 0.5e-3 + 0.25e-3)},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            CGuiDoc doc;
            RcDoc(doc);
            CDoc* d = doc.m_doc;
            d->type = 1;
            d->list = "1000, 2000, 4000";
            // The stretches run from the highest frequency down, yet the points below are expected
            // in rising order, so the order of measuring must not show in the result.
            d->fhl = true;  // from the highest
            d->fsh = true;
            d->fmr = c.fmr;
            ASSERT_TRUE(RunToTheEnd(doc));
            EXPECT_EQ(d->m_calc->error, AnsiString());
            const std::vector<SPoint> p = Points(d->m_freq->m_traces->At(0)->m_data);
            ASSERT_EQ(p.size(), 3u);
            EXPECT_DOUBLE_EQ(p[0].f, 1000);
            EXPECT_DOUBLE_EQ(p[1].f, 2000);
            EXPECT_DOUBLE_EQ(p[2].f, 4000);
            // The source's voltage and current traces stay, after C1's.
            CTraces* tran = d->m_tran->m_traces;
            ASSERT_EQ(tran->GetSize(), 3);
            CData* source = tran->At(1)->m_data;
            ASSERT_NE(source, nullptr);
            // The length is compared within four time steps, since the last sample need not fall
            // exactly on the end of a stretch.
            EXPECT_NEAR(LastTime(source), c.runLength, 4 * d->step);
            // V1's 1 V became the offset of the sine: the mean stays 1 V.
            double sum = 0;
            // Every stretch covers whole periods, so the sine cancels out in the mean of the
            // samples and what remains is the offset.
            for (int i = 0; i < source->m_count; ++i) {
                double t = 0, v = 0;
                source->GetDataAt(i, &t, &v, false);
                sum += v;
            }
            EXPECT_NEAR(sum / source->m_count, 1.0, 0.01);
        }
    });
}

TEST(FreqSweep, SettingsItCannotRunWith)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        // As each case starts from a document that could run, the message can be traced to the one
        // thing its lambda changed. Id 99 belongs to no component and id 2 to the resistor, and
        // both must give the same message.
        const struct {
            const char* name;
            std::function<void(CDoc*)> set;
            const char* error;
        } cases[] = {
            {"no source", [](CDoc* d) { d->id = 0; }, "No AC source"},
            {"no amplitude", [](CDoc* d) { d->faf = ""; }, "AC ampl not defined"},
            {"empty list", [](CDoc* d) { d->type = 1, d->list = ""; }, "Frequency list is empty"},
            {"list from 0", [](CDoc* d) { d->type = 1, d->list = "0, 10"; }, "From <= 0"},
            {"reversed", [](CDoc* d) { d->from = 100, d->to = 10; }, "To < From"},
            {"from 0", [](CDoc* d) { d->from = 0, d->to = 10; }, "From <= 0"},
            {"step 0", [](CDoc* d) { d->step = 0; }, "Step <= 0"},
            {"missing source", [](CDoc* d) { d->id = 99; }, "AC source not found"},
            {"a resistor as source", [](CDoc* d) { d->id = 2; }, "AC source not found"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            // Mode 0 reports the error in a message box, while mode 3 must stay silent. The error
            // text, the log line and the restored source are the same for both.
            for (int mode : {0, 3}) {
                CGuiDoc doc;
                RcDoc(doc);
                doc.m_doc->from = 100;
                doc.m_doc->to = 1000;
                doc.m_doc->points = 2;
                c.set(doc.m_doc);
                guitest::ModalRecorder boxes;
                ASSERT_TRUE(RunToTheEnd(doc, mode));
                const std::string error = std::string("AC error:\nf = 0\n") + c.error;
                EXPECT_EQ(doc.m_doc->m_calc->error.str(), error);
                // The log has the error in a shorter form, on one line with the frequency in
                // front, so it is searched for separately from the text in m_calc.
                EXPECT_NE(doc.m_freqGuiTran->m_log.str().find(std::string("\nf=0 : ") + c.error), std::string::npos);
                ASSERT_EQ(boxes.Shown().size(), mode == 0 ? 1u : 0u);
                if (mode == 0) {
                    EXPECT_EQ(boxes.Shown()[0].caption.toStdString(), "Sweep AC error");
                    EXPECT_EQ(boxes.Shown()[0].text.toStdString(), error);
                }
                // Even when the sweep is refused, V1 must still be the constant source it was.
                EXPECT_EQ(doc.m_doc->m_cmps->GetCmp("V1")->m_model, mn_V);
            }
        }
        // A failing amplitude formula, at the frequency it failed at.
        CGuiDoc doc;
        RcDoc(doc);
        doc.m_doc->type = 1;
        doc.m_doc->list = "1000";
        // The formula is incomplete but not empty, so it passes the check for a missing amplitude
        // and fails when it is evaluated for the first frequency. The message therefore names 1e+3
        // and not 0.
        doc.m_doc->faf = "1+";
        ASSERT_TRUE(RunToTheEnd(doc));
        // With a start position of 0, rfind can match at the beginning alone, so this tests how
        // the text starts and leaves the wording of the formula error open.
        EXPECT_EQ(doc.m_doc->m_calc->error.str().rfind("AC error:\nf = 1e+3\n", 0), 0u) << doc.m_doc->m_calc->error.str();
    });
}

// Settings that give one frequency, a falling list or a short "test"
// list end normally with finite points.
TEST(FreqSweep, UnusualListsFinish)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        const struct {
            const char* name;
            const char* list;
            // In the last case the test list has one entry for three frequencies, and still all
            // three points must come out.
            const char* test;
            size_t points;
        } cases[] = {
            {"one frequency", "1000", "", 1},
            {"falling list", "4000, 1000", "", 2},
            {"short test list", "1000, 2000, 4000", "2", 3},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            CGuiDoc doc;
            RcDoc(doc);
            doc.m_doc->type = 1;
            doc.m_doc->list = c.list;
            doc.m_doc->test = c.test;
            ASSERT_TRUE(RunToTheEnd(doc));
            EXPECT_EQ(doc.m_doc->m_calc->error, AnsiString());
            const std::vector<SPoint> p = Points(doc.m_doc->m_freq->m_traces->At(0)->m_data);
            // The count is checked as well, because a loop over an empty result would pass without
            // testing a single point.
            ASSERT_EQ(p.size(), c.points);
            for (const SPoint& q : p) {
                EXPECT_TRUE(std::isfinite(q.mag) && std::isfinite(q.phase)) << q.f;
                EXPECT_GT(q.mag, 0) << q.f;
            }
        }
    });
}

TEST(FreqSweep, StoppingDuringAStretchPutsEverythingBack)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        RcDoc(doc);
        // The user's transient trace is there to see that a stop in the middle of a stretch brings
        // it back, although the sweep has its own traces in the list at that time.
        ASSERT_NE(doc.HTTPAddTrace("V", "R1", true), nullptr);
        CTrace* own = doc.m_doc->m_tran->m_traces->At(0);
        doc.m_doc->type = 1;
        doc.m_doc->list = "10, 20";
        // Low frequencies and a small fmr give 129 periods per stretch, so at 10 and 20 Hz the
        // simulated time is about 19 seconds and the run is still busy when it is stopped.
        doc.m_doc->fmr = 0.05;  // long stretches
        const double screen = doc.m_doc->screen;
        guitest::ModalRecorder boxes;
        doc.StartFreq(0, false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return doc.m_tranThread && doc.m_tranRunning; }, 20000));
        doc.StopFreq();
        EXPECT_FALSE(doc.IsFreqRunning());
        EXPECT_EQ(doc.m_tranThread, nullptr);
        EXPECT_TRUE(boxes.Shown().empty());
        EXPECT_EQ(doc.m_doc->m_cmps->GetCmp("V1")->m_model, mn_V);
        EXPECT_FALSE(doc.m_doc->m_cmps->GetCmp("V1")->GetSignal()->m_chirp);
        EXPECT_EQ(doc.m_doc->screen, screen);
        // After the stop one trace is left and it is the user's, so none of the sweep's own traces
        // may remain behind it.
        ASSERT_EQ(doc.m_doc->m_tran->m_traces->GetSize(), 1);
        EXPECT_EQ(doc.m_doc->m_tran->m_traces->At(0), own);
    });
}

// An open-loop trace needs the source's second node to carry the signal:
// V1 turned round puts it on ground.
TEST(FreqSweep, ALoopTraceWithTheSourceAtTheWrongPlace)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        RcDoc(doc);
        std::vector<int>& nodes = doc.m_doc->m_cmps->GetCmp("V1")->m_nodes;
        // Swapping the two nodes keeps the circuit complete but puts ground on the second node,
        // where the loop trace looks for its signal.
        std::swap(nodes[0], nodes[1]);
        ASSERT_NE(doc.HTTPAddTrace("Loop", "", false), nullptr);
        doc.m_doc->type = 1;
        doc.m_doc->list = "1000";
        ASSERT_TRUE(RunToTheEnd(doc));
        EXPECT_NE(doc.m_doc->m_calc->error.str().find("Wrong AC source location for open loop trace"), std::string::npos)
            << doc.m_doc->m_calc->error.str();
        // Index 1 is the loop trace, added after the one the circuit came with. It gets its point
        // despite the error, with magnitude 0.
        const std::vector<SPoint> p = Points(doc.m_doc->m_freq->m_traces->At(1)->m_data);
        ASSERT_EQ(p.size(), 1u);
        EXPECT_EQ(p[0].mag, 0);
    });
}

// The sine's offset: a Pulse source keeps its own; afterwards the source
// is a Pulse source again.
TEST(FreqSweep, APulseSourceKeepsItsOffset)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        RcDoc(doc);
        CCmp* v1 = doc.m_doc->m_cmps->GetCmp("V1");
        v1->m_model = mn_Pulse;
        // The offset 0.5 differs from the 1 V that V1 has as a constant source, so the mean below
        // shows which of the two the sine was built on.
        v1->GetSignal()->m_u0.SetFormulaVal(0.5);
        doc.m_doc->type = 1;
        doc.m_doc->list = "1000";
        // Without fsh the sweep's traces would be gone after the run, and there would be no source
        // voltage at index 1 to average. An fmr of 100 keeps the run to two periods, 2 ms at 1000
        // Hz.
        doc.m_doc->fsh = true;
        doc.m_doc->fmr = 100;
        ASSERT_TRUE(RunToTheEnd(doc));
        EXPECT_EQ(doc.m_doc->m_calc->error, AnsiString());
        CData* source = doc.m_doc->m_tran->m_traces->At(1)->m_data;
        ASSERT_NE(source, nullptr);
        ASSERT_GT(source->m_count, 0);
        double sum = 0;
        for (int i = 0; i < source->m_count; ++i) {
            double t = 0, v = 0;
            source->GetDataAt(i, &t, &v, false);
            sum += v;
        }
        EXPECT_NEAR(sum / source->m_count, 0.5, 0.01);
        EXPECT_EQ(v1->m_model, mn_Pulse);
        // The sweep uses the same signal for its sine, so the Pulse source's own value has to be
        // back in it along with the model.
        EXPECT_DOUBLE_EQ(v1->GetSignal()->m_u0.m_value, 0.5);
    });
}

}  // namespace freq_sweep_thread_test
