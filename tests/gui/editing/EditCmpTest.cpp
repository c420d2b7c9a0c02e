/*
 * Drives the component shape editor as a user would, with clicks on its preview, typed names and
 * buttons, and checks what reaches the component. The form is one global object, opened either
 * through the document's EditCmp or directly after NewShaped has pointed it at a new component.
 * Modal handlers act in place of the user while a dialog is up, and pixels of the preview confirm
 * what was drawn. Further tests cover DLL variables on a paused run, a renamed input followed from
 * the editor through a saved file to the simulation library, and the schematic's menu action.
 */
#include "EditorSession.h"
#include "GuiTest.h"

#include "Cmp.h"
#include "Cmps.h"
#include "CustomElemType.h"
#include "Doc.h"
#include "EditCmp.h"
#include "EditCode.h"
#include "ElemDll.h"
#include "ElemSet.h"
#include "EditStrings.h"
#include "TranThread.h"
#include "GuiDoc.h"
#include "Main.h"
#include "Action.h"
#include "CirWin.h"
#include "PaintBox.h"
#include "Pixels.h"
#include "Preferences.h"
#include "QtText.h"
#include "VarList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace edit_cmp_test {

using editor_session::Session;
using guitest::WithProgram;

// A function that returns a value cannot use ASSERT, so a failed open is recorded and the lookup
// still runs. Callers have to check the result for null before using it.
CCmp* OpenX1(CGuiDoc& doc)
{
    EXPECT_TRUE(doc.OpenGuiDoc(guitest::Fixture("ElemCode_sum.zq9").c_str(), false)) << doc.m_error.str();
    CCmp* cmp = doc.m_doc->m_cmps->GetCmp(AnsiString("X1"));
    EXPECT_NE(cmp, nullptr);
    return cmp;
}

// The document's "Edit component..." on cmp, the user acting on the shown
// dialog (which must close it).
bool EditThrough(CGuiDoc& doc, CCmp* cmp, const std::function<void(TEditCmpForm*)>& user)
{
    bool shown = false;
    // EditCmp asks for a modal dialog, and this handler answers at once by running user on the
    // form. Another dialog coming up is a failure and gets cancelled, so the test does not hang.
    // The handler lasts until EditThrough returns.
    ui::ScopedModalHandler handler([&](const ui::ModalRequest& r) {
        if (r.widget != EditCmpForm) {
            ADD_FAILURE() << "unexpected " << r.className.toStdString() << ": " << r.caption.toStdString();
            return ui::mrCancel;
        }
        shown = true;
        EditCmpForm->show();
        user(EditCmpForm);
        EXPECT_FALSE(EditCmpForm->isVisible());
        // The form is shared by the tests, so it is hidden even when user forgot to close it.
        EditCmpForm->hide();
        return EditCmpForm->ModalResult();
    });
    // True is expected after Cancel as well as OK, so the result does not tell the two apart. The
    // return value of EditThrough only says whether the editor came up.
    EXPECT_TRUE(doc.EditCmp(true, cmp->m_id, true, nullptr));
    return shown;
}

// A click on the preview at symbol units (x, y).
void ClickAt(TEditCmpForm* f, int x, int y)
{
    // Units become pixels by scale and offset. Grid lines are 32 units apart, so row 3 is at y =
    // 96.
    QTest::mouseClick(f->CmpPaintBox, Qt::LeftButton, Qt::NoModifier,
                      QPoint(x * f->m_scale + f->m_offsetX, y * f->m_scale + f->m_offsetY));
}

// A new component of a shaped type with its own type, shaped by shape.
CCmp* NewShaped(CGuiDoc& doc, const char* type, const char* name,
                const std::function<void(CCustomElemType&)>& shape = nullptr)
{
    CCmp* cmp = doc.m_doc->m_cmps->AddCmp(type);
    EXPECT_NE(cmp, nullptr) << type;
    if (!cmp)
        return nullptr;
    cmp->m_name = name;
    // CreateCustom comes first because shape writes into m_custom. UpdateCustom follows so that
    // the component takes up the changed masks and names.
    cmp->CreateCustom();
    if (shape && cmp->m_custom)
        shape(*cmp->m_custom);
    cmp->UpdateCustom();
    // These tests show the form directly, without EditCmp, so its document and component are set
    // here. The pointers stay in the global form, and both must outlive its use.
    EditCmpForm->m_doc = &doc;
    EditCmpForm->m_cmp = cmp;
    EditCmpForm->m_option = false;
    return cmp;
}

// Reads the preview at pixels from the symbol's origin. Unlike ClickAt it does not multiply by
// m_scale, so the two take the same numbers only at a scale of 1.
TColor At(TEditCmpForm* f, int x, int y)
{
    return guitest::Pixel(f->CmpPaintBox->Image(), x + f->m_offsetX, y + f->m_offsetY);
}

TEST(EditCmp, OkRecordsOneStepUndoRestoresCancelKeeps)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        CCmp* cmp = OpenX1(doc);
        ASSERT_TRUE(cmp && cmp->m_custom);

        // Cancel after changes: the component stays as it was.
        ASSERT_TRUE(EditThrough(doc, cmp, [](TEditCmpForm* f) {
            // The height has to grow from 2 to 4 before the click, since row 3 does not exist in
            // the smaller body.
            guitest::Pick(f->HComboBox, "4");
            ClickAt(f, -6, 96);
            f->CancelBtn->click();
        }));
        // The mask still reads 3, binary 11: inputs on rows 0 and 1 and none from the cancelled
        // click.
        EXPECT_EQ(cmp->m_custom->m_h, 2);
        EXPECT_EQ(cmp->m_custom->m_left[0], 3u);

        // Counted after the cancelled pass, so the one step expected below belongs to OK alone.
        const int steps = doc.m_undoCount;
        ASSERT_TRUE(EditThrough(doc, cmp, [](TEditCmpForm* f) {
            EXPECT_EQ(f->windowTitle(), "Edit X1");
            EXPECT_EQ(f->VScrollBar->maximum(), 5);
            guitest::Pick(f->HComboBox, "4");
            ClickAt(f, -6, 96);   // a third input on row 3
            ClickAt(f, 32, 128);  // a clock pin under column 0
            // Names typed, not default: the third pin gets an empty entry.
            EXPECT_EQ(f->NamesInMemo->toPlainText(), "x1\nx2");
            // The handles, the pin cross and the clock pin where the preview draws them.
            EXPECT_EQ(At(f, -12, 90), CirCursColor);
            EXPECT_EQ(At(f, -6, 96), CirCursColor);
            EXPECT_EQ(At(f, 4, 96), CirElemColor);
            EXPECT_EQ(At(f, 32, 126), CirElemColor);
            f->OkBtn->click();
        }));
        EXPECT_EQ(doc.m_undoCount, steps + 1);
        const CCustomElemType& t = *cmp->m_custom;
        EXPECT_EQ(t.m_h, 4);
        // Bits 0 and 1 are the inputs of the fixture and bit 3 is the clicked one; row 2 stays
        // free.
        EXPECT_EQ(t.m_left[0], 0b1011u);
        EXPECT_EQ(t.m_bottom, 1u);
        // The trailing comma is the empty name of the third input, which keeps the list as long as
        // the pins.
        EXPECT_EQ(t.m_inputs.str(), "x1,x2,");
        // The rebuilt pins end where the preview drew them: 32 units a grid step.
        ASSERT_EQ(t.m_pins.size(), 5u);
        std::vector<std::pair<int, int>> ends;
        for (const CPin& p : t.m_pins)
            ends.emplace_back(32 * p.m_pos.x, 32 * p.m_pos.y);
        // The order is part of the check: left pins from top to bottom, then the right one, then
        // the clock pin at the bottom. The third left pin ends at y = 96 because row 2 has none.
        EXPECT_EQ(ends, (std::vector<std::pair<int, int>>{{0, 0}, {0, 32}, {0, 96}, {96, 0}, {32, 128}}));

        // One undo takes back the height, the input and the clock pin together. The checks read
        // through the old cmp pointer, so the undo has to restore the component in place.
        ASSERT_TRUE(doc.Undo(true, true));
        EXPECT_EQ(cmp->m_custom->m_h, 2);
        EXPECT_EQ(cmp->m_custom->m_left[0], 3u);
        EXPECT_EQ(cmp->m_custom->m_bottom, 0u);
    });
}

TEST(EditCmp, WindingsWarnAndDisableOk)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        // The left winding spans rows 0 and 3 and the right one rows 0 and 1; bit n of a mask is
        // the pin on row n.
        CCmp* w = NewShaped(doc, "W_CUSTOM", "T1", [](CCustomElemType& t) {
            t.m_h = 4;
            t.m_left[0] = 0b1001;
            t.m_right[0] = 0b0011;
        });
        ASSERT_NE(w, nullptr);
        const int result = guitest::ShowAnd(EditCmpForm, [] {
            TEditCmpForm* f = EditCmpForm;
            EXPECT_FALSE(f->WComboBox->isEnabled());
            EXPECT_TRUE(f->LWarningLabel->isHidden());
            // The left winding's polarity square below its lower pin, then above the upper.
            EXPECT_EQ(At(f, 15, 102), CirElemColor);
            // This click lies further out than the pins at x = -6 and flips the polarity instead
            // of a pin. The square moves from 6 below the lower pin, 96 + 6 = 102, to 6 above the
            // upper one, 0 - 6 = -6.
            ClickAt(f, -26, 0);
            EXPECT_EQ(At(f, 15, -6), CirElemColor);
            EXPECT_NE(At(f, 15, 102), CirElemColor);
            // A click on an existing pin removes it. These two loops hit exactly the pins set
            // above, so both sides end up empty and the warning must appear.
            for (int row : {0, 3})
                ClickAt(f, -6, 32 * row);
            for (int row : {0, 1})
                ClickAt(f, 70, 32 * row);
            EXPECT_FALSE(f->LWarningLabel->isHidden());
            EXPECT_EQ(f->LWarningLabel->text(), "No windings!");
            EXPECT_FALSE(f->OkBtn->isEnabled());
            ClickAt(f, -6, 0);
            ClickAt(f, -6, 32);
            ClickAt(f, -6, 64);  // three pins: one winding and a bare line
            EXPECT_TRUE(f->LWarningLabel->isHidden());
            ASSERT_TRUE(f->OkBtn->isEnabled());
            f->OkBtn->click();
        });
        ASSERT_EQ(result, ui::mrOk);
        // A winding takes two pins, so the single pin on row 2 is not stored: rows 0 to 2 were
        // clicked, yet the mask is 0b11.
        EXPECT_EQ(w->m_custom->m_left[0], 0b11u);
        EXPECT_EQ(w->m_custom->m_right[0], 0u);
    });
}

TEST(EditCmp, CustomGateShowsItsFunction)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        CCmp* g = NewShaped(doc, "Y_CUSTOM", "G1");
        ASSERT_NE(g, nullptr);
        guitest::ShowAnd(EditCmpForm, [] {
            TEditCmpForm* f = EditCmpForm;
            EXPECT_TRUE(f->YFunctionComboBox->isVisibleTo(f));
            guitest::Pick(f->YFunctionComboBox, "XOR");
            const int W = f->m_shape.w;
            // The output row is searched for, not assumed. Without a right pin the result is -1,
            // which the ASSERT_GE below catches before it is used in a click.
            const int out = [&] {
                for (int i = 0; i < f->m_shape.h; ++i)
                    if (editshape::HasPin(f->m_shape.right, i))
                        return i;
                return -1;
            }();
            ASSERT_GE(out, 0);
            // Two grid steps beyond the right edge of the body, on the output's row.
            ClickAt(f, 32 * W + 64, 32 * out);  // output inversion
            EXPECT_EQ(f->m_shape.view, 1);
            // The bubble across the body edge.
            EXPECT_EQ(At(f, 32 * W + 19, 32 * out - 5), CirElemColor);
            f->OkBtn->click();
        });
        // The choice is made by its text and stored as a number: XOR is 2. The inverted output is
        // kept separately, as 1 in m_view.
        EXPECT_EQ(g->m_logic_state, 2);
        EXPECT_EQ(g->m_view, 1);
    });
}

TEST(EditCmp, DllVariableLinesApplyEachValue)
{
    CVarList vars;
    // "gain" and "Gain" differ only in case, which shows whether a line can reach the wrong
    // variable.
    for (const char* name : {"in1", "gain", "offset", "Gain"})
        ASSERT_NE(vars.AddVar(name, 0, 0), nullptr);
    // A common start value makes an untouched variable easy to tell: it still reads 1.
    for (int i = 0; i < vars.Count(); ++i)
        vars.GetVar(i)->elements[0].value.d = 1;
    std::vector<std::string> errors;
    // Only indices 1 to 3 may be written, which leaves out in1 at 0. Spaces around name and value
    // are ignored, and so is the empty line. Lines for in1 and the unknown name are skipped
    // without a message; just "oops" counts as an error.
    TEditCmpForm::ApplyVarLines({" gain = 2.5 ", "", "offset=oops", "in1=7", "Gain=4", "nothing=3"}, vars, 1, 3,
                                errors);
    EXPECT_EQ(vars.GetVar(0)->elements[0].value.d, 1) << "an input is not a variable";
    EXPECT_EQ(vars.GetVar(1)->elements[0].value.d, 2.5);
    EXPECT_EQ(vars.GetVar(2)->elements[0].value.d, 1) << "a value that does not read leaves it";
    EXPECT_EQ(vars.GetVar(3)->elements[0].value.d, 4) << "names match exactly";
    EXPECT_EQ(errors.size(), 1u);
}

// "DLL variables" on a paused run: the typed values reach the component at
// once and stay after Cancel; a value that does not read shows "Error".
TEST(EditCmp, DllVariablesApplyWhateverTheOutcome)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        CCmp* cmp = NewShaped(doc, "X_DLL", "D1", [](CCustomElemType& t) {
            t.m_left[0] = 1;
            t.m_right[0] = 1;
            t.m_inputs = "a";
            t.m_outputs = "y";
            t.m_vars = "k=2,m=3";
            t.m_default_names = false;
        });
        auto* dll = dynamic_cast<CElemDll*>(cmp);
        ASSERT_NE(dll, nullptr);
        // The variables as a started run holds them: inputs, outputs, states.
        for (const char* name : {"a", "y", "k", "m"})
            ASSERT_NE(dll->vars.AddVar(name, nkDouble, 0), nullptr);
        dll->vars.GetVar(2)->elements[0].value.d = 2;
        dll->vars.GetVar(3)->elements[0].value.d = 3;
        // Two states follow one input and one output, so they start at index 2. The later checks
        // compute that index from input_count and output_count in the same way.
        dll->var_count = 2;
        ASSERT_EQ(dll->input_count + dll->output_count, 2);
        // An idle thread gives the document the paused run this test is about. It stays set while
        // the dialogs are up.
        doc.m_tranThread = guitest::IdleThread<CTranThread>(doc);
        std::vector<std::string> boxes;
        std::string listed;
        // One handler serves nested dialogs: the component form comes first, its button opens the
        // list of variables from inside the handler, and the unreadable value brings up the
        // message box.
        ui::ScopedModalHandler handler([&](const ui::ModalRequest& r) {
            if (auto* box = qobject_cast<QMessageBox*>(r.widget)) {
                boxes.push_back(r.caption.toStdString() + ": " + box->text().toStdString());
                return ui::mrOk;
            }
            if (r.widget == EditStringsForm) {
                EXPECT_EQ(r.caption.toStdString(), "D1 component variables");
                EXPECT_FALSE(EditStringsForm->PlusBtn->isVisibleTo(EditStringsForm));
                listed = EditStringsForm->EditStringsMemo->toPlainText().toStdString();
                // The first line must be applied although the second one fails, so k becomes 5 and
                // m keeps its 3.
                EditStringsForm->EditStringsMemo->setPlainText("k = 5\nm=oops");
                return ui::mrOk;
            }
            EXPECT_EQ(r.widget, EditCmpForm);
            EditCmpForm->show();
            EXPECT_TRUE(EditCmpForm->DLLVarsBtn->isEnabled());
            EditCmpForm->DLLVarsBtn->click();
            // Cancel comes after the values were typed and accepted in the inner dialog; they have
            // to survive it.
            EditCmpForm->CancelBtn->click();
            EditCmpForm->hide();
            return EditCmpForm->ModalResult();
        });
        EXPECT_EQ(EditCmpForm->ShowModal(), ui::mrCancel);
        doc.m_tranThread = nullptr;
        EXPECT_EQ(listed, "k=2\nm=3");
        const int first = dll->input_count + dll->output_count;
        EXPECT_EQ(dll->vars.GetVar(first)->elements[0].value.d, 5);
        EXPECT_EQ(dll->vars.GetVar(first + 1)->elements[0].value.d, 3);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].rfind("Error: ", 0), 0u) << boxes[0];
    });
}

// The user's check: X1 of tests/data/ElemCode_sum.zq9 with its second input
// renamed "b" and the code "y1 = x1 - b;" gives V(R1) = 3 - 4.5 V.
TEST(EditCmp, RenamedInputRunsThroughTheLibrary)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        guitest::TempFile file("sum.zq9");
        {
            // The inner scope ends the editing document before the saved file is read and opened
            // again, so the second half depends on the file alone.
            CGuiDoc doc;
            CCmp* cmp = OpenX1(doc);
            ASSERT_NE(cmp, nullptr);
            Session session;
            ASSERT_TRUE(EditThrough(doc, cmp, [](TEditCmpForm* f) {
                // The fixture's "d" does not read as true: tick, see the defaults, untick.
                if (!f->DefaultCheckBox->isChecked())
                    QTest::mouseClick(f->DefaultCheckBox, Qt::LeftButton);
                EXPECT_TRUE(f->NamesInMemo->isReadOnly());
                EXPECT_EQ(f->NamesInMemo->toPlainText(), "x1\nx2");
                QTest::mouseClick(f->DefaultCheckBox, Qt::LeftButton);
                EXPECT_FALSE(f->NamesInMemo->isReadOnly());
                // With the caret at the end, two backspaces remove "x2" but not the line break
                // before it, so "b" becomes the second name.
                QTextCursor caret = f->NamesInMemo->textCursor();
                caret.movePosition(QTextCursor::End);
                f->NamesInMemo->setTextCursor(caret);
                QTest::keyClick(f->NamesInMemo, Qt::Key_Backspace);
                QTest::keyClick(f->NamesInMemo, Qt::Key_Backspace);
                QTest::keyClicks(f->NamesInMemo, "b");
                f->OkBtn->click();
            }));
            EXPECT_EQ(cmp->m_custom->m_inputs.str(), "x1,b");
            EXPECT_FALSE(cmp->m_custom->m_default_names);

            CParam* code = cmp->GetParameter("Code");
            ASSERT_NE(code, nullptr);
            EditCodeForm->m_mode = 0;
            // The cast holds only because the Code parameter's m_ptr points to an AnsiString;
            // another kind of parameter would be misread here.
            EditCodeForm->CodeMemo->setPlainText(ui::toQ(*static_cast<const AnsiString*>(code->m_ptr)));
            const int result = session.Show<TEditCodeForm>(EditCodeForm, [](TEditCodeForm* f) {
                f->CodeMemo->selectAll();
                QTest::keyClicks(f->CodeMemo, "y1 = x1 - b;");
                f->CheckBtn->click();
                f->OkBtn->click();
            });
            ASSERT_EQ(result, ui::mrOk);
            ASSERT_EQ(session.Shown().size(), 1u);
            EXPECT_EQ(session.Shown()[0].text, "No errors found");
            // As the parameter list stores the editor's text: one step, then the text.
            const int steps = doc.m_undoCount;
            doc.StartUndo();
            doc.AddUndo("param_cmp", cmp, code);
            doc.CleanUndo();
            EXPECT_EQ(doc.m_undoCount, steps + 1);
            bool ok = true;
            code->SetParamText(ui::fromQ(EditCodeForm->CodeMemo->toPlainText()), doc.m_doc, ok, nullptr);
            ASSERT_TRUE(ok);
            // Keep puts the preference back when the scope ends, also when an assertion leaves the
            // test early.
            guitest::Keep<bool> backup(DocBackup);
            DocBackup = false;
            ASSERT_TRUE(doc.SaveGuiDoc(file.path.c_str())) << doc.m_error.str();
        }
        const std::string saved = guitest::ReadAll(file.path);
        // The saved text is searched directly, so the names are checked in the file before the
        // reader takes part.
        EXPECT_NE(saved.find("<In name=\"x1\" />"), std::string::npos) << saved;
        EXPECT_NE(saved.find("<In name=\"b\" />"), std::string::npos) << saved;
        {
            CGuiDoc again;
            ASSERT_TRUE(again.OpenGuiDoc(file.path.c_str(), false)) << again.m_error.str();
            CCmp* x1 = again.m_doc->m_cmps->GetCmp(AnsiString("X1"));
            ASSERT_TRUE(x1 && x1->m_custom);
            EXPECT_EQ(x1->m_custom->m_inputs.str(), "x1,b");
        }
        // The library's V(R1) of the unedited fixture is -(3 + 4.5) V: its sign
        // is the opposite of the output's, so x1 - b = -1.5 V reads 1.5 V.
        const std::vector<double> before =
            guitest::LibraryVoltages(guitest::Fixture("ElemCode_sum.zq9"), "R1", 1e-3, {3e-3});
        ASSERT_EQ(before.size(), 1u);
        EXPECT_NEAR(before[0], -7.5, 1e-9);
        const std::vector<double> v = guitest::LibraryVoltages(file.path, "R1", 1e-3, {3e-3});
        ASSERT_EQ(v.size(), 1u);
        EXPECT_NEAR(-v[0], 3 - 4.5, 1e-9);
    });
}

// The schematic window's "Edit component..." on a selected C-code block
// opens the shape editor on it with an undo step to record.
TEST(EditCmp, TheSchematicActionOpensTheEditor)
{
    WithProgram([] {
        guitest::FreshDocuments();
        ASSERT_TRUE(MainForm->OpenGuiDocMain((std::string(ZQ9_EXAMPLES) + "/pi_control.zq9").c_str(), false));
        CGuiDoc* doc = MainForm->m_activeGuiDoc;
        ASSERT_TRUE(doc && doc->m_cirWin);
        CCmp* ctrl = doc->m_doc->m_cmps->GetCmp(AnsiString("CTRL"));
        ASSERT_NE(ctrl, nullptr);
        // The selection has to come before the update: the action's enabled state is refreshed by
        // UpdateActionsNow, and the action works on the selected component.
        doc->SelectCmp(ctrl->m_id, true);
        ui::UpdateActionsNow();
        ui::TAction* action = doc->m_cirWin->FindAction("CirEditCmpAction");
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled());
        bool shown = false;
        ui::ScopedModalHandler handler([&](const ui::ModalRequest& r) {
            EXPECT_EQ(r.widget, EditCmpForm);
            shown = true;
            EXPECT_EQ(EditCmpForm->m_cmp, ctrl);
            EXPECT_TRUE(EditCmpForm->m_option);
            // Cancelled without showing the form, as only its setup matters here.
            return ui::mrCancel;
        });
        // The handler runs inside trigger, so shown is already settled on the next line.
        action->trigger();
        EXPECT_TRUE(shown);
    });
}

}  // namespace edit_cmp_test
