// The variables window driven by its tool bar and keys: new names, the
// refused name, copy and paste through the clipboard text (outside input
// checked), undo of a paste, and edits locked out during runs and scripts.

#include "VarWin.h"

#include "Action.h"
#include "Clipboard.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Doc.h"
#include "ElemWin.h"
#include "FormulaValue.h"
#include "Globals.h"
#include "GuiDoc.h"
#include "GuiTest.h"
#include "Main.h"
#include "Modal.h"
#include "PaintBox.h"
#include "ParamListFrame.h"
#include "RenameCmp.h"
#include "TranThread.h"
#include "Variable.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace var_win_test {

// Works on a copy, so nothing a test does can reach the fixture. The caller owns the temporary
// file and must keep it while the document is open. The checks here are EXPECT, since ASSERT can't
// be used in a function that returns a value; callers must test for null themselves.
CGuiDoc* OpenSources(guitest::TempFile& copy)
{
    guitest::FreshDocuments();
    guitest::WriteAll(copy.path, guitest::ReadAll(guitest::Fixture("ElemV_sources.zq9")));
    EXPECT_TRUE(MainForm->OpenGuiDocMain(copy.path.c_str(), false));
    CGuiDoc* doc = MainForm->m_activeGuiDoc;
    EXPECT_NE(doc, nullptr);
    return doc;
}

// Runs a test body with the document open and the variables window shown. A failed ASSERT in the
// body leaves only the body, so the window is still hidden afterwards.
void WithSources(const std::function<void(CGuiDoc*)>& body)
{
    guitest::WithProgram([&] {
        guitest::StopStartUpTimers();
        guitest::TempFile copy("sources.zq9");
        CGuiDoc* doc = OpenSources(copy);
        ASSERT_NE(doc, nullptr);
        // F4, as the user opens the window.
        MainForm->activateWindow();
        QTest::keyClick(MainForm, Qt::Key_F4);
        EXPECT_TRUE(VarWinForm->isVisible());
        VarWinForm->show();
        // Lets the pending show and layout events run before the body clicks at positions inside
        // the window.
        QApplication::processEvents();
        body(doc);
        VarWinForm->hide();
    });
}

// The tool bar's button of an action, clicked.
void Click(ui::TAction* action)
{
    ui::UpdateActionsNow();
    auto* button = qobject_cast<QToolButton*>(VarWinForm->ToolBar->widgetForAction(action));
    ASSERT_NE(button, nullptr) << action->objectName().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

// The variables in list order: name, value and formula.
struct SListedVar {
    std::string name;
    double value;
    std::string formula;
    // Values are compared exactly, without a tolerance, so the tests use numbers such as 7 and
    // 2350 that a double holds exactly.
    bool operator==(const SListedVar&) const = default;
};
std::vector<SListedVar> Vars(CGuiDoc* doc)
{
    std::vector<SListedVar> out;
    CCmps* cmps = doc->m_doc->m_cmps;
    // The list holds all components of the circuit; the cast picks out the variables and keeps
    // their order.
    for (int i = 0; i < cmps->GetCount(); ++i)
        if (auto* v = dynamic_cast<CVariable*>(cmps->GetAt(i)))
            out.push_back({v->m_name.str(), v->val.m_value, v->val.m_formula.str()});
    return out;
}

// The document keeps its variables sorted by name.
std::vector<SListedVar> Sorted(std::vector<SListedVar> v)
{
    std::sort(v.begin(), v.end(), [](const SListedVar& a, const SListedVar& b) { return a.name < b.name; });
    return v;
}

// Found by the test library through the argument's namespace, so it must stay in the namespace of
// SListedVar. It makes failed comparisons readable.
void PrintTo(const SListedVar& v, std::ostream* os) { *os << v.name << "=" << v.value << " " << v.formula; }

// Types text into the value of the frame's row r and presses Enter.
void TypeInto(int r, const char* text)
{
    TParamListFrame* frame = VarWinForm->ParamFrame;
    const TRect row = frame->RowRect(r);
    // A point 30 pixels right of the split lies in the value column, at half the row's height. The
    // click has to come first, as it brings the editor to this row.
    QTest::mouseClick(frame->ParamPaintBox, Qt::LeftButton, {},
                      QPoint(frame->m_split + 30, (row.top + row.bottom) / 2));
    QTest::keyClicks(frame->ParamEdit, text);
    QTest::keyClick(frame->ParamEdit, Qt::Key_Return);
}

// Adds a variable through the window, the name dialog answered with name.
void Add(const char* name, std::vector<std::string>* proposed = nullptr)
{
    // Must be in place before the click, because the dialog opens and is answered while the click
    // is still being handled. A message box in place of the name dialog fails the check on the
    // widget.
    ui::ScopedModalHandler answer([&](const ui::ModalRequest& r) {
        EXPECT_EQ(r.widget, RenameCmpForm);
        // Recorded before the text is replaced, so the caller sees the name the window suggested.
        // With a null name that suggestion is accepted.
        if (proposed)
            proposed->push_back(RenameCmpForm->NameEdit->text().toStdString());
        if (name)
            RenameCmpForm->NameEdit->setText(QString::fromLatin1(name));
        return ui::mrOk;
    });
    Click(VarWinForm->VarWinPlus);
}

}  // namespace var_win_test

TEST(VarWin, AddProposesNewNamesAndRefusesAUsedOne)
{
    using namespace var_win_test;
    WithSources([](CGuiDoc* doc) {
        std::vector<std::string> proposed;
        // The first name is accepted and so is in use when the second one is proposed, which is
        // why the number goes up.
        Add(nullptr, &proposed);
        Add(nullptr, &proposed);
        EXPECT_EQ(proposed, (std::vector<std::string>{"Var1", "Var2"}));
        EXPECT_EQ(Vars(doc).size(), 2u);
        EXPECT_EQ(VarWinForm->ParamFrame->m_index, 1) << "the new variable's row";

        std::vector<guitest::ShownBox> boxes;
        // Answers both windows of this attempt: the name dialog with R1, the name of a component
        // already in the circuit, and then the message box, whose text is kept.
        ui::ScopedModalHandler answer([&](const ui::ModalRequest& r) {
            if (r.widget == RenameCmpForm) {
                RenameCmpForm->NameEdit->setText(QStringLiteral("R1"));
                return ui::mrOk;
            }
            auto* box = qobject_cast<QMessageBox*>(r.widget);
            boxes.push_back({r.className, r.caption, box ? box->text() : QString()});
            return ui::mrOk;
        });
        Click(VarWinForm->VarWinPlus);
        // Exactly one box: the refusal ends the attempt, and the name is not asked for again.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, QStringLiteral("Add variable"));
        EXPECT_EQ(boxes[0].text, QStringLiteral("R1 : name is already used by another component"));
        EXPECT_EQ(Vars(doc).size(), 2u) << "nothing added";
    });
}

TEST(VarWin, CopyAndPasteThroughTheClipboard)
{
    using namespace var_win_test;
    WithSources([](CGuiDoc* doc) {
        Add("k");
        Add("m");
        TypeInto(0, "=R1.R/2");
        // The second entry also leaves row 1 selected, which the copy below depends on.
        TypeInto(1, "7");
        const std::vector<SListedVar> two = {{"k", 2350, "=R1.R/2"}, {"m", 7, ""}};
        ASSERT_EQ(Vars(doc), two);

        // Copy selected (row 1, m), then paste twice.
        ASSERT_TRUE(VarWinForm->VarCopySelectedAction->Execute());
        // The name m is taken, so the first paste becomes m_1 and the second m_2. The clipboard is
        // left as it was, so one copy serves both.
        EXPECT_TRUE(VarWinForm->VarPasteAction->Execute());
        EXPECT_TRUE(VarWinForm->VarPasteAction->Execute());
        std::vector<SListedVar> expected = two;
        expected.push_back({"m_1", 7, ""});
        expected.push_back({"m_2", 7, ""});
        EXPECT_EQ(Vars(doc), expected);

        // Undo then redo of a paste keeps the pasted value.
        ui::ScopedModalHandler none([](const ui::ModalRequest&) { return ui::mrOk; });
        // The second argument chooses the direction: true undoes and false does the step again.
        // One step covers one paste, so m_1 stays.
        ASSERT_TRUE(doc->Undo(true, true));
        expected.pop_back();
        EXPECT_EQ(Vars(doc), expected);
        ASSERT_TRUE(doc->Undo(true, false));
        expected.push_back({"m_2", 7, ""});
        EXPECT_EQ(Vars(doc), expected);

        // Copy all, paste: every variable again in order, formulas kept.
        ASSERT_TRUE(VarWinForm->VarCopyAllAction->Execute());
        // Kept before the paste, with the four variables k, m, m_1 and m_2; it is altered further
        // down.
        const AnsiString all = ui::GetClipboardText();
        Click(VarWinForm->VarPasteAction);
        // Each pasted name gets the first free number after its own full name. For m the numbers 1
        // and 2 are taken, so it becomes m_3, while m_1 becomes m_1_1.
        for (const SListedVar& v : std::vector<SListedVar>{
                 {"k_1", 2350, "=R1.R/2"}, {"m_3", 7, ""}, {"m_1_1", 7, ""}, {"m_2_1", 7, ""}})
            expected.push_back(v);
        EXPECT_EQ(Vars(doc), Sorted(expected));

        // A pasted element whose name is no identifier is skipped.
        std::string text = all.str();
        // The quotes are part of the search, so the whole name has to match and not just its
        // beginning.
        const std::string from = "name=\"k\"";
        ASSERT_NE(text.find(from), std::string::npos) << text;
        text.replace(text.find(from), from.size(), "name=\"1 k\"");
        ui::SetClipboardText(AnsiString(text));
        const size_t before = Vars(doc).size();
        Click(VarWinForm->VarPasteAction);
        const std::vector<SListedVar> after = Vars(doc);
        // Four elements are on the clipboard and one is refused; the other three must still
        // arrive.
        ASSERT_EQ(after.size(), before + 3);
        for (size_t i = before; i < after.size(); ++i)
            EXPECT_NE(after[i].name.find('_'), std::string::npos) << after[i].name;
    });
}

// A variable removed under the shown rows (an undo, say) is not read again.
TEST(VarWin, GoneVariablesAreDroppedFromTheRows)
{
    using namespace var_win_test;
    WithSources([](CGuiDoc* doc) {
        Add("k");
        Add("m");
        TParamListFrame* frame = VarWinForm->ParamFrame;
        ASSERT_EQ(frame->m_count, 2);
        // Deleted in the document directly, without the window, so its rows still refer to the
        // variable that is gone.
        doc->m_doc->m_cmps->DeleteCmp(doc->m_doc->m_cmps->GetCmp(AnsiString("k"))->m_id);
        frame->UpdateParams();
        // All rows go, although m still exists. They come back when UpdateVarList reads the
        // document again, now with m alone.
        EXPECT_EQ(frame->m_count, 0);
        VarWinForm->UpdateVarList();
        EXPECT_EQ(frame->m_count, 1);
    });
}

TEST(VarWin, RunsAndScriptsLockEditingOut)
{
    using namespace var_win_test;
    WithSources([](CGuiDoc* doc) {
        Add("k");
        TParamListFrame* frame = VarWinForm->ParamFrame;
        // An idle thread object and the flag make the document look busy without a real
        // simulation, so the state holds still during the checks.
        doc->m_tranThread = guitest::IdleThread<CTranThread>(*doc);
        doc->m_tranRunning = true;
        VarWinForm->SetRunningVarForm(true);
        // Clears the selection, so that the index of 0 below can only come from the click.
        frame->SetIndex(-1);
        const TRect row = frame->RowRect(0);
        QTest::mouseClick(frame->ParamPaintBox, Qt::LeftButton, {},
                          QPoint(frame->m_split + 30, (row.top + row.bottom) / 2));
        EXPECT_EQ(frame->m_index, 0) << "a click selects";
        EXPECT_FALSE(frame->ParamEdit->isVisible()) << "but shows no editor";
        // The document is put back to idle before the window is told, so that the window finds the
        // run ended.
        doc->m_tranRunning = false;
        doc->m_tranThread = nullptr;
        VarWinForm->SetRunningVarForm(false);

        frame->SetIndex(0);
        ASSERT_TRUE(frame->ParamEdit->isVisible());
        const double before = Vars(doc)[0].value;
        guitest::Keep<bool> keep(m_script_running);
        // Set after the editor has opened, so the check reaches the moment of storing: an editor
        // already on screen must not write its text while a script runs.
        m_script_running = true;
        QTest::keyClicks(frame->ParamEdit, "5");
        QTest::keyClick(frame->ParamEdit, Qt::Key_Return);
        EXPECT_EQ(Vars(doc)[0].value, before) << "nothing is stored while a script runs";
        m_script_running = false;
    });
}

// F3 then F4 on a first start: the variables window opens below the
// components window, not over it.
TEST(VarWin, OpensBesideTheComponentsWindow)
{
    using namespace var_win_test;
    // Doesn't go through WithSources, which would open the variables window before the components
    // window is there. The order of F3 and F4 is what is tested.
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        guitest::TempFile copy("sources.zq9");
        ASSERT_NE(OpenSources(copy), nullptr);
        MainForm->activateWindow();
        QTest::keyClick(MainForm, Qt::Key_F3);
        QTest::keyClick(MainForm, Qt::Key_F4);
        // Both windows must have been shown and placed before their positions are compared.
        QApplication::processEvents();
        ASSERT_TRUE(ElemWinForm->isVisible());
        ASSERT_TRUE(VarWinForm->isVisible());
        // The frame geometry includes title bar and borders, so overlapping decorations count as
        // well.
        EXPECT_FALSE(VarWinForm->frameGeometry().intersects(ElemWinForm->frameGeometry()));
        ElemWinForm->hide();
        VarWinForm->hide();
    });
}
