/*
 * Drives the one shared ScriptForm through its real widgets, inside guitest::WithProgram, and
 * checks buttons, caption, dialogs, help, files and console. Keys and clicks go in at one end;
 * widget states, console text and recorded modal boxes are read at the other. The form, its
 * history and the global m_script_running outlive a single check, so each test sets the page and
 * document it depends on and puts the running flag back. Modal dialogs are answered by handlers
 * that must be in place before the click that opens them.
 */
#include "GuiTest.h"

#include "Action.h"
#include "Doc.h"
#include "Form.h"
#include "GuiDoc.h"
#include "Main.h"
#include "Preferences.h"
#include "Script.h"
#include "TList.h"
#include "Traces.h"
#include "Tran.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>

#include <filesystem>

#include <gtest/gtest.h>

namespace scriptwin_test {

// The console's lines.
QStringList ConsoleLines()
{
    // Blank lines are dropped, so the indexes used by the tests count only lines with text.
    return ScriptForm->ConsoleMemo->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Types a line into the console's command line and presses Enter.
void Type(const char* line)
{
    // The keys go to the line edit inside the combo box, so the window's own key handling runs the
    // line, as it does for a user.
    QLineEdit* edit = ScriptForm->CmdLineComboBox->lineEdit();
    edit->setFocus();
    QTest::keyClicks(edit, QString::fromLatin1(line));
    QTest::keyClick(edit, Qt::Key_Return);
}

// The window shown on a page, with the console empty.
void ShowOn(QWidget* page)
{
    // Clearing comes last, so anything written to the console while the page changes is gone too.
    ScriptForm->show();
    ScriptForm->PageControl->setCurrentWidget(page);
    ScriptForm->ConsoleMemo->clear();
}

// A document named zq1 bound to the window.
struct BoundDoc {
    BoundDoc()
    {
        // The title is set before the binding, because the window's caption is built from it ("zq1
        // - Tools").
        doc.m_title = "zq1";
        ScriptForm->NewDoc(&doc);
    }
    // This body runs before the member doc is destroyed, so the window lets go of the document
    // while it still exists.
    ~BoundDoc() { ScriptForm->NewDoc(nullptr); }
    CGuiDoc doc;
};

}  // namespace scriptwin_test

TEST(ScriptWindow, EnabledStatesByPageAndRun)
{
    guitest::WithProgram([] {
        scriptwin_test::BoundDoc bound;
        TScriptForm* f = ScriptForm;
        // isVisible is true only if the parents are shown as well, so the visibility checks below
        // need the form on screen.
        f->show();
        struct {
            QWidget* page;
            bool running;
            bool open, clear, run, cmdLine, stop, cleanUp;
        } const cases[] = {
            {f->ScriptTabSheet, false, true, true, true, true, false, false},
            {f->ScriptTabSheet, true, false, false, false, false, true, false},
            {f->ConsoleTabSheet, false, false, true, false, true, false, false},
            {f->SweepTabSheet, false, false, false, true, true, false, false},
            {f->OptimizationTabSheet, false, false, true, true, true, false, true},
            {f->OptimizationTabSheet, true, false, false, false, false, true, true},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.page->objectName().toStdString() + (c.running ? " running" : ""));
            // The sweep row of the table holds for the loop page, so that inner page is chosen
            // explicitly.
            f->SweepPageControl->setCurrentWidget(f->SweepLoopTabSheet);
            f->PageControl->setCurrentWidget(c.page);
            // No script really runs here. Setting the flag by hand changes no widget, which is why
            // UpdateScriptButtons has to be called afterwards.
            m_script_running = c.running;
            // Pressed on purpose: the later check for an unchecked button then proves that
            // UpdateScriptButtons releases it.
            f->StopBtn->setChecked(true);
            f->UpdateScriptButtons();
            EXPECT_EQ(f->OpenBtn->isEnabled(), c.open);
            EXPECT_EQ(f->SaveBtn->isEnabled(), c.open);
            EXPECT_EQ(f->ClearBtn->isEnabled(), c.clear);
            EXPECT_EQ(f->RunBtn->isEnabled(), c.run);
            EXPECT_EQ(f->CmdLineComboBox->isEnabled(), c.cmdLine);
            EXPECT_EQ(f->StopBtn->isEnabled(), c.stop);
            EXPECT_FALSE(f->StopBtn->isChecked());
            // CleanUpBtn and CheckBtn take turns: the first shows on the optimization page, the
            // second on the other pages, whether or not a script runs.
            EXPECT_EQ(f->CleanUpBtn->isVisible(), c.cleanUp);
            EXPECT_EQ(f->CheckBtn->isVisible(), !c.cleanUp);
        }
        // The flag is global and would otherwise still say "running" from the last row, which
        // disables RunBtn.
        m_script_running = false;
        // Without a document the sweep cannot run; a script can.
        f->NewDoc(nullptr);
        // UpdateScriptButtons is not called from here on, so the page change itself must refresh
        // the buttons.
        f->PageControl->setCurrentWidget(f->SweepTabSheet);
        EXPECT_FALSE(f->RunBtn->isEnabled());
        f->PageControl->setCurrentWidget(f->ScriptTabSheet);
        EXPECT_TRUE(f->RunBtn->isEnabled());
        EXPECT_EQ(f->windowTitle(), "Tools");
        f->hide();
    });
}

TEST(ScriptWindow, CaptionBlinksWhileAScriptRuns)
{
    guitest::WithProgram([] {
        scriptwin_test::BoundDoc bound;
        TScriptForm* f = ScriptForm;
        // With a document bound and no run, the caption is the title followed by the window's
        // name.
        f->SetCaption();
        EXPECT_EQ(f->windowTitle(), "zq1 - Tools");
        EXPECT_EQ(f->CaptionTimer->interval(), 300);
        m_script_running = true;
        f->SetCaption();
        EXPECT_EQ(f->windowTitle(), "zq1 - Script running...");
        QStringList seen;
        for (int i = 0; i < 3; ++i) {
            // The timer's handler is called directly, so the test need not wait 300 ms for each
            // blink.
            f->CaptionTimerTimer();
            seen << f->windowTitle();
        }
        // The caption has two states, so the first and third tick must match and the second must
        // differ. Which state comes first is left open; the next check only asks that both occur.
        EXPECT_EQ(seen[0], seen[2]);
        EXPECT_NE(seen[0], seen[1]);
        EXPECT_TRUE(seen.contains("zq1 - Script running...") && seen.contains("zq1 - ")) << seen.join('|').toStdString();
        m_script_running = false;
        f->CaptionTimerTimer();
        EXPECT_EQ(f->windowTitle(), seen[2]) << "the timer does nothing once the run is over";
    });
}

TEST(ScriptWindow, CheckClearAndTheFont)
{
    guitest::WithProgram([] {
        scriptwin_test::BoundDoc bound;
        TScriptForm* f = ScriptForm;
        scriptwin_test::ShowOn(f->ScriptTabSheet);
        {
            // The recorder answers the boxes the clicks open and keeps their captions and texts
            // for the checks.
            guitest::ModalRecorder boxes;
            f->ScriptMemo->setPlainText("if (a {");
            QTest::mouseClick(f->CheckBtn, Qt::LeftButton);
            f->ScriptMemo->setPlainText("a = 1;\nwhile (a < 3) a++;");
            QTest::mouseClick(f->CheckBtn, Qt::LeftButton);
            // An assertion rather than an expectation, since the lines below index the list and
            // must not run on a shorter one.
            ASSERT_EQ(boxes.Shown().size(), 2u);
            EXPECT_EQ(boxes.Shown()[0].caption, "Error");
            EXPECT_FALSE(boxes.Shown()[0].text.isEmpty());
            EXPECT_EQ(boxes.Shown()[1].text, "No errors found");
        }
        {
            // No: everything stays; Yes clears.
            f->m_fileName = "a.txt";
            guitest::ModalRecorder no(ui::mrNo);
            QTest::mouseClick(f->ClearBtn, Qt::LeftButton);
            EXPECT_FALSE(f->ScriptMemo->toPlainText().isEmpty());
            f->PageControl->setCurrentWidget(f->OptimizationTabSheet);
            // A value in the table makes the refusal visible: with an empty table, clearing and
            // keeping would look the same.
            f->m_valueEdit[0]->setText("5");
            QTest::mouseClick(f->ClearBtn, Qt::LeftButton);
            EXPECT_EQ(f->m_valueEdit[0]->text(), "5");
            ASSERT_EQ(no.Shown().size(), 2u);
            EXPECT_EQ(no.Shown()[0].text, "Do you want to clear script?");
            EXPECT_EQ(no.Shown()[1].text, "Do you want to clear table?");
        }
        {
            guitest::ModalRecorder yes(ui::mrYes);
            // The optimization page is still current from the block above, so the table is cleared
            // first and the script after it.
            QTest::mouseClick(f->ClearBtn, Qt::LeftButton);
            EXPECT_TRUE(f->m_valueEdit[0]->text().isEmpty());
            f->PageControl->setCurrentWidget(f->ScriptTabSheet);
            QTest::mouseClick(f->ClearBtn, Qt::LeftButton);
            EXPECT_TRUE(f->ScriptMemo->toPlainText().isEmpty());
            // Clearing the script also forgets its file name, set to a.txt before.
            EXPECT_TRUE(f->m_fileName.IsEmpty());
            f->PageControl->setCurrentWidget(f->ConsoleTabSheet);
            f->ConsoleOut(0, "x");
            QTest::mouseClick(f->ClearBtn, Qt::LeftButton);
            EXPECT_TRUE(f->ConsoleMemo->toPlainText().isEmpty());
            // Two boxes for three clicks: one for the table and one for the script.
            EXPECT_EQ(yes.Shown().size(), 2u) << "the console clears without a question";
        }
        // Apply shows the font in the editor and the console at once.
        guitest::Keep<ui::FontSpec> font(ScriptFont);
        f->PageControl->setCurrentWidget(f->ScriptTabSheet);
        int applied = 0;
        ui::ScopedModalHandler h([&](const ui::ModalRequest& r) {
            auto* dialog = qobject_cast<QFontDialog*>(r.widget);
            EXPECT_NE(dialog, nullptr);
            // The casts in the returns matter: the lambda's return type is deduced, and every
            // return has to give the same type.
            if (!dialog)
                return int(ui::mrCancel);
            QFont chosen = dialog->currentFont();
            chosen.setPointSize(19);
            dialog->setCurrentFont(chosen);
            if (auto* apply = r.widget->findChild<QPushButton*>(QStringLiteral("ApplyBtn")))
                QTest::mouseClick(apply, Qt::LeftButton);
            // Read while the dialog is still open, so it shows the effect of Apply and not of OK.
            // Both sizes go into one number: 19 * 100 + 19 = 1919, and if either widget kept its
            // old size the sum would differ.
            applied = f->ScriptMemo->font().pointSize() * 100 + f->ConsoleMemo->font().pointSize();
            return int(ui::mrOk);
        });
        QTest::mouseClick(f->FontBtn, Qt::LeftButton);
        EXPECT_EQ(applied, 1919);
        EXPECT_EQ(ScriptFont.size, 19);
        f->hide();
    });
}

TEST(ScriptWindow, HelpForTheWordAtTheCaret)
{
    guitest::WithProgram([] {
        TScriptForm* f = ScriptForm;
        std::vector<int> topics;
        // Topics are collected in the order of the requests, so the single comparison at the end
        // covers all six of them.
        ui::TForm::SetHelpHandler([&topics](int topic) { topics.push_back(topic); });
        scriptwin_test::ShowOn(f->ScriptTabSheet);
        f->activateWindow();
        f->ScriptMemo->setPlainText("   return 1;\nwhile (1) {}\nnothing here");
        f->ScriptMemo->setFocus();
        for (const int line : {0, 1, 2}) {
            QTextCursor caret(f->ScriptMemo->document()->findBlockByNumber(line));
            // Column 5 lies inside "return", which starts at column 3 after the blanks; column 2
            // lies inside "while" and "nothing".
            caret.movePosition(QTextCursor::NextCharacter, QTextCursor::MoveAnchor, line == 0 ? 5 : 2);
            f->ScriptMemo->setTextCursor(caret);
            QTest::keyClick(f->ScriptMemo, Qt::Key_F1);
        }
        // The command line: the word at its caret, or at the selection's
        // start, the leading blanks not counted.
        f->PageControl->setCurrentWidget(f->ConsoleTabSheet);
        QLineEdit* line = f->CmdLineComboBox->lineEdit();
        // A widget has the keyboard focus only in the active window, and the assertion below
        // depends on that.
        QApplication::setActiveWindow(f);
        line->setFocus();
        ASSERT_TRUE(line->hasFocus());
        f->CmdLineComboBox->setEditText(QStringLiteral("   tran 1"));
        // Position 5 is inside "tran", which starts at 3.
        line->setCursorPosition(5);
        QTest::keyClick(line, Qt::Key_F1);
        f->CmdLineComboBox->setEditText(QStringLiteral("  ac; stop"));
        // Selects "ac; st", which leaves the cursor at 8, inside "stop". The word looked up must
        // still be "ac", at the start of the selection.
        line->setSelection(2, 6);
        QTest::keyClick(line, Qt::Key_F1);
        f->PageControl->setCurrentWidget(f->SweepTabSheet);
        // Triggered as an action on the sweep page, without a caret in a text; it adds the last
        // topic, 1.
        f->ScriptHelp->trigger();
        EXPECT_EQ(topics, (std::vector<int>{2582, 253, 620, 625, 629, 1}));
        f->hide();
    });
}

TEST(ScriptWindow, OpenAndSaveKeepWhatCannotBeReplaced)
{
    guitest::WithProgram([] {
        TScriptForm* f = ScriptForm;
        scriptwin_test::ShowOn(f->ScriptTabSheet);
        guitest::TempFile file("s.txt");
        guitest::WriteAll(file.path, "print(2);\n");
        {
            // The handler lives for this block only, so the next dialog can be answered
            // differently.
            ui::ScopedModalHandler h([&](const ui::ModalRequest& r) { return guitest::ChooseFile(r, file.path); });
            QTest::mouseClick(f->OpenBtn, Qt::LeftButton);
        }
        EXPECT_EQ(f->ScriptMemo->toPlainText(), "print(2);\n");
        EXPECT_EQ(f->m_fileName.str(), file.path);
        EXPECT_EQ(f->ScriptStatusBar->currentMessage().toStdString(), file.path);

        // A file gone between the choice and the read.
        const std::string gone = file.folder + "/gone.txt";
        guitest::WriteAll(gone, "lost\n");
        std::vector<guitest::ShownBox> boxes;
        {
            ui::ScopedModalHandler h([&](const ui::ModalRequest& r) {
                if (r.className == "TOpenDialog") {
                    const int result = guitest::ChooseFile(r, gone);
                    // The dialog has already accepted the file, so the failure falls on the read
                    // that follows and not on the choice.
                    std::filesystem::remove(gone);
                    return result;
                }
                // Any other modal widget is recorded as well, with an empty text if it is not a
                // message box.
                auto* box = qobject_cast<QMessageBox*>(r.widget);
                boxes.push_back({r.className, r.caption, box ? box->text() : QString()});
                return int(ui::mrOk);
            });
            QTest::mouseClick(f->OpenBtn, Qt::LeftButton);
        }
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "Open script");
        EXPECT_TRUE(boxes[0].text.startsWith("Error: ")) << boxes[0].text.toStdString();
        // Neither the text nor the file name may change before the read has succeeded; both still
        // belong to the first file.
        EXPECT_EQ(f->ScriptMemo->toPlainText(), "print(2);\n");
        EXPECT_EQ(f->m_fileName.str(), file.path);

        // A save that fails keeps the old file and the old name.
        f->ScriptMemo->setPlainText("a = 12345678901234567890;");
        {
            guitest::ModalRecorder shown;
            ui::ScopedModalHandler h([&](const ui::ModalRequest& r) {
                if (r.className == "TSaveDialog")
                    return guitest::ChooseFile(r, file.folder + "/other.txt");
                boxes.push_back({r.className, r.caption, QString()});
                return int(ui::mrOk);
            });
            // The script has 25 characters, so it cannot be written under a limit of 8. The limit
            // ends with the block, which lets the next save go through.
            guitest::FileSizeLimit full(8);
            QTest::mouseClick(f->SaveBtn, Qt::LeftButton);
        }
        // The list still holds the box from the failed open, so the new one is the second.
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[1].caption, "Save script");
        EXPECT_EQ(f->m_fileName.str(), file.path);
        // The failed save must not leave a partly written file behind.
        EXPECT_FALSE(std::filesystem::exists(file.folder + "/other.txt"));
        {
            ui::ScopedModalHandler h([&](const ui::ModalRequest& r) { return guitest::ChooseFile(r, file.path); });
            QTest::mouseClick(f->SaveBtn, Qt::LeftButton);
        }
        // The editor's text has no line break at its end; the saved file gets one.
        EXPECT_EQ(guitest::ReadAll(file.path), "a = 12345678901234567890;\n");
        f->hide();
    });
}

TEST(ScriptWindow, ConsoleLineAndHistory)
{
    guitest::WithProgram([] {
        TScriptForm* f = ScriptForm;
        scriptwin_test::ShowOn(f->ConsoleTabSheet);
        // The history is shared by the whole program, so the counts are compared with this
        // starting value instead of 0.
        const int entries = f->CmdLineComboBox->count();
        scriptwin_test::Type("   ");
        // A line of blanks is neither run nor kept in the history.
        EXPECT_EQ(f->CmdLineComboBox->count(), entries);
        EXPECT_TRUE(scriptwin_test::ConsoleLines().isEmpty());

        scriptwin_test::Type("zq9_getinfo");
        QStringList lines = scriptwin_test::ConsoleLines();
        // The typed line is echoed first and the answer follows on its own line, after which the
        // command line is empty again.
        ASSERT_EQ(lines.size(), 2);
        EXPECT_EQ(lines[0], "zq9_getinfo");
        EXPECT_FALSE(lines[1].isEmpty());
        EXPECT_TRUE(f->CmdLineComboBox->currentText().isEmpty());

        // A word that needs a document fails without one.
        f->ConsoleMemo->clear();
        // The extra semicolons form empty statements that print nothing: both inputs give two
        // lines each, the status and its reason.
        scriptwin_test::Type("tran;;");
        scriptwin_test::Type("tran");
        lines = scriptwin_test::ConsoleLines();
        ASSERT_EQ(lines.size(), 4) << lines.join('|').toStdString();
        EXPECT_EQ(lines[0], "tran :Error");
        EXPECT_EQ(lines[1], "No active document");
        EXPECT_EQ(lines[2], "tran :Error");
        // The newest line is on top, and a line is kept exactly as typed, so "tran;;" and "tran"
        // are two entries.
        EXPECT_EQ(f->CmdLineComboBox->itemText(0), "tran");
        EXPECT_EQ(f->CmdLineComboBox->itemText(1), "tran;;");
        EXPECT_EQ(f->CmdLineComboBox->findText("tran"), 0);
        // Three new entries: zq9_getinfo, "tran;;" and "tran".
        EXPECT_EQ(f->CmdLineComboBox->count(), entries + 3);

        // Escape clears what was typed without running it.
        f->ConsoleMemo->clear();
        QTest::keyClicks(f->CmdLineComboBox->lineEdit(), "tran");
        QTest::keyClick(f->CmdLineComboBox->lineEdit(), Qt::Key_Escape);
        EXPECT_TRUE(f->CmdLineComboBox->currentText().isEmpty());
        // Escape must stop at the command line and not close the window.
        EXPECT_TRUE(f->isVisible());
        EXPECT_TRUE(scriptwin_test::ConsoleLines().isEmpty());

        // Only the first line of a text is indented.
        f->m_consoleIndent = 0;
        // The first argument changes the indent for later output: "{" still stands at 0 and "a" at
        // 2. The call with -2 and an empty text brings it back to 0 without printing a line, so
        // "}" is at the margin again.
        f->ConsoleOut(2, "{");
        f->ConsoleOut(0, "a\nb");
        f->ConsoleOut(-2, "");
        f->ConsoleOut(0, "}");
        EXPECT_EQ(f->ConsoleMemo->toPlainText(), "{\n  a\nb\n}");
        f->hide();
    });
}

TEST(ScriptWindow, ConsoleRunsTheDocumentsAnalysis)
{
    guitest::WithProgram([] {
        CGuiDoc* doc = guitest::OpenLibRc();
        ASSERT_NE(doc, nullptr);
        TScriptForm* f = ScriptForm;
        // No NewDoc call is made here: opening the document alone must bind it to the window.
        EXPECT_EQ(f->m_doc, doc);
        ASSERT_TRUE(MainForm->FindAction("ToolsConsoleAction")->Execute());
        EXPECT_EQ(f->PageControl->currentWidget(), f->ConsoleTabSheet);
        f->ConsoleMemo->clear();
        scriptwin_test::Type("tran");
        EXPECT_EQ(scriptwin_test::ConsoleLines().value(0), "tran :OK");
        // The analysis may still be going on after "tran :OK", so "ready" is typed again and again
        // for up to 10 seconds. Every try adds output to the console, which is why only the last
        // line is read.
        EXPECT_TRUE(QTest::qWaitFor(
            [] {
                scriptwin_test::Type("ready");
                return scriptwin_test::ConsoleLines().last() == "ready :1";
            },
            10000));
        scriptwin_test::Type("ZQ9_GetTracesSize");
        const QStringList lines = scriptwin_test::ConsoleLines();
        // The echo of the command is next to last and its result last; lines further up depend on
        // how often "ready" was asked.
        EXPECT_EQ(lines.value(lines.size() - 2), "ZQ9_GetTracesSize");
        EXPECT_EQ(lines.last(), QString::number(doc->m_doc->m_tran->m_traces->GetSize()));

        ASSERT_TRUE(MainForm->FindAction("ToolsScriptAction")->Execute());
        EXPECT_EQ(f->PageControl->currentWidget(), f->ScriptTabSheet);
        // The action also puts the focus into the editor, so typing can start at once.
        EXPECT_EQ(f->focusWidget(), f->ScriptMemo);
        f->hide();
    });
}
