/*
 * Saves schematic documents to disk, opens them again and compares bytes, fields, error texts and
 * message boxes, so that both directions of the file format are pinned down. Each test body runs
 * inside WithProgram. Small helpers write the XML around a case, add a source and traces, and
 * flatten sample blocks into bytes that can be compared. The backup switch, the script window and
 * the password dialog are shared by the documents, so a test sets them itself before the step that
 * depends on them. The second argument of OpenGuiDoc separates an open by the user (false) from
 * one by script (true), and the two differ in notices and in what reaches the script window.
 */
#include "GuiTest.h"

#include "AW.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Data.h"
#include "Doc.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Modal.h"
#include "OpenVer2.h"
#include "Password.h"
#include "Preferences.h"
#include "Script.h"
#include "Sheet.h"
#include "Sheets.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"
#include "TranCurs.h"
#include "WinSettings.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace gui_doc_file_test {

using guitest::Fixture;
using guitest::ReadAll;
using guitest::WithProgram;
using guitest::WriteAll;

// A schematic file around a "Doc" body.
std::string Schematic(const std::string& doc)
{
    // The body goes in after a circuit with no components and one empty sheet. A case therefore
    // supplies just the nodes it is about, and the file still has the "Cir" node without which an
    // open is refused.
    return "<?xml version=\"1.0\"?>\n<ZQ9>\n<Version ver=\"3\" rev=\"0\" core=\"1\" build=\"1\" date=\"12/16/2026\" />\n"
           "<Doc>\n<Cir><Cmps /><Sheets><Sheet name=\"Sheet1\" /></Sheets></Cir>\n" +
           doc + "</Doc>\n</ZQ9>\n";
}

// A folder that Qt deletes with its contents when the object goes out of scope. Path() only joins
// the names and creates nothing, so a test can also use it for a file that must not exist.
struct TempDir {
    QTemporaryDir dir;
    std::string Path(const char* name) const { return QDir(dir.path()).filePath(name).toStdString(); }
};

// A transient trace of V1 with n points.
CTrace* AddTrace(CTraces* list, int n, double scale)
{
    // The trace is handed to the list and not freed here; the returned pointer is for use while
    // the document lives. Callers run AddV1 first, so that the document has a component when it is
    // saved.
    auto* t = new CTrace(list);
    t->m_type = ttV;
    t->m_cmpId = 1;
    t->m_expr = "V(V1)";
    list->Add(t);
    CData* d = t->CreateRunData(true);
    // Time advances by 1 us and the value by scale, starting at 0.125: with scale 2 the values are
    // 0.125, 2.125, 4.125. With n = 0 the run data exists but has no points.
    for (int i = 0; i < n; ++i)
        d->AddDataPoint(i * 1e-6, scale * i + 0.125);
    return t;
}

// Joins the raw bytes of the blocks in order, each m_count * m_pointSize long. Comparing two
// results is thus exact to the bit and does not depend on where the points were split into blocks.
// A trace without data gives an empty string, which the callers use as the expected value for
// samples that were not saved.
std::string Samples(CTrace* t)
{
    std::string r;
    const CData* d = t->m_data;
    for (int i = 0; d && i < d->GetBlockCount(); ++i) {
        const CDataBlock* b = d->GetBlock(i);
        r.append(reinterpret_cast<const char*>(b->m_data), static_cast<size_t>(b->m_count) * b->m_pointSize);
    }
    return r;
}

void AddV1(CGuiDoc& doc)
{
    doc.m_doc->m_cmps->AddCmp("V_V");
}

// The fixture has to be in exactly the form the writer produces, because the saved copy is
// compared with it byte for byte. A change in node order, spacing or number format fails here even
// if the file still reads correctly.
TEST(GuiDocFile, EveryNodeSurvivesOpenAndSave)
{
    WithProgram([] {
        TempDir tmp;
        const std::string fixture = Fixture("gui/every_node.zq9");
        CGuiDoc doc;
        // Records message boxes from before the open until after the save, so the empty list at
        // the end covers both.
        guitest::ModalRecorder boxes;
        ASSERT_TRUE(doc.OpenGuiDoc(fixture.c_str(), false)) << doc.m_error.str();
        EXPECT_TRUE(doc.m_error.IsEmpty()) << doc.m_error.str();
        EXPECT_EQ(doc.m_author.str(), "Ann");
        EXPECT_EQ(doc.GetAWSize(), 3);
        EXPECT_TRUE(doc.m_awMaximized);
        EXPECT_EQ(doc.m_previewLeft->m_x, 10);
        EXPECT_EQ(doc.m_previewRight->m_x, 90);
        EXPECT_EQ(doc.m_optCount, 5);
        // The document's name is the file name without folder and extension; after the save below
        // it follows the new file and becomes "copy".
        EXPECT_EQ(doc.m_doc->m_doc_name.str(), "every_node");

        const std::string saved = tmp.Path("copy.zq9");
        DocBackup = false;
        ASSERT_TRUE(doc.SaveGuiDoc(saved.c_str())) << doc.m_error.str();
        // Setting ZQ9_KEEP_SAVED to a path copies the saved file there before the comparison. It
        // then outlives the temporary folder and can be compared with the fixture by hand after a
        // failure.
        if (const char* keep = std::getenv("ZQ9_KEEP_SAVED"))
            std::filesystem::copy_file(saved, keep, std::filesystem::copy_options::overwrite_existing);
        EXPECT_EQ(ReadAll(saved), ReadAll(fixture));
        EXPECT_FALSE(doc.m_modified);
        EXPECT_EQ(doc.m_doc->m_doc_name.str(), "copy");
        EXPECT_TRUE(boxes.Shown().empty());
    });
}

// Pins the layout of a file with samples: the XML text, one zero byte, then the binary samples.
// The zero byte is what separates the two parts, so the text itself must not contain one.
TEST(GuiDocFile, SamplesFollowOneNul)
{
    WithProgram([] {
        TempDir tmp;
        DocBackup = false;
        // Bit 2 of the save options stores the transient samples and bit 4 the AC samples; 6
        // stores both and 0 neither.
        for (const int save : {0, 2, 4, 6}) {
            for (const bool traces : {false, true}) {
                SCOPED_TRACE("save " + std::to_string(save) + (traces ? " with traces" : ""));
                CGuiDoc doc;
                AddV1(doc);
                doc.m_saveOptions = save;
                // The two traces differ in length and slope, so samples that ended up in the wrong
                // analysis would not compare equal. Both pointers stay null without traces, and
                // the loop continues before they would be used.
                CTrace* tran = traces ? AddTrace(doc.m_doc->m_tran->m_traces, 700, 3.0) : nullptr;
                CTrace* ac = traces ? AddTrace(doc.m_doc->m_freq->m_traces, 5, -1.0) : nullptr;
                const std::string file = tmp.Path("s.zq9");
                ASSERT_TRUE(doc.SaveGuiDoc(file.c_str())) << doc.m_error.str();
                const std::string bytes = ReadAll(file);
                const size_t nul = bytes.find('\0');
                // With no sample bit set the file is plain text: no zero byte, and the closing tag
                // with its newline, seven characters together, ends it.
                if (save == 0) {
                    EXPECT_EQ(nul, std::string::npos);
                    EXPECT_EQ(bytes.substr(bytes.size() - 7), "</ZQ9>\n");
                    continue;
                }
                ASSERT_NE(nul, std::string::npos);
                EXPECT_EQ(bytes.substr(nul - 7, 7), "</ZQ9>\n");
                // The zero byte follows from the save option and not from there being samples:
                // without traces it is still written, as the last byte of the file.
                if (!traces) {
                    EXPECT_EQ(nul + 1, bytes.size());
                }

                CGuiDoc back;
                ASSERT_TRUE(back.OpenGuiDoc(file.c_str(), true)) << back.m_error.str();
                ASSERT_EQ(back.m_doc->m_tran->m_traces->GetSize(), traces ? 1 : 0);
                if (!traces)
                    continue;
                // The traces come back in either case, but their samples only if their bit was
                // set. With save = 2, for example, the AC trace is there after the open and its
                // samples are empty.
                EXPECT_EQ(Samples(back.m_doc->m_tran->m_traces->At(0)), (save & 2) ? Samples(tran) : std::string());
                EXPECT_EQ(Samples(back.m_doc->m_freq->m_traces->At(0)), (save & 4) ? Samples(ac) : std::string());
            }
        }
    });
}

// The program and the library must agree on the binary part: the library opens a file saved here,
// writes it again, and the samples have to be unchanged.
TEST(GuiDocFile, TheLibraryReadsTheSamples)
{
    WithProgram([] {
        void* lib = guitest::Library();
        ASSERT_NE(lib, nullptr);
        // dlsym returns a bare address, so the compiler cannot check these signatures against the
        // library; they have to be kept equal by hand. A name that is not exported gives null,
        // which the assertion below catches before any call.
        auto open = reinterpret_cast<int (*)(const char*)>(dlsym(lib, "ZQ9_Open"));
        auto saveAs = reinterpret_cast<int (*)(int, const char*)>(dlsym(lib, "ZQ9_SaveAs"));
        auto size = reinterpret_cast<int (*)(int)>(dlsym(lib, "ZQ9_GetTracesSize"));
        auto close = reinterpret_cast<int (*)(int)>(dlsym(lib, "ZQ9_Close"));
        ASSERT_TRUE(open && saveAs && size && close);

        TempDir tmp;
        DocBackup = false;
        CGuiDoc doc;
        AddV1(doc);
        doc.m_saveOptions = 2;
        AddTrace(doc.m_doc->m_tran->m_traces, 300, 2.0);
        const std::string file = tmp.Path("lib.zq9");
        ASSERT_TRUE(doc.SaveGuiDoc(file.c_str()));
        const int h = open(file.c_str());
        ASSERT_GE(h, 0);
        EXPECT_EQ(size(h), 1);
        const std::string again = tmp.Path("again.zq9");
        EXPECT_EQ(saveAs(h, again.c_str()), 0);
        close(h);
        const std::string a = ReadAll(file), b = ReadAll(again);
        // Compares from the zero byte to the end and leaves the XML before it out, so the two
        // writers may differ in their text. If one file had no zero byte, find would return npos
        // and substr would throw.
        EXPECT_EQ(b.substr(b.find('\0')), a.substr(a.find('\0')));
    });
}

// Goes through the life of the "~" file: made at the first save, kept at the second, made again
// when it is lost, and untouched by a save that fails.
TEST(GuiDocFile, BackupsAndFileNames)
{
    WithProgram([] {
        TempDir tmp;
        DocBackup = true;
        const std::string file = tmp.Path("amp.zq9");
        // The text is no schematic, which shows that the old file is moved aside as it is, without
        // being read as a document.
        WriteAll(file, "previous");
        CGuiDoc doc;
        AddV1(doc);
        // Without extension the file gets ".zq9" and the document the bare name.
        ASSERT_TRUE(doc.SaveGuiDoc(tmp.Path("amp").c_str()));
        EXPECT_EQ(doc.m_doc->m_doc_name.str(), "amp");
        EXPECT_EQ(doc.m_doc->m_doc_file.str(), file);
        EXPECT_EQ(ReadAll(file + "~"), "previous");
        const std::string first = ReadAll(file);
        doc.m_title = "changed";
        ASSERT_TRUE(doc.SaveGuiDoc(file.c_str()));
        // The second save leaves the backup alone. It keeps what was on disk before this
        // document's first save, not the result of the save before.
        EXPECT_EQ(ReadAll(file + "~"), "previous");
        EXPECT_NE(ReadAll(file), first);

        // Lost backups come back at the next save.
        std::filesystem::remove(file + "~");
        ASSERT_TRUE(doc.SaveGuiDoc(file.c_str()));
        EXPECT_TRUE(std::filesystem::exists(file + "~"));

        // A save whose temporary file cannot be made (its name is too long
        // for the folder, also for root): the error, both files as they
        // were, nothing left behind.
        const std::string folder = tmp.Path("full");
        std::filesystem::create_directory(folder);
        // The name has 250 + 4 = 254 characters and its backup 255, the usual limit for a file
        // name on Linux. Both can exist, but a temporary name that adds more than one character to
        // it cannot.
        const std::string inside = folder + "/" + std::string(250, 'n') + ".zq9";
        WriteAll(inside, "old");
        WriteAll(inside + "~", "older");
        CGuiDoc other;
        // Marks a backup as due, so that the check of "older" below shows that the failure comes
        // before the existing backup is replaced.
        other.m_backupPending = true;
        EXPECT_FALSE(other.SaveGuiDoc(inside.c_str()));
        EXPECT_EQ(other.m_error.str(), inside + " : error saving file (File name too long)");
        EXPECT_EQ(ReadAll(inside), "old");
        EXPECT_EQ(ReadAll(inside + "~"), "older");
        int left = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder))
            ++left;
        // The file and its backup; a temporary file left behind would make it three.
        EXPECT_EQ(left, 2);
    });
}

// Each case is a piece of the "Doc" body together with a check of the document read from it. Most
// of them cover attributes that are absent, out of range or too many, where the reader has to
// settle on a value instead of failing.
TEST(GuiDocFile, ReadingRules)
{
    WithProgram([] {
        TempDir tmp;
        std::string panes10;
        for (int i = 0; i < 10; ++i)
            panes10 += "<AnalogWindow ratio=\"0.1\" />";
        // Rows r0 to r19 carry the names p0 to p19, so the name in the last slot tells which rows
        // were kept.
        std::string rows20;
        for (int i = 0; i < 20; ++i)
            rows20 += "<r" + std::to_string(i) + " n=\"p" + std::to_string(i) + "\" v=\"1\" s=\"1\" />";
        const struct {
            const char* name;
            std::string doc;
            std::function<void(CGuiDoc&)> check;
        } cases[] = {
            {"missing author reads empty", "<Properties title=\"T\" />",
             [](CGuiDoc& d) {
                 EXPECT_EQ(d.m_title.str(), "T");
                 EXPECT_TRUE(d.m_author.IsEmpty());
             }},
            {"ten panes give eight", "<Tran><AnalogWindows>" + panes10 + "</AnalogWindows></Tran>",
             [](CGuiDoc& d) { EXPECT_EQ(d.GetAWSize(), 8); }},
            {"no pane gives one whole pane", "<Tran><AnalogWindows Maximized=\"true\" /></Tran>",
             [](CGuiDoc& d) {
                 // A node that is present but lists no panes still gives one pane of full height,
                 // and its own attribute is read all the same.
                 ASSERT_EQ(d.GetAWSize(), 1);
                 EXPECT_DOUBLE_EQ(d.GetAW(0)->m_ratio, 1.0);
                 EXPECT_TRUE(d.m_awMaximized);
             }},
            {"without the node the new pane stays", "<Tran />",
             [](CGuiDoc& d) {
                 ASSERT_EQ(d.GetAWSize(), 1);
                 EXPECT_DOUBLE_EQ(d.GetAW(0)->m_ratio, 1.0);
             }},
            {"vert_mode 0", "<Tran vert_mode=\"0\" />", [](CGuiDoc& d) { EXPECT_EQ(d.m_tranGuiTran->m_vert, 0); }},
            {"vert_mode 3", "<Tran vert_mode=\"3\" />", [](CGuiDoc& d) { EXPECT_EQ(d.m_tranGuiTran->m_vert, 2); }},
            {"a preview trace beyond the list", "<Tran><Preview Trace=\"3\" /></Tran>",
             [](CGuiDoc& d) { EXPECT_EQ(d.m_doc->m_tran->m_traces->GetPreviewTrace(), nullptr); }},
            {"a script without save bit 1 is not read",
             "<Properties save=\"0\" /><Script Script=\"from%20file\" />",
             [](CGuiDoc&) { EXPECT_EQ(ScriptForm->ScriptMemo->toPlainText().toStdString(), "mine"); }},
            {"a script with save bit 1 is read", "<Properties save=\"1\" /><Script Script=\"from%20file\" />",
             [](CGuiDoc&) { EXPECT_EQ(ScriptForm->ScriptMemo->toPlainText().toStdString(), "from file"); }},
            {"twenty rows read sixteen", "<Optimization n=\"20\">" + rows20 + "</Optimization>",
             [](CGuiDoc& d) {
                 // The declared count of 20 is cut to 16. Index 15 holds p15, so the first sixteen
                 // rows were kept, in file order.
                 EXPECT_EQ(d.m_optCount, 16);
                 EXPECT_EQ(d.m_optName[15].str(), "p15");
             }},
            {"visible windows open again",
             "<Tran><Window><Win visible=\"true\" /></Window></Tran><Freq><Window><Win visible=\"true\" /></Window></Freq>"
             "<XY><Win visible=\"true\" /></XY><CS><Win visible=\"true\" /></CS><Power><Win visible=\"true\" /></Power>",
             [](CGuiDoc& d) {
                 EXPECT_NE(d.m_tranWin, nullptr);
                 EXPECT_NE(d.m_freqWin, nullptr);
                 EXPECT_NE(d.m_xyWin, nullptr);
                 EXPECT_NE(d.m_csWin, nullptr);
                 EXPECT_NE(d.m_powerWin, nullptr);
                 // The body has no FFT entry, so that window stays closed; the reader opens the
                 // ones marked visible and not the whole set.
                 EXPECT_EQ(d.m_fftWin, nullptr);
             }},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const std::string file = tmp.Path("rules.zq9");
            WriteAll(file, Schematic(c.doc));
            // The script window is shared by all cases. Without this reset, text read by an
            // earlier case could pass for the result of a later one.
            ScriptForm->ScriptMemo->setPlainText("mine");
            CGuiDoc doc;
            // A value set beforehand shows that a missing author attribute empties the field;
            // without it the first case would pass even if the reader left the field alone.
            doc.m_author = "preference";
            ASSERT_TRUE(doc.OpenGuiDoc(file.c_str(), false)) << doc.m_error.str();
            c.check(doc);
        }

        // By script the file's script leaves the window alone.
        const std::string file = tmp.Path("script.zq9");
        WriteAll(file, Schematic("<Properties save=\"1\" /><Script Script=\"from%20file\" />"));
        ScriptForm->ScriptMemo->setPlainText("mine");
        CGuiDoc byScript;
        ASSERT_TRUE(byScript.OpenGuiDoc(file.c_str(), true));
        EXPECT_EQ(ScriptForm->ScriptMemo->toPlainText().toStdString(), "mine");

        // The preview trace and the script go out and come back.
        DocBackup = false;
        CGuiDoc doc;
        AddV1(doc);
        doc.m_saveOptions = 1;
        AddTrace(doc.m_doc->m_tran->m_traces, 0, 1.0);
        // The second trace is the marked one, so that a reader falling back on the first trace
        // would be noticed.
        AddTrace(doc.m_doc->m_tran->m_traces, 0, 1.0)->m_preview = true;
        ScriptForm->ScriptMemo->setPlainText("a = 1;");
        const std::string out = tmp.Path("preview.zq9");
        ASSERT_TRUE(doc.SaveGuiDoc(out.c_str()));
        // Emptied between save and open, so the text found at the end can have come only from the
        // file.
        ScriptForm->ScriptMemo->setPlainText("");
        CGuiDoc back;
        ASSERT_TRUE(back.OpenGuiDoc(out.c_str(), false));
        ASSERT_EQ(back.m_doc->m_tran->m_traces->GetSize(), 2);
        EXPECT_EQ(back.m_doc->m_tran->m_traces->GetPreviewTrace(), back.m_doc->m_tran->m_traces->At(1));
        EXPECT_EQ(ScriptForm->ScriptMemo->toPlainText().toStdString(), "a = 1;");
        // The script gets a file name of its own: the schematic's path with the extension changed
        // to ".txt".
        EXPECT_EQ(ScriptForm->m_fileName.str(), tmp.Path("preview.txt"));
    });
}

// The first part covers files that fail to open and leave the document as it was; the last part
// covers damaged components, which are reported while the open still succeeds.
TEST(GuiDocFile, OpenFailures)
{
    WithProgram([] {
        TempDir tmp;
        DocBackup = false;
        // Samples cut short.
        const std::string cut = tmp.Path("cut.zq9");
        {
            CGuiDoc doc;
            AddV1(doc);
            doc.m_saveOptions = 2;
            AddTrace(doc.m_doc->m_tran->m_traces, 400, 1.0);
            ASSERT_TRUE(doc.SaveGuiDoc(cut.c_str()));
            // The 400 points take far more than 100 bytes, so the cut falls within the samples and
            // the XML before them stays whole.
            std::filesystem::resize_file(cut, std::filesystem::file_size(cut) - 100);
        }
        const std::string other = tmp.Path("other.zq9");
        WriteAll(other, "<?xml version=\"1.0\"?>\n<Other />\n");
        const std::string noDoc = tmp.Path("nodoc.zq9");
        WriteAll(noDoc, "<?xml version=\"1.0\"?>\n<ZQ9>\n<Version ver=\"3\" />\n</ZQ9>\n");
        const std::string noCir = tmp.Path("nocir.zq9");
        WriteAll(noCir, "<?xml version=\"1.0\"?>\n<ZQ9>\n<Version ver=\"3\" />\n<Doc><Tran /></Doc>\n</ZQ9>\n");
        const std::string missing = tmp.Path("missing.zq9");
        // Refused as the library refuses it, unread.
        const std::string pipe = tmp.Path("pipe.zq9");
        // Opening a pipe that has no writer normally blocks, so a reader that did not look at the
        // file type first would hang here instead of failing.
        ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
        const struct {
            std::string file;
            std::string error;  // m_error afterwards
            // A failure is reported in one of two ways: by a text in m_error, or, when the XML is
            // of the right kind but lacks "Doc" or "Cir", by a message box with m_error left
            // empty.
            bool box;           // "Open" / "Wrong file format"
            bool keepsName;     // the file name stays the document's
        } cases[] = {
            {missing, missing + " : wrong file format", false, false},
            {pipe, pipe + " : not a regular file", false, false},
            {other, other + " : wrong file format", false, false},
            {noDoc, "", true, false},
            {noCir, "", true, false},
            {cut, "Can't read data from the file " + cut, false, false},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.file);
            guitest::ModalRecorder boxes;
            CGuiDoc doc;
            // A name set beforehand shows that a failed open does not give the document the name
            // of the file it could not read.
            doc.m_doc->m_doc_name = "Untitled";
            EXPECT_FALSE(doc.OpenGuiDoc(c.file.c_str(), false));
            EXPECT_EQ(doc.m_error.str(), c.error);
            ASSERT_EQ(boxes.Shown().size(), c.box ? 1u : 0u);
            if (c.box) {
                EXPECT_EQ(boxes.Shown()[0].caption.toStdString(), "Open");
                EXPECT_EQ(boxes.Shown()[0].text.toStdString(), "Wrong file format");
            }
            EXPECT_TRUE(doc.m_doc->m_doc_file.IsEmpty());
            EXPECT_EQ(doc.m_doc->m_doc_name.str(), "Untitled");
            EXPECT_NE(doc.m_cirWin, nullptr);
        }

        // What the reader refuses does not fail the open; each says so.
        const std::string refused = tmp.Path("refused.zq9");
        // Three components with one fault each: an unknown type, a far too large node number and
        // an encrypted body that cannot be read. Each has to add its own line to the error text.
        WriteAll(refused,
                 "<?xml version=\"1.0\"?>\n<ZQ9>\n<Version ver=\"3\" />\n<Doc>\n<Cir><Cmps>"
                 "<Cmp type=\"R_Nothing\" id=\"1\" name=\"R1\" />"
                 "<Cmp type=\"R_R\" id=\"2\" name=\"R2\" node0=\"20000000\" node1=\"0\" model=\"R\" r=\"1\" />"
                 "<Cmp type=\"R_R\" id=\"3\" name=\"R3\" Encr1=\"00\">zz</Cmp>"
                 "</Cmps><Sheets><Sheet name=\"Sheet1\" /></Sheets></Cir>\n</Doc>\n</ZQ9>\n");
        CGuiDoc doc;
        EXPECT_TRUE(doc.OpenGuiDoc(refused.c_str(), false));
        // Counting starts at 1 because the last line has no newline after it: two newlines make
        // three lines. An empty error text would count as 1, so it cannot pass for three.
        int lines = 1;
        for (const char ch : doc.m_error.str())
            lines += ch == '\n' ? 1 : 0;
        EXPECT_EQ(lines, 3) << doc.m_error.str();
    });
}

// Saves with a password, looks for readable remains in the file, then tries a cancelled, an empty,
// a wrong and the right password, and finally saves once with and once without protection.
TEST(GuiDocFile, APasswordKeepsTheSchematicProtected)
{
    WithProgram([] {
        TempDir tmp;
        DocBackup = false;
        const std::string file = tmp.Path("secret.zq9");
        {
            CGuiDoc doc;
            doc.m_doc->m_cmps->AddCmp("R_R")->m_name = "Rsecret";
            doc.m_encrypted = true;
            doc.m_password = "abc";
            ASSERT_TRUE(doc.SaveGuiDoc(file.c_str()));
            // Saving clears the password text from the document. Later saves have to work from the
            // key it keeps.
            EXPECT_TRUE(doc.m_password.IsEmpty());
        }
        const std::string text = ReadAll(file);
        EXPECT_NE(text.find("Encr1"), std::string::npos);
        // The password as a value: its three letters alone turn up in the
        // cipher text now and then.
        for (const char* clear : {"Rsecret", "\"abc\"", "New ZQ9 file format not supported", "<Cir"})
            EXPECT_EQ(text.find(clear), std::string::npos) << clear;

        // Builds a handler that types the given password and presses the given button; a dialog
        // other than the password form is cancelled. The captures are copies because the handler
        // outlives this call, while the password is a bare pointer and so has to be a literal or
        // something that lives as long.
        auto answer = [](int result, const char* password) {
            return [=](const ui::ModalRequest& request) {
                if (request.widget != PasswordForm)
                    return ui::mrCancel;
                PasswordForm->Edit->setText(password);
                return result;
            };
        };
        // Cancelling, even with the right password typed, and confirming an empty one both count
        // as giving up: the open fails without an error text.
        for (const auto& [result, password] : std::vector<std::pair<int, const char*>>{{ui::mrCancel, "abc"},
                                                                                       {ui::mrOk, ""}}) {
            guitest::ModalRecorder boxes;
            ui::ScopedModalHandler dialog(answer(result, password));
            CGuiDoc doc;
            EXPECT_FALSE(doc.OpenGuiDoc(file.c_str(), true));
            EXPECT_TRUE(doc.m_error.IsEmpty());
        }
        {
            // One letter off. Unlike giving up, this has to leave an error, and the dialog appears
            // although the file is opened by script.
            ui::ScopedModalHandler dialog(answer(ui::mrOk, "abd"));
            CGuiDoc doc;
            EXPECT_FALSE(doc.OpenGuiDoc(file.c_str(), true));
            EXPECT_EQ(doc.m_error.str(), "Wrong password");
        }
        CGuiDoc doc;
        {
            ui::ScopedModalHandler dialog(answer(ui::mrOk, "abc"));
            ASSERT_TRUE(doc.OpenGuiDoc(file.c_str(), true)) << doc.m_error.str();
        }
        EXPECT_NE(doc.m_doc->m_cmps->GetCmp("Rsecret"), nullptr);
        EXPECT_TRUE(doc.m_encrypted);
        // The password form is shared and stays alive, so what was typed must not remain in its
        // edit field after the open.
        EXPECT_TRUE(PasswordForm->Edit->text().isEmpty());

        // A plain save keeps the protection, with the key alone.
        ASSERT_TRUE(doc.SaveGuiDoc(file.c_str()));
        EXPECT_EQ(ReadAll(file).find("Rsecret"), std::string::npos);
        {
            // The file saved without asking for the password opens with the same one, so the save
            // kept the key and did not make a new one.
            ui::ScopedModalHandler dialog(answer(ui::mrOk, "abc"));
            CGuiDoc again;
            ASSERT_TRUE(again.OpenGuiDoc(file.c_str(), true));
        }
        // Saving as unprotected drops it.
        doc.m_encrypted = false;
        ASSERT_TRUE(doc.SaveGuiDoc(file.c_str()));
        EXPECT_EQ(ReadAll(file).find("Encr1"), std::string::npos);
        EXPECT_NE(ReadAll(file).find("Rsecret"), std::string::npos);
    });
}

// The same old file is opened twice: by the user, who gets a notice listing what was changed, and
// by script, where it is converted without a box. An old file that cannot be converted ends as a
// wrong format.
TEST(GuiDocFile, AVersionTwoSchematicIsConvertedWithANotice)
{
    WithProgram([] {
        const std::string file = Fixture("ver2_rc.zq9");
        {
            guitest::ModalRecorder boxes;
            CGuiDoc doc;
            ASSERT_TRUE(doc.OpenGuiDoc(file.c_str(), false)) << doc.m_error.str();
            ASSERT_EQ(boxes.Shown().size(), 1u);
            EXPECT_EQ(boxes.Shown()[0].caption.toStdString(), "Ver.2 schematic: ver2_rc");
            // The notice's text is still in the form after the recorder has answered the box, so
            // it can be read here.
            const std::string text = OpenVer2Form->Memo->toPlainText().toStdString();
            // rfind with position 0 can match at the very start alone, which makes this a test for
            // the beginning of the text.
            EXPECT_EQ(text.rfind("This schematic is in Ver.2 format", 0), 0u) << text;
            EXPECT_NE(text.find("\nConversion notes:\n\nV1 : model 'PWL' changed to 'List'\n"), std::string::npos)
                << text;
            EXPECT_NE(doc.m_doc->m_cmps->GetCmp("C1"), nullptr);
        }
        {
            guitest::ModalRecorder boxes;
            CGuiDoc doc;
            ASSERT_TRUE(doc.OpenGuiDoc(file.c_str(), true));
            EXPECT_TRUE(boxes.Shown().empty());
        }
        guitest::ModalRecorder boxes;
        CGuiDoc doc;
        EXPECT_FALSE(doc.OpenGuiDoc(Fixture("Lib_ver2.zq9").c_str(), false));
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].caption.toStdString(), "Open");
        EXPECT_EQ(boxes.Shown()[0].text.toStdString(), "Wrong file format");
    });
}

}  // namespace gui_doc_file_test
