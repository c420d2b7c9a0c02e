/*
 * Drives the attachment commands of CGuiDoc: a component's file is taken in as text, hex or a
 * nested schematic, then opened, saved out, removed or checked for DLL components. Tests build
 * documents inside WithProgram, add components with AddCmp and queue a CScript of answers before
 * calling a command, because its dialogs open during that call. Results are read back from
 * m_attachment, m_modified and the files in an SFolder. The editor forms and MainForm are
 * program-wide objects, so the steps inspect a form while its modal is being answered.
 */
#include "GuiTest.h"

#include "CallLog.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Doc.h"
#include "EditCode.h"
#include "EditListStrings.h"
#include "ElemDll.h"
#include "ElemWin.h"
#include "GuiDoc.h"
#include "Main.h"
#include "Modal.h"
#include "TList.h"
#include "xml.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace gui_doc_attach_test {

using guitest::ReadAll;
using guitest::WithProgram;
using guitest::WriteAll;

// A model of 0 keeps whatever model the type starts with, so the helper cannot be used to ask for
// model 0 itself.
CCmp* AddCmp(CGuiDoc& doc, const char* type, const char* name, int model = 0)
{
    CCmp* cmp = doc.m_doc->m_cmps->AddCmp(type);
    EXPECT_NE(cmp, nullptr) << type;
    // EXPECT_NE records the failure and carries on, so this check keeps an unknown type from being
    // dereferenced here; the caller then gets null.
    if (cmp) {
        cmp->m_name = name;
        if (model)
            cmp->m_model = model;
    }
    return cmp;
}

// A schematic folder of its own; the document is named as saved there.
struct SFolder {
    // The directory is deleted with this object, so the folder has to outlive the commands that
    // read or write files in it.
    QTemporaryDir dir;
    std::string Path(const char* name) const { return QDir(dir.path()).filePath(name).toStdString(); }
    // No cir.zq9 is written. The name alone gives the document a folder, against which relative
    // names such as "code.c" are looked up.
    void Place(CGuiDoc& doc) const { doc.m_doc->m_doc_file = Path("cir.zq9").c_str(); }
};

// Answers modals in turn: each step sees the request and gives the result.
class CScript {
public:
    using Step = std::function<int(const ui::ModalRequest&)>;
    // The handler captures this, so a script has to stay where it was built; copying or moving it
    // would leave the handler pointing at the old object.
    explicit CScript(std::vector<Step> steps)
        : m_steps(std::move(steps)), m_handler([this](const ui::ModalRequest& r) {
              // A modal beyond the last step fails the test and is answered with cancel, so the
              // command under test can still return.
              if (m_next >= m_steps.size()) {
                  ADD_FAILURE() << "unexpected modal " << r.className.toStdString();
                  return ui::mrCancel;
              }
              // The index moves on before the step runs, so a modal opened from within a step
              // would be given the following step.
              return m_steps[m_next++](r);
          })
    {
    }
    // False when fewer modals came than steps were queued. Extra modals are reported by the
    // handler, so both checks together pin the exact number.
    bool Done() const { return m_next == m_steps.size(); }

private:
    std::vector<Step> m_steps;
    size_t m_next = 0;
    // Declared last on purpose: it is installed after the steps and the index exist, and removed
    // before they are destroyed.
    ui::ScopedModalHandler m_handler;
};

// A message box with that caption and text, answered with result.
CScript::Step Box(const char* caption, const std::string& text, int result)
{
    // The capture copies the text but merely the pointer of caption, so callers pass a literal or
    // a string that outlives the step.
    return [=](const ui::ModalRequest& r) {
        EXPECT_EQ(r.className, "QMessageBox");
        EXPECT_EQ(r.caption.toStdString(), caption);
        auto* box = qobject_cast<QMessageBox*>(r.widget);
        // A widget of another kind gives null from the cast and is compared as an empty text,
        // which fails the expectation without dereferencing null.
        EXPECT_EQ(box ? box->text().toStdString() : std::string(), text);
        return result;
    };
}

// The attachment save dialog choosing path (empty: cancelled).
CScript::Step SaveAs(const std::string& path)
{
    return [=](const ui::ModalRequest& r) {
        EXPECT_EQ(r.className, "TSaveDialog");
        if (path.empty())
            return ui::mrCancel;
        // The file has to be selected before the step returns, since returning mrOk ends the
        // dialog and the command goes on to use the choice.
        qobject_cast<QFileDialog*>(r.widget)->selectFile(QString::fromStdString(path));
        return ui::mrOk;
    };
}

// A subcircuit attachment holding the components written into it.
AnsiString AttachmentOf(const std::function<void(CGuiDoc&)>& fill)
{
    // The inner document is temporary and is gone on return; what survives is its component list
    // as XML, nested as ZQ9, Doc, Cir, Cmps.
    CGuiDoc inner;
    fill(inner);
    CXMLNode root("ZQ9");
    inner.m_doc->m_cmps->SerializeCmps(root.CreateNode("Doc")->CreateNode("Cir")->CreateNode("Cmps"));
    AnsiString text;
    root.WriteToString(text);
    return text;
}

TEST(GuiDocAttach, TextFilesAttachAsLinesAndNoFileAsOneBlank)
{
    WithProgram([] {
        SFolder folder;
        WriteAll(folder.Path("code.c"), "int a;\nb");
        // A null error stands for success and also decides the other expectations: the document
        // becomes modified and no box appears. "int a;\nb" becomes "int a;\r\nb\r\n", so line ends
        // turn into CR LF and the last line gains one. With no file name the result is a single
        // blank, which keeps the attachment from counting as empty.
        const struct {
            const char* name;
            const char* attachment;
            const char* error;  // of "Attach file"
        } cases[] = {
            {"", " ", nullptr},
            {"code.c", "int a;\r\nb\r\n", nullptr},
            {"gone.c", "", "gone.c : file not found"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            CGuiDoc doc;
            folder.Place(doc);
            CCmp* code = AddCmp(doc, "X_C", "X1", mn_CodeFile);
            code->m_file_param = c.name;
            // Built before the command runs so that it catches the error box, if there is one.
            guitest::ModalRecorder boxes;
            doc.AttachmentExecute(code, false, false);
            EXPECT_EQ(code->m_attachment.str(), c.attachment);
            EXPECT_EQ(doc.m_modified, c.error == nullptr);
            // An ASSERT, because the first entry is read below and must exist.
            ASSERT_EQ(boxes.Shown().size(), c.error ? 1u : 0u);
            if (c.error) {
                EXPECT_EQ(boxes.Shown()[0].caption.toStdString(), "Attach file");
                EXPECT_EQ(boxes.Shown()[0].text.toStdString(), c.error);
            }
        }

        // The blank attachment opens as an empty text; an emptied text stays
        // attached.
        CGuiDoc doc;
        CCmp* code = AddCmp(doc, "X_C", "X1", mn_CodeFile);
        doc.AttachmentExecute(code, false, false);
        // What the editor should show next. It starts empty for the blank attachment, and is "y =
        // 1;" on the second pass, where clearing the text stores the blank " " again.
        std::string shown;
        for (const char* typed : {"y = 1;", ""}) {
            CScript script({[&](const ui::ModalRequest& r) {
                EXPECT_EQ(r.className, "TEditCodeForm");
                EXPECT_EQ(r.caption, "Attachment");
                // Mode 2 goes with an attachment; a file opened from disk uses mode 1, as a later
                // test checks.
                EXPECT_EQ(EditCodeForm->m_mode, 2);
                EXPECT_EQ(EditCodeForm->CodeMemo->toPlainText().toStdString(), shown);
                EditCodeForm->CodeMemo->setPlainText(typed);
                return ui::mrOk;
            }});
            doc.OpenFileExecute(nullptr, code);
            EXPECT_TRUE(script.Done());
            EXPECT_EQ(code->m_attachment.str(), *typed ? typed : " ");
            shown = typed;
        }
    });
}

TEST(GuiDocAttach, AMissingSubcircuitFileAttachesNothing)
{
    WithProgram([] {
        SFolder folder;
        CGuiDoc doc;
        folder.Place(doc);
        CCmp* x = AddCmp(doc, "X_B2", "X1");
        // No model was passed to AddCmp, so this makes sure that the type itself starts as a
        // subcircuit before m_subcir is filled in.
        ASSERT_EQ(x->m_model, mn_SubCir);
        x->m_subcir.m_file = "filter";
        // The order matters: answering Yes to the question leads to the file search, and that in
        // turn to the error box, which quotes the name as typed, without a folder.
        CScript script({Box("X1", "Do you want to attach a file to the component?", ui::mrYes),
                        Box("Attach subcircuit", "filter : file not found", ui::mrOk)});
        // With true as the second argument the command asks first; the calls that pass false
        // attach at once.
        doc.AttachmentExecute(x, true, false);
        EXPECT_TRUE(script.Done());
        EXPECT_TRUE(x->m_attachment.IsEmpty());
        // A failed attach must not mark the document as changed.
        EXPECT_FALSE(doc.m_modified);
    });
}

TEST(GuiDocAttach, ADllAttachesAsHexAndABadTextLeavesTheFileAlone)
{
    WithProgram([] {
        SFolder folder;
        WriteAll(folder.Path("mz.dll"), "\x4D\x5A");
        CGuiDoc doc;
        folder.Place(doc);
        CCmp* u = AddCmp(doc, "X_DLL", "U1");
        // Found as a run finds it: ".dll" added, beside the schematic.
        dynamic_cast<CElemDll*>(u)->dll_name = "mz";
        // The last argument chooses between the name as typed, "mz", and the full path of the file
        // that was found.
        EXPECT_EQ(doc.GetCmpFileName(u, false).str(), "mz");
        EXPECT_EQ(doc.GetCmpFileName(u, true).str(), folder.Path("mz.dll"));
        doc.AttachmentExecute(u, false, false);
        EXPECT_EQ(u->m_attachment.str(), "4D5A");

        // The digits are read in pairs: "4d5a7" gives the bytes 4D and 5A, and the 7 left over is
        // dropped. "4G" is rejected before the target is opened, which is why "old" survives. The
        // folder "gone" does not exist, so nothing can be created there and ReadAll gives an empty
        // text.
        const struct {
            const char* attachment;
            const char* target;
            const char* error;   // of "Save attachment"
            const char* reason;  // a failed write's, after the file's name
            std::string file;    // afterwards
        } cases[] = {
            {"4D5A", "out.dll", nullptr, nullptr, "\x4D\x5A"},
            // Either case; an odd last digit is checked and dropped.
            {"4d5a7", "out.dll", nullptr, nullptr, "\x4D\x5A"},
            {"4G", "out.dll", "Invalid format of DLL attachment", nullptr, "old"},
            {"4D5A", "gone/out.dll", "Can't create DLL file", "No such file or directory", ""},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.attachment) + " " + c.target);
            const std::string out = folder.Path(c.target);
            // A failed write reads as message, path, then reason in brackets; a format error is
            // the message alone. The inner brackets build a std::string first, since two plain
            // character pointers cannot be added.
            const std::string error = !c.error    ? std::string()
                                      : c.reason ? c.error + (" " + out) + " (" + c.reason + ")"
                                                 : std::string(c.error);
            // Restored for each case, so that finding "old" afterwards proves that this very save
            // left the file untouched.
            WriteAll(folder.Path("out.dll"), "old");
            u->m_attachment = c.attachment;
            // Checks how the dialog was set up, then hands the same request to SaveAs for the
            // answer. The dialog is expected to start in the schematic's folder.
            std::vector<CScript::Step> steps = {[&](const ui::ModalRequest& r) {
                EXPECT_EQ(r.caption, "Save attachment: U1");
                auto* dialog = qobject_cast<QFileDialog*>(r.widget);
                EXPECT_EQ(dialog->defaultSuffix(), "dll");
                EXPECT_EQ(dialog->directory().absolutePath(), folder.dir.path());
                return SaveAs(out)(r);
            }};
            // The error box is queued just for failing cases, so a missing box and a surplus one
            // both fail the test.
            if (c.error)
                steps.push_back(Box("Save attachment", error, ui::mrOk));
            CScript script(steps);
            EXPECT_EQ(doc.SaveAttachmentExecute(u), c.error == nullptr);
            EXPECT_TRUE(script.Done());
            EXPECT_EQ(ReadAll(out), c.file);
        }
    });
}

TEST(GuiDocAttach, RemovingAsksFirstAndAFailedSaveKeepsTheAttachment)
{
    WithProgram([] {
        // Cancelling at either dialog must keep the text, as it would otherwise be lost without
        // having been saved. Answering No drops it without a save dialog.
        const struct {
            const char* label;
            std::vector<CScript::Step> steps;
            bool kept;
        } cases[] = {
            {"cancel", {Box("Remove attachment", "Do you want to save attachment before removing it?", ui::mrCancel)}, true},
            {"yes, save cancelled",
             {Box("Remove attachment", "Do you want to save attachment before removing it?", ui::mrYes), SaveAs("")},
             true},
            {"no", {Box("Remove attachment", "Do you want to save attachment before removing it?", ui::mrNo)}, false},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.label);
            CGuiDoc doc;
            CCmp* code = AddCmp(doc, "X_C", "X1", mn_CodeFile);
            code->m_attachment = "int a;\r\n";
            CScript script(c.steps);
            // The same call that offers to attach when there is no attachment offers to remove one
            // when it is there.
            doc.AttachmentExecute(code, true, false);
            EXPECT_TRUE(script.Done());
            EXPECT_EQ(code->m_attachment.str(), c.kept ? "int a;\r\n" : "");
            EXPECT_EQ(doc.m_modified, !c.kept);
        }
    });
}

TEST(GuiDocAttach, TheOpenItemFollowsModelAndAttachment)
{
    WithProgram([] {
        CGuiDoc doc;
        // The attachment decides before the model: a code file reads "Open file" when empty, but
        // "Open attachment" even for the blank " ". An attached DLL has nothing to open and stays
        // disabled. For a protected component the item is disabled and its caption is left alone.
        const struct {
            const char* type;
            int model;
            const char* attachment;
            bool protect;
            const char* caption;
            bool enabled;
        } cases[] = {
            {"X_C", mn_CodeFile, "", false, "Open file", true},
            {"X_C", mn_CodeFile, " ", false, "Open attachment", true},
            {"V_V", mn_File, "", false, "Open file", true},
            {"X_B2", mn_SubCir, "", false, "Open subcircuit", true},
            {"X_B2", mn_SubCir, "<ZQ9/>", false, "Open attachment", true},
            {"X_DLL", mn_DLL, "4D5A", false, "Open", false},
            {"R_R", 0, "", false, "Open", false},
            {"X_C", mn_CodeFile, "", true, "unchanged", false},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.type) + " " + c.attachment);
            CCmp* cmp = AddCmp(doc, c.type, "Q1", c.model);
            cmp->m_attachment = c.attachment;
            cmp->m_encrypted = c.protect;
            // Preset to a marker, so that a caption the call never wrote can be told from one it
            // set.
            AnsiString caption = "unchanged";
            EXPECT_EQ(doc.OpenFileUpdate(cmp, caption), c.enabled);
            EXPECT_EQ(caption.str(), c.caption);
        }
        AnsiString caption;
        // No selected component is a valid input and simply disables the item.
        EXPECT_FALSE(doc.OpenFileUpdate(nullptr, caption));
    });
}

TEST(GuiDocAttach, EditorsWriteBackTheirTextAndKeepTypedFileNames)
{
    WithProgram([] {
        SFolder folder;
        WriteAll(folder.Path("code.c"), "int a;\n");
        CGuiDoc doc;
        folder.Place(doc);

        // A file opened and closed with OK keeps its relative name.
        CCmp* code = AddCmp(doc, "X_C", "X1", mn_CodeFile);
        code->m_file_param = "code.c";
        {
            // This script lives in its own block so that its handler is removed before the next
            // script installs another.
            CScript script({[&](const ui::ModalRequest& r) {
                EXPECT_EQ(r.caption.toStdString(), folder.Path("code.c"));
                EXPECT_EQ(EditCodeForm->m_mode, 1);
                EXPECT_EQ(EditCodeForm->CodeMemo->toPlainText(), "int a;\n");
                return ui::mrOk;
            }});
            doc.OpenFileExecute(nullptr, code);
        }
        // The editor's caption shows the full path, but that path must not replace the relative
        // name in the component, nor mark the document as modified.
        EXPECT_EQ(code->m_file_param.str(), "code.c");
        EXPECT_FALSE(doc.m_modified);

        // The list editor sees the attached lines as comma text and gives
        // lines back.
        CCmp* v = AddCmp(doc, "V_V", "V1", mn_File);
        v->m_attachment = "0,1\r\n1,2\r\n";
        CScript script({[&](const ui::ModalRequest& r) {
            EXPECT_EQ(r.caption, "Attachment");
            EXPECT_EQ(EditListStringsForm->m_text.str(), "\"0,1\",\"1,2\"");
            EXPECT_EQ(EditListStringsForm->m_kind, 4);
            EXPECT_TRUE(EditListStringsForm->m_keepLines);
            EXPECT_EQ(EditListStringsForm->m_doc, doc.m_doc);
            // Stands for the user's edit. On OK the quoted items become lines again, each ended by
            // CR LF.
            EditListStringsForm->m_text = "\"0,5\",\"2,7\"";
            return ui::mrOk;
        }});
        doc.OpenFileExecute(nullptr, v);
        EXPECT_EQ(v->m_attachment.str(), "0,5\r\n2,7\r\n");
        EXPECT_TRUE(doc.m_modified);
    });
}

TEST(GuiDocAttach, ASubcircuitAttachmentOpensAsItsOwnDocumentAndSavesBack)
{
    WithProgram([] {
        auto* parent = new CGuiDoc;  // the main window frees its documents
        MainForm->m_guiDocs->Add(parent);
        // The document opened from the attachment takes over as the active one, which is how the
        // test gets hold of it below.
        MainForm->m_activeGuiDoc = parent;
        parent->m_doc->m_doc_name = "amp";
        parent->m_doc->m_dllAllowed = false;
        CCmp* x = AddCmp(*parent, "X_B2", "X1");
        parent->AttachmentExecute(x, false, false);
        // Searching backwards from position 0 can match nowhere but at the start, so this tests
        // for a prefix. The component names no file, and still receives a complete document as its
        // attachment.
        ASSERT_EQ(x->m_attachment.str().rfind("<ZQ9>", 0), 0u) << x->m_attachment.str();
        EXPECT_NE(x->m_attachment.str().find("<Doc"), std::string::npos);

        ASSERT_TRUE(parent->OpenAttachedDoc(x));
        CGuiDoc* child = MainForm->m_activeGuiDoc;
        ASSERT_NE(child, parent);
        // The name is made of the parent's name, the component's name and "Attachment". The child
        // has no file of its own and keeps the parent's name and handle and the component's id as
        // its way back.
        EXPECT_EQ(child->m_doc->m_doc_name.str(), "amp.X1.Attachment");
        EXPECT_TRUE(child->m_doc->m_doc_file.IsEmpty());
        EXPECT_EQ(child->m_parentDocName.str(), "amp");
        EXPECT_EQ(child->m_parentCmpId, x->m_id);
        EXPECT_EQ(child->m_parentHandle, parent->m_doc->m_handle);
        // The DLL permission refused in the parent carries over, so opening an attachment does not
        // lift it.
        EXPECT_FALSE(child->m_doc->m_dllAllowed);
        EXPECT_EQ(ElemWinForm->m_doc, child);

        AddCmp(*child, "R_R", "R7");
        child->m_modified = true;
        // Cleared so that the flag found below can come from the save alone: saving moves the
        // unsaved change from the child to the parent.
        parent->m_modified = false;
        child->SaveGuiDocToAttachment(x);
        EXPECT_NE(x->m_attachment.str().find("R7"), std::string::npos);
        EXPECT_FALSE(child->m_modified);
        EXPECT_TRUE(parent->m_modified);

        // An attachment that does not read leaves no document behind.
        const int count = MainForm->m_guiDocs->Count();
        // The elements are never closed, so the text cannot be read as XML. The open must fail,
        // leave the number of documents as it was and keep the broken text in the component.
        x->m_attachment = "<ZQ9><Doc>";
        CScript script({Box("Open attachment", "Attachment : wrong file format", ui::mrOk)});
        EXPECT_FALSE(parent->OpenAttachedDoc(x));
        EXPECT_EQ(MainForm->m_guiDocs->Count(), count);
        EXPECT_EQ(MainForm->m_activeGuiDoc, parent);
        EXPECT_EQ(x->m_attachment.str(), "<ZQ9><Doc>");
    });
}

TEST(GuiDocAttach, DllComponentsAreAskedAboutOnce)
{
    WithProgram([] {
        // One question covers the whole schematic. A DLL component inside an attachment is listed
        // with its subcircuit's name in front, so U2 within X1 reads X1.U2.
        const std::string text = "This schematic contains DLL components (U1, X1.U2).\n"
                                 "They run as native code when the schematic is simulated.\nAllow them?";
        // Each answer gets a new document, so the first decision cannot affect the second.
        for (int answer : {ui::mrYes, ui::mrNo}) {
            CGuiDoc doc;
            AddCmp(doc, "X_DLL", "U1");
            AddCmp(doc, "X_B2", "X1")->m_attachment =
                AttachmentOf([](CGuiDoc& inner) { AddCmp(inner, "X_DLL", "U2"); });
            CScript script({Box("DLL component", text, answer)});
            doc.AskDllConsent();
            EXPECT_TRUE(script.Done());
            EXPECT_EQ(doc.m_doc->m_dllAllowed, answer == ui::mrYes);
        }
        // Nothing to ask about: no question.
        CGuiDoc plain;
        AddCmp(plain, "R_R", "R1");
        AddCmp(plain, "X_B2", "X1")->m_attachment = AttachmentOf([](CGuiDoc& inner) { AddCmp(inner, "R_R", "R2"); });
        plain.AskDllConsent();
        // With no DLL component at either level the permission is simply granted.
        EXPECT_TRUE(plain.m_doc->m_dllAllowed);
    });
}

}  // namespace gui_doc_attach_test
