/*
 * Drives the main form through the life of its documents: opening, saving, closing, the recent
 * list, attachments and the size of new windows. Each test runs its body inside WithProgram and
 * begins with FreshDocuments, because the tests share the global MainForm with its document list,
 * active document and recent list. The steps call MainForm's methods or trigger its actions, while
 * a ModalRecorder or ScopedModalHandler answers the dialogs they raise. The outcome is read back
 * through DocNames, Recent and the files in a temporary folder. A failed ASSERT inside a
 * WithProgram body leaves only that lambda, so code after the call still runs.
 */
#include "GuiTest.h"

#include "Action.h"
#include "CirWin.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Doc.h"
#include "FreqThread.h"
#include "GuiDoc.h"
#include "Main.h"
#include "Modal.h"
#include "Mouse.h"
#include "PaintBox.h"
#include "Password.h"
#include "Preferences.h"
#include "TList.h"
#include "TStringList.h"
#include "Tran.h"
#include "TranThread.h"
#include "TranWin.h"

#include <QByteArray>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QToolBar>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace main_docs_test {

using guitest::WithProgram;


// Names in the order of the document list, so one comparison checks count, order and content.
// m_doc_name is the bare name: the file a.zq9 appears here as "a".
std::vector<std::string> DocNames()
{
    std::vector<std::string> names;
    for (int i = 0; i < MainForm->GetGuiDocCount(); ++i)
        names.push_back(MainForm->GetGuiDoc(i)->m_doc->m_doc_name.str());
    return names;
}

// Full paths from index 0 down. The newest name stands at index 0, so opening a and then b gives
// {b, a}.
std::vector<std::string> Recent()
{
    std::vector<std::string> list;
    for (int i = 0; i < MainForm->m_mruList->Count(); ++i)
        list.push_back(MainForm->m_mruList->Strings[i].str());
    return list;
}

// A copy of a schematic that opens without a word, under name.
std::string Schematic(const guitest::TempFile& dir, const char* name)
{
    const std::string path = dir.folder + "/" + name;
    // Without the overwrite option copy_file throws when the folder already holds a file of that
    // name.
    std::filesystem::copy_file(guitest::Fixture("gui/every_node.zq9"), path,
                               std::filesystem::copy_options::overwrite_existing);
    return path;
}

// In the first round the new document is unedited and gives way to the file, which leaves {a}. In
// the second it is marked as edited and stays, which leaves {a, zq3, b}.
TEST(MainDocs, OpeningReplacesOnlyTheUntouchedFirstDocument)
{
    WithProgram([] {
        guitest::FreshDocuments();
        guitest::TempFile dir("x");
        const std::string a = Schematic(dir, "a.zq9");
        const std::string b = Schematic(dir, "b.zq9");
        ASSERT_TRUE(MainForm->FileNewDoc());
        ASSERT_TRUE(MainForm->OpenGuiDocMain(a.c_str(), false));
        EXPECT_EQ(DocNames(), (std::vector<std::string>{"a"}));
        EXPECT_EQ(MainForm->m_activeGuiDoc, MainForm->GetGuiDoc(0));
        // One docked schematic window: zq1's went with it.
        EXPECT_EQ(MainForm->MdiArea()->subWindowList().size(), 1);

        // This document is expected to be zq3: the number of the replaced zq1 is not given out
        // again, and zq2 has been used up by the time it is made.
        ASSERT_TRUE(MainForm->FileNewDoc());
        // Set by hand in place of a real edit.
        MainForm->m_activeGuiDoc->m_modified = true;
        ASSERT_TRUE(MainForm->OpenGuiDocMain(b.c_str(), false));
        // Edited: it stays, and the file follows it.
        EXPECT_EQ(DocNames(), (std::vector<std::string>{"a", "zq3", "b"}));
        EXPECT_EQ(MainForm->m_activeGuiDoc->m_doc->m_doc_name.str(), "b");
        EXPECT_EQ(Recent(), (std::vector<std::string>{b, a}));
    });
}

// Three ways an open can fail: no such file, a document that cannot be created, and a recent entry
// whose file is gone. None of them may leave a document behind.
TEST(MainDocs, OpenErrors)
{
    WithProgram([] {
        guitest::FreshDocuments();
        guitest::TempFile dir("x");
        // A name without an extension gets .zq9 added, so "none" is reported as "none.zq9". An
        // extension in capitals counts as present and is kept, so "none.ZQ9" does not become
        // "none.ZQ9.zq9".
        const struct {
            std::string name, shown;
        } cases[] = {
            {dir.folder + "/none", dir.folder + "/none.zq9"},
            {dir.folder + "/none.ZQ9", dir.folder + "/none.ZQ9"},
        };
        for (const auto& c : cases) {
            // Made inside the loop, so each case counts its own boxes from zero.
            guitest::ModalRecorder boxes;
            EXPECT_FALSE(MainForm->OpenGuiDocMain(c.name.c_str(), false));
            // An ASSERT, since the lines below index the first box and must not run on an empty
            // list.
            ASSERT_EQ(boxes.Shown().size(), 1u);
            EXPECT_EQ(boxes.Shown()[0].caption, "Open");
            EXPECT_EQ(boxes.Shown()[0].text.toStdString(), "File not found:\n" + c.shown);
            // Silent: the same answer and no box.
            guitest::ModalRecorder none;
            EXPECT_FALSE(MainForm->OpenGuiDocMain(c.name.c_str(), true));
            EXPECT_TRUE(none.Shown().empty());
        }
        EXPECT_EQ(MainForm->GetGuiDocCount(), 0);

        const std::string a = Schematic(dir, "a.zq9");
        // Replaces the way new documents are made with one that yields a document lacking m_freq.
        // The open has to notice the incomplete document and give up. The pointer is nulled after
        // the delete so that the document does not keep a dangling one.
        CGuiDoc::s_newDoc = [] {
            auto* d = new CDoc;
            delete d->m_freq;
            d->m_freq = nullptr;
            return d;
        };
        {
            guitest::ModalRecorder boxes;
            EXPECT_FALSE(MainForm->OpenGuiDocMain(a.c_str(), false));
            ASSERT_EQ(boxes.Shown().size(), 1u);
            EXPECT_EQ(boxes.Shown()[0].caption, "Open");
            EXPECT_EQ(boxes.Shown()[0].text, "Cannot create new document");
        }
        // The hook is static and outlives the block. It has to be cleared before the recent-file
        // clicks below, which need a complete document.
        CGuiDoc::s_newDoc = nullptr;
        EXPECT_EQ(MainForm->m_activeGuiDoc, nullptr);
        EXPECT_EQ(MainForm->GetGuiDocCount(), 0);
        // An index outside the list gives null, below it as well as past its end; with no
        // documents open, 0 is already past the end.
        EXPECT_EQ(MainForm->GetGuiDoc(-1), nullptr);
        EXPECT_EQ(MainForm->GetGuiDoc(0), nullptr);

        // A recent file that cannot be opened leaves the list.
        MainForm->m_mruList->Add(a.c_str());
        // Add on the list itself appends, unlike AddMRU, which puts a name in front. So a.zq9 is
        // index 0 and gone.zq9 index 1, the numbers passed to the clicks below.
        MainForm->m_mruList->Add((dir.folder + "/gone.zq9").c_str());
        guitest::ModalRecorder boxes;
        MainForm->FileMRUItemClick(1);
        EXPECT_EQ(Recent(), (std::vector<std::string>{a}));
        MainForm->FileMRUItemClick(0);
        EXPECT_EQ(DocNames(), (std::vector<std::string>{"a"}));
        // Opening a name that is already listed leaves one entry, not two.
        EXPECT_EQ(Recent(), (std::vector<std::string>{a}));
    });
}

// The names are made up and no such files exist: AddMRU is given paths only, so the order and the
// limit can be tested without a disk.
TEST(MainDocs, TheRecentList)
{
    WithProgram([] {
        guitest::FreshDocuments();
        // One more than the list holds. Names go in at the front, so after 51 of them f51 is
        // first, f1 has dropped off the end and f2 is last.
        for (int i = 1; i <= 51; ++i)
            MainForm->AddMRU(("/d/f" + std::to_string(i) + ".zq9").c_str());
        ASSERT_EQ(MainForm->m_mruList->Count(), 50);
        EXPECT_EQ(Recent().front(), "/d/f51.zq9");
        EXPECT_EQ(Recent().back(), "/d/f2.zq9");  // the oldest went
        // A name already listed moves to the front and is not added twice: the count stays 50 and
        // f51 slips from index 0 to index 1.
        MainForm->AddMRU("/d/f30.zq9");
        EXPECT_EQ(MainForm->m_mruList->Count(), 50);
        EXPECT_EQ(Recent().front(), "/d/f30.zq9");
        EXPECT_EQ(MainForm->m_mruList->IndexOf("/d/f30.zq9"), 0);
        EXPECT_EQ(Recent()[1], "/d/f51.zq9");

        // File names on this system are case sensitive: two files.
        MainForm->m_mruList->Clear();
        MainForm->AddMRU("/d/A.zq9");
        MainForm->AddMRU("/d/a.zq9");
        EXPECT_EQ(Recent(), (std::vector<std::string>{"/d/a.zq9", "/d/A.zq9"}));
        // Backups never enter.
        MainForm->AddMRU("/d/b.zq9~");
        EXPECT_EQ(MainForm->m_mruList->Count(), 2);
    });
}

// A backup can be opened, but a plain save must not write to the backup's name. SaveGuiDocMain
// therefore turns into Save As, and only the chosen name reaches the recent list.
TEST(MainDocs, ABackupAsksForANameOnSave)
{
    WithProgram([] {
        guitest::FreshDocuments();
        guitest::TempFile dir("x");
        const std::string backup = Schematic(dir, "a.zq9~");
        ASSERT_TRUE(MainForm->OpenGuiDocMain(backup.c_str(), false));
        EXPECT_TRUE(Recent().empty());
        CGuiDoc* doc = MainForm->m_activeGuiDoc;
        const std::string out = dir.folder + "/saved.zq9";
        std::vector<QString> captions;
        // Records the caption of each dialog before answering it with the chosen path, so the
        // count below proves that exactly one dialog came up.
        ui::ScopedModalHandler answer([&](const ui::ModalRequest& r) {
            captions.push_back(r.caption);
            return guitest::ChooseFile(r, out);
        });
        EXPECT_TRUE(MainForm->SaveGuiDocMain(doc));
        ASSERT_EQ(captions.size(), 1u);
        // The document made from a.zq9~ is called "a": neither the extension nor the tilde is part
        // of its name.
        EXPECT_EQ(captions[0], "Save a As");
        EXPECT_TRUE(std::filesystem::exists(out));
        EXPECT_EQ(Recent(), (std::vector<std::string>{out}));
        // After the save the document belongs to the new file, no longer to the backup.
        EXPECT_EQ(doc->m_doc->m_doc_file.str(), out);
    });
}

// Latin-1 "café" on a UTF-8 system: Qt's dialog lists it with U+FFFD.
TEST(MainDocs, ANameThatIsNotTextOpensFromTheDialogAndSavesUnderItself)
{
    WithProgram([] {
        guitest::FreshDocuments();
        guitest::TempFile dir("x");
        // The byte E9 alone is not valid UTF-8. The name is kept as a std::string because that
        // holds the raw bytes, which a QString made from them would lose.
        const std::string name = Schematic(dir, "caf\xE9.zq9");
        const std::string before = guitest::ReadAll(name);
        std::vector<QString> shown;
        {
            ui::ScopedModalHandler answer([&](const ui::ModalRequest& r) {
                shown.push_back(r.className);
                auto* dialog = qobject_cast<QFileDialog*>(r.widget);
                // A dialog of another kind is let through with OK; its class name is still
                // recorded, so the check on shown fails.
                if (!dialog)
                    return int(ui::mrOk);
                // Selects the name in the form the dialog lists it, with the replacement
                // character. The program has to find its way back from there to the real bytes,
                // which the check of m_doc_file confirms.
                dialog->selectFile(QFile::decodeName(QByteArray(name.c_str())));
                // QFileDialog's own accept is protected, so it is called through the base class,
                // where it is public and virtual. It may refuse the selection and stay open, hence
                // the look at result() afterwards.
                static_cast<QDialog*>(dialog)->accept();  // as the Open button does
                return dialog->result() == QDialog::Accepted ? int(ui::mrOk) : int(ui::mrCancel);
            });
            // A disabled action ignores trigger(), so the enabled states have to be current first.
            ui::UpdateActionsNow();  // as the idle update does
            MainForm->FindAction("FileOpenDocAction")->trigger();
        }
        ASSERT_EQ(shown, std::vector<QString>{"TOpenDialog"});
        CGuiDoc* doc = MainForm->m_activeGuiDoc;
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->m_doc->m_doc_file.str(), name);
        EXPECT_EQ(Recent(), (std::vector<std::string>{name}));

        // A word that can be searched for in the saved file, to prove that the new content was
        // written there.
        doc->m_title = "changed";
        doc->m_modified = true;
        {
            guitest::ModalRecorder none;
            ui::UpdateActionsNow();  // as the idle update does
            MainForm->FindAction("FileSaveDocAction")->trigger();
            EXPECT_TRUE(none.Shown().empty());
        }
        EXPECT_FALSE(doc->m_modified);
        EXPECT_NE(guitest::ReadAll(name).find("changed"), std::string::npos);
        // The old one became its backup; no file under another spelling.
        EXPECT_EQ(guitest::ReadAll(name + "~"), before);
        std::vector<std::string> files;
        for (const auto& e : std::filesystem::directory_iterator(dir.folder))
            files.push_back(e.path().filename().string());
        // directory_iterator gives no fixed order, so the names are sorted before they are
        // compared.
        std::sort(files.begin(), files.end());
        EXPECT_EQ(files, (std::vector<std::string>{"caf\xE9.zq9", "caf\xE9.zq9~"}));
    });
}

// A save the system refuses says why, and the file stays as it was.
TEST(MainDocs, AFailedSaveSaysWhyAndKeepsTheFile)
{
    WithProgram([] {
        guitest::FreshDocuments();
        guitest::TempFile dir("x");
        // Too long a name for the new file that would go beside it.
        const std::string name = Schematic(dir, (std::string(240, 'n') + ".zq9").c_str());
        const std::string before = guitest::ReadAll(name);
        ASSERT_TRUE(MainForm->OpenGuiDocMain(name.c_str(), false));
        CGuiDoc* doc = MainForm->m_activeGuiDoc;
        doc->m_title = "changed";
        doc->m_modified = true;
        // Outlives the recorder, so the boxes can be checked after the block has ended.
        std::vector<guitest::ShownBox> boxes;
        {
            guitest::ModalRecorder recorder;
            ui::UpdateActionsNow();  // as the idle update does
            MainForm->FindAction("FileSaveDocAction")->trigger();
            boxes = recorder.Shown();
        }
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "Save");
        EXPECT_EQ(boxes[0].text.toStdString(), name + " : error saving file (File name too long)");
        // The document still counts as edited, so the change in memory is not taken for saved.
        EXPECT_TRUE(doc->m_modified);
        EXPECT_EQ(guitest::ReadAll(name), before);
        // A count of one shows that the failed save left neither a half-written file nor a backup.
        int files = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.folder))
            ++files;
        EXPECT_EQ(files, 1);
        // Cleared so that the document does not count as unsaved when the program is taken down.
        doc->m_modified = false;
    });
}

// SaveGuiDocMainAs takes the wanted encryption as an argument, while the document keeps its own
// flag. When the save does not happen the flag must be as before, or the next plain save would use
// the wrong form.
TEST(MainDocs, ACancelledSaveAsKeepsTheEncryption)
{
    WithProgram([] {
        guitest::FreshDocuments();
        guitest::TempFile dir("x");
        ASSERT_TRUE(MainForm->CreateNewDoc());
        CGuiDoc* doc = MainForm->m_activeGuiDoc;
        const std::string out = dir.folder + "/e.zq9";
        // Read as the flag before, the flag asked for, and which dialog is cancelled. {true,
        // false, true} is an encrypted document to be saved plain whose file dialog is cancelled:
        // it must stay encrypted.
        const struct {
            bool was, encrypted;
            bool cancelFile;  // else the password dialog is cancelled
        } cases[] = {{true, false, true}, {false, true, true}, {true, true, false}, {false, true, false}};
        for (const auto& c : cases) {
            doc->m_encrypted = c.was;
            ui::ScopedModalHandler answer([&](const ui::ModalRequest& r) {
                // The password form is told apart by its pointer; other requests are taken as the
                // file dialog, where an empty path stands for cancelling.
                if (r.widget == PasswordForm)
                    return static_cast<int>(ui::mrCancel);
                return guitest::ChooseFile(r, c.cancelFile ? std::string() : out);
            });
            EXPECT_FALSE(MainForm->SaveGuiDocMainAs(doc, c.encrypted));
            EXPECT_EQ(doc->m_encrypted, c.was);
            EXPECT_FALSE(std::filesystem::exists(out));
        }
        // An empty password saves nothing either.
        ui::ScopedModalHandler answer([&](const ui::ModalRequest& r) {
            // OK is pressed with nothing typed in, so the password is empty though the dialog was
            // accepted.
            if (r.widget == PasswordForm)
                return static_cast<int>(ui::mrOk);
            return guitest::ChooseFile(r, out);
        });
        // Starts as false, so a flag left set by the refused save would show.
        doc->m_encrypted = false;
        EXPECT_FALSE(MainForm->SaveGuiDocMainAs(doc, true));
        EXPECT_FALSE(doc->m_encrypted);
        EXPECT_FALSE(std::filesystem::exists(out));
    });
}

// Traced by index: {zq1, zq2, zq3, zq4} loses 0 and zq2 becomes active; {zq2, zq3, zq4} loses 2
// and zq3 does; {zq2, zq3} loses 1 and zq2 does; the last close leaves nothing active.
TEST(MainDocs, ClosingActivatesANeighbour)
{
    WithProgram([] {
        guitest::FreshDocuments();
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(MainForm->FileNewDoc());
        ASSERT_EQ(DocNames(), (std::vector<std::string>{"zq1", "zq2", "zq3", "zq4"}));
        // FileClose acts on the active document, so the chosen one is shown first and checked to
        // be active. A failed ASSERT in here leaves only this lambda, and the test goes on.
        auto closeDoc = [](int index) {
            CGuiDoc* doc = MainForm->GetGuiDoc(index);
            doc->m_cirWin->ShowForm();
            ASSERT_EQ(MainForm->m_activeGuiDoc, doc);
            ASSERT_TRUE(MainForm->FileClose(true));
        };
        closeDoc(0);  // the first: its right neighbour
        EXPECT_EQ(DocNames(), (std::vector<std::string>{"zq2", "zq3", "zq4"}));
        EXPECT_EQ(MainForm->m_activeGuiDoc->m_doc->m_doc_name.str(), "zq2");
        closeDoc(2);  // any other: its left neighbour
        EXPECT_EQ(MainForm->m_activeGuiDoc->m_doc->m_doc_name.str(), "zq3");
        closeDoc(1);
        EXPECT_EQ(MainForm->m_activeGuiDoc->m_doc->m_doc_name.str(), "zq2");
        closeDoc(0);
        EXPECT_EQ(MainForm->m_activeGuiDoc, nullptr);
        EXPECT_EQ(MainForm->m_activeWinKind, 0);
        EXPECT_EQ(MainForm->GetGuiDocCount(), 0);
        EXPECT_TRUE(MainForm->MdiArea()->subWindowList().isEmpty());
        // With nothing open there is nothing to close, and the answer is false.
        EXPECT_FALSE(MainForm->FileClose(false));
    });
}

// A click on the navigation bar, where the user's pointer is.
void ClickBar(const TRect& r)
{
    // The middle of the rectangle, less the bar's horizontal scroll. With left 100, right 140 and
    // an offset of 30 the click lands at x = 120 - 30 = 90. The rectangle is in the coordinates of
    // the whole bar, the click in those of the visible widget.
    const QPoint local((r.left + r.right) / 2 - MainForm->m_navOffset, (r.top + r.bottom) / 2);
    const QPoint global = MainForm->NavigationPaintBox->mapToGlobal(local);
    // A synthetic click does not move the real pointer, so code that asks ui::Mouse is given the
    // same place in screen coordinates. ClearPos ends this after the click.
    ui::Mouse::SetPos(TPoint{global.x(), global.y()});
    QTest::mouseClick(MainForm->NavigationPaintBox, Qt::LeftButton, {}, local);
    ui::Mouse::ClearPos();
}

// Run data named on the command line is a document without a schematic
// window (this file's data does not load; the document stays): it
// activates through its icon and closes by each of the ways a document
// closes.
TEST(MainDocs, RunDataOpenedAloneClosesAndActivatesLikeAnyDocument)
{
    const std::string data = guitest::Fixture("xml_tran_root.zqt");
    const struct {
        const char* how;
        std::function<void(CGuiDoc*)> close;
    } cases[] = {
        {"File > Close",
         [](CGuiDoc*) {
             // As the menu's opening does.
             ui::UpdateActionsNow();
             MainForm->findChild<ui::TAction*>("FileCloseDocAction")->trigger();
         }},
        {"its close box", [](CGuiDoc* doc) { ClickBar(doc->m_navBar.m_closeRect); }},
        {"its graph window's close", [](CGuiDoc* doc) { doc->m_tranWin->SubWindow()->close(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // A new program for each case, since each one ends by closing the document it tests.
        WithProgram([&] {
            // Made before the command line is handled, so that a message about the data is
            // recorded and does not wait for a user.
            guitest::ModalRecorder boxes;
            guitest::FreshDocuments();
            ASSERT_TRUE(MainForm->FileNewDoc());
            CGuiDoc* schematic = MainForm->m_activeGuiDoc;
            MainForm->ProcessCommandLine({QString::fromStdString(data)});
            ASSERT_EQ(MainForm->GetGuiDocCount(), 2);
            CGuiDoc* run = MainForm->m_activeGuiDoc;
            ASSERT_NE(run, schematic);
            ASSERT_EQ(run->m_cirWin, nullptr);
            ASSERT_NE(run->m_tranWin, nullptr);

            // The schematic is made active first; otherwise the click on the other document's icon
            // would change nothing and prove nothing.
            schematic->m_cirWin->ShowForm();
            ASSERT_EQ(MainForm->m_activeGuiDoc, schematic);
            // ClickBar uses rectangles stored in m_navBar, so the bar is put out again before they
            // are read, here and before the close below.
            MainForm->OutNavigationBar(true);
            ClickBar(run->m_navBar.m_itemRect);
            EXPECT_EQ(MainForm->m_activeGuiDoc, run);
            EXPECT_EQ(MainForm->MdiArea()->activeSubWindow(), run->m_tranWin->SubWindow());

            MainForm->OutNavigationBar(true);
            c.close(run);
            // A close may finish only once events have run, so the count is polled for up to two
            // seconds.
            EXPECT_TRUE(QTest::qWaitFor([] { return MainForm->GetGuiDocCount() == 1; }, 2000));
            EXPECT_EQ(MainForm->GetGuiDoc(0), schematic);
        });
    }
}

// Every name entering the recent list is absolute and canonical, as the
// document keeps it, also for a file named relative to the current folder.
TEST(MainDocs, ARelativeNameEntersTheRecentListAbsolute)
{
    // Made outside WithProgram, because the one folder serves all three runs.
    guitest::TempFile dir("unused");
    const std::string file = Schematic(dir, "rlc.zq9");
    // The folder must exist for "./sub/../rlc.zq9" to resolve: the file system walks through sub
    // before it goes back up.
    std::filesystem::create_directory(dir.folder + "/sub");
    // The current folder belongs to the whole process, so it is kept here and put back at the end;
    // relative names in later tests would otherwise start from a deleted folder.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.folder);
    // The temporary folder may itself be reached through a symbolic link, so the expected path is
    // resolved too and not just joined together.
    const std::string canonical = std::filesystem::canonical(file).string();
    for (const char* given : {"rlc.zq9", "./sub/../rlc.zq9", "sub/./../rlc.zq9"}) {
        SCOPED_TRACE(given);
        WithProgram([&] {
            guitest::FreshDocuments();
            MainForm->ProcessCommandLine({QString::fromLatin1(given)});
            ASSERT_NE(MainForm->m_activeGuiDoc, nullptr);
            EXPECT_EQ(MainForm->m_activeGuiDoc->m_doc->m_doc_file.str(), canonical);
            EXPECT_EQ(Recent(), std::vector<std::string>{canonical});
        });
    }
    std::filesystem::current_path(before);
}

// The two analyses are treated differently on close: a frequency run blocks it with a message, a
// transient does not.
TEST(MainDocs, ARunningAnalysisAndClose)
{
    WithProgram([] {
        guitest::FreshDocuments();
        ASSERT_TRUE(MainForm->FileNewDoc());
        CGuiDoc* doc = MainForm->m_activeGuiDoc;
        // Having m_freqThread set is enough for the document to count as running; no sweep needs
        // to be under way.
        doc->m_freqThread = guitest::IdleThread<CFreqThread>(*doc);
        {
            guitest::ModalRecorder boxes;
            EXPECT_FALSE(MainForm->FileClose(true));
            ASSERT_EQ(boxes.Shown().size(), 1u);
            EXPECT_EQ(boxes.Shown()[0].caption, "Close");
            EXPECT_EQ(boxes.Shown()[0].text, "Cannot close document: simulation is running");
        }
        // Taken away again, or the second close would be refused as well.
        doc->m_freqThread = nullptr;
        EXPECT_EQ(MainForm->GetGuiDocCount(), 1);
        // A transient is stopped, then the document closes.
        doc->m_tranThread = new CTranThread(doc);
        EXPECT_TRUE(MainForm->FileClose(true));
        EXPECT_EQ(MainForm->GetGuiDocCount(), 0);
    });
}

// Both parents are called "amp" and both components X1, so names cannot tell them apart. A search
// by name in list order would meet parents[0] first, which is why the second parent's attachment
// is the one edited.
TEST(MainDocs, AttachmentsGoBackToTheirOwnParent)
{
    WithProgram([] {
        guitest::FreshDocuments();
        // Two parents of the same name, each with a subcircuit X1.
        CGuiDoc* parents[2];
        CCmp* x[2];
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(MainForm->FileNewDoc());
            parents[i] = MainForm->m_activeGuiDoc;
            parents[i]->m_doc->m_doc_name = "amp";
            x[i] = parents[i]->m_doc->m_cmps->AddCmp("X_B2");
            x[i]->m_name = "X1";
            parents[i]->AttachmentExecute(x[i], false, false);
        }
        // The attachment holds the subcircuit as text, so a plain comparison shows whether the
        // wrong parent was written to.
        const AnsiString before = x[0]->m_attachment;
        ASSERT_TRUE(parents[1]->OpenAttachedDoc(x[1]));
        CGuiDoc* child = MainForm->m_activeGuiDoc;
        CCmp* r = child->m_doc->m_cmps->AddCmp("R_R");
        // R7 is a marker to look for in the attachment's text after the write-back.
        r->m_name = "R7";
        child->m_modified = true;
        // The close query's Yes writes it back, and the document goes.
        guitest::ModalRecorder yes(ui::mrYes);
        EXPECT_TRUE(child->m_cirWin->CloseForm());
        EXPECT_EQ(yes.Shown().size(), 1u);
        EXPECT_NE(x[1]->m_attachment.str().find("R7"), std::string::npos);
        EXPECT_EQ(x[0]->m_attachment, before);
        // Only the two parents are left: the child is gone.
        EXPECT_EQ(MainForm->GetGuiDocCount(), 2);

        // With its parent closed the attachment has nowhere to go.
        ASSERT_TRUE(parents[0]->OpenAttachedDoc(x[0]));
        child = MainForm->m_activeGuiDoc;
        // Cleared so that the parent closes without asking, leaving its child open.
        parents[0]->m_modified = false;
        ASSERT_TRUE(parents[0]->m_cirWin->CloseForm());
        guitest::ModalRecorder boxes;
        EXPECT_FALSE(MainForm->SaveGuiDocMain(child));
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].caption, "Save");
        EXPECT_EQ(boxes.Shown()[0].text, "Document with this attachment not found");
    });
}

TEST(MainDocs, EveryExampleOpensWithoutAWord)
{
    WithProgram([] {
        guitest::FreshDocuments();
        // The examples are found relative to the test data folder, two levels up.
        const std::filesystem::path examples = std::filesystem::path(ZQ9_TEST_DATA) / "../../examples";
        int opened = 0;
        for (const auto& entry : std::filesystem::directory_iterator(examples)) {
            if (entry.path().extension() != ".zq9")
                continue;
            guitest::ModalRecorder none;
            // The false asks for boxes to be shown; a silent open could fail without leaving
            // anything for the recorder.
            EXPECT_TRUE(MainForm->OpenGuiDocMain(entry.path().string().c_str(), false)) << entry.path();
            EXPECT_TRUE(none.Shown().empty()) << entry.path();
            ++opened;
        }
        // Keeps the test from passing on a folder without examples.
        EXPECT_GT(opened, 0);
        // Each file got a document of its own and none took another's place.
        EXPECT_EQ(MainForm->GetGuiDocCount(), opened);
    });
}

}  // namespace main_docs_test

namespace main_docs_test {

// Every right and bottom edge of the form's visible bars lies inside it.
void ExpectWhole(QWidget* form, const char* what)
{
    // Stops here on null, since the loop below would dereference it. The caller's test still goes
    // on, because an ASSERT leaves only this function.
    ASSERT_NE(form, nullptr) << what;
    for (QWidget* bar : form->findChildren<QWidget*>()) {
        // Hidden bars are skipped, as their geometry says nothing about what a user sees. Besides
        // tool and status bars, panels count whose object name ends in StatusPanel.
        if (!bar->isVisible() || !(qobject_cast<QToolBar*>(bar) || qobject_cast<QStatusBar*>(bar) ||
                                   bar->objectName().endsWith("StatusPanel")))
            continue;
        // The schematic's command row is placed by hand, wider than the
        // window's least width; its buttons past the bands may be cut.
        if (bar->objectName() == "CirMenuToolBar")
            continue;
        // A bar may sit several widgets deep, where its own position is relative to its parent, so
        // the corner is mapped to the form before the comparison.
        const QRect r(bar->mapTo(form, QPoint(0, 0)), bar->size());
        EXPECT_TRUE(form->rect().contains(r)) << what << " " << bar->objectName().toStdString() << " " << r.x() << "+" << r.width() << " in " << form->width();
    }
}

// A new document's windows open no smaller than their tool bars and status
// need, in a main window of the size a returning user's file may give.
TEST(MainDocs, NewWindowsOpenLargeEnoughForTheirBars)
{
    WithProgram([] {
        guitest::FreshDocuments();
        // Leaves a maximised or full-screen state first, so that the size set next takes effect.
        MainForm->showNormal();
        MainForm->setGeometry(10, 10, 700, 600);
        // Lets the pending resize and layout events run before the new windows are placed.
        QTest::qWait(20);
        auto* add = MainForm->findChild<ui::TAction*>("FileNewDocAction");
        ASSERT_NE(add, nullptr);
        add->trigger();
        CGuiDoc* doc = MainForm->m_activeGuiDoc;
        ASSERT_NE(doc, nullptr);
        doc->OpenTran(true, false);
        // The casts give both pointers their common base type, which the braced list needs. Either
        // may be null, so the loop checks before use.
        for (ui::TDocForm* form : {static_cast<ui::TDocForm*>(doc->m_cirWin), static_cast<ui::TDocForm*>(doc->m_tranWin)}) {
            ASSERT_NE(form, nullptr);
            QMdiSubWindow* sub = form->SubWindow();
            ASSERT_NE(sub, nullptr);
            QTest::qWait(20);
            // The hint belongs to the sub-window, so it includes the frame and title bar around
            // the form.
            const QSize need = sub->minimumSizeHint();
            EXPECT_GE(sub->width(), need.width()) << form->objectName().toStdString();
            EXPECT_GE(sub->height(), need.height()) << form->objectName().toStdString();
            EXPECT_GE(form->width(), form->minimumWidth());
            // The temporary string lives until the call ends, so the pointer stays valid inside
            // ExpectWhole.
            ExpectWhole(form, form->objectName().toStdString().c_str());
        }
    });
}

}  // namespace main_docs_test
