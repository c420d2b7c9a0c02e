/*
 * Drives the string list editor through real mouse clicks and checks its lines, its result, and
 * the files and message boxes that come of them. Show runs the editor directly, while
 * AddFolderAnswer lets a test reach it through a button of another form. Dialogs opened by a click
 * are answered by whichever modal handler is in scope, so an Answers object has to be alive before
 * the click. The editor is one global form: its memo can still be read after it closes, and each
 * test sets its starting text afresh.
 */
#include "GuiTest.h"

#include "CirSettings.h"
#include "Doc.h"
#include "EditPreferences.h"
#include "EditStrings.h"
#include "Globals.h"
#include "GuiDoc.h"
#include "Modal.h"
#include "Preferences.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace edit_strings_test {

// One modal request as it arrived; text stays empty for anything but a message box.
struct Shown {
    std::string className;
    std::string caption;
    std::string text;
};

// Answers message boxes with OK and file and folder dialogs with path
// (Cancel when empty), keeping what came.
class Answers {
public:
    explicit Answers(std::string path = std::string())
        : m_handler([this, path](const ui::ModalRequest& r) {
              // Null for file and folder dialogs, which is how the two kinds of answer are told
              // apart.
              auto* box = qobject_cast<QMessageBox*>(r.widget);
              m_shown.push_back({r.className.toStdString(), r.caption.toStdString(),
                                 box ? box->text().toStdString() : std::string()});
              return box ? int(ui::mrOk) : guitest::ChooseFile(r, path);
          })
    {
    }
    const std::vector<Shown>& All() const { return m_shown; }

private:
    std::vector<Shown> m_shown;
    // Declared after m_shown, so the vector its lambda fills is built before it and destroyed
    // after it.
    ui::ScopedModalHandler m_handler;
};

std::string Memo()
{
    return EditStringsForm->EditStringsMemo->toPlainText().toStdString();
}

void SetMemo(const char* text)
{
    EditStringsForm->EditStringsMemo->setPlainText(QString::fromUtf8(text));
}

void Click(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

// The editor shown as a caller shows it, user acting on it.
int Show(const char* text, const std::function<void(TEditStringsForm*)>& user)
{
    TEditStringsForm* f = EditStringsForm;
    // The form is shared, so title, button and text are set on every call instead of being taken
    // over from an earlier use.
    f->setWindowTitle(QStringLiteral("Lines"));
    f->PlusBtn->setVisible(true);
    f->EditStringsMemo->setPlainText(QString::fromUtf8(text));
    return guitest::ShowAnd(f, [&] { user(f); });
}

TEST(EditStrings, OpenAppendsTheFileAndAMissingOneChangesNothing)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        guitest::TempFile file("lines.txt");
        // One line ends in CRLF and one in LF: both count as line breaks, and the final one adds
        // no empty line to the memo.
        guitest::WriteAll(file.path, "b=2\r\nc=3\n");
        const int r = Show("a=1", [&](TEditStringsForm* f) {
            {
                Answers answers(file.path);
                Click(f->OpenBtn);
                // ASSERT returns from this lambda only; the checks after Show still run.
                ASSERT_EQ(answers.All().size(), 1u);
                EXPECT_EQ(answers.All()[0].caption, "Open text");
            }
            EXPECT_EQ(Memo(), "a=1\nb=2\nc=3");
            {
                Answers answers(file.path + ".gone");
                const unsigned options = f->OpenFileDialog.Options;
                // As if the file went between the choice and the reading.
                f->OpenFileDialog.Options = 0;
                Click(f->OpenBtn);
                // Put back because the dialog belongs to the shared form, and a later open would
                // otherwise run with no options.
                f->OpenFileDialog.Options = options;
                // Entry 0 is the file dialog and entry 1 the error box that followed it.
                ASSERT_EQ(answers.All().size(), 2u);
                EXPECT_EQ(answers.All()[1].caption, "Open");
                EXPECT_EQ(answers.All()[1].text, "Error: Cannot open file");
            }
            EXPECT_EQ(Memo(), "a=1\nb=2\nc=3");
            Click(f->OkBtn);
        });
        EXPECT_EQ(r, ui::mrOk);
        EXPECT_EQ(Memo(), "a=1\nb=2\nc=3");
    });
}

TEST(EditStrings, AddLibraryAddsTheFolderAsTheLastLine)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        guitest::TempFile folder("models");
        std::filesystem::create_directories(folder.path);
        // An empty memo must give the folder alone, with no blank line before it; a filled one
        // gets it as a second line.
        for (const char* start : {"", "/opt/lib"}) {
            SCOPED_TRACE(start);
            Show(start, [&](TEditStringsForm* f) {
                Answers answers(folder.path);
                Click(f->PlusBtn);
                ASSERT_EQ(answers.All().size(), 1u);
                EXPECT_EQ(answers.All()[0].className, "TFolderDialog");
                EXPECT_EQ(Memo(), *start ? std::string(start) + "\n" + folder.path : folder.path);
                Click(f->ClearBtn);
                EXPECT_EQ(Memo(), "");
                Click(f->CancelBtn);
            });
        }
    });
}

TEST(EditStrings, SaveWritesTheLinesAndAFailedOneKeepsTheOldFile)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        guitest::TempFile file("saved.txt");
        guitest::WriteAll(file.path, "old\n");
        Show("x=1\ny=2", [&](TEditStringsForm* f) {
            {
                Answers answers(file.path);
                Click(f->SaveBtn);
                ASSERT_EQ(answers.All().size(), 1u);
                EXPECT_EQ(answers.All()[0].className, "TSaveDialog");
            }
            // Every line is written with its line end, so the file has a final one that the memo
            // text lacks.
            EXPECT_EQ(guitest::ReadAll(file.path), "x=1\ny=2\n");
            SetMemo("a much longer line than the disk holds");
            {
                Answers answers(file.path);
                {
                    // Lets files grow to 4 bytes only, so the 38-character line cannot be written.
                    // The inner scope ends the limit right after the click.
                    guitest::FileSizeLimit full(4);
                    Click(f->SaveBtn);
                }
                ASSERT_EQ(answers.All().size(), 2u);
                EXPECT_EQ(answers.All()[1].caption, "Save text");
                EXPECT_EQ(answers.All()[1].text, "Error: " + file.path + " : cannot write file (File too large)");
            }
            EXPECT_EQ(guitest::ReadAll(file.path), "x=1\ny=2\n");
            // A folder nobody may write to (a mode does not stop root).
            if (geteuid() != 0) {
                // Without the write bit the folder can still be listed and entered, but no file
                // can be created or renamed in it.
                std::filesystem::permissions(file.folder, std::filesystem::perms::owner_read |
                                                              std::filesystem::perms::owner_exec);
                Answers answers(file.path);
                Click(f->SaveBtn);
                // Restored before the ASSERT below, which could otherwise leave the lambda with
                // the folder still locked.
                std::filesystem::permissions(file.folder, std::filesystem::perms::owner_all);
                ASSERT_EQ(answers.All().size(), 2u);
                // rfind from position 0 is a prefix test; the system's reason inside the brackets
                // is left open.
                EXPECT_EQ(answers.All()[1].text.rfind("Error: " + file.path + " : cannot write file (", 0), 0u);
                EXPECT_EQ(guitest::ReadAll(file.path), "x=1\ny=2\n");
            }
            Click(f->CancelBtn);
        });
    });
}

// Answers the list editor by showing it, adding folder with its button and
// clicking OK (or Cancel without ok).
ui::Modal::Handler AddFolderAnswer(const std::string& folder, bool ok, int* shown)
{
    // The counter is captured as a pointer, so it must outlive the handler; folder and ok are
    // copied.
    return [folder, ok, shown](const ui::ModalRequest& r) {
        // Clicking PlusBtn below opens the folder dialog while this branch is still running, so
        // the handler is entered a second time and that request falls through to ChooseFile.
        if (r.widget == EditStringsForm) {
            ++*shown;
            // The handler takes the place of the modal loop, so it has to show the form itself
            // before clicking in it.
            EditStringsForm->show();
            EXPECT_EQ(r.caption, QStringLiteral("Edit Libraries"));
            EXPECT_FALSE(EditStringsForm->PlusBtn->isHidden());
            Click(EditStringsForm->PlusBtn);
            Click(ok ? EditStringsForm->OkBtn : EditStringsForm->CancelBtn);
            EXPECT_FALSE(EditStringsForm->isVisible());
            return EditStringsForm->ModalResult();
        }
        return guitest::ChooseFile(r, folder);
    };
}

TEST(EditStrings, PreferencesLibraryTakesAnAddedFolder)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        guitest::TempFile folder("lib");
        std::filesystem::create_directories(folder.path);
        // Set once, before both passes: the Cancel pass runs first and must leave "/old" as it was
        // for the OK pass to extend.
        AppLib = "/old";
        for (const bool ok : {false, true}) {
            SCOPED_TRACE(ok);
            TEditPreferencesForm* form = EditPreferencesForm;
            int shown = 0;
            guitest::ShowAnd(form, [&] {
                auto* button = form->findChild<QPushButton*>(QStringLiteral("EditLibBtn"));
                ASSERT_NE(button, nullptr);
                // Climbs from the button to the page that sits directly in PageControl and brings
                // it to the front, so that the button can be clicked.
                for (QWidget* p = button; p; p = p->parentWidget())
                    if (p->parentWidget() == form->PageControl)
                        form->PageControl->setCurrentWidget(p);
                {
                    ui::ScopedModalHandler answer(AddFolderAnswer(folder.path, ok, &shown));
                    Click(button);
                }
                // The preferences are accepted in both passes, so only Cancel in the list editor
                // can be what keeps AppLib unchanged.
                Click(form->OkBtn);
            });
            EXPECT_EQ(shown, 1);
            EXPECT_EQ(AppLib.str(), ok ? "/old\n" + folder.path : "/old");
        }
    });
}

TEST(EditStrings, SchematicLibraryPageTakesAnAddedFolder)
{
    guitest::WithProgram([] {
        guitest::FreshDocuments();
        guitest::TempFile folder("models");
        std::filesystem::create_directories(folder.path);
        CGuiDoc doc;
        doc.m_doc->m_libraries = "/opt/lib";
        TCirSettingsForm form(nullptr);
        form.m_doc = &doc;
        int shown = 0;
        guitest::ShowAnd(&form, [&] {
            // The parent test passes over a top-level item that carries the same text as the page.
            for (QTreeWidgetItemIterator it(form.TreeView); *it; ++it)
                if ((*it)->text(0) == form.LibrariesTabSheet->windowTitle() && (*it)->parent())
                    form.TreeView->setCurrentItem(*it);
            QApplication::processEvents();
            {
                ui::ScopedModalHandler answer(AddFolderAnswer(folder.path, true, &shown));
                Click(form.EditLibBtn);
            }
            Click(form.ApplyBtn);
            // Closes the form without accepting it, so the new library line can only have been
            // stored by Apply.
            static_cast<QDialog&>(form).reject();
        });
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(doc.m_doc->m_libraries.str(), "/opt/lib\n" + folder.path);
        EXPECT_TRUE(doc.m_modified);
    });
}

}  // namespace edit_strings_test
