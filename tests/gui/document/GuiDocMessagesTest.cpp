/*
 * Exercises the check messages of a document and two small panels that report on it. Messages are
 * added to the document, listed in a shared messages window, and looked up by index; showing one
 * can switch the sheet, select what lies in its rectangle and centre the view. The memory and
 * status panels are read back through their text, and for the status panel also through a pixel's
 * colour. Circuit windows are attached by hand here, so the tests detach them before deleting
 * them.
 */
#include "GuiTest.h"

#include "CirWin.h"
#include "Curs.h"
#include "Doc.h"
#include "Dot.h"
#include "GuiDoc.h"
#include "MessagesWin.h"
#include "Pcts.h"
#include "Pict.h"
#include "Sheet.h"
#include "Sheets.h"
#include "Tran.h"
#include "TranWin.h"
#include "VC.h"

#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace gui_doc_messages_test {

using guitest::WithProgram;

TEST(GuiDocMessages, TheListShowsOnlyWithMessagesUnlessForced)
{
    WithProgram([] {
        CGuiDoc doc;
        MessagesWinForm->show();
        // With no messages an unforced call also hides a window that is already open, which is why
        // it is shown beforehand.
        EXPECT_FALSE(doc.ShowMessages(false));
        EXPECT_FALSE(MessagesWinForm->isVisible());
        EXPECT_TRUE(doc.ShowMessages(true));
        EXPECT_TRUE(MessagesWinForm->isVisible());
        EXPECT_EQ(MessagesWinForm->m_doc, &doc);
        MessagesWinForm->hide();
        doc.AddMessage("Not connected");
        EXPECT_TRUE(doc.ShowMessages(false));
        EXPECT_TRUE(MessagesWinForm->isVisible());
        const SCheckMessage* m = doc.GetMessageW(0);
        ASSERT_NE(m, nullptr);
        // A message added with its text alone has no place and no source; indexes outside the list
        // give null.
        EXPECT_EQ(m->hasPlace, 0);
        EXPECT_TRUE(m->source.IsEmpty());
        EXPECT_EQ(doc.GetMessageW(1), nullptr);
        EXPECT_EQ(doc.GetMessageW(-1), nullptr);
        MessagesWinForm->hide();
    });
}

TEST(GuiDocMessages, AMessagesPlaceIsSelectedAndCentred)
{
    WithProgram([] {
        CGuiDoc doc;
        auto* win = new TCirWinForm(nullptr, &doc);
        doc.m_cirWin = win;
        doc.m_sheets->AddSheet("Two");
        doc.m_sheets->m_active = 0;
        CSheet* two = doc.m_sheets->GetSheet(1);
        // The rectangle used below runs from 2, 3 to 7, 8, so 4, 5 lies within it, while the other
        // dot at x = 20 does not. That one starts selected to show that the old selection is
        // dropped.
        auto* inside = new CDot({4, 5});
        auto* outside = new CDot;
        outside->m_p = {20, 5};
        outside->m_selected = true;
        two->m_pcts->AddPct(inside);
        two->m_pcts->AddPct(outside);
        doc.AddMessage("Not connected");
        doc.AddMessage("R1", "Floating pin", 1, TRect{2, 3, 7, 8});
        // Sheet 5 does not exist, as the document has just sheets 0 and 1.
        doc.AddMessage("R2", "Floating pin", 5, TRect{2, 3, 7, 8});

        // Indexes -1 and 3 are outside the list of three, 0 has no place and 2 names a sheet that
        // is not there; none may switch the sheet or call the window.
        for (int index : {-1, 0, 2, 3}) {
            doc.ShowMessage(index);
            EXPECT_EQ(doc.m_sheets->m_active, 0) << index;
            EXPECT_TRUE(win->m_calls.Calls().empty()) << index;
        }
        doc.ShowMessage(1);
        EXPECT_EQ(doc.m_sheets->m_active, 1);
        // The tab is updated before the drawing, and the comparison holds this order.
        EXPECT_EQ(win->m_calls.Calls(), (std::vector<std::string>{"UpdateSheetTab", "DrawCir"}));
        EXPECT_TRUE(inside->m_selected);
        EXPECT_FALSE(outside->m_selected);
        // Halving 2 + 7 and 3 + 8 in whole numbers gives 4 and 5, which is also the selected dot's
        // position.
        EXPECT_EQ(two->m_curs->m_p.x, 4);
        EXPECT_EQ(two->m_curs->m_p.y, 5);
        EXPECT_EQ(two->m_vc->m_center_x, 4);
        EXPECT_EQ(two->m_vc->m_center_y, 5);
        // The document must let go of the window before it is deleted, or it would keep a dangling
        // pointer.
        doc.m_cirWin = nullptr;
        delete win;
    });
}

TEST(GuiDocMessages, TheMemoryPanel)
{
    WithProgram([] {
        CGuiDoc doc;
        doc.m_doc->m_tran->m_memory = -5;
        doc.UpdateMemoryStatus();  // no window: nothing shown, the count mended
        EXPECT_EQ(doc.m_doc->m_tran->m_memory.load(), 0);
        doc.OpenTran(true, false);
        ASSERT_NE(doc.m_tranWin, nullptr);
        const struct {
            long long bytes;
            // Whole millions of bytes, rounded down: 12345678901 gives 12345. A negative count is
            // shown as 0.
            const char* shown;
        } cases[] = {{999999, "0 MB "}, {1500000, "1 MB "}, {-1, "0 MB "}, {12345678901LL, "12345 MB "}};
        for (const auto& c : cases) {
            doc.m_doc->m_tran->m_memory = c.bytes;
            doc.UpdateMemoryStatus();
            EXPECT_EQ(doc.m_tranWin->TranMemoryPanel->text(), QString::fromUtf8(c.shown)) << c.bytes;
        }
        EXPECT_EQ(doc.m_doc->m_tran->m_memory.load(), 12345678901LL);
        doc.OpenTran(false, true);
        EXPECT_EQ(doc.m_tranWin, nullptr);
    });
}

// The panel's bottom right pixel, where no text reaches.
QColor Corner(QWidget* w)
{
    const QImage image = w->grab().toImage();
    return image.pixelColor(image.width() - 1, image.height() - 1);
}

TEST(GuiDocMessages, TheStatusPanel)
{
    WithProgram([] {
        CGuiDoc doc;
        doc.OutCirStatus("ignored without a window", true);
        auto* win = new TCirWinForm(nullptr, &doc);
        doc.m_cirWin = win;
        QLabel* panel = win->CirStatusPanel;
        // The window is never shown, so it gets its size by hand before the panel is grabbed.
        win->resize(300, 200);
        doc.OutCirStatus("Not connected", true);
        EXPECT_EQ(panel->text(), " Not connected");
        // The flag true gives yellow, false the palette's button colour; a leading space is kept
        // even for an empty text.
        EXPECT_EQ(Corner(panel), QColor(255, 255, 0));
        doc.OutCirStatus("", false);
        EXPECT_EQ(panel->text(), " ");
        EXPECT_EQ(Corner(panel), QApplication::palette().color(QPalette::Button));
        doc.m_cirWin = nullptr;
        delete win;
    });
}

}  // namespace gui_doc_messages_test
