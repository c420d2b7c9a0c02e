// The value editors reached as a user reaches them: a row of the
// components window, its Edit button, the dialog, OK or Cancel. What comes
// back is the row's text, one undo step, and a file the library runs.

#include "Cmp.h"
#include "Cmps.h"
#include "Doc.h"
#include "EditCmp.h"
#include "EditCode.h"
#include "EditListStrings.h"
#include "EditPWL.h"
#include "EditRoots.h"
#include "EditStrings.h"
#include "EditTable2.h"
#include "EditorSession.h"
#include "ElemWin.h"
#include "GuiDoc.h"
#include "GuiTest.h"
#include "Main.h"
#include "Modal.h"
#include "PWL.h"
#include "PWLTable.h"
#include "PaintBox.h"
#include "ParamListFrame.h"
#include "Preferences.h"
#include "QtText.h"
#include "xml.h"

#include <QApplication>
#include <QCheckBox>
#include <QToolBar>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace editors_through_frame_test {

// The fixture copied and opened in the main window, the components window
// shown with the component selected by a click on its grid row.
CGuiDoc* OpenAndSelect(const char* fixture, guitest::TempFile& copy, const char* name)
{
    // What was open before is dropped first, so the active document read below is the one this
    // call opens and not one left over from another test.
    guitest::FreshDocuments();
    // The fixture is copied and the copy opened, so a test that edits and saves to the same path
    // leaves the fixture as it was for later runs.
    guitest::WriteAll(copy.path, guitest::ReadAll(guitest::Fixture(fixture)));
    EXPECT_TRUE(MainForm->OpenGuiDocMain(copy.path.c_str(), false));
    CGuiDoc* doc = MainForm->m_activeGuiDoc;
    // The check above reports a failed open but does not stop the function, so there may be no
    // active document here. Null goes back to the caller, which stops on it with ASSERT_NE.
    if (!doc)
        return nullptr;
    ElemWinForm->show();
    // The grid is laid out once the pending events have run. The cell rectangle used for the click
    // depends on that layout.
    QApplication::processEvents();
    QTableWidget* grid = ElemWinForm->CmpStringGrid;
    // The match is on the exact text of column 0, so a name shown with a mark, such as "V1 (AC)",
    // is not found by "V1". No click is made then, and the selection check further down has to
    // report it.
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->item(r, 0) && grid->item(r, 0)->text() == QString::fromLatin1(name)) {
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(r, 0)).center());
            break;
        }
    CCmp* cmp = doc->m_doc->m_cmps->GetCmp(AnsiString(name));
    EXPECT_NE(cmp, nullptr) << name;
    // The window's selection is held against the id found in the document. A component that is not
    // there is compared as -1, so its null pointer is not read for the id.
    EXPECT_EQ(ElemWinForm->m_selectedId, cmp ? cmp->m_id : -1) << name;
    return doc;
}

// Position of the parameter in the frame's list, which is also its row number. Names are compared
// by content and entries without a name are skipped. An unknown name fails the test and gives -1,
// which must not be passed on to RowRect.
int ParamRow(const TParamListFrame* frame, const char* name)
{
    for (size_t i = 0; i < frame->m_params.size(); ++i)
        if (frame->m_params[i].m_name && std::string(frame->m_params[i].m_name) == name)
            return static_cast<int>(i);
    ADD_FAILURE() << name << " has no row";
    return -1;
}

using editor_session::Records;

// A click on the value of the components window's row.
void ClickValue(int row)
{
    TParamListFrame* frame = ElemWinForm->ParamFrame;
    const TRect r = frame->RowRect(row);
    // The point lies 30 pixels right of the split between names and values, at half the row's
    // height: a row from 20 to 40 is clicked at y 30. A click left of the split would land on the
    // name instead.
    QTest::mouseClick(frame->ParamPaintBox, Qt::LeftButton, {}, QPoint(frame->m_split + 30, (r.top + r.bottom) / 2));
}

// A click on the row's value, then on the Edit button it shows; user acts
// on the dialog once it is up and must close it. The dialog's result.
int EditThroughButton(const char* param, ui::TForm* form, const std::function<void()>& user)
{
    TParamListFrame* frame = ElemWinForm->ParamFrame;
    const int row = ParamRow(frame, param);
    // ParamRow has already reported the missing row, so nothing is clicked and -1 tells the caller
    // that no dialog was used.
    if (row < 0)
        return -1;
    ClickValue(row);
    EXPECT_EQ(frame->m_index, row);
    EXPECT_TRUE(frame->EditBtn->isVisible()) << param;
    // This stays -1 when the button opens nothing or another dialog comes up, so the caller's
    // comparison with mrOk or mrCancel fails instead of passing on an old result.
    int result = -1;
    // The handler has to stand before the Edit button is clicked, because the dialog is asked for
    // while that click is still being handled. It captures locals by reference and goes out of
    // scope with them.
    ui::ScopedModalHandler handler([&](const ui::ModalRequest& request) {
        // Another dialog, such as an error box, is reported by class and caption and then
        // cancelled, so the test can run on to its own checks.
        if (request.widget != form) {
            ADD_FAILURE() << "unexpected " << request.className.toStdString() << " " << request.caption.toStdString();
            return static_cast<int>(ui::mrCancel);
        }
        // The title names component and parameter, so the pwl row of R1 must open a dialog titled
        // "R1.pwl". This catches a dialog opened for the wrong row.
        EXPECT_EQ(form->windowTitle().toStdString(), ElemWinForm->ParamFrame->m_cmpName.str() + "." + param);
        // The handler shows the form itself, as the clicks and keys that user sends need visible
        // widgets.
        form->show();
        user();
        // user must have closed the form by one of its buttons. If it did not, this fails and the
        // hide after it keeps the form from standing in the way of the next dialog.
        EXPECT_FALSE(form->isVisible());
        form->hide();
        result = form->ModalResult();
        return result;
    });
    QTest::mouseClick(frame->EditBtn, Qt::LeftButton);
    // Work that was posted while the dialog closed is done here, before the caller compares the
    // row, the grid or the undo records.
    QApplication::processEvents();
    return result;
}

// The text comes from the component's own parameter and not from the window, so it can be compared
// with ShownText to see that both agree. A parameter the component lacks gives "(no row)", which
// fails a comparison without reading a null pointer.
std::string RowText(CCmp* cmp, const char* param)
{
    CParam* p = cmp->GetParameter(param);
    return p ? p->GetParamText(false).str() : std::string("(no row)");
}

// The text in the frame's edit box, which belongs to the row clicked last. It says nothing about a
// parameter until its row has been clicked.
std::string ShownText()
{
    return ui::fromQ(ElemWinForm->ParamFrame->ParamEdit->text()).str();
}

void SaveTo(CGuiDoc* doc, const std::string& path)
{
    // Keep takes hold of the flag before the next line changes it; in the other order it would
    // hold false and the user's setting would be lost.
    guitest::Keep<bool> backup(DocBackup);
    DocBackup = false;
    // A failed save leaves this helper but not the test that called it. The test then goes on and
    // fails at whatever it reads from the file.
    ASSERT_TRUE(doc->SaveGuiDoc(path.c_str())) << doc->m_error.str();
}

}  // namespace editors_through_frame_test

// R1's PWL model approximated in the editor from its row: one step, the
// document modified, and the saved file carries the function and the table
// the editor computed.
TEST(EditorsThroughFrame, PWLApproximationFromTheRowReachesTheLibrary)
{
    namespace t = editors_through_frame_test;
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        guitest::TempFile copy("frame_pwl.zq9");
        CGuiDoc* doc = t::OpenAndSelect("Edit_pwl.zq9", copy, "R1");
        ASSERT_NE(doc, nullptr);
        CCmp* r1 = doc->m_doc->m_cmps->GetCmp(AnsiString("R1"));
        // Cleared after opening, so that a true value at the end can come from the edit alone.
        doc->m_modified = false;
        // The whole list is kept, and later one expected record is added and the lists compared. A
        // missing step, a second step or a change to an older record all fail.
        std::vector<std::string> records = t::Records(doc);
        // Both are filled while the dialog is up and used after the library has run, so they live
        // outside the lambda.
        double expected = 0, largest = 0;
        const int result = t::EditThroughButton("pwl", EditPWLForm, [&] {
            // With I(V) the table gives a current for a voltage. That is why its value at 1.5 can
            // be held against R1's current trace later.
            guitest::Pick(guitest::Child<QComboBox>(EditPWLForm, "FunctionComboBox"), "I(V)");
            auto* function = guitest::Child<QLineEdit>(EditPWLForm, "FunctionEdit");
            // Typed keys go in at the caret, so the old function has to be cleared or it would be
            // mixed with the new one.
            function->clear();
            QTest::keyClicks(function, QStringLiteral("x*x*x"));
            auto* to = guitest::Child<QLineEdit>(EditPWLForm, "ApprToEdit");
            to->clear();
            QTest::keyClicks(to, QStringLiteral("2"));
            guitest::Child<QComboBox>(EditPWLForm, "ApprIntervalsComboBox")->setEditText(QStringLiteral("10"));
            QTest::mouseClick(guitest::Child<QPushButton>(EditPWLForm, "ApprIntervalBtn"), Qt::LeftButton);
            // The table is read after the approximation button was clicked; before that click it
            // would still be the one loaded from the row.
            const pwl::CTable& table = EditPWLForm->m_table;
            expected = table.get_PWL(1.5);
            // The largest distance between table and cube is taken over 2001 points from 0 to 2 in
            // steps of 0.001. Step 1500 is x = 1.5, the point the library result is checked at, so
            // the error there cannot exceed this maximum.
            for (int i = 0; i <= 2000; ++i) {
                const double x = i / 1000.0;
                largest = std::max(largest, std::fabs(table.get_PWL(x) - x * x * x));
            }
            // Pictures are taken only when the variable is set. Its value is the file for the
            // dialog, and the window's picture adds an ending: "a.png" also gives
            // "a.png.window.png".
            if (const char* shot = std::getenv("ZQ9_FRAME_PWL_SCREENSHOT")) {
                QApplication::processEvents();
                ElemWinForm->grab().save(QString::fromLocal8Bit(shot) + QStringLiteral(".window.png"));
                EditPWLForm->grab().save(QString::fromLocal8Bit(shot));
            }
            QTest::mouseClick(guitest::Child<QPushButton>(EditPWLForm, "OkBtn"), Qt::LeftButton);
        });
        ASSERT_EQ(result, ui::mrOk);
        records.push_back("param_cmp");
        EXPECT_EQ(t::Records(doc), records) << "one step";
        EXPECT_TRUE(doc->m_modified);
        // The form keeps its text after closing, so m_text serves as the expected value here and
        // again after redo. Opening the editor in between would replace it.
        EXPECT_EQ(t::RowText(r1, "pwl"), EditPWLForm->m_text.str());
        EXPECT_EQ(t::ShownText(), EditPWLForm->m_text.str());
        EXPECT_EQ(r1->m_pwl.m_approx_text.str(), "x*x*x");
        EXPECT_EQ(r1->m_pwl.m_approx_mode, 1);
        // One undo takes table and function back, redo brings both.
        ElemWinForm->activateWindow();
        ElemWinForm->ElemWinUndoAction->trigger();
        // Before the edit the row read "1" with no function and mode 0. A step that put back the
        // row's text alone would pass here and fail on the next two lines.
        EXPECT_EQ(t::RowText(r1, "pwl"), "1");
        EXPECT_EQ(r1->m_pwl.m_approx_text.str(), "");
        EXPECT_EQ(r1->m_pwl.m_approx_mode, 0);
        ElemWinForm->ElemWinRedoAction->trigger();
        EXPECT_EQ(t::RowText(r1, "pwl"), EditPWLForm->m_text.str());
        EXPECT_EQ(r1->m_pwl.m_approx_text.str(), "x*x*x");
        EXPECT_EQ(r1->m_pwl.m_approx_mode, 1);

        guitest::TempFile saved("frame_pwl_saved.zq9");
        t::SaveTo(doc, saved.path);
        // The saved file is opened in its place, so the function and mode checked below must have
        // come through the file. From here on doc and r1 belong to the earlier document and are
        // not used.
        ASSERT_TRUE(MainForm->OpenGuiDocMain(saved.path.c_str(), false));
        CCmp* back = MainForm->m_activeGuiDoc->m_doc->m_cmps->GetCmp(AnsiString("R1"));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->m_pwl.m_approx_text.str(), "x*x*x");
        EXPECT_EQ(back->m_pwl.m_approx_mode, 1);

        // One time is asked for, 0.5 ms, so one value must come back; the size check guards the
        // index that follows.
        const std::vector<double> i = guitest::LibraryValues(saved.path, "ZQ9_AddITrace", "R1", 10e-6, {0.5e-3});
        ASSERT_EQ(i.size(), 1u);
        // The sign depends on the direction in which the current is counted, so magnitudes are
        // compared. The tolerance is relative: near 3.4 it is about 3.4e-9.
        EXPECT_NEAR(std::fabs(i[0]), expected, 1e-9 * expected);
        // Straight pieces cannot follow a cube exactly, so a zero here would mean that nothing was
        // measured and the bound below had no meaning.
        EXPECT_GT(largest, 0);
        // 3.375 is 1.5 cubed. The library works with the table and not the function, so it may
        // miss the cube by as much as the table does.
        EXPECT_LE(std::fabs(std::fabs(i[0]) - 3.375), largest);
    });
}

// Only the function fields changed (no new table): still one step that
// undo takes back, and the document modified.
TEST(EditorsThroughFrame, PWLFunctionAloneIsOneStepThatUndoTakesBack)
{
    namespace t = editors_through_frame_test;
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        guitest::TempFile copy("frame_pwl_function.zq9");
        CGuiDoc* doc = t::OpenAndSelect("Edit_pwl.zq9", copy, "R1");
        ASSERT_NE(doc, nullptr);
        CCmp* r1 = doc->m_doc->m_cmps->GetCmp(AnsiString("R1"));
        doc->m_modified = false;
        const std::string table = t::RowText(r1, "pwl");
        std::vector<std::string> records = t::Records(doc);
        const int result = t::EditThroughButton("pwl", EditPWLForm, [] {
            auto* function = guitest::Child<QLineEdit>(EditPWLForm, "FunctionEdit");
            function->clear();
            QTest::keyClicks(function, QStringLiteral("2*x"));
            QTest::mouseClick(guitest::Child<QPushButton>(EditPWLForm, "OkBtn"), Qt::LeftButton);
        });
        ASSERT_EQ(result, ui::mrOk);
        // The row's text is the same before and after, yet a step is expected below. A check for
        // changes that looked at this text alone would lose the new function.
        EXPECT_EQ(t::RowText(r1, "pwl"), table);
        EXPECT_EQ(r1->m_pwl.m_approx_text.str(), "2*x");
        records.push_back("param_cmp");
        EXPECT_EQ(t::Records(doc), records) << "one step";
        EXPECT_TRUE(doc->m_modified);

        ElemWinForm->activateWindow();
        ElemWinForm->ElemWinUndoAction->trigger();
        EXPECT_EQ(r1->m_pwl.m_approx_text.str(), "") << "undo takes the function back";
        ElemWinForm->ElemWinRedoAction->trigger();
        EXPECT_EQ(r1->m_pwl.m_approx_text.str(), "2*x");

        // Cancel after a change in the dialog: nothing stored, no step.
        records = t::Records(doc);
        // Redo has just put "2*x" back. The dialog gets "x*x" and is cancelled, so "2*x" must
        // still be stored afterwards.
        const int cancelled = t::EditThroughButton("pwl", EditPWLForm, [] {
            auto* function = guitest::Child<QLineEdit>(EditPWLForm, "FunctionEdit");
            function->clear();
            QTest::keyClicks(function, QStringLiteral("x*x"));
            QTest::mouseClick(guitest::Child<QPushButton>(EditPWLForm, "CancelBtn"), Qt::LeftButton);
        });
        EXPECT_EQ(cancelled, ui::mrCancel);
        EXPECT_EQ(r1->m_pwl.m_approx_text.str(), "2*x");
        EXPECT_EQ(t::Records(doc), records);
    });
}

// F1's two-input table: 7 typed into the cell at X 1, Y 1 comes back into
// the row as one step, and the saved file's block gives the new mean.
TEST(EditorsThroughFrame, Table2CellFromTheRowReachesTheLibrary)
{
    namespace t = editors_through_frame_test;
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        guitest::TempFile copy("frame_table2.zq9");
        CGuiDoc* doc = t::OpenAndSelect("ElemF_blocks.zq9", copy, "F1");
        ASSERT_NE(doc, nullptr);
        CCmp* f1 = doc->m_doc->m_cmps->GetCmp(AnsiString("F1"));
        {
            // The unedited document goes through the same save first. The table 0, 1, 2, 3 has the
            // mean 6 / 4 = 1.5, which gives the later 2.5 something to be compared with.
            guitest::TempFile before("frame_table2_before.zq9");
            t::SaveTo(doc, before.path);
            const std::vector<double> v = guitest::LibraryVoltages(before.path, "F1", 1e-3, {3e-3});
            ASSERT_EQ(v.size(), 1u);
            EXPECT_NEAR(v[0], 1.5, 1e-9);
        }
        // Taken after the first save, so that whatever saving does to the records is not counted
        // as part of the edit.
        std::vector<std::string> records = t::Records(doc);
        const int result = t::EditThroughButton("Table", EditTable2Form, [] {
            QTableWidget* grid = EditTable2Form->TableStringGrid;
            // A failed ASSERT leaves just this lambda. EditThroughButton then finds the form still
            // visible, reports it and hides it.
            ASSERT_EQ(grid->item(1, 1)->text(), QStringLiteral("3"));
            if (const char* shot = std::getenv("ZQ9_FRAME_TABLE_SCREENSHOT"))
                EditTable2Form->grab().save(QString::fromLocal8Bit(shot));
            const QPoint at = grid->visualItemRect(grid->item(1, 1)).center();
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
            // The double click should have opened an editor in the current cell. The cast gives
            // null when there is none or when it is not a line edit.
            auto* cell = qobject_cast<QLineEdit*>(grid->indexWidget(grid->currentIndex()));
            ASSERT_NE(cell, nullptr);
            // With the old text selected the 7 replaces the 3; without it the cell could end up as
            // 37.
            cell->selectAll();
            QTest::keyClicks(cell, QStringLiteral("7"));
            QTest::keyClick(cell, Qt::Key_Return);
            // Return may only queue the commit of the cell editor, so the events are run before OK
            // is clicked. Otherwise OK could still take the old 3.
            QApplication::processEvents();
            QTest::mouseClick(EditTable2Form->OkBtn, Qt::LeftButton);
        });
        ASSERT_EQ(result, ui::mrOk);
        EXPECT_EQ(t::ShownText(), "0,1,2,7");
        EXPECT_EQ(t::RowText(f1, "Table"), "0,1,2,7");
        records.push_back("param_cmp");
        EXPECT_EQ(t::Records(doc), records) << "one step";

        guitest::TempFile saved("frame_table2_saved.zq9");
        t::SaveTo(doc, saved.path);
        const std::vector<double> v = guitest::LibraryVoltages(saved.path, "F1", 1e-3, {3e-3});
        ASSERT_EQ(v.size(), 1u);
        // The mean of 0, 1, 2 and 7 is 10 / 4 = 2.5.
        EXPECT_NEAR(v[0], 2.5, 1e-9);
    });
}

// The list, roots and text list editors from their rows: OK brings the
// edited text back into the row as one step, Cancel after an edit in the
// dialog changes nothing.
TEST(EditorsThroughFrame, ListRootsAndTextListEditorsOkAndCancel)
{
    namespace t = editors_through_frame_test;
    // One editor with one edit. The edit is kept apart from the closing button, so the same change
    // can be made once with Cancel and once with OK.
    struct Case {
        const char* fixture;
        const char* cmp;
        const char* model;  // chosen in the window first, when set
        const char* param;
        ui::TForm* form;
        std::function<void()> edit;
        QPushButton* ok;
        QPushButton* cancel;
        // The row's text after OK. The lines of a memo come back joined by commas: "0,1" and
        // "1e-3,2" on two lines give "0,1,1e-3,2".
        const char* expected;
    };
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        // The list is built inside the running program because the forms and their buttons are
        // read through the global form pointers while it is filled.
        const std::vector<Case> cases = {
            {"Edit_pwl.zq9", "V1", "List", "List", EditListStringsForm,
             [] { EditListStringsForm->EditStringsMemo->setPlainText(QStringLiteral("0,1\n1e-3,2")); },
             EditListStringsForm->OkBtn, EditListStringsForm->CancelBtn, "0,1,1e-3,2"},
            {"Lib_sblock.zq9", "F1", nullptr, "Roots", EditRootsForm,
             [] { editor_session::TypeCell(EditRootsForm->PoleStringGrid, 0, 1, "-2", Qt::Key_Return); },
             EditRootsForm->OkBtn, EditRootsForm->CancelBtn, "0,1,-2,0"},
            {"ElemF_blocks.zq9", "F1", nullptr, "X", EditStringsForm,
             [] { EditStringsForm->EditStringsMemo->setPlainText(QStringLiteral("0\n2")); }, EditStringsForm->OkBtn,
             EditStringsForm->CancelBtn, "0,2"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.param);
            // Every case starts from a new copy of its fixture, so an edit in one cannot show up
            // in the next.
            guitest::TempFile copy("frame_lists.zq9");
            CGuiDoc* doc = t::OpenAndSelect(c.fixture, copy, c.cmp);
            ASSERT_NE(doc, nullptr);
            CCmp* cmp = doc->m_doc->m_cmps->GetCmp(AnsiString(c.cmp));
            // The model is chosen before the text and the records are read. It replaces the rows
            // and leaves a step of its own, which must not count as the editor's.
            if (c.model)
                guitest::Pick(ElemWinForm->ModelsComboBox, c.model);
            const std::string before = t::RowText(cmp, c.param);
            std::vector<std::string> records = t::Records(doc);
            // Cancel comes first, while the row still has the fixture's text. Anything the
            // cancelled dialog leaked would show here, before OK makes the change proper.
            const int cancelled = t::EditThroughButton(c.param, c.form, [&] {
                c.edit();
                QTest::mouseClick(c.cancel, Qt::LeftButton);
            });
            EXPECT_EQ(cancelled, ui::mrCancel);
            EXPECT_EQ(t::RowText(cmp, c.param), before);
            EXPECT_EQ(t::ShownText(), before);
            EXPECT_EQ(t::Records(doc), records);

            const int result = t::EditThroughButton(c.param, c.form, [&] {
                c.edit();
                QTest::mouseClick(c.ok, Qt::LeftButton);
            });
            EXPECT_EQ(result, ui::mrOk);
            EXPECT_EQ(t::RowText(cmp, c.param), c.expected);
            EXPECT_EQ(t::ShownText(), c.expected);
            // Cancel added nothing, so the list from before both dialogs needs just this one
            // record.
            records.push_back("param_cmp");
            EXPECT_EQ(t::Records(doc), records);
        }
    });
}

// At the window's default size every name and value of the grid shows
// whole, a long typed value too, and the two columns fill the grid.
TEST(EditorsThroughFrame, GridShowsNamesAndValuesWhole)
{
    namespace t = editors_through_frame_test;
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        guitest::TempFile copy("frame_grid.zq9");
        CGuiDoc* doc = t::OpenAndSelect("ElemV_sources.zq9", copy, "R1");
        ASSERT_NE(doc, nullptr);
        TParamListFrame* frame = ElemWinForm->ParamFrame;
        t::ClickValue(0);
        frame->ParamEdit->selectAll();
        QTest::keyClicks(frame->ParamEdit, QStringLiteral("4.7123456789k"));
        QTest::keyClick(frame->ParamEdit, Qt::Key_Return);
        QApplication::processEvents();
        QTableWidget* grid = ElemWinForm->CmpStringGrid;
        // Measured with the grid's own font, since another font would give widths that say nothing
        // about what is drawn.
        const QFontMetrics metrics(grid->font());
        // Guards the test itself: unless some cell holds more than 10 characters, the typed value
        // did not arrive and the widths were tried on short texts alone.
        bool long_value = false;
        for (int row = 0; row < grid->rowCount(); ++row)
            for (int column = 0; column < 2; ++column) {
                const QString text = grid->item(row, column)->text();
                long_value = long_value || text.size() > 10;
                // Six pixels are allowed on top of the text for the cell's margins, so a text 50
                // pixels wide needs a column of at least 56.
                EXPECT_LE(metrics.horizontalAdvance(text) + 6, grid->columnWidth(column)) << text.toStdString();
            }
        EXPECT_TRUE(long_value);
        // The sum may be larger than the visible width but not smaller, as that would leave an
        // empty strip at the right.
        EXPECT_GE(grid->columnWidth(0) + grid->columnWidth(1), grid->viewport()->width());
    });
}

// A user's edit of a C-code block end to end: X1 of ElemCode_sum selected
// in the components window, its Edit component button, the second input
// renamed "b"; Edit on the "Code" row, the new code; saved, the library
// runs it. The fixture's V(R1) is the output's negative: -(x1 + x2) before.
TEST(EditorsThroughFrame, ShapeAndCodeFromTheComponentsWindowReachTheLibrary)
{
    using namespace editors_through_frame_test;
    guitest::WithProgram([] {
        guitest::TempFile copy("sum.zq9");
        CGuiDoc* doc = OpenAndSelect("ElemCode_sum.zq9", copy, "X1");
        ASSERT_NE(doc, nullptr);
        CCmp* x1 = doc->m_doc->m_cmps->GetCmp(AnsiString("X1"));
        ASSERT_NE(x1, nullptr);
        // The count before both edits. The shape must add one step and the code another, so a
        // dialog that records twice is noticed at once.
        const int steps = doc->m_undoCount;

        // widgetForAction gives null for a toolbar without the action, so the bars are tried in
        // turn until one yields the button.
        QToolButton* editCmp = nullptr;
        for (QToolBar* bar : ElemWinForm->findChildren<QToolBar*>())
            if (!editCmp)
                editCmp = qobject_cast<QToolButton*>(bar->widgetForAction(ElemWinForm->ElemWinEditCmp));
        ASSERT_NE(editCmp, nullptr);
        bool shapeShown = false;
        {
            // The braces end this handler before EditThroughButton sets up its own for the code
            // dialog.
            ui::ScopedModalHandler handler([&](const ui::ModalRequest& r) {
                if (r.widget != EditCmpForm) {
                    ADD_FAILURE() << "unexpected " << r.className.toStdString();
                    return static_cast<int>(ui::mrCancel);
                }
                shapeShown = true;
                TEditCmpForm* f = EditCmpForm;
                f->show();
                // The fixture's default-names flag does not read as set.
                if (!f->DefaultCheckBox->isChecked())
                    QTest::mouseClick(f->DefaultCheckBox, Qt::LeftButton);
                // The box is surely checked by now, so this click clears it whatever state it
                // began in, and the names can be edited.
                QTest::mouseClick(f->DefaultCheckBox, Qt::LeftButton);
                // textCursor gives a copy, so moving it has no effect until it is set back. From
                // the end, two backspaces remove the "x2" and "b" takes its place, which leaves
                // "x1,b".
                QTextCursor caret = f->NamesInMemo->textCursor();
                caret.movePosition(QTextCursor::End);
                f->NamesInMemo->setTextCursor(caret);
                QTest::keyClick(f->NamesInMemo, Qt::Key_Backspace);
                QTest::keyClick(f->NamesInMemo, Qt::Key_Backspace);
                QTest::keyClicks(f->NamesInMemo, "b");
                QTest::mouseClick(f->OkBtn, Qt::LeftButton);
                f->hide();
                return f->ModalResult();
            });
            // The action's state is brought up to date first, because a disabled button ignores
            // the click and no dialog would appear.
            ui::UpdateActionsNow();
            QTest::mouseClick(editCmp, Qt::LeftButton);
            QApplication::processEvents();
        }
        // Without this the checks below would fail for a reason that is hard to see when the
        // button opened nothing.
        ASSERT_TRUE(shapeShown);
        EXPECT_EQ(x1->m_custom->m_inputs.str(), "x1,b");
        EXPECT_EQ(doc->m_undoCount, steps + 1);

        const int result = EditThroughButton("Code", EditCodeForm, [] {
            EditCodeForm->CodeMemo->selectAll();
            QTest::keyClicks(EditCodeForm->CodeMemo, "y1 = x1 - b;");
            QTest::mouseClick(EditCodeForm->OkBtn, Qt::LeftButton);
        });
        ASSERT_EQ(result, ui::mrOk);
        EXPECT_EQ(doc->m_undoCount, steps + 2);
        EXPECT_EQ(*static_cast<const AnsiString*>(x1->GetParameter("Code")->m_ptr), AnsiString("y1 = x1 - b;"));
        SaveTo(doc, copy.path);

        // The fixture itself is run here, as the copy has just been overwritten. The inputs are 3
        // and 4.5, so the old sum gives -7.5.
        const std::vector<double> before =
            guitest::LibraryVoltages(guitest::Fixture("ElemCode_sum.zq9"), "R1", 1e-3, {3e-3});
        ASSERT_EQ(before.size(), 1u);
        EXPECT_NEAR(before[0], -(3 + 4.5), 1e-9);
        const std::vector<double> after = guitest::LibraryVoltages(copy.path, "R1", 1e-3, {3e-3});
        ASSERT_EQ(after.size(), 1u);
        // The difference gives -(3 - 4.5) = 1.5. The code reads b, so this needs both edits in the
        // file: the renamed input and the new text.
        EXPECT_NEAR(after[0], -(3 - 4.5), 1e-9);
    });
}
