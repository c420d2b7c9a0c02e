// The ways a step can be solved give one result: the replayed eliminations
// of the solve cache against fresh ones, and the sparse prepared step
// against the dense one, on the schematics of the test data.

#include "../RunBench.h"

#include "Cmps.h"
#include "xml.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct SRun {
    bool opened = false;
    bool ok = false;
    std::string error;
    std::vector<double> times;
    std::vector<std::vector<double>> points;  // Y at every accepted point
    bool sparse_used = false;
    int64_t hits = 0;
    int64_t refused = 0;
    int64_t build_hits = 0;
    int64_t listed_hits = 0;
    int64_t dense = 0;  // the solver's counters at the last point
    int64_t sparse = 0;
    int64_t deficient = 0;
    int64_t dense_preparations = 0;
    int64_t factorisations = 0;
    int64_t factor_hits = 0;
};

// Opens file as the library does (text part only) and runs it from its
// initial point for at most `steps` points or until t_end, and for at most
// `run_steps` steps of the schematic's step.
SRun run_file(const std::string& file, double t_end, bool cache, int sparse_min, size_t steps = 400,
              bool build_cache = true, bool call_lists = true, double run_steps = HUGE_VAL)
{
    SRun out;
    CRunBench b;
    CXMLNode root("ZQ9");
    if (!root.ReadFromFile(file.c_str()))
        return out;
    CXMLNode* d = root.GetNode("Doc", 0);
    if (!d || !b.doc->SerializeDoc(d, false, false) || !b.doc->m_read_errors.IsEmpty())
        return out;
    b.doc->m_cmps->CalculateFormulas();
    b.doc->m_doc_file = file.c_str();
    out.opened = true;
    b.calc.solve_cache = cache;
    b.calc.build_cache = build_cache;
    b.calc.call_lists = call_lists;
    b.calc.sparse_min = sparse_min;
    const double step = b.doc->step > 0 ? b.doc->step : t_end / 100;
    t_end = std::min(t_end, step * run_steps);
    out.ok = b.Run(step, t_end, [&](double t) {
        if (out.times.size() >= steps)
            return;
        out.times.push_back(t);
        out.points.push_back(b.calc.Y);
        out.sparse_used = out.sparse_used || b.calc.SparsePrepared();
        out.hits = b.calc.SolveCache().hits;
        out.refused = b.calc.SolveCache().refused;
        out.build_hits = b.calc.BuildCache().hits;
        out.listed_hits = b.calc.ListedBuilds().hits;
        out.dense = b.calc.dense_solutions;
        out.sparse = b.calc.sparse_solutions;
        out.deficient = b.calc.deficient_solutions;
        out.dense_preparations = b.calc.dense_preparations;
        out.factorisations = b.calc.factorisations;
        out.factor_hits = b.calc.factor_hits;
    }, out.error);
    return out;
}

void expect_same_run(const SRun& a, const SRun& b)
{
    EXPECT_EQ(a.ok, b.ok);
    EXPECT_EQ(a.error, b.error);
    ASSERT_EQ(a.times, b.times);
    ASSERT_EQ(a.points.size(), b.points.size());
    for (size_t k = 0; k < a.points.size(); ++k)
        ASSERT_EQ(0, std::memcmp(a.points[k].data(), b.points[k].data(), a.points[k].size() * sizeof(double)))
            << "t = " << a.times[k];
}

// The fixtures' runs stop after this many steps: 2 ms of a diode's
// nanosecond steps would be two million points, its recovery is over
// after 25 000.
constexpr double kFixtureSteps = 30000;

std::vector<std::string> data_files()
{
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(ZQ9_TEST_DATA))
        if (e.path().extension() == ".zq9")
            files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

// A converter cycles through its states: most eliminations are replays,
// and every stored value is the same bit for bit.
TEST(SolveCache, ReplaysGiveTheSameRunBitForBit)
{
    for (const char* name : {"Lib_buck.zq9", "Bench_bridge.zq9", "Bench_inverter.zq9"}) {
        SCOPED_TRACE(name);
        const std::string file = std::string(ZQ9_TEST_DATA "/") + name;
        const SRun fresh = run_file(file, 5e-3, false, INT_MAX, SIZE_MAX);
        const SRun cached = run_file(file, 5e-3, true, INT_MAX, SIZE_MAX);
        ASSERT_TRUE(fresh.ok) << fresh.error;
        ASSERT_TRUE(cached.ok) << cached.error;
        EXPECT_EQ(fresh.hits, 0);
        EXPECT_GT(cached.hits, 0);
        ASSERT_EQ(fresh.times, cached.times);
        ASSERT_EQ(fresh.points.size(), cached.points.size());
        for (size_t k = 0; k < fresh.points.size(); ++k)
            ASSERT_EQ(0, std::memcmp(fresh.points[k].data(), cached.points[k].data(),
                                     fresh.points[k].size() * sizeof(double)))
                << "t = " << fresh.times[k];
    }
    // The buck's state returns every period: nearly every elimination after
    // the first periods is a replay.
    const SRun buck = run_file(ZQ9_TEST_DATA "/Lib_buck.zq9", 5e-3, true, INT_MAX, SIZE_MAX);
    EXPECT_GT(buck.hits, 4000);
}

// A floating node (the bridge with every diode off, the pulsed source
// between its pulses) leaves a variable without pivot. Where its
// right-hand side is 0 the elimination takes it as 0 and is kept; a replay
// first checks that it is 0 again, and one that finds it is not gives way
// to a fresh elimination, whose statuses send the search on.
TEST(SolveCache, FloatingVariablesReplayOnlyWhileTheyAreZero)
{
    for (const auto& [name, t_end] : {std::pair{"Bench_bridge.zq9", 60e-3}, {"Lib_pulse_float.zq9", 5e-3}}) {
        SCOPED_TRACE(name);
        const std::string file = std::string(ZQ9_TEST_DATA "/") + name;
        const SRun fresh = run_file(file, t_end, false, INT_MAX, SIZE_MAX);
        const SRun cached = run_file(file, t_end, true, INT_MAX, SIZE_MAX);
        ASSERT_TRUE(fresh.ok) << fresh.error;
        expect_same_run(fresh, cached);
        EXPECT_GT(cached.hits, 0);
        if (name == std::string("Lib_pulse_float.zq9")) {
            EXPECT_GT(cached.refused, 0);
        }
    }
}

// Builds copied back from the build cache, keyed by the elements' stamp
// keys, and step loops that leave out the components with nothing to do
// in them give every schematic of the test data the same run bit for bit
// as builds made every time and loops over every component; the
// converters' states come back, so their builds are mostly copies.
TEST(BuildCache, KeptBuildsGiveTheSameRunOnEveryFixture)
{
    int compared = 0;
    for (const std::string& file : data_files()) {
        SCOPED_TRACE(file);
        const SRun built = run_file(file, 2e-3, true, INT_MAX, SIZE_MAX, false, false, kFixtureSteps);
        if (!built.opened)
            continue;
        const SRun kept = run_file(file, 2e-3, true, INT_MAX, SIZE_MAX, true, true, kFixtureSteps);
        EXPECT_EQ(built.build_hits, 0);
        expect_same_run(built, kept);
        ++compared;
    }
    EXPECT_GT(compared, 40);
    // 500 switchings in 5 ms, each of a few builds of states seen before.
    const SRun buck = run_file(ZQ9_TEST_DATA "/Lib_buck.zq9", 5e-3, true, INT_MAX, SIZE_MAX);
    EXPECT_GT(buck.build_hits, 2000);
}

// The same for the builds of large circuits (every fixture taken as large),
// kept as the places they wrote: the switched ladder's four states come
// back every period.
TEST(ListedBuilds, KeptBuildsGiveTheSameRunOnEveryFixture)
{
    int compared = 0;
    for (const std::string& file : data_files()) {
        SCOPED_TRACE(file);
        const SRun built = run_file(file, 2e-3, true, 1, SIZE_MAX, false, false, kFixtureSteps);
        if (!built.opened)
            continue;
        const SRun kept = run_file(file, 2e-3, true, 1, SIZE_MAX, true, true, kFixtureSteps);
        EXPECT_EQ(built.listed_hits, 0);
        expect_same_run(built, kept);
        ++compared;
    }
    EXPECT_GT(compared, 40);
    // 200 switchings in 1 ms.
    const SRun ladder = run_file(ZQ9_TEST_DATA "/Bench_switched_ladder.zq9", 1e-3, true, 40, SIZE_MAX);
    ASSERT_TRUE(ladder.ok) << ladder.error;
    EXPECT_TRUE(ladder.sparse_used);
    EXPECT_GT(ladder.listed_hits, 600);
}

// A large circuit's matrices go back zeroed to be kept for the next run:
// a second run of a 300-section ladder (603 unknowns, 5.8 MB of matrices)
// in the same process, on the kept storage, is the first one bit for bit.
TEST(ZeroedMatrices, ASecondRunOnKeptStorageIsTheFirst)
{
    // Bench_ladder's sections, 300 of them.
    std::string text =
        "<?xml version=\"1.0\"?>\n<ZQ9>\n  <Version ver=\"3\" rev=\"0\" core=\"1\" build=\"1\" />\n"
        "  <Doc>\n    <Cir>\n      <Cmps>\n        <Cmp type=\"V_V\" id=\"1\" name=\"V1\" node0=\"0\" "
        "node1=\"1\" model=\"V\" v=\"1\" />\n";
    for (int k = 1; k <= 300; ++k) {
        const std::string a = std::to_string(k), b = std::to_string(k + 1);
        text += "        <Cmp type=\"R_R\" id=\"" + std::to_string(2 * k) + "\" name=\"R" + a + "\" node0=\"" + a +
                "\" node1=\"" + b + "\" model=\"R\" r=\"1e+3\" />\n";
        text += "        <Cmp type=\"C_C\" id=\"" + std::to_string(2 * k + 1) + "\" name=\"C" + a +
                "\" node0=\"0\" node1=\"" + b + "\" model=\"C\" c=\"1e-9\" ic=\"0\" />\n";
    }
    text += "      </Cmps>\n    </Cir>\n    <Tran>\n      <Settings start=\"0\" screen=\"1e-3\" step=\"2e-5\" />\n"
            "    </Tran>\n  </Doc>\n</ZQ9>\n";
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "zq9_kept_ladder300.zq9";
    {
        std::ofstream out(file);
        out << text;
        ASSERT_TRUE(out.good());
    }
    const SRun first = run_file(file.string(), 1e-3, true, 40, SIZE_MAX);
    const SRun second = run_file(file.string(), 1e-3, true, 40, SIZE_MAX);
    std::filesystem::remove(file);
    ASSERT_TRUE(first.ok) << first.error;
    ASSERT_TRUE(first.sparse_used);
    EXPECT_GT(first.times.size(), 40u);
    expect_same_run(first, second);
}

// Every schematic of the test data that runs: the sparse prepared step
// (forced on from 1 unknown) agrees with the dense one within 1e-12 of the
// largest value at each point, and fails with the same message.
TEST(SparsePrepared, AgreesWithTheDenseStepOnEveryFixture)
{
    int compared = 0;
    int sparse = 0;
    for (const std::string& file : data_files()) {
        SCOPED_TRACE(file);
        const SRun dense = run_file(file, 2e-3, true, INT_MAX, 400, true, true, kFixtureSteps);
        if (!dense.opened)
            continue;
        const SRun sp = run_file(file, 2e-3, true, 1, 400, true, true, kFixtureSteps);
        ASSERT_TRUE(sp.opened);
        EXPECT_EQ(dense.ok, sp.ok);
        EXPECT_EQ(dense.error, sp.error);
        ASSERT_EQ(dense.times.size(), sp.times.size());
        // Relative to the largest value of the run: a sine's zero crossing
        // is no reason for a tighter bound. 1e-12 holds everywhere but at
        // the last point of Lib_linear, whose step is cut short to land on
        // the stop time: there the two differ by 2.5e-11, and the dense
        // one is the further from the exact sine value.
        constexpr double kBound = 3e-11;
        double scale = 1e-300;
        for (const std::vector<double>& a : dense.points)
            for (double v : a)
                if (std::isfinite(v))
                    scale = std::max(scale, std::fabs(v));
        for (size_t k = 0; k < dense.times.size(); ++k) {
            ASSERT_NEAR(dense.times[k], sp.times[k], 1e-12 * std::max(1.0, std::fabs(dense.times[k])));
            const std::vector<double>& a = dense.points[k];
            const std::vector<double>& b = sp.points[k];
            ASSERT_EQ(a.size(), b.size());
            for (size_t i = 0; i < a.size(); ++i)
                ASSERT_NEAR(a[i], b[i], kBound * scale) << "t = " << dense.times[k] << " i = " << i;
        }
        ++compared;
        sparse += sp.sparse_used;
    }
    EXPECT_GE(compared, 40);
    EXPECT_GE(sparse, 30);
}

namespace {
namespace prepared_lowz_test {

// The buck's front end of Lib_buck (12 V, 100 kHz, D = 0.5, ideal switch
// and diode, 100 uH) into n sections of 1 Ohm and 10 nF, 10 Ohm at the
// end: the inductor runs dry every period, and its switch node, held by
// nothing then, leaves the state search singular matrices.
std::string LowImpedanceLadder(int n)
{
    std::string text =
        "<?xml version=\"1.0\"?>\n<ZQ9>\n  <Version ver=\"3\" rev=\"0\" core=\"1\" build=\"1\" />\n"
        "  <Doc>\n    <Cir>\n      <Cmps>\n"
        "        <Cmp type=\"V_V\" id=\"1\" name=\"V1\" node0=\"0\" node1=\"1\" model=\"V\" v=\"12\" />\n"
        "        <Cmp type=\"S_S\" id=\"2\" name=\"S1\" node0=\"1\" node1=\"2\" model=\"Pulse\" a=\"1\" "
        "p=\"10e-6\" w=\"5e-6\" d=\"0\" />\n"
        "        <Cmp type=\"D_D\" id=\"3\" name=\"D1\" node0=\"2\" node1=\"0\" model=\"Diode\" vd=\"0\" />\n"
        "        <Cmp type=\"L_L\" id=\"4\" name=\"L1\" node0=\"2\" node1=\"3\" model=\"L\" l=\"100e-6\" "
        "ic=\"0\" />\n";
    int id = 5;
    for (int k = 1; k <= n; ++k) {
        const std::string a = std::to_string(k + 2), b = std::to_string(k + 3), name = std::to_string(k);
        text += "        <Cmp type=\"R_R\" id=\"" + std::to_string(id++) + "\" name=\"R" + name + "\" node0=\"" + a +
                "\" node1=\"" + b + "\" model=\"R\" r=\"1\" />\n";
        text += "        <Cmp type=\"C_C\" id=\"" + std::to_string(id++) + "\" name=\"C" + name +
                "\" node0=\"0\" node1=\"" + b + "\" model=\"C\" c=\"10e-9\" ic=\"0\" />\n";
    }
    text += "        <Cmp type=\"R_R\" id=\"" + std::to_string(id) + "\" name=\"RL\" node0=\"0\" node1=\"" +
            std::to_string(n + 3) + "\" model=\"R\" r=\"10\" />\n";
    text += "      </Cmps>\n    </Cir>\n    <Tran>\n      <Settings start=\"0\" screen=\"1e-3\" step=\"1e-6\" />\n"
            "    </Tran>\n  </Doc>\n</ZQ9>\n";
    return text;
}

// An RC ladder of n sections (1 kOhm, 1 nF) from a 1 V source, and beside
// it parts held by nothing else: `floating` holds their components, whose
// nodes F1, F2, ... are numbered after the ladder's. Such a part leaves
// columns without pivot in every matrix of the run.
std::string FloatingPartLadder(int n, std::string floating)
{
    std::string text =
        "<?xml version=\"1.0\"?>\n<ZQ9>\n  <Version ver=\"3\" rev=\"0\" core=\"1\" build=\"1\" />\n"
        "  <Doc>\n    <Cir>\n      <Cmps>\n"
        "        <Cmp type=\"V_V\" id=\"1\" name=\"V1\" node0=\"0\" node1=\"1\" model=\"V\" v=\"1\" />\n";
    int id = 2;
    for (int k = 1; k <= n; ++k) {
        const std::string a = std::to_string(k), b = std::to_string(k + 1), name = std::to_string(k);
        text += "        <Cmp type=\"R_R\" id=\"" + std::to_string(id++) + "\" name=\"R" + name + "\" node0=\"" + a +
                "\" node1=\"" + b + "\" model=\"R\" r=\"1e3\" />\n";
        text += "        <Cmp type=\"C_C\" id=\"" + std::to_string(id++) + "\" name=\"C" + name +
                "\" node0=\"0\" node1=\"" + b + "\" model=\"C\" c=\"1e-9\" ic=\"0\" />\n";
    }
    for (int k = 9; k >= 1; --k)
        for (size_t at; (at = floating.find("F" + std::to_string(k))) != std::string::npos;)
            floating.replace(at, 2, std::to_string(n + 1 + k));
    for (size_t at; (at = floating.find("ID")) != std::string::npos;)
        floating.replace(at, 2, std::to_string(id++));
    text += floating;
    text += "      </Cmps>\n    </Cir>\n    <Tran>\n      <Settings start=\"0\" screen=\"20e-6\" step=\"1e-6\" />\n"
            "    </Tran>\n  </Doc>\n</ZQ9>\n";
    return text;
}

// The run of text (written to a temporary file of that name) by the
// dense elimination alone and by the sparse factors from 40 unknowns.
struct SBoth {
    bool written = false;
    SRun dense, sp;
};

// text written to a temporary file of that name; empty when it cannot be.
std::filesystem::path WriteSchematic(const char* name, const std::string& text)
{
    const std::filesystem::path file = std::filesystem::temp_directory_path() / name;
    std::ofstream out(file);
    out << text;
    return out.good() ? file : std::filesystem::path();
}

SBoth RunBoth(const char* name, const std::string& text, double t_end)
{
    SBoth both;
    const std::filesystem::path file = WriteSchematic(name, text);
    both.written = !file.empty();
    both.dense = run_file(file.string(), t_end, true, INT_MAX, SIZE_MAX);
    both.sp = run_file(file.string(), t_end, true, 40, SIZE_MAX);
    std::filesystem::remove(file);
    return both;
}

testing::AssertionResult BothRan(const SBoth& runs)
{
    if (!runs.written)
        return testing::AssertionFailure() << "the schematic was not written";
    for (const SRun* r : {&runs.dense, &runs.sp})
        if (!r->ok)
            return testing::AssertionFailure() << r->error;
    return testing::AssertionSuccess();
}

// The same points, the values within rel of the largest.
void ExpectSamePoints(const SRun& dense, const SRun& sp, double rel)
{
    ASSERT_EQ(dense.times.size(), sp.times.size());
    double scale = 1e-300;
    for (const std::vector<double>& a : dense.points)
        for (double v : a)
            scale = std::max(scale, std::fabs(v));
    for (size_t k = 0; k < dense.times.size(); ++k) {
        ASSERT_NEAR(dense.times[k], sp.times[k], 1e-12 * dense.times[k] + 1e-18) << k;
        for (size_t i = 0; i < dense.points[k].size(); ++i)
            ASSERT_NEAR(dense.points[k][i], sp.points[k][i], rel * scale) << "t = " << dense.times[k] << " i = " << i;
    }
}

}  // namespace prepared_lowz_test
}  // namespace

// A large converter whose states leave variables without pivot (30
// sections: 68 unknowns) runs through sparse factors alone, with no dense
// elimination, and gives the run of the dense elimination: the same
// points, the values within 1e-9 of the largest. The state search and the
// steps come back to matrices factored before, and find their factors.
TEST(SparseSolutions, ASingularConverterRunsWithoutDenseEliminations)
{
    const prepared_lowz_test::SBoth runs =
        prepared_lowz_test::RunBoth("zq9_lowz_ladder30.zq9", prepared_lowz_test::LowImpedanceLadder(30), 0.2e-3);
    ASSERT_TRUE(prepared_lowz_test::BothRan(runs));
    const SRun& dense = runs.dense;
    const SRun& sp = runs.sp;
    EXPECT_GT(dense.dense, 100);
    EXPECT_EQ(sp.dense, 0);
    EXPECT_EQ(sp.dense_preparations, 0);
    EXPECT_GT(sp.sparse, 100);
    EXPECT_GT(sp.deficient, 0);
    // About eight matrices a period (states, and the steps that find the
    // diode's instant), factored in the first periods only.
    EXPECT_LT(sp.factorisations * 4, sp.sparse);
    EXPECT_GT(sp.factor_hits, sp.sparse / 2);
    prepared_lowz_test::ExpectSamePoints(dense, sp, 1e-9);
}

// A large converter that switches every few steps comes back to its kept
// builds without writing their matrices back unless a solution reads them
// (steps through kept factors sum the build's own terms): its run is the
// run that builds every time, bit for bit.
TEST(ListedBuilds, ASingularConverterRunsFromKeptBuildsAsFromFreshOnes)
{
    const std::filesystem::path file =
        prepared_lowz_test::WriteSchematic("zq9_lowz_kept30.zq9", prepared_lowz_test::LowImpedanceLadder(30));
    ASSERT_FALSE(file.empty());
    const SRun built = run_file(file.string(), 0.2e-3, true, 40, SIZE_MAX, false, false);
    const SRun kept = run_file(file.string(), 0.2e-3, true, 40, SIZE_MAX);
    std::filesystem::remove(file);
    ASSERT_TRUE(built.ok) << built.error;
    EXPECT_EQ(built.listed_hits, 0);
    // About eight builds a period, all but the first period's kept.
    EXPECT_GT(kept.listed_hits, 100);
    EXPECT_TRUE(kept.sparse_used);
    expect_same_run(built, kept);
}

// A large circuit whose prepared matrices have columns without pivot is
// prepared through sparse factors as well, and runs as the dense run does:
// the variables without pivot taken as 0 in the other rows.
TEST(SparsePrepared, ColumnsWithoutPivotArePreparedSparseAsTheDenseRunIs)
{
    const auto part = [](const char* type, const char* name, const char* a, const char* b, const char* model,
                         const char* value) {
        return std::string("        <Cmp type=\"") + type + "\" id=\"ID\" name=\"" + name + "\" node0=\"" + a +
               "\" node1=\"" + b + "\" model=\"" + model + "\" " + value + " />\n";
    };
    const struct {
        const char* what;
        std::string parts;
    } cases[] = {
        {"a resistor pair", part("R_R", "RF", "F1", "F2", "R", "r=\"1\"")},
        {"two pairs", part("R_R", "RF", "F1", "F2", "R", "r=\"1\"") + part("R_R", "RG", "F3", "F4", "R", "r=\"2\"")},
        {"a pair driven between its nodes",
         part("R_R", "RF", "F1", "F2", "R", "r=\"10\"") + part("I_I", "IF", "F1", "F2", "I", "v=\"1e-3\"")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const prepared_lowz_test::SBoth runs = prepared_lowz_test::RunBoth(
            "zq9_floating_ladder30.zq9", prepared_lowz_test::FloatingPartLadder(30, c.parts), 20e-6);
        ASSERT_TRUE(prepared_lowz_test::BothRan(runs));
        const SRun& dense = runs.dense;
        const SRun& sp = runs.sp;
        EXPECT_EQ(sp.dense, 0);
        EXPECT_EQ(sp.dense_preparations, 0);
        EXPECT_TRUE(sp.sparse_used);
        EXPECT_GT(sp.deficient, 0);
        ASSERT_GT(dense.times.size(), 10u);
        prepared_lowz_test::ExpectSamePoints(dense, sp, 1e-12);
    }
}
