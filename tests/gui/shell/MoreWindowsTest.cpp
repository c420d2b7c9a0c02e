/*
 * Drives the window list dialog with simulated keys and clicks and checks which window number it
 * passes on. The dialog gets its windows from the m_windowList callback and reports the choice
 * through m_showWindow, so most tests supply both and need no main window. Numbers start at 1 and
 * count the windows that exist at the moment of choosing, which may be fewer than the rows on
 * display. The last test uses the program's own dialog with two real documents.
 */
#include "MoreWindows.h"

#include "DocForm.h"
#include "GuiTest.h"
#include "GuiDoc.h"
#include "Main.h"

#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace more_windows_test {

using guitest::ShowAnd;

std::vector<std::string> Entries(const TMoreWindowsForm& form)
{
    std::vector<std::string> entries;
    for (int i = 0; i < form.MoreWindowsListBox->count(); ++i)
        entries.push_back(form.MoreWindowsListBox->item(i)->text().toStdString());
    return entries;
}

// The row must exist, since the item is used without a null check. The click position is relative
// to the viewport, which is therefore the widget that gets the events.
void DoubleClickRow(TMoreWindowsForm& form, int row)
{
    QListWidget* list = form.MoreWindowsListBox;
    const QPoint at = list->visualItemRect(list->item(row)).center();
    // A widget's double click is one event; the view wants the press first.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

// Three windows of one document as the main window would list them.
struct Windows {
    Windows()
    {
        for (const char* caption : {"rc.zq9", "Transient - rc.zq9", "XY - rc.zq9"}) {
            auto window = std::make_unique<QWidget>();
            window->setWindowTitle(QString::fromLatin1(caption));
            all.push_back(std::move(window));
        }
    }
    // Closed windows leave a null entry in all, which is skipped here. The indexes into all thus
    // stay fixed while the returned list gets shorter.
    std::vector<QWidget*> List() const
    {
        std::vector<QWidget*> list;
        for (const auto& w : all)
            if (w)
                list.push_back(w.get());
        return list;
    }
    std::vector<std::unique_ptr<QWidget>> all;
};

TEST(MoreWindows, ListsTheCaptionsAndPassesTheChosenNumber)
{
    // The numbers in shown are one more than the row: a double click on row 2 gives 3. Leaving
    // with Esc or Cancel must pass no number at all.
    const struct {
        const char* name;
        std::function<void(TMoreWindowsForm&)> user;
        int result;
        std::vector<int> shown;
    } cases[] = {
        {"Enter takes the first", [](TMoreWindowsForm& f) { QTest::keyClick(f.MoreWindowsListBox, Qt::Key_Return); },
         ui::mrOk, {1}},
        {"arrow down and OK",
         [](TMoreWindowsForm& f) {
             QTest::keyClick(f.MoreWindowsListBox, Qt::Key_Down);
             QTest::mouseClick(f.OkBtn, Qt::LeftButton);
         },
         ui::mrOk, {2}},
        {"double click", [](TMoreWindowsForm& f) { DoubleClickRow(f, 2); }, ui::mrOk, {3}},
        {"Esc", [](TMoreWindowsForm& f) { QTest::keyClick(f.MoreWindowsListBox, Qt::Key_Escape); }, ui::mrCancel, {}},
        {"Cancel", [](TMoreWindowsForm& f) { QTest::mouseClick(f.CancelBtn, Qt::LeftButton); }, ui::mrCancel, {}},
    };
    Windows windows;
    // One form serves all the cases, so the checks at each opening also prove that the list is
    // filled afresh and the first row is current again, wherever the last case left it.
    TMoreWindowsForm form(nullptr);
    std::vector<int> shown;
    form.m_windowList = [&] { return windows.List(); };
    form.m_showWindow = [&](int n) {
        shown.push_back(n);
        return true;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        shown.clear();
        const int result = ShowAnd(&form, [&] {
            EXPECT_EQ(Entries(form),
                      (std::vector<std::string>{"rc.zq9", "Transient - rc.zq9", "XY - rc.zq9"}));
            EXPECT_EQ(form.MoreWindowsListBox->currentRow(), 0);
            EXPECT_TRUE(form.OkBtn->isEnabled());
            c.user(form);
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(shown, c.shown);
    }
}

TEST(MoreWindows, AWindowClosedWhileTheListIsOpenIsCountedOut)
{
    Windows windows;
    TMoreWindowsForm form(nullptr);
    std::vector<int> shown;
    form.m_windowList = [&] { return windows.List(); };
    form.m_showWindow = [&](int n) {
        shown.push_back(n);
        return true;
    };
    // The transient window is now the first after the schematic is gone.
    ShowAnd(&form, [&] {
        // The schematic goes while its row is still displayed. Key down then moves to row 1, the
        // transient window, which is now the first of the two left, so 1 is passed and not 2.
        windows.all[0].reset();
        QTest::keyClick(form.MoreWindowsListBox, Qt::Key_Down);
        QTest::keyClick(form.MoreWindowsListBox, Qt::Key_Return);
    });
    EXPECT_EQ(shown, std::vector<int>{1});
    // The window chosen is the one that closed: nothing to show.
    ShowAnd(&form, [&] {
        // This second opening lists the transient and XY windows, with the transient one, all[1],
        // preselected. It is destroyed before Return is pressed.
        windows.all[1].reset();
        QTest::keyClick(form.MoreWindowsListBox, Qt::Key_Return);
    });
    // The vector was not cleared in between, so the single 1 is still the one from the first
    // opening; a wrong call would have added a second number.
    EXPECT_EQ(shown, std::vector<int>{1});
}

TEST(MoreWindows, WithNothingListedOkIsDisabled)
{
    TMoreWindowsForm form(nullptr);
    form.m_windowList = [] { return std::vector<QWidget*>(); };
    // Any call is a failure here, as there is no window a number could stand for.
    form.m_showWindow = [](int) {
        ADD_FAILURE() << "nothing to show";
        return true;
    };
    ShowAnd(&form, [&] {
        EXPECT_EQ(form.MoreWindowsListBox->count(), 0);
        EXPECT_FALSE(form.OkBtn->isEnabled());
        // Return must leave the dialog open when there is no row to take; Esc still closes it.
        QTest::keyClick(form.MoreWindowsListBox, Qt::Key_Return);
        EXPECT_TRUE(form.isVisible());
        QTest::keyClick(form.MoreWindowsListBox, Qt::Key_Escape);
    });
}

TEST(MoreWindows, TheMainWindowsDocumentWindowsAreListedAndTheChosenOneComesForward)
{
    guitest::WithProgram([] {
        ASSERT_TRUE(MainForm->FileNewDoc());
        ASSERT_TRUE(MainForm->FileNewDoc());
        ui::TDocForm* first = MainForm->GetTileForm(MainForm->GetGuiDoc(0), 0);
        ui::TDocForm* second = MainForm->GetTileForm(MainForm->GetGuiDoc(1), 0);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        first->SetCaption(QStringLiteral("first.zq9"));
        second->SetCaption(QStringLiteral("second.zq9"));
        ASSERT_TRUE(first->IsDocked());
        // The second window is brought forward first, so the first can only become active through
        // the choice in the dialog.
        MainForm->MdiArea()->setActiveSubWindow(second->SubWindow());

        // The test sets no callbacks on this form, so the list and the activation come from the
        // program's own wiring.
        TMoreWindowsForm& form = *MoreWindowsForm;
        const int result = ShowAnd(&form, [&] {
            EXPECT_EQ(Entries(form), (std::vector<std::string>{"first.zq9", "second.zq9"}));
            QTest::keyClick(form.MoreWindowsListBox, Qt::Key_Return);
        });
        EXPECT_EQ(result, ui::mrOk);
        EXPECT_EQ(MainForm->MdiArea()->activeSubWindow(), first->SubWindow());
    });
}

}  // namespace more_windows_test
