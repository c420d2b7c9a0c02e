/*
 * Checks the debug window: Out adds a line to the memo while the window is shown, and the menu
 * items copy, clear or save what is there. The tests trigger the menu actions directly, found by
 * object name through Item. Saving opens modal dialogs, which a ScopedModalHandler answers by
 * picking a file in the dialog itself and returning the button's result.
 */
#include "Debug.h"

#include "GuiTest.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace debug_test {

// Null when the menu has no action of that name; callers use the result unchecked, so a renamed
// item crashes the test.
QAction* Item(TDebugForm& form, const char* name)
{
    return form.DebugMenu->findChild<QAction*>(QString::fromLatin1(name));
}

// A failed ASSERT leaves this helper and not the calling test, which goes on.
void Show(TDebugForm& form)
{
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
}

TEST(DebugForm, LinesArriveOnlyWhileTheWindowIsShown)
{
    TDebugForm form(nullptr);
    form.Out("dropped");
    EXPECT_TRUE(form.Memo->toPlainText().isEmpty());
    Show(form);
    form.Out("a");
    form.Out("b");
    EXPECT_EQ(form.Memo->toPlainText(), QStringLiteral("a\nb"));
    form.close();
    EXPECT_FALSE(form.isVisible());
    form.Out("c");
    // Closing the window keeps the lines already there; they are still present when it is shown
    // again.
    EXPECT_EQ(form.Memo->toPlainText(), QStringLiteral("a\nb"));

    Show(form);
    Item(form, "CopyItem")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("a\nb"));
    Item(form, "ClearItem")->trigger();
    EXPECT_TRUE(form.Memo->toPlainText().isEmpty());
}

TEST(DebugForm, SaveWritesTheLinesToTheChosenFile)
{
    // Each line is written with a line feed after it and a semicolon is left as it is. With no
    // lines an accepted dialog still creates an empty file; a cancelled one creates none.
    const struct {
        std::vector<const char*> lines;
        int answer;
        const char* written;  // null: no file
    } cases[] = {
        {{"a", "b;c"}, ui::mrOk, "a\nb;c\n"},
        {{}, ui::mrOk, ""},
        {{"a"}, ui::mrCancel, nullptr},
    };
    for (const auto& c : cases) {
        guitest::TempFile file("log.csv");
        TDebugForm form(nullptr);
        Show(form);
        for (const char* line : c.lines)
            form.Out(line);
        int shown = 0;
        ui::ScopedModalHandler handler([&](const ui::ModalRequest& r) {
            ++shown;
            EXPECT_EQ(r.className, QStringLiteral("TSaveDialog"));
            auto* dialog = qobject_cast<QFileDialog*>(r.widget);
            // EXPECT and not ASSERT, since ASSERT returns without a value and this lambda returns
            // one; hence the separate null check below.
            EXPECT_NE(dialog, nullptr);
            if (dialog)
                dialog->selectFile(QString::fromStdString(file.path));
            return c.answer;
        });
        Item(form, "SaveItem")->trigger();
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(std::filesystem::exists(file.path), c.written != nullptr);
        if (c.written) {
            EXPECT_EQ(guitest::ReadAll(file.path), c.written);
        }
    }
}

TEST(DebugForm, AFileThatCannotBeWrittenIsReported)
{
    guitest::TempFile file("plain");
    // A plain file takes the place of a folder, so opening a path below it has to fail with "Not a
    // directory".
    guitest::WriteAll(file.path, "x");
    TDebugForm form(nullptr);
    Show(form);
    form.Out("a");
    std::vector<QString> shown;
    QString text;
    ui::ScopedModalHandler handler([&](const ui::ModalRequest& r) {
        shown.push_back(r.className);
        if (auto* box = qobject_cast<QMessageBox*>(r.widget))
            text = box->text();
        if (auto* dialog = qobject_cast<QFileDialog*>(r.widget)) {
            // Below a file, where no folder is.
            dialog->selectFile(QString::fromStdString(file.path + "/log.csv"));
        }
        return ui::mrOk;
    });
    Item(form, "SaveItem")->trigger();
    // Has to stop the test here, because shown[1] is read next.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], QStringLiteral("QMessageBox"));
    EXPECT_EQ(text.toStdString(), "Can't write file " + file.path + "/log.csv (Not a directory)");
    EXPECT_EQ(guitest::ReadAll(file.path), "x");
}

}  // namespace debug_test
