/*
 * Drives the help window with small HTML pages in a temporary folder and checks which page, title
 * and parent it gets from ShowHelp, from its buttons and links and from F1. The help state is
 * global: m_hlpFileName names the contents page and m_hlpFileChecked remembers that the file was
 * already looked for, so both must be set before help is asked for. HelpPages sets them for the
 * tests that have pages; the two tests of a missing file set them by hand. Tests that use HelpForm
 * or MainForm run inside guitest::WithProgram, and Shown() reads the current page back from the
 * window's browser.
 */
#include "HelpWin.h"

#include "Globals.h"
#include "GuiTest.h"
#include "Main.h"
#include "Support.h"
#include "QtText.h"
#include "Shell.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace help_win_test {

// A help folder of index.html, 211.html and nothing else.
struct HelpPages {
    // The TempFile supplies the enclosing folder; the name "help" is then taken by a directory
    // that holds the pages.
    HelpPages() : file("help")
    {
        folder = file.folder + "/help";
        std::filesystem::create_directories(folder);
        // The three links cover a page that exists, a web address and a page that does not exist.
        // The link to 211.html must stay first, because the keyboard test reaches it with a single
        // Tab.
        guitest::WriteAll(Page("index.html"),
                          "<html><head><title>Contents</title></head><body>"
                          "<a href=\"211.html\">Sine</a> <a href=\"https://example.org/zq9\">Web</a>"
                          " <a href=\"missing.html\">Gone</a></body></html>");
        guitest::WriteAll(Page("211.html"),
                          "<html><head><title>Sine</title></head><body><a href=\"index.html\">Back</a></body></html>");
        m_hlpFileName = Page("index.html").c_str();
        // Without this an answer kept from an earlier test would stand and the new file name would
        // not be looked up.
        m_hlpFileChecked = false;
    }
    std::string Page(const char* name) const { return folder + "/" + name; }
    guitest::TempFile file;
    std::string folder;
};

// Needs an existing HelpForm. The result is a plain local path, so it can be compared with
// HelpPages::Page().
std::string Shown()
{
    return HelpForm->Browser->source().toLocalFile().toStdString();
}

// Each round clears the flag and asks twice. With the file absent the first call shows the box and
// the second repeats the answer false in silence, hence one box for two calls.
TEST(HelpWin, MissingHelpFileIsReportedOncePerRun)
{
    guitest::TempFile missing("index.html");
    const struct {
        bool exists;
        size_t boxes;
    } cases[] = {{false, 1}, {true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exists);
        if (c.exists)
            guitest::WriteAll(missing.path, "<html></html>");
        m_hlpFileName = missing.path.c_str();
        m_hlpFileChecked = false;
        guitest::ModalRecorder boxes;
        EXPECT_EQ(HelpFileCheck(), c.exists);
        EXPECT_EQ(HelpFileCheck(), c.exists);
        EXPECT_TRUE(m_hlpFileChecked);
        // Must be an ASSERT, since boxes.Shown()[0] is read next and would be out of range in an
        // empty list.
        ASSERT_EQ(boxes.Shown().size(), c.boxes);
        if (c.boxes) {
            EXPECT_EQ(boxes.Shown()[0].caption, "Help");
            EXPECT_EQ(boxes.Shown()[0].text, "Help file not found:\n" + ui::toQ(m_hlpFileName));
        }
    }
}

// Two different topics are asked for and still one box appears, because the first call leaves
// m_hlpFileChecked set.
TEST(HelpWin, WithoutTheHelpFileNothingIsShown)
{
    guitest::WithProgram([] {
        guitest::TempFile missing("index.html");
        m_hlpFileName = missing.path.c_str();
        m_hlpFileChecked = false;
        guitest::ModalRecorder boxes;
        ShowHelp(2);
        ShowHelp(211);
        // Either the window was never made or it exists and stays hidden; both count as nothing
        // shown.
        EXPECT_TRUE(!HelpForm || !HelpForm->isVisible());
        EXPECT_EQ(boxes.Shown().size(), 1u);
    });
}

// Topic 211 has a page named after its number. Topics 2 and -1 have none in this folder, so they
// fall back to the contents page.
TEST(HelpWin, ShowsTheTopicsPageOrTheContents)
{
    guitest::WithProgram([] {
        const HelpPages help;
        const struct {
            int topic;
            const char* page;
            const char* title;
        } cases[] = {
            {211, "211.html", "Help - Sine"},
            {2, "index.html", "Help - Contents"},
            {-1, "index.html", "Help - Contents"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.topic);
            ShowHelp(c.topic);
            ASSERT_TRUE(HelpForm);
            EXPECT_TRUE(HelpForm->isVisible());
            EXPECT_EQ(HelpForm->parentWidget(), MainForm);
            EXPECT_TRUE(HelpForm->windowFlags().testFlag(Qt::Tool));
            EXPECT_EQ(Shown(), help.Page(c.page));
            EXPECT_EQ(HelpForm->windowTitle(), c.title);
        }
        // The same window all along; back, forward and contents walk it.
        EXPECT_TRUE(HelpForm->BackBtn->isEnabled());
        EXPECT_FALSE(HelpForm->ForwardBtn->isEnabled());
        // Two clicks reach 211.html, the first row's page, whether or not the repeated contents
        // page took a second place in the history: a click on a disabled Back button does nothing.
        QTest::mouseClick(HelpForm->BackBtn, Qt::LeftButton);
        QTest::mouseClick(HelpForm->BackBtn, Qt::LeftButton);
        EXPECT_EQ(Shown(), help.Page("211.html"));
        QTest::mouseClick(HelpForm->ForwardBtn, Qt::LeftButton);
        EXPECT_EQ(Shown(), help.Page("index.html"));
        ShowHelp(211);
        QTest::mouseClick(HelpForm->HomeBtn, Qt::LeftButton);
        EXPECT_EQ(Shown(), help.Page("index.html"));
    });
    // The end of the program run must leave the global pointer null, not dangling.
    EXPECT_FALSE(HelpForm);
}

TEST(HelpWin, PageLinksStayInTheWindowAndWebLinksGoToTheDesktop)
{
    guitest::WithProgram([] {
        const HelpPages help;
        std::vector<QUrl> opened;
        // Records the address instead of starting a browser. It refers to the local vector, so the
        // previous handler has to be put back before the vector goes out of scope.
        const ui::ShellOpenHandler previous = ui::SetShellOpenHandler([&](const QUrl& url) {
            opened.push_back(url);
            return true;
        });
        ShowHelp(2);
        const struct {
            const char* link;
            const char* page;
        } cases[] = {
            {"https://example.org/zq9", "index.html"},
            {"missing.html", "index.html"},
            {"211.html", "211.html"},
            {"index.html", "index.html"},
        };
        // The order of rows matters, as each starts from the page the last one left. The web link
        // and the missing page leave the contents in place, and the last row returns to them for
        // the keyboard step.
        for (const auto& c : cases) {
            SCOPED_TRACE(c.link);
            emit HelpForm->Browser->anchorClicked(QUrl(QString::fromUtf8(c.link)));
            EXPECT_EQ(Shown(), help.Page(c.page));
        }
        // The keyboard reaches the same handler: the first link of the page.
        HelpForm->Browser->setFocus();
        QTest::keyClick(HelpForm->Browser, Qt::Key_Tab);
        QTest::keyClick(HelpForm->Browser, Qt::Key_Return);
        EXPECT_EQ(Shown(), help.Page("211.html"));
        ui::SetShellOpenHandler(previous);
        // One address and not two: the missing page is not handed to the desktop either.
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0], QUrl("https://example.org/zq9"));
    });
}

// A modal dialog blocks input to windows that are not its children, so help must become its child
// to be usable. Once the dialog is hidden, the next request gives the window back to the main
// form.
TEST(HelpWin, HelpAskedFromAModalDialogBelongsToIt)
{
    guitest::WithProgram([] {
        const HelpPages help;
        QDialog dialog(MainForm);
        dialog.setModal(true);
        dialog.show();
        ShowHelp(211);
        EXPECT_EQ(HelpForm->parentWidget(), &dialog);
        EXPECT_TRUE(HelpForm->isVisible());
        dialog.hide();
        ShowHelp(2);
        EXPECT_EQ(HelpForm->parentWidget(), MainForm);
        EXPECT_TRUE(HelpForm->isVisible());
        EXPECT_EQ(Shown(), help.Page("index.html"));
    });
}

TEST(HelpWin, F1InTheMainWindowOpensTheMainWindowsPage)
{
    guitest::WithProgram([] {
        const HelpPages help;
        // Without this page topic 2 would show the contents, and the test could not tell the right
        // topic from the fallback.
        guitest::WriteAll(help.Page("2.html"), "<html><head><title>Main window</title></head></html>");
        guitest::StopStartUpTimers();
        MainForm->show();
        MainForm->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(MainForm));
        QTest::keyClick(MainForm, Qt::Key_F1);
        ASSERT_TRUE(HelpForm);
        EXPECT_TRUE(HelpForm->isVisible());
        EXPECT_EQ(Shown(), help.Page("2.html"));
    });
}

TEST(HelpWin, F1InADialogOpensItsOwnTopic)
{
    guitest::WithProgram([] {
        const HelpPages help;
        guitest::WriteAll(help.Page("1.html"), "<html><head><title>Dialogs</title></head></html>");
        guitest::StopStartUpTimers();
        // The support dialog's topic; a form without one ignores F1.
        const struct {
            int context;
            const char* page;  // null: no help window
        } cases[] = {{1, "1.html"}, {0, nullptr}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.context);
            // Each row starts without a help window, so the row with context 0 cannot pass or fail
            // because of the page opened by the row before.
            delete HelpForm;
            SupportForm->HelpContext = c.context;
            guitest::ShowAnd(SupportForm, [&] {
                QApplication::setActiveWindow(SupportForm);
                QTest::keyClick(SupportForm, Qt::Key_F1);
                SupportForm->close();
            });
            if (c.page) {
                ASSERT_TRUE(HelpForm);
                EXPECT_EQ(Shown(), help.Page(c.page));
            } else {
                EXPECT_FALSE(HelpForm);
            }
        }
        SupportForm->HelpContext = 1;
    });
}

}  // namespace help_win_test
