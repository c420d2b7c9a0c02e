// The program's own help pages against the program: every topic a window
// opens has its page, F1 in each document window opens that window's
// page, and each window's page names the keys its commands hold.

#include "HelpWin.h"

#include "Action.h"
#include "CirWin.h"
#include "Form.h"
#include "FreqWin.h"
#include "Globals.h"
#include "GuiDoc.h"
#include "GuiTest.h"
#include "Main.h"
#include "PaintBox.h"
#include "TranWin.h"

#include <QApplication>
#include <QKeySequence>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace help_pages_test {

std::filesystem::path HelpFolder()
{
    return std::filesystem::canonical(std::filesystem::path(ZQ9_TEST_DATA) / "../../resources/help");
}

std::string Page(int topic)
{
    return (HelpFolder() / (std::to_string(topic) + ".html")).string();
}

std::string Shown()
{
    return HelpForm ? HelpForm->Browser->source().toLocalFile().toStdString() : std::string();
}

// The help of the program's own pages, as the program finds it beside
// itself.
void UseProgramsHelp()
{
    m_hlpFileName = (HelpFolder() / "index.html").string().c_str();
    m_hlpFileChecked = false;
}

// A shortcut as the pages write it, in bold.
std::string KeyOnPage(const QKeySequence& key)
{
    static const std::map<std::string, std::string> names = {
        {"PgUp", "Page Up"}, {"PgDown", "Page Down"}, {"Del", "Delete"}};
    std::string text = key.toString(QKeySequence::PortableText).toStdString();
    if (const auto it = names.find(text); it != names.end())
        text = it->second;
    return "<b>" + text + "</b>";
}

// Every shortcut of the widget's own actions.
std::set<std::string> Keys(const QWidget* owner)
{
    std::set<std::string> keys;
    for (QAction* a : owner->actions())
        for (const QKeySequence& key : a->shortcuts())
            if (!key.isEmpty())
                keys.insert(KeyOnPage(key));
    return keys;
}

TEST(HelpPages, EveryFormsTopicHasItsPage)
{
    guitest::WithProgram([] {
        std::set<int> topics = {TCirWinForm::kHelpContext, TTranWinForm::kHelpContext, TFreqWinForm::kHelpContext};
        for (QWidget* w : QApplication::allWidgets())
            if (const auto* form = qobject_cast<ui::TForm*>(w); form && form->HelpContext > 0)
                topics.insert(form->HelpContext);
        // Preferences, the first-run wizard and the other dialogs at least.
        EXPECT_TRUE(topics.count(1) && topics.count(3));
        for (int topic : topics)
            EXPECT_TRUE(std::filesystem::is_regular_file(Page(topic))) << topic;
    });
}

TEST(HelpPages, F1InEachDocumentWindowOpensItsPage)
{
    guitest::WithProgram([] {
        CGuiDoc* doc = guitest::OpenRlcWithWindows();
        ASSERT_NE(doc, nullptr);
        UseProgramsHelp();
        const struct {
            ui::TDocForm* win;
            QWidget* plot;
            int topic;
        } cases[] = {{doc->m_tranWin, doc->m_tranWin->PaintBox, 400},
                     {doc->m_freqWin, doc->m_freqWin->PaintBox, 500},
                     {doc->m_cirWin, doc->m_cirWin->PaintBox, 300}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.topic);
            c.win->ShowForm();
            c.plot->setFocus();
            QTest::keyClick(c.plot, Qt::Key_F1);
            ASSERT_TRUE(HelpForm);
            EXPECT_EQ(Shown(), Page(c.topic));
            HelpForm->hide();
        }
        // The main window's own Help command opens its page.
        MainForm->FindAction("HelpHelpAction")->trigger();
        EXPECT_EQ(Shown(), Page(2));
    });
}

TEST(HelpPages, EachWindowsPageNamesItsKeys)
{
    guitest::WithProgram([] {
        CGuiDoc* doc = guitest::OpenRlcWithWindows();
        ASSERT_NE(doc, nullptr);
        const struct {
            const QWidget* owner;
            int topic;
        } cases[] = {{MainForm, 2}, {doc->m_cirWin, 300}, {doc->m_tranWin, 400}, {doc->m_freqWin, 500}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.topic);
            const std::string page = guitest::ReadAll(Page(c.topic));
            const std::set<std::string> keys = Keys(c.owner);
            EXPECT_FALSE(keys.empty());
            for (const std::string& key : keys)
                EXPECT_NE(page.find(key), std::string::npos) << key;
        }
    });
}

}  // namespace help_pages_test
