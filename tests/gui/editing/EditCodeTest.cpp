/*
 * Drives the code editor through its buttons, keys and dialogs, and checks the memo, the message
 * boxes and the files that result. CodeRun shows the global form and answers the dialogs it opens;
 * Memo reads the text back. The form's mode decides where OK leads: in mode 1 it writes the file,
 * in modes 0 and 2 it does not. The last two tests open the editor from a document instead, once
 * on a code file and once on an attachment. The form, the font preference and the process's file
 * size limit are shared, so tests that change the last two put them back.
 */
#include "GuiTest.h"

#include "Cmp.h"
#include "Cmps.h"
#include "Doc.h"
#include "EditCode.h"
#include "GuiDoc.h"
#include "Modal.h"
#include "Preferences.h"
#include "ElemSet.h"

#include <QFontDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolButton>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace edit_code_test {

struct Box {
    std::string caption;
    std::string text;
};

// Shows the editor as its callers do; message boxes get answer (and are
// kept), file dialogs get file (cancelled when empty; before is run on the
// dialog's choice first).
struct CodeRun {
    // No is the careful default: a question about losing code leaves the editor open, unless a
    // test sets another answer.
    int answer = ui::mrNo;
    std::string file;
    std::function<void()> beforeFile;
    std::vector<Box> boxes;
    std::vector<std::string> files;

    // Mode and text are set before ShowModal, but m_fileName is not, so it carries over from one
    // run to the next. Boxes and files also pile up over several calls on one CodeRun.
    int Show(int mode, const char* code, const std::function<void(TEditCodeForm*)>& user)
    {
        TEditCodeForm* form = EditCodeForm;
        form->m_mode = mode;
        form->CodeMemo->setPlainText(QString::fromUtf8(code));
        // Dialogs opened from within user come back to this same handler, nested in the editor's
        // own request. The widget tells them apart: the form itself, a message box, and whatever
        // is left is taken as a file dialog.
        ui::ScopedModalHandler handler([&](const ui::ModalRequest& r) {
            if (r.widget == form) {
                form->show();
                user(form);
                // Visibility is read before hide() would make it false. A form that user left open
                // gives mrNone instead of an old result.
                const bool open = form->isVisible();
                form->hide();
                return open ? ui::mrNone : form->ModalResult();
            }
            if (auto* box = qobject_cast<QMessageBox*>(r.widget)) {
                boxes.push_back({r.caption.toStdString(), box->text().toStdString()});
                return answer;
            }
            files.push_back(r.className.toStdString());
            // The file is chosen first, then beforeFile runs, and only then does the editor get
            // the answer. file is read for each dialog, so user can change it between two clicks.
            const int result = guitest::ChooseFile(r, file);
            if (beforeFile)
                beforeFile();
            return result;
        });
        return form->ShowModal();
    }
};

std::string Memo()
{
    return EditCodeForm->CodeMemo->toPlainText().toStdString();
}

TEST(EditCode, TemplateClearAndCheck)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        EXPECT_EQ(TEditCodeForm::Template().str(),
                  "// Declare global variables here...\n\ninit() {\n// Write initialization code here...\n\n}\n\n"
                  "main() {\n// Write main code here...\n\n}\n");
        CodeRun run;
        // Clear asks before it empties the memo, and only Yes lets it go on.
        run.answer = ui::mrYes;
        run.Show(0, "", [&](TEditCodeForm* f) {
            f->TemplateBtn->click();  // empty: no question
            EXPECT_TRUE(run.boxes.empty());
            EXPECT_EQ(Memo(), TEditCodeForm::Template().str());
            f->CheckBtn->click();
            f->ClearBtn->click();  // asks, Yes
            EXPECT_EQ(Memo(), "");
            f->CancelBtn->click();
        });
        // One box from Check and one from Clear. The template was put into an empty memo and asked
        // nothing.
        ASSERT_EQ(run.boxes.size(), 2u);
        EXPECT_EQ(run.boxes[0].text, "No errors found");
        EXPECT_EQ(run.boxes[1].text, "Do you want to clear code?");
    });
}

TEST(EditCode, CheckNamesTheFailingLine)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        struct Case {
            const char* code;
            const char* tail;  // what follows the interpreter's message
        };
        // The second case has CRLF line ends and must give the same tail, with no stray carriage
        // return and no shifted line number. In the third the block is never closed, and the line
        // that opens it is named.
        const Case cases[] = {
            {"y1 = 1;\ndo { y2 = 1; }\ny3 = 2;\n", "\r\nline 2 : do { y2 = 1; }"},
            {"y1 = 1;\r\ndo { y2 = 1; }\r\ny3 = 2;\r\n", "\r\nline 2 : do { y2 = 1; }"},
            {"main() {\n  y = 1;\n", "\r\nline 1 : main() {"},
        };
        for (const Case& c : cases) {
            const std::string message = TEditCodeForm::CheckMessage(c.code).str();
            ASSERT_FALSE(message.empty()) << c.code;
            // Everything from the line marker on is compared exactly, while the interpreter's own
            // wording before it may vary. Without a marker the tail is empty and the comparison
            // fails.
            const size_t cut = message.find("\r\nline ");
            EXPECT_EQ(cut == std::string::npos ? std::string() : message.substr(cut), c.tail) << message;
            EXPECT_GT(cut, 0u) << "the interpreter's text first: " << message;
        }
        // Through the button: the error box, the code untouched.
        CodeRun run;
        run.Show(0, "y1 = 1;\ndo { y2 = 1; }", [&](TEditCodeForm* f) {
            f->CheckBtn->click();
            EXPECT_EQ(Memo(), "y1 = 1;\ndo { y2 = 1; }");
            f->CancelBtn->click();
        });
        ASSERT_EQ(run.boxes.size(), 1u);
        EXPECT_EQ(run.boxes[0].caption, "Error");
        EXPECT_NE(run.boxes[0].text.find("line 2 : do { y2 = 1; }"), std::string::npos) << run.boxes[0].text;
    });
}

TEST(EditCode, LineNumbersAreAReadOnlyView)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        std::string code;
        for (int i = 1; i <= 10; ++i)
            code += "y" + std::to_string(i) + " = 1;" + (i < 10 ? "\n" : "");
        code += "\n\tz = 2;";
        CodeRun run;
        run.Show(0, code.c_str(), [&](TEditCodeForm* f) {
            QTest::mouseClick(f->LineNumbersBtn, Qt::LeftButton);
            const std::string shown = Memo();
            // Twelve characters cover the number padded to three places, the colon, a space and
            // the seven of "y1 = 1;".
            EXPECT_EQ(shown.substr(0, 12), "  1: y1 = 1;");
            EXPECT_NE(shown.find("\n 10: y10 = 1;\n 11: \tz = 2;"), std::string::npos) << shown;
            EXPECT_TRUE(f->CodeMemo->isReadOnly());
            // While the memo shows numbers its text is not the code, so what would store, replace
            // or check it is disabled. Cancel stays available.
            for (QWidget* w : std::initializer_list<QWidget*>{f->OkBtn, f->OpenBtn, f->SaveBtn, f->ClearBtn,
                                                               f->TemplateBtn, f->CheckBtn, f->FontBtn, f->HelpBtn})
                EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
            EXPECT_TRUE(f->CancelBtn->isEnabled());
            QTest::mouseClick(f->LineNumbersBtn, Qt::LeftButton);
            // Leaving the view must give back the exact code, not the text with its numbers.
            EXPECT_EQ(Memo(), code);
            EXPECT_FALSE(f->CodeMemo->isReadOnly());
            EXPECT_TRUE(f->OkBtn->isEnabled());
            f->OkBtn->click();
        });
    });
}

TEST(EditCode, ClosingAsksCancelDoesNot)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CodeRun run;  // message boxes answer No
        const int result = run.Show(0, "a = 1;", [&](TEditCodeForm* f) {
            f->close();  // unchanged: closes without a question
        });
        EXPECT_EQ(result, ui::mrCancel);
        EXPECT_TRUE(run.boxes.empty());

        run.Show(0, "a = 1;", [&](TEditCodeForm* f) {
            // The caret is at the start after the text is set, so the key lands before the "a".
            QTest::keyClicks(f->CodeMemo, "b");
            f->close();
            EXPECT_TRUE(f->isVisible()) << "No keeps the editor";
            EXPECT_EQ(Memo(), "ba = 1;");
            f->CancelBtn->click();
        });
        // Only close() asked. The Cancel after it dropped the changed code without a second box.
        ASSERT_EQ(run.boxes.size(), 1u);
        EXPECT_EQ(run.boxes[0].text, "The code has been modified\nDo you want to exit without saving the code?");
    });
}

TEST(EditCode, AFailedOpenKeepsTheCode)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        guitest::TempFile file("gone.c");
        guitest::WriteAll(file.path, "x = 1;\n");
        CodeRun run;
        run.file = file.path;
        // The file goes between the choice and the reading.
        run.beforeFile = [&] { std::remove(file.path.c_str()); };
        run.Show(0, "keep = 1;", [&](TEditCodeForm* f) {
            f->OpenBtn->click();
            EXPECT_EQ(Memo(), "keep = 1;");
            f->CancelBtn->click();
        });
        ASSERT_EQ(run.boxes.size(), 1u);
        EXPECT_EQ(run.boxes[0].caption, "Open code");
        EXPECT_EQ(run.boxes[0].text.rfind("Error: ", 0), 0u);

        guitest::WriteAll(file.path, "x = 1;\ny = 2;\n");
        // Without this reset the hook would remove the file again before it is read.
        run.beforeFile = nullptr;
        run.Show(0, "old;", [&](TEditCodeForm* f) {
            f->OpenBtn->click();
            // The file's last line break is not shown as an empty line.
            EXPECT_EQ(Memo(), "x = 1;\ny = 2;");
            f->OkBtn->click();
        });
    });
}

TEST(EditCode, OkInModeOneWritesTheFile)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        guitest::TempFile file("code.c");
        // No name and the save dialog cancelled: the editor stays open.
        CodeRun run;
        // With no file name OK has to ask for one. run.file is still empty on the first click, so
        // that dialog is cancelled; the second click finds the path.
        EditCodeForm->m_fileName = AnsiString();
        run.Show(1, "a = 1;", [&](TEditCodeForm* f) {
            f->OkBtn->click();
            EXPECT_TRUE(f->isVisible());
            run.file = file.path;
            f->OkBtn->click();
        });
        EXPECT_EQ(EditCodeForm->m_fileName.str(), file.path);
        // Saving adds the final line break that the memo does not have.
        EXPECT_EQ(guitest::ReadAll(file.path), "a = 1;\n");

        // Modes 0 and 2 never write.
        for (int mode : {0, 2}) {
            // m_fileName still points at the file from the run before, so a write in these modes
            // would show up as "b = 2;".
            run.Show(mode, "b = 2;", [&](TEditCodeForm* f) { f->OkBtn->click(); });
            EXPECT_EQ(guitest::ReadAll(file.path), "a = 1;\n");
        }

        // A write that fails leaves the old file whole and the editor open.
        const std::string old = "a = 1;\n// a comment long enough to be cut by a write in place\n";
        guitest::WriteAll(file.path, old);
        // Going over the file size limit raises SIGXFSZ, which ends the process by default.
        // Ignored, it lets the write fail with an error that the editor can report.
        auto* previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        run.Show(1, "c = 3;\n// another comment, longer than the limit of the file size\n", [&](TEditCodeForm* f) {
            rlimit small = saved;
            // Only the soft limit is lowered, so it can be raised again afterwards. Eight bytes
            // are fewer than either text has, so the new one cannot be written in full.
            small.rlim_cur = 8;
            setrlimit(RLIMIT_FSIZE, &small);
            f->OkBtn->click();
            // The limit holds for the whole process, so it is lifted right after the click, before
            // anything else writes a file.
            setrlimit(RLIMIT_FSIZE, &saved);
            EXPECT_TRUE(f->isVisible());
            f->CancelBtn->click();
        });
        std::signal(SIGXFSZ, previous);
        EXPECT_EQ(guitest::ReadAll(file.path), old);
        ASSERT_FALSE(run.boxes.empty());
        // The boxes of the earlier runs are still in the list, so the last one is looked at.
        EXPECT_EQ(run.boxes.back().caption, "Save code");
        EXPECT_EQ(run.boxes.back().text.rfind("Error: ", 0), 0u);
    });
}

TEST(EditCode, F1OpensTheHelpOfTheWordAtTheCaret)
{
    guitest::WithProgram([] {
        struct Case {
            int line, column;
            int topic;
        };
        const char* code = "  y = sqrt(x);\n\n  return y;";
        // Column 8 of the first line is inside "sqrt" and column 4 of the last inside "return";
        // each has its own topic. The empty line and the plain variable y both fall back to 250.
        const Case cases[] = {{0, 8, 212}, {1, 0, 250}, {2, 4, 2581}, {0, 2, 250}};
        CodeRun run;  // the missing help file's warning is answered
        run.Show(0, code, [&](TEditCodeForm* f) {
            for (const Case& c : cases) {
                // Blocks count from 0, and the caret starts at the beginning of its block, so
                // moving right by the column gives the position.
                QTextCursor caret(f->CodeMemo->document()->findBlockByNumber(c.line));
                caret.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, c.column);
                f->CodeMemo->setTextCursor(caret);
                QTest::keyClick(f->CodeMemo, Qt::Key_F1);
                EXPECT_EQ(f->HelpContext, c.topic) << c.line << ":" << c.column;
            }
            f->CancelBtn->click();
        });
    });
}

// Apply shows the font at once; Cancel puts the old one back, OK keeps
// the chosen one in the preference.
TEST(EditCode, FontApplyOkAndCancel)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        guitest::Keep<ui::FontSpec> keep(CodeFont);
        const ui::FontSpec before = CodeFont;
        // Cancel goes first and must leave the preference at its old size, which the OK round then
        // starts from.
        for (int result : {ui::mrCancel, ui::mrOk}) {
            ui::ScopedModalHandler outer([&](const ui::ModalRequest& r) {
                TEditCodeForm* f = EditCodeForm;
                EXPECT_EQ(r.widget, f);
                f->show();
                // Installed while the outer handler is still running, so the font dialog opened by
                // FontBtn comes here.
                ui::ScopedModalHandler inner([&](const ui::ModalRequest& d) {
                    auto* dialog = qobject_cast<QFontDialog*>(d.widget);
                    EXPECT_NE(dialog, nullptr);
                    if (!dialog)
                        return ui::mrCancel;
                    QFont chosen = dialog->currentFont();
                    // Seven points more than before, so an applied font cannot be mistaken for the
                    // old one.
                    chosen.setPointSize(before.size + 7);
                    dialog->setCurrentFont(chosen);
                    auto* apply = dialog->findChild<QPushButton*>(QStringLiteral("ApplyBtn"));
                    EXPECT_NE(apply, nullptr);
                    if (apply)
                        apply->click();
                    EXPECT_EQ(f->CodeMemo->font().pointSize(), before.size + 7);
                    return result;
                });
                f->FontBtn->click();
                // The editor itself is cancelled in both rounds: the font dialog's result alone
                // decides whether the font stays.
                f->CancelBtn->click();
                f->hide();
                return f->ModalResult();
            });
            EditCodeForm->ShowModal();
            EXPECT_EQ(CodeFont.size, result == ui::mrOk ? before.size + 7 : before.size) << result;
            EXPECT_EQ(EditCodeForm->CodeMemo->font().pointSize(), CodeFont.size) << result;
        }
    });
}

// The schematic's "Open file" on a code-file component opens the editor in
// mode 1, and its OK reaches the file.
TEST(EditCode, OpenFileReachesTheCodeFile)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        guitest::TempFile file("sum.c");
        guitest::WriteAll(file.path, "y1 = x1;\n");
        CGuiDoc doc;
        CCmp* code = doc.m_doc->m_cmps->AddCmp("X_C");
        ASSERT_NE(code, nullptr);
        code->m_name = "X1";
        // Both are needed: the model says that the code is in a file, and m_file_param says which
        // one.
        code->m_model = mn_CodeFile;
        code->m_file_param = file.path.c_str();
        CodeRun run;
        ui::ScopedModalHandler handler([&](const ui::ModalRequest& r) {
            EXPECT_EQ(r.widget, EditCodeForm);
            EditCodeForm->show();
            EXPECT_EQ(EditCodeForm->m_mode, 1);
            // Here the memo keeps the file's final line break, unlike after the Open button, and
            // saving must not add a second one.
            EXPECT_EQ(Memo(), "y1 = x1;\n");
            QTest::keyClicks(EditCodeForm->CodeMemo, "z = 0; ");
            EditCodeForm->OkBtn->click();
            EditCodeForm->hide();
            return EditCodeForm->ModalResult();
        });
        doc.OpenFileExecute(nullptr, code);
        EXPECT_EQ(guitest::ReadAll(file.path), "z = 0; y1 = x1;\n");
    });
}

// On a component holding its code as attachment the editor opens in mode 2,
// and its OK reaches the attachment, not a file.
TEST(EditCode, OpenFileReachesTheAttachment)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        CCmp* code = doc.m_doc->m_cmps->AddCmp("X_C");
        ASSERT_NE(code, nullptr);
        code->m_name = "X1";
        code->m_model = mn_CodeFile;
        // The attachment is set up first and its text filled in afterwards, so the editor has
        // known code to show.
        doc.AttachmentExecute(code, false, false);
        code->m_attachment = "y1 = 1;";
        ui::ScopedModalHandler handler([&](const ui::ModalRequest& r) {
            EXPECT_EQ(r.widget, EditCodeForm);
            EditCodeForm->show();
            EXPECT_EQ(EditCodeForm->m_mode, 2);
            QTest::keyClicks(EditCodeForm->CodeMemo, "y2 = 2; ");
            EditCodeForm->OkBtn->click();
            EditCodeForm->hide();
            return EditCodeForm->ModalResult();
        });
        doc.OpenFileExecute(nullptr, code);
        // The typed text lands in front of the old, and no line break is added at the end as it is
        // for a file.
        EXPECT_EQ(code->m_attachment.str(), "y2 = 2; y1 = 1;");
    });
}

}  // namespace edit_code_test
