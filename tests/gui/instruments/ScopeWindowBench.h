#pragma once
// The scope window against the simulated instrument library: the library
// playing a scenario with a log of its own, and the window opened and
// driven as a user does.

#include "Action.h"
#include "GuiTest.h"
#include "Main.h"
#include "Scope.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace scope_window_test {

inline std::string Home()
{
    return std::getenv("HOME");
}

// The simulated library as the program's VISA library, playing scenario;
// its exchanges go to a log file of the test's own.
struct Bench {
    explicit Bench(const std::string& scenario)
    {
        setenv("ZQ9_VISA_LIBRARY", ZQ9_VISA_SIM_LIBRARY, 1);
        setenv("ZQ9_VISA_SIM", path.c_str(), 1);
        Play(scenario);
    }
    ~Bench()
    {
        unsetenv("ZQ9_VISA_LIBRARY");
        unsetenv("ZQ9_VISA_SIM");
    }
    // The next resource-manager open reads it, with the counters afresh.
    void Play(const std::string& scenario)
    {
        guitest::WriteAll(path, "log " + log + "\n" + scenario + "\n# " + std::to_string(++plays) + "\n");
    }
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        std::istringstream in(guitest::ReadAll(log));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    std::vector<std::string> Writes() const
    {
        std::vector<std::string> out;
        for (const std::string& line : Lines())
            if (line.rfind("write ", 0) == 0)
                out.push_back(line.substr(6));
        return out;
    }
    // Every session and find list opened was closed again.
    bool Balanced() const
    {
        std::map<std::string, int> open;
        for (const std::string& line : Lines()) {
            if (line.rfind("open ", 0) == 0)
                ++open[line.substr(line.rfind(' ') + 1)];
            else if (line.rfind("close ", 0) == 0)
                --open[line.substr(6)];
        }
        for (const auto& [handle, count] : open)
            if (count != 0)
                return false;
        return !open.empty();
    }
    void Forget() { guitest::WriteAll(log, ""); }
    std::string path = Home() + "/bench.txt";
    std::string log = Home() + "/bench.log";
    int plays = 0;
};

// The window opened from the Tools menu.
inline TScopeForm* OpenScope()
{
    guitest::StopStartUpTimers();
    ui::TAction* tools = MainForm->FindAction("ToolsScopeAction");
    EXPECT_NE(tools, nullptr);
    if (tools)
        tools->Execute();
    EXPECT_TRUE(ScopeForm->isVisible());
    return ScopeForm;
}

inline void Press(TScopeForm* f, ui::TAction* action)
{
    ui::UpdateActionsNow();
    QWidget* button = f->ScopeToolBar->widgetForAction(action);
    // Read and Run sit on buttons of their own, one per dialect.
    for (QToolButton* b : f->ScopeToolBar->findChildren<QToolButton*>())
        if (b->defaultAction() == action && !b->isHidden())
            button = b;
    ASSERT_NE(button, nullptr) << action->objectName().toStdString();
    ASSERT_TRUE(button->isEnabled()) << action->objectName().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

inline std::vector<std::string> Entries(QListWidget* list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list->count(); ++i)
        out.push_back(list->item(i)->text().toStdString() +
                      (list->item(i)->checkState() == Qt::Checked ? " [x]" : " [ ]"));
    return out;
}

inline bool TabShown(QTabWidget* pages, QWidget* page)
{
    return pages->isTabVisible(pages->indexOf(page));
}

inline void Type(TScopeForm* f, const char* text)
{
    QLineEdit* line = f->LogComboBox->lineEdit();
    line->setText(QString::fromUtf8(text));
    QTest::keyClick(line, Qt::Key_Return);
}

// The scope window on the bench scanned, with a new document active.
inline TScopeForm* ScopeOn()
{
    TScopeForm* f = OpenScope();
    QTest::mouseClick(f->ResourcesBtn, Qt::LeftButton);
    EXPECT_TRUE(MainForm->FileNewDoc());
    return f;
}

}  // namespace scope_window_test
