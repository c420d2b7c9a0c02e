/*
 * Sends text commands through remotetest::Http to read, add, export and store trace samples, and
 * compares the reply strings. Each test runs its body inside guitest::WithProgram, opens a
 * document with OpenLibRc and adds the traces its commands name before it queries them. A refused
 * command replies "-1," and a reason; the others reply with a count, an index or the samples.
 * Several case tables are sequences in which one command relies on the state left by those before
 * it. A test ends by clearing m_modified or by calling remotetest::Finish.
 */
#include "RemoteTest.h"

#include "Data.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Main.h"
#include "Preferences.h"
#include "RemoteModal.h"
#include "Trace.h"
#include "Traces.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

namespace main_remote_data_test {

// The ramp on V(C1), and I(R1) with an empty current run.
CTrace* Ramp(CGuiDoc* doc)
{
    // The replies below show its shape: 21 samples 0.1 ms apart whose value equals their index, so
    // 0.0019 s carries 19 and the last sample, 20, lies at 0.002 s.
    CTrace* t = remotetest::Ramp(doc);
    CTrace* empty = remotetest::Added(doc, "ZQ9_AddTrace,I,R1");
    // An ASSERT would not compile in a function that returns a pointer, so a failed step is
    // reported as null and the caller asserts on that.
    if (!t || !empty)
        return nullptr;
    // The run exists but gets no points: GetDataSize replies 0 for I(R1), while GetData and
    // GetDataAt reply "no data".
    empty->CreateRunData(true);
    return t;
}

}  // namespace main_remote_data_test

TEST(MainRemoteData, SamplesByIndexAndByTime)
{
    // A failing ASSERT returns from this lambda alone and skips the rest of its steps, the reset
    // of m_modified included.
    guitest::WithProgram([] {
        using remotetest::Http;
        CGuiDoc* doc = guitest::OpenLibRc();
        ASSERT_NE(doc, nullptr);
        ASSERT_NE(main_remote_data_test::Ramp(doc), nullptr);
        ASSERT_NE(doc->HTTPAddTrace("V", "C1", false), nullptr);
        // GetDataAt counts by index and cuts the count at the end: start=19 with points=1000 gives
        // samples 19 and 20. GetData walks a time grid with both ends included and interpolates: 0
        // to 1e-3 by 2.5e-4 is 5 points, and 0.00025 lies halfway between samples 2 and 3, hence
        // 2.5. Grid points past the last sample are dropped, so 1.5e-3 to 3e-3 by 5e-4 gives 2
        // points instead of 4, and a range wholly past the data gives "0", not an error.
        struct Case {
            const char* line;
            const char* reply;
        } cases[] = {
            {"ZQ9_GetDataSize,V(C1)", "21,0.002"},
            {"ZQ9_GetDataSize,I(R1)", "0"},
            {"ZQ9_GetDataSize,V(C1),storage=-1", "21,0.002"},
            {"ZQ9_GetDataSize,V(C1),size=1", "-1,invalid name"},
            {"ZQ9_GetDataSize,V(C1),storage=", "-1,invalid value"},
            {"ZQ9_GetDataSize,V(C1),storage=0", "-1,storage not found"},
            {"ZQ9_GetDataSize,W(C1)", "-1,trace not found"},
            {"ZQ9_GetACDataSize,V(C1)", "-1,data not found"},
            {"ZQ9_GetDataAt,V(C1)", "1,0,0"},
            {"ZQ9_GetDataAt,V(C1),start=21", "-1,invalid start point"},
            {"ZQ9_GetDataAt,V(C1),start=19,points=1000", "2,0.0019,19,0.002,20"},
            {"ZQ9_GetDataAt,V(C1),start=-1", "-1,start < 0"},
            {"ZQ9_GetDataAt,V(C1),points=0", "-1,points <= 0"},
            {"ZQ9_GetDataAt,V(C1),start=", "-1,invalid value"},
            {"ZQ9_GetDataAt,V(C1),first=1", "-1,invalid name"},
            {"ZQ9_GetDataAt,I(R1)", "-1,no data"},
            {"ZQ9_GetData,V(C1),from=0,to=1e-3,step=2.5e-4", "5,0,0,0.00025,2.5,0.0005,5,0.00075,7.5,0.001,10"},
            {"ZQ9_GetData,V(C1),from=1.5e-3,to=1.5e-3", "1,0.0015,15"},
            {"ZQ9_GetData,V(C1),from=1.5e-3", "-1,from > to"},
            {"ZQ9_GetData,V(C1),from=1.5e-3,to=3e-3,step=5e-4", "2,0.0015,15,0.002,20"},
            {"ZQ9_GetData,V(C1),from=5e-3,to=6e-3,step=1e-4", "0"},
            {"ZQ9_GetData,V(C1),from=0,to=1e-3,step=1e-9", "-1,too many data points requested"},
            {"ZQ9_GetData,V(C1),from=2e-3,to=1e-3", "-1,from > to"},
            {"ZQ9_GetData,V(C1),step=inf", "-1,invalid value format"},
            {"ZQ9_GetData,V(C1),points=3", "-1,invalid name"},
            {"ZQ9_GetData,I(R1)", "-1,no data"},
        };
        // EXPECT lets the loop go on after a wrong reply, and the command is printed with the
        // failure because the line number is the same for each case.
        for (const auto& c : cases)
            EXPECT_EQ(Http(c.line), c.reply) << c.line;
        doc->m_modified = false;
    });
}

// One reply holds at most 10 000 points; the code says how many.
TEST(MainRemoteData, GetDataAtRepliesInBoundedParts)
{
    guitest::WithProgram([] {
        using remotetest::Http;
        CGuiDoc* doc = guitest::OpenLibRc();
        ASSERT_NE(doc, nullptr);
        CTrace* t = remotetest::Added(doc, "ZQ9_AddTrace,V,C1");
        ASSERT_NE(t, nullptr);
        CData* data = t->CreateRunData(true);
        // Time k with value -k makes a sample name its own index, so the first pair of a reply
        // proves where the part began.
        for (int k = 0; k < 50000; ++k)
            data->AddDataPoint(k, -k);
        // The next part starts at the index after the last one received. From 49990 just 10
        // samples remain, so the count falls below the limit and tells the caller that the data
        // has ended.
        struct Case {
            const char* line;
            int count;
            const char* first;
        } cases[] = {
            {"ZQ9_GetDataAt,V(C1),points=1000000", 10000, "0,0"},
            {"ZQ9_GetDataAt,V(C1),start=10000,points=1000000", 10000, "10000,-10000"},
            {"ZQ9_GetDataAt,V(C1),start=49990,points=1000000", 10, "49990,-49990"},
        };
        for (const auto& c : cases) {
            const std::string reply = Http(c.line);
            // The closing comma ends the last number, so an expected "0,0" cannot match a reply
            // that goes on with "0,0.5".
            const std::string head = std::to_string(c.count) + "," + c.first + ",";
            EXPECT_EQ(reply.rfind(head, 0), 0u) << c.line;
            // The count stands first and a point adds two commas, one before its time and one
            // before its value: 10 points make 20 commas.
            EXPECT_EQ(std::count(reply.begin(), reply.end(), ','), 2 * c.count) << c.line;
        }
        doc->m_modified = false;
    });
}

TEST(MainRemoteData, PointsGoIntoDataTracesInOrder)
{
    guitest::WithProgram([] {
        using remotetest::Http;
        CGuiDoc* doc = guitest::OpenLibRc();
        ASSERT_NE(doc, nullptr);
        doc->OpenTran(true, false);
        ASSERT_NE(remotetest::Added(doc, "ZQ9_AddTrace,V,C1"), nullptr);
        CTrace* d = remotetest::Added(doc, "ZQ9_AddTrace,Data,samples");
        ASSERT_NE(d, nullptr);
        // The commands address the trace by the name it really got, so the test does not depend on
        // how that name is built.
        const std::string name = d->GetTraceName().str();
        // The order of the cases matters, since added points pile up. The pairs at 2e-3 and 1e-3
        // arrive in falling time, and the pair at 0 survives the bad "x" after it; the read then
        // finds 3 points sorted by time. That count also shows that the odd list "1,2,3" was
        // refused as a whole. The last case names storage 3, which was never stored: a data trace
        // answers with its own points.
        struct Case {
            std::string line;
            const char* reply;
        } cases[] = {
            {"ZQ9_AddData," + name + ",1,2,3", "-1,wrong number of data points"},
            {"ZQ9_AddData," + name, "-1,wrong number of data points"},
            {"ZQ9_AddData,V(C1),1,2", "-1,invalid trace type"},
            {"ZQ9_AddData,nothing,1,2", "-1,trace not found"},
            {"ZQ9_AddData," + name + ",inf,1", "-1,wrong data value"},
            {"ZQ9_AddData," + name + ",2e-3,4,1e-3,2", "2"},
            // A failing pair keeps the pairs before it.
            {"ZQ9_AddData," + name + ",0,0,x,1", "-1,wrong data value"},
            {"ZQ9_GetDataAt," + name + ",points=5", "3,0,0,0.001,2,0.002,4"},
            {"ZQ9_GetDataSize," + name + ",storage=3", "3,0.002"},
        };
        for (const auto& c : cases)
            EXPECT_EQ(Http(c.line), c.reply) << c.line;
        doc->m_modified = false;
    });
}

TEST(MainRemoteData, ExportWritesTheCSVInsideTheFolder)
{
    guitest::WithProgram([] {
        using remotetest::Http;
        namespace fs = std::filesystem;
        CGuiDoc* doc = guitest::OpenLibRc();
        ASSERT_NE(doc, nullptr);
        ASSERT_NE(main_remote_data_test::Ramp(doc), nullptr);
        guitest::TempFile out("out.csv");
        const fs::path folder = out.folder;
        // A sibling of the folder, named after it so that the name is unlikely to collide with
        // other files there.
        const fs::path outside = folder.parent_path() / (folder.filename().string() + "-outside.csv");
        guitest::Keep<AnsiString> keep(HTTPFolder);
        HTTPFolder = folder.c_str();
        CRemoteRequest request;
        // The reply counts the rows: 0 to 1e-3 by 2.5e-4 makes 5. The given extension is replaced,
        // so the rows land in out.csv.
        EXPECT_EQ(Http("ZQ9_Export,out.txt,V(C1),from=0,to=1e-3,step=2.5e-4"), "5");
        EXPECT_EQ(guitest::ReadAll(out.path), guitest::ReadAll(guitest::Fixture("Lib_rc_export.csv")));
        EXPECT_FALSE(fs::exists(folder / "out.txt"));

        // Every trace in list order; one without data keeps its column empty.
        EXPECT_EQ(Http("ZQ9_Export,all,all,from=1e-3,to=2e-3,step=1e-3"), "2");
        // The file has CRLF line ends and writes 1e-3 where a GetData reply has 0.001.
        EXPECT_EQ(guitest::ReadAll((folder / "all.csv").string()),
                  "time,V(C1),I(R1)\r\n1e-3,10,\r\n2e-3,20,\r\n");
        // Rows go on past the data.
        EXPECT_EQ(Http("ZQ9_Export,late,V(C1),,from=1.9e-3,to=2.1e-3,step=1e-4"), "3");
        // The row at 2.1e-3 lies past the last sample at 2e-3 and has an empty value, where
        // GetData would drop the point. The empty item between the two commas of the command is
        // skipped.
        EXPECT_EQ(guitest::ReadAll((folder / "late.csv").string()), "time,V(C1)\r\n1.9e-3,19\r\n2e-3,20\r\n2.1e-3,\r\n");
        // A dot that starts the file's own name begins no extension.
        EXPECT_EQ(Http("ZQ9_Export,.dot,V(C1),from=1e-3,to=1e-3"), "1");
        EXPECT_EQ(guitest::ReadAll((folder / ".dot.csv").string()), "time,V(C1)\r\n1e-3,10\r\n");
        EXPECT_FALSE(fs::exists(folder / ".csv"));

        // The cases that name none.csv share one file, so a single check afterwards covers them.
        // The last case selects no trace and still gets the file name error: the name is judged
        // before the traces.
        struct Case {
            std::string line;
            std::string reply;
        } refused[] = {
            {"ZQ9_Export", "-1,no file name"},
            {"ZQ9_Export,none.csv,from=0", "-1,no traces selected"},
            {"ZQ9_Export,none.csv", "-1,no traces selected"},
            {"ZQ9_Export,none.csv,W(C1)", "-1,trace not found"},
            {"ZQ9_Export,none.csv,all,step=1e-9,to=1", "-1,too many data points requested"},
            {"ZQ9_Export,none.csv,all,from=1,to=0", "-1,from > to"},
            {"ZQ9_Export,none.csv,all,depth=1", "-1,invalid name"},
            {"ZQ9_Export,../" + outside.filename().string(), "-1,File name not allowed: ../" + outside.filename().string()},
        };
        for (const auto& c : refused)
            EXPECT_EQ(Http(c.line), c.reply) << c.line;
        EXPECT_FALSE(fs::exists(folder / "none.csv"));
        EXPECT_FALSE(fs::exists(outside));

        // A forced name that links out of the folder is refused as well.
        fs::create_symlink(outside, folder / "link.csv");
        EXPECT_EQ(Http("ZQ9_Export,link.txt,all").rfind("-1,File name not allowed: ", 0), 0u);
        // The link's target does not exist, so a write through the link would have created it
        // here.
        EXPECT_FALSE(fs::exists(outside));

        // A full disk is no success.
        {
            // The header "time,V(C1),I(R1)" with its CRLF takes 18 bytes, so the first row already
            // crosses the limit. The block ends the limit's life before the test goes on.
            guitest::FileSizeLimit limit(20);
            EXPECT_EQ(Http("ZQ9_Export,full,all,from=0,to=2e-3,step=1e-4"), "-1,error writing to file");
        }
        doc->m_modified = false;
    });
}

TEST(MainRemoteData, StoredRunsAreCountedAddedAndDeleted)
{
    guitest::WithProgram([] {
        using remotetest::Http;
        CGuiDoc* doc = guitest::OpenLibRc();
        ASSERT_NE(doc, nullptr);
        guitest::ModalRecorder boxes;
        EXPECT_EQ(Http("ZQ9_Store"), "-1,error adding to storage");
        ASSERT_NE(remotetest::Added(doc, "ZQ9_AddTrace,V,C1"), nullptr);
        // The run pauses by itself at the end of its 1 ms screen. Stop then ends the transient,
        // and its samples stay available to Store.
        ASSERT_EQ(Http("ZQ9_Start,screen=1e-3,step=1e-5"), "0");
        ASSERT_TRUE(QTest::qWaitFor([doc] { return guitest::Paused(*doc); }, 10000));
        ASSERT_EQ(Http("ZQ9_Stop"), "0");
        // Read the table as one sequence. Store replies with the index of the new entry,
        // DeleteStorage with the number left: after two stores, deleting 0 leaves 1, and the next
        // store gets index 1 again. DeleteStorage without an index empties the storage.
        struct Case {
            const char* line;
            const char* reply;
        } cases[] = {
            {"ZQ9_GetStorageSize", "0"},
            {"ZQ9_Store", "0"},
            {"ZQ9_Store,second", "1"},
            {"ZQ9_GetStorageSize", "2"},
            {"ZQ9_DeleteStorage,0", "1"},
            {"ZQ9_DeleteStorage,7", "-1,invalid storage index"},
            {"ZQ9_DeleteStorage,-1", "-1,invalid storage index"},
            {"ZQ9_DeleteStorage,x", "-1,invalid storage index"},
            {"ZQ9_GetStorageSize", "1"},
            {"ZQ9_Store", "1"},
            {"ZQ9_DeleteStorage", "0"},
            {"ZQ9_GetStorageSize", "0"},
            {"ZQ9_GetACStorageSize", "0"},
            {"ZQ9_StoreAC", "-1,error adding to storage"},
            {"ZQ9_DeleteACStorage,0", "-1,invalid storage index"},
        };
        for (const auto& c : cases) {
            EXPECT_EQ(Http(c.line), c.reply) << c.line;
            // The stored run holds the samples of the run.
            if (std::string(c.line) == "ZQ9_Store,second") {
                // Compared right after the store, because the deletes further down change what
                // index 1 refers to.
                EXPECT_EQ(Http("ZQ9_GetDataSize,V(C1),storage=1"), Http("ZQ9_GetDataSize,V(C1)"));
            }
        }
        remotetest::Finish(doc, boxes);
    });
}

// AC points come as frequency, magnitude and phase in degrees.
TEST(MainRemoteData, ACSamplesByIndex)
{
    guitest::WithProgram([] {
        using remotetest::Http;
        CGuiDoc* doc = guitest::OpenLibRc();
        ASSERT_NE(doc, nullptr);
        guitest::ModalRecorder boxes;
        ASSERT_EQ(Http("ZQ9_AddACTrace,V,C1").rfind("0,", 0), 0u);
        // Four points from 10 to 1e4 are spaced by decades: 10, 100, 1000 and 10000 Hz.
        ASSERT_EQ(Http("ZQ9_StartAC,source=V1,from=10,to=1e4,points=4"), "0");
        ASSERT_TRUE(QTest::qWaitFor([doc] { return !doc->IsFreqRunning(); }, 10000));
        EXPECT_EQ(Http("ZQ9_GetACDataSize,V(C1)"), "4,10000");
        // Index 2 is 1000 Hz, and the 5 points asked for are cut to the 2 that remain.
        const std::string reply = Http("ZQ9_GetACDataAt,V(C1),start=2,points=5");
        double f[2], mag[2], phase[2];
        // The literal "2," checks the count, and a result of 6 proves that both triples were read
        // before they are used.
        ASSERT_EQ(std::sscanf(reply.c_str(), "2,%lf,%lf,%lf,%lf,%lf,%lf", &f[0], &mag[0], &phase[0], &f[1], &mag[1],
                              &phase[1]),
                  6)
            << reply;
        // The RC low pass: 1 / (1 + j 2 pi f RC), RC = 1 ms.
        for (int k = 0; k < 2; ++k) {
            // At 1000 Hz w is 6.283, which gives a magnitude of about 0.157 and a phase of about
            // -81 degrees. The magnitude tolerance is 0.2 % of the expected value, so it stays
            // strict at 10 kHz, where the magnitude is only about 0.016.
            const double w = 2 * M_PI * f[k] * 1e-3;
            EXPECT_NEAR(mag[k], 1 / std::sqrt(1 + w * w), 2e-3 / std::sqrt(1 + w * w)) << f[k];
            EXPECT_NEAR(phase[k], -std::atan(w) * 180 / M_PI, 0.1) << f[k];
        }
        EXPECT_NEAR(f[0], 1000, 1e-6);
        EXPECT_NEAR(f[1], 10000, 1e-6);
        remotetest::Finish(doc, boxes);
    });
}
