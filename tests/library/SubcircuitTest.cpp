// Subcircuits through the library: an RC drawn inside a subcircuit against
// the same RC drawn flat, inner names, the IC and Cmd texts, reuse in a
// continued run, and the files a subcircuit must refuse.

#include "LibTestUtil.h"
#include "zq9_dll.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using libtest::CTempDir;
using libtest::error_text;
using libtest::kData;
using libtest::points;
using libtest::read_file;
using libtest::SDoc;
using libtest::SPoint;

double value(int doc, const char* name)
{
    double v = -1;
    EXPECT_EQ(ZQ9_GetValue(doc, name, &v), 0) << name << ": " << error_text();
    return v;
}

void expect_same_run(const std::vector<SPoint>& a, const std::vector<SPoint>& b)
{
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        ASSERT_EQ(a[i].x, b[i].x) << i;
        ASSERT_NEAR(a[i].y, b[i].y, 1e-12 * std::max(1.0, std::fabs(b[i].y))) << "t = " << a[i].x;
    }
}

// V1 = 1 V through R1 into C1 = 1 uF, loaded by R2 = 10 kOhm: the
// Thevenin source V1 R2/(R1 + R2) behind R1 || R2.
double rc_out(double t, double r1)
{
    const double r2 = 1e4, c = 1e-6;
    return r2 / (r1 + r2) * (1 - std::exp(-t / (r1 * r2 / (r1 + r2) * c)));
}

}  // namespace

TEST(Subcircuit, RunsExactlyLikeTheCircuitDrawnFlat)
{
    SDoc flat(kData + "Lib_subcir_flat.zq9");
    const int f = ZQ9_AddVTrace(flat.h, "OUT");
    ASSERT_EQ(ZQ9_SimulateInterval(flat.h, 5e-3), 0) << error_text();
    const auto expected = points(flat.h, f);
    ASSERT_GT(expected.size(), 100u);
    EXPECT_NEAR(expected.back().y, rc_out(5e-3, 1e3), 1e-4);

    // From a file and from the attachment (whose file name names nothing).
    for (const char* file : {"Lib_subcir.zq9", "Lib_subcir_attached.zq9"}) {
        SCOPED_TRACE(file);
        SDoc d(kData + file);
        const int out = ZQ9_AddVTrace(d.h, "OUT");
        ASSERT_EQ(ZQ9_SimulateInterval(d.h, 5e-3), 0) << error_text();
        expect_same_run(points(d.h, out), expected);
    }
}

TEST(Subcircuit, InnerComponentsAnswerByTheirPath)
{
    SDoc d(kData + "Lib_subcir.zq9");
    const int out = ZQ9_AddVTrace(d.h, "OUT");
    const int inner = ZQ9_AddFuncTrace(d.h, "V(X1.OUT)");
    ASSERT_GE(inner, 0) << error_text();
    ASSERT_EQ(ZQ9_SimulateInterval(d.h, 2e-3), 0) << error_text();

    EXPECT_EQ(value(d.h, "X1.R1.R"), 1000);
    char model[16] = {};
    EXPECT_EQ(ZQ9_GetText(d.h, "X1.R1.model", model, sizeof model), 0) << error_text();
    EXPECT_STREQ(model, "R");
    const auto a = points(d.h, out), b = points(d.h, inner);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_NEAR(a[i].y, b[i].y, 1e-12) << a[i].x;

    // A change inside is taken over in the continued run.
    ASSERT_EQ(ZQ9_SetValue(d.h, "X1.R1.R", 2000), 0) << error_text();
    EXPECT_EQ(value(d.h, "X1.R1.R"), 2000);
    EXPECT_NE(ZQ9_GetValue(d.h, "X1.R9.R", nullptr), 0);
}

TEST(Subcircuit, CmdAndICTextsReachTheInnerComponents)
{
    struct Case {
        const char* name;
        const char* cmd;
        const char* ic;
        double r1, v0;
    } cases[] = {
        // The inner R1 is the formula k*500 of the inner variable k.
        {"formula through the variable", "k=4", "", 2000, 0},
        {"parameter by name, quoted value", "R1.R=\"3000\"", "", 3000, 0},
        // Braces are removed; R1 has no parameter v and is left alone.
        {"initial condition", "", "R1.v=1,C1.ic={0.5}", 1000, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SDoc d(kData + "Lib_subcir.zq9");
        ASSERT_EQ(ZQ9_SetText(d.h, "X1.Cmd", c.cmd), 0) << error_text();
        ASSERT_EQ(ZQ9_SetText(d.h, "X1.IC", c.ic), 0) << error_text();
        const int out = ZQ9_AddVTrace(d.h, "OUT");
        ASSERT_EQ(ZQ9_SimulateInterval(d.h, 5e-3), 0) << error_text();
        EXPECT_EQ(value(d.h, "X1.R1.R"), c.r1);
        const auto p = points(d.h, out);
        ASSERT_FALSE(p.empty());
        EXPECT_NEAR(p.front().y, c.v0, 1e-12);
        if (c.v0 == 0) {
            EXPECT_NEAR(p.back().y, rc_out(5e-3, c.r1), 1e-4);
        }
    }
}

TEST(Subcircuit, NestedSubcircuitTakesItsICFromTheParent)
{
    SDoc d(kData + "Lib_subcir.zq9");
    ASSERT_EQ(ZQ9_SetText(d.h, "X1.File", "Sub_nested"), 0) << error_text();
    ASSERT_EQ(ZQ9_SetText(d.h, "X1.IC", "X2.C1.ic=0.25"), 0) << error_text();
    const int inner = ZQ9_AddFuncTrace(d.h, "V(X1.X2.C1)");
    ASSERT_EQ(ZQ9_SimulateInterval(d.h, 1e-3), 0) << error_text();
    EXPECT_EQ(value(d.h, "X1.X2.R1.R"), 1000);
    const auto p = points(d.h, inner);
    ASSERT_FALSE(p.empty());
    EXPECT_NEAR(p.front().y, 0.25, 1e-12);
}

// A continued run keeps the loaded components (the file may be gone) and
// gives their nodes back before numbering them again.
TEST(Subcircuit, ContinuedRunReusesTheLoadedList)
{
    CTempDir dir;
    dir.Write("Sub_rc.zq9", read_file(kData + "Sub_rc.zq9"));
    const std::string parent = dir.Write("parent.zq9", read_file(kData + "Lib_subcir.zq9"));

    SDoc flat(kData + "Lib_subcir_flat.zq9");
    SDoc d(parent);
    const int f = ZQ9_AddVTrace(flat.h, "OUT");
    const int out = ZQ9_AddVTrace(d.h, "OUT");
    for (int h : {flat.h, d.h})
        ASSERT_EQ(ZQ9_SimulateInterval(h, 1e-3), 0) << error_text();
    std::remove((dir.File("Sub_rc.zq9")).c_str());
    for (int h : {flat.h, d.h}) {
        ASSERT_EQ(ZQ9_SetValue(h, "R2.R", 2e4), 0) << error_text();
        ASSERT_EQ(ZQ9_SimulateInterval(h, 1e-3), 0) << error_text();
    }
    expect_same_run(points(d.h, out), points(flat.h, f));
}

// Pin 3 joins the inner ground, which renumbers the outer node for the run
// only: a save during a run, also a restarted one, keeps the drawn nodes.
TEST(Subcircuit, RunLeavesTheDocumentNodesAsDrawn)
{
    CTempDir dir;
    SDoc d(kData + "Lib_subcir.zq9");
    const std::string during = dir.File("during.zq9"), restarted = dir.File("restarted.zq9");
    ASSERT_EQ(ZQ9_SimulateInterval(d.h, 1e-3), 0) << error_text();
    ASSERT_EQ(ZQ9_SaveAs(d.h, during.c_str()), 0) << error_text();
    ASSERT_EQ(ZQ9_Start(d.h), 0) << error_text();
    ASSERT_EQ(ZQ9_SaveAs(d.h, restarted.c_str()), 0) << error_text();
    for (const std::string& file : {during, restarted}) {
        const std::string text = read_file(file);
        EXPECT_NE(text.find("name=\"R2\" descr=\"\" view=\"0\" node0=\"2\" node1=\"3\""), std::string::npos)
            << text;
    }
}

TEST(Subcircuit, FilesItRefusesWithTheirReason)
{
    struct Case {
        const char* file;
        const char* message;
    } cases[] = {
        {"Sub_self", "Recursive subcircuit"},
        {"Sub_loop_a", "Recursive subcircuit"},    // through another file
        {"Lib_subcir", "Recursive subcircuit"},    // the document itself
        {"Sub_ver2", "Ver.2 schematic file not supported"},
        {"Sub_missing", "X1 : Can't open file Sub_missing"},
        {"Sub_encrypted", "Encrypted subcircuit not allowed"},
        {"Sub_nocmps", "Wrong file format"},
        {"", "X1 : No file name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        SDoc d(kData + "Lib_subcir.zq9");
        ASSERT_EQ(ZQ9_SetText(d.h, "X1.File", c.file), 0) << error_text();
        EXPECT_NE(ZQ9_SimulateInterval(d.h, 1e-3), 0);
        EXPECT_NE(error_text().find(c.message), std::string::npos) << error_text();
    }
    SDoc d(kData + "Lib_subcir.zq9");
    ASSERT_EQ(ZQ9_SetText(d.h, "X1.Pin2", "NOPE"), 0) << error_text();
    EXPECT_NE(ZQ9_SimulateInterval(d.h, 1e-3), 0);
    EXPECT_NE(error_text().find("X1 : Label 'NOPE' not found"), std::string::npos) << error_text();
}

// Distinct files nested one in the next: 64 levels run, 65 are refused.
TEST(Subcircuit, NestingDepthIsBounded)
{
    const std::string leaf = read_file(kData + "Sub_rc.zq9");
    const std::string link = read_file(kData + "Sub_self.zq9");
    for (int levels : {64, 65}) {
        SCOPED_TRACE(levels);
        CTempDir dir;
        for (int i = 1; i < levels; ++i) {
            std::string text = link;
            const std::string from = "file=\"Sub_self\"";
            text.replace(text.find(from), from.size(), "file=\"level" + std::to_string(i + 1) + "\"");
            dir.Write("level" + std::to_string(i) + ".zq9", text);
        }
        dir.Write("level" + std::to_string(levels) + ".zq9", leaf);
        std::string parent = read_file(kData + "Lib_subcir.zq9");
        parent.replace(parent.find("file=\"Sub_rc\""), 13, "file=\"level1\"");
        SDoc d(dir.Write("parent.zq9", parent));
        const int rc = ZQ9_SimulateInterval(d.h, 100e-6);
        if (levels == 64)
            EXPECT_EQ(rc, 0) << error_text();
        else
            EXPECT_NE(error_text().find("Recursive subcircuit"), std::string::npos) << error_text();
    }
}

// Saving the initial conditions writes the inner states into the
// subcircuit's IC text, and a new run starts from them.
TEST(Subcircuit, SavedStatesBecomeTheNextRunsStart)
{
    SDoc d(kData + "Lib_subcir.zq9");
    const int out = ZQ9_AddVTrace(d.h, "OUT");
    ASSERT_EQ(ZQ9_SimulateInterval(d.h, 2e-3), 0) << error_text();
    const double reached = points(d.h, out).back().y;
    ASSERT_EQ(ZQ9_SaveIC(d.h), 0) << error_text();
    char ic[256] = {};
    ASSERT_GT(ZQ9_GetText(d.h, "X1.IC", ic, sizeof ic), 0) << error_text();
    EXPECT_NE(std::string(ic).find("C1.IC="), std::string::npos) << ic;
    ASSERT_EQ(ZQ9_Start(d.h), 0) << error_text();
    const auto p = points(d.h, out);
    ASSERT_FALSE(p.empty());
    EXPECT_NEAR(p.front().y, reached, 1e-9 * reached);
}

// The inner ground net of an attached subcircuit is its own node 3, joined
// to the outer ground through pin 3 during the run only: a save during the
// run writes the attachment with the inner numbering it was read with.
TEST(Subcircuit, AttachmentSavedDuringARunKeepsItsOwnNodes)
{
    std::string text = read_file(kData + "Lib_subcir_attached.zq9");
    auto replace = [&](const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    };
    replace("name=\"X1\" descr=\"\" view=\"0\" node0=\"1\" node1=\"2\" node2=\"3\"",
            "name=\"X1\" descr=\"\" view=\"0\" node0=\"1\" node1=\"2\" node2=\"0\"");
    replace("name=\"R2\" descr=\"\" view=\"0\" node0=\"2\" node1=\"3\"", "name=\"R2\" descr=\"\" view=\"0\" node0=\"2\" node1=\"0\"");
    replace("name=\"C1\" descr=\"\" view=\"0\" node0=\"0\"", "name=\"C1\" descr=\"\" view=\"0\" node0=\"3\"");
    replace("name=\"GND\" descr=\"\" view=\"0\" node0=\"0\"", "name=\"GND\" descr=\"\" view=\"0\" node0=\"3\"");
    CTempDir dir;
    SDoc d(dir.Write("grounded.zq9", text));
    const int out = ZQ9_AddVTrace(d.h, "OUT");
    ASSERT_EQ(ZQ9_SimulateInterval(d.h, 5e-3), 0) << error_text();
    EXPECT_NEAR(points(d.h, out).back().y, rc_out(5e-3, 1e3), 1e-4);
    const std::string saved = dir.File("saved.zq9");
    ASSERT_EQ(ZQ9_SaveAs(d.h, saved.c_str()), 0) << error_text();
    const std::string written = read_file(saved);
    EXPECT_NE(written.find("name=\"GND\" descr=\"\" view=\"0\" node0=\"3\""), std::string::npos) << written;
    EXPECT_NE(written.find("name=\"C1\" descr=\"\" view=\"0\" node0=\"3\" node1=\"2\""), std::string::npos) << written;
}
