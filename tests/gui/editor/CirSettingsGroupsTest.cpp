// The Groups page of the schematic settings dialog, driven through its
// list, its check boxes and its tool buttons.
#include "Action.h"
#include "CirSettings.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Doc.h"
#include "FormulaValue.h"
#include "GuiDoc.h"
#include "GuiTest.h"
#include "Modal.h"
#include "Param.h"
#include "Rename.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace cir_settings_groups_test {

using guitest::WithProgram;

using Texts = std::vector<std::string>;

// Message boxes with an empty caption show the program's name.
const std::string kProgram = "ZQ9 Circuit Simulator";

// What the modals asked, answered as a person would: the rename dialog
// gets a name (or Cancel when none is given), message boxes an answer.
struct Answers {
    std::string name;  // typed into the rename dialog
    bool renameOk = true;
    // Serves each message box while this object lives, so a test that needs different answers has
    // to change it in between.
    int answer = ui::mrYes;
    Texts boxes;       // caption | text of each message box
    Texts proposals;   // caption | heading | prompt | proposal of each rename dialog
    // Declared last, so the members it fills exist before it does and outlive it. The lambda holds
    // this, which means that an Answers must stay where it was created. Create it before the click
    // that opens a dialog.
    ui::ScopedModalHandler handler{[this](const ui::ModalRequest& r) {
        if (r.widget == RenameForm) {
            proposals.push_back(RenameForm->windowTitle().toStdString() + "|" +
                                RenameForm->ErrorLabel->text().toStdString() + "|" +
                                RenameForm->Label->text().toStdString() + "|" +
                                RenameForm->Edit->text().toStdString());
            // The proposal has been read above, since this overwrites it in the same edit field.
            RenameForm->Edit->setText(QString::fromStdString(name));
            return renameOk ? ui::mrOk : ui::mrCancel;
        }
        auto* box = qobject_cast<QMessageBox*>(r.widget);
        // Neither the rename dialog nor a message box: the test fails but the dialog still gets an
        // answer. An ASSERT would not compile here, because it returns without a value.
        EXPECT_NE(box, nullptr) << r.className.toStdString();
        if (box)
            boxes.push_back(r.caption.toStdString() + "|" + box->text().toStdString());
        return answer;
    }};
};

// The page shown on a document of its own.
struct Page {
    // Declared before the form, so the form is destroyed first, while the document it points to is
    // still there.
    CGuiDoc doc;
    CCmps* cmps = doc.m_doc->m_cmps;
    TCirSettingsForm form{nullptr};

    Page() { form.m_doc = &doc; }
    ~Page() { form.hide(); }

    // Sets the group directly on the component, without an undo step or a question. Sorting has to
    // come after the naming, since the order depends on the name.
    CCmp* Add(const char* type, const char* name, const char* group = "")
    {
        CCmp* cmp = cmps->AddCmp(type);
        cmp->m_name = name;
        cmp->m_group = group;
        // The list keeps the program's order: by letter, then by name.
        cmps->ArrangeCmps();
        return cmp;
    }

    void Show()
    {
        // Call this after the components are added, because the page is filled from the document
        // when its tree node becomes current. A failed ASSERT in here leaves only this method, and
        // the test itself goes on.
        form.resize(640, 420);
        form.show();
        // Through the tree, which fills the page it shows.
        const QList<QTreeWidgetItem*> nodes =
            form.TreeView->findItems(QStringLiteral("Groups"), Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(nodes.size(), 1);
        form.TreeView->setCurrentItem(nodes[0]);
        ASSERT_EQ(form.SettingsPageControl->currentWidget(), form.GroupsTabSheet);
    }

    Texts Groups() const
    {
        Texts names;
        for (int i = 0; i < form.GroupListBox->count(); ++i)
            names.push_back(form.GroupListBox->item(i)->text().toStdString());
        return names;
    }

    // Each row: the name, with " *" for a checked row.
    Texts Rows() const
    {
        Texts rows;
        for (int i = 0; i < form.CmpListView->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = form.CmpListView->topLevelItem(i);
            rows.push_back(row->text(0).toStdString() + (row->checkState(0) == Qt::Checked ? " *" : ""));
        }
        return rows;
    }

    void Pick(const char* group)
    {
        const QList<QListWidgetItem*> items =
            form.GroupListBox->findItems(QString::fromLatin1(group), Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << group;
        // An item view gets its mouse events through the viewport, and visualItemRect is given in
        // the viewport's coordinates, so the click has to go there and not to the list itself.
        QWidget* viewport = form.GroupListBox->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, form.GroupListBox->visualItemRect(items[0]).center());
    }

    // Space on the component's row flips its check box, as a click does.
    void Toggle(const char* name)
    {
        // Looks for the bare name in the first column, without the " *" that Rows adds. The match
        // is exact, so R1 does not also find R10.
        const QList<QTreeWidgetItem*> rows = form.CmpListView->findItems(QString::fromLatin1(name), Qt::MatchExactly);
        ASSERT_EQ(rows.size(), 1) << name;
        form.CmpListView->setFocus();
        // Space acts on the current row, so the focus and the current item have to be set before
        // the key is sent.
        form.CmpListView->setCurrentItem(rows[0], 0);
        QTest::keyClick(form.CmpListView, Qt::Key_Space);
        // The page applies the check once the view is done with the key.
        QCoreApplication::sendPostedEvents();
    }

    void Click(QToolButton* button)
    {
        // The actions are brought up to date first: a button still disabled from an earlier state
        // would swallow the click and the test would see no dialog.
        ui::UpdateActionsNow();
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // name:group of every component, in list order.
    Texts Membership() const
    {
        // Read from the components and not from the widgets, so it also catches a change that the
        // page fails to show, and the reverse.
        Texts all;
        for (int i = 0; i < cmps->GetCount(); ++i)
            all.push_back(cmps->GetAt(i)->m_name.str() + ":" + cmps->GetAt(i)->m_group.str());
        return all;
    }
};

double Value(CCmp* cmp, const char* param)
{
    // The cast is unchecked, so use this only for parameters that hold a formula, such as R of a
    // resistor. A missing parameter fails the test and gives 0 instead of following a null
    // pointer.
    CParam* p = cmp->GetParameter(param);
    EXPECT_NE(p, nullptr) << param;
    return p ? static_cast<CFormula*>(p->m_ptr)->m_value : 0;
}

TEST(CirSettingsGroups, EachNameIsListedOnceAsFirstSpelled)
{
    WithProgram([] {
        Page p;
        p.Add("R_R", "R1", "Amp");
        p.Add("C_C", "C1", "Filter");
        // Differs from Amp in case alone, so it adds no row to the list, where the spelling of R1
        // stands. Its component still does not count as a member of Amp, as the last check shows.
        p.Add("R_R", "R2", "amp");
        p.Add("R_R", "R3");
        // The group of an encrypted component must not show up in the list, and R4 must not show
        // up among the rows.
        p.Add("R_R", "R4", "Secret")->m_encrypted = true;
        p.Show();
        // In list order C1 comes first.
        EXPECT_EQ(p.Groups(), (Texts{"Filter", "Amp"}));
        // No group is picked when the page opens, so whatever works on one group is disabled,
        // while adding a group and deleting all of them are possible.
        EXPECT_TRUE(p.form.GroupListBox->selectedItems().isEmpty());
        EXPECT_TRUE(p.Rows().empty());
        EXPECT_FALSE(p.form.GroupICCheckBox->isEnabled());
        ui::UpdateActionsNow();
        EXPECT_TRUE(p.form.AddGroupAction->isEnabled());
        EXPECT_FALSE(p.form.RenameGroupAction->isEnabled());
        EXPECT_FALSE(p.form.RemoveGroupAction->isEnabled());
        EXPECT_TRUE(p.form.DeleteGroupsAction->isEnabled());
        p.Pick("Amp");
        ui::UpdateActionsNow();
        EXPECT_TRUE(p.form.RenameGroupAction->isEnabled());
        EXPECT_TRUE(p.form.RemoveGroupAction->isEnabled());
        // Membership is by the exact spelling; the protected one is never shown.
        EXPECT_EQ(p.Rows(), (Texts{"R1 *", "R2", "R3"}));
    });
}

TEST(CirSettingsGroups, AddProposesTheFirstFreeNumberAndRefusesAListedName)
{
    WithProgram([] {
        const struct {
            // The proposal is the lowest free number, not the number of groups plus one: with
            // Group2 alone in use it is Group1. A blank name adds nothing, a listed name is
            // refused with a message, and "  New  " is trimmed before it is listed.
            std::vector<const char*> groups;
            const char* typed;
            const char* proposal;
            const char* box;  // error box, "" none
            Texts listed;     // afterwards
        } cases[] = {
            {{}, "", "Group1", "", {}},
            {{"Group1", "Group2"}, "", "Group3", "", {"Group1", "Group2"}},
            {{"Group2"}, "Group2", "Group1", "|Group 'Group2' already exists\n", {"Group2"}},
            {{"Group1"}, "  New  ", "Group2", "", {"Group1", "New"}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.proposal);
            Page p;
            p.Add("R_R", "R1");
            p.Add("C_C", "C1");
            p.cmps->AddVariable("Var1");
            // One inductor for each existing group, named L2, L3 and so on. R1, C1 and the
            // variable have no group and add nothing to the list.
            int n = 2;
            for (const char* g : c.groups)
                p.Add("L_L", ("L" + std::to_string(n++)).c_str(), g);
            p.Show();
            const int steps = p.doc.m_undoCount;
            Answers a;
            a.name = c.typed;
            p.Click(p.form.ToolButton3);
            EXPECT_EQ(a.proposals, (Texts{std::string("Group|Add new group|Enter group name:|") + c.proposal}));
            EXPECT_EQ(a.boxes, c.box[0] ? Texts{kProgram + c.box} : Texts{});
            EXPECT_EQ(p.Groups(), c.listed);
            // A new name is only listed: the document is untouched.
            EXPECT_EQ(p.doc.m_undoCount, steps);
            EXPECT_FALSE(p.doc.m_modified);
        }
        // The new group is selected and offers every component but variables.
        Page p;
        p.Add("R_R", "R1");
        p.Add("C_C", "C1");
        p.cmps->AddVariable("Var1");
        p.cmps->AddLabel("OUT");
        p.Show();
        Answers a;
        a.name = "Amp";
        p.Click(p.form.ToolButton3);
        // An ASSERT, because the next line takes the first selected item.
        ASSERT_EQ(p.form.GroupListBox->selectedItems().size(), 1);
        EXPECT_EQ(p.form.GroupListBox->selectedItems()[0]->text().toStdString(), "Amp");
        // A group without members has no element type yet, so a capacitor, a resistor and a net
        // label are offered side by side. Var1 is left out.
        EXPECT_EQ(p.Rows(), (Texts{"C1", "R1", "OUT"}));
    });
}

TEST(CirSettingsGroups, CheckBoxesJoinAndLeaveEachAsOneUndoStep)
{
    WithProgram([] {
        Page p;
        CCmp* r1 = p.Add("R_R", "R1");
        CCmp* r2 = p.Add("R_R", "R2");
        p.Add("C_C", "C1");
        p.cmps->AddVariable("Var1");
        // Set on R1 alone, so that finding it on R2 at the end shows that R2 took it over when it
        // joined.
        static_cast<CFormula*>(r1->GetParameter("R")->m_ptr)->SetFormulaVal(4700);
        p.Show();
        Answers a;
        a.name = "G";
        p.Click(p.form.ToolButton3);
        const struct {
            const char* row;
            Texts rows;  // afterwards
            const char* r1;
            const char* r2;
        } steps[] = {
            // The first member fixes the element type of the list.
            {"R1", {"R1 *", "R2"}, "G", ""},
            {"R2", {"R1 *", "R2 *"}, "G", "G"},
            {"R1", {"R1", "R2 *"}, "", "G"},
            // The last one leaving: every component is offered again.
            {"R2", {"C1", "R1", "R2"}, "", ""},
        };
        // Entry i is the membership ahead of step i. The undo loop at the end must meet these
        // states again in reverse order.
        std::vector<Texts> before;
        for (const auto& s : steps) {
            SCOPED_TRACE(s.row);
            before.push_back(p.Membership());
            const int count = p.doc.m_undoCount;
            // Cleared before each toggle, so that the check below speaks for this step and not for
            // an earlier one.
            p.doc.m_modified = false;
            p.Toggle(s.row);
            EXPECT_EQ(p.Rows(), s.rows);
            EXPECT_EQ(r1->m_group.str(), s.r1);
            EXPECT_EQ(r2->m_group.str(), s.r2);
            EXPECT_EQ(p.doc.m_undoCount, count + 1);
            // Leaving marks the document as joining does: closing asks.
            EXPECT_TRUE(p.doc.m_modified);
        }
        // Joining took the first member's parameters.
        EXPECT_EQ(Value(r2, "R"), 4700);
        EXPECT_TRUE(a.boxes.empty());
        // The index is tested before it is lowered, so the loop runs 3, 2, 1, 0 and stops without
        // an unsigned index wrapping below zero.
        for (size_t i = before.size(); i-- > 0;) {
            ASSERT_TRUE(p.doc.Undo(true, true));
            EXPECT_EQ(p.Membership(), before[i]) << i;
        }
    });
}

TEST(CirSettingsGroups, AMemberOfAnotherGroupMovesOnlyWhenTheUserAgrees)
{
    WithProgram([] {
        for (int answer : {ui::mrNo, ui::mrYes}) {
            SCOPED_TRACE(answer);
            Page p;
            CCmp* r1 = p.Add("R_R", "R1", "A");
            // Also a resistor, so R1 is offered in the list of group B although it belongs to A.
            p.Add("R_R", "R2", "B");
            p.Show();
            p.Pick("B");
            const int count = p.doc.m_undoCount;
            Answers a;
            a.answer = answer;
            p.Toggle("R1");
            EXPECT_EQ(a.boxes,
                      (Texts{"R1|This component already belongs to a different group.\nAssign it to a new group?"}));
            const bool moved = answer == ui::mrYes;
            EXPECT_EQ(r1->m_group.str(), moved ? "B" : "A");
            // On No, the row has to be unchecked again although the key had already flipped it,
            // and no undo step may remain from the attempt.
            EXPECT_EQ(p.Rows(), moved ? (Texts{"R1 *", "R2 *"}) : (Texts{"R1", "R2 *"}));
            EXPECT_EQ(p.doc.m_undoCount, count + (moved ? 1 : 0));
        }
    });
}

TEST(CirSettingsGroups, SameICIsSavedButNotUndone)
{
    WithProgram([] {
        Page p;
        CCmp* r1 = p.Add("R_R", "R1", "A");
        CCmp* r2 = p.Add("R_R", "R2", "A");
        CCmp* r3 = p.Add("R_R", "R3", "B");
        p.Show();
        p.Pick("A");
        // A click on a disabled check box would do nothing, so the test stops here if no group was
        // really picked.
        ASSERT_TRUE(p.form.GroupICCheckBox->isEnabled());
        EXPECT_FALSE(p.form.GroupICCheckBox->isChecked());
        const int count = p.doc.m_undoCount;
        QTest::mouseClick(p.form.GroupICCheckBox, Qt::LeftButton);
        EXPECT_TRUE(r1->m_group_ic);
        EXPECT_TRUE(r2->m_group_ic);
        EXPECT_FALSE(r3->m_group_ic);
        // The flag reaches both members of A and marks the document as modified, yet it adds no
        // undo step, so Undo does not take it back.
        EXPECT_EQ(p.doc.m_undoCount, count);
        EXPECT_TRUE(p.doc.m_modified);
        // The list shows the members' choice when the group is picked again.
        p.Pick("B");
        p.Pick("A");
        EXPECT_TRUE(p.form.GroupICCheckBox->isChecked());
    });
}

TEST(CirSettingsGroups, RenameKeepsNamesApart)
{
    WithProgram([] {
        const struct {
            // A name used by another group is refused with a message. The group's own name and a
            // blank one change nothing and say nothing, so they leave no undo step and an
            // unmodified document. " Amp " is trimmed, and both members change in one step.
            const char* typed;
            const char* box;
            Texts listed;
            Texts membership;
            int steps;
        } cases[] = {
            {"B", "|Group 'B' already exists\n", {"A", "B"}, {"R1:A", "R2:A", "R3:B"}, 0},
            {"A", "", {"A", "B"}, {"R1:A", "R2:A", "R3:B"}, 0},
            {"   ", "", {"A", "B"}, {"R1:A", "R2:A", "R3:B"}, 0},
            {" Amp ", "", {"Amp", "B"}, {"R1:Amp", "R2:Amp", "R3:B"}, 1},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.typed);
            Page p;
            p.Add("R_R", "R1", "A");
            p.Add("R_R", "R2", "A");
            p.Add("R_R", "R3", "B");
            p.Show();
            p.Pick("A");
            const Texts before = p.Membership();
            const int count = p.doc.m_undoCount;
            Answers a;
            a.name = c.typed;
            p.Click(p.form.ToolButton4);
            EXPECT_EQ(a.proposals, (Texts{"Group|Rename group A|Enter new group name:|A"}));
            EXPECT_EQ(a.boxes, c.box[0] ? Texts{kProgram + c.box} : Texts{});
            EXPECT_EQ(p.Groups(), c.listed);
            EXPECT_EQ(p.Membership(), c.membership);
            EXPECT_EQ(p.doc.m_undoCount, count + c.steps);
            EXPECT_EQ(p.doc.m_modified, c.steps > 0);
            if (c.steps) {
                // The rows show the new name.
                EXPECT_EQ(p.form.CmpListView->topLevelItem(0)->text(2).toStdString(), "Amp");
                ASSERT_TRUE(p.doc.Undo(true, true));
                EXPECT_EQ(p.Membership(), before);
            }
        }
    });
}

TEST(CirSettingsGroups, RemoveAndDeleteAllAskAndAreUndoneInOneStep)
{
    WithProgram([] {
        const struct {
            // Chooses the button: false removes the picked group, true deletes all groups.
            bool all;
            int answer;
            const char* question;
            Texts listed;
            Texts membership;
        } cases[] = {
            {false, ui::mrNo, "|Do you want to remove group 'A' ?", {"A", "B"}, {"C1:", "R1:A", "R2:A", "R3:B"}},
            {false, ui::mrYes, "|Do you want to remove group 'A' ?", {"B"}, {"C1:", "R1:", "R2:", "R3:B"}},
            {true, ui::mrNo, "|Do you want to delete all groups?", {"A", "B"}, {"C1:", "R1:A", "R2:A", "R3:B"}},
            {true, ui::mrYes, "|Do you want to delete all groups?", {}, {"C1:", "R1:", "R2:", "R3:"}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.question + std::string(c.answer == ui::mrYes ? " yes" : " no"));
            Page p;
            p.Add("R_R", "R1", "A");
            p.Add("R_R", "R2", "A");
            p.Add("R_R", "R3", "B");
            // Added last, yet first in the expected membership, because Add sorts the list by
            // letter. Having no group, it reads "C1:" in each case.
            p.Add("C_C", "C1");
            p.Show();
            // Removing needs a picked group. Deleting all does not, but picking one here also
            // shows that the selection is gone afterwards.
            p.Pick("A");
            const Texts before = p.Membership();
            const int count = p.doc.m_undoCount;
            Answers a;
            a.answer = c.answer;
            p.Click(c.all ? p.form.DeleteBtn : p.form.ToolButton7);
            EXPECT_EQ(a.boxes, Texts{kProgram + c.question});
            EXPECT_EQ(p.Groups(), c.listed);
            EXPECT_EQ(p.Membership(), c.membership);
            const bool done = c.answer == ui::mrYes;
            EXPECT_EQ(p.doc.m_undoCount, count + (done ? 1 : 0));
            if (done) {
                // Group B may still be listed, but it is not picked in place of the removed one,
                // so the component rows stay empty.
                EXPECT_TRUE(p.form.GroupListBox->selectedItems().isEmpty());
                EXPECT_TRUE(p.Rows().empty());
                // A single Undo has to bring back all the members that left: R1 and R2 after a
                // removal, and R3 as well after deleting all.
                ASSERT_TRUE(p.doc.Undo(true, true));
                EXPECT_EQ(p.Membership(), before);
            }
        }
    });
}

}  // namespace cir_settings_groups_test
