#include "GuiTest.h"

#include "Clipboard.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Modal.h"
#include "TranLog.h"

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace tran_log_test {

using guitest::WithProgram;

// Runs a log command whose window the user sees: it is shown, user acts on
// it and closes it; the answer is the window's modal result.
bool ShowLogAnd(const std::function<bool()>& command, const std::function<void()>& user)
{
    ui::ScopedModalHandler handler([&](const ui::ModalRequest& r) {
        EXPECT_EQ(r.widget, TranLogForm);
        EXPECT_FALSE(TranLogForm->isVisible()) << "a window shown before is closed first";
        EXPECT_TRUE(TranLogForm->ReopenBtn->isVisibleTo(TranLogForm));
        TranLogForm->show();
        user();
        EXPECT_FALSE(TranLogForm->isVisible());
        TranLogForm->hide();
        return TranLogForm->ModalResult();
    });
    return command();
}

void Click(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

std::string Memo()
{
    return TranLogForm->LogMemo->toPlainText().toStdString();
}

// Each command shows its own view's log under its caption, one line per
// log line whatever ends them; closing it leaves the log as it was.
TEST(TranLog, TheCommandsShowTheirViewsLog)
{
    WithProgram([] {
        CGuiDoc doc;
        const struct {
            const char* caption;
            CGuiTran* view;
            std::function<bool()> command;
        } cases[] = {
            {"Transient log", doc.m_tranGuiTran, [&] { return doc.TransientLog(true); }},
            {"AC log", doc.m_freqGuiTran, [&] { return doc.ACLog(true); }},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.caption);
            const std::string log = std::string(c.caption) + "\r\nCR LF\rCR\nLF\n\xE9t\xE9";
            c.view->SetLog(log);
            std::string caption, memo;
            ASSERT_TRUE(ShowLogAnd(c.command, [&] {
                caption = TranLogForm->windowTitle().toStdString();
                memo = Memo();
                Click(TranLogForm->CloseBtn);
            }));
            EXPECT_EQ(caption, c.caption);
            EXPECT_EQ(memo, std::string(c.caption) + "\nCR LF\nCR\nLF\n\xC3\xA9t\xC3\xA9");
            EXPECT_EQ(TranLogForm->ModalResult(), ui::mrCancel);
            EXPECT_EQ(c.view->GetLog().str(), log) << "kept byte for byte";
        }
    });
}

// Only "Clear" changes the view's log, and then only the part it showed:
// lines the run added while the window was open stay, and a run started
// meanwhile keeps its new log.
TEST(TranLog, LinesAddedWhileTheWindowIsOpenStay)
{
    WithProgram([] {
        CGuiDoc doc;
        CGuiTran* view = doc.m_tranGuiTran;
        const struct {
            const char* name;
            bool clear;
            std::function<void()> run;
            std::string expected;
        } cases[] = {
            {"closed", false, [] {}, "Transient log\nshown"},
            {"cleared", true, [] {}, ""},
            {"a line added", false, [&] { view->AddLog("late"); }, "Transient log\nshown\nlate"},
            {"a line added, cleared", true, [&] { view->AddLog("late"); }, "late"},
            {"a new run, cleared", true, [&] { view->SetLog("Transient log\nnew run"); },
             "Transient log\nnew run"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            view->SetLog("Transient log\nshown");
            ASSERT_TRUE(ShowLogAnd([&] { return doc.TransientLog(true); }, [&] {
                c.run();
                if (c.clear)
                    Click(TranLogForm->ClearBtn);
                EXPECT_EQ(Memo(), c.clear ? "" : "Transient log\nshown") << "the copy taken at opening";
                Click(TranLogForm->CloseBtn);
            }));
            EXPECT_EQ(view->GetLog().str(), c.expected);
        }
    });
}

TEST(TranLog, CopyTakesAllLinesWithNothingSelected)
{
    WithProgram([] {
        CGuiDoc doc;
        doc.m_freqGuiTran->SetLog("AC log\nfirst\nsecond");
        ui::SetClipboardText("before");
        ASSERT_TRUE(ShowLogAnd([&] { return doc.ACLog(true); }, [] {
            ASSERT_FALSE(TranLogForm->LogMemo->textCursor().hasSelection());
            Click(TranLogForm->CopyBtn);
            Click(TranLogForm->CloseBtn);
        }));
        EXPECT_EQ(ui::GetClipboardText().str(), "AC log\nfirst\nsecond");
    });
}

// "Keep window open" leaves the window modeless and on top without the
// button, showing the text of that moment; clearing it then leaves the
// log alone. The other log command closes it and shows its own modally.
TEST(TranLog, KeepWindowOpenLeavesItModelessUntilTheNextCommand)
{
    WithProgram([] {
        CGuiDoc doc;
        doc.m_freqGuiTran->SetLog("AC log\nline");
        doc.m_tranGuiTran->SetLog("Transient log\nline");
        ASSERT_TRUE(ShowLogAnd([&] { return doc.ACLog(true); }, [] { Click(TranLogForm->ReopenBtn); }));
        EXPECT_EQ(TranLogForm->ModalResult(), ui::mrOther);
        EXPECT_TRUE(TranLogForm->isVisible());
        EXPECT_FALSE(TranLogForm->isModal());
        EXPECT_FALSE(TranLogForm->ReopenBtn->isVisibleTo(TranLogForm));
        EXPECT_TRUE(TranLogForm->windowFlags() & Qt::WindowStaysOnTopHint);
        doc.m_freqGuiTran->AddLog("later");
        EXPECT_EQ(Memo(), "AC log\nline");
        Click(TranLogForm->ClearBtn);
        EXPECT_EQ(doc.m_freqGuiTran->GetLog().str(), "AC log\nline\nlater");

        std::string caption;
        ASSERT_TRUE(ShowLogAnd([&] { return doc.TransientLog(true); }, [&] {
            caption = TranLogForm->windowTitle().toStdString();
            Click(TranLogForm->CloseBtn);
        }));
        EXPECT_EQ(caption, "Transient log");
        EXPECT_FALSE(TranLogForm->isVisible());
    });
}

}  // namespace tran_log_test
