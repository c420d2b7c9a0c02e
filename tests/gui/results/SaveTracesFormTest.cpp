/*
 * Plays a user at the form that picks which traces a data save includes, and checks the widgets,
 * the traces' save marks and the modal result. Each test builds a TracesDoc inside WithProgram,
 * points the one global form at a view of that document through m_guiTran, and passes
 * guitest::ShowAnd a callback that clicks on the shown widgets. The view has to be set before the
 * showing, because the list is expected to hold that view's traces. Dialogs that a click on OK
 * raises go to a ScopedModalHandler made inside the callback, which answers them and keeps what
 * the test compares afterwards.
 */
#include "GuiTest.h"

#include "Doc.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Modal.h"
#include "SaveTraces.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QImage>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace save_traces_form_test {

using guitest::WithProgram;

// The order counts: list rows are compared with these names by index, and the tests pass check
// states for exactly three rows.
const std::vector<const char*> kNames = {"V(a)", "V(b)", "I(R1)"};

// A document whose transient and AC sets each hold the named traces.
struct TracesDoc {
    TracesDoc()
    {
        // Both sets get the same names, so one test body can run on the transient and on the AC
        // view with the same expectations.
        for (CTraces* traces : {doc.m_doc->m_tran->m_traces, doc.m_doc->m_freq->m_traces})
            for (const char* name : kNames) {
                // A separate CTrace for each set: a save mark made through one view cannot show up
                // on the trace of the same name in the other.
                auto* t = new CTrace(traces);
                // The expression is the one property set here, and the first test expects it back
                // as the text of the list item.
                t->m_expr = name;
                traces->Add(t);
            }
    }
    CGuiDoc doc;
};

std::vector<Qt::CheckState> Checks(const QListWidget* list)
{
    std::vector<Qt::CheckState> checks;
    for (int i = 0; i < list->count(); ++i)
        checks.push_back(list->item(i)->checkState());
    return checks;
}

// The loop runs over the list, not over checks, so checks needs at least one entry per row; a
// shorter vector would be read past its end. The states change row by row, so look at the form's
// other controls only after the call.
void SetChecks(QListWidget* list, const std::vector<Qt::CheckState>& checks)
{
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(checks[i]);
}

TEST(SaveTracesForm, CheckAllIsGreyWhileSomeAreCheckedAndOkNeedsOneChecked)
{
    struct Case {
        std::vector<Qt::CheckState> items;
        Qt::CheckState all;
        bool ok;
    };
    const Qt::CheckState C = Qt::Checked, U = Qt::Unchecked;
    // The cases run on one showing, each starting from the states of the one before. From the
    // third to the fourth only row 2 changes, so clearing the last checked item alone must turn
    // the grey box to unchecked and disable the button.
    const std::vector<Case> cases = {
        {{C, C, C}, Qt::Checked, true},
        {{C, U, C}, Qt::PartiallyChecked, true},
        {{U, U, C}, Qt::PartiallyChecked, true},
        {{U, U, U}, Qt::Unchecked, false},
    };
    WithProgram([&] {
        TracesDoc d;
        TSaveTracesForm* form = SaveTracesForm;
        form->m_guiTran = d.doc.m_tranGuiTran;
        guitest::ShowAnd(form, [&] {
            QListWidget* list = form->findChild<QListWidget*>(QStringLiteral("SaveDataCheckListBox"));
            auto* all = form->findChild<QCheckBox*>(QStringLiteral("CheckAllTracesCheckBox"));
            auto* ok = form->findChild<QPushButton*>(QStringLiteral("SaveBtn"));
            // A failed ASSERT returns from this lambda only, which is enough to keep the null
            // pointers from being used below.
            ASSERT_TRUE(list && all && ok);
            ASSERT_EQ(list->count(), 3);
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(list->item(i)->text().toStdString(), kNames[i]);
            // -1 is Qt's value for no current row: the list opens without a selected item.
            EXPECT_EQ(list->currentRow(), -1);
            for (const Case& c : cases) {
                SetChecks(list, c.items);
                EXPECT_EQ(all->checkState(), c.all);
                EXPECT_EQ(ok->isEnabled(), c.ok);
            }
            QTest::mouseClick(form->CloseBtn, Qt::LeftButton);
        });
    });
}

TEST(SaveTracesForm, CheckAllChecksOrClearsEveryTrace)
{
    WithProgram([] {
        TracesDoc d;
        TSaveTracesForm* form = SaveTracesForm;
        form->m_guiTran = d.doc.m_tranGuiTran;
        guitest::ShowAnd(form, [&] {
            QListWidget* list = form->SaveDataCheckListBox;
            QCheckBox* all = form->CheckAllTracesCheckBox;
            const Qt::CheckState C = Qt::Checked, U = Qt::Unchecked;
            // A mixed start makes the box grey before the first click. Qt's own three-state cycle
            // goes from unchecked to grey, so the step from U to C below holds only if the form
            // keeps clicks from landing on grey.
            SetChecks(list, {U, C, U});
            // Grey, then checked, unchecked and checked again by the clicks.
            const std::vector<Qt::CheckState> after = {C, U, C};
            for (Qt::CheckState state : after) {
                // The point lies near the left edge, where the indicator is. The default, the
                // centre of the widget, may fall beyond the label, and a check box ignores clicks
                // there.
                QTest::mouseClick(all, Qt::LeftButton, {}, QPoint(8, all->height() / 2));
                EXPECT_EQ(Checks(list), std::vector<Qt::CheckState>(3, state));
                EXPECT_EQ(all->checkState(), state);
                EXPECT_EQ(form->SaveBtn->isEnabled(), state == C);
            }
            QTest::mouseClick(form->CloseBtn, Qt::LeftButton);
        });
    });
}

TEST(SaveTracesForm, ItemsShowTheTraceColourBesideTheName)
{
    WithProgram([] {
        TracesDoc d;
        // The low byte of m_color is red, the reverse of Qt's 0xRRGGBB, so this value must be
        // painted as QColor(255, 0, 0).
        d.doc.m_doc->m_tran->m_traces->At(1)->m_color = 0x0000FF;  // red
        TSaveTracesForm* form = SaveTracesForm;
        form->m_guiTran = d.doc.m_tranGuiTran;
        guitest::ShowAnd(form, [&] {
            QListWidget* list = form->SaveDataCheckListBox;
            // Forces the pending layout, so that the item rectangles read below match the picture
            // grabbed next.
            list->doItemsLayout();
            // The viewport is grabbed, not the whole list, because visualItemRect gives viewport
            // coordinates; a frame around it would shift the pixels.
            const QImage image = list->viewport()->grab().toImage();
            auto redIn = [&](int row) {
                const QRect r = list->visualItemRect(list->item(row));
                int n = 0;
                // QRect's bottom() and right() are the last row and column inside the rectangle,
                // hence <= in both loops.
                for (int y = r.top(); y <= r.bottom(); ++y)
                    for (int x = r.left(); x <= r.right(); ++x)
                        n += image.pixelColor(x, y) == QColor(255, 0, 0);
                return n;
            };
            // Asks for a patch of pure red, not stray pixels: a 5 by 5 square has 25 pixels and
            // passes, a 4 by 5 one has 20 and fails. Blended edge pixels do not count.
            EXPECT_GT(redIn(1), 20);
            EXPECT_EQ(redIn(0), 0);
            EXPECT_EQ(redIn(2), 0);
            QTest::mouseClick(form->CloseBtn, Qt::LeftButton);
        });
    });
}

TEST(SaveTracesForm, OkCopiesTheChecksIntoSaveMarksAndReportsAFailedSave)
{
    struct Case {
        bool tran;
        const char* title;
        const char* preset;
    };
    const std::vector<Case> cases = {{true, "Save transient data", "doc.zqt"}, {false, "Save AC data", "doc.zqf"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        WithProgram([&] {
            guitest::TempFile tmp("doc.zq9");
            // A folder that is a plain file: no file can be made in it.
            guitest::WriteAll(tmp.folder + "/plain", "x");
            // Opening a path below a plain file fails with "Not a directory", the reason expected
            // at the end of the message. Unlike a missing write permission, this also stops a
            // privileged user.
            const std::string target = tmp.folder + "/plain/out.zqt";
            TracesDoc d;
            // The suggested file name comes from this path: same folder and base name, with the
            // ending chosen by the view, so doc.zq9 becomes doc.zqt or doc.zqf.
            d.doc.m_doc->m_doc_file = tmp.path.c_str();
            CGuiTran* view = c.tran ? d.doc.m_tranGuiTran : d.doc.m_freqGuiTran;
            TSaveTracesForm* form = SaveTracesForm;
            form->m_guiTran = view;
            std::vector<guitest::ShownBox> shown;
            const int result = guitest::ShowAnd(form, [&] {
                form->SaveDataCheckListBox->item(1)->setCheckState(Qt::Unchecked);
                // The file dialog and the error box both open while the click on SaveBtn is still
                // running, so the handler has to exist before the click and outlive it.
                ui::ScopedModalHandler answer([&](const ui::ModalRequest& r) {
                    QString text;
                    if (auto* box = qobject_cast<QMessageBox*>(r.widget))
                        text = box->text();
                    shown.push_back({r.className, r.widget->windowTitle(), text});
                    if (auto* dialog = qobject_cast<QFileDialog*>(r.widget)) {
                        // Checked before ChooseFile replaces the selection. value(0) yields an
                        // empty string for an empty list, so a missing preset fails the comparison
                        // instead of crashing.
                        EXPECT_EQ(dialog->selectedFiles().value(0).toStdString(), tmp.folder + "/" + c.preset);
                        return guitest::ChooseFile(r, target);
                    }
                    return int(ui::mrOk);
                });
                QTest::mouseClick(form->SaveBtn, Qt::LeftButton);
            });
            // The failed write is reported but does not change the outcome: the form still closes
            // with mrOk and the marks stay set.
            EXPECT_EQ(result, ui::mrOk);
            std::vector<bool> marks;
            for (int i = 0; i < view->m_traces->GetSize(); ++i)
                marks.push_back(view->m_traces->At(i)->m_save);
            // The extra parentheses keep the macro from splitting the braced list at its commas.
            EXPECT_EQ(marks, (std::vector<bool>{true, false, true}));
            ASSERT_EQ(shown.size(), 2u);
            EXPECT_EQ(shown[0].className, QStringLiteral("TSaveDialog"));
            EXPECT_EQ(shown[0].caption.toStdString(), c.title);
            EXPECT_EQ(shown[1].caption, QStringLiteral("Save"));
            EXPECT_EQ(shown[1].text.toStdString(), "Error saving data to the file:\n" + target + " (Not a directory)");
        });
    }
}

TEST(SaveTracesForm, CancelOfTheFileDialogClosesWithCancel)
{
    WithProgram([] {
        TracesDoc d;
        TSaveTracesForm* form = SaveTracesForm;
        form->m_guiTran = d.doc.m_tranGuiTran;
        int asked = 0;
        const int result = guitest::ShowAnd(form, [&] {
            ui::ScopedModalHandler answer([&](const ui::ModalRequest& r) {
                ++asked;
                return guitest::ChooseFile(r, "");
            });
            QTest::mouseClick(form->SaveBtn, Qt::LeftButton);
        });
        EXPECT_EQ(result, ui::mrCancel);
        // One request only: after the cancelled file dialog no message box may follow.
        EXPECT_EQ(asked, 1);
    });
}


TEST(SaveTracesForm, AClickOnTheFreeAreaActsAsOkButNotThroughADisabledOk)
{
    WithProgram([] {
        TracesDoc d;
        TSaveTracesForm* form = SaveTracesForm;
        form->m_guiTran = d.doc.m_tranGuiTran;
        std::vector<QString> asked;
        guitest::ShowAnd(form, [&] {
            ui::ScopedModalHandler answer([&](const ui::ModalRequest& r) {
                asked.push_back(r.className);
                return guitest::ChooseFile(r, "");
            });
            // The items start checked, so a single click clears them all and thereby disables
            // SaveBtn.
            QTest::mouseClick(form->CheckAllTracesCheckBox, Qt::LeftButton, {},
                              QPoint(8, form->CheckAllTracesCheckBox->height() / 2));
            ASSERT_FALSE(form->SaveBtn->isEnabled());
            // Qt can pass a mouse event that a disabled widget does not take on to its parent,
            // where it would look like a click on the form's free area. It must not open the file
            // dialog.
            QTest::mouseClick(form->SaveBtn, Qt::LeftButton);
            const QPoint corner(2, form->height() - 2);
            // Proves that the point belongs to the form itself; on a child the clicks below would
            // test something else.
            ASSERT_EQ(form->childAt(corner), nullptr);
            QTest::mouseClick(form, Qt::LeftButton, {}, corner);
            EXPECT_TRUE(asked.empty());
            EXPECT_TRUE(form->isVisible());

            form->SaveDataCheckListBox->item(0)->setCheckState(Qt::Checked);
            QTest::mouseClick(form, Qt::LeftButton, {}, corner);
        });
        // A single entry covers both halves: nothing from the clicks while OK was disabled, one
        // file dialog from the click after a trace was checked again.
        EXPECT_EQ(asked, std::vector<QString>{QStringLiteral("TSaveDialog")});
    });
}

}  // namespace save_traces_form_test
