/*
 * Checks how WaveGenPrepare turns an input record into a waveform, a page label, a log message and
 * flags for the rows to show. A test fills the input, calls Run and reads the two output records;
 * nothing here needs a window or an instrument. The same outputs are reused from run to run, so a
 * failing case after a good one also shows that the old waveform is cleared.
 */
#include "WaveGenPrepare.h"

#include "Cmps.h"
#include "Doc.h"
#include "ElemSet.h"
#include "ElemV.h"
#include "Signal.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace wavegenprepare_test {

// A document with one voltage source, already set as the input's component. The input keeps
// pointers into this object, so a Bench must stay where it was built and not be copied.
struct Bench {
    CDoc doc;
    CElemV* v = nullptr;
    SWaveGen wave;
    SWaveGenResult out;
    SWaveGenInput in;
    Bench()
    {
        // Set before AddCmp, which is given its component type only by name.
        doc.m_cmps->m_elemset = &ElemSet;
        // The cast is unchecked and relies on "V_V" creating a CElemV.
        v = static_cast<CElemV*>(doc.m_cmps->AddCmp("V_V"));
        in.doc = &doc;
        in.cmp = v;
    }
    CSignal& Sig() { return v->m_signal; }
    void Model(int model) { v->m_model = model; }
    void Run() { WaveGenPrepare(in, wave, out); }
};

}  // namespace wavegenprepare_test

// Goes through the source's models on one signal, whose values carry over from step to step: the
// pulse still has the period of 1e-3 set for the sine.
TEST(WaveGenPrepare, ComponentModelsGiveTheirFunctions)
{
    wavegenprepare_test::Bench b;
    b.Model(mn_Sin);
    b.Sig().m_u0.m_value = 1;
    b.Sig().m_u1.m_value = 2;
    b.Sig().m_period.m_value = 1e-3;
    b.Run();
    EXPECT_EQ(b.out.label, "Wave Gen function: SIN");
    EXPECT_EQ(b.wave.function, wgSine);
    EXPECT_EQ(b.wave.period, 1e-3);

    b.Model(mn_Pulse);
    b.Sig().m_width.m_value = 4e-4;
    b.Run();
    EXPECT_EQ(b.out.label, "Wave Gen function: PULSE");
    EXPECT_EQ(b.wave.width, 4e-4);
    // With no edge times a pulse is sent as the generator's own function, so there is no point
    // count to ask for.
    EXPECT_FALSE(b.out.pointsRow);

    // A non-zero rise turns the pulse into samples. Ten points over 1e-3 s lie 1e-4 s apart, and
    // the last, at 9e-4, is past the width of 4e-4 and back at the low level.
    b.Sig().m_rise.m_value = 1e-4;
    b.in.points = "10";
    b.Run();
    EXPECT_EQ(b.out.label, "Wave Gen function: ARBitrary");
    ASSERT_EQ(b.wave.samples.size(), 10u);
    EXPECT_EQ(b.wave.function, wgArbitrary);
    // Linear rise over 1e-4: the second sample (t = 1e-4) is at the top.
    EXPECT_FLOAT_EQ(b.wave.samples[0], -1);
    EXPECT_FLOAT_EQ(b.wave.samples[1], 1);
    EXPECT_FLOAT_EQ(b.wave.samples[9], -1);

    // A zero period is refused, and the waveform falls back to no function and a period of 1
    // rather than keeping the earlier values.
    b.Sig().m_period.m_value = 0;
    b.Run();
    EXPECT_EQ(b.out.label, "Wrong component parameter");
    EXPECT_EQ(b.wave.function, wgNone);
    EXPECT_EQ(b.wave.period, 1.0);

    b.Model(mn_V);
    b.v->m_v.m_value = 3.5;
    b.Run();
    EXPECT_EQ(b.out.label, "Wave Gen function: DC");
    // A DC level is carried in v1, the field the DC commands read.
    EXPECT_EQ(b.wave.v1, 3.5);

    b.Model(mn_Step);
    b.Run();
    EXPECT_EQ(b.out.label, "Component model not supported");
    b.in.cmp = b.doc.m_cmps->AddCmp("R_R");
    b.Run();
    EXPECT_EQ(b.out.label, "Wrong component type");
    b.in.cmp = nullptr;
    b.Run();
    EXPECT_EQ(b.out.label, "Component not selected");
    EXPECT_EQ(b.wave.function, wgNone);
}

// Covers the sampling of a typed function, its errors, and the limits on the number of points.
TEST(WaveGenPrepare, FunctionSourceSamplesOnePeriod)
{
    wavegenprepare_test::Bench b;
    b.in.source = wgsFunction;
    b.in.start = "0";
    b.in.end = "1";
    b.in.function = "t";
    b.Run();
    // The count was not set, so 100 is the input's default.
    ASSERT_EQ(b.wave.samples.size(), 100u);
    EXPECT_NEAR(b.wave.max, 0.99, 1e-12);
    EXPECT_EQ(b.wave.min, 0);
    EXPECT_FLOAT_EQ(b.wave.samples[0], -1);
    EXPECT_FLOAT_EQ(b.wave.samples[99], 1);
    EXPECT_TRUE(b.out.range && b.out.functionMemo && !b.out.listMemo);

    // A constant has no span to scale, so the range is widened by 1 each way, 2 ... 4 around 3,
    // and the samples sit at 0 in its middle.
    b.in.function = "3";
    b.in.end = "-2";  // at or before the start: one second
    b.Run();
    EXPECT_EQ(b.wave.period, 1.0);
    EXPECT_EQ(b.wave.max, 4);
    EXPECT_EQ(b.wave.min, 2);
    EXPECT_EQ(b.wave.samples[50], 0);

    // A null label means that only the prefix is checked, as the rest is the expression
    // evaluator's own text.
    struct Case {
        const char* text;
        const char* label;
    } bad[] = {{"exp(1000)", "Function error : value is not finite"}, {"1/0*t", nullptr}, {"nosuch(t)", nullptr}};
    for (const Case& c : bad) {
        b.in.function = c.text;
        b.Run();
        EXPECT_EQ(b.wave.function, wgNone) << c.text;
        // SubString counts from 1, and the prefix with its trailing space is 17 characters long.
        EXPECT_EQ(b.out.label.SubString(1, 17), "Function error : ") << c.text;
        if (c.label) {
            EXPECT_EQ(b.out.label, c.label);
        }
    }

    // The function is still the faulty "nosuch(t)" from the loop, so this and the cases below also
    // show that the count and the arbitrary check come before evaluation.
    b.in.points = "1";
    b.Run();
    EXPECT_EQ(b.out.label, "Wrong number of points");
    EXPECT_TRUE(b.out.pointsRow);
    EXPECT_FALSE(b.out.range || b.out.functionMemo);
    // One more than the 49999999 points that WaveGenMaxPoints allows for maker 2.
    b.in.points = "50000000";
    b.in.maker = 2;
    b.Run();
    EXPECT_EQ(b.out.label, "Wrong number of points");
    b.in.hasArb = false;
    b.in.points = "100";
    b.Run();
    EXPECT_EQ(b.out.label, "Arbitrary function not allowed");
    EXPECT_FALSE(b.out.pointsRow);
}

// Covers the list typed on the page itself, as opposed to the list held by a component.
TEST(WaveGenPrepare, ListSourceCases)
{
    wavegenprepare_test::Bench b;
    b.in.source = wgsList;
    b.in.points = "4";
    b.in.list = "";
    b.Run();
    EXPECT_EQ(b.out.label, "");
    EXPECT_EQ(b.wave.function, wgNone);

    // A single point spans no time, hence period 0, and its constant value scales to 0 throughout.
    b.in.list = "5,7";
    b.Run();
    EXPECT_EQ(b.wave.function, wgArbitrary);
    EXPECT_EQ(b.wave.period, 0);
    for (float s : b.wave.samples)
        EXPECT_EQ(s, 0);

    // The heading is skipped and the times 1 ... 3 give period 2. Four samples at 1, 1.5, 2 and
    // 2.5 read 0, 0.5, 1 and 1.5, so the maximum is 1.5 and not the table's 2.
    b.in.list = "time,volts\n1,0\n3,2\n";
    b.Run();
    EXPECT_EQ(b.wave.period, 2);
    ASSERT_EQ(b.wave.samples.size(), 4u);
    EXPECT_FLOAT_EQ(b.wave.samples[1], -1.0f / 3);  // t = 1.5: 0.5 V of 0 ... 1.5
    EXPECT_EQ(b.wave.max, 1.5);
}

TEST(WaveGenPrepare, ListAndFileComponentsKeepTheirTable)
{
    wavegenprepare_test::Bench b;
    b.Model(mn_List);
    b.Sig().m_list_text = "t, v, 0, 0, 2, 4";
    // A marker table that the list text could not produce; finding it unchanged after Run proves
    // that the preparation parsed into storage of its own.
    b.Sig().m_samples = {{9, 9}};
    b.Sig().m_count = 1;
    b.in.points = "4";
    b.Run();
    EXPECT_EQ(b.wave.period, 2);
    EXPECT_EQ(b.wave.max, 3);  // samples at 0, 0.5, 1, 1.5
    ASSERT_EQ(b.Sig().m_samples.size(), 1u);
    EXPECT_EQ(b.Sig().m_samples[0].t, 9);
    EXPECT_EQ(b.Sig().m_count, 1);

    // A heading with no numbers after it leaves an empty table, reported in the log text.
    b.Sig().m_list_text = "t, v";
    b.Run();
    EXPECT_EQ(b.out.log, "No PWL data");
    EXPECT_EQ(b.wave.function, wgNone);

    b.Model(mn_File);
    // The table comes from the attachment here. Text in a row after the first numbers is an error,
    // not another heading.
    b.v->m_attachment = "time,volts\n0,1\nbad,2\n";
    b.Run();
    EXPECT_EQ(b.out.log.SubString(1, 7), "Error: ");
    b.v->m_attachment = "";
    b.Sig().m_file = "";
    b.Run();
    EXPECT_EQ(b.out.log, "No file name");
    b.Sig().m_file = "/nonexistent-dir-b102/x.csv";
    b.Run();
    EXPECT_FALSE(b.out.log.IsEmpty());
    EXPECT_EQ(b.wave.function, wgNone);
}

// A bare file name is looked for as the simulation looks for it: next to
// the document, then in each library folder.
TEST(WaveGenPrepare, AFileComponentFindsItsTableBesideTheDocumentOrInALibrary)
{
    // A writable array, because mkdtemp puts the generated name in place of the X characters.
    char dir[] = "/tmp/zq9_wavegen_file_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string docDir = std::string(dir) + "/doc";
    const std::string libDir = std::string(dir) + "/lib";
    const std::string beside = docDir + "/beside.csv";
    const std::string inLib = libDir + "/inlib.csv";
    // Its destructor also runs when an ASSERT leaves the test early. The files go first and the
    // outer folder last, since rmdir removes only empty directories.
    struct SCleanup {
        std::string dir, docDir, libDir, beside, inLib;
        ~SCleanup()
        {
            std::remove(beside.c_str());
            std::remove(inLib.c_str());
            rmdir(docDir.c_str());
            rmdir(libDir.c_str());
            rmdir(dir.c_str());
        }
    } cleanup{dir, docDir, libDir, beside, inLib};
    ASSERT_EQ(mkdir(docDir.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(libDir.c_str(), 0700), 0);
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // Run reads it.
    std::ofstream(beside) << "t,v\n0,0\n2,4\n";
    std::ofstream(inLib) << "t,v\n0,0\n5,1\n";

    wavegenprepare_test::Bench b;
    b.Model(mn_File);
    // The circuit file itself is not created; only its folder matters for the search.
    b.doc.m_doc_file = (docDir + "/circuit.zq9").c_str();
    b.doc.m_libraries = libDir.c_str();
    b.in.points = "4";
    // The two tables end at different times, 2 and 5, so the period tells which file was read.
    const struct {
        const char* file;
        double period;
    } cases[] = {{"beside.csv", 2}, {"inlib.csv", 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        b.Sig().m_file = c.file;
        b.Run();
        EXPECT_EQ(b.out.log, "");
        EXPECT_EQ(b.wave.function, wgArbitrary);
        EXPECT_EQ(b.wave.period, c.period);
    }
}
