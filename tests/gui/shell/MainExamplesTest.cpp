// The example schematics as a new user meets them: opened as File > Open
// does, each shows a drawing of all its components and has traces; its
// schematic window's Start runs the transient (and Start AC the AC sweep
// where it has one) to the end without a word, and the traces hold the
// worked-out figure of what the example shows.

#include "GuiTest.h"

#include "Action.h"
#include "Calc.h"
#include "CirWin.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Data.h"
#include "Doc.h"
#include "GuiDoc.h"
#include "Main.h"
#include "Pcts.h"
#include "Sheet.h"
#include "Sheets.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace main_examples_test {

// How a trace becomes one figure: its value at time a, its largest value
// or its number of upward crossings of level p over [a, b]; for an AC
// trace the magnitude at frequency a.
enum class EFigure { At, Max, Rising, Magnitude };

struct SCheck {
    const char* file;
    const char* trace;
    EFigure figure;
    double a, b, p;
    double expected, tolerance;
};

// The RLC's damping ratio R/2 sqrt(C/L) = 0.5 and its step's overshoot.
const double kZeta = 10.0 / 2 * std::sqrt(10e-6 / 1e-3);
const double kRlcPeak = 1 + std::exp(-3.14159265358 * kZeta / std::sqrt(1 - kZeta * kZeta));

// At least one figure per example. The tolerances allow for the run's
// steps (a figure read between samples, a peak the steps miss) and, for
// the converters, the output ripple.
const SCheck kChecks[] = {
    // One time constant after the 0.5 ms step: 1 - 1/e.
    {"rc_step", "V(OUT)", EFigure::At, 1.5e-3, 0, 0, 1 - std::exp(-1.0), 5e-3},
    {"rlc", "V(C1)", EFigure::Max, 0, 2e-3, 0, kRlcPeak, 5e-3},
    // The peak less one diode drop, and two for the bridge.
    {"halfwave_rectifier", "V(OUT)", EFigure::Max, 20e-3, 60e-3, 0, 12 - 0.7, 0.02},
    {"bridge_rectifier", "V(OUT)", EFigure::Max, 20e-3, 60e-3, 0, 12 - 1.4, 0.02},
    // D Vin = 6 V; the ripple is dI / (8 f C) = 0.06 V.
    {"buck_converter", "V(OUT)", EFigure::At, 3e-3, 0, 0, 6, 0.1},
    // Vin / (1 - D) = 24 V; the ripple is I D / (f C) = 0.27 V.
    {"boost_converter", "V(OUT)", EFigure::At, 6e-3, 0, 0, 24, 0.4},
    // A leg's output is VDC or ground.
    {"fullbridge_inverter", "V(A)", EFigure::Max, 0, 60e-3, 0, 100, 1e-6},
    // Half the 2 V step before the echo; 1.5 times it after, and at the load.
    {"line_reflection", "V(IN)", EFigure::At, 1.5e-6, 0, 0, 1, 1e-3},
    {"line_reflection", "V(IN)", EFigure::At, 3.5e-6, 0, 0, 1.5, 1e-3},
    {"line_reflection", "V(LOAD)", EFigure::At, 1.5e-6, 0, 0, 1.5, 1e-3},
    // 1 V at fc = 1 kHz: gain 10 / sqrt 2, in both analyses.
    {"opamp_lowpass", "V(OUT)", EFigure::Max, 3e-3, 5e-3, 0, 10 / std::sqrt(2.0), 0.07},
    {"opamp_lowpass", "V(OUT)", EFigure::Magnitude, 1e3, 0, 0, 10 / std::sqrt(2.0), 0.01},
    {"rlc", "V(C1)", EFigure::Magnitude, 10, 0, 0, 1, 0.01},
    // No steady-state error.
    {"pi_control", "V(OUT)", EFigure::At, 10e-3, 0, 0, 5, 1e-3},
    // 32 clock periods: 16 of Q1, 4 of Q3.
    {"ripple_counter", "V(Q1)", EFigure::Rising, 0, 3.2e-3, 2.5, 16, 0},
    {"ripple_counter", "V(Q3)", EFigure::Rising, 0, 3.2e-3, 2.5, 4, 0},
    // The block alone has no source.
    {"sub_rc_filter", "V(OUT)", EFigure::Max, 0, 5e-3, 0, 0, 1e-9},
    // Settled at half the input.
    {"subcircuit", "V(OUT)", EFigure::At, 5e-3, 0, 0, 0.5, 1e-3},
};

struct SPoint {
    double x, y;
};

std::vector<SPoint> Points(const CTrace* trace)
{
    std::vector<SPoint> p;
    const CData* d = trace->m_data;
    for (int i = 0; d && i < d->m_count; ++i) {
        SPoint s{};
        d->GetDataAt(i, &s.x, &s.y, false);
        p.push_back(s);
    }
    return p;
}

CTrace* Named(CTraces* traces, const char* name)
{
    for (int i = 0; i < traces->GetSize(); ++i)
        if (traces->At(i)->GetTraceName() == name)
            return traces->At(i);
    return nullptr;
}

double Figure(const std::vector<SPoint>& p, const SCheck& c)
{
    if (c.figure == EFigure::At || c.figure == EFigure::Magnitude) {
        // Linear between the samples either side; AC points lie on the
        // sweep's frequencies.
        for (size_t i = 1; i < p.size(); ++i)
            if (p[i - 1].x <= c.a * (1 + 1e-9) && c.a <= p[i].x * (1 + 1e-9)) {
                const double h = p[i].x - p[i - 1].x;
                return h <= 0 ? p[i].y : p[i - 1].y + (c.a - p[i - 1].x) / h * (p[i].y - p[i - 1].y);
            }
        ADD_FAILURE() << c.a << " is outside the run";
        return NAN;
    }
    double top = -1e300, count = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        if (p[i].x < c.a || p[i].x > c.b)
            continue;
        top = std::max(top, p[i].y);
        if (i > 0 && p[i - 1].y < c.p && p[i].y >= c.p)
            ++count;
    }
    return c.figure == EFigure::Max ? top : count;
}

bool Drawn(CGuiDoc* doc, const CCmp* cmp)
{
    for (int s = 0; s < doc->m_sheets->GetCount(); ++s) {
        CPcts* pcts = doc->m_sheets->GetSheet(s)->m_pcts;
        for (int i = 0; i < pcts->GetSize(); ++i)
            if (pcts->GetAt(i)->m_cmp == cmp)
                return true;
    }
    return false;
}

// Every trace of the list holds samples of this run; a run's own curves
// are left for the caller to read.
void ExpectSamples(CTraces* traces, const std::string& what)
{
    for (int i = 0; i < traces->GetSize(); ++i) {
        const CTrace* t = traces->At(i);
        EXPECT_GT(t->m_data ? t->m_data->m_count : 0, 1) << what << " " << t->m_expr.str();
    }
}

TEST(MainExamples, EachOpensDrawnWithTracesAndRunsToItsWorkedFigure)
{
    guitest::WithProgram([] {
        guitest::FreshDocuments();
        std::set<std::string> checked;
        int opened = 0;
        for (const auto& entry : std::filesystem::directory_iterator(ZQ9_EXAMPLES)) {
            if (entry.path().extension() != ".zq9")
                continue;
            const std::string name = entry.path().stem().string();
            SCOPED_TRACE(name);
            guitest::ModalRecorder none;
            ASSERT_TRUE(MainForm->OpenGuiDocMain(entry.path().string().c_str(), false));
            ++opened;
            CGuiDoc* doc = MainForm->m_activeGuiDoc;
            ASSERT_NE(doc->m_cirWin, nullptr);

            // A drawing of every component, net labels included.
            ASSERT_GT(doc->m_sheets->GetCount(), 0);
            CCmps* cmps = doc->m_doc->m_cmps;
            for (int c = 0; c < cmps->GetCount(); ++c)
                EXPECT_TRUE(Drawn(doc, cmps->GetAt(c))) << cmps->GetAt(c)->m_name.str() << " is not drawn";
            CTraces* tran = doc->m_doc->m_tran->m_traces;
            CTraces* ac = doc->m_doc->m_freq->m_traces;
            ASSERT_GT(tran->GetSize(), 0);

            // Start, as the schematic window's button does: single mode
            // pauses at the end of the screen.
            ui::TAction* start = doc->m_cirWin->FindAction("TransientStartAction");
            ASSERT_NE(start, nullptr);
            ASSERT_TRUE(start->Execute());
            const double screen = doc->m_doc->m_calc->screen_time;
            ASSERT_TRUE(QTest::qWaitFor([&] { return guitest::Paused(*doc) || !doc->m_tranThread; }, 60000));
            // The last step may reach past the screen's end.
            EXPECT_GE(doc->m_doc->m_calc->t, screen * (1 - 1e-9));
            EXPECT_LE(doc->m_doc->m_calc->t, screen + doc->m_doc->m_calc->max_step * 1.01);
            EXPECT_EQ(doc->GetMessagesCount(), 0);
            ExpectSamples(tran, "transient");
            ASSERT_TRUE(doc->m_cirWin->FindAction("TransientStopAction")->Execute());

            // The AC sweep where the example has AC traces.
            if (ac->GetSize() > 0) {
                ASSERT_TRUE(doc->m_cirWin->FindAction("ACStartAction")->Execute());
                ASSERT_TRUE(QTest::qWaitFor([&] { return !doc->IsFreqRunning(); }, 60000));
                ExpectSamples(ac, "AC");
            }
            for (const SCheck& c : kChecks) {
                if (name != c.file)
                    continue;
                SCOPED_TRACE(c.trace);
                const CTrace* t = Named(c.figure == EFigure::Magnitude ? ac : tran, c.trace);
                ASSERT_NE(t, nullptr) << "no trace " << c.trace;
                EXPECT_NEAR(Figure(Points(t), c), c.expected, c.tolerance);
                checked.insert(name);
            }
            for (const guitest::ShownBox& box : none.Shown())
                ADD_FAILURE() << box.caption.toStdString() << ": " << box.text.toStdString();
            MainForm->CloseGuiDocMain(true);
        }
        EXPECT_EQ(static_cast<int>(checked.size()), opened) << "an example without a figure";
    });
}

}  // namespace main_examples_test
