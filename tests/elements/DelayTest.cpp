// The delay buffer CDelay and the sectioned lossy line CLossyLine: reading
// back at earlier times, the blocks and their memory, the sections built
// for a step, the waves they move and what each kind of loss does to them.

#include "Delay.h"

#include "Calc.h"
#include "Cmp.h"
#include "Doc.h"
#include "Tran.h"
#include "../DelayTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace delay_test {

const double kInf = std::numeric_limits<double>::infinity();

using CAllocLimit = CDelayAllocLimit;

double first_at(CDelay& d, double t)
{
    double v = -1;
    d.GetDelay(t, &v);
    return v;
}

// ---- CDelay: reading -------------------------------------------------------------

TEST(DelayRead, EmptyGivesZero)
{
    CDelay d(true);
    double a = 5, b = 5;
    d.GetDelay(1, &a, &b);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    d.GetDelay(1, &a);  // second may be null
    EXPECT_EQ(a, 0);
}

TEST(DelayRead, OneSampleAnsweredForEveryTime)
{
    CDelay d(true);
    ASSERT_TRUE(d.WriteDelay(2, 3, 4));
    for (double t : {-kInf, -1.0, 2.0, 5.0, kInf}) {
        double a = 0, b = 0;
        d.GetDelay(t, &a, &b);
        EXPECT_EQ(a, 3) << t;
        EXPECT_EQ(b, 4) << t;
    }
}

TEST(DelayRead, InterpolatesBetweenNeighbours)
{
    CDelay d(true);
    ASSERT_TRUE(d.WriteDelay(0, 0, 10));
    ASSERT_TRUE(d.WriteDelay(1, 4, 2));
    double a = 0, b = 0;
    d.GetDelay(0.25, &a, &b);
    EXPECT_DOUBLE_EQ(a, 1);  // a quarter of the way from 0 to 4
    EXPECT_DOUBLE_EQ(b, 8);  // and from 10 to 2
    // One value per sample: the second output is 0.
    CDelay one(false);
    ASSERT_TRUE(one.WriteDelay(0, 0));
    ASSERT_TRUE(one.WriteDelay(1, 4));
    b = 7;
    one.GetDelay(0.75, &a, &b);
    EXPECT_DOUBLE_EQ(a, 3);
    EXPECT_EQ(b, 0);
}

TEST(DelayRead, BeforeTheFirstAndAfterTheLast)
{
    CDelay d(false);
    for (int k = 0; k < 5; ++k)
        ASSERT_TRUE(d.WriteDelay(k, 10 * k));
    EXPECT_EQ(first_at(d, -3), 0);
    EXPECT_EQ(first_at(d, 0), 0);
    EXPECT_EQ(first_at(d, 2), 20);  // a sample's own time gives its value
    EXPECT_EQ(first_at(d, 4), 40);
    EXPECT_EQ(first_at(d, 9), 40);
}

// Samples older than the one just before the time asked for are gone: a
// later read of an earlier time gets the oldest sample kept.
TEST(DelayRead, OlderSamplesAreDroppedForGood)
{
    CDelay d(false);
    for (int k = 0; k < 10; ++k)
        ASSERT_TRUE(d.WriteDelay(k, k));
    EXPECT_DOUBLE_EQ(first_at(d, 6.5), 6.5);
    EXPECT_EQ(d.ReadPos(), 6);
    EXPECT_EQ(first_at(d, 6.25), 6.25);  // sample 6 is still there
    EXPECT_EQ(first_at(d, 2), 6);        // 0 to 5 are not
    EXPECT_EQ(first_at(d, -1), 6);
}

TEST(DelayRead, AcrossABlockBoundary)
{
    CDelay d(true);
    for (int k = 0; k < 1100; ++k)
        ASSERT_TRUE(d.WriteDelay(k, k, -k));
    double a = 0, b = 0;
    d.GetDelay(1023.5, &a, &b);  // between sample 1023 (block 0) and 1024 (block 1)
    EXPECT_DOUBLE_EQ(a, 1023.5);
    EXPECT_DOUBLE_EQ(b, -1023.5);
    EXPECT_EQ(d.Blocks(), 2);
    d.GetDelay(1024.5, &a, &b);
    EXPECT_DOUBLE_EQ(a, 1024.5);
    EXPECT_EQ(d.Blocks(), 1);
    EXPECT_EQ(d.ReadPos(), 0);
    EXPECT_EQ(d.Count(), 1100 - 1024);
}

// ---- CDelay: blocks and memory -----------------------------------------------------

TEST(DelayMemory, BlocksAreChargedToTheStore)
{
    for (bool two : {false, true}) {
        SCOPED_TRACE(two);
        CDoc doc;
        CTran& store = *doc.m_tran;
        const int64_t base = store.m_memory;
        const int64_t block = 8192 * (two ? 3 : 2);
        {
            CDelay d(two);
            d.SetMemOwner(&store);
            EXPECT_EQ(d.Stride(), two ? 3 : 2);
            EXPECT_EQ(d.BlockBytes(), block);
            ASSERT_TRUE(d.WriteDelay(0, 1, 2));
            EXPECT_EQ(store.m_memory - base, block);
            for (int k = 1; k < 1024; ++k)
                ASSERT_TRUE(d.WriteDelay(k, k, k));
            EXPECT_EQ(store.m_memory - base, block);  // 1024 samples fill one block
            for (int k = 1024; k < 2048; ++k)
                ASSERT_TRUE(d.WriteDelay(k, k, k));
            EXPECT_EQ(d.Blocks(), 2);
            EXPECT_EQ(store.m_memory - base, 2 * block);

            // Reading past sample 1024 releases the first block: it becomes
            // the spare and is no longer charged.
            EXPECT_DOUBLE_EQ(first_at(d, 1024.5), 1024.5);
            EXPECT_EQ(d.Blocks(), 1);
            EXPECT_TRUE(d.HasSpare());
            EXPECT_EQ(store.m_memory - base, block);
            EXPECT_EQ(d.Count(), 1024);

            // The next block comes from the spare, charged again.
            {
                CAllocLimit none(0);
                ASSERT_TRUE(d.WriteDelay(2048, 0, 0));
            }
            EXPECT_FALSE(d.HasSpare());
            EXPECT_EQ(d.Blocks(), 2);
            EXPECT_EQ(store.m_memory - base, 2 * block);

            d.ClearDelay();
            EXPECT_EQ(d.Blocks(), 0);
            EXPECT_EQ(d.Count(), 0);
            EXPECT_EQ(store.m_memory, base);
            ASSERT_TRUE(d.WriteDelay(0, 1, 1));
            EXPECT_EQ(store.m_memory - base, block);
        }
        // The destructor refunds what the buffer still held.
        EXPECT_EQ(store.m_memory, base);
    }
}

TEST(DelayMemory, OneSpareOnlyTheRestIsFreed)
{
    CDoc doc;
    CTran& store = *doc.m_tran;
    const int64_t base = store.m_memory;
    CDelay d(false);
    d.SetMemOwner(&store);
    for (int k = 0; k < 4 * 1024; ++k)
        ASSERT_TRUE(d.WriteDelay(k, k));
    EXPECT_EQ(store.m_memory - base, 4 * 16384);
    EXPECT_DOUBLE_EQ(first_at(d, 3072.5), 3072.5);  // three blocks behind
    EXPECT_EQ(d.Blocks(), 1);
    EXPECT_TRUE(d.HasSpare());
    EXPECT_EQ(store.m_memory - base, 16384);
    EXPECT_EQ(d.Count(), 1024);
    EXPECT_EQ(d.ReadPos(), 0);
}

TEST(DelayMemory, AFailedBlockLeavesTheBufferAsItWas)
{
    CDoc doc;
    CTran& store = *doc.m_tran;
    const int64_t base = store.m_memory;
    CDelay d(true);
    d.SetMemOwner(&store);
    CAllocLimit one(1);
    for (int k = 0; k < 1024; ++k)
        ASSERT_TRUE(d.WriteDelay(k, k, k));
    EXPECT_FALSE(d.WriteDelay(1024, 1, 1));
    EXPECT_EQ(d.Count(), 1024);
    EXPECT_EQ(d.Blocks(), 1);
    EXPECT_EQ(store.m_memory - base, 24576);
    EXPECT_EQ(first_at(d, 5000), 1023);
}

TEST(DelayMemory, TheChargeMovesWithTheOwner)
{
    CDoc a, b;
    const int64_t base_a = a.m_tran->m_memory, base_b = b.m_tran->m_memory;
    CDelay d(false);
    ASSERT_TRUE(d.WriteDelay(0, 1));  // no owner: nothing charged
    EXPECT_EQ(d.Bytes(), 16384);
    d.SetMemOwner(a.m_tran);
    EXPECT_EQ(a.m_tran->m_memory - base_a, 16384);
    d.SetMemOwner(b.m_tran);
    EXPECT_EQ(a.m_tran->m_memory, base_a);
    EXPECT_EQ(b.m_tran->m_memory - base_b, 16384);
    d.SetMemOwner(nullptr);
    EXPECT_EQ(b.m_tran->m_memory, base_b);
    EXPECT_EQ(d.GetMemOwner(), nullptr);
}

// ---- CLossyLine: building --------------------------------------------------------

class CLineBench {
public:
    CDoc doc;
    CCalc& calc = *doc.m_calc;
    CLossyLine line;
    CCmp owner{&kType};

    CLineBench()
    {
        owner.m_name = "L1";
        line.m_owner = &owner;
        line.SetMemOwner(doc.m_tran);
    }
    bool Create(double T, double h)
    {
        line.m_t = T;
        calc.max_step = h;
        calc.ClearError();
        return line.CreateLine(&calc);
    }
    int64_t Memory() const { return doc.m_tran->m_memory; }
    std::string Error() const { return calc.error.str(); }
    double Out1() const
    {
        double a = 0, b = 0;
        line.GetLine(&a, &b);
        return a;
    }
    double Out2() const
    {
        double a = 0, b = 0;
        line.GetLine(&a, &b);
        return b;
    }
    // Exactly one shift: a time past the last shift and before the next.
    void Shift(double u1, double u2) { line.WriteLineDelay(line.m_next_shift + 0.5 * line.m_h, u1, u2); }

private:
    static const SElemModel kModels[];
    static const SElemType kType;
};

const SElemModel CLineBench::kModels[] = {{"Line", mn_Line, nullptr, 0, 2, 0, nullptr},
                                          {nullptr, 0, nullptr, 0, 0, 0, nullptr}};
const SElemType CLineBench::kType = {"X_Line", tn_X_Line, nullptr, 4, nullptr, nullptr, nullptr, kModels, 0, "Line",
                                     {}, 0};

TEST(LossyLineCreate, Defaults)
{
    CLossyLine l;
    EXPECT_EQ(l.m_t, 0);
    EXPECT_EQ(l.m_z0, 50);
    EXPECT_EQ(l.m_r, 0);
    EXPECT_EQ(l.m_g, 0);
    EXPECT_EQ(l.m_fr, kInf);
    EXPECT_EQ(l.m_fg, kInf);
    EXPECT_EQ(l.m_sections, 0);
    EXPECT_EQ(l.m_bytes, 0);
    EXPECT_EQ(l.m_owner, nullptr);
    double a = 1, b = 1;
    l.GetLine(&a, &b);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    l.WriteLineDelay(0, 1, 1);  // nothing to write into
    l.GetLine(&a, &b);
    EXPECT_EQ(a, 0);
}

TEST(LossyLineCreate, DelayAndStepMustBePositive)
{
    CLineBench b;
    EXPECT_FALSE(b.Create(0, 1e-9));
    EXPECT_EQ(b.Error(), "L1 : t <= 0.0\n");
    EXPECT_FALSE(b.Create(-1e-9, 1e-9));
    EXPECT_EQ(b.Error(), "L1 : t <= 0.0\n");
    EXPECT_FALSE(b.Create(1e-9, 0));
    EXPECT_EQ(b.Error(), "L1 : step <= 0.0\n");
    EXPECT_FALSE(b.Create(1e-9, -1));
    EXPECT_EQ(b.Error(), "L1 : step <= 0.0\n");
    EXPECT_EQ(b.line.m_sections, 0);
    EXPECT_EQ(b.Memory(), 0);
}

TEST(LossyLineCreate, OnePointPerStepAtLeastTwo)
{
    CLineBench b;
    struct Case {
        double T, h;
        int N;
    };
    for (const Case c : {Case{0.5e-9, 1e-9, 2}, Case{1e-9, 1e-9, 2}, Case{1e-6, 1e-7, 10}, Case{1.05e-6, 1e-7, 11},
                         Case{1e-6, 1e-8, 100}}) {
        SCOPED_TRACE(c.T);
        ASSERT_TRUE(b.Create(c.T, c.h)) << b.Error();
        EXPECT_EQ(b.line.m_sections, c.N);
        EXPECT_EQ(b.line.m_h, c.h);
        // Lossless: only the N pairs of waves.
        EXPECT_EQ(b.line.m_bytes, 16 * c.N);
        EXPECT_EQ(b.Memory(), 16 * c.N);
        EXPECT_EQ(b.line.m_stages, 0);
        EXPECT_FALSE(b.line.m_shunt);
    }
    b.line.ClearLine();
    EXPECT_EQ(b.line.m_sections, 0);
    EXPECT_EQ(b.line.m_bytes, 0);
    EXPECT_EQ(b.Memory(), 0);
}

// N = ceil(T/h) must be a finite number that an int holds: a line of more
// points needs more memory than there is, and is refused before anything
// is allocated.
TEST(LossyLineCreate, MoreStepsThanAnIntHoldsIsRefused)
{
    CLineBench b;
    ASSERT_TRUE(b.Create(1e-6, 1e-7));
    EXPECT_EQ(b.Memory(), 160);
    struct Case {
        double T, h;
    };
    for (const Case c : {Case{1, 1e-10},                 // 1e10 steps
                         Case{2147483648.0, 1},          // 2^31
                         Case{2147483647.5, 1},          // rounds up to 2^31
                         Case{1, 1e-320},                // T/h overflows to infinity
                         Case{kInf, 1e-9},               // an infinite delay
                         Case{std::nan(""), 1e-9}}) {    // no number at all
        SCOPED_TRACE(c.T / c.h);
        EXPECT_FALSE(b.Create(c.T, c.h));
        EXPECT_EQ(b.Error(), "L1 : No enough memory\n");
        EXPECT_EQ(b.line.m_sections, 0);
        EXPECT_EQ(b.line.m_hist, nullptr);
        EXPECT_EQ(b.line.m_bytes, 0);
        EXPECT_EQ(b.Memory(), 0);  // the earlier line was released too
    }
}

TEST(LossyLineCreate, AFailedAllocationLeavesNothing)
{
    CLineBench b;
    b.line.m_r = 0.001;
    b.line.m_fr = 1;
    b.line.m_g = 1e-6;
    b.line.m_fg = 10;
    // The waves, two ladder stages, then the two shunt arrays: fail at each.
    for (int left = 0; left < 5; ++left) {
        SCOPED_TRACE(left);
        CAllocLimit limit(left);
        EXPECT_FALSE(b.Create(1e-6, 1e-8));
        EXPECT_EQ(b.Error(), "L1 : No enough memory\n");
        EXPECT_EQ(b.line.m_sections, 0);
        EXPECT_EQ(b.line.m_hist, nullptr);
        EXPECT_EQ(b.line.m_g1, nullptr);
        EXPECT_EQ(b.line.m_g2, nullptr);
        for (const auto& s : b.line.m_stage)
            EXPECT_EQ(s.hist, nullptr);
        EXPECT_EQ(b.line.m_bytes, 0);
        EXPECT_EQ(b.Memory(), 0);
    }
    CAllocLimit enough(5);
    ASSERT_TRUE(b.Create(1e-6, 1e-8)) << b.Error();
    EXPECT_EQ(b.line.m_stages, 2);
}

TEST(LossyLineCreate, SectionLossesAndTheirMemory)
{
    CLineBench b;
    CLossyLine& l = b.line;
    // 1 us in 10 sections of 100 ns: r = 0.01 Ohm/ns gives 10 Ohm in all,
    // 10/9 Ohm a section; G = 1e-5 1/Ohm/ns gives 1e-2/9 a section.
    l.m_r = 0.01;
    ASSERT_TRUE(b.Create(1e-6, 1e-7));
    ASSERT_EQ(l.m_sections, 10);
    const double rs = 0.01 * 1e-6 * 1e9 / 9;
    EXPECT_DOUBLE_EQ(l.m_rs, rs);
    EXPECT_EQ(l.m_gs, 0);
    EXPECT_EQ(l.m_stages, 0);  // fr infinite: no ladder
    EXPECT_DOUBLE_EQ(l.m_rtot, rs);
    EXPECT_DOUBLE_EQ(l.m_ka, -1 - rs / 50);
    EXPECT_DOUBLE_EQ(l.m_kb, 1 - rs / 50);
    EXPECT_DOUBLE_EQ(l.m_kc, 1 / (l.m_ka * l.m_ka - 1));
    EXPECT_EQ(l.m_bytes, 160);

    l.m_r = 0;
    l.m_g = 1e-5;
    ASSERT_TRUE(b.Create(1e-6, 1e-7));
    const double gs = 1e-5 * 1e-6 * 1e9 / 9;
    EXPECT_DOUBLE_EQ(l.m_gs, gs);
    EXPECT_DOUBLE_EQ(l.m_ka, 1 + 50 * gs);
    EXPECT_DOUBLE_EQ(l.m_kb, 1 - 50 * gs);
    EXPECT_FALSE(l.m_shunt);
    EXPECT_EQ(l.m_bytes, 160);

    // The shunt-loss dependence: one array of node voltages.
    l.m_fg = 2;
    ASSERT_TRUE(b.Create(1e-6, 1e-7));
    const double W = 2 * 1e-7 * 3.14159265358 * 2e6 / gs;
    EXPECT_TRUE(l.m_shunt);
    EXPECT_NE(l.m_g1, nullptr);
    EXPECT_EQ(l.m_g2, nullptr);
    EXPECT_DOUBLE_EQ(l.m_ka, 1 + 50 * gs + 50 / W);
    EXPECT_DOUBLE_EQ(l.m_kb, 1 - 50 * gs - 50 / W);
    EXPECT_DOUBLE_EQ(l.m_kg, 1 / W);
    EXPECT_EQ(l.m_bytes, 160 + 8 * 9);
    EXPECT_EQ(b.Memory(), 160 + 8 * 9);

    // Both losses: two arrays.
    l.m_r = 0.01;
    ASSERT_TRUE(b.Create(1e-6, 1e-7));
    EXPECT_NE(l.m_g2, nullptr);
    EXPECT_DOUBLE_EQ(l.m_ka, -1 - rs / 50 - rs * gs * 0.5 - rs * 0.5 / W);
    EXPECT_DOUBLE_EQ(l.m_kb, 1 - rs / 50 + rs * gs * 0.5 + rs * 0.5 / W);
    EXPECT_DOUBLE_EQ(l.m_kg, rs * 0.5 / 50 / W);
    EXPECT_EQ(l.m_bytes, 160 + 16 * 9);
    EXPECT_EQ(b.Memory(), 160 + 16 * 9);
    l.ClearLine();
    EXPECT_EQ(b.Memory(), 0);
}

// The skin-effect ladder: stages of R growing and L falling by sqrt(10),
// until the step is at least a stage's L/R.
TEST(LossyLineCreate, SkinEffectLadder)
{
    CLineBench b;
    CLossyLine& l = b.line;
    l.m_r = 0.01;
    l.m_fr = 1;  // MHz
    struct Case {
        double h;
        int stages;
    };
    // L0/R0 = 1/(21.62 fr) = 46 ns; each stage a tenth of the one before.
    for (const Case c : {Case{1e-7, 1}, Case{1e-8, 2}, Case{1e-9, 3}, Case{1e-10, 4}, Case{1e-12, 4}}) {
        SCOPED_TRACE(c.h);
        // About a hundred sections, whatever the step.
        const double T = 100 * c.h;
        ASSERT_TRUE(b.Create(T, c.h)) << b.Error();
        const int N = l.m_sections;
        EXPECT_GE(N, 100);
        EXPECT_LE(N, 101);
        const double rs = 0.01 * T * 1e9 / (N - 1);
        EXPECT_DOUBLE_EQ(l.m_rs, rs);
        ASSERT_EQ(l.m_stages, c.stages);
        double R = rs * (std::sqrt(10.0) - 1), L = rs / 10 / 1e6, rtot = rs;
        for (int k = 0; k < c.stages; ++k) {
            SCOPED_TRACE(k);
            if (k > 0) {
                R *= std::sqrt(10.0);
                L /= std::sqrt(10.0);
            }
            const double q = L / c.h;
            EXPECT_NEAR(l.m_stage[k].R, R, 1e-14 * R);
            EXPECT_NEAR(l.m_stage[k].L, L, 1e-14 * L);
            EXPECT_NEAR(l.m_stage[k].Rpar, R * q / (R + q), 1e-13 * R);
            EXPECT_NEAR(l.m_stage[k].alpha, R / (R + q), 1e-13);
            EXPECT_NE(l.m_stage[k].hist, nullptr);
            rtot += R * q / (R + q);
        }
        EXPECT_EQ(l.m_stage[c.stages - 1].hist != nullptr, true);
        if (c.stages < 4) {
            EXPECT_EQ(l.m_stage[c.stages].hist, nullptr);
        }
        EXPECT_NEAR(l.m_rtot, rtot, 1e-13 * rtot);
        EXPECT_DOUBLE_EQ(l.m_ka, -1 - l.m_rtot / 50);
        EXPECT_EQ(l.m_bytes, 16 * N + 8 * (N - 1) * c.stages);
        EXPECT_EQ(b.Memory(), l.m_bytes);
    }
}

// ---- CLossyLine: the waves ----------------------------------------------------------

TEST(LossyLineWaves, InitialStateAndLosslessTravel)
{
    CLineBench b;
    ASSERT_TRUE(b.Create(1, 0.25));  // 4 points, 3 sections
    ASSERT_EQ(b.line.m_sections, 4);
    // At time 0 the whole line takes the entering waves.
    b.line.WriteLineDelay(0, 2, 3);
    EXPECT_EQ(b.Out1(), 2);
    EXPECT_EQ(b.Out2(), 3);
    b.line.WriteLineDelay(0, 0, 0);
    EXPECT_EQ(b.Out1(), 0);
    // A sample entering at end 1 with one shift arrives at end 2 after
    // N - 1 = 3 more, unchanged; end 2's wave goes the other way meanwhile.
    b.Shift(5, -7);
    EXPECT_EQ(b.Out1(), 0);
    EXPECT_EQ(b.Out2(), 0);
    b.Shift(0, 0);
    EXPECT_EQ(b.Out1(), 0);
    EXPECT_EQ(b.Out2(), 0);
    b.Shift(0, 0);
    EXPECT_EQ(b.Out1(), 0);
    EXPECT_EQ(b.Out2(), 0);
    b.Shift(0, 0);
    EXPECT_EQ(b.Out1(), 5);
    EXPECT_EQ(b.Out2(), -7);
    b.Shift(0, 0);
    EXPECT_EQ(b.Out1(), 0);
    EXPECT_EQ(b.Out2(), 0);
}

// The first time after 0 is due for two shifts (the one at 0 and the one at
// h), every step of h after it for one.
TEST(LossyLineWaves, ShiftsDueByTheTime)
{
    CLineBench b;
    ASSERT_TRUE(b.Create(1, 0.25));
    b.line.WriteLineDelay(0, 0, 0);
    b.line.WriteLineDelay(0.25, 1, 0);  // shifts at 0 and 0.25
    EXPECT_EQ(b.line.m_next_shift, 0.5);
    EXPECT_EQ(b.line.m_hist[0], 1);
    EXPECT_EQ(b.line.m_hist[2], 1);
    EXPECT_EQ(b.line.m_hist[4], 0);
    b.line.WriteLineDelay(0.4, 9, 0);  // none due
    EXPECT_EQ(b.line.m_hist[0], 1);
    b.line.WriteLineDelay(0.5, 2, 0);
    EXPECT_EQ(b.line.m_next_shift, 0.75);
    EXPECT_EQ(b.line.m_hist[0], 2);
    EXPECT_EQ(b.line.m_hist[4], 1);
    EXPECT_EQ(b.Out1(), 0);
    b.line.WriteLineDelay(1.25, 3, 0);  // 0.75, 1.0 and 1.25: 3, 3, 3, 2
    EXPECT_EQ(b.line.m_next_shift, 1.5);
    EXPECT_EQ(b.line.m_hist[4], 3);
    EXPECT_EQ(b.Out1(), 2);
}

// One section (N = 2) turns the waves it holds, x from the left and y from
// the right, into the waves leaving it: after one shift end 2 has fo and
// end 1 bo. A series resistance R between lines of z0 passes 2z0/(2z0 + R)
// and reflects R/(2z0 + R); a shunt conductance G passes 2/(2 + z0 G) and
// reflects -z0 G/(2 + z0 G); both losses together are a pi of G/2, R, G/2.
TEST(LossyLineWaves, OneSectionScattersAsItsLumpedNetwork)
{
    struct Case {
        const char* name;
        double r, g;
    };
    const double z0 = 50;
    for (const Case c : {Case{"series", 0.003, 0}, Case{"shunt", 0, 1e-5}, Case{"both", 0.003, 1e-5}}) {
        SCOPED_TRACE(c.name);
        CLineBench b;
        b.line.m_r = c.r;
        b.line.m_g = c.g;
        ASSERT_TRUE(b.Create(1e-6, 1e-6));  // N = 2: the whole loss in one section
        ASSERT_EQ(b.line.m_sections, 2);
        const double R = c.r * 1e3, G = c.g * 1e3;
        // ABCD of the pi, then the wave quantities for lines of z0.
        const double A = 1 + R * G / 2, B = R, C = G + R * G * G / 4, D = A;
        const double den = A + B / z0 + C * z0 + D;
        const double s11 = (A + B / z0 - C * z0 - D) / den, s21 = 2 / den;
        for (const auto& [x, y] : {std::pair{1.0, 0.0}, std::pair{0.0, 1.0}, std::pair{0.3, -0.8}}) {
            b.line.WriteLineDelay(0, x, y);
            b.Shift(0, 0);
            EXPECT_NEAR(b.Out1(), s21 * x + s11 * y, 1e-14) << x << " " << y;
            EXPECT_NEAR(b.Out2(), s11 * x + s21 * y, 1e-14) << x << " " << y;
        }
        if (c.g == 0) {
            const double rho = R / z0;
            b.line.WriteLineDelay(0, 1, 0);
            b.Shift(0, 0);
            EXPECT_NEAR(b.Out1(), 2 / (2 + rho), 1e-15);
            EXPECT_NEAR(b.Out2(), rho / (2 + rho), 1e-15);
        }
        if (c.r == 0) {
            const double gam = z0 * G;
            b.line.WriteLineDelay(0, 1, 0);
            b.Shift(0, 0);
            EXPECT_NEAR(b.Out1(), 2 / (2 + gam), 1e-15);
            EXPECT_NEAR(b.Out2(), -gam / (2 + gam), 1e-15);
        }
    }
}

// One shift of a section with every loss and some history, against the
// description's formulas written out: the ladder's currents and the node
// voltages of the shunt dependence enter the waves and are updated by them.
TEST(LossyLineWaves, OneShiftWithLadderAndShuntHistory)
{
    struct Case {
        const char* name;
        double r, fr, g, fg;
    };
    for (const Case c : {Case{"all", 0.003, 1, 1e-5, 1}, Case{"ladder", 0.003, 1, 0, kInf},
                         Case{"shunt dependence", 0, kInf, 1e-5, 1}}) {
        SCOPED_TRACE(c.name);
        CLineBench b;
        CLossyLine& l = b.line;
        l.m_r = c.r;
        l.m_fr = c.fr;
        l.m_g = c.g;
        l.m_fg = c.fg;
        const double h = 1e-8, z0 = 50;
        ASSERT_TRUE(b.Create(1e-8, h));  // N = 2
        ASSERT_EQ(l.m_sections, 2);
        const double x = 0.3, y = -0.2;
        l.WriteLineDelay(0, x, y);
        double hk[4] = {0.01, -0.02, 0.005, 0.001};
        for (int k = 0; k < l.m_stages; ++k)
            l.m_stage[k].hist[0] = hk[k];
        const double g1 = 0.7, g2 = -0.4;
        if (l.m_shunt)
            l.m_g1[0] = g1;
        if (l.m_g2)
            l.m_g2[0] = g2;
        b.Shift(0, 0);

        const double Ka = l.m_ka, Kb = l.m_kb, Kc = l.m_kc, Kg = l.m_kg;
        double bo = 0, fo = 0;
        if (c.r == 0) {
            const double p = x * Kb + y + Kg * g1, q = Kb * y + x + Kg * g1;
            bo = (p * Ka - q) * Kc;
            fo = (q * Ka - p) * Kc;
            EXPECT_NEAR(l.m_g1[0], (y + fo) * z0, 1e-14);
        } else {
            double S = 0;
            for (int k = 0; k < l.m_stages; ++k)
                S += l.m_stage[k].Rpar * hk[k];
            double p = x * Kb - y - S / z0, q = Kb * y - x + S / z0;
            if (l.m_shunt) {
                p -= Kg * g1;
                q -= Kg * g2;
            }
            bo = (p * Ka - q) * Kc;
            fo = (q * Ka - p) * Kc;
            const double vL = (x + bo) * z0, vR = (y + fo) * z0;
            if (l.m_shunt) {
                EXPECT_NEAR(l.m_g1[0], vL, 1e-14);
                EXPECT_NEAR(l.m_g2[0], vR, 1e-14);
            }
            const double I = (S + vR - vL) / l.m_rtot;
            ASSERT_GT(l.m_stages, 0);
            for (int k = 0; k < l.m_stages; ++k)
                EXPECT_NEAR(l.m_stage[k].hist[0], hk[k] + (I - hk[k]) * l.m_stage[k].alpha, 1e-15) << k;
        }
        EXPECT_NEAR(b.Out1(), fo, 1e-15);
        EXPECT_NEAR(b.Out2(), bo, 1e-15);
    }
}

// A constant wave pair that a lossy line passes: the ladder and the shunt
// dependence hold no current and no charge of their own at rest, so a
// section in its steady state scatters as without them.
TEST(LossyLineWaves, LadderAndShuntDependenceSettleToThePlainLosses)
{
    CLineBench plain, full;
    for (CLineBench* b : {&plain, &full}) {
        b->line.m_r = 0.003;
        b->line.m_g = 1e-5;
    }
    full.line.m_fr = 1;
    full.line.m_fg = 1;
    ASSERT_TRUE(plain.Create(1e-6, 1e-6));
    ASSERT_TRUE(full.Create(1e-6, 1e-6));
    ASSERT_GT(full.line.m_stages, 0);
    ASSERT_TRUE(full.line.m_shunt);
    // The same incident waves, shift after shift: the section's own state
    // settles and the outgoing waves become the plain section's.
    double o1 = 0, o2 = 0;
    for (int k = 0; k < 4000; ++k) {
        full.line.m_hist[0] = 1;    // x
        full.line.m_hist[3] = 0.5;  // y
        full.Shift(1, 0.5);
        o1 = full.Out1();
        o2 = full.Out2();
    }
    plain.line.WriteLineDelay(0, 1, 0.5);
    plain.Shift(1, 0.5);
    EXPECT_NEAR(o1, plain.Out1(), 1e-12);
    EXPECT_NEAR(o2, plain.Out2(), 1e-12);
    // ... and the first shift differs: the ladder and the shunt act.
    full.line.WriteLineDelay(0, 1, 0.5);
    for (auto& s : full.line.m_stage)
        if (s.hist)
            s.hist[0] = 0;
    full.line.m_g1[0] = full.line.m_g2[0] = 0;
    full.Shift(1, 0.5);
    EXPECT_GT(std::fabs(full.Out1() - plain.Out1()), 1e-6);
}

}  // namespace delay_test
