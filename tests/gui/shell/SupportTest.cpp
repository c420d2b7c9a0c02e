/*
 * Checks the support box: the build line in its memo, the copy button and the website link. The
 * link depends on the global service address, and what it opens is caught by a handler, so no
 * browser starts.
 */
#include "Support.h"

#include "About.h"
#include "Clipboard.h"
#include "GuiTest.h"
#include "Preferences.h"
#include "Shell.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(SupportForm, TheMemoHoldsTheBuildLineAndCopyPutsItOnTheClipboard)
{
    TSupportForm form(nullptr);
    EXPECT_EQ(form.objectName(), "SupportForm");
    EXPECT_EQ(form.PageControl->tabText(0), "Support");
    EXPECT_EQ(form.SupportCopyBtn->text(), "Copy to clipboard");
    EXPECT_EQ(form.SupportCopyBtn->toolTip(), "Copy information to clipboard");
    EXPECT_TRUE(form.SupportMemo->isReadOnly());
    // Text put in before the form is shown must be gone afterwards, which proves that showing
    // fills the memo anew.
    form.SupportMemo->setPlainText("left over");
    // A known clipboard text shows that the later one came from the click.
    ui::SetClipboardText("before");
    form.show();
    EXPECT_EQ(form.SupportMemo->toPlainText(), "Build 3.0.1.1, 12/16/2026");
    QTest::mouseClick(form.SupportCopyBtn, Qt::LeftButton);
    EXPECT_EQ(ui::GetClipboardText().str(), "Build 3.0.1.1, 12/16/2026");
    EXPECT_EQ(form.SupportMemo->textCursor().selectedText(), "Build 3.0.1.1, 12/16/2026");
    QTest::mouseClick(form.CloseBtn, Qt::LeftButton);
    EXPECT_EQ(form.ModalResult(), ui::mrOk);
    EXPECT_FALSE(form.isVisible());
}

TEST(SupportForm, TheWebsiteLinkOpensTheContactPageOnlyWithAService)
{
    const struct {
        const char* service;
        const char* opened;   // null: the link is disabled
    } cases[] = {{"", nullptr}, {"  ", nullptr}, {"https://zq9.example", "https://zq9.example/support"},
                 {"https://zq9.example/", "https://zq9.example/support"}};
    // The address is shared by the whole program, so it is kept here and put back after the last
    // case.
    const AnsiString kept = AppServiceAddress;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.service);
        AppServiceAddress = c.service;
        std::vector<QString> opened;
        // The handler refers to opened, which lives for one pass of the loop, so the previous
        // handler must be back before the pass ends.
        const ui::ShellOpenHandler previous = ui::SetShellOpenHandler([&](const QUrl& url) {
            opened.push_back(url.toString());
            return true;
        });
        TSupportForm form(nullptr);
        form.show();
        EXPECT_EQ(form.SupportWWW->text(), "ZQ9 Website.");
        EXPECT_EQ(form.SupportWWW->isEnabled(), c.opened != nullptr);
        // A disabled link ignores the click, so the form stays open; an enabled one opens the page
        // and closes the form.
        QTest::mouseClick(form.SupportWWW, Qt::LeftButton);
        if (c.opened) {
            EXPECT_EQ(opened, std::vector<QString>{c.opened});
            EXPECT_FALSE(form.isVisible());
        } else {
            EXPECT_TRUE(opened.empty());
            EXPECT_TRUE(form.isVisible());
        }
        ui::SetShellOpenHandler(previous);
    }
    AppServiceAddress = kept;
}

}  // namespace
