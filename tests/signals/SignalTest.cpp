// Waveform checks, sample tables, logical state and the Delay rewrite that
// saves the present state as the initial condition.

#include "SignalTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>

using sigtest::CFakeSignalSolver;
using sigtest::SOwned;

namespace {

// The solver is new on each call, so texts from an earlier check of the same signal never mix with
// later ones. The returned flag is compared here with whether any text was recorded, so each
// caller that looks only at the texts also tests the flag.
std::vector<std::string> check(SOwned& o)
{
    CFakeSignalSolver calc;
    const bool ok = o.sig.CheckSignalParams(&calc);
    EXPECT_EQ(ok, calc.errors().empty());
    return calc.errors();
}

// Raises only the error flag and leaves m_value as it was, so a case that needs a bad value as
// well must set it itself.
void invalid(CFormula& f)
{
    f.m_invalid = true;
}

}  // namespace

TEST(SignalCheck, DefaultsPassEveryModel)
{
    for (int model : {mn_Step, mn_Single, mn_Pulse, mn_Clock, mn_Sin, mn_Sweep, mn_Function, mn_List, mn_File}) {
        SOwned o(model);
        EXPECT_TRUE(check(o).empty()) << model;
    }
}

TEST(SignalCheck, Messages)
{
    using V = std::vector<std::string>;
    {
        // Seven parameters are wrong at once: the check must go on after the first error, and the
        // vector comparison fixes the order of the messages as well as their wording.
        SOwned o(mn_Pulse);
        invalid(o.sig.m_u1);
        o.sig.m_u0.SetFormulaVal(INFINITY);
        o.sig.m_period.SetFormulaVal(0);
        o.sig.m_width.SetFormulaVal(-1);
        o.sig.m_rise.SetFormulaVal(INFINITY);
        o.sig.m_fall.SetFormulaVal(-1);
        invalid(o.sig.m_delay);
        EXPECT_EQ(check(o), (V{"Src : V1 : formula error", "Src : V0 : infinite", "Src : Period <= 0",
                               "Src : Width < 0", "Src : Rise = infinite", "Src : Fall < 0",
                               "Src : Delay : formula error"}));
    }
    {
        SOwned o(mn_Sin);
        o.sig.m_period.SetFormulaVal(INFINITY);
        // Minus infinity is reported with the same text as plus infinity. The space at the end of
        // the Phase and Decay texts is part of what is compared.
        o.sig.m_phase.SetFormulaVal(-INFINITY);
        o.sig.m_decay.SetFormulaVal(INFINITY);
        EXPECT_EQ(check(o), (V{"Src : Period = infinite", "Src : Phase = infinite ", "Src : Decay = infinite "}));
        // The same signal now gets finite values: -1 moves Period and Decay from the infinite
        // message to the range message, and a Phase of 0 drops out of the list.
        o.sig.m_period.SetFormulaVal(-1);
        o.sig.m_decay.SetFormulaVal(-1);
        o.sig.m_phase.SetFormulaVal(0);
        EXPECT_EQ(check(o), (V{"Src : Period <= 0", "Src : Decay < 0"}));
    }
    {
        // A failed Period formula of a Clock also reports its value.
        SOwned o(mn_Clock);
        invalid(o.sig.m_period);
        // Written straight to m_value, so the flag raised above stays set and both messages are
        // due.
        o.sig.m_period.m_value = 0;
        o.sig.m_step.SetFormulaVal(-1);
        EXPECT_EQ(check(o), (V{"Src : Period : formula error", "Src : Period <= 0", "Src : Step < 0"}));
    }
    {
        SOwned o(mn_Sweep);
        // Zero is already an error for the Width of a Sweep.
        o.sig.m_width.SetFormulaVal(0);
        o.sig.m_f0.SetFormulaVal(INFINITY);
        o.sig.m_f1.SetFormulaVal(-1);
        EXPECT_EQ(check(o), (V{"Src : Width <= 0", "Src : F0 = infinite", "Src : F1 < 0"}));
    }
    {
        SOwned o(mn_Step);
        o.sig.m_rise.SetFormulaVal(-1);
        EXPECT_EQ(check(o), (V{"Src : Rise < 0"}));
    }
    {
        // An infinite Delay means never starting; List checks only the Delay.
        SOwned o(mn_List);
        o.sig.m_delay.SetFormulaVal(INFINITY);
        invalid(o.sig.m_u1);
        EXPECT_TRUE(check(o).empty());
    }
}

TEST(SignalList, DefaultTextIsOneZeroSample)
{
    SOwned o(mn_List);
    CFakeSignalSolver calc;
    ASSERT_TRUE(o.sig.CreateSignal(&calc));
    EXPECT_EQ(o.sig.m_count, 1);
    o.sig.InitSignal(&calc, 0, true);
    for (double t : {0.0, 1.0, 1e9}) {
        ASSERT_TRUE(o.sig.FillSignalY(&calc, t, 0));
        EXPECT_EQ(calc.y, 0);
    }
}

TEST(SignalList, HeaderPairAndErrors)
{
    CFakeSignalSolver calc;
    SOwned h(mn_List);
    // The leading pair "t,v" is taken as a header, (0,1) and (1,2) become samples, and the last 7
    // has no partner and is dropped, which leaves a count of 2.
    h.sig.m_list_text = "t,v,0,1,1,2,7";
    ASSERT_TRUE(h.sig.CreateSignal(&calc));
    ASSERT_EQ(h.sig.m_count, 2);
    EXPECT_EQ(h.sig.m_samples[1].t, 1);
    EXPECT_EQ(h.sig.m_samples[1].v, 2);

    SOwned b(mn_List);
    // Text in a later pair is no header, so the x makes the whole list fail.
    b.sig.m_list_text = "0,1,x,2";
    EXPECT_FALSE(b.sig.CreateSignal(&calc));
    ASSERT_EQ(calc.errors().size(), 1u);
    // rfind with position 0 tests for a prefix; the rest of the message is left open.
    EXPECT_EQ(calc.errors()[0].rfind("Src : Error: ", 0), 0u);

    SOwned one(mn_List);
    one.sig.m_list_text = "5";
    // The solver is shared with the list before, whose one error is still recorded.
    EXPECT_FALSE(one.sig.CreateSignal(&calc));
    EXPECT_EQ(calc.errors().size(), 1u);  // no message of its own
}

TEST(SignalFile, ReadsHeaderSkipsBlankLines)
{
    CFakeSignalSolver calc;
    calc.files.folder = ZQ9_TEST_DATA;
    SOwned o(mn_File);
    o.sig.m_file = "signal_table.txt";
    ASSERT_TRUE(o.sig.CreateSignal(&calc)) << (calc.errors().empty() ? "" : calc.errors()[0]);
    ASSERT_EQ(o.sig.m_count, 3);
    EXPECT_EQ(o.sig.m_samples[2].t, 2);
    EXPECT_EQ(o.sig.m_samples[2].v, 1);
    EXPECT_EQ(o.sig.m_loaded_file, "signal_table.txt");
    o.sig.InitSignal(&calc, 0, true);
    ASSERT_TRUE(o.sig.FillSignalY(&calc, 0.5, 0));
    EXPECT_NEAR(calc.y, 2.5, 1e-12);

    // Same name, no attachment: the table stays without a new read.
    calc.files.folder.clear();
    EXPECT_TRUE(o.sig.CreateSignal(&calc));
    EXPECT_EQ(o.sig.m_count, 3);
    // Dropping the table forces a new read, which now fails because the folder was emptied above.
    o.sig.ClearSignal();
    EXPECT_FALSE(o.sig.CreateSignal(&calc));
    EXPECT_EQ(calc.errors(), (std::vector<std::string>{"Src : File not found"}));
}

TEST(SignalFile, Errors)
{
    CFakeSignalSolver calc;
    calc.files.folder = ZQ9_TEST_DATA;
    SOwned none(mn_File);
    EXPECT_FALSE(none.sig.CreateSignal(&calc));
    SOwned header(mn_File);
    header.sig.m_file = "signal_header_only.txt";
    EXPECT_FALSE(header.sig.CreateSignal(&calc));
    SOwned bad(mn_File);
    bad.sig.m_file = "signal_bad_line.txt";
    EXPECT_FALSE(bad.sig.CreateSignal(&calc));
    // The three failures share one solver, so their texts stand in call order; the assertion stops
    // the test before a missing entry is indexed.
    ASSERT_EQ(calc.errors().size(), 3u);
    EXPECT_EQ(calc.errors()[0], "Src : No file name");
    EXPECT_EQ(calc.errors()[1], "Src : Empty file 'signal_header_only.txt'");
    EXPECT_EQ(calc.errors()[2].rfind("Src : Error: ", 0), 0u);
}

TEST(SignalFile, Attachment)
{
    CFakeSignalSolver calc;
    SOwned o(mn_File);
    // With no file name set, the table comes from the component's attachment and m_loaded_file
    // stays empty.
    o.cmp.m_attachment = "time,value\n0,1\n1,3\n";
    ASSERT_TRUE(o.sig.CreateSignal(&calc));
    EXPECT_EQ(o.sig.m_count, 2);
    EXPECT_EQ(o.sig.m_loaded_file, "");
    SOwned e(mn_File);
    e.cmp.m_attachment = "time,value\n";
    EXPECT_FALSE(e.sig.CreateSignal(&calc));
    EXPECT_EQ(calc.errors(), (std::vector<std::string>{"Src : Attachment is empty"}));
}

TEST(SignalState, EdgeKindsAreHighInStateTwo)
{
    SOwned o(mn_Pulse);
    CFakeSignalSolver calc;
    ASSERT_TRUE(o.sig.CreateSignal(&calc));
    o.sig.m_wave_state = 2;
    EXPECT_EQ(o.sig.GetSignalState(), 1);
    o.sig.m_wave_state = 1;
    EXPECT_EQ(o.sig.GetSignalState(), 0);
    // Back to the state that gave 1, so the 0 below can come only from m_enabled.
    o.sig.m_wave_state = 2;
    o.sig.m_enabled = 0;
    EXPECT_EQ(o.sig.GetSignalState(), 0);
}

TEST(SignalSaveIC, DelayRewrite)
{
    struct SCase {
        int model;
        double delay, period, t, expected;
    };
    // Time t becomes the new zero, so Delay turns into Delay - t. For Pulse and Sin a negative
    // result is raised by whole periods into the range from -period up to but not including 0: 0 -
    // 2.25 = -2.25 becomes -0.25, and 0 - 3 becomes -1, not 0. A start still ahead stays positive,
    // 2 - 0.5 = 1.5. Single and List do not repeat, so 1 - 2.5 = -1.5 and 0 - 4 = -4 stay.
    const SCase cases[] = {
        {mn_Pulse, 0, 1, 2.25, -0.25}, {mn_Pulse, 0, 1, 3, -1}, {mn_Pulse, 2, 1, 0.5, 1.5},
        {mn_Sin, 0.1, 1, 2.35, -0.25}, {mn_Single, 1, 1, 2.5, -1.5}, {mn_List, 0, 1, 4, -4},
    };
    for (const SCase& c : cases) {
        SOwned o(c.model);
        CFakeSignalSolver calc;
        // A formula text is put in so that the IsEmpty check below can show that the rewrite
        // removes it.
        o.sig.m_delay.m_formula = "=1";
        o.sig.m_delay.SetFormulaVal(c.delay);
        o.sig.m_period.SetFormulaVal(c.period);
        ASSERT_TRUE(o.sig.CreateSignal(&calc));
        o.sig.SaveSignalStateToIC(c.t);
        EXPECT_NEAR(o.sig.m_delay.m_value, c.expected, 1e-12) << c.model << " " << c.t;
        EXPECT_TRUE(o.sig.m_delay.m_formula.IsEmpty());
        EXPECT_EQ(o.sig.m_last_time, c.t);
    }
    // A Function keeps its Delay: 3 stays 3, where a shift by t would give 2.
    SOwned f(mn_Function);
    f.sig.m_delay.SetFormulaVal(3);
    ASSERT_TRUE(f.sig.CreateSignal(nullptr));
    f.sig.SaveSignalStateToIC(1);
    EXPECT_EQ(f.sig.m_delay.m_value, 3);
}

// An infinite Clock Period: stepping by it never ends (inf - inf).
TEST(SignalSaveIC, InfinitePeriodActsAsSingle)
{
    SOwned o(mn_Clock);
    o.sig.m_period.SetFormulaVal(INFINITY);
    ASSERT_TRUE(o.sig.CreateSignal(nullptr));
    o.sig.SaveSignalStateToIC(5);
    // Only the shift by t is left, as in the Single case above.
    EXPECT_EQ(o.sig.m_delay.m_value, -5);
}

// A Delay so far back that adding one Period does not change it.
TEST(SignalSaveIC, HugeDelayEnds)
{
    SOwned o(mn_Pulse);
    // Doubles near 1e20 lie 16384 apart, so adding 1 rounds back to the same number and a loop of
    // single periods would not end.
    o.sig.m_delay.SetFormulaVal(-1e20);
    ASSERT_TRUE(o.sig.CreateSignal(nullptr));
    o.sig.SaveSignalStateToIC(0.25);
    // At this size the 0.25 is lost in rounding too, so only the range of one period is checked,
    // not an exact phase.
    EXPECT_GE(o.sig.m_delay.m_value, -1);
    EXPECT_LT(o.sig.m_delay.m_value, 0);
}
