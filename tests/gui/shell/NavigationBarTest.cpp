/*
 * Drives the bar that lists the open documents as a user would, with mouse moves and clicks at
 * points worked out from the rectangles kept in a document's m_navBar. A test runs inside
 * WithProgram, opens its documents, mostly through Documents, and then reads the outcome from
 * MainForm: hint, pop-up entries, window order, closing or scroll offset. The rectangles are in
 * bar coordinates, so points go through Local, which takes the scroll offset off. Tests that move
 * the mouse end with ui::Mouse::ClearPos, because the position they set is shared by the whole
 * program.
 */
#include "GuiTest.h"

#include "Action.h"
#include "CirWin.h"
#include "Doc.h"
#include "FreqWin.h"
#include "GuiDoc.h"
#include "Hint.h"
#include "Main.h"
#include "Mouse.h"
#include "PaintBox.h"
#include "TranPower.h"
#include "TranWin.h"
#include "WinSettings.h"

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTextDocument>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace navigation_bar_test {

using guitest::WithProgram;

// The program with n new documents, the last one active.
std::vector<CGuiDoc*> Documents(int n)
{
    guitest::StopStartUpTimers();
    std::vector<CGuiDoc*> docs;
    for (int i = 0; i < n; ++i) {
        // A gtest ASSERT returns without a value, which a function with a result cannot do, so a
        // failure here is recorded and the loop goes on.
        EXPECT_TRUE(MainForm->FileNewDoc());
        docs.push_back(MainForm->m_activeGuiDoc);
    }
    // The callers read item rectangles straight after this, so the bar is laid out once more when
    // the last document exists.
    MainForm->OutNavigationBar(true);
    return docs;
}

// A point of a bar rectangle on the screen.
QPoint Local(const TRect& r, int dx, int dy)
{
    // The bar scrolls sideways only, so the offset is taken from x and not from y. With r.left
    // 300, an offset of 250 and dx 3 the point lies at x 53.
    return QPoint(r.left - MainForm->m_navOffset + dx, r.top + dy);
}

// The halves are relative to the rectangle, and Local adds its corner and the scroll offset. An
// icon 16 wide with its left at 40 gives x 48 in an unscrolled bar.
QPoint Middle(const TRect& r)
{
    return Local(r, (r.right - r.left) / 2, (r.bottom - r.top) / 2);
}

// The bar reads the mouse from ui::Mouse, so both are set.
void MoveTo(QPoint local)
{
    ui::TPaintBox* box = MainForm->NavigationPaintBox;
    const QPoint global = box->mapToGlobal(local);
    // This position is in screen coordinates, while the event below carries the local point as
    // well; both must name the same spot. It stays set after the move until ClearPos.
    ui::Mouse::SetPos(TPoint{global.x(), global.y()});
    QMouseEvent move(QEvent::MouseMove, QPointF(local), QPointF(global), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // sendEvent runs the handler before it returns, so a test may read m_navHintId on its next
    // line without waiting.
    QApplication::sendEvent(box, &move);
}

// The move comes first because mouseClick sends only its own events to the widget and would leave
// ui::Mouse at the former point, where the bar would look for its target.
void Click(QPoint local, Qt::MouseButton button)
{
    MoveTo(local);
    QTest::mouseClick(MainForm->NavigationPaintBox, button, {}, local);
}

// Qt shows a tool tip in a top-level label of a private class, so it can be found only by class
// name. Visibility is asked too, since a dismissed label can exist a little longer.
QLabel* VisibleTip()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible())
            return qobject_cast<QLabel*>(w);
    return nullptr;
}

// What a person reads on the tip.
std::string Shown(const QLabel* tip)
{
    // The tip's text may hold markup or escapes, so it is rendered first: "a&amp;b" comes out as
    // "a&b".
    QTextDocument text;
    text.setHtml(tip->text());
    return text.toPlainText().toStdString();
}

// A point of the bar just right of the last item.
QPoint PastTheItems(const std::vector<CGuiDoc*>& docs)
{
    // docs must not be empty, as back() has no meaning then. The item's width plus 20 as dx lands
    // 20 pixels beyond its right edge.
    const TRect& last = docs.back()->m_navBar.m_itemRect;
    return Local(last, last.right - last.left + 20, 10);
}

// Null when no action has the name. Hidden entries are found as well, so an action can be fetched
// before the menu has been opened.
QAction* PopupEntry(const char* name)
{
    for (QAction* a : MainForm->NavigationPopupMenu->actions())
        if (a->objectName() == QLatin1String(name))
            return a;
    return nullptr;
}

// The names keep the menu's order and include separators, so comparing the result checks the order
// as well as the choice of entries.
std::vector<std::string> VisibleEntries()
{
    std::vector<std::string> names;
    for (QAction* a : MainForm->NavigationPopupMenu->actions())
        if (a->isVisible())
            names.push_back(a->objectName().toStdString());
    return names;
}

// Qt's pixel value carries alpha and has its own channel order, so the channels are packed again
// as a TColor and can be compared with the program's colour values. x and y are already free of
// the scroll offset.
TColor BarPixel(int x, int y)
{
    const QRgb p = MainForm->NavigationPaintBox->Image().pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

// Two documents show both states at once: the second is active and has a transient window in slot
// 1, while the first has neither.
TEST(NavigationBar, TheActiveItemIsFramedInBlackTheOthersInGrey)
{
    WithProgram([] {
        guitest::ModalRecorder boxes;
        const std::vector<CGuiDoc*> docs = Documents(2);
        docs[1]->OpenTran(true, false);
        MainForm->OutNavigationBar(true);
        ASSERT_EQ(MainForm->m_activeGuiDoc, docs[1]);
        const SNavigationBar& first = docs[0]->m_navBar;
        const SNavigationBar& second = docs[1]->m_navBar;
        EXPECT_EQ(second.m_items[1], docs[1]->m_tranSettings);
        EXPECT_EQ(first.m_items[1], nullptr);
        // The items stand 8 pixels apart, which is why the gap is probed 4 pixels past the first
        // item's right edge, in its middle.
        EXPECT_EQ(second.m_itemRect.left, first.m_itemRect.right + 8);

        // One pixel is taken on the top edge and one on the left edge, both away from the corners.
        for (const auto& [nb, frame] : {std::pair{&first, 0x777777u}, std::pair{&second, 0x000000u}}) {
            const QPoint top = Local(nb->m_itemRect, 5, 0);
            const QPoint left = Local(nb->m_itemRect, 0, 10);
            EXPECT_EQ(BarPixel(top.x(), top.y()), frame);
            EXPECT_EQ(BarPixel(left.x(), left.y()), frame);
        }
        // The gap between the items is the bar's own colour.
        const QPoint gap = Local(first.m_itemRect, first.m_itemRect.right - first.m_itemRect.left + 4, 10);
        EXPECT_EQ(BarPixel(gap.x(), gap.y()), 0xF0D7B8u);
        // Two items fit into the bar, so there is nothing to scroll to on either side.
        EXPECT_FALSE(MainForm->m_navCanScrollLeft);
        EXPECT_FALSE(MainForm->m_navCanScrollRight);
        EXPECT_TRUE(boxes.Shown().empty());
    });
}

// Walks the mouse over the parts of one item and reads m_navHintId, which tells the target: 102
// for the close box, 101 for the name, the slot number for a window's icon (0 for the schematic)
// and -1 for none.
TEST(NavigationBar, AHintIsShownOncePerItem)
{
    WithProgram([] {
        const std::vector<CGuiDoc*> docs = Documents(2);
        const SNavigationBar& nb = docs[0]->m_navBar;
        MoveTo(Local(nb.m_closeRect, 4, 4));
        ASSERT_NE(VisibleTip(), nullptr);
        EXPECT_EQ(Shown(VisibleTip()), "Close");
        EXPECT_EQ(MainForm->m_navHintId, 102);
        ui::HideHint();
        // A tip may take a moment to go, and one still on the screen would be taken for a new hint
        // by the next check.
        ASSERT_TRUE(QTest::qWaitFor([] { return VisibleTip() == nullptr; }));

        // Elsewhere in the same close box: not again.
        MoveTo(Local(nb.m_closeRect, 12, 10));
        EXPECT_EQ(VisibleTip(), nullptr);

        MoveTo(Middle(nb.m_items[0]->m_iconRect));
        ASSERT_NE(VisibleTip(), nullptr);
        EXPECT_EQ(Shown(VisibleTip()), "Schematic");
        EXPECT_EQ(MainForm->m_navHintId, 0);

        MoveTo(Local(nb.m_itemRect, 3, 10));
        EXPECT_EQ(MainForm->m_navHintId, 101);
        ASSERT_NE(VisibleTip(), nullptr);
        EXPECT_EQ(Shown(VisibleTip()), docs[0]->m_doc->m_doc_name.str());

        // Beyond the last item: no hint at all.
        MoveTo(PastTheItems(docs));
        EXPECT_EQ(MainForm->m_navHintId, -1);
        EXPECT_TRUE(MainForm->NavigationPaintBox->toolTip().isEmpty());
        ui::Mouse::ClearPos();
    });
}

// Opens the pop-up over four targets in turn and compares the visible entries. Slot 1 is the
// transient window and slot 8 the power window.
TEST(NavigationBar, ThePopUpOffersWhatItsTargetAllows)
{
    WithProgram([] {
        guitest::ModalRecorder boxes;
        const std::vector<CGuiDoc*> docs = Documents(1);
        CGuiDoc* doc = docs[0];
        doc->OpenTran(true, false);
        // The power window is made, placed and shown by hand here; the bar is drawn again
        // afterwards so that slot 8 has an icon to click.
        doc->m_powerWin = new TTranPowerForm(nullptr, doc, doc->m_powerSettings);
        doc->PlaceWindow(doc->m_powerWin, doc->m_powerSettings);
        doc->m_powerWin->ShowForm();
        MainForm->OutNavigationBar(true);
        const SNavigationBar& nb = doc->m_navBar;
        ASSERT_NE(nb.m_items[8], nullptr);
        const std::vector<std::string> saves{"SavePopupItem", "SaveAsPopupItem", "SaveAsEncryptedPopUpItem"};
        // head is a copy, so it can be extended and returned. with({"FloatCirAction"},
        // {"ClosePopupItem"}) gives five names: the float entry, the three save entries and the
        // close entry.
        auto with = [&](std::vector<std::string> head, std::vector<std::string> tail) {
            head.insert(head.end(), saves.begin(), saves.end());
            head.insert(head.end(), tail.begin(), tail.end());
            return head;
        };
        // A floatImage of -1 marks a target whose menu has no float entry, so no image is checked
        // for it.
        const struct {
            const char* target;
            QPoint at;
            std::vector<std::string> entries;
            int floatImage;
        } cases[] = {
            {"empty space", PastTheItems(docs), {"NewPopupItem", "OpenPopupItem"}, -1},
            {"name", Local(nb.m_itemRect, 3, 10), with({"FloatCirAction"}, {"ClosePopupItem"}), 176},
            {"transient", Middle(nb.m_items[1]->m_iconRect),
             with({"FloatCirAction", "CloseToolItem", "CloseToolSeparator"}, {}), 177},
            {"power", Middle(nb.m_items[8]->m_iconRect), with({"CloseToolItem", "CloseToolSeparator"}, {}), -1},
        };
        auto* floating = qobject_cast<ui::TAction*>(PopupEntry("FloatCirAction"));
        auto* closeTool = qobject_cast<ui::TAction*>(PopupEntry("CloseToolItem"));
        ASSERT_NE(floating, nullptr);
        ASSERT_NE(closeTool, nullptr);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.target);
            Click(c.at, Qt::RightButton);
            ASSERT_TRUE(QTest::qWaitFor([] { return MainForm->NavigationPopupMenu->isVisible(); }));
            EXPECT_EQ(VisibleEntries(), c.entries);
            if (c.floatImage >= 0) {
                EXPECT_EQ(floating->ImageIndex, c.floatImage);
            }
            // Hidden before the next case, so that the wait for a visible menu proves the new
            // click opened it.
            MainForm->NavigationPopupMenu->hide();
        }
        // The tag is left from the last case, so "power" must stay last in the table. Its value is
        // the slot of the window to close, the same 8 as in m_items[8].
        EXPECT_EQ(closeTool->Tag, 8);
        EXPECT_EQ(closeTool->Caption(), "Close Power");
        closeTool->trigger();
        // Closed by a command: the window goes after the handler.
        EXPECT_TRUE(QTest::qWaitFor([&] { return doc->m_powerWin == nullptr; }));
        EXPECT_EQ(nb.m_items[8], nullptr);
        EXPECT_TRUE(boxes.Shown().empty());
        ui::Mouse::ClearPos();
    });
}

// "Floating window" of the pop-up floats the window it was opened on, as
// its own Float button does, and docks it again.
TEST(NavigationBar, ThePopUpFloatsTheSchematicAndTheGraphWindows)
{
    WithProgram([] {
        guitest::ModalRecorder boxes;
        CGuiDoc* doc = Documents(1)[0];
        doc->OpenTran(true, false);
        doc->OpenFreq(true);
        // The window and the point are functions, not values, because a switch replaces the window
        // object and the bar is laid out again; a pointer or point taken once would be stale in
        // the second pass.
        const struct {
            const char* what;
            std::function<ui::TDocForm*()> window;
            std::function<QPoint()> at;
        } cases[] = {
            {"schematic", [doc] { return doc->m_cirWin; }, [doc] { return Local(doc->m_navBar.m_itemRect, 3, 10); }},
            {"transient", [doc] { return doc->m_tranWin; },
             [doc] { return Middle(doc->m_navBar.m_items[1]->m_iconRect); }},
            {"AC", [doc] { return doc->m_freqWin; }, [doc] { return Middle(doc->m_navBar.m_items[9]->m_iconRect); }},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            // The windows start docked, so the first pass floats one and the second docks it
            // again, which leaves the bar as it was for the next case.
            for (bool floating : {true, false}) {
                MainForm->OutNavigationBar(true);
                Click(c.at(), Qt::RightButton);
                QMenu* popup = MainForm->NavigationPopupMenu;
                ASSERT_TRUE(QTest::qWaitFor([&] { return popup->isVisible(); }));
                QAction* entry = PopupEntry("FloatCirAction");
                // The switch makes a new window; the old one closes after.
                const QPointer<ui::TDocForm> old(c.window());
                // The entry is clicked at its place in the menu, so the menu closes as it does for
                // a user and can be opened again in the next pass.
                QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(entry).center());
                // The QPointer turns null only when the old window is destroyed. The wait
                // therefore ends when that one is gone and its successor is visible in the wanted
                // state; for floating true, IsDocked() must be false.
                ASSERT_TRUE(QTest::qWaitFor([&] {
                    ui::TDocForm* w = c.window();
                    return old.isNull() && w && w->IsDocked() != floating && w->isVisible();
                }));
            }
        }
        EXPECT_TRUE(boxes.Shown().empty());
        ui::Mouse::ClearPos();
    });
}

// Document a gets a schematic, a transient and a minimised AC window; b is created after it and so
// starts out active. The click on a's name must then reorder the stack.
TEST(NavigationBar, ANameBringsItsWindowsForwardTheSchematicLast)
{
    WithProgram([] {
        guitest::ModalRecorder boxes;
        CGuiDoc* a = Documents(1)[0];
        a->OpenTran(true, false);
        a->OpenFreq(true);
        a->m_freqWin->Minimize();
        ASSERT_TRUE(MainForm->FileNewDoc());
        CGuiDoc* b = MainForm->m_activeGuiDoc;
        ASSERT_NE(a, b);

        Click(Local(a->m_navBar.m_itemRect, 3, 10), Qt::LeftButton);
        EXPECT_EQ(MainForm->m_activeGuiDoc, a);
        EXPECT_EQ(MainForm->m_activeWinKind, 0);
        EXPECT_TRUE(a->m_freqWin->IsMinimized());
        // StackingOrder lists the windows from bottom to top, so the last one is in front. indexOf
        // gives -1 for a window not in the list, so the comparison below fails too if the
        // transient window is missing.
        const QList<QMdiSubWindow*> stack = MainForm->MdiArea()->subWindowList(QMdiArea::StackingOrder);
        ASSERT_FALSE(stack.isEmpty());
        EXPECT_EQ(stack.last(), a->m_cirWin->SubWindow());
        EXPECT_GT(stack.indexOf(a->m_tranWin->SubWindow()), stack.indexOf(b->m_cirWin->SubWindow()));

        // A minimised schematic comes back.
        a->m_cirWin->Minimize();
        Click(Local(a->m_navBar.m_itemRect, 3, 10), Qt::LeftButton);
        EXPECT_FALSE(a->m_cirWin->IsMinimized());
        EXPECT_TRUE(a->m_freqWin->IsMinimized());
        EXPECT_TRUE(boxes.Shown().empty());
        ui::Mouse::ClearPos();
    });
}

TEST(NavigationBar, TheCloseBoxClosesItsOwnDocument)
{
    WithProgram([] {
        guitest::ModalRecorder boxes;
        guitest::StopStartUpTimers();
        // A floating schematic is activated late by the window system: the
        // close must not fall on the document active before.
        ASSERT_TRUE(MainForm->CreateNewDoc());
        CGuiDoc* floating = MainForm->m_activeGuiDoc;
        // The flag is set before the window is made and placed, so that both steps already find
        // it.
        floating->m_cirSettings->m_floating = true;
        floating->m_cirWin = new TCirWinForm(nullptr, floating);
        floating->PlaceWindow(floating->m_cirWin, floating->m_cirSettings);
        MainForm->NewDoc();
        floating->m_cirWin->ShowForm();
        ASSERT_TRUE(MainForm->FileNewDoc());
        CGuiDoc* docked = MainForm->m_activeGuiDoc;
        // The late activation is let through here, and only then is the docked document made
        // active. In the other order the floating one could become active again before the click.
        QCoreApplication::processEvents();
        MainForm->ActivateForm(true, docked, docked->m_cirSettings);
        ASSERT_EQ(MainForm->m_activeGuiDoc, docked);

        // A right click on the close box must close nothing, so both documents are still counted
        // after it.
        Click(Middle(floating->m_navBar.m_closeRect), Qt::RightButton);
        MainForm->NavigationPopupMenu->hide();
        EXPECT_EQ(MainForm->GetGuiDocCount(), 2);
        Click(Middle(floating->m_navBar.m_closeRect), Qt::LeftButton);
        ASSERT_EQ(MainForm->GetGuiDocCount(), 1);
        // The floating document is closed by now, so its pointer must not be used from here on.
        EXPECT_EQ(MainForm->GetGuiDoc(0), docked);

        Click(Middle(docked->m_navBar.m_closeRect), Qt::LeftButton);
        EXPECT_EQ(MainForm->GetGuiDocCount(), 0);
        // With the last document gone the bar has no items, and its width falls back to 0.
        EXPECT_EQ(MainForm->m_navWidth, 0);
        EXPECT_TRUE(boxes.Shown().empty());
        ui::Mouse::ClearPos();
    });
}

// Twelve documents make the items wider than the bar, which the ASSERT confirms, since the rest
// means nothing in a bar that fits.
TEST(NavigationBar, TheScrollButtonsMoveTheViewByOneItem)
{
    WithProgram([] {
        const std::vector<CGuiDoc*> docs = Documents(12);
        const int w = MainForm->NavigationPaintBox->width();
        ASSERT_GT(MainForm->m_navWidth, w);
        // The last is active: the view ends with it.
        EXPECT_EQ(MainForm->m_navOffset, MainForm->m_navWidth - w);
        EXPECT_TRUE(MainForm->m_navCanScrollLeft);
        EXPECT_FALSE(MainForm->m_navCanScrollRight);

        const int before = MainForm->m_navOffset;
        // Finds the last item that starts left of the view. The documents stand in bar order, so
        // the last match wins: with left edges at 0, 130, 260, 390 and 520 and an offset of 500,
        // the view must move to 390.
        int expected = 0;
        for (CGuiDoc* d : docs)
            if (d->m_navBar.m_itemRect.left < before)
                expected = d->m_navBar.m_itemRect.left;
        QTest::mouseClick(MainForm->NavigationLeftPaintBox, Qt::LeftButton);
        EXPECT_EQ(MainForm->m_navOffset, expected);
        EXPECT_TRUE(MainForm->m_navCanScrollRight);
        // Only the left button scrolls, so the offset must stay after this click.
        QTest::mouseClick(MainForm->NavigationRightPaintBox, Qt::RightButton);
        EXPECT_EQ(MainForm->m_navOffset, expected);
        // Forward again: the item cut off at the right ends at the bar's edge.
        QTest::mouseClick(MainForm->NavigationRightPaintBox, Qt::LeftButton);
        const int after = MainForm->m_navOffset;
        EXPECT_GT(after, expected);
        // after + w is the right edge of the view in bar coordinates, and one item must end
        // exactly there.
        bool atAnEdge = false;
        for (CGuiDoc* d : docs)
            atAnEdge = atAnEdge || d->m_navBar.m_itemRect.right == after + w;
        EXPECT_TRUE(atAnEdge) << after;
    });
}

}  // namespace navigation_bar_test
