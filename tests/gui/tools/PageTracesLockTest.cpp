// The dialogs of the trace format page (colour, bus text) are shown
// without the run's lock: a thread that appends to the run meanwhile goes
// on.

#include "GuiTest.h"

#include "FormatPageTest.h"
#include "EditStrings.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Settings.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"

#include <QColorDialog>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace pagetraceslock_test {

// A writer that takes the run's lock while a dialog of the page is open:
// it must get it before the dialog closes. Joined once the dialog is
// gone, so that a held lock fails the test instead of hanging it.
struct Writer {
    std::atomic<bool> got{false};
    std::thread thread;
    bool Start(CTran* tran)
    {
        thread = std::thread([this, tran] {
            tran->Lock();
            got = true;
            tran->Unlock();
        });
        return QTest::qWaitFor([this] { return got.load(); }, 2000);
    }
    ~Writer()
    {
        if (thread.joinable())
            thread.join();
    }
};

}  // namespace pagetraceslock_test

TEST(PageTracesLock, DialogsRunWithoutTheRunsLock)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        CTrace* a = formatpage_test::AddTrace(doc, "A");
        CTrace* b = formatpage_test::AddTrace(doc, "B");
        CTran* tran = doc.m_tranGuiTran->m_tran;
        formatpage_test::ShowFormat(doc, {0, 1});
        bool free = false;
        {
            pagetraceslock_test::Writer writer;
            ui::ScopedModalHandler pick([&](const ui::ModalRequest& r) {
                EXPECT_EQ(r.className.toStdString(), "TColorDialog");
                free = writer.Start(tran);
                if (auto* dlg = qobject_cast<QColorDialog*>(r.widget))
                    dlg->setCurrentColor(QColor(255, 0, 0));
                return int(ui::mrOk);
            });
            QTest::mouseClick(SettingsForm->TranTraceColorPaintBox, Qt::LeftButton);
        }
        EXPECT_TRUE(free) << "the colour dialog held the lock";
        EXPECT_EQ(a->m_color, 0x0000FFu);
        EXPECT_EQ(b->m_color, 0x0000FFu);

        a->m_mode = b->m_mode = tmBus;
        a->m_busFormat = b->m_busFormat = bfTxt;
        formatpage_test::ShowFormat(doc, {0, 1});
        ASSERT_TRUE(SettingsForm->TranTraceBusTextBtn->isVisibleTo(SettingsForm));
        free = false;
        {
            pagetraceslock_test::Writer writer;
            ui::ScopedModalHandler edit([&](const ui::ModalRequest& r) {
                EXPECT_EQ(r.widget, EditStringsForm);
                free = writer.Start(tran);
                EditStringsForm->EditStringsMemo->setPlainText(QStringLiteral("idle\nbusy"));
                return int(ui::mrOk);
            });
            QTest::mouseClick(SettingsForm->TranTraceBusTextBtn, Qt::LeftButton);
        }
        EXPECT_TRUE(free) << "the bus-text editor held the lock";
        EXPECT_EQ(a->m_busText.str(), "idle\nbusy");
        EXPECT_EQ(b->m_busText.str(), "idle\nbusy");
        EXPECT_EQ(tran->LockDepth(), 0);
        SettingsForm->InitSettings(nullptr, nullptr, nullptr);
        SettingsForm->hide();
    });
}
