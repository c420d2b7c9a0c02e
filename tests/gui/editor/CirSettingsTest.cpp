/*
 * Drives the circuit settings dialog with key presses and mouse clicks, and checks both what it
 * shows and what reaches the document. Each test builds its document and form inside WithProgram,
 * points form.m_doc at the document, and only then calls ShowAnd, whose callback acts while the
 * form is up. The callback ends the showing through Close or a button, and checks placed after
 * ShowAnd read what the document was left with. Pages with OK, Apply and Cancel hold an edit back
 * until it is committed, so several tests look at the document both before and after that step.
 */
#include "CirSettings.h"

#include "Action.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Doc.h"
#include "EditStrings.h"
#include "ElemSet.h"
#include "GuiDoc.h"
#include "GuiTest.h"
#include "Modal.h"
#include "Param.h"
#include "Pcts.h"
#include "Pict.h"
#include "Sheet.h"
#include "Sheets.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QGuiApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace cir_settings_test {

using guitest::ModalRecorder;
using guitest::ShowAnd;
using guitest::WithProgram;

// Converts to UTF-8, so that texts compare directly with the literals in the tests and print
// readably when a check fails.
std::string Str(const QString& s)
{
    return s.toStdString();
}

// Replaces the edit's text key by key, as a person would.
void Type(QLineEdit* edit, const char* text)
{
    edit->setFocus();
    // Ctrl+A selects whatever the field holds, so one Backspace empties it before the new text is
    // typed.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    // The text is read as Latin-1, one character for each byte, so callers must not pass
    // multi-byte UTF-8.
    QTest::keyClicks(edit, QString::fromLatin1(text));
}

// Escape or the close box, as a person ends the dialog.
void Close(QDialog& form)
{
    // Calls reject() directly instead of sending a key. An Escape key press on a page with a
    // pending edit only reverts the edit and leaves the form open, while this ends the showing and
    // the edit is not stored.
    form.reject();
}

// Goes to a page by selecting the tree node whose text equals the page's window title. The match
// is exact, so a trailing space in a caption counts. If nothing matches, the failure is recorded
// but the test carries on with the page that was already showing.
void Pick(TCirSettingsForm& form, QWidget* page)
{
    for (QTreeWidgetItemIterator it(form.TreeView); *it; ++it) {
        // A node without a parent is a group heading, which has no page of its own, so only child
        // nodes may match.
        if ((*it)->text(0) == page->windowTitle() && (*it)->parent()) {
            form.TreeView->setCurrentItem(*it);
            // The page's layout settles before a click aims at its controls.
            QApplication::processEvents();
            return;
        }
    }
    ADD_FAILURE() << "no node for " << Str(page->windowTitle());
}

// R1, R2, C1, the label OUT and the variable Var1.
struct Circuit {
    // Must stay the first member: members are initialized in the order declared, and cmps and all
    // the component pointers below are obtained through doc.
    CGuiDoc doc;
    CCmps* cmps = doc.m_doc->m_cmps;
    CCmp* r1 = cmps->AddCmp("R_R");
    CCmp* r2 = cmps->AddCmp("R_R");
    CCmp* c1 = cmps->AddCmp("C_C");
    // AddCmp gives a component pointer straight away, but the results of AddLabel and AddVariable
    // have to go through GetCmp to become one.
    CCmp* out = cmps->GetCmp(cmps->AddLabel("OUT"));
    CCmp* var = cmps->GetCmp(cmps->AddVariable("Var1"));
};

// Walks the whole tree, selecting every page node in turn and comparing the page, the caption and
// the visible buttons with what that node should give. It then selects a group node while an edit
// is pending.
TEST(CirSettings, TheTreeListsFourteenPagesAndAGroupNodeKeepsThePage)
{
    WithProgram([] {
        // The start-up's dialogs stay away while the tests spin the loop.
        guitest::FreshDocuments();
        CGuiDoc doc;
        TCirSettingsForm form(nullptr);
        form.m_doc = &doc;
        ShowAnd(&form, [&] {
            // The captions must match to the character, including the trailing space in "Logical
            // levels " and "Clean up ". The map is only looked up by group name; the order of the
            // groups is checked through the array below.
            const std::map<std::string, std::vector<std::string>> expected = {
                {"Info", {"Document", "Summary", "Parts list"}},
                {"Settings", {"Sheets", "Groups", "Logical levels ", "Library path", "Save options"}},
                {"Tools",
                 {"Clean up ", "Renumber", "Initial Conditions", "Parameters", "Attachments", "Transform"}}};
            // Has to be fatal, because the loop dereferences topLevelItem(t) for 0 to 2, and that
            // is null for a group that does not exist. The return it causes leaves only this
            // lambda.
            ASSERT_EQ(form.TreeView->topLevelItemCount(), 3);
            const char* order[] = {"Info", "Settings", "Tools"};
            int pages = 0;
            for (int t = 0; t < 3; ++t) {
                QTreeWidgetItem* top = form.TreeView->topLevelItem(t);
                EXPECT_EQ(Str(top->text(0)), order[t]);
                EXPECT_TRUE(top->isExpanded());
                std::vector<std::string> children;
                for (int c = 0; c < top->childCount(); ++c) {
                    children.push_back(Str(top->child(c)->text(0)));
                    // Each node shows its page with the page's caption.
                    form.TreeView->setCurrentItem(top->child(c));
                    EXPECT_EQ(Str(form.SettingsPageControl->currentWidget()->windowTitle()), children.back());
                    EXPECT_EQ(Str(form.CategoryPanel->text()), children.back());
                    // Pages that edit the document commit with OK or Apply.
                    const bool settings = children.back() == "Summary" || children.back() == "Logical levels " ||
                                          children.back() == "Library path" || children.back() == "Save options";
                    // The four document-editing pages show OK, Apply and Cancel without Close, and
                    // the other ten show Close without those three, so one flag decides all four
                    // buttons.
                    EXPECT_EQ(form.OkBtn->isVisible(), settings) << children.back();
                    EXPECT_EQ(form.ApplyBtn->isVisible(), settings) << children.back();
                    EXPECT_EQ(form.CancelBtn->isVisible(), settings) << children.back();
                    EXPECT_EQ(form.CloseBtn->isVisible(), !settings) << children.back();
                    ++pages;
                }
                EXPECT_EQ(children, expected.at(order[t]));
            }
            // The groups hold 3, 5 and 6 pages, which add up to 14.
            EXPECT_EQ(pages, 14);

            // An edit begun on a page survives a click on a group node.
            Pick(form, form.SummaryTabSheet);
            Type(form.TitleEdit, "Pending");
            // Item 2 is the Tools group. Selecting it must bounce the selection back to Summary,
            // so that tree, caption and page still agree and the typed title stays in its field.
            form.TreeView->setCurrentItem(form.TreeView->topLevelItem(2));
            EXPECT_EQ(form.SettingsPageControl->currentWidget(), form.SummaryTabSheet);
            EXPECT_EQ(Str(form.TreeView->currentItem()->text(0)), "Summary");
            EXPECT_EQ(Str(form.TitleEdit->text()), "Pending");
            EXPECT_EQ(Str(form.CategoryPanel->text()), "Summary");
            Close(form);
        });
        // The form was closed without a commit, so "Pending" never reached the document and the
        // title it started with remains.
        EXPECT_EQ(doc.m_title.str(), "No title");
    });
}

TEST(CirSettings, ANeverSavedDocumentShowsItsNameAndNoLocation)
{
    WithProgram([] {
        // The start-up's dialogs stay away while the tests spin the loop.
        guitest::FreshDocuments();
        CGuiDoc doc;
        // The two times are plain text to the form: the labels are expected to repeat these
        // strings unchanged.
        doc.m_created = "12/01/2026 10:00";
        doc.m_modifiedTime = "12/02/2026 11:30";
        TCirSettingsForm form(nullptr);
        form.m_doc = &doc;
        ShowAnd(&form, [&] {
            EXPECT_EQ(Str(form.windowTitle()), doc.m_doc->m_doc_name.str() + " - Settings and tools");
            // Keeps the caption check above from passing on an empty document name.
            EXPECT_FALSE(doc.m_doc->m_doc_name.IsEmpty());
            EXPECT_EQ(form.SettingsPageControl->currentWidget(), form.DocumentTabSheet);
            EXPECT_EQ(Str(form.TreeView->currentItem()->text(0)), "Document");
            EXPECT_TRUE(form.LocationEdit->text().isEmpty());
            EXPECT_EQ(Str(form.CreatedLabel->text()), "12/01/2026 10:00");
            EXPECT_EQ(Str(form.ModifiedLabel->text()), "12/02/2026 11:30");
            // An information page has Close alone.
            EXPECT_TRUE(form.CloseBtn->isVisible());
            // The negated "or" requires all three buttons to be hidden; a single visible one fails
            // the check.
            EXPECT_FALSE(form.OkBtn->isVisible() || form.ApplyBtn->isVisible() || form.CancelBtn->isVisible());
            QTest::mouseClick(form.CloseBtn, Qt::LeftButton);
        });
    });
}

// Reuses one form for every mode, which also shows that a mode requested for one showing does not
// carry over into the next.
TEST(CirSettings, EachOpenModeStartsOnItsPageOnce)
{
    WithProgram([] {
        // The start-up's dialogs stay away while the tests spin the loop.
        guitest::FreshDocuments();
        CGuiDoc doc;
        TCirSettingsForm form(nullptr);
        form.m_doc = &doc;
        // Each row names its flag through a pointer to member, so one loop can set a different
        // field of the form each time. The two reminder modes open a page without selecting any
        // node in the tree.
        const struct {
            bool TCirSettingsForm::*flag;
            QWidget* page;
            const char* node;  // the node selected; empty: none
            QWidget* panel;    // the reminder shown
        } cases[] = {
            {&TCirSettingsForm::m_showSheets, form.SheetsTabSheet, "Sheets", nullptr},
            {&TCirSettingsForm::m_showGroups, form.GroupsTabSheet, "Groups", nullptr},
            {&TCirSettingsForm::m_showSaveOptions, form.SaveTabSheet, "", form.SaveOptionsPanel},
            {&TCirSettingsForm::m_showLogicalLevels, form.LogicalTabSheet, "", form.LogicalPanel},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(Str(c.page->windowTitle()));
            // Has to be set before ShowAnd, since the form picks its starting page from the flag
            // when it is shown.
            form.*c.flag = true;
            ShowAnd(&form, [&] {
                EXPECT_EQ(form.SettingsPageControl->currentWidget(), c.page);
                EXPECT_EQ(Str(form.CategoryPanel->text()), Str(c.page->windowTitle()));
                QTreeWidgetItem* node = form.TreeView->currentItem();
                // The tree may have no current item, and that case is turned into an empty string
                // so that it compares equal to the empty node name in the table.
                EXPECT_EQ(node ? Str(node->text(0)) : std::string(), c.node);
                // For the Sheets and Groups rows c.panel is null, which matches neither panel, so
                // both are expected to be hidden.
                for (QWidget* panel : {form.SaveOptionsPanel, form.LogicalPanel})
                    EXPECT_EQ(panel->isVisible(), panel == c.panel);
                Close(form);
            });
            // Showing the form uses up the flag. If it stayed set, the next row would start with
            // two modes requested at once.
            EXPECT_FALSE(form.m_showSheets || form.m_showGroups || form.m_showSaveOptions ||
                         form.m_showLogicalLevels);
        }
        // A reminder's page commits with OK, and the caller reads its box.
        form.m_showLogicalLevels = true;
        ShowAnd(&form, [&] {
            EXPECT_EQ(Str(form.LogicalLevelsReminderCheckBox->text()), "Do not show this reminder");
            EXPECT_FALSE(form.LogicalLevelsReminderCheckBox->isChecked());
            EXPECT_TRUE(form.OkBtn->isVisible());
            // Lets the layout settle first, because the click below is aimed at the check box's
            // position.
            QApplication::processEvents();
            QTest::mouseClick(form.LogicalLevelsReminderCheckBox, Qt::LeftButton);
            QTest::mouseClick(form.OkBtn, Qt::LeftButton);
        });
        // The tick outlives the dialog so that it can be read after ShowAnd returns; the next
        // showing clears it again.
        EXPECT_TRUE(form.LogicalLevelsReminderCheckBox->isChecked());
        // The next plain showing is on the Document page, the panel hidden.
        ShowAnd(&form, [&] {
            EXPECT_EQ(form.SettingsPageControl->currentWidget(), form.DocumentTabSheet);
            EXPECT_FALSE(form.LogicalPanel->isVisibleTo(&form));
            EXPECT_FALSE(form.LogicalLevelsReminderCheckBox->isChecked());
            Close(form);
        });
    });
}

// Covers both keys on one page: Escape drops the pending edit, Enter stores it, and neither closes
// the form.
TEST(CirSettings, EscapeRevertsTheSummaryAndEnterCommitsIt)
{
    WithProgram([] {
        // The start-up's dialogs stay away while the tests spin the loop.
        guitest::FreshDocuments();
        CGuiDoc doc;
        // The document keeps its lines apart with CR LF while the memo uses LF alone, so this text
        // has to be converted on the way in and back again on commit.
        doc.m_comments = "first\r\nsecond";
        TCirSettingsForm form(nullptr);
        form.m_doc = &doc;
        ShowAnd(&form, [&] {
            Pick(form, form.SummaryTabSheet);
            EXPECT_TRUE(form.OkBtn->isVisible() && form.ApplyBtn->isVisible() && form.CancelBtn->isVisible());
            EXPECT_FALSE(form.CloseBtn->isVisible());
            // Apply and Cancel stay disabled until something is edited, so their state serves
            // below as the sign of a pending edit.
            EXPECT_FALSE(form.ApplyBtn->isEnabled() || form.CancelBtn->isEnabled());
            EXPECT_EQ(Str(form.CommentsMemo->toPlainText()), "first\nsecond");

            Type(form.TitleEdit, "Filter");
            EXPECT_TRUE(form.ApplyBtn->isEnabled() && form.CancelBtn->isEnabled());
            QTest::keyClick(form.TitleEdit, Qt::Key_Escape);
            EXPECT_TRUE(form.isVisible());
            EXPECT_EQ(Str(form.TitleEdit->text()), "No title");
            EXPECT_FALSE(form.ApplyBtn->isEnabled());

            Type(form.TitleEdit, "Filter");
            form.CommentsMemo->setFocus();
            // The cursor has to be moved to the end first, so that " end" lands after "second" and
            // not at the start of the text.
            form.CommentsMemo->moveCursor(QTextCursor::End);
            QTest::keyClicks(form.CommentsMemo, QStringLiteral(" end"));
            // Return inside the memo commits the page instead of breaking the line, which is why
            // the text checked next still has two lines.
            QTest::keyClick(form.CommentsMemo, Qt::Key_Return);
            EXPECT_TRUE(form.isVisible());
            EXPECT_EQ(Str(form.CommentsMemo->toPlainText()), "first\nsecond end");
            EXPECT_FALSE(form.ApplyBtn->isEnabled());
            Close(form);
        });
        EXPECT_EQ(doc.m_title.str(), "Filter");
        // The stored comment has CR LF again, although the memo's text had only LF.
        EXPECT_EQ(doc.m_comments.str(), "first\r\nsecond end");
        EXPECT_TRUE(doc.m_modified);
    });
}

// Shows the same page three times, ending with an unchanged OK, a Cancel and a changed OK. Only
// the last may mark the document as modified.
TEST(CirSettings, CommittedPagesMarkTheDocumentSoClosingAsks)
{
    WithProgram([] {
        // The start-up's dialogs stay away while the tests spin the loop.
        guitest::FreshDocuments();
        CGuiDoc doc;
        // Starting from no options means that the value found at the end comes only from the boxes
        // ticked here.
        doc.m_saveOptions = 0;
        TCirSettingsForm form(nullptr);
        form.m_doc = &doc;
        // Unchanged, OK leaves the document as it was.
        ShowAnd(&form, [&] {
            Pick(form, form.SaveTabSheet);
            QTest::mouseClick(form.OkBtn, Qt::LeftButton);
        });
        EXPECT_FALSE(doc.m_modified);
        // Cancel drops what was ticked.
        ShowAnd(&form, [&] {
            Pick(form, form.SaveTabSheet);
            QTest::mouseClick(form.SaveACCheckBox, Qt::LeftButton);
            QTest::mouseClick(form.CancelBtn, Qt::LeftButton);
        });
        EXPECT_EQ(doc.m_saveOptions, 0);
        EXPECT_FALSE(doc.m_modified);

        ShowAnd(&form, [&] {
            Pick(form, form.SaveTabSheet);
            QTest::mouseClick(form.SaveScriptCheckBox, Qt::LeftButton);
            QTest::mouseClick(form.SaveACCheckBox, Qt::LeftButton);
            QTest::mouseClick(form.OkBtn, Qt::LeftButton);
        });
        // Each of the two boxes contributes one bit, so ticking both gives 1 | 4 = 5.
        EXPECT_EQ(doc.m_saveOptions, 1 | 4);
        EXPECT_TRUE(doc.m_modified);
        // Answers every box with Cancel, which is why the close query must return false. It is
        // created just before the query, so the one box it records is the save question.
        ModalRecorder boxes(ui::mrCancel);
        EXPECT_FALSE(doc.GuiDocMainCloseQuery());
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(Str(boxes.Shown()[0].text), "Do you want to save the changes you made to " +
                                                  doc.m_doc->m_doc_name.str() + " ?");
    });
}

// Types three levels, presses OK and expects either one error box with nothing stored, or no box
// and a closed form.
TEST(CirSettings, LogicalLevelsAreStoredAllOrNone)
{
    WithProgram([] {
        // The start-up's dialogs stay away while the tests spin the loop.
        guitest::FreshDocuments();
        // Some rows break several rules, which fixes the order of the checks. With 0, 0, 0 the
        // threshold is also not below the high level, yet the high and low comparison is reported.
        // With 1e308*10, which exceeds the range of a double, the infinite value is reported
        // before any comparison. In the last row -2*0.5 = -1 and 2k/1000 = 2, so a threshold of 0
        // lies between them.
        const struct {
            const char* low;
            const char* high;
            const char* threshold;
            const char* error;  // empty: stored
        } cases[] = {
            {"0", "0", "0", "High level <= Low level"},
            {"0", "5", "5", "Threshold >= High level"},
            {"0", "5", "0", "Threshold <= Low level"},
            {"0", "5", "1e308*10", "Threshold:\nInfinite value not allowed"},
            {"1e308*10", "5", "2", "Low level:\nInfinite value not allowed"},
            {"0", "-1e308*10", "2", "High level:\nInfinite value not allowed"},
            {"0", "5", "2+", "Threshold:\nSyntax error"},
            {"0.2", "3.3", "1.5", ""},
            {"-2*0.5", "2k/1000", "0", ""},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.low) + " / " + c.high + " / " + c.threshold);
            // A new document and form for each row keep a modified mark or a leftover edit from
            // reaching the next one.
            CGuiDoc doc;
            // The starting levels 1, 4 and 2.5 differ from the value typed into the same field in
            // every row, so storing even one of them would be noticed.
            doc.m_doc->low = 1;
            doc.m_doc->high = 4;
            doc.m_doc->thr = 2.5;
            TCirSettingsForm form(nullptr);
            form.m_doc = &doc;
            ShowAnd(&form, [&] {
                Pick(form, form.LogicalTabSheet);
                // Shows that the page was filled from the document before the typing replaces its
                // contents.
                EXPECT_EQ(Str(form.LogicalHighEdit->text()), "4");
                Type(form.LogicalLowEdit, c.low);
                Type(form.LogicalHighEdit, c.high);
                Type(form.LogicalThresholdEdit, c.threshold);
                ModalRecorder boxes;
                QTest::mouseClick(form.OkBtn, Qt::LeftButton);
                if (*c.error) {
                    ASSERT_EQ(boxes.Shown().size(), 1u);
                    EXPECT_EQ(Str(boxes.Shown()[0].text), c.error);
                    EXPECT_TRUE(form.isVisible());
                    // After an error the text stays as typed, so the user can correct it instead
                    // of entering it again.
                    EXPECT_EQ(Str(form.LogicalThresholdEdit->text()), c.threshold);
                    Close(form);
                } else {
                    EXPECT_TRUE(boxes.Shown().empty());
                    EXPECT_FALSE(form.isVisible());
                }
            });
            if (*c.error) {
                // Not even a low and high that passed their own checks.
                EXPECT_EQ(doc.m_doc->low, 1);
                EXPECT_EQ(doc.m_doc->high, 4);
                EXPECT_EQ(doc.m_doc->thr, 2.5);
                EXPECT_FALSE(doc.m_modified);
            } else {
                EXPECT_TRUE(doc.m_modified);
            }
        }
    });
}

// Commits with Enter instead of OK, so the form stays open and the fields can be seen changing
// from formulas to their results.
TEST(CirSettings, GoodLogicalLevelsReachTheEngine)
{
    WithProgram([] {
        // The start-up's dialogs stay away while the tests spin the loop.
        guitest::FreshDocuments();
        CGuiDoc doc;
        TCirSettingsForm form(nullptr);
        form.m_doc = &doc;
        ShowAnd(&form, [&] {
            Pick(form, form.LogicalTabSheet);
            Type(form.LogicalLowEdit, "-2*0.5");
            Type(form.LogicalHighEdit, "2k/1000");
            Type(form.LogicalThresholdEdit, "0.25");
            // The threshold 0.25 lies between -2*0.5 = -1 and 2k/1000 = 2, so all three levels are
            // accepted.
            QTest::keyClick(form.LogicalThresholdEdit, Qt::Key_Return);
            EXPECT_TRUE(form.isVisible());
            // A commit rewrites each field with its evaluated number, so the typed formula is gone
            // afterwards.
            EXPECT_EQ(Str(form.LogicalLowEdit->text()), "-1");
            EXPECT_EQ(Str(form.LogicalHighEdit->text()), "2");
            Close(form);
        });
        EXPECT_DOUBLE_EQ(doc.m_doc->low, -1);
        EXPECT_DOUBLE_EQ(doc.m_doc->high, 2);
        EXPECT_DOUBLE_EQ(doc.m_doc->thr, 0.25);
        // What the circuit's logic reads.
        EXPECT_DOUBLE_EQ(doc.m_doc->ExprLogicThreshold(), 0.25);
    });
}

// The circuit's three parts, one label and one variable all count as components, which gives 5,
// and the label and the variable are counted again in rows of their own.
TEST(CirSettings, StatisticsCountLettersLabelsVariablesAndDrawings)
{
    WithProgram([] {
        // The start-up's dialogs stay away while the tests spin the loop.
        guitest::FreshDocuments();
        Circuit c;
        CSheet* sheet = c.doc.m_sheets->GetSheet(0);
        // Four drawings are added but only three are counted: the text and the variables picture
        // both fall under Pict:Texts, the rectangle under Pict:Rects, and the image under no row.
        sheet->m_pcts->AddPct(new CPict(PCT_PICT_TEXT));
        sheet->m_pcts->AddPct(new CPict(PCT_PICT_VARS));
        sheet->m_pcts->AddPct(new CPict(PCT_PICT_RECT));
        sheet->m_pcts->AddPct(new CPict(PCT_PICT_IMAGE));
        TCirSettingsForm form(nullptr);
        form.m_doc = &c.doc;
        ShowAnd(&form, [&] {
            Pick(form, form.PartsTabSheet);
            // The group's ids choose the view: 0 is the short list, 1 the detailed list and 2 the
            // statistics. The statistics replace the memo and cannot be copied.
            QTest::mouseClick(form.PartsRadioGroup->button(2), Qt::LeftButton);
            EXPECT_FALSE(form.PartsMemo->isVisible());
            EXPECT_TRUE(form.StatListView->isVisible());
            EXPECT_FALSE(form.CopyBtn->isEnabled());
            // Collects both columns in display order, so the single comparison below also catches
            // a row that is missing, extra or out of place.
            std::vector<std::pair<std::string, std::string>> rows;
            for (int i = 0; i < form.StatListView->topLevelItemCount(); ++i)
                rows.emplace_back(Str(form.StatListView->topLevelItem(i)->text(0)),
                                  Str(form.StatListView->topLevelItem(i)->text(1)));
            const std::vector<std::pair<std::string, std::string>> expected = {
                {"Sheets", "1"},      {"Components", "5"}, {"C", "1"},          {"R", "2"},
                {"Labels", "1"},      {"Variables", "1"},  {"Wires", "0"},      {"Grounds", "0"},
                {"Connections", "0"}, {"Pict:Lines", "0"}, {"Pict:Rects", "1"}, {"Pict:Ovals", "0"},
                {"Pict:Texts", "2"}};
            EXPECT_EQ(rows, expected);
            QTest::mouseClick(form.PartsRadioGroup->button(0), Qt::LeftButton);
            EXPECT_TRUE(form.PartsMemo->isVisible());
            EXPECT_FALSE(form.StatListView->isVisible());
            QTest::mouseClick(form.CloseBtn, Qt::LeftButton);
        });
    });
}

// Sets up one component for each way a value can be listed: C1 with a plain value, R1 with a
// formula, V1 with a file and R2 with its contents protected.
TEST(CirSettings, ThePartsListsShowValuesFormulasAndFileNames)
{
    WithProgram([] {
        // The start-up's dialogs stay away while the tests spin the loop.
        guitest::FreshDocuments();
        Circuit c;
        // Without engineering notation the value 1000 is expected as "1e+3" in both lists.
        c.doc.m_engNotation = false;
        bool ok = true;
        CParam* r = c.r1->GetParameter("R");
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(r->SetParamText("=2*500", c.doc.m_doc, ok, nullptr).IsEmpty());
        // Evaluates the formula, so that R holds 2*500 = 1000 when the lists are built.
        c.cmps->CalculateFormulas();
        CCmp* v1 = c.cmps->AddCmp("V_V");
        v1->m_model = mn_File;
        CParam* file = v1->GetParameter("File");
        ASSERT_NE(file, nullptr);
        // The parameter holds a full path, but both lists are expected to show only its last part,
        // steps.csv.
        EXPECT_TRUE(file->SetParamText("/home/u/data/steps.csv", c.doc.m_doc, ok, nullptr).IsEmpty());
        // A protected component shows its file in place of model and values.
        c.r2->m_encrypt = true;
        c.r2->m_file_name = "models/amp.zqc";
        TCirSettingsForm form(nullptr);
        form.m_doc = &c.doc;
        ShowAnd(&form, [&] {
            Pick(form, form.PartsTabSheet);
            EXPECT_TRUE(form.PartsRadioGroup->button(0)->isChecked());
            // A reverse search limited to position 0 can match only at the very start, so the
            // check below tests a prefix and leaves the value after "OUT=" open.
            const std::string shortList = Str(form.PartsMemo->toPlainText());
            // In the list's order, which sorts by name.
            EXPECT_EQ(shortList.rfind("C1=1\nR1=1e+3\nR2=models/amp.zqc\nV1=steps.csv\nOUT=", 0), 0u) << shortList;
            // The cursor is back at the start after filling, so a long list is seen from its top.
            EXPECT_EQ(form.PartsMemo->textCursor().position(), 0);

            QTest::mouseClick(form.PartsRadioGroup->button(1), Qt::LeftButton);
            const std::string detailed = Str(form.PartsMemo->toPlainText());
            EXPECT_EQ(detailed.rfind("C1\nModel=C\nC=1\n", 0), 0u) << detailed;
            // In the detailed list a parameter set by a formula shows its result first and then
            // the formula in brackets.
            EXPECT_NE(detailed.find("\nR1\nModel=R\nR=1e+3  (=2*500)\n"), std::string::npos) << detailed;
            EXPECT_NE(detailed.find("\nV1\nModel=File\nFile=steps.csv\n"), std::string::npos) << detailed;
            // A blank line closes each component.
            EXPECT_NE(detailed.find("\n\nR2\nModel=models/amp.zqc\n\nV1"), std::string::npos) << detailed;

            QTest::mouseClick(form.CopyBtn, Qt::LeftButton);
            // Copy takes the whole list that is showing, not a selection, and this replaces
            // whatever the clipboard held.
            EXPECT_EQ(Str(QGuiApplication::clipboard()->text()), detailed);
            QTest::mouseClick(form.CloseBtn, Qt::LeftButton);
        });
    });
}

// Follows one edit through three places: the editor dialog, the page's memo and the document.
TEST(CirSettings, TheLibraryPathChangesAtApplyOnly)
{
    WithProgram([] {
        // The start-up's dialogs stay away while the tests spin the loop.
        guitest::FreshDocuments();
        CGuiDoc doc;
        doc.m_doc->m_libraries = "/opt/lib";
        TCirSettingsForm form(nullptr);
        form.m_doc = &doc;
        ShowAnd(&form, [&] {
            Pick(form, form.LibrariesTabSheet);
            EXPECT_EQ(Str(form.LibMemo->toPlainText()), "/opt/lib");
            EXPECT_TRUE(form.LibMemo->isReadOnly());
            {
                // Plays the user of the editor dialog. It must be in place before the click, which
                // opens that dialog, and the inner braces remove it again right after.
                ui::ScopedModalHandler editor([&](const ui::ModalRequest& r) {
                    EXPECT_EQ(r.widget, EditStringsForm);
                    EXPECT_EQ(Str(r.caption), "Edit Libraries");
                    EXPECT_TRUE(EditStringsForm->PlusBtn->isVisibleTo(EditStringsForm));
                    EXPECT_EQ(Str(EditStringsForm->EditStringsMemo->toPlainText()), "/opt/lib");
                    EditStringsForm->EditStringsMemo->setPlainText(QStringLiteral("/opt/lib\n/home/u/models"));
                    return ui::mrOk;
                });
                QTest::mouseClick(form.EditLibBtn, Qt::LeftButton);
            }
            EXPECT_EQ(Str(form.LibMemo->toPlainText()), "/opt/lib\n/home/u/models");
            // OK in the editor changes only the page's memo. The document keeps the old path until
            // Apply is clicked.
            EXPECT_EQ(doc.m_doc->m_libraries.str(), "/opt/lib");
            EXPECT_TRUE(form.ApplyBtn->isEnabled());
            QTest::mouseClick(form.ApplyBtn, Qt::LeftButton);
            EXPECT_EQ(doc.m_doc->m_libraries.str(), "/opt/lib\n/home/u/models");
            Close(form);
        });
        EXPECT_TRUE(doc.m_modified);
    });
}

// Checks the actions first with one sheet and then with three, moving from the first row to the
// last.
TEST(CirSettings, SheetActionsFollowTheSelectedRow)
{
    WithProgram([] {
        // The start-up's dialogs stay away while the tests spin the loop.
        guitest::FreshDocuments();
        CGuiDoc doc;
        TCirSettingsForm form(nullptr);
        form.m_doc = &doc;
        doc.m_sheets->GetSheet(0)->m_name = "Main";
        form.m_showSheets = true;
        ShowAnd(&form, [&] {
            // The enabled states are refreshed in an update pass and not at the moment of a
            // change, so one is forced before they are read.
            ui::UpdateActionsNow();
            ASSERT_EQ(form.SheetsListBox->count(), 1);
            EXPECT_EQ(form.SheetsListBox->currentRow(), 0);
            EXPECT_TRUE(form.AddSheetAction->isEnabled());
            // The only sheet can be neither removed nor moved, which leaves Add as the one enabled
            // action.
            EXPECT_FALSE(form.RemoveSheetAction->isEnabled());
            EXPECT_FALSE(form.MoveSheetUpAction->isEnabled());
            EXPECT_FALSE(form.MoveSheetDownAction->isEnabled());
            EXPECT_EQ(Str(form.RemoveSheetAction->toolTip()), "Remove sheet");

            doc.m_sheets->AddSheet("Power");
            doc.m_sheets->AddSheet("Output");
            doc.m_sheets->m_active = 0;
            // The sheets were added directly to the document, so the list has to be rebuilt. The
            // active sheet was set to 0 beforehand, and the first row is expected to be selected.
            form.CreateSheetsList();
            ui::UpdateActionsNow();
            EXPECT_TRUE(form.RemoveSheetAction->isEnabled());
            EXPECT_FALSE(form.MoveSheetUpAction->isEnabled());
            EXPECT_TRUE(form.MoveSheetDownAction->isEnabled());

            // A click on a row makes its sheet the active one.
            QListWidgetItem* last = form.SheetsListBox->item(2);
            // A list receives its mouse clicks on the viewport, and visualItemRect gives the row's
            // place in the viewport's coordinates.
            QTest::mouseClick(form.SheetsListBox->viewport(), Qt::LeftButton, {},
                              form.SheetsListBox->visualItemRect(last).center());
            EXPECT_EQ(doc.m_sheets->m_active, 2);
            ui::UpdateActionsNow();
            EXPECT_TRUE(form.MoveSheetUpAction->isEnabled());
            EXPECT_FALSE(form.MoveSheetDownAction->isEnabled());
            // Choosing another active sheet does not count as a change to the document; the move
            // below does.
            EXPECT_FALSE(doc.m_modified);

            // Main, Power, Output becomes Main, Output, Power. The selected row and the active
            // index both go from 2 to 1, so they stay on the sheet that moved.
            form.MoveSheetUpAction->trigger();
            EXPECT_EQ(form.SheetsListBox->currentRow(), 1);
            EXPECT_EQ(Str(form.SheetsListBox->item(1)->text()), "Output");
            EXPECT_EQ(doc.m_sheets->GetSheet(1)->m_name.str(), "Output");
            EXPECT_EQ(doc.m_sheets->m_active, 1);
            Close(form);
        });
        // The order is saved with the file.
        EXPECT_TRUE(doc.m_modified);
    });
}

TEST(CirSettings, AddingASheetAsksItsNameAndListsIt)
{
    WithProgram([] {
        // The start-up's dialogs stay away while the tests spin the loop.
        guitest::FreshDocuments();
        CGuiDoc doc;
        TCirSettingsForm form(nullptr);
        form.m_doc = &doc;
        form.m_showSheets = true;
        ShowAnd(&form, [&] {
            {
                // Accepts the name dialog as it stands. It has to exist before the action is
                // triggered, because the action opens that dialog.
                ModalRecorder rename(ui::mrOk);
                form.AddSheetAction->trigger();
                ASSERT_EQ(rename.Shown().size(), 1u);
                EXPECT_EQ(Str(rename.Shown()[0].caption), "Sheet");
            }
            ASSERT_EQ(form.SheetsListBox->count(), 2);
            // Compares with the sheet's own name, so the test does not depend on which name a new
            // sheet is given.
            EXPECT_EQ(Str(form.SheetsListBox->item(1)->text()), Str(doc.m_sheets->GetSheet(1)->m_name.c_str()));
            Close(form);
        });
        // The new sheet stays although the form was closed without a commit, since the Sheets page
        // changes the document at once.
        EXPECT_EQ(doc.m_sheets->GetCount(), 2);
    });
}

}  // namespace cir_settings_test
