// What a caller's wrong input does: a file the reader refused in part does
// not open, a number text is one literal or nothing, a refused call leaves
// the document as it was, and a save neither loses points nor replaces
// what is not a file.

#include "LibTestUtil.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

namespace {

using libtest::CTempDir;
using libtest::error_text;
using libtest::kRc;
using libtest::read_file;
using libtest::SDoc;

// 1 V through 1 kOhm into 1 uF from 0 V: 1 - exp(-1) at t = tau = 1 ms.
const double kRcAtTau = 1.0 - std::exp(-1.0);

// V(C1) of the document after 1 ms from the start.
double rc_at_tau(int doc)
{
    const int v = ZQ9_AddVTrace(doc, "C1");
    EXPECT_GT(v, 0) << error_text();
    EXPECT_EQ(ZQ9_Start(doc), 0) << error_text();
    EXPECT_EQ(ZQ9_SimulateInterval(doc, 1e-3), 0) << error_text();
    double t = 0, y = std::nan("");
    EXPECT_EQ(ZQ9_GetLastData(doc, v, &t, &y), 0) << error_text();
    EXPECT_NEAR(t, 1e-3, 1e-12);
    ZQ9_DeleteTrace(doc, v);
    return y;
}

std::string text_of(int doc, const char* name)
{
    char buffer[256] = {};
    EXPECT_GT(ZQ9_GetText(doc, name, buffer, sizeof buffer), 0) << error_text();
    return buffer;
}

}  // namespace

// Each refused fixture is Lib_rc.zq9 with one attribute wrong; the RC itself
// opens and gives its analytic value within 0.2 % (trapezoidal steps of
// 10 us are far closer).
TEST(WrongInput, FilesTheReaderRefusedInPartDoNotOpen)
{
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"Lib_open_node_range.zq9", "ZQ9_Open: C1 : node1 out of range = 99999999"},
        {"Lib_open_unknown_model.zq9", "ZQ9_Open: R1 : unknown model = Resistor"},
        {"Lib_open_unknown_type.zq9", "ZQ9_Open: Unknown component type = C_Q"},
    };
    for (const auto& c : cases) {
        const std::string path = std::string(ZQ9_TEST_DATA "/") + c.file;
        EXPECT_EQ(ZQ9_Open(path.c_str()), -1) << c.file;
        EXPECT_EQ(error_text(), c.message);
        SDoc twin(kRc);
        EXPECT_NEAR(rc_at_tau(twin.h), kRcAtTau, 0.002 * kRcAtTau) << c.file;
    }
}

// Two pins marked not connected are two nodes: no current flows through
// R1 into R2, where one shared node would carry 0.5 mA.
TEST(WrongInput, UnconnectedPinsAreNodesOfTheirOwn)
{
    SDoc d(ZQ9_TEST_DATA "/Lib_open_unconnected.zq9");
    const int i = ZQ9_AddITrace(d.h, "R1");
    ASSERT_GT(i, 0) << error_text();
    ASSERT_EQ(ZQ9_SimulateInterval(d.h, 1e-4), 0) << error_text();
    double t = 0, y = 1;
    ASSERT_EQ(ZQ9_GetLastData(d.h, i, &t, &y), 0);
    EXPECT_NEAR(y, 0.0, 1e-12);
}

TEST(WrongInput, NumberTextsAreOneLiteral)
{
    SDoc d(kRc);
    const struct {
        const char* text;
        double value;  // NaN: refused
    } cases[] = {
        {"1k", 1e3},       {"4k7", 4.7e3},    {"10u", 1e-5},      {"0x10", 16},     {" 2.2k ", 2.2e3},
        {"1e3", 1e3},      {"3m", 3e-3},      {"1M", 1e6},        {"5n", 5e-9},     {"-12", -12},
        {"1.5kOhm", 1.5e3}, {"", NAN},        {" ", NAN},         {"abc", NAN},     {"1/0", NAN},
        {"2*2", NAN},      {"=", NAN},        {"= ", NAN},        {"1 k", NAN},     {"k", NAN},
        // An exponent or a base prefix with nothing after it.
        {"1e", NAN},       {"1E", NAN},       {"1e+", NAN},       {"2.5E-", NAN},   {"0x", NAN},
        {"0X", NAN},       {"0b", NAN},
    };
    const int p = ZQ9_GetParam(d.h, "R1.R");
    for (const auto& c : cases) {
        ASSERT_EQ(ZQ9_SetValue(d.h, "R1.R", 77), 0);
        const int r = ZQ9_SetText(d.h, "R1.R", c.text);
        const std::string message = error_text();
        double v = 0;
        ASSERT_EQ(ZQ9_GetValue(d.h, "R1.R", &v), 0);
        if (std::isnan(c.value)) {
            EXPECT_EQ(r, -1) << '"' << c.text << '"';
            EXPECT_EQ(message, std::string("ZQ9_SetText: Wrong variable name or number format: '") + c.text + "'");
            EXPECT_EQ(v, 77) << '"' << c.text << '"';
            EXPECT_EQ(ZQ9_SetParamText(d.h, p, c.text), -1) << '"' << c.text << '"';
            EXPECT_EQ(error_text(), std::string("ZQ9_SetParamText: Wrong variable name or number format: '") +
                                        c.text + "'");
        } else {
            EXPECT_EQ(r, 0) << '"' << c.text << "\" " << error_text();
            EXPECT_DOUBLE_EQ(v, c.value) << '"' << c.text << '"';
        }
    }
    // The handle form reads texts the same way.
    EXPECT_EQ(ZQ9_SetParamText(d.h, p, "4k7"), 0);
    EXPECT_EQ(ZQ9_SetParamText(d.h, p, "4k7x+"), -1);
    EXPECT_EQ(error_text(), "ZQ9_SetParamText: Wrong variable name or number format: '4k7x+'");
}

TEST(WrongInput, RefusedTextsLeaveTheParameterAsItWas)
{
    SDoc d(kRc);
    const std::string r_text = text_of(d.h, "R1.R");
    const std::string c_text = text_of(d.h, "C1.C");
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"R1.R", "=1/0"},
        {"R1.R", "=(1"},
        {"R1.R", "=R1.R"},
        // The second half of a mutual reference.
        {"C1.C", "=R1.R*1e-9"},
    };
    // R1 = C1 * 1e9 is still 1 kOhm: a first half that reads.
    ASSERT_EQ(ZQ9_SetText(d.h, "R1.R", "=C1.C*1e9"), 0) << error_text();
    const std::string r_formula = text_of(d.h, "R1.R");
    for (const auto& c : cases) {
        EXPECT_EQ(ZQ9_SetText(d.h, c.name, c.text), -1) << c.text;
        EXPECT_EQ(error_text().rfind("ZQ9_SetText: error in formula ", 0), 0u) << error_text();
        EXPECT_EQ(text_of(d.h, "R1.R"), r_formula) << c.text;
        EXPECT_EQ(text_of(d.h, "C1.C"), c_text) << c.text;
        EXPECT_NEAR(rc_at_tau(d.h), kRcAtTau, 0.002 * kRcAtTau) << c.text;
    }
    EXPECT_NE(r_text, r_formula);
}

TEST(WrongInput, NaNValuesAreRefused)
{
    SDoc d(kRc);
    EXPECT_EQ(ZQ9_SetValue(d.h, "R1.R", std::nan("")), -1);
    EXPECT_EQ(error_text(), "ZQ9_SetValue: not a number");
    const int p = ZQ9_GetParam(d.h, "R1.R");
    EXPECT_EQ(ZQ9_SetParamValue(d.h, p, std::nan("")), -1);
    EXPECT_EQ(error_text(), "ZQ9_SetParamValue: not a number");
    double v = 0;
    EXPECT_EQ(ZQ9_GetValue(d.h, "R1.R", &v), 0);
    EXPECT_EQ(v, 1e3);
}

// Setting a text by name takes no handle: handles are given out one after
// the other.
TEST(WrongInput, TextsByNameTakeNoHandle)
{
    SDoc d(kRc);
    const int first = ZQ9_GetParam(d.h, "R1.R");
    for (int k = 0; k < 3; ++k)
        ASSERT_EQ(ZQ9_SetText(d.h, "R1.R", "2k"), 0);
    EXPECT_EQ(ZQ9_GetParam(d.h, "R1.R"), first + 1);
}

// Lib_rc.zq9 asks for its samples; with the request cleared the caller's
// points still follow the text, bit for bit, and read back.
TEST(WrongInput, SavesKeepTheCallersPoints)
{
    CTempDir dir;
    std::string text = read_file(kRc);
    const std::string ask = "<Properties save=\"2\" />";
    ASSERT_NE(text.find(ask), std::string::npos);
    text.replace(text.find(ask), ask.size(), "<Properties save=\"0\" />");
    const std::string path = dir.Write("data.zq9", text);
    const double pts[][2] = {{0.1, 1.0 / 3.0}, {0.2, -2.5e-300}, {0.35, std::nextafter(1.0, 2.0)}};
    std::string expected(1, '\0');
    {
        SDoc d(path);
        const int t = ZQ9_AddDataTrace(d.h, "mine");
        for (const auto& p : pts) {
            ASSERT_EQ(ZQ9_AddData(d.h, t, p[0], p[1]), 0) << error_text();
            expected.append(reinterpret_cast<const char*>(p), sizeof p);
        }
        ASSERT_EQ(ZQ9_Save(d.h), 0) << error_text();
    }
    const std::string saved = read_file(path);
    ASSERT_NE(saved.find('\0'), std::string::npos);
    EXPECT_EQ(saved.substr(saved.find('\0')), expected);
    // Reopened, the document holds them: its own save writes them again.
    SDoc again(path);
    EXPECT_GT(ZQ9_GetTrace(again.h, "mine"), 0) << error_text();
    const std::string copy = dir.File("copy.zq9");
    ASSERT_EQ(ZQ9_SaveAs(again.h, copy.c_str()), 0) << error_text();
    const std::string resaved = read_file(copy);
    EXPECT_EQ(resaved.substr(resaved.find('\0')), expected);
}

TEST(WrongInput, SavesReplaceOnlyRegularFiles)
{
    CTempDir dir;
    SDoc d(kRc);
    const std::string fifo = dir.File("fifo.zq9");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string device = dir.File("device.zq9");
    const bool have_device = mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    const std::string folder = dir.File("folder.zq9");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string dangling = dir.File("dangling.zq9");
    ASSERT_EQ(symlink((folder + "/none.zq9").c_str(), dangling.c_str()), 0);

    const struct {
        const std::string& path;
        const char* reason;
        mode_t type;
    } cases[] = {
        {fifo, "not a regular file", S_IFIFO},
        {device, "not a regular file", S_IFCHR},
        {folder, "Is a directory", S_IFDIR},
        {dangling, "No such file or directory", S_IFLNK},
    };
    for (const auto& c : cases) {
        if (&c.path == &device && !have_device)
            continue;  // mknod needs privileges this run may not have
        EXPECT_EQ(ZQ9_SaveAs(d.h, c.path.c_str()), -1) << c.path;
        EXPECT_EQ(error_text(), "ZQ9_SaveAs: cannot save file " + c.path + "\n" + c.path + " : cannot write file (" +
                                    c.reason + ")");
        struct stat st;
        ASSERT_EQ(lstat(c.path.c_str(), &st), 0) << c.path;
        EXPECT_EQ(st.st_mode & S_IFMT, c.type) << c.path;
    }
    // Neither blocks nor streams on opening.
    EXPECT_EQ(ZQ9_Open(fifo.c_str()), -1);
    EXPECT_EQ(error_text(), "ZQ9_Open: cannot open file " + fifo + "\n" + fifo + " : not a regular file");
    if (have_device) {
        EXPECT_EQ(ZQ9_Open(device.c_str()), -1);
        EXPECT_EQ(error_text(), "ZQ9_Open: cannot open file " + device + "\n" + device + " : not a regular file");
    }

    // Through a link to a file, the file is written and the link stays.
    const std::string target = dir.Write("target.zq9", "old");
    const std::string link = dir.File("link.zq9");
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    ASSERT_EQ(ZQ9_SaveAs(d.h, link.c_str()), 0) << error_text();
    struct stat st;
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(read_file(target).rfind("<?xml", 0), 0u);
    unlink(link.c_str());
    unlink(dangling.c_str());
    unlink(fifo.c_str());
    if (have_device)
        unlink(device.c_str());
    rmdir(folder.c_str());
}

// Steps a run cannot be made of fail the run with the solver's text, also
// when the step changes during a run (t became infinite there once); a
// refused start or step keeps the points so far. Lib_rc.zq9 runs with
// steps of 10 us; 1e-300 s moves t by less than 1e-12 of the 1 ms asked
// for, which the solver counts as no step: such an end is refused before
// the run starts.
TEST(WrongInput, StepsThatCannotMakeARunFailIt)
{
    const double inf = std::numeric_limits<double>::infinity();
    const std::string step_text = "Transient error: step <= 0 or infinite";
    const std::string end_text = "Transient error: end time 1e-3 cannot be reached with step 1e-300";
    CTempDir dir;
    std::string zero = read_file(kRc);
    zero.replace(zero.find("step=\"10e-6\""), 12, "step=\"0\"");
    const struct {
        const char* name;
        std::string file;
        bool run_first;  // a run of 1 ms before the step changes
        double step;     // 0: the file's
        int (*call)(int);
        std::string message;
    } cases[] = {
        {"a step of 0 in the file", dir.Write("zero.zq9", zero), false, 0, ZQ9_Start, "ZQ9_Start: " + step_text},
        {"an infinite step at the start", kRc, true, inf, ZQ9_Start, "ZQ9_Start: " + step_text},
        {"an infinite step during a run", kRc, true, inf, [](int h) { return ZQ9_Simulate(h, 1e-3); },
         "ZQ9_Simulate: " + step_text},
        {"a step that does not advance", kRc, false, 1e-300, [](int h) { return ZQ9_Simulate(h, 1e-3); },
         "ZQ9_Simulate: " + end_text},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SDoc d(c.file);
        const int v = ZQ9_AddVTrace(d.h, "C1");
        ASSERT_GT(v, 0) << error_text();
        int kept = 0;
        if (c.run_first) {
            ASSERT_EQ(ZQ9_Simulate(d.h, 1e-3), 0) << error_text();
            kept = ZQ9_GetDataSize(d.h, v);
            EXPECT_GT(kept, 100);
        }
        if (c.step != 0) {
            ASSERT_EQ(ZQ9_SetStep(d.h, c.step), 0) << error_text();
        }
        EXPECT_EQ(c.call(d.h), -1);
        EXPECT_EQ(error_text(), c.message);
        if (c.run_first) {
            EXPECT_EQ(ZQ9_GetDataSize(d.h, v), kept);
        }
        // A usable step runs again.
        ASSERT_EQ(ZQ9_SetStep(d.h, 10e-6), 0);
        EXPECT_EQ(ZQ9_Start(d.h), 0) << error_text();
        EXPECT_EQ(ZQ9_Simulate(d.h, 1e-3), 0) << error_text();
    }
}
