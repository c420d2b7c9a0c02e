// Waveform values at and between edges, and the break times and step limits
// they propose. Each row first lets the waveform propose its step at the
// time (which advances its state, as the solver does after every accepted
// point), then reads its value there.

#include "SignalTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>

using sigtest::CFakeSignalSolver;
using sigtest::propose;
using sigtest::SOwned;

namespace {

// Plain arithmetic on values of order 10: only rounding.
constexpr double kRound = 1e-12;
// sin and cos use pi = 3.14159265358, which is 1e-11 short of the constant.
constexpr double kTruncPi = 1e-9;

struct SRow {
    double t;
    double value;
    double tol;
};

void expect_values(CSignal& s, CFakeSignalSolver& calc, const std::vector<SRow>& rows)
{
    // Rows have to be in increasing time, because each proposal moves the waveform's state
    // forward. The index 3 is arbitrary and only shows that FillSignalY hands it on to the solver.
    for (const SRow& r : rows) {
        propose(s, &calc, r.t);
        ASSERT_TRUE(s.FillSignalY(&calc, r.t, 3));
        EXPECT_EQ(calc.y_var, 3);
        EXPECT_NEAR(calc.y, r.value, r.tol) << "t = " << r.t;
    }
}

// Stands for "nothing proposed" in the expected steps.
const double nan_ = std::nan("");

void expect_step(const sigtest::SStep& got, double next_time, double step_limit, double next_step)
{
    // An expected NaN matches only NaN. The plain equality is needed for infinities, whose
    // difference is NaN and would fail the tolerance test.
    auto same = [](double a, double b) { return std::isnan(b) ? std::isnan(a) : a == b || std::fabs(a - b) <= 1e-12; };
    EXPECT_TRUE(same(got.next_time, next_time)) << got.next_time << " want " << next_time;
    EXPECT_TRUE(same(got.step_limit, step_limit)) << got.step_limit << " want " << step_limit;
    EXPECT_TRUE(same(got.next_step, next_step)) << got.next_step << " want " << next_step;
}

void start(SOwned& o, CFakeSignalSolver& calc, double t = 0, bool set_phase = true)
{
    // CreateSignal comes first, as it may change the kind of waveform and fix the values that are
    // used; parameters are therefore set before this call. A failed assertion leaves only this
    // helper, and the calling test goes on.
    ASSERT_TRUE(o.sig.CreateSignal(&calc));
    o.sig.InitSignal(&calc, t, set_phase);
}

}  // namespace

// Levels 0 / 10, Width 1, Rise 0.2, Fall 0.4, Delay 0.5.
TEST(SignalSingle, LinearEdgesAndBreakTimes)
{
    SOwned o(mn_Single);
    CFakeSignalSolver calc;
    o.sig.m_width.SetFormulaVal(1);
    o.sig.m_rise.SetFormulaVal(0.2);
    o.sig.m_fall.SetFormulaVal(0.4);
    o.sig.m_delay.SetFormulaVal(0.5);
    start(o, calc);
    // Before the Delay only its end is proposed. From then on the limit is a quarter of the
    // current part: 0.2 / 4 on the rise, (1.5 - 0.7) / 4 on the top, 0.4 / 4 on the fall. Width
    // counts from the start of the rise, so the fall begins at 0.5 + 1 = 1.5, not at 1.7.
    expect_step(propose(o.sig, &calc, 0), 0.5, nan_, nan_);
    expect_step(propose(o.sig, &calc, 0.5), 0.7, 0.05, nan_);
    expect_step(propose(o.sig, &calc, 0.7), 1.5, 0.2, nan_);
    expect_step(propose(o.sig, &calc, 1.5), 1.9, 0.1, nan_);
    expect_step(propose(o.sig, &calc, 1.9), nan_, nan_, nan_);

    // A fresh signal, since the proposals above have taken the first one past its end.
    SOwned v(mn_Single);
    v.sig.m_width.SetFormulaVal(1);
    v.sig.m_rise.SetFormulaVal(0.2);
    v.sig.m_fall.SetFormulaVal(0.4);
    v.sig.m_delay.SetFormulaVal(0.5);
    start(v, calc);
    expect_values(v.sig, calc,
                  {{0.2, 0, kRound}, {0.5, 0, kRound}, {0.6, 5, kRound}, {0.7, 10, kRound}, {1.0, 10, kRound},
                   {1.5, 10, kRound}, {1.7, 5, kRound}, {1.9, 0, kRound}, {3, 0, kRound}});
}

TEST(SignalSingle, CosRise)
{
    SOwned o(mn_Single);
    CFakeSignalSolver calc;
    // Slope 1 selects the cosine edge, and Rise is its full duration: at 0.05 of 0.2 the angle is
    // pi/4.
    o.sig.m_slope = 1;
    o.sig.m_rise.SetFormulaVal(0.2);
    start(o, calc);
    // 10 * (1 - cos(pi/4)) / 2 and 10 * (1 - cos(pi/2)) / 2
    expect_values(o.sig, calc, {{0.05, 1.4644660940672622, kTruncPi}, {0.1, 5, kTruncPi}, {0.2, 10, kTruncPi}});
}

TEST(SignalSingle, RiseZeroFirstProposalIsHigh)
{
    SOwned o(mn_Single);
    CFakeSignalSolver calc;
    o.sig.m_width.SetFormulaVal(1e-6);
    start(o, calc);
    // With no rise the state goes straight to 2, high, at time 0, and the limit is a quarter of
    // the 1 us width.
    expect_step(propose(o.sig, &calc, 0), 1e-6, 0.25e-6, nan_);
    EXPECT_EQ(o.sig.m_wave_state, 2);
    // Values up to the break time come from the state proposed before it.
    for (double t : {0.5e-6, 1e-6}) {
        ASSERT_TRUE(o.sig.FillSignalY(&calc, t, 0));
        EXPECT_EQ(calc.y, 10) << t;
    }
    // The time 1e-6 again, now after a proposal there: the value is 0 where it was 10 just before.
    // At a jump the state, not the time alone, decides which side is read.
    expect_values(o.sig, calc, {{1e-6, 0, kRound}, {1.5e-6, 0, kRound}});
}

TEST(SignalSingle, ExpFallOnlyApproachesLevel0)
{
    SOwned o(mn_Single);
    CFakeSignalSolver calc;
    o.sig.m_slope = 2;
    o.sig.m_width.SetFormulaVal(1);
    // With slope 2 Fall is a time constant and not a duration, so the level is approached without
    // an end.
    o.sig.m_fall.SetFormulaVal(0.5);
    start(o, calc);
    // 10 + (0 - 10) * (1 - exp(-2)) at one second past the width.
    expect_values(o.sig, calc, {{0.5, 10, kRound}, {2, 10 * std::exp(-2.0), kRound}});
}

// Period 1, Width 0.5, Rise 0.1, Fall 0.1, Delay 0.
TEST(SignalPulse, LinearEdgesAndBreakTimes)
{
    SOwned o(mn_Pulse);
    CFakeSignalSolver calc;
    o.sig.m_rise.SetFormulaVal(0.1);
    o.sig.m_fall.SetFormulaVal(0.1);
    start(o, calc);
    // The limit is a quarter of each part again: 0.1 / 4 on the edges, (0.5 - 0.1) / 4 on the top
    // and (1 - 0.6) / 4 at the bottom. The proposal at 1 opens the next cycle, whose rise ends at
    // 1.1.
    expect_step(propose(o.sig, &calc, 0), 0.1, 0.025, nan_);
    expect_step(propose(o.sig, &calc, 0.1), 0.5, 0.1, nan_);
    expect_step(propose(o.sig, &calc, 0.5), 0.6, 0.025, nan_);
    expect_step(propose(o.sig, &calc, 0.6), 1, 0.1, nan_);
    expect_step(propose(o.sig, &calc, 1), 1.1, 0.025, nan_);

    SOwned v(mn_Pulse);
    v.sig.m_rise.SetFormulaVal(0.1);
    v.sig.m_fall.SetFormulaVal(0.1);
    start(v, calc);
    expect_values(v.sig, calc,
                  {{0, 0, kRound}, {0.05, 5, kRound}, {0.1, 10, kRound}, {0.3, 10, kRound}, {0.55, 5, kRound},
                   {0.6, 0, kRound}, {0.9, 0, kRound}, {2.05, 5, 1e-9}});
    // The last row went from 0.9 to 2.05, past a whole cycle, so the cycle start had to advance by
    // two periods; 0.05 into a rise of 0.1 gives 5.
    EXPECT_NEAR(v.sig.m_cycle_start, 2, kRound);
}

TEST(SignalPulse, WidthNotBelowPeriodIsHighAllPeriod)
{
    SOwned o(mn_Pulse);
    CFakeSignalSolver calc;
    // With Width 1.5 in a period of 1 the fall is never reached: the break times are the period
    // ends 1 and 2, and the limit is a quarter of the period.
    o.sig.m_width.SetFormulaVal(1.5);
    start(o, calc);
    expect_step(propose(o.sig, &calc, 0), 1, 0.25, nan_);
    expect_values(o.sig, calc, {{0.5, 10, kRound}, {0.99, 10, kRound}});
    expect_step(propose(o.sig, &calc, 1), 2, 0.25, nan_);
}

TEST(SignalPulse, ExpEdgesReachTheLevelsExactly)
{
    SOwned o(mn_Pulse);
    CFakeSignalSolver calc;
    o.sig.m_slope = 2;
    o.sig.m_rise.SetFormulaVal(0.1);
    o.sig.m_fall.SetFormulaVal(0.1);
    start(o, calc);
    // A plain exponential with time constant 0.1 would still be 10 * exp(-5) = 0.067 short of 10
    // at 0.5, far outside the tolerance. The second time lies just before the period end, so that
    // the fall is read at its end and not the next cycle at its start.
    expect_values(o.sig, calc, {{0.5, 10, kRound}, {0.999999999999, 0, 1e-9}});
}

TEST(SignalPulse, InfinitePeriodRunsAsSingleInfiniteWidthAsStep)
{
    CFakeSignalSolver calc;
    SOwned a(mn_Pulse);
    a.sig.m_period.SetFormulaVal(INFINITY);
    // The kind is replaced in CreateSignal already, before InitSignal. A pulse that never repeats
    // is a single one, and a single pulse that never falls is a step.
    ASSERT_TRUE(a.sig.CreateSignal(&calc));
    EXPECT_EQ(a.sig.m_wave_kind, mn_Single);
    SOwned b(mn_Single);
    b.sig.m_width.SetFormulaVal(INFINITY);
    ASSERT_TRUE(b.sig.CreateSignal(&calc));
    EXPECT_EQ(b.sig.m_wave_kind, mn_Step);
}

// c + P == c: stepping the cycle start by one period never moves it.
TEST(SignalPulse, CycleSearchEndsWhenPeriodVanishesBesideStart)
{
    SOwned o(mn_Pulse);
    CFakeSignalSolver calc;
    o.sig.m_delay.SetFormulaVal(1e20);
    start(o, calc);
    // Neighbouring doubles near 1e20 are 16384 apart, so adding the period of 1 changes nothing
    // while adding 1e6 does. A search that only added periods until it passed the time would not
    // return.
    const auto s = propose(o.sig, &calc, 1e20 + 1e6);
    EXPECT_TRUE(std::isfinite(s.next_time));
}

// Ten million periods since the last proposal are jumped at once.
TEST(SignalPulse, CycleSearchJumpsWholePeriods)
{
    SOwned o(mn_Pulse);
    CFakeSignalSolver calc;
    o.sig.m_period.SetFormulaVal(1e-7);
    o.sig.m_width.SetFormulaVal(0.5e-7);
    start(o, calc);
    propose(o.sig, &calc, 0);
    // 1.00000002 / 1e-7 is 10000000.2 periods, so the cycle starts at 1 and the time is 0.2
    // periods into it. That is below the width of half a period: the state is high and the next
    // break is the fall at 1.00000005.
    const auto s = propose(o.sig, &calc, 1.00000002);
    EXPECT_NEAR(o.sig.m_cycle_start, 1, 1e-12);
    EXPECT_NEAR(s.next_time, 1.00000005, 1e-12);
    EXPECT_EQ(o.sig.m_wave_state, 2);
}

// Rise 0.2 from Delay 0.1.
TEST(SignalStep, LinearAndExp)
{
    CFakeSignalSolver calc;
    SOwned o(mn_Step);
    o.sig.m_rise.SetFormulaVal(0.2);
    o.sig.m_delay.SetFormulaVal(0.1);
    start(o, calc);
    // The rise from 0.1 to 0.3 is limited to 0.2 / 4 = 0.05; once the level is reached there is
    // nothing left to propose.
    expect_step(propose(o.sig, &calc, 0), 0.1, nan_, nan_);
    expect_step(propose(o.sig, &calc, 0.1), 0.3, 0.05, nan_);
    expect_step(propose(o.sig, &calc, 0.3), nan_, nan_, nan_);
    SOwned v(mn_Step);
    v.sig.m_rise.SetFormulaVal(0.2);
    v.sig.m_delay.SetFormulaVal(0.1);
    start(v, calc);
    expect_values(v.sig, calc, {{0, 0, kRound}, {0.1, 0, kRound}, {0.2, 5, kRound}, {0.3, 10, kRound}, {5, 10, kRound}});

    SOwned e(mn_Step);
    e.sig.m_slope = 2;
    // For the exponential edge Rise is the time constant, so at 0.2 the value is 6.32 and not yet
    // 10.
    e.sig.m_rise.SetFormulaVal(0.2);
    start(e, calc);
    // 10 + (0 - 10) * exp(-1) one time constant after the start.
    expect_values(e.sig, calc, {{0.2, 6.321205588285577, kRound}});
}

// Period 1, Step 0.01, Delay 0.5.
TEST(SignalClock, TicksAreOneStepLong)
{
    SOwned o(mn_Clock);
    CFakeSignalSolver calc;
    o.sig.m_step.SetFormulaVal(0.01);
    o.sig.m_delay.SetFormulaVal(0.5);
    start(o, calc);
    expect_step(propose(o.sig, &calc, 0), 0.5, nan_, nan_);
    ASSERT_TRUE(o.sig.FillSignalY(&calc, 0, 0));
    EXPECT_EQ(calc.y, 0);
    // At the tick the break time is the tick itself, the limit is one period, and the next step is
    // asked to be exactly Step, which makes the tick 0.01 long.
    expect_step(propose(o.sig, &calc, 0.5), 0.5, 1, 0.01);
    ASSERT_TRUE(o.sig.FillSignalY(&calc, 0.5, 0));
    EXPECT_EQ(calc.y, 10);
    EXPECT_EQ(o.sig.GetSignalState(), 1);
    o.sig.m_wave_state = 3;  // the owner's zone check saw the tick
    // From state 3 the proposal goes on to 4, the low part, and names the next tick at 0.5 + 1.
    // Without the assignment above nothing in this test would play the owner's part.
    expect_step(propose(o.sig, &calc, 0.51), 1.5, 1, 0.01);
    EXPECT_EQ(o.sig.m_wave_state, 4);
    ASSERT_TRUE(o.sig.FillSignalY(&calc, 0.51, 0));
    EXPECT_EQ(calc.y, 0);
    // The next tick moves the cycle start by one period and puts the state back to 2.
    expect_step(propose(o.sig, &calc, 1.5), 1.5, 1, 0.01);
    EXPECT_EQ(o.sig.m_wave_state, 2);
    EXPECT_NEAR(o.sig.m_cycle_start, 1.5, kRound);
}

TEST(SignalClock, InfinitePeriodTicksOnce)
{
    SOwned o(mn_Clock);
    CFakeSignalSolver calc;
    o.sig.m_period.SetFormulaVal(INFINITY);
    o.sig.m_step.SetFormulaVal(0.01);
    start(o, calc);
    // The period serves as the limit here too, so it is infinite. After the tick no break time
    // follows, and later not even a step.
    expect_step(propose(o.sig, &calc, 0), 0, INFINITY, 0.01);
    o.sig.m_wave_state = 3;
    expect_step(propose(o.sig, &calc, 0.01), nan_, nan_, 0.01);
    expect_step(propose(o.sig, &calc, 100), nan_, nan_, nan_);
}

TEST(SignalSin, ValuesPhaseDecayAndStep)
{
    CFakeSignalSolver calc;
    SOwned o(mn_Sin);
    o.sig.m_u1.SetFormulaVal(2);
    o.sig.m_u0.SetFormulaVal(1);
    start(o, calc);
    // 2 sin(2 pi t) + 1, the cycles accumulating from evaluation to evaluation.
    expect_values(o.sig, calc, {{0, 1, kRound}, {0.25, 3, kTruncPi}, {0.5, 1, kTruncPi}, {0.75, -1, kTruncPi}});
    // The limit is one sixteenth of the period of 1 s.
    expect_step(propose(o.sig, &calc, 0.8), nan_, 0.0625, nan_);

    // Each variant needs its own signal, because the accumulated cycles of the one before would
    // shift its phase. Here a quarter cycle plus 90 degrees is sin(180 deg) = 0, which leaves the
    // offset 1.
    SOwned p(mn_Sin);
    p.sig.m_u1.SetFormulaVal(2);
    p.sig.m_u0.SetFormulaVal(1);
    p.sig.m_phase.SetFormulaVal(90);
    start(p, calc);
    expect_values(p.sig, calc, {{0.25, 1, kTruncPi}});

    SOwned d(mn_Sin);
    d.sig.m_u1.SetFormulaVal(2);
    d.sig.m_u0.SetFormulaVal(1);
    d.sig.m_decay.SetFormulaVal(1);
    start(d, calc);
    // 2 exp(-0.25) + 1
    expect_values(d.sig, calc, {{0.25, 2.55760156614281, kTruncPi}});
}

TEST(SignalSin, DelayIsABreakTime)
{
    SOwned o(mn_Sin);
    CFakeSignalSolver calc;
    o.sig.m_delay.SetFormulaVal(0.5);
    start(o, calc);
    // A leftover phase, set by hand. A proposal before the Delay clears it, so the sine starts
    // from phase zero when the Delay ends.
    o.sig.m_phase_acc = 0.3;
    expect_step(propose(o.sig, &calc, 0.2), 0.5, nan_, nan_);
    EXPECT_EQ(o.sig.m_phase_acc, 0);
    ASSERT_TRUE(o.sig.FillSignalY(&calc, 0.2, 0));
    EXPECT_EQ(calc.y, 0);
}

TEST(SignalSweep, RoundingToWholeCycles)
{
    CFakeSignalSolver calc;
    // The number of cycles within Width is rounded up to a whole one, which makes the sweep end on
    // a zero of the sine. The second row already has 5050 cycles and stays as it is. The third has
    // none and gets one cycle in 0.5 s, which is 2 Hz.
    struct SCase {
        double f0, f1, w;
        int type;
        double f0_used, f1_used;
    };
    // Linear: (100 + 10000) * 0.001 / 2 = 5.05 cycles, k = 6: f1 = 12 / 0.001 - 100.
    // Equal: 150 * 0.01 = 1.5 cycles becomes 2 cycles in 0.01 s.
    const SCase cases[] = {{100, 10000, 0.001, 0, 100, 11900}, {100, 10000, 1, 0, 100, 10000},
                           {0, 0, 0.5, 0, 2, 2},                {150, 150, 0.01, 0, 200, 200}};
    for (const SCase& c : cases) {
        SOwned o(mn_Sweep);
        o.sig.m_f0.SetFormulaVal(c.f0);
        o.sig.m_f1.SetFormulaVal(c.f1);
        o.sig.m_width.SetFormulaVal(c.w);
        o.sig.m_sweep_type = c.type;
        start(o, calc);
        EXPECT_NEAR(o.sig.m_f0_used, c.f0_used, 1e-9) << c.f0 << " " << c.f1;
        EXPECT_NEAR(o.sig.m_f1_used, c.f1_used, 1e-9) << c.f0 << " " << c.f1;
    }
}

TEST(SignalSweep, ExpRoundingStaysBelowTheNextWholeCount)
{
    SOwned o(mn_Sweep);
    CFakeSignalSolver calc;
    o.sig.m_sweep_type = 1;
    o.sig.m_width.SetFormulaVal(0.001);
    start(o, calc);
    const double f0 = o.sig.m_f0_used, f1 = o.sig.m_f1_used;
    EXPECT_EQ(f0, 100);
    // Cycles of an exponential sweep: the integral over Width of a frequency that grows from f0 to
    // f1 by a constant ratio per unit of time.
    const double n = (f1 - f0) * 0.001 / std::log(f1 / f0);
    // 9900 * 0.001 / ln(100) = 2.15 cycles; f1 rises until just below 3.
    EXPECT_GT(f1, 10000);
    EXPECT_LT(n, 3);
    EXPECT_GT(n, 3 - 1e-6);
}

TEST(SignalSweep, ValuesAndBands)
{
    CFakeSignalSolver calc;
    SOwned o(mn_Sweep);
    o.sig.m_f0.SetFormulaVal(0);
    o.sig.m_f1.SetFormulaVal(100);
    o.sig.m_width.SetFormulaVal(1);
    start(o, calc);
    // m = 100 s^2 / 2 = 0.25 cycles at s = sqrt(0.005).
    expect_values(o.sig, calc, {{std::sqrt(0.005), 10, kTruncPi}, {1.5, 0, kRound}});

    // f0 = f1 = 100: 1/16 of the period up to the end.
    SOwned c(mn_Sweep);
    c.sig.m_f0.SetFormulaVal(100);
    c.sig.m_f1.SetFormulaVal(100);
    c.sig.m_width.SetFormulaVal(1);
    start(c, calc);
    // The solver's own limit H. A sixteenth of the 100 Hz period is 6.25e-4, which is smaller and
    // therefore wins; the only break time is the end of the sweep.
    calc.step_limit = 1e-3;
    expect_step(propose(c.sig, &calc, 0.2), 1, 6.25e-4, nan_);
    expect_step(propose(c.sig, &calc, 1), nan_, nan_, nan_);
    EXPECT_EQ(c.sig.m_wave_state, 4);

    // Linear 100 to 10000 Hz in 1 s, H = 1e-4: 16 steps of H make a period
    // of 625 Hz, reached at s = 525 / 9900.
    SOwned l(mn_Sweep);
    l.sig.m_width.SetFormulaVal(1);
    start(l, calc);
    calc.step_limit = 1e-4;
    // At 0.01 s the frequency is 100 + 9900 * 0.01 = 199 Hz and a sixteenth of its period is about
    // 3.1e-4, so H is the limit until 625 Hz. Above that the sweep is split into bands, each
    // ending at a break time. The limit comes from the band's upper frequency, 1 / (16 * 1698.93)
    // = 3.68e-5, so it is short enough throughout the band.
    expect_step(propose(l.sig, &calc, 0.01), 0.05303030303030303, 1e-4, nan_);
    // At 1090 Hz the band is 625 Hz .. 625 e Hz = 1698.93 Hz.
    expect_step(propose(l.sig, &calc, 0.1), 0.1615076911905963, 3.678794411714423e-05, nan_);
}

TEST(SignalFunction, ValueInLocalTime)
{
    SOwned o(mn_Function);
    CFakeSignalSolver calc;
    o.sig.m_function = "2*t+1";
    // The function sees the time less the offset: 3 - 1 = 2, and 2 * 2 + 1 = 5.
    o.sig.m_time_offset = 1;
    start(o, calc);
    ASSERT_TRUE(o.sig.FillSignalY(&calc, 3, 0));
    EXPECT_EQ(calc.y, 5);
    // In a static solution the text is tried one step ahead too, but the
    // value stays that of t.
    calc.dynamic = 0;
    // One step ahead the text would give 2 * 2.5 + 1 = 6, so a value of 5 shows that the trial
    // result is not kept.
    calc.max_step = 0.5;
    ASSERT_TRUE(o.sig.FillSignalY(&calc, 3, 0));
    EXPECT_EQ(calc.y, 5);
    // A disabled source still succeeds and gives 0.
    o.sig.m_enabled = 0;
    ASSERT_TRUE(o.sig.FillSignalY(&calc, 3, 0));
    EXPECT_EQ(calc.y, 0);
}

TEST(SignalFunction, FailureReportsTheEvaluatorText)
{
    SOwned o(mn_Function);
    CFakeSignalSolver calc;
    // The open parenthesis gets through CreateSignal; the error appears only when the value is
    // asked for.
    o.sig.m_function = "2*(t";
    start(o, calc);
    EXPECT_FALSE(o.sig.FillSignalY(&calc, 1, 0));
    ASSERT_EQ(calc.errors().size(), 1u);
    EXPECT_EQ(calc.errors()[0].rfind("Src : ", 0), 0u);
    // The prefix alone has six characters, so anything longer carries a text of the evaluator.
    EXPECT_GT(calc.errors()[0].size(), 6u);
}

// Samples (0, 0), (1, 10), (2, 0).
TEST(SignalList, InterpolationCycleAndBreakTimes)
{
    CFakeSignalSolver calc;
    struct SCase {
        int cycle;
        double delay, t, value;
        int index;
    };
    // The index is that of the sample to the left of the time, -1 before the Delay and -2 past the
    // end of a table that does not repeat. With the cycle on, 2.5 is 0.5 into the second pass and
    // gives 5 at index 0 again.
    const SCase cases[] = {
        {0, 0, 0.5, 5, 0},  {0, 0, 1, 10, 1},  {0, 0, 1.5, 5, 1}, {0, 0, 3, 0, -2},
        {1, 0, 2.5, 5, 0},  {1, 0, 3.5, 5, 1}, {0, 1, 0.5, 0, -1}, {0, 1, 1.5, 5, 0},
    };
    for (const SCase& c : cases) {
        SOwned o(mn_List);
        o.sig.m_list_text = "0,0,1,10,2,0";
        o.sig.m_cycle = c.cycle;
        o.sig.m_delay.SetFormulaVal(c.delay);
        start(o, calc);
        ASSERT_TRUE(o.sig.FillSignalY(&calc, c.t, 0));
        EXPECT_NEAR(calc.y, c.value, kRound) << c.cycle << " " << c.delay << " " << c.t;
        EXPECT_EQ(o.sig.m_index, c.index) << c.cycle << " " << c.delay << " " << c.t;
    }

    SOwned o(mn_List);
    o.sig.m_list_text = "0,0,1,10,2,0";
    o.sig.m_cycle = 1;
    o.sig.m_delay.SetFormulaVal(1);
    start(o, calc);
    expect_step(propose(o.sig, &calc, 0.5), 1, nan_, nan_);
    // Samples are break times, shifted by the Delay: 1.5 is 0.5 into the table and the sample at 1
    // falls on 2. The limit is a quarter of the distance between the two samples.
    expect_step(propose(o.sig, &calc, 1.5), 2, 0.25, nan_);
    // Second repetition: 3.5 is 0.5 into it, the next sample is at 1 + 2 + 1.
    expect_step(propose(o.sig, &calc, 3.5), 4, 0.25, nan_);
}

TEST(SignalList, StateAfterTheEndIsZero)
{
    SOwned o(mn_List);
    CFakeSignalSolver calc;
    o.sig.m_list_text = "0,1,1,5";
    start(o, calc);
    ASSERT_TRUE(o.sig.FillSignalY(&calc, 0.5, 0));
    EXPECT_EQ(o.sig.GetSignalState(), 1);
    // Past the end the last sample, 5, is held while the state drops to 0, so the state cannot be
    // told from the value.
    ASSERT_TRUE(o.sig.FillSignalY(&calc, 2, 0));
    EXPECT_EQ(calc.y, 5);
    EXPECT_EQ(o.sig.GetSignalState(), 0);
}

// Started past the end, the index points at the last sample; a later
// evaluation inside the table must not read the sample after it.
TEST(SignalList, SearchFromAnIndexPastTheTable)
{
    SOwned o(mn_List);
    CFakeSignalSolver calc;
    o.sig.m_list_text = "0,0,1,10,2,0";
    start(o, calc, 5);
    // InitSignal leaves the last sample's index, where an evaluation past the end gives -2. The
    // search then has to go back to 1 before it interpolates: 10 + 0.5 * (0 - 10) = 5.
    EXPECT_EQ(o.sig.m_index, 2);
    ASSERT_TRUE(o.sig.FillSignalY(&calc, 1.5, 0));
    EXPECT_NEAR(calc.y, 5, kRound);
    EXPECT_EQ(o.sig.m_index, 1);
}

TEST(SignalList, InitPositionsTheIndex)
{
    CFakeSignalSolver calc;
    struct SCase {
        int cycle;
        double t;
        int index;
    };
    // The index is in place right after InitSignal, without an evaluation. Exactly on a sample it
    // is that sample, as 2 gives index 2, and a repeating table first takes off whole passes: 3.5
    // - 2 = 1.5 lies after sample 1.
    const SCase cases[] = {{0, 0, 0}, {0, 1.5, 1}, {0, 2, 2}, {1, 2.5, 0}, {1, 3.5, 1}};
    for (const SCase& c : cases) {
        SOwned o(mn_List);
        o.sig.m_list_text = "0,0,1,10,2,0";
        o.sig.m_cycle = c.cycle;
        start(o, calc, c.t);
        EXPECT_EQ(o.sig.m_index, c.index) << c.cycle << " " << c.t;
    }
}

// A run (or restart) that begins inside the waveform: the state at that
// local time. Period 1, Width 1 (Single) or 0.5 (Pulse), Rise 0.2 / 0.1,
// Fall 0.4 / 0.1.
TEST(SignalInit, StateAtTheStartTime)
{
    struct SCase {
        int model;
        double delay, t;
        int state;
        double cycle_start;
    };
    // The states are 0 before the Delay, 1 rising, 2 high, 3 falling and 4 low afterwards. A start
    // exactly on an edge keeps the state before it: the pulse at 2 is still 4 although its cycle
    // start is already 2, and the step at 0.1 is still 0. The first proposal at that time then
    // makes the change.
    const SCase cases[] = {
        {mn_Single, 0.5, 0.6, 1, 0.5}, {mn_Single, 0.5, 1, 2, 0.5}, {mn_Single, 0.5, 1.6, 3, 0.5},
        {mn_Single, 0.5, 2, 4, 0.5},   {mn_Single, 0.5, 0.2, 0, 0.5}, {mn_Pulse, 0, 2.05, 1, 2},
        {mn_Pulse, 0, 2.3, 2, 2},      {mn_Pulse, 0, 2.55, 3, 2},   {mn_Pulse, 0, 2.7, 4, 2},
        {mn_Pulse, 0, 2, 4, 2},        {mn_Step, 0.1, 0.15, 1, 0.1}, {mn_Step, 0.1, 0.5, 2, 0.1},
        {mn_Step, 0.1, 0.1, 0, 0.1},   {mn_Clock, 0, 2.25, 4, 2},   {mn_Clock, 3, 2.25, 0, 3},
    };
    for (const SCase& c : cases) {
        SOwned o(c.model);
        CFakeSignalSolver calc;
        const bool single = c.model == mn_Single;
        o.sig.m_width.SetFormulaVal(single ? 1 : 0.5);
        o.sig.m_rise.SetFormulaVal(single || c.model == mn_Step ? 0.2 : 0.1);
        o.sig.m_fall.SetFormulaVal(single ? 0.4 : 0.1);
        o.sig.m_delay.SetFormulaVal(c.delay);
        start(o, calc, c.t);
        EXPECT_EQ(o.sig.m_wave_state, c.state) << c.model << " " << c.t;
        // The cycle start is the Delay plus the whole periods passed, so 2.05 gives 2; before the
        // Delay it is the Delay itself.
        EXPECT_NEAR(o.sig.m_cycle_start, c.cycle_start, 1e-12) << c.model << " " << c.t;
    }
}

// Chirp from 1 Hz to 3 Hz in 1 s, amplitude 1 to 2, offset 0.5; it runs even
// with an infinite Delay.
TEST(SignalSin, ChirpMode)
{
    SOwned o(mn_Sin);
    CFakeSignalSolver calc;
    o.sig.m_u0.SetFormulaVal(0.5);
    // A Delay that never ends would hold the plain sine back and appear as a break time; the chirp
    // ignores it and proposes none.
    o.sig.m_delay.SetFormulaVal(INFINITY);
    o.sig.m_chirp = true;
    o.sig.m_chirp_f0 = 1;
    o.sig.m_chirp_f1 = 3;
    o.sig.m_chirp_a0 = 1;
    o.sig.m_chirp_a1 = 2;
    o.sig.m_chirp_length = 1;
    start(o, calc);
    // s = 0.25: amplitude 1.25, cycles 0.25 * (1 + 2 * 0.25 * 0.5) = 0.3125,
    // 1.25 * sin(112.5 deg) + 0.5.
    ASSERT_TRUE(o.sig.FillSignalY(&calc, 0.25, 0));
    EXPECT_NEAR(calc.y, 1.6548494156, kTruncPi);
    // A sixteenth of the period at the mean frequency (1 + 3) / 2 = 2 Hz, which is 0.03125,
    // although the frequency at this time is 1.5 Hz.
    expect_step(propose(o.sig, &calc, 0.25), nan_, 2.0 / 4 * 0.0625, nan_);
}
