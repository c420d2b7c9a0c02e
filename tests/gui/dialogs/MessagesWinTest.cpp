/*
 * Checks the window that lists a document's messages: its rows, the jump to a message's place, the
 * repeated check, and what is left when the document goes. InitMessages ties the shared
 * MessagesWinForm to a document and fills the list, so it comes before showing and clicking. The
 * helpers send real mouse events to the list and its header, and Rows() turns the list into values
 * that can be compared. The placement test needs no document and uses forms of its own, passing
 * one's geometry to the other through XML text.
 */
#include "MessagesWin.h"

#include "GuiTest.h"

#include "Curs.h"
#include "Doc.h"
#include "EditPreferences.h"
#include "GuiDoc.h"
#include "Sheet.h"
#include "Sheets.h"
#include "xml.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace messages_win_test {

using guitest::WithProgram;

// What one line of the list shows: its two texts and the image number.
struct Row {
    std::string first;
    std::string second;
    int image;
};

// The image number is read from the item's user data. The displayed icon is then checked against
// it by cache key, because icons themselves have no comparison; the key is equal when both share
// the same icon data.
std::vector<Row> Rows(const TMessagesWinForm* form)
{
    std::vector<Row> rows;
    const QTreeWidget* list = form->MessagesListView;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* r = list->topLevelItem(i);
        const int image = r->data(0, Qt::UserRole).toInt();
        EXPECT_EQ(r->icon(0).cacheKey(), form->ImageList.Icon(image).cacheKey()) << i;
        rows.push_back({r->text(0).toStdString(), r->text(1).toStdString(), image});
    }
    return rows;
}

// Has to live in Row's own namespace, where the comparison of two vectors finds it by
// argument-dependent lookup.
bool operator==(const Row& a, const Row& b)
{
    return a.first == b.first && a.second == b.second && a.image == b.image;
}

void ShowForm(TMessagesWinForm* form)
{
    form->show();
    // A failed ASSERT leaves this helper only; the calling test carries on.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
}

// visualItemRect gives viewport coordinates, so the click goes to the viewport and not to the tree
// widget. The index must be that of an existing row.
void ClickRow(TMessagesWinForm* form, int index)
{
    QTreeWidget* list = form->MessagesListView;
    const QRect r = list->visualItemRect(list->topLevelItem(index));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
}

void ClickHeader(TMessagesWinForm* form, int column)
{
    QHeaderView* header = form->MessagesListView->header();
    // The middle of the section, away from its borders, where a press would start a resize instead
    // of a click.
    const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
}

// Null if the menu has no action of that name, and callers use the result unchecked.
QAction* Item(const char* name)
{
    return MessagesWinForm->MessagesPopupMenu->findChild<QAction*>(QString::fromLatin1(name));
}

TEST(MessagesWin, NoMessagesGiveOneOkRowThatDoesNothing)
{
    WithProgram([] {
        CGuiDoc doc;
        doc.m_doc->m_doc_name = "amp";
        doc.m_sheets->AddSheet("Two");
        // Sheet 1 is active, so a click on the OK row that wrongly jumped to the first sheet would
        // be noticed.
        doc.m_sheets->m_active = 1;
        MessagesWinForm->InitMessages(&doc);
        ShowForm(MessagesWinForm);
        EXPECT_EQ(MessagesWinForm->windowTitle(), QStringLiteral("amp - Check schematic"));
        EXPECT_EQ(Rows(MessagesWinForm), (std::vector<Row>{{"OK", "", 0}}));
        ClickRow(MessagesWinForm, 0);
        EXPECT_EQ(doc.m_sheets->m_active, 1);
        EXPECT_EQ(Rows(MessagesWinForm).size(), 1u);
        MessagesWinForm->hide();
    });
}

TEST(MessagesWin, RowsFollowTheDocumentAndAClickGoesToTheMessagesPlace)
{
    WithProgram([] {
        CGuiDoc doc;
        doc.m_sheets->AddSheet("Two");
        // The cursor goes to the middle of the message's rectangle: (2 + 8) / 2 = 5 and (4 + 10) /
        // 2 = 7. The rectangle of C1 gives (30, 40) in the same way.
        doc.AddMessage("R1", "Floating pin", 1, TRect{2, 4, 8, 10});
        doc.AddMessage("Not connected");
        doc.AddMessage("C1", "Overlapping", 0, TRect{20, 30, 40, 50});
        MessagesWinForm->InitMessages(&doc);
        ShowForm(MessagesWinForm);
        EXPECT_EQ(Rows(MessagesWinForm), (std::vector<Row>{{"R1", "Floating pin", 1},
                                                           {"", "Not connected", 1},
                                                           {"C1", "Overlapping", 1}}));
        const struct {
            int row;
            int sheet;  // active afterwards
            TPoint cursor;
        } cases[] = {{2, 0, {30, 40}}, {0, 1, {5, 7}}, {1, 1, {5, 7}}, {2, 0, {30, 40}}};
        for (const auto& c : cases) {
            ClickRow(MessagesWinForm, c.row);
            EXPECT_EQ(doc.m_sheets->m_active, c.sheet) << c.row;
            const CSheet* sheet = doc.m_sheets->GetSheet(c.sheet);
            EXPECT_EQ(sheet->m_curs->m_p.x, c.cursor.x) << c.row;
            EXPECT_EQ(sheet->m_curs->m_p.y, c.cursor.y) << c.row;
        }
        // A row chosen with the keys goes there too.
        QTest::keyClick(MessagesWinForm->MessagesListView, Qt::Key_Home);
        // The last click was on row 2, which is on sheet 0, so sheet 1 can be active only because
        // Home moved to row 0.
        EXPECT_EQ(doc.m_sheets->m_active, 1);
        MessagesWinForm->hide();
    });
}

TEST(MessagesWin, TheSecondHeaderAndTheMenuCheckAgainTheFirstHeaderDoesNot)
{
    WithProgram([] {
        const struct {
            const char* how;
            bool checks;
        } cases[] = {{"header 0", false}, {"header 1", true}, {"menu", true}};
        for (const auto& c : cases) {
            CGuiDoc doc;
            // A message the check itself would not find: gone once it runs.
            doc.AddMessage("R9", "Kept by hand", 0, TRect{});
            MessagesWinForm->InitMessages(&doc);
            ShowForm(MessagesWinForm);
            const std::string how = c.how;
            if (how == "menu")
                Item("CheckSchematicItem")->trigger();
            else
                ClickHeader(MessagesWinForm, how == "header 0" ? 0 : 1);
            // The document is empty, so a check that ran leaves no messages and the list shows the
            // OK row; otherwise R9 is still there.
            EXPECT_EQ(doc.GetMessagesCount(), c.checks ? 0 : 1) << how;
            EXPECT_EQ(Rows(MessagesWinForm)[0].first, c.checks ? "OK" : "R9") << how;
            EXPECT_TRUE(MessagesWinForm->isVisible()) << how;
            MessagesWinForm->hide();
        }
    });
}

TEST(MessagesWin, WithoutADocumentTheListIsEmptyAndTheChecksDoNothing)
{
    WithProgram([] {
        CGuiDoc doc;
        // A document first, then none, so that the second call has a title and a row to clear
        // away.
        MessagesWinForm->InitMessages(&doc);
        MessagesWinForm->InitMessages(nullptr);
        ShowForm(MessagesWinForm);
        EXPECT_EQ(MessagesWinForm->m_doc, nullptr);
        EXPECT_EQ(MessagesWinForm->windowTitle(), QStringLiteral("Check schematic"));
        EXPECT_EQ(MessagesWinForm->MessagesListView->topLevelItemCount(), 0);
        ClickHeader(MessagesWinForm, 1);
        Item("CheckSchematicItem")->trigger();
        EXPECT_EQ(MessagesWinForm->MessagesListView->topLevelItemCount(), 0);
        Item("CloseWindowItem")->trigger();
        EXPECT_FALSE(MessagesWinForm->isVisible());
    });
}

TEST(MessagesWin, AClosedDocumentLeavesTheWindow)
{
    WithProgram([] {
        // On the heap, so that it can be destroyed while the window still shows it.
        auto* doc = new CGuiDoc;
        doc->AddMessage("R1", "Floating pin", 0, TRect{2, 4, 8, 10});
        MessagesWinForm->InitMessages(doc);
        ShowForm(MessagesWinForm);
        delete doc;
        EXPECT_EQ(MessagesWinForm->m_doc, nullptr);
        EXPECT_FALSE(MessagesWinForm->isVisible());
        EXPECT_EQ(MessagesWinForm->MessagesListView->topLevelItemCount(), 0);
    });
}

TEST(MessagesWin, PreferencesOpenOnTheWarningsPage)
{
    WithProgram([] {
        int shown = 0;
        // Answers the modal request in place of a user, so the start page can be examined at the
        // moment the dialog would open.
        ui::ScopedModalHandler handler([&](const ui::ModalRequest& r) {
            ++shown;
            EXPECT_EQ(r.widget, EditPreferencesForm);
            EXPECT_EQ(EditPreferencesForm->m_startSheet, EditPreferencesForm->WarningsTabSheet);
            return ui::mrCancel;
        });
        ASSERT_NE(EditPreferencesForm->WarningsTabSheet, nullptr);
        Item("PreferencesItem")->trigger();
        EXPECT_EQ(shown, 1);
    });
}

TEST(MessagesWin, ThePlacementIsStoredAndLoaded)
{
    // Made without a parent and outside WithProgram, so the shared form's geometry is not touched.
    TMessagesWinForm stored(nullptr);
    stored.setGeometry(120, 90, 420, 210);
    EXPECT_FALSE(stored.SerializeMessages(nullptr));
    CXMLNode out("Messages");
    ASSERT_TRUE(stored.SerializeMessages(&out));
    AnsiString text;
    out.WriteToString(text);

    CXMLNode in("Messages");
    ASSERT_GT(in.ExecuteNode(text, 1), 0) << text.str();
    // Turns the node from storing to loading: the same SerializeMessages call now reads the
    // geometry instead of writing it.
    in.m_store = false;
    TMessagesWinForm loaded(nullptr);
    ASSERT_TRUE(loaded.SerializeMessages(&in));
    EXPECT_EQ(QRect(loaded.pos(), loaded.size()), QRect(120, 90, 420, 210));
    // Shown, it keeps the loaded place instead of being centred.
    loaded.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&loaded));
    // The frame is as large as the window itself, which holds where the window system adds no
    // decoration.
    EXPECT_EQ(loaded.frameGeometry(), QRect(120, 90, 420, 210));
}

}  // namespace messages_win_test
