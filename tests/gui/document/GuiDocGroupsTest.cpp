/*
 * Checks how a component joins, changes and leaves a group, through the group dialog and directly
 * with SetGroup. GroupAnswer plays the user: while it lives, it answers the dialog that GroupCmp
 * opens and keeps the name that was proposed. The tests then look at the component's group, its
 * parameter text and the undo step. One document serves a whole test, so later steps build on the
 * groups left by earlier ones.
 */
#include "GuiTest.h"

#include "CirSettings.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Doc.h"
#include "Group.h"
#include "GuiDoc.h"
#include "Modal.h"
#include "Param.h"
#include "QtText.h"
#include "xml.h"

#include <QComboBox>

#include <gtest/gtest.h>

#include <string>
#include <utility>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace gui_doc_groups_test {

using guitest::WithProgram;

std::string R(CCmp* cmp)
{
    return cmp->GetParamsList()->GetParamText(false).str();
}

void SetR(CGuiDoc& doc, CCmp* cmp, const char* text)
{
    // ASSERT_TRUE needs a void function and leaves only this one; the calling test goes on after a
    // failure.
    bool ok = true;
    cmp->GetParamsList()->SetParamText(text, doc.m_doc, ok, nullptr);
    ASSERT_TRUE(ok) << text;
}

// Answers the group dialog with a text, noting what it proposed.
struct GroupAnswer {
    explicit GroupAnswer(std::string answer, int button = ui::mrOk) : text(std::move(answer)), result(button) {}
    std::string text;
    int result;
    std::string proposed;
    int shown = 0;
    // Declared last, so the fields it writes exist before the handler is installed and outlive it.
    // The lambda holds the object's address, so a GroupAnswer must stay where it was made. Dialogs
    // other than GroupForm are cancelled and not counted.
    ui::ScopedModalHandler handler{[this](const ui::ModalRequest& request) {
        if (request.widget != GroupForm)
            return ui::mrCancel;
        ++shown;
        proposed = GroupForm->GroupComboBox->currentText().toStdString();
        GroupForm->GroupComboBox->setEditText(ui::toQ(AnsiString(text.c_str())));
        return result;
    }};
};

TEST(GuiDocGroups, TheDialogProposesAndJoins)
{
    WithProgram([] {
        CGuiDoc doc;
        CCmps* cmps = doc.m_doc->m_cmps;
        CCmp* r1 = cmps->AddCmp("R_R");
        CCmp* r2 = cmps->AddCmp("R_R");
        CCmp* r3 = cmps->AddCmp("R_R");
        r1->m_group = "Group1";
        r2->m_group = "Group3";
        SetR(doc, r1, "4.7k");
        // Empties the undo history, so the step found below must come from GroupCmp.
        doc.ClearUndo();
        {
            GroupAnswer answer{"Group1"};
            // Group1 and Group3 are taken, which leaves Group2 to propose.
            ASSERT_TRUE(doc.GroupCmp(r3));
            EXPECT_EQ(answer.proposed, "Group2");
        }
        EXPECT_EQ(r3->m_group.str(), "Group1");
        EXPECT_EQ(R(r3), R(r1));
        EXPECT_EQ(doc.GetGroupCount("Group1"), 2);
        ASSERT_NE(doc.m_undoStep, nullptr);
        EXPECT_EQ(doc.m_undoStep->GetNode(0)->m_name.str(), "set_group");
        ASSERT_TRUE(doc.Undo(true, true));
        EXPECT_TRUE(r3->m_group.IsEmpty());

        // A grouped component is offered its own group; an empty text leaves it.
        {
            GroupAnswer answer{"  "};
            ASSERT_TRUE(doc.GroupCmp(r2));
            EXPECT_EQ(answer.proposed, "Group3");
        }
        EXPECT_TRUE(r2->m_group.IsEmpty());
        EXPECT_EQ(doc.m_undoStep->GetNode(0)->m_name.str(), "rename_group");

        // Cancel changes nothing; "Groups..." opens the settings on their groups page.
        {
            GroupAnswer answer{"Other", ui::mrCancel};
            ASSERT_TRUE(doc.GroupCmp(r1));
        }
        EXPECT_EQ(r1->m_group.str(), "Group1");
        // Cleared first, so that finding it set proves this call did it.
        CirSettingsForm->m_showGroups = false;
        {
            GroupAnswer answer{"Other", ui::mrYes};
            ASSERT_TRUE(doc.GroupCmp(r1));
        }
        EXPECT_TRUE(CirSettingsForm->m_showGroups);
        EXPECT_EQ(CirSettingsForm->m_doc, &doc);
        EXPECT_EQ(r1->m_group.str(), "Group1");
        // The form outlives doc, which is local to this block, and would be left with a dangling
        // pointer.
        CirSettingsForm->m_doc = nullptr;

        // An enciphered component keeps its secrets: no dialog at all.
        r1->m_encrypted = true;
        {
            GroupAnswer answer{"Other"};
            EXPECT_TRUE(doc.GroupCmp(r1));
            EXPECT_EQ(answer.shown, 0);
        }
        r1->m_encrypted = false;
        EXPECT_FALSE(doc.GroupCmp(nullptr));
    });
}

TEST(GuiDocGroups, AGroupHoldsOneTypeOfComponent)
{
    WithProgram([] {
        CGuiDoc doc;
        CCmps* cmps = doc.m_doc->m_cmps;
        CCmp* c = cmps->AddCmp("C_C");
        c->m_group = "Group2";
        CCmp* r = cmps->AddCmp("R_R");
        SetR(doc, r, "220");
        doc.m_error = AnsiString();
        EXPECT_FALSE(doc.SetGroup(r, "Group2", false));
        EXPECT_EQ(doc.m_error.str(), "Group2 : group name is used by different type of component");
        EXPECT_TRUE(r->m_group.IsEmpty());
        EXPECT_EQ(R(r), "220");

        // The member's initial-condition choice comes with the group.
        CCmp* c2 = cmps->AddCmp("C_C");
        c->m_group_ic = true;
        EXPECT_TRUE(doc.SetGroup(c2, "Group2", true));
        EXPECT_TRUE(c2->m_group_ic);
        // c and c2 are both members by now; the one added first is returned.
        EXPECT_EQ(doc.FindGroup("Group2"), c);
        // r has an empty group name too, yet that counts as no group.
        EXPECT_EQ(doc.FindGroup(""), nullptr);
        EXPECT_EQ(doc.GetGroupCount(""), 0);
    });
}

}  // namespace gui_doc_groups_test
