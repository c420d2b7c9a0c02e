/*
 * Checks message boxes, the beep, the wait cursor, the reports of failed saves and the script flag
 * without a person at the screen. A scoped modal handler plays the user: it receives each box or
 * dialog that opens, and the number it returns is the answer. The box tests copy what a
 * QMessageBox shows, while the save test starts seven kinds of save on names that cannot be
 * written and compares box, old file and folder contents. Tests that change AppBeep, the beep
 * handler or the override cursor put them back at their end.
 */
#include "GuiTest.h"

#include "Action.h"
#include "Debug.h"
#include "Doc.h"
#include "EditPreferences.h"
#include "FreqList.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Main.h"
#include "Modal.h"
#include "MessageBox.h"
#include "Preferences.h"
#include "SaveImage.h"
#include "SaveTraces.h"
#include "Utils.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace utils_test {

// What one message box looked like while it was open, held as copies so that the test can look at
// them after fn has returned. The starting format and appModal are not what the tests expect, so a
// box that was never captured cannot pass.
struct SeenBox {
    QString caption;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::StandardButtons buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool appModal = false;
};

// Shows one box through fn and answers it with answer.
SeenBox Show(const std::function<void()>& fn, int answer = ui::mrOk)
{
    SeenBox seen;
    int count = 0;
    ui::ScopedModalHandler handler([&](const ui::ModalRequest& r) {
        auto* box = qobject_cast<QMessageBox*>(r.widget);
        // A widget that is not a message box fails the test but is still answered, so that fn can
        // return.
        EXPECT_NE(box, nullptr);
        if (box) {
            seen = {box->windowTitle(), box->text(), box->textFormat(), box->standardButtons(), box->icon(),
                    box->windowModality() == Qt::ApplicationModal};
        }
        ++count;
        return answer;
    });
    fn();
    // Exactly one box: an fn that opens none, or a second one after the right one, fails here.
    EXPECT_EQ(count, 1);
    return seen;
}

TEST(MessageBoxes, CaptionTextButtonsAndIcon)
{
    struct Case {
        const char* name;
        std::function<void()> fn;
        QMessageBox::StandardButtons buttons;
        QMessageBox::Icon icon;
    };
    const Case cases[] = {
        {"Err", [] { Err("Save", "a.zq9 : error saving file"); }, QMessageBox::Ok, QMessageBox::Warning},
        {"Ask", [] { Ask("Save", "a.zq9 : error saving file"); }, QMessageBox::Yes | QMessageBox::No,
         QMessageBox::Question},
        {"Done", [] { Done("Save", "a.zq9 : error saving file"); }, QMessageBox::Ok, QMessageBox::NoIcon},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SeenBox seen = Show(c.fn);
        EXPECT_EQ(seen.caption, "Save");
        EXPECT_EQ(seen.text, "a.zq9 : error saving file");
        EXPECT_EQ(seen.buttons, c.buttons);
        EXPECT_EQ(seen.icon, c.icon);
        EXPECT_TRUE(seen.appModal);
        EXPECT_EQ(seen.format, Qt::PlainText);
    }
}

TEST(MessageBoxes, EmptyCaptionShowsTheApplicationName)
{
    EXPECT_EQ(Show([] { Err("", "x"); }).caption, "ZQ9 Circuit Simulator");
}

TEST(MessageBoxes, MarkupIsShownAsTyped)
{
    const SeenBox seen = Show([] { Done("c", "<b>x</b>"); });
    EXPECT_EQ(seen.text, "<b>x</b>");
    EXPECT_EQ(seen.format, Qt::PlainText);
}

TEST(MessageBoxes, LongTextsAreCutAtWholeCharacters)
{
    // Caption 255 and text 1023 characters; a multi-byte character at the
    // limit is kept whole or left out, never split.
    std::string caption;
    for (int i = 0; i < 300; ++i)
        caption += "\xC3\xA9";  // é
    // The text has 1022 letters and then two signs of three bytes each. The first sign is
    // character 1023 and stays, the second would be 1024 and goes. In the caption each letter
    // takes two bytes, so 255 characters there are 510 bytes.
    const std::string text = std::string(1022, 'a') + "\xE2\x82\xAC\xE2\x82\xAC";  // €€
    const SeenBox seen = Show([&] { Err(caption.c_str(), text.c_str()); });
    EXPECT_EQ(seen.caption, QString(255, QChar(0xE9)));
    EXPECT_EQ(seen.text, QString(1022, 'a') + QChar(0x20AC));

    // 8-bit bytes that are not UTF-8 count one character each.
    const SeenBox latin = Show([] { Done("", std::string(1100, '\xE9').c_str()); });
    // Of the 1100 bytes 1023 are left, each shown as the character with the same number, 0xE9.
    EXPECT_EQ(latin.text, QString(1023, QChar(0xE9)));
}

TEST(MessageBoxes, AskIsTrueOnlyForYes)
{
    const struct {
        int answer;
        bool result;
    } cases[] = {{ui::mrYes, true}, {ui::mrNo, false}, {ui::mrCancel, false}, {ui::mrOk, false}};
    for (const auto& c : cases) {
        // Starts as the opposite of the expected value, so a result that is never written fails
        // too.
        bool result = !c.result;
        Show([&] { result = Ask("", "Save changes?"); }, c.answer);
        EXPECT_EQ(result, c.result) << c.answer;
    }
}

TEST(MessageBoxes, ABeepBeforeEachBoxWhileAppBeepIsSet)
{
    int beeps = 0;
    const auto previous = ui::SetBeepHandler([&] { ++beeps; });
    const bool saved = AppBeep;
    // The handler copies the count at the moment a box opens. A 1 after the first Err therefore
    // proves that the beep came before the box and not after it.
    int beeps_at_box = -1;
    {
        ui::ScopedModalHandler handler([&](const ui::ModalRequest&) {
            beeps_at_box = beeps;
            return ui::mrOk;
        });
        AppBeep = true;
        Err("", "x");
        EXPECT_EQ(beeps_at_box, 1);
        Ask("", "x");
        Done("", "x");
        OutBeep();
        // Three boxes and one OutBeep make four beeps. The same four calls follow with AppBeep off
        // and must leave the count at 4.
        EXPECT_EQ(beeps, 4);
        AppBeep = false;
        Err("", "x");
        Ask("", "x");
        Done("", "x");
        OutBeep();
        EXPECT_EQ(beeps, 4);
    }
    AppBeep = saved;
    ui::SetBeepHandler(previous);
}

TEST(WaitCursor, RestoresThePreviousCursorAlsoOnAnException)
{
    // The override cursor belongs to the whole application, so one left by an earlier test would
    // spoil the checks below.
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    try {
        CWaitCursor wait;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        // The throw leaves the block early, so only the destructor of wait can bring the cursor
        // back.
        throw std::runtime_error("left early");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Qt keeps override cursors on a stack. The destructor must take off just its own entry, so
    // that the cross set here shows again.
    QApplication::setOverrideCursor(QCursor(Qt::CrossCursor));
    {
        CWaitCursor wait;
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::CrossCursor);
    QApplication::restoreOverrideCursor();
}

TEST(SaveFailures, TheWritersReasonFollowsTheText)
{
    // The bracketed reason is taken from the writer's text and put behind the caller's. A text
    // without the known words is added whole in brackets, and an empty one adds nothing.
    const struct {
        const char* writer;
        const char* shown;
    } cases[] = {
        {"/a/b.zq9 : cannot write file (Permission denied)", "x (Permission denied)"},
        // The last one counts: a file's name may hold the words.
        {"/a : cannot write file (x)/b.zq9 : cannot write file (No space left on device)",
         "x (No space left on device)"},
        {"No file name", "x (No file name)"},
        {"", "x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithWriteReason("x", c.writer).str(), c.shown) << c.writer;
}

// Each kind of save the user starts, onto a name that cannot be written,
// shows one box naming the file and the reason, and keeps the old file.
TEST(SaveFailures, EverySaveNamesTheFileAndTheReasonAndKeepsTheOldFile)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc* doc = nullptr;
        ASSERT_NE(guitest::OpenRlcWithVC1(doc), nullptr);
        // Each row tells how to start one kind of save, which caption its box has and how the box
        // words file and reason. A row installs the answer handler itself, because some kinds must
        // first open a form under another handler.
        const struct {
            const char* kind;
            const char* ext;
            const char* caption;
            std::function<std::string(const std::string& file, const std::string& reason)> text;
            // Starts the save with every question and box going to answer.
            std::function<void(const std::string& file, const ui::Modal::Handler& answer)> save;
        } kinds[] = {
            {"schematic", ".zq9", "Save",
             [](const std::string& f, const std::string& r) { return f + " : error saving file (" + r + ")"; },
             [&](const std::string& f, const ui::Modal::Handler& answer) {
                 // The target goes straight into the document. The other kinds ignore the file
                 // argument and get the name from the file dialog, which the answer function fills
                 // in.
                 doc->m_doc->m_doc_file = f.c_str();
                 ui::ScopedModalHandler h(answer);
                 ui::UpdateActionsNow();  // as the idle update does
                 MainForm->FindAction("FileSaveDocAction")->trigger();
             }},
            {"run data", ".zqt", "Save",
             [](const std::string& f, const std::string& r) {
                 return "Error saving data to the file:\n" + f + " (" + r + ")";
             },
             [&](const std::string&, const ui::Modal::Handler& answer) {
                 // The result view's "Save data" command (0) shows the form.
                 ui::ScopedModalHandler form([&](const ui::ModalRequest& r) {
                     EXPECT_EQ(r.widget, SaveTracesForm);
                     SaveTracesForm->show();
                     {
                         ui::ScopedModalHandler h(answer);
                         QTest::mouseClick(SaveTracesForm->SaveBtn, Qt::LeftButton);
                     }
                     SaveTracesForm->hide();
                     return SaveTracesForm->ModalResult();
                 });
                 EXPECT_TRUE(doc->m_tranGuiTran->TranData(true, 0));
             }},
            {"picture", ".png", "ZQ9 Circuit Simulator",
             [](const std::string& f, const std::string& r) { return f + " : error saving file (" + r + ")"; },
             [](const std::string&, const ui::Modal::Handler& answer) {
                 QImage picture(20, 10, QImage::Format_RGB32);
                 picture.fill(Qt::white);
                 ui::ScopedModalHandler h(answer);
                 SaveImage(3, picture);
             }},
            {"table export", ".csv", "Export table",
             [](const std::string& f, const std::string& r) {
                 return "Error exporting table to the file:\n" + f + " (" + r + ")";
             },
             [&](const std::string&, const ui::Modal::Handler& answer) {
                 ui::ScopedModalHandler h(answer);
                 doc->m_tranGuiTran->TableExport();
             }},
            {"debug export", ".csv", "Export",
             [](const std::string& f, const std::string& r) { return "Can't write file " + f + " (" + r + ")"; },
             [](const std::string&, const ui::Modal::Handler& answer) {
                 DebugForm->show();
                 DebugForm->Out("line");
                 ui::ScopedModalHandler h(answer);
                 DebugForm->findChild<QAction*>("SaveItem")->trigger();
                 DebugForm->hide();
             }},
            {"frequency list", ".txt", "Save frequency list",
             [](const std::string& f, const std::string& r) { return "Can't write file " + f + " (" + r + ")"; },
             [](const std::string&, const ui::Modal::Handler& answer) {
                 CDoc list;
                 list.list = "10,20";
                 FreqListForm->m_doc = &list;
                 guitest::ShowAnd(FreqListForm, [&] {
                     {
                         ui::ScopedModalHandler h(answer);
                         // Only the click on Save runs under the answer handler; the click on
                         // Cancel comes after that handler's scope has ended.
                         QTest::mouseClick(FreqListForm->findChild<QToolButton*>("SaveBtn"), Qt::LeftButton);
                     }
                     QTest::mouseClick(FreqListForm->findChild<QPushButton*>("CancelBtn"), Qt::LeftButton);
                 });
                 // list is a local of this function, so the form must not keep a pointer to it.
                 FreqListForm->m_doc = nullptr;
             }},
            {"preferences", ".zqp", "Preferences",
             [](const std::string& f, const std::string& r) {
                 return "Cannot save ZQ9 Preferences:\n" + f + "\n\n" + f + " : cannot write file (" + r + ")";
             },
             [](const std::string&, const ui::Modal::Handler& answer) {
                 guitest::ShowAnd(EditPreferencesForm, [&] {
                     {
                         ui::ScopedModalHandler h(answer);
                         QTest::mouseClick(EditPreferencesForm->SaveBtn, Qt::LeftButton);
                     }
                     QTest::mouseClick(EditPreferencesForm->CancelBtn, Qt::LeftButton);
                 });
             }},
        };
        for (const auto& k : kinds) {
            guitest::TempFile dir("x");
            guitest::WriteAll(dir.folder + "/plain", "x");
            // The old file's name has 250 letters and a four-character extension, 254 bytes in
            // all. That fits the usual limit of 255 bytes for a name, so the file can exist, but a
            // longer name beside it cannot.
            const struct {
                const char* what;
                std::string file;
                const char* reason;
            } targets[] = {
                // No name is left for the new file beside the old one.
                {"an old file", dir.folder + "/" + std::string(250, 'n') + k.ext, "File name too long"},
                // A plain file where the folder should be: root cannot either.
                {"a file for a folder", dir.folder + "/plain/out" + std::string(k.ext), "Not a directory"},
            };
            for (const auto& t : targets) {
                SCOPED_TRACE(std::string(k.kind) + ", " + t.what);
                const bool old = std::string(t.what) == "an old file";
                if (old)
                    guitest::WriteAll(t.file, "old");
                std::vector<guitest::ShownBox> boxes;
                k.save(t.file, [&](const ui::ModalRequest& r) {
                    if (qobject_cast<QFileDialog*>(r.widget))
                        return guitest::ChooseFile(r, t.file);
                    if (auto* box = qobject_cast<QMessageBox*>(r.widget))
                        boxes.push_back({r.className, box->windowTitle(), box->text()});
                    // All returns of a lambda without a declared type must agree, hence the cast
                    // to int.
                    return int(ui::mrOk);
                });
                // A second box, or none, ends the test here, before boxes[0] is read.
                ASSERT_EQ(boxes.size(), 1u);
                EXPECT_EQ(boxes[0].caption.toStdString(), k.caption);
                EXPECT_EQ(boxes[0].text.toStdString(), k.text(t.file, t.reason));
                EXPECT_EQ(guitest::ReadAll(dir.folder + "/plain"), "x");
                if (old) {
                    EXPECT_EQ(guitest::ReadAll(t.file), "old");
                }
                // Nothing half-written is left: the plain file and the old one.
                int files = 0;
                for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.folder))
                    ++files;
                // The second target also finds two files, since the old file made for the first
                // one is still in the folder. A leftover temporary file would make it three.
                EXPECT_EQ(files, 2);
            }
        }
        doc->m_modified = false;
    });
}

TEST(ScriptQuestion, FollowsTheFlag)
{
    m_script_running = true;
    EXPECT_TRUE(IsScriptRunning());
    // Ends with the flag off, so that later tests do not see a running script.
    m_script_running = false;
    EXPECT_FALSE(IsScriptRunning());
}

}  // namespace utils_test
