/*
 * Checks the commands that add, find, restyle, read and delete traces, on the transient side and
 * in part on the AC side, each of which has its own trace list and store. A trace can be named by
 * display name, index or negated handle, and the tests take the handle from the trace object so
 * that later lines stay valid when positions change. Replies are compared with the text Described
 * builds, and the effect is then read from the CTrace or the window settings. The last two tests
 * cover waiting for the store's lock and keeping edits through save and reopen.
 */
#include "GuiTest.h"
#include "RemoteTest.h"

#include "Cmps.h"
#include "Data.h"
#include "Doc.h"
#include "Globals.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Main.h"
#include "Preferences.h"
#include "RemoteModal.h"
#include "StoreLock.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"
#include "WinSettings.h"
#include "globals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace main_remote_traces_test {

std::string Http(const std::string& line)
{
    return MainForm->ExecuteHTTPFunction(line.c_str()).str();
}


// The list of the transient side only; the AC traces are reached through m_freqGuiTran.
CTraces* TranTraces(CGuiDoc* doc)
{
    return doc->m_tranGuiTran->m_traces;
}

// "index,-handle,name" of a trace.
std::string Described(CTraces* traces, CTrace* trace)
{
    // The handle is written negated, which sets it apart from an index. A trace at index 2 with
    // handle 57 reads "2,-57,V(C1)".
    return std::to_string(traces->IndexOfTrace(trace)) + "," + std::to_string(-trace->m_handle) + "," +
           trace->GetTraceName().str();
}

void Discard(CGuiDoc* doc)
{
    // Clears the mark first, so the edits of the test are dropped with the document.
    doc->m_modified = false;
    EXPECT_EQ(Http("ZQ9_Close"), "0");
}

}  // namespace main_remote_traces_test

TEST(MainRemoteTraces, AddFindAndDelete)
{
    guitest::WithProgram([] {
        using main_remote_traces_test::Described;
        using main_remote_traces_test::Http;
        CGuiDoc* doc = guitest::OpenLibRc();
        ASSERT_NE(doc, nullptr);
        CTraces* traces = main_remote_traces_test::TranTraces(doc);
        // The document may already have traces, so later counts are compared with this one and not
        // with fixed numbers.
        const int before = traces->GetSize();
        EXPECT_EQ(Http("ZQ9_GetTracesSize"), std::to_string(before));
        const std::string added = Http("ZQ9_AddTrace,V,C1");
        ASSERT_EQ(traces->GetSize(), before + 1);
        // A new trace goes to the end of the list.
        CTrace* vc1 = traces->At(traces->GetSize() - 1);
        EXPECT_EQ(vc1->GetTraceName().str(), "V(C1)");
        // ZQ9_AddTrace replies the description bare, while ZQ9_GetTrace puts "0," in front of the
        // same text.
        EXPECT_EQ(added, Described(traces, vc1));
        EXPECT_EQ(Http("ZQ9_GetTracesSize"), std::to_string(before + 1));
        const std::string index = std::to_string(traces->IndexOfTrace(vc1));
        // The text stays good for finding vc1 after more traces are added, and still serves as a
        // name to look for once the trace is deleted.
        const std::string handle = std::to_string(-vc1->m_handle);
        EXPECT_EQ(Http("ZQ9_GetTrace," + index), "0," + Described(traces, vc1));
        EXPECT_EQ(Http("ZQ9_GetTrace," + handle), "0," + Described(traces, vc1));
        EXPECT_EQ(Http("ZQ9_GetTrace,V(C1)"), "0," + Described(traces, vc1));
        EXPECT_EQ(Http("ZQ9_GetACTracesSize"), std::to_string(doc->m_freqGuiTran->m_traces->GetSize()));

        // Messages of the document's adder.
        EXPECT_EQ(Http("ZQ9_AddTrace,Q,C1"), "-1,wrong trace type");
        EXPECT_EQ(Http("ZQ9_AddTrace,V,X9"), "-1,component X9 not found");
        EXPECT_EQ(Http("ZQ9_AddACTrace,Data,x"), "-1,wrong trace type");

        // A display name before an index, an index before a handle.
        for (const char* cmp : {"R1", "V1", "C1"})
            ASSERT_EQ(Http(std::string("ZQ9_AddTrace,I,") + cmp).rfind("-1", 0), std::string::npos) << cmp;
        // Index 3 must exist for the next checks, which give the first trace the name "3" to bring
        // name and index into conflict.
        ASSERT_GE(traces->GetSize(), 4);
        CTrace* named = traces->At(0);
        // With the name set, "3" finds the trace at index 0. Once the name is cleared the same
        // line finds the trace at index 3.
        named->m_name = "3";
        EXPECT_EQ(Http("ZQ9_GetTrace,3"), "0," + Described(traces, named));
        named->m_name = "";
        EXPECT_EQ(Http("ZQ9_GetTrace,3"), "0," + Described(traces, traces->At(3)));
        // Unlike function names, trace names are compared with upper and lower case kept apart, so
        // "v(c1)" does not find V(C1).
        EXPECT_EQ(Http("ZQ9_GetTrace,v(c1)"), "-1,trace not found");
        EXPECT_EQ(Http("ZQ9_GetTrace"), "-1,trace not found");
        const std::string longName(10000, 'T');
        EXPECT_EQ(Http("ZQ9_GetTrace," + longName), "-1,trace not found");
        EXPECT_EQ(Http("ZQ9_SetTrace," + longName + ",color=red"), "-1,trace not found");

        // Deleting: nothing for a trace that is not there, all without a
        // question.
        guitest::ModalRecorder boxes;
        const int count = traces->GetSize();
        EXPECT_EQ(Http("ZQ9_DeleteTrace"), "-1,no trace specified");
        EXPECT_EQ(Http("ZQ9_DeleteTrace,-999999"), "-1,trace not found");
        EXPECT_EQ(traces->GetSize(), count);
        {
            // The settings window deletes nothing while a script runs.
            guitest::Keep<bool> script(m_script_running);
            // The flag is a global, so it must be down again when the block ends; the delete after
            // it repeats the same line and needs to succeed.
            m_script_running = true;
            EXPECT_EQ(Http("ZQ9_DeleteTrace," + handle), "-1,traces not deleted");
            EXPECT_EQ(traces->GetSize(), count);
        }
        EXPECT_EQ(Http("ZQ9_DeleteTrace," + handle), "0");
        EXPECT_EQ(traces->GetSize(), count - 1);
        // vc1 is gone by now and may not be used any more; the saved handle text is enough to show
        // that it cannot be found.
        EXPECT_EQ(Http("ZQ9_GetTrace," + handle), "-1,trace not found");
        EXPECT_EQ(Http("ZQ9_DeleteTrace,ALL"), "0");
        EXPECT_EQ(traces->GetSize(), 0);
        EXPECT_EQ(Http("ZQ9_GetTracesSize"), "0");
        // Deleting one trace and then the whole list went through without a box.
        EXPECT_TRUE(boxes.Shown().empty());
        main_remote_traces_test::Discard(doc);
    });
}

TEST(MainRemoteTraces, StylesAndTheirRefusals)
{
    guitest::WithProgram([] {
        using main_remote_traces_test::Http;
        CGuiDoc* doc = guitest::OpenLibRc();
        ASSERT_NE(doc, nullptr);
        guitest::ModalRecorder boxes;
        CTraces* traces = main_remote_traces_test::TranTraces(doc);
        ASSERT_EQ(Http("ZQ9_AddTrace,V,C1").rfind("-1", 0), std::string::npos);
        CTrace* t = traces->At(traces->GetSize() - 1);
        const std::string h = std::to_string(-t->m_handle);

        struct Colour {
            const char* value;
            // The stored number has blue in the high byte and red in the low one, so red is
            // 0x0000FF and aqua 0xFFFF00. Six hex digits are taken as that number directly:
            // "123abc" gives 0x123ABC with no bytes swapped.
            TColor color;
        } colours[] = {
            {"aqua", 0xFFFF00},  {"black", 0x000000}, {"BLUE", 0xFF0000},   {"gray", 0x808080},
            {"green", 0x008000}, {"lime", 0x00FF00},  {"navy", 0x800000},   {"olive", 0x008080},
            {"purple", 0x800080}, {"Red", 0x0000FF},  {"white", 0xFFFFFF},  {"yellow", 0x00FFFF},
            {"0000ff", 0x0000FF}, {"123abc", 0x123ABC},
        };
        for (const Colour& c : colours) {
            // A colour that no row uses, so a command that replied "0" without setting anything
            // would be noticed.
            t->m_color = 0x010101;
            EXPECT_EQ(Http("ZQ9_SetTrace," + h + ",color=" + c.value), "0") << c.value;
            EXPECT_EQ(t->m_color, c.color) << c.value;
        }
        // A failing item keeps what came before it.
        EXPECT_EQ(Http("ZQ9_SetTrace," + h + ",color=red,width=25"), "-1,invalid width");
        EXPECT_EQ(t->m_color, 0x0000FFu);
        // The refused width=25 leaves the width as it was, while the red in front of it has been
        // applied.
        EXPECT_EQ(t->m_width, 1);

        // H is a placeholder for the handle, which is known only at run time. Colour digits are
        // refused with a 0x prefix, on/off items accept no number, and phase_width is no name of
        // the transient side. The line with only "last" finds no data because nothing has been
        // recorded yet; the same request succeeds at the end of the test, after points are added.
        struct Case {
            const char* line;
            const char* reply;
        } cases[] = {
            {"ZQ9_SetTrace,H,color=", "-1,invalid color"},
            {"ZQ9_SetTrace,H,color=0x0000ff", "-1,invalid color"},
            {"ZQ9_SetTrace,H,color=mauve", "-1,invalid color"},
            {"ZQ9_SetTrace,H,width=", "-1,invalid value"},
            {"ZQ9_SetTrace,H,width=0", "-1,invalid width"},
            {"ZQ9_SetTrace,H,phase_width=2", "-1,invalid name"},
            {"ZQ9_SetTrace,H,scale=0", "-1,scale = 0"},
            {"ZQ9_SetTrace,H,scale=", "-1,invalid value"},
            {"ZQ9_SetTrace,H,scale=inf", "-1,invalid value format"},
            {"ZQ9_SetTrace,H,type=logic", "-1,invalid value"},
            {"ZQ9_SetTrace,H,analog=", "-1,invalid value"},
            {"ZQ9_SetTrace,H,analog=9", "-1,invalid analog section"},
            {"ZQ9_SetTrace,H,show=maybe", "-1,invalid value"},
            {"ZQ9_SetTrace,H,line=1", "-1,invalid value"},
            {"ZQ9_SetTrace,H,size=3", "-1,invalid name"},
            {"ZQ9_GetTraceValue,H,last,size=1", "-1,invalid name"},
            {"ZQ9_GetTraceValue,H,last,storage=", "-1,invalid value"},
            {"ZQ9_GetTraceValue,H,last,storage=0", "-1,storage not found"},
            {"ZQ9_GetTraceValue,H,last", "-1,data not found"},
            {"ZQ9_GetTraceValue,nothing,last", "-1,trace not found"},
        };
        for (const Case& c : cases) {
            std::string line = c.line;
            // The marker includes both commas, so an H inside a word is left alone. With handle
            // 57, "ZQ9_SetTrace,H,width=0" becomes "ZQ9_SetTrace,-57,width=0".
            const size_t at = line.find(",H,");
            // One row names its trace itself and has no marker, so it is sent unchanged.
            if (at != std::string::npos)
                line.replace(at, 3, "," + h + ",");
            EXPECT_EQ(Http(line), c.reply) << line;
        }

        // Every attribute of the transient side.
        EXPECT_EQ(Http("ZQ9_SetTrace," + h + ",type=digital,scale=2.5,mid=-1,shift=1e-3,width=3,line=off,dp=ON,"
                                              "name=\"out put\""),
                  "0");
        EXPECT_EQ(t->m_mode, tmDigital);
        EXPECT_EQ(t->m_scale, 2.5);
        EXPECT_EQ(t->m_mid, -1);
        EXPECT_EQ(t->m_shift, 1e-3);
        EXPECT_EQ(t->m_width, 3);
        EXPECT_FALSE(t->m_simpleLine);
        // The item was written dp=ON, so capitals are accepted for the switch words.
        EXPECT_TRUE(t->m_simpleDataPoints);
        EXPECT_EQ(t->GetTraceName().str(), "out put");
        // The trace is found by the name it was just given, blank included. Choosing a pane also
        // turns the digital trace back into an analog one, and analog=1 is stored as pane 0. The
        // name item takes the given name away again, so the trace shows its default V(C1).
        EXPECT_EQ(Http("ZQ9_SetTrace,out put,analog=1,name=0x20"), "0");
        EXPECT_EQ(t->m_mode, tmAnalog);
        EXPECT_EQ(t->m_pane, 0);
        EXPECT_EQ(t->GetTraceName().str(), "V(C1)");
        // Shown or not as the graph window shows it.
        CWinSettings* ws = doc->m_tranGuiTran->m_winSettings;
        EXPECT_EQ(Http("ZQ9_SetTrace,all,show=off"), "0");
        EXPECT_FALSE(ws->ShowTrace(t));
        // An empty item ends the traces, and then the attributes.
        EXPECT_EQ(Http("ZQ9_SetTrace," + h + ",,show=on"), "0");
        // Two commas in a row form the empty item. What follows is then read as attributes and not
        // as another trace name.
        EXPECT_TRUE(ws->ShowTrace(t));
        // The second show=on stands behind the empty item and is not read, so the trace stays
        // hidden.
        EXPECT_EQ(Http("ZQ9_SetTrace," + h + ",show=off,,show=on"), "0");
        EXPECT_FALSE(ws->ShowTrace(t));
        // Naming traces without any attribute is no error.
        EXPECT_EQ(Http("ZQ9_SetTrace,all"), "0");

        // The AC side has its own names.
        ASSERT_EQ(Http("ZQ9_AddACTrace,V,C1").rfind("-1", 0), std::string::npos);
        CTraces* ac = doc->m_freqGuiTran->m_traces;
        CTrace* a = ac->At(ac->GetSize() - 1);
        const std::string ah = std::to_string(-a->m_handle);
        // type and scale exist on the transient side only, just as phase_width exists on the AC
        // side only.
        EXPECT_EQ(Http("ZQ9_SetACTrace," + ah + ",type=digital"), "-1,invalid name");
        EXPECT_EQ(Http("ZQ9_SetACTrace," + ah + ",scale=2"), "-1,invalid name");
        EXPECT_EQ(Http("ZQ9_SetACTrace," + ah + ",phase_width=21"), "-1,invalid phase width");
        EXPECT_EQ(Http("ZQ9_SetACTrace," + ah + ",phase_width=4,width=2,color=lime"), "0");
        EXPECT_EQ(a->m_phaseWidth, 4);
        EXPECT_EQ(a->m_width, 2);
        EXPECT_EQ(a->m_color, 0x00FF00u);
        EXPECT_EQ(Http("ZQ9_GetACTrace," + ah), "0," + main_remote_traces_test::Described(ac, a));

        // One value of the data, from the current run.
        EXPECT_EQ(Http("ZQ9_SetTrace," + h + ",shift=0"), "0");
        // Eleven points from 0 to 1 ms, with the value k at k * 1e-4. The time 3e-4 therefore
        // gives 3 and the last point gives 10; the scale of 2.5 set earlier does not enter into
        // the replies.
        CData* data = t->CreateRunData(true);
        for (int k = 0; k <= 10; ++k)
            data->AddDataPoint(k * 1e-4, k);
        EXPECT_EQ(Http("ZQ9_GetTraceValue," + h + ",last"), "0,10");
        EXPECT_EQ(Http("ZQ9_GetTraceValue," + h + ",3e-4"), "0,3");
        // Storage -1 means the current run, so the reply equals the one without a storage item.
        EXPECT_EQ(Http("ZQ9_GetTraceValue," + h + ",last,storage=-1"), "0,10");
        EXPECT_EQ(Http("ZQ9_GetTraceValue," + h + ",nosuchvalue"), "-1,value not available");
        // Reports the text of each unexpected box, which says more than a failed count would.
        for (const guitest::ShownBox& b : boxes.Shown())
            ADD_FAILURE() << b.text.toStdString();
        main_remote_traces_test::Discard(doc);
    });
}

// The commands that read or restyle traces during a run wait for the
// store's lock that the run holds while it appends.
TEST(MainRemoteTraces, TraceReadersWaitForTheStoresLock)
{
    guitest::WithProgram([] {
        using main_remote_traces_test::Http;
        CGuiDoc* doc = guitest::OpenLibRc();
        ASSERT_NE(doc, nullptr);
        ASSERT_EQ(Http("ZQ9_AddTrace,V,C1").rfind("-1", 0), std::string::npos);
        ASSERT_EQ(Http("ZQ9_AddACTrace,V,C1").rfind("-1", 0), std::string::npos);
        // The flag picks the store whose lock is held. It has to match the side the command works
        // on, or the command would not be held up and the check for waiting would fail.
        struct Case {
            const char* line;
            bool tran;
        } cases[] = {
            {"ZQ9_GetTracesSize", true},
            {"ZQ9_GetTrace,0", true},
            {"ZQ9_SetTrace,0,width=2", true},
            {"ZQ9_SetACTrace,0,width=2", false},
        };
        for (const Case& c : cases) {
            CTran* store = c.tran ? doc->m_tranGuiTran->m_tran : doc->m_freqGuiTran->m_tran;
            bool waited = false;
            // Sends the line while the store is locked and sets waited if the command was held up
            // by the lock.
            const std::string reply = remotetest::WhileLocked(store, c.line, waited);
            EXPECT_TRUE(waited) << c.line;
            // Waiting alone is not enough: once the lock is free the command must still succeed.
            // Index 0 exists on both sides because of the traces added above.
            EXPECT_EQ(reply.rfind("-1", 0), std::string::npos) << c.line << ": " << reply;
        }
        main_remote_traces_test::Discard(doc);
    });
}

TEST(MainRemoteTraces, ARequestEditsAndSavesASchematic)
{
    guitest::WithProgram([] {
        using main_remote_traces_test::Http;
        namespace fs = std::filesystem;
        guitest::FreshDocuments();
        DocBackup = false;
        guitest::TempFile served("Lib_rc.zq9");
        // The test saves under the same name, so it works on a copy and leaves the fixture as it
        // is.
        fs::copy_file(guitest::Fixture("Lib_rc.zq9"), served.path);
        guitest::Keep<AnsiString> folder(HTTPFolder);
        // The request names the file without a path, so the folder has to point at the copy.
        HTTPFolder = served.folder.c_str();
        {
            CRemoteRequest request;
            const std::string handle = Http("ZQ9_Open,Lib_rc.zq9");
            ASSERT_NE(MainForm->m_activeGuiDoc, nullptr);
            EXPECT_EQ(handle, std::to_string(MainForm->m_activeGuiDoc->m_doc->m_handle));
            EXPECT_EQ(Http("ZQ9_SetParam,R1.R=2k"), "0");
            EXPECT_EQ(Http("ZQ9_AddTrace,V,C1").rfind("-1", 0), std::string::npos);
            EXPECT_EQ(Http("ZQ9_Save"), "0");
            // A successful save clears the modified mark.
            EXPECT_FALSE(MainForm->m_activeGuiDoc->m_modified);
            EXPECT_EQ(Http("ZQ9_Close"), "0");
        }
        // With no document left open, the values read below can only come from the saved file.
        ASSERT_EQ(MainForm->m_activeGuiDoc, nullptr);
        // Opens by full path after the request has ended, as the program itself would.
        ASSERT_TRUE(MainForm->OpenGuiDocMain(served.path.c_str(), false));
        CGuiDoc* doc = MainForm->m_activeGuiDoc;
        EXPECT_EQ(Http("ZQ9_GetParam,R1.R"), "0,2e+3");
        // The trace was saved along with the parameter. Only the beginning of the reply is
        // compared, since the reopened trace need not have its former handle.
        EXPECT_EQ(Http("ZQ9_GetTrace,V(C1)").rfind("0,", 0), 0u);
        main_remote_traces_test::Discard(doc);
    });
}
