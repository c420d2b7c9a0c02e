/*
 * Runs the frequency analysis by the chirp method on a small RC circuit and checks the measured
 * points, the error texts and what is left in the document afterwards. Each test builds its own
 * CGuiDoc inside WithProgram, changes a few settings of its CDoc and lets RunToTheEnd do the run,
 * except for the test that stops one half way. Results are read from the traces in m_freq, errors
 * from m_calc. The run borrows the source V1 and the transient settings, so several tests compare
 * these with their values from before the start.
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
#include "FreqChirpThread.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Param.h"
#include "Signal.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace freq_chirp_thread_test {

using guitest::WithProgram;

using actest::kFc;
using actest::kPi;
using actest::Points;
using actest::RunToTheEnd;
using actest::SPoint;

void RcDoc(CGuiDoc& doc)
{
    // The number selects the method: 2 is passed here and 1 by the sweep tests, while the circuit
    // helper is the same for both.
    actest::RcDoc(doc, 2);
}

TEST(FreqChirp, TheRcLowPassAgreesWithTheLinearisedResult)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        RcDoc(doc);
        CDoc* d = doc.m_doc;
        actest::FiveAroundTheCorner(d);
        // A formula that is not empty is set on purpose, so that the check after the run can tell
        // a restored formula from one that was cleared.
        d->pause_trigger_f = "0";
        d->start = 1e-3;
        d->fchmin = 10;  // ten periods of the lowest frequency
        // The sweep starts at once: C1 starts charged, at the source's 1 V.
        bool ok = true;
        d->m_cmps->GetCmp("C1")->GetParameter("IC")->SetParamText("1", d, ok, nullptr);
        ASSERT_TRUE(ok);
        // These values are saved just before the start, after the test's own changes, because the
        // run may alter them for its own use and has to put them back.
        const double start = d->start, screen = d->screen, step = d->step;
        CCmp* v1 = d->m_cmps->GetCmp("V1");
        const int model = v1->m_model;
        // The recorder has to exist before the run starts, so that a message box shown during it
        // is noted.
        guitest::ModalRecorder boxes;
        ASSERT_TRUE(RunToTheEnd(doc));
        EXPECT_TRUE(boxes.Shown().empty());
        EXPECT_EQ(d->m_calc->error, AnsiString());

        const std::vector<SPoint> p = Points(d->m_freq->m_traces->At(0)->m_data);
        ASSERT_EQ(p.size(), 5u);
        // The five points lie half a decade apart around the corner frequency: i = 0 gives a tenth
        // of kFc, i = 2 gives kFc itself and i = 4 gives ten times kFc.
        for (size_t i = 0; i < p.size(); ++i)
            EXPECT_NEAR(p[i].f, std::pow(10.0, -1.0 + 0.5 * static_cast<double>(i)) * kFc, 1e-9 * kFc) << i;
        actest::ExpectLowPass(p, 0.01, 1.0);

        EXPECT_EQ(v1->m_model, model);
        EXPECT_DOUBLE_EQ(dynamic_cast<CElemV*>(v1)->m_v.m_value, 1.0);
        EXPECT_EQ(d->start, start);
        EXPECT_EQ(d->screen, screen);
        EXPECT_EQ(d->step, step);
        EXPECT_FALSE(d->pause_trigger);
        EXPECT_EQ(d->pause_trigger_f, AnsiString("0"));
        EXPECT_EQ(doc.m_tranMode, 0);
        // The measured traces stay with the recorded sweep: C1's and V1's.
        CTraces* tran = d->m_tran->m_traces;
        // The component ids are 3 for C1 and 1 for V1. The count is asserted because both traces
        // are read by index next.
        ASSERT_EQ(tran->GetSize(), 2);
        EXPECT_EQ(tran->At(0)->m_cmpId, 3);
        EXPECT_EQ(tran->At(1)->m_cmpId, 1);
        EXPECT_GT(tran->At(1)->m_data->m_count, 0);
        EXPECT_EQ(doc.m_tranThread, nullptr);
    });
}

TEST(FreqChirp, SettingsItCannotRunWith)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        // Each case spoils one setting of a document that would otherwise run, and names the
        // message it must lead to. A lambda is used because the settings differ in type and some
        // cases change two of them.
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
            {"step 0", [](CDoc* d) { d->step = 0; }, "Step <= 0"},
            {"a resistor as source", [](CDoc* d) { d->id = 2; }, "AC source not found"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            // Both modes must report the same error text but differ in how they announce it: mode
            // 1 shows a message box, while mode 2 shows none and sets m_finishedEvent instead. A
            // new document for each mode keeps the first error out of the second run.
            for (int mode : {1, 2}) {
                CGuiDoc doc;
                RcDoc(doc);
                // A valid range comes first and the case's change after it, so that the reversed
                // case can overwrite from and to.
                doc.m_doc->from = 100;
                doc.m_doc->to = 1000;
                doc.m_doc->points = 2;
                c.set(doc.m_doc);
                guitest::ModalRecorder boxes;
                ASSERT_TRUE(RunToTheEnd(doc, mode));
                // The frequency in the message is 0 because these settings are rejected before the
                // first frequency is reached.
                const std::string error = std::string("AC error:\nf = 0\n") + c.error;
                EXPECT_EQ(doc.m_doc->m_calc->error.str(), error);
                ASSERT_EQ(boxes.Shown().size(), mode == 1 ? 1u : 0u);
                if (mode == 1) {
                    EXPECT_EQ(boxes.Shown()[0].caption.toStdString(), "Chirp AC error");
                }
                EXPECT_EQ(doc.m_finishedEvent->IsSet(), mode == 2);
            }
        }
    });
}

// One frequency, a falling list and a window of less than half a period
// end normally, with finite points.
TEST(FreqChirp, UnusualRangesFinish)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        const struct {
            const char* name;
            const char* list;
            int fchmin;
        } cases[] = {
            {"one frequency", "1000", 2},
            {"falling list", "4000, 1000", 2},
            {"windows under half a period", "10, 100000", 0},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            CGuiDoc doc;
            RcDoc(doc);
            // Type 1 takes the frequencies from the list, so from, to and points play no part in
            // these cases.
            doc.m_doc->type = 1;
            doc.m_doc->list = c.list;
            doc.m_doc->fchmin = c.fchmin;
            ASSERT_TRUE(RunToTheEnd(doc));
            for (const SPoint& q : Points(doc.m_doc->m_freq->m_traces->At(0)->m_data))
                EXPECT_TRUE(std::isfinite(q.mag) && std::isfinite(q.phase)) << q.f;
        }
    });
}

TEST(FreqChirp, StoppingPutsTheSourceAndSettingsBack)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        RcDoc(doc);
        doc.m_doc->from = 0.1;  // a run of many seconds
        doc.m_doc->to = 1000;
        doc.m_doc->points = 5;
        const double screen = doc.m_doc->screen;
        guitest::ModalRecorder boxes;
        // The run is started directly, as RunToTheEnd would come back after the end, when there is
        // nothing left to stop.
        doc.StartFreq(0, false);
        // Waiting for a running simulation thread makes sure that the stop comes while the source
        // and settings are in use. qWaitFor keeps handling events meanwhile and gives up after 20
        // seconds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return doc.m_tranThread && doc.m_tranRunning; }, 20000));
        doc.StopFreq();
        EXPECT_FALSE(doc.IsFreqRunning());
        EXPECT_EQ(doc.m_tranThread, nullptr);
        EXPECT_TRUE(boxes.Shown().empty());
        // A stop by the user takes the same duty of restoring as a normal end, and it is no error,
        // hence the empty list of boxes above.
        EXPECT_EQ(doc.m_doc->m_cmps->GetCmp("V1")->m_model, mn_V);
        EXPECT_EQ(doc.m_doc->screen, screen);
    });
}

// An open-loop trace needs the source's second node to carry the signal:
// V1 turned round puts it on ground.
TEST(FreqChirp, ALoopTraceWithTheSourceAtTheWrongPlace)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        RcDoc(doc);
        std::vector<int>& nodes = doc.m_doc->m_cmps->GetCmp("V1")->m_nodes;
        std::swap(nodes[0], nodes[1]);
        // The false asks for a frequency trace. It is added behind the circuit's own trace, which
        // is why the result is read at index 1 below.
        ASSERT_NE(doc.HTTPAddTrace("Loop", "", false), nullptr);
        doc.m_doc->type = 1;
        doc.m_doc->list = "1000";
        ASSERT_TRUE(RunToTheEnd(doc));
        EXPECT_NE(doc.m_doc->m_calc->error.str().find("Wrong AC source location for open loop trace"), std::string::npos)
            << doc.m_doc->m_calc->error.str();
        const std::vector<SPoint> p = Points(doc.m_doc->m_freq->m_traces->At(1)->m_data);
        // The misplaced source does not drop the point: the trace still gets one for the single
        // frequency, with magnitude 0.
        ASSERT_EQ(p.size(), 1u);
        EXPECT_EQ(p[0].mag, 0);
    });
}

}  // namespace freq_chirp_thread_test
