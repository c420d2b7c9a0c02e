/*
 * Checks how the main form answers command lines: refusals without a document or during a run,
 * documents addressed by handle, file names inside a request, and changes to parameters and
 * components. A line goes in through Http and the reply comes back as text, with "-2" for an
 * unknown or missing function, "-1" for a command that failed, and "0" or a bare handle for
 * success. Commands work on MainForm->m_activeGuiDoc, which ZQ9_New, ZQ9_Open and ZQ9_Show move,
 * so the order of lines decides which document is meant. A CRemoteRequest object that is alive
 * puts the commands under the rules for requests; without one they follow the console rules.
 */
#include "GuiTest.h"

#include "Calc.h"
#include "CirWin.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Doc.h"
#include "GuiDoc.h"
#include "Main.h"
#include "Password.h"
#include "Pct.h"
#include "Pcts.h"
#include "Preferences.h"
#include "RemoteFrame.h"
#include "RemoteModal.h"
#include "Sheet.h"
#include "TList.h"
#include "globals.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace main_remote_test {

// Calls the form directly, so MainForm must exist; the tests use it inside guitest::WithProgram.
// The reply is returned whole, error code included.
std::string Http(const std::string& line)
{
    return MainForm->ExecuteHTTPFunction(line.c_str()).str();
}

// The handle belongs to the inner m_doc, not to the CGuiDoc around it. Its decimal text is the
// form in which ZQ9_New, ZQ9_Open and ZQ9_Show reply it.
std::string HandleOf(const CGuiDoc* doc)
{
    return std::to_string(doc->m_doc->m_handle);
}



// Every open document closed without a question.
void CloseAll()
{
    while (MainForm->m_activeGuiDoc) {
        // A test may leave its document modified on purpose. The mark is cleared first so that it
        // plays no part in the closing.
        MainForm->m_activeGuiDoc->m_modified = false;
        // Each successful close moves m_activeGuiDoc on until it is null. A refused close leaves
        // it where it was, so without the break the loop would never end.
        if (Http("ZQ9_Close") != "0")
            break;
    }
}

// Whether the drawing of the component named name is switched off.
bool Disabled(CGuiDoc* doc, const char* name)
{
    CCmp* cmp = doc->m_doc->m_cmps->GetCmp(name);
    // Components and drawings are kept apart: the component is found by name in the document, then
    // each sheet is searched for the drawing that points to it. The first match decides.
    for (int s = 0; s < doc->GetSheetCount(); ++s) {
        CPcts* pcts = doc->GetSheet(s)->m_pcts;
        for (int i = 0; i < pcts->GetSize(); ++i)
            if (pcts->GetAt(i)->m_cmp == cmp)
                return pcts->GetAt(i)->m_disabled;
    }
    // Records a failure without leaving the function, so a value must still be returned. The false
    // that follows is only a filler and says nothing about the component.
    ADD_FAILURE() << name << " has no drawing";
    return false;
}

// What the command table says of one name: needs a document; refused
// while an analysis runs (1), refused unless one runs (2).
struct Refusal {
    const char* name;
    bool document;
    // 0 marks a name that is refused neither during a run nor without one.
    int running;
};

// The refusal matrix, written out name by name.
const std::vector<Refusal>& Matrix()
{
    // The table is built once and handed out by reference. ZQ9_New has to stay the last row: it
    // leaves a document behind, and rows after it could no longer be checked for "no active
    // document".
    static const std::vector<Refusal> rows = {
        {"ZQ9_GetInfo", false, 0},        {"ZQ9_Open", false, 0},           {"ZQ9_Show", false, 0},
        {"ZQ9_ShowTran", false, 0},       {"ZQ9_ShowAC", false, 0},         {"ZQ9_GetActive", true, 0},
        {"ZQ9_Save", true, 1},            {"ZQ9_Close", true, 1},           {"ZQ9_SetParam", true, 1},
        {"ZQ9_EnableCmp", true, 1},       {"ZQ9_DisableCmp", true, 1},      {"ZQ9_GetParam", true, 0},
        {"ZQ9_GetTracesSize", true, 0},   {"ZQ9_GetACTracesSize", true, 0}, {"ZQ9_GetTrace", true, 0},
        {"ZQ9_GetACTrace", true, 0},      {"ZQ9_AddTrace", true, 1},        {"ZQ9_AddACTrace", true, 1},
        {"ZQ9_DeleteTrace", true, 1},     {"ZQ9_DeleteACTrace", true, 1},   {"ZQ9_GetTraceValue", true, 1},
        {"ZQ9_GetACTraceValue", true, 1}, {"ZQ9_SetTrace", true, 0},        {"ZQ9_SetACTrace", true, 0},
        {"ZQ9_SetScreen", true, 0},       {"ZQ9_SetACScreen", true, 0},     {"ZQ9_Cursors", true, 0},
        {"ZQ9_ACCursors", true, 0},       {"ZQ9_Export", true, 0},          {"ZQ9_Start", true, 1},
        {"ZQ9_Continue", true, 1},        {"ZQ9_Stop", true, 1},            {"ZQ9_SaveIC", true, 1},
        {"ZQ9_StartAC", true, 1},         {"ZQ9_Pause", true, 2},           {"ZQ9_IsRunning", true, 0},
        {"ZQ9_StopAC", true, 0},          {"ZQ9_GetDataSize", true, 1},     {"ZQ9_GetACDataSize", true, 1},
        {"ZQ9_GetDataAt", true, 1},       {"ZQ9_GetACDataAt", true, 1},     {"ZQ9_GetData", true, 1},
        {"ZQ9_AddData", true, 1},         {"ZQ9_GetStorageSize", true, 1},  {"ZQ9_GetACStorageSize", true, 1},
        {"ZQ9_Store", true, 1},           {"ZQ9_StoreAC", true, 1},         {"ZQ9_DeleteStorage", true, 1},
        {"ZQ9_DeleteACStorage", true, 1}, {"ZQ9_New", false, 0},
    };
    return rows;
}

// The line a matrix test sends: the show commands ask for a handle no
// document has, so that they change nothing.
std::string MatrixLine(const Refusal& r)
{
    // rfind with position 0 tests only the beginning of the name. ZQ9_Show, ZQ9_ShowTran and
    // ZQ9_ShowAC become lines such as "ZQ9_Show,999999", while ZQ9_Save is sent as it is.
    const std::string name = r.name;
    return name.rfind("ZQ9_Show", 0) == 0 ? name + ",999999" : name;
}

}  // namespace main_remote_test

TEST(MainRemote, TheFrameWithoutADocument)
{
    guitest::WithProgram([] {
        using main_remote_test::Http;
        guitest::FreshDocuments();
        ASSERT_EQ(MainForm->m_activeGuiDoc, nullptr);
        // Upper and lower case do not matter in a function name, but a trailing blank does and
        // makes the name unknown. Surplus arguments are ignored, and a line of blanks counts as
        // having no function at all. A bare "0x" is hex coding with no digits, which leaves an
        // empty file name.
        struct Case {
            const char* line;
            const char* reply;
        } cases[] = {
            {"ZQ9_GetInfo", "0,Version 3.0.1.1, Date 12/16/2026"},
            {"zq9_getinfo", "0,Version 3.0.1.1, Date 12/16/2026"},
            {"ZQ9_GetInfo,extra", "0,Version 3.0.1.1, Date 12/16/2026"},
            {"ZQ9_GetInfo ", "-2,function not found"},
            {"ZQ9_Nothing", "-2,function not found"},
            {"", "-2,no function"},
            {"   ", "-2,no function"},
            {"ZQ9_GetActive", "-1,no active document"},
            {"ZQ9_Show", "-1,no active document"},
            {"ZQ9_Show,7", "-1,document not found"},
            {"ZQ9_Open", "-1,no file name"},
            {"ZQ9_Open,0x", "-1,no file name"},
            {"ZQ9_Open,/nowhere/at/all.zq9", "-1,cannot open file"},
        };
        for (const Case& c : cases)
            EXPECT_EQ(Http(c.line), c.reply) << c.line;
        // The failed opens must not leave an empty document behind.
        EXPECT_EQ(MainForm->m_activeGuiDoc, nullptr);
    });
}

TEST(MainRemote, TheRefusalMatrixOverEveryName)
{
    guitest::WithProgram([] {
        using main_remote_test::Http;
        using main_remote_test::Matrix;
        using main_remote_test::MatrixLine;
        guitest::FreshDocuments();
        // Every name of the table, and no other.
        size_t names = 0;
        // Slots of c.names that hold null are skipped. Comparing the counts catches a command that
        // has no row here, and the search below catches a row that names no command, so the two
        // checks together tie the table and the matrix to each other.
        for (const SRemoteCommand& c : RemoteCommands())
            for (const char* n : c.names)
                names += n != nullptr;
        ASSERT_EQ(Matrix().size(), names);
        for (const auto& r : Matrix()) {
            // FindRemoteCommand fills this in; only the returned pointer matters to the check.
            int variant = 0;
            EXPECT_NE(FindRemoteCommand(r.name, variant), nullptr) << r.name;
        }

        for (const auto& r : Matrix()) {
            // The lines carry no arguments, so the missing document has to be noticed before the
            // arguments are looked at. Names that need no document may still fail, but with
            // another message.
            const std::string reply = Http(MatrixLine(r));
            if (r.document)
                EXPECT_EQ(reply, "-1,no active document") << r.name;
            else
                EXPECT_NE(reply, "-1,no active document") << r.name;
        }
        // ZQ9_New ran last and left its document.
        ASSERT_NE(MainForm->m_activeGuiDoc, nullptr);
        // The second pass needs a known document, so the one made by ZQ9_New is closed first.
        main_remote_test::CloseAll();

        CGuiDoc* doc = guitest::OpenLibRc();
        ASSERT_NE(doc, nullptr);
        for (const auto& r : Matrix()) {
            // The simulated run belongs to doc, and an earlier row may have made another document
            // active. Without this the command would be checked against a document that is not
            // running.
            MainForm->m_activeGuiDoc = doc;
            std::string reply;
            {
                // The run lasts for this block only. That lets the check for rows with 2 send the
                // same name again afterwards, when no analysis is running.
                guitest::RunningTran running(doc);
                reply = Http(MatrixLine(r));
            }
            if (r.running == 1)
                EXPECT_EQ(reply, "-1,simulation is running") << r.name;
            else
                EXPECT_NE(reply, "-1,simulation is running") << r.name;
            EXPECT_NE(reply, "-1,no active document") << r.name;
            if (r.running == 2) {
                EXPECT_EQ(Http(r.name), "-1,simulation not running") << r.name;
            }
        }
        // The last row made a new document active again; closing starts from doc.
        MainForm->m_activeGuiDoc = doc;
        main_remote_test::CloseAll();
    });
}

TEST(MainRemote, DocumentsByHandle)
{
    guitest::WithProgram([] {
        using main_remote_test::HandleOf;
        using main_remote_test::Http;
        guitest::FreshDocuments();
        guitest::ModalRecorder boxes;
        // The reply is the bare handle, with no "0," in front, so it can be put straight into a
        // ZQ9_Show line.
        const std::string first = Http("ZQ9_New");
        ASSERT_NE(MainForm->m_activeGuiDoc, nullptr);
        CGuiDoc* a = MainForm->m_activeGuiDoc;
        EXPECT_EQ(first, HandleOf(a));
        EXPECT_EQ(Http("ZQ9_GetActive"), first);
        const std::string second = Http("ZQ9_New");
        CGuiDoc* b = MainForm->m_activeGuiDoc;
        ASSERT_NE(b, a);
        EXPECT_EQ(second, HandleOf(b));
        EXPECT_EQ(Http("ZQ9_GetActive"), second);
        // Never saved, and a backup name.
        EXPECT_EQ(Http("ZQ9_Save"), "-1,no file name");
        EXPECT_EQ(Http("ZQ9_Save,x.zq9~"), "-1,no file name");
        EXPECT_EQ(Http("ZQ9_Show,123456789"), "-1,document not found");
        // Showing a document also makes it the active one, which decides what the save and close
        // lines further down work on.
        EXPECT_EQ(Http("ZQ9_Show," + first), first);
        EXPECT_EQ(MainForm->m_activeGuiDoc, a);
        EXPECT_EQ(Http("ZQ9_ShowTran," + second), second);
        EXPECT_NE(b->m_tranWin, nullptr);

        guitest::TempFile file("remote.zq9");
        // ZQ9_Save with a name works on the active document and makes that name the document's
        // own, so the pointer is taken before the line is sent.
        CGuiDoc* saved = MainForm->m_activeGuiDoc;
        EXPECT_EQ(Http("ZQ9_Save," + file.path), "0");
        EXPECT_EQ(saved->m_doc->m_doc_file.str(), file.path);
        EXPECT_FALSE(guitest::ReadAll(file.path).empty());
        // Open replies the handle of the document that holds the file.
        const std::string opened = Http("ZQ9_Open," + guitest::Fixture("Lib_rc.zq9"));
        ASSERT_NE(MainForm->m_activeGuiDoc, nullptr);
        EXPECT_EQ(opened, HandleOf(MainForm->m_activeGuiDoc));
        EXPECT_EQ(MainForm->m_activeGuiDoc->m_doc->m_cmps->GetCmp("R1") != nullptr, true);

        // A modified document closes without a question.
        CGuiDoc* rc = MainForm->m_activeGuiDoc;
        rc->m_modified = true;
        const int count = MainForm->GetGuiDocCount();
        EXPECT_EQ(Http("ZQ9_Close"), "0");
        EXPECT_EQ(MainForm->GetGuiDocCount(), count - 1);
        // After the close rc is only compared as an address in the list. It must not be
        // dereferenced any more.
        EXPECT_LT(MainForm->m_guiDocs->IndexOf(rc), 0);
        EXPECT_TRUE(boxes.Shown().empty());
        // The flag that marks a close by command has to be down again afterwards.
        EXPECT_FALSE(MainForm->m_closeByCommand);

        // A close the window refuses keeps the document and its mark.
        CGuiDoc* kept = MainForm->m_activeGuiDoc;
        ASSERT_NE(kept, nullptr);
        ASSERT_NE(kept->m_cirWin, nullptr);
        kept->m_modified = true;
        // A query that answers false stands in for a window that will not close. The command must
        // then report the failure, keep the document in the list and leave its modified mark set.
        kept->m_cirWin->OnCloseQuery = [] { return false; };
        EXPECT_EQ(Http("ZQ9_Close"), "-1,document not closed");
        EXPECT_GE(MainForm->m_guiDocs->IndexOf(kept), 0);
        EXPECT_TRUE(kept->m_modified);
        // The query must agree again, or CloseAll would stop at its first refusal and the count
        // below would not reach 0.
        kept->m_cirWin->OnCloseQuery = [] { return true; };
        main_remote_test::CloseAll();
        EXPECT_EQ(MainForm->GetGuiDocCount(), 0);
    });
}

TEST(MainRemote, FileNamesOfARequestStayInTheFolder)
{
    guitest::WithProgram([] {
        using main_remote_test::Http;
        namespace fs = std::filesystem;
        CGuiDoc* doc = guitest::OpenLibRc();
        ASSERT_NE(doc, nullptr);
        // The file lies one level below the temporary folder. x.zq9 is written beside the inner
        // folder, so "../x.zq9" and the full path in outside name the same file.
        guitest::TempFile served("served/Lib_rc.zq9");
        fs::create_directories(fs::path(served.path).parent_path());
        fs::copy_file(guitest::Fixture("Lib_rc.zq9"), served.path);
        const std::string outside = (fs::path(served.folder) / "x.zq9").string();
        guitest::WriteAll(outside, "untouched");
        guitest::Keep<AnsiString> folder(HTTPFolder);
        HTTPFolder = fs::path(served.path).parent_path().string().c_str();
        const int count = MainForm->GetGuiDocCount();
        {
            // The file name rules hold as long as this object lives, which is why the refused
            // names are sent inside the block.
            CRemoteRequest request;
            for (const std::string& line :
                 std::vector<std::string>{"ZQ9_Open,../x.zq9", "ZQ9_Open," + outside, "ZQ9_Save,../x.zq9",
                                          "ZQ9_Save," + outside}) {
                const std::string reply = Http(line);
                // Only the beginning is compared, because the text after the colon depends on the
                // name that was sent.
                EXPECT_EQ(reply.rfind("-1,File name not allowed: ", 0), 0u) << line << ": " << reply;
            }
            // Schematic saves take only schematic names.
            EXPECT_EQ(Http("ZQ9_Save,notes.txt").rfind("-1,File name not allowed: ", 0), 0u);
            // A refusal in the reply is not enough: the file outside must have its old content and
            // no further document may be open.
            EXPECT_EQ(guitest::ReadAll(outside), "untouched");
            EXPECT_EQ(MainForm->GetGuiDocCount(), count);
            // A name inside the folder is taken relative to it.
            const std::string opened = Http("ZQ9_Open,Lib_rc.zq9");
            EXPECT_EQ(opened, main_remote_test::HandleOf(MainForm->m_activeGuiDoc));
            // The document holds the resolved path, so the expected one is resolved too; a
            // temporary folder reached through a symbolic link would otherwise compare unequal.
            EXPECT_EQ(fs::path(MainForm->m_activeGuiDoc->m_doc->m_doc_file.str()), fs::canonical(served.path));
        }
        // From the console the name is used as given.
        HTTPFolder = fs::path(served.path).parent_path().string().c_str();
        EXPECT_EQ(Http("ZQ9_Save," + outside), "0");
        EXPECT_NE(guitest::ReadAll(outside), "untouched");
        main_remote_test::CloseAll();
    });
}

TEST(MainRemote, AProtectedSchematicFailsInARequest)
{
    guitest::WithProgram([] {
        using main_remote_test::Http;
        guitest::FreshDocuments();
        DocBackup = false;
        guitest::TempFile file("secret.zq9");
        {
            // Built apart from the form's document list and gone at the end of the block, so the
            // file is the only place left that holds the component Rsecret.
            CGuiDoc doc;
            doc.m_doc->m_cmps->AddCmp("R_R")->m_name = "Rsecret";
            doc.m_encrypted = true;
            doc.m_password = "abc";
            ASSERT_TRUE(doc.SaveGuiDoc(file.path.c_str()));
        }
        guitest::ModalRecorder boxes;
        {
            // During a request the open has to fail by itself: no box may appear and the password
            // form must stay hidden.
            CRemoteRequest request;
            EXPECT_EQ(Http("ZQ9_Open," + file.path), "-1,cannot open file");
        }
        EXPECT_TRUE(boxes.Shown().empty());
        EXPECT_FALSE(PasswordForm->isVisible());
        // Looks through the open documents for the component, since a failed open must not leave a
        // loaded schematic behind.
        for (int i = 0; i < MainForm->GetGuiDocCount(); ++i)
            EXPECT_EQ(MainForm->GetGuiDoc(i)->m_doc->m_cmps->GetCmp("Rsecret"), nullptr);
        // From the console the password is asked.
        EXPECT_EQ(Http("ZQ9_Open," + file.path), "-1,cannot open file");
        // The reply is the same as in the request. Only the recorded box shows that the question
        // was asked this time.
        ASSERT_FALSE(boxes.Shown().empty());
        main_remote_test::CloseAll();
    });
}

TEST(MainRemote, ParametersAndComponents)
{
    guitest::WithProgram([] {
        using main_remote_test::Http;
        CGuiDoc* doc = guitest::OpenLibRc();
        ASSERT_NE(doc, nullptr);
        doc->m_modified = false;
        // Cleared so that bit 4, tested below, can only have been set by ZQ9_SetParam.
        doc->m_doc->m_calc->cont_mask = 0;
        EXPECT_EQ(Http("ZQ9_SetParam,R1.R=2k,C1.C=1u"), "0");
        EXPECT_EQ(Http("ZQ9_GetParam,R1.R"), "0,2e+3");
        EXPECT_EQ(Http("ZQ9_GetParam,C1.C"), "0,1e-6");
        EXPECT_TRUE(doc->m_modified);
        EXPECT_EQ(doc->m_doc->m_calc->cont_mask & 4, 4);
        // A later item that fails keeps the earlier change.
        EXPECT_EQ(Http("ZQ9_SetParam,R1.R=3k,X9.R=1"), "-1,parameter X9.R not found");
        EXPECT_EQ(Http("ZQ9_GetParam,R1.R"), "0,3e+3");
        // Hex-coded names and values.
        EXPECT_EQ(Http("ZQ9_SetParam,0x52312e52=0x346b"), "0");
        EXPECT_EQ(Http("ZQ9_GetParam,0x52312e52"), "0,4e+3");
        EXPECT_EQ(Http("ZQ9_SetParam,R1.R=\"5k\""), "0");
        EXPECT_EQ(Http("ZQ9_GetParam,R1.R"), "0,5e+3");
        // A hex-coded value carries its comma; brackets keep one item too.
        EXPECT_EQ(Http("ZQ9_SetParam,R1.R=0x6d617828316b2c326b29"), "0");
        EXPECT_EQ(Http("ZQ9_GetParam,R1.R"), "0,2e+3");
        EXPECT_EQ(Http("ZQ9_SetParam,R1.R=max(1k,3k)"), "0");
        EXPECT_EQ(Http("ZQ9_GetParam,R1.R"), "0,3e+3");
        // Two double quotes pass one blank, which the list reads as 0.
        EXPECT_EQ(Http("ZQ9_SetParam,R1.R=\"\""), "0");
        EXPECT_EQ(Http("ZQ9_GetParam,R1.R"), "0,0");
        // Without items there is nothing to set and the command succeeds, whereas ZQ9_GetParam
        // cannot do without a name.
        EXPECT_EQ(Http("ZQ9_SetParam"), "0");
        EXPECT_EQ(Http("ZQ9_GetParam"), "-1,no parameter name");
        EXPECT_EQ(Http("ZQ9_GetParam,X9.R"), "-1,parameter X9.R not found");

        // A long name from the request is cut inside the error text.
        const std::string longName(10000, 'Q');
        const std::string reply = Http("ZQ9_SetParam," + longName + ".R=1");
        EXPECT_EQ(reply.rfind("-1,parameter QQQ", 0), 0u);
        // The reply is "-1," with 3 characters plus the error text. The text fills its buffer
        // except for one place, which the terminating zero takes.
        EXPECT_EQ(reply.size(), 3u + DLL_ERROR_TEXT_SIZE - 1);

        doc->m_modified = false;
        // Even with no component named the command succeeds and marks the document as modified.
        EXPECT_EQ(Http("ZQ9_EnableCmp"), "0");
        EXPECT_TRUE(doc->m_modified);
        main_remote_test::CloseAll();

        // A schematic with drawings.
        const std::string opened = Http("ZQ9_Open," ZQ9_EXAMPLES "/rlc.zq9");
        // A successful open replies a handle instead of "0", so the test only asks that the reply
        // does not begin with "-1".
        ASSERT_EQ(opened.rfind("-1", 0), std::string::npos) << opened;
        doc = MainForm->m_activeGuiDoc;
        doc->m_modified = false;
        // R1 is switched off before X9 is looked up, and it stays off although the line as a whole
        // fails.
        EXPECT_EQ(Http("ZQ9_DisableCmp,R1,X9"), "-1,component X9 not found");
        EXPECT_TRUE(main_remote_test::Disabled(doc, "R1"));
        EXPECT_TRUE(doc->m_modified);
        EXPECT_EQ(Http("ZQ9_EnableCmp,0x5231"), "0");
        EXPECT_FALSE(main_remote_test::Disabled(doc, "R1"));
        main_remote_test::CloseAll();
    });
}
