// The components window driven as a user does: the grid follows the
// document, a typed formula reaches the file the library runs, undo from
// the window brings the old value back, and its commands reach the
// document.

#include "ElemWin.h"

#include "EditorSession.h"
#include "Action.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Doc.h"
#include "FormulaValue.h"
#include "Group.h"
#include "GuiDoc.h"
#include "GuiTest.h"
#include "Main.h"
#include "Modal.h"
#include "PaintBox.h"
#include "Preferences.h"
#include "ParamListFrame.h"
#include "QtText.h"
#include "RenameCmp.h"
#include "Pct.h"
#include "Pcts.h"
#include "Scope.h"
#include "Sheet.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"
#include "xml.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace elem_win_test {

// Goes to the document and not to the grid, so a test can hold what is stored against what the
// window shows.
CCmp* Named(CGuiDoc* doc, const char* name) { return doc->m_doc->m_cmps->GetCmp(AnsiString(name)); }

// The fixture opened in the main window, the components window shown.
CGuiDoc* OpenSources(guitest::TempFile& copy)
{
    guitest::FreshDocuments();
    // Tests save and edit, so they work on a copy and the fixture stays as it is.
    guitest::WriteAll(copy.path, guitest::ReadAll(guitest::Fixture("ElemV_sources.zq9")));
    EXPECT_TRUE(MainForm->OpenGuiDocMain(copy.path.c_str(), false));
    CGuiDoc* doc = MainForm->m_activeGuiDoc;
    // This reports a missing document but lets the null through; the callers stop on it with
    // ASSERT_NE.
    EXPECT_NE(doc, nullptr);
    ElemWinForm->show();
    QApplication::processEvents();
    // Opening a document must be enough for the components window to take it up. The tests rely on
    // this, since they read the grid without setting its document.
    EXPECT_EQ(ElemWinForm->m_doc, doc);
    return doc;
}

// A click on the grid row of the component.
void ClickRow(const char* name)
{
    // The name must match the whole text of column 0. Once a source is marked, as in "V1 (AC)", it
    // is no longer found by "V1"; RowOf is there for that.
    QTableWidget* grid = ElemWinForm->CmpStringGrid;
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->item(r, 0) && grid->item(r, 0)->text() == QString::fromLatin1(name)) {
            const QRect cell = grid->visualItemRect(grid->item(r, 0));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
            return;
        }
    ADD_FAILURE() << name << " has no row";
}

// A click on the value of the frame's row r.
void ClickParam(TParamListFrame* frame, int r)
{
    // The click is aimed 30 pixels right of the split, into the value column, at the middle of the
    // row. The rectangle is asked for each time because the rows change with the component and its
    // model.
    const TRect row = frame->RowRect(r);
    QTest::mouseClick(frame->ParamPaintBox, Qt::LeftButton, {},
                      QPoint(frame->m_split + 30, (row.top + row.bottom) / 2));
}

// Types text into the value of the frame's row r and presses Enter.
void TypeInto(TParamListFrame* frame, int r, const char* text)
{
    // The old value is not cleared here. The click has to leave it selected so that typing
    // replaces it; if it did not, "330" would be added to the old text and the tests' values would
    // be wrong.
    ClickParam(frame, r);
    QTest::keyClicks(frame->ParamEdit, text);
    // Return is what hands the text over. A test that needs text still pending types into
    // ParamEdit itself and leaves this key out.
    QTest::keyClick(frame->ParamEdit, Qt::Key_Return);
}

// The program with the fixture open and the components window shown.
void WithSources(const std::function<void(CGuiDoc*)>& body)
{
    // The temporary copy lives until body has returned, so body may save to it and reopen it. A
    // failed ASSERT inside body ends body alone.
    guitest::WithProgram([&] {
        guitest::StopStartUpTimers();
        guitest::TempFile copy("sources.zq9");
        CGuiDoc* doc = OpenSources(copy);
        ASSERT_NE(doc, nullptr);
        body(doc);
    });
}

// Magnitude of R1's voltage at 1 ms as the library computes it from the file. If no value comes
// back the result is NAN, which fails every EXPECT_NEAR, so a file that does not run cannot pass.
double VoltageOfR1(const std::string& file)
{
    const std::vector<double> v = guitest::LibraryVoltages(file, "R1", 1e-4, {1e-3});
    return v.empty() ? NAN : std::fabs(v[0]);
}

// First row whose text begins with the name, so "V1" also finds "V1 (AC)". For the same reason
// "R1" would find an "R10" standing above it. No match gives -1.
int RowOf(const char* name)
{
    QTableWidget* grid = ElemWinForm->CmpStringGrid;
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->item(r, 0) && grid->item(r, 0)->text().startsWith(QString::fromLatin1(name)))
            return r;
    return -1;
}

// An empty string stands for a cell without an item as well as for one without text. A row of -1
// from RowOf has no item either, so it reads as empty.
QString Cell(int row, int column)
{
    QTableWidgetItem* item = ElemWinForm->CmpStringGrid->item(row, column);
    return item ? item->text() : QString();
}

using editor_session::Records;

}  // namespace elem_win_test

// The user's check: R1 typed as twice R2 in the window is what the saved
// file simulates, and undo from the window puts 4.7k back.
TEST(ElemWin, ATypedFormulaReachesTheSavedFileAndUndoTakesItBack)
{
    using namespace elem_win_test;
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        // Saving keeps the steps, so that the undo after it is the user's.
        guitest::Keep<bool> keep(DocClearUndo);
        guitest::TempFile copy("sources.zq9");
        CGuiDoc* doc = OpenSources(copy);
        ASSERT_NE(doc, nullptr);
        // Set after opening and before the first save. With the flag on, the undo further down
        // might have no step left to take back.
        DocClearUndo = false;
        ClickRow("R1");
        CCmp* r1 = Named(doc, "R1");
        ASSERT_NE(r1, nullptr);
        ASSERT_EQ(ElemWinForm->m_selectedId, r1->m_id);
        TParamListFrame* frame = ElemWinForm->ParamFrame;
        // R1 shows a single row, so row 0 below is its resistance.
        ASSERT_EQ(frame->m_count, 1);
        ClickParam(frame, 0);
        ASSERT_EQ(frame->m_index, 0);
        ASSERT_TRUE(frame->ParamEdit->isVisible());
        // Taken after the clicks, so the comparison covers the typing alone. Selecting a row is
        // not part of it.
        std::vector<std::string> records = Records(doc);
        TypeInto(frame, 0, "=2*R2.R");
        records.push_back("param_cmp");
        EXPECT_EQ(Records(doc), records) << "one undo record";
        // The pointer is read again after undo and redo, so it relies on them changing the value
        // in place and not replacing the parameter.
        const auto* r = static_cast<CFormula*>(r1->GetParameter("R")->m_ptr);
        EXPECT_EQ(r->m_formula, AnsiString("=2*R2.R"));
        // R2 is 1000, so twice R2 gives 2000.
        EXPECT_DOUBLE_EQ(r->m_value, 2000);
        // Once accepted, the edit box shows the value and not the formula, and the grid shows the
        // same text.
        EXPECT_EQ(frame->ParamEdit->text(), QStringLiteral("2e+3"));
        EXPECT_EQ(Cell(RowOf("R1"), 1), QStringLiteral("2e+3"));
        
        guitest::TempFile saved("typed.zq9");
        ASSERT_TRUE(doc->SaveGuiDoc(saved.path.c_str())) << doc->m_error.str();
        // 4 V across 2000 ohms means 2 mA through R1. The same current through the old 4700 ohms
        // gives the 9.4 V expected at the end.
        EXPECT_NEAR(VoltageOfR1(saved.path), 4.0, 1e-9);

        ElemWinForm->activateWindow();
        ElemWinForm->ElemWinUndoAction->trigger();
        EXPECT_EQ(Records(doc), records) << "the window's refill records nothing";
        EXPECT_DOUBLE_EQ(r->m_value, 4700);
        // The old value was a plain number, so undo must also remove the formula. If it stayed,
        // the next evaluation could bring 2000 back.
        EXPECT_TRUE(r->m_formula.IsEmpty());
        ElemWinForm->ElemWinRedoAction->trigger();
        EXPECT_DOUBLE_EQ(r->m_value, 2000);
        EXPECT_EQ(Records(doc), records);
        // Undone once more after the redo, so that the file saved next holds the old value and the
        // library can confirm it.
        ElemWinForm->ElemWinUndoAction->trigger();
        EXPECT_DOUBLE_EQ(r->m_value, 4700);
        ASSERT_TRUE(doc->SaveGuiDoc(saved.path.c_str())) << doc->m_error.str();
        EXPECT_NEAR(VoltageOfR1(saved.path), 9.4, 1e-9);
    });
}

// The grid: a group column that comes and goes keeping its width, the AC
// source marked, and a group member's edit reaching the group.
TEST(ElemWin, TheGridFollowsGroupsAndTheACSource)
{
    using namespace elem_win_test;
    WithSources([](CGuiDoc* doc) {
        QTableWidget* grid = ElemWinForm->CmpStringGrid;
        EXPECT_EQ(grid->columnCount(), 2);
        EXPECT_EQ(grid->rowCount(), 6);
        CCmp* r2 = Named(doc, "R2");
        CCmp* r3 = Named(doc, "R3");
        // The group is written straight into the component, which the window is not told about;
        // hence the call to Update after each such change.
        r2->m_group = "G";
        ElemWinForm->Update();
        // Stops here if the column is missing, because the header item read on the next line would
        // be null.
        ASSERT_EQ(grid->columnCount(), 3);
        EXPECT_EQ(grid->horizontalHeaderItem(2)->text(), QStringLiteral("Group"));
        EXPECT_EQ(Cell(RowOf("R2"), 2), QStringLiteral("G"));
        EXPECT_EQ(Cell(RowOf("R1"), 2), QString());
        // A width unlikely to come up by itself. The column then disappears and returns for
        // another component, so the window has to remember the width while there is no column.
        grid->setColumnWidth(2, 77);
        r2->m_group = "";
        ElemWinForm->Update();
        EXPECT_EQ(grid->columnCount(), 2);
        r3->m_group = "H";
        ElemWinForm->Update();
        ASSERT_EQ(grid->columnCount(), 3);
        EXPECT_EQ(grid->columnWidth(2), 77) << "the width survives";

        CCmp* v1 = Named(doc, "V1");
        // The document keeps the AC source as a component id, and the grid derives its mark from
        // that id when the list is refreshed.
        doc->m_doc->id = v1->m_id;
        ElemWinForm->UpdateCmpList();
        EXPECT_EQ(Cell(RowOf("V1"), 0), QStringLiteral("V1 (AC)"));

        // R2 and R3 in one group: an edit of R3 reaches R2.
        r2->m_group = "H";
        ElemWinForm->Update();
        ClickRow("R3");
        ASSERT_EQ(ElemWinForm->m_selectedId, r3->m_id);
        TParamListFrame* frame = ElemWinForm->ParamFrame;
        // R3 alone is edited, but R2 shares its group and must go from 1000 to 330 as well.
        TypeInto(frame, 0, "330");
        EXPECT_DOUBLE_EQ(static_cast<CFormula*>(r3->GetParameter("R")->m_ptr)->m_value, 330);
        EXPECT_DOUBLE_EQ(static_cast<CFormula*>(r2->GetParameter("R")->m_ptr)->m_value, 330);
    });
}

// The models box: the model already chosen records nothing, another one
// step "model_cmp" and the new model's rows.
TEST(ElemWin, AnotherModelIsOneStepWithItsRows)
{
    using namespace elem_win_test;
    WithSources([](CGuiDoc* doc) {
        ClickRow("R1");
        CCmp* r1 = Named(doc, "R1");
        QComboBox* models = ElemWinForm->ModelsComboBox;
        // With fewer than two models there would be no other one to choose.
        ASSERT_GE(models->count(), 2);
        std::vector<std::string> records = Records(doc);
        // Picking the entry that is already current must be recognised as no change, or a user who
        // opens and closes the box would collect empty steps.
        guitest::Pick(models, models->currentText().toLatin1().constData());
        EXPECT_EQ(Records(doc), records) << "the model already chosen";
        guitest::Pick(models, "PWL");
        records.push_back("model_cmp");
        EXPECT_EQ(Records(doc), records);
        EXPECT_EQ(std::string(r1->GetModel()->name), "PWL");
        // The frame must have been refilled: the single row is now pwl in place of R.
        ASSERT_EQ(ElemWinForm->ParamFrame->m_count, 1);
        EXPECT_EQ(std::string(ElemWinForm->ParamFrame->m_params[0].m_name), "pwl");
    });
}

// Rename through the rename dialog renames on the sheet too; a
// description changed only in letter case is stored.
TEST(ElemWin, RenameAndACaseOnlyDescription)
{
    using namespace elem_win_test;
    WithSources([](CGuiDoc* doc) {
        ClickRow("R2");
        CCmp* r2 = Named(doc, "R2");
        r2->m_descr = "load";
        struct Case {
            const char* name;
            const char* descr;
        };
        // The first turn changes the name and keeps the description. The second keeps the name and
        // changes "load" to "LOAD", which a comparison that ignores case would take for no change
        // and drop.
        for (const Case c : {Case{"Rload", "load"}, Case{"Rload", "LOAD"}}) {
            SCOPED_TRACE(c.descr);
            // The handler fills in the fields and answers OK in the dialog's place, so the
            // dialog's own OK button is not pressed. It has to be set up before the click that
            // opens the dialog.
            ui::ScopedModalHandler answer([&](const ui::ModalRequest& r) {
                EXPECT_EQ(r.widget, RenameCmpForm);
                RenameCmpForm->NameEdit->setText(QString::fromLatin1(c.name));
                RenameCmpForm->DescriptionMemo->setPlainText(QString::fromLatin1(c.descr));
                return ui::mrOk;
            });
            QToolButton* button =
                qobject_cast<QToolButton*>(ElemWinForm->ToolBar1->widgetForAction(ElemWinForm->ElemWinRename));
            ASSERT_NE(button, nullptr);
            ui::UpdateActionsNow();
            QTest::mouseClick(button, Qt::LeftButton);
            // r2 was fetched under the old name and is still read here, so the rename must change
            // the component in place.
            EXPECT_EQ(r2->m_name, AnsiString(c.name));
            EXPECT_EQ(r2->m_descr, AnsiString(c.descr));
        }
        EXPECT_GE(RowOf("Rload"), 0);
        EXPECT_EQ(ElemWinForm->ElemNamePanel->text(), QStringLiteral("Rload"));
    });
}

// The add-trace buttons by tag: V, I, P of the transient run, V and I of
// the AC run.
TEST(ElemWin, TheTraceButtonsMakeTheirTraces)
{
    using namespace elem_win_test;
    WithSources([](CGuiDoc* doc) {
        ClickRow("R1");
        struct Case {
            ui::TAction* action;
            bool tran;
        };
        const Case cases[] = {{ElemWinForm->ElemWinAddV, true},
                              {ElemWinForm->ElemWinAddI, true},
                              {ElemWinForm->ElemWinAddP, true},
                              {ElemWinForm->ElemWinAddVAC, false},
                              {ElemWinForm->ElemWinAddIAC, false}};
        std::vector<int> types;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.action->objectName().toStdString());
            // Transient and AC runs keep separate lists of traces, and the case's flag picks the
            // one that must grow.
            CTraces* traces = (c.tran ? doc->m_doc->m_tran : doc->m_doc->m_freq)->m_traces;
            // The count before the click is also the index of the trace it appends: with 3 traces
            // present the new one is at index 3.
            const int before = traces->GetSize();
            // The button may be on any of the window's toolbars, so each is asked until one has a
            // widget for the action.
            QToolButton* button = nullptr;
            for (QToolBar* bar : ElemWinForm->findChildren<QToolBar*>())
                if (!button)
                    button = qobject_cast<QToolButton*>(bar->widgetForAction(c.action));
            ASSERT_NE(button, nullptr);
            ui::UpdateActionsNow();
            QTest::mouseClick(button, Qt::LeftButton);
            // Stops when no trace was added, as the index read next would lie past the end of the
            // list.
            ASSERT_EQ(traces->GetSize(), before + 1);
            types.push_back(traces->GetAt(before)->m_type);
        }
        EXPECT_EQ(types, (std::vector<int>{0, 1, 2, 0, 1}));
    });
}

// Group opens the group dialog and a refused group shows why; the AC
// source button makes the shown component the source.
TEST(ElemWin, GroupAndACSourceButtons)
{
    using namespace elem_win_test;
    WithSources([](CGuiDoc* doc) {
        auto click = [](ui::TAction* a) {
            ui::UpdateActionsNow();
            auto* button = qobject_cast<QToolButton*>(ElemWinForm->ToolBar1->widgetForAction(a));
            ASSERT_NE(button, nullptr);
            QTest::mouseClick(button, Qt::LeftButton);
        };
        // G is given to R2 first, so that V1, another type of component, asks for a name it cannot
        // have.
        Named(doc, "R2")->m_group = "G";
        ClickRow("V1");
        std::vector<guitest::ShownBox> shown;
        {
            // One handler answers both dialogs of a single click: first the group form, where it
            // enters G, then the message that refuses it. The message text is copied at once
            // because the box need not outlive the call.
            ui::ScopedModalHandler answer([&](const ui::ModalRequest& r) {
                auto* box = qobject_cast<QMessageBox*>(r.widget);
                shown.push_back({r.className, r.caption, box ? box->text() : QString()});
                if (r.widget == GroupForm)
                    GroupForm->GroupComboBox->setEditText(QStringLiteral("G"));
                return ui::mrOk;
            });
            click(ElemWinForm->ElemWinGroup);
        }
        // Both entries are read below, so the test stops here if the refusal did not come or a
        // further dialog appeared.
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[0].caption, QStringLiteral("Group V1"));
        EXPECT_EQ(shown[1].caption, QStringLiteral("Group"));
        EXPECT_TRUE(shown[1].text.contains(QStringLiteral("group name is used by different type of component")))
            << shown[1].text.toStdString();
        // The refused name must not be left in the component, even though the form was answered
        // with OK.
        EXPECT_TRUE(Named(doc, "V1")->m_group.IsEmpty());

        click(ElemWinForm->ElemWinSourceAC);
        EXPECT_EQ(doc->m_doc->id, Named(doc, "V1")->m_id);
        EXPECT_EQ(Cell(RowOf("V1"), 0), QStringLiteral("V1 (AC)"));
        // The action's checked state follows the document when the actions are updated, so it is
        // asked for after that.
        ui::UpdateActionsNow();
        EXPECT_TRUE(ElemWinForm->ElemWinSourceAC->Checked());
    });
}

// Text taken when the editor loses the focus re-asks only after the
// focus change is over, never inside it; F3 shows the window.
TEST(ElemWin, TheReAskOfAFocusLossComesAfterIt)
{
    using namespace elem_win_test;
    WithSources([](CGuiDoc* doc) {
        // Hidden first, so that the window being visible afterwards is the work of F3.
        ElemWinForm->hide();
        MainForm->activateWindow();
        QTest::keyClick(MainForm, Qt::Key_F3);
        ASSERT_TRUE(ElemWinForm->isVisible());
        ClickRow("R1");
        TParamListFrame* frame = ElemWinForm->ParamFrame;
        ClickParam(frame, 0);
        ASSERT_TRUE(frame->ParamEdit->isVisible());
        // No Return follows, so the text is still pending when the focus goes. The name refers to
        // nothing, which makes the text one the program has to ask about.
        QTest::keyClicks(frame->ParamEdit, "=nosuch");
        std::vector<QString> asked;
        // Captions are collected to show when the question came and how often. Cancel gives the
        // typed text up, so R1 must still be 4700 at the end.
        ui::ScopedModalHandler answer([&](const ui::ModalRequest& r) {
            asked.push_back(r.caption);
            return ui::mrCancel;
        });
        // The focus moves on, as to the grid.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        // sendEvent delivers the event before it returns, so a question asked inside the focus
        // change would already be in the list on the next line.
        QApplication::sendEvent(frame->ParamEdit, &out);
        EXPECT_TRUE(asked.empty()) << "not inside the focus change";
        QApplication::processEvents();
        // The posted question comes with the event loop, and exactly once.
        EXPECT_EQ(asked, std::vector<QString>{QStringLiteral("Parameter")});
        EXPECT_DOUBLE_EQ(static_cast<CFormula*>(Named(doc, "R1")->GetParameter("R")->m_ptr)->m_value, 4700);
    });
}

// Find component selects the component on its sheet.
TEST(ElemWin, FindSelectsTheComponentOnItsSheet)
{
    using namespace elem_win_test;
    guitest::WithProgram([] {
        guitest::FreshDocuments();
        // The example is opened in place and not copied, so this test must not save the document.
        ASSERT_TRUE(MainForm->OpenGuiDocMain((std::string(ZQ9_EXAMPLES) + "/rlc.zq9").c_str(), false));
        CGuiDoc* doc = MainForm->m_activeGuiDoc;
        ASSERT_NE(doc, nullptr);
        ElemWinForm->show();
        QApplication::processEvents();
        ClickRow("C1");
        CCmp* c1 = Named(doc, "C1");
        ASSERT_EQ(ElemWinForm->m_selectedId, c1->m_id);
        CSheet* sheet = doc->GetSheet(doc->GetActiveSheetIndex());
        ASSERT_NE(sheet, nullptr);
        // Choosing C1 in the grid may have selected it on the sheet already, so the selection is
        // cleared to leave the result to the Find button.
        sheet->UnselectAll(nullptr);
        // True when one of the pictures on this sheet belongs to C1 and is selected. It looks
        // again at each call, so the same test serves before and after the click.
        auto selected = [&] {
            for (int i = 0; i < sheet->m_pcts->GetSize(); ++i)
                if (sheet->m_pcts->GetAt(i)->m_cmp == c1 && sheet->m_pcts->GetAt(i)->m_selected)
                    return true;
            return false;
        };
        ASSERT_FALSE(selected());
        ui::UpdateActionsNow();
        auto* button = qobject_cast<QToolButton*>(ElemWinForm->ToolBar1->widgetForAction(ElemWinForm->ElemWinFindCmp));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(selected());
        ElemWinForm->hide();
    });
}

// Text typed for R1 and left by choosing R2 in the grid goes to R1; a
// component deleted under the shown rows is not read again.
TEST(ElemWin, PendingTextKeepsItsComponentAndGoneRowsAreDropped)
{
    using namespace elem_win_test;
    WithSources([](CGuiDoc* doc) {
        ClickRow("R1");
        TParamListFrame* frame = ElemWinForm->ParamFrame;
        ClickParam(frame, 0);
        // Left without Return: the text is still in the edit box when the next row is clicked.
        QTest::keyClicks(frame->ParamEdit, "330");
        // The frame has to store the text before it turns to the new component. In the other order
        // the 330 would go to R2.
        ClickRow("R2");
        // Looks the component up again at each call, so no pointer is held across the undo.
        const auto value = [&](const char* name) {
            return static_cast<CFormula*>(Named(doc, name)->GetParameter("R")->m_ptr)->m_value;
        };
        EXPECT_DOUBLE_EQ(value("R1"), 330);
        EXPECT_DOUBLE_EQ(value("R2"), 1000);
        ASSERT_TRUE(doc->Undo(true, true));
        EXPECT_DOUBLE_EQ(value("R1"), 4700) << "the step was R1's";
        EXPECT_DOUBLE_EQ(value("R2"), 1000);

        ClickRow("R3");
        ASSERT_EQ(frame->m_count, 1);
        // The component is deleted in the document's list and the frame is not told, so its m_cmp
        // is left pointing at a component that is gone.
        doc->m_doc->m_cmps->DeleteCmp(Named(doc, "R3")->m_id);
        // The refresh must notice this without reading through the old pointer, and end with no
        // rows, no edit box and no component.
        frame->UpdateParams();
        EXPECT_EQ(frame->m_count, 0);
        EXPECT_FALSE(frame->ParamEdit->isVisible());
        EXPECT_EQ(frame->m_cmp, nullptr) << "the gone component is not handed on";
    });
}

// The window's state round-trips through the preferences node.
TEST(ElemWin, ItsStateRoundTripsThroughThePreferences)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        ElemWinForm->show();
        ElemWinForm->ParamFrame->m_split = 85;
        ElemWinForm->CmpStringGrid->setColumnWidth(0, 66);
        CXMLNode node("Components");
        EXPECT_TRUE(ElemWinForm->SerializeElemWin(&node));
        // The default of 0 differs from what was set, so an attribute that was not written fails
        // the check. The same holds for the two below.
        EXPECT_EQ(node.GetAttributeInt("param_width", 0), 85);
        EXPECT_EQ(node.GetAttributeInt("name", 0), 66);
        EXPECT_TRUE(node.GetAttributeBool("visible", false));
        // All three settings are moved away from the stored values, so finding them again can come
        // from the node alone.
        ElemWinForm->ParamFrame->m_split = 30;
        ElemWinForm->CmpStringGrid->setColumnWidth(0, 20);
        ElemWinForm->hide();
        // The same method writes and reads: with m_store off, the next call takes the values from
        // the node and applies them to the window.
        node.m_store = false;
        EXPECT_TRUE(ElemWinForm->SerializeElemWin(&node));
        EXPECT_EQ(ElemWinForm->ParamFrame->m_split, 85);
        EXPECT_EQ(ElemWinForm->CmpStringGrid->columnWidth(0), 66);
        EXPECT_TRUE(ElemWinForm->isVisible());
        // Without a node there is nothing to read or write, and the call must say so by returning
        // false.
        EXPECT_FALSE(ElemWinForm->SerializeElemWin(nullptr));
        ElemWinForm->hide();
    });
}
