// The Smith chart's screen page driven as a user does: typed fields with
// Enter, the VSWR buttons clicked and the list editor opened.

#include "GuiTest.h"

#include "Doc.h"
#include "EditStrings.h"
#include "Globals.h"
#include "GuiDoc.h"
#include "Modal.h"
#include "Scale.h"
#include "Settings.h"
#include "TList.h"
#include "Tran.h"
#include "WinSettings.h"

#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pagesmithscreen_test {

// Tests compare two readings of this count, so a scale that has no history list yet reads as 0 and
// its first undo step still shows as a difference of 1.
int Steps(const CScale* s)
{
    return s->m_history ? s->m_history->Count() : 0;
}

// The document's flags must be set before this call, since binding the form is what loads them
// into the page. SettingsForm is shared between the tests, so each caller ends by binding it to
// nulls and hiding it.
void ShowSmith(CGuiDoc& doc)
{
    SettingsForm->InitSettings(&doc, doc.m_smithSettings, SettingsForm->SmithScreenTabSheet);
    SettingsForm->show();
    SettingsForm->UpdateActive();
}

}  // namespace pagesmithscreen_test

// Each row of the table goes through two entries: the field's own text first, which must add no
// undo step, then the new text, whose message box, undo steps and remaining text are compared with
// the row.
TEST(PageSmithScreen, FieldsAreCheckedAndTheListIsStoredAsTyped)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        // Circles shown and centring off is the state in which the centre fields can be edited;
        // otherwise the VSWRReEdit row could not type its 0.5.
        doc.m_smithShowVswr = true;
        doc.m_smithCenter = false;
        pagesmithscreen_test::ShowSmith(doc);
        CScale* scale = doc.m_smithSettings->m_scale;
        struct Case {
            const char* field;
            const char* typed;
            const char* box;  // empty: accepted
            int steps;        // undo steps added
        } cases[] = {
            {"SmithScaleEdit", "0", "Scale <= 0|", 0},
            {"SmithYMidEdit", "1e308*10", "Infinite value not allowed|", 0},
            {"SmithXMidEdit", "0.25", "", 1},
            {"VSWRListEdit", "1.5, 2 ,3", "", 0},
            {"VSWRListEdit", "1.5, 0", "Wrong VSWR value|", 0},
            {"VSWRListEdit", "2, nosuch", "Invalid value\n", 0},
            {"VSWRReEdit", "0.5", "", 0},
        };
        // The rows run in order on one document, so state carries over: the list stored by "1.5, 2
        // ,3" must survive the two refused lists after it.
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.field) + " " + c.typed);
            auto* edit = guitest::Child<QLineEdit>(SettingsForm, c.field);
            ASSERT_NE(edit, nullptr);
            const int before = pagesmithscreen_test::Steps(scale);
            guitest::TypeAndEnter(edit, edit->text().toLatin1().constData());
            EXPECT_EQ(pagesmithscreen_test::Steps(scale), before) << "nothing changed, no undo step";
            // Taken after the unchanged entry, so it is the field's own formatting that a refusal
            // has to bring back.
            const std::string shown = edit->text().toStdString();
            // Created after the unchanged entry, so the recorded texts belong to the typed value
            // alone.
            guitest::ModalRecorder boxes;
            guitest::TypeAndEnter(edit, c.typed);
            const std::string texts = guitest::BoxTexts(boxes);
            // rfind with position 0 is a prefix test: "Invalid value\n" fixes the first line of
            // the message and leaves the rest of it free.
            EXPECT_EQ(texts.rfind(c.box, 0), 0u) << texts;
            EXPECT_EQ(pagesmithscreen_test::Steps(scale), before + c.steps);
            if (*c.box) {
                EXPECT_EQ(edit->text().toStdString(), shown) << "a refusal changes nothing";
            }
        }
        // The accepted values are still in place after the refusals, and the list keeps its uneven
        // spaces because it is stored as text, not rebuilt from numbers.
        EXPECT_EQ(scale->m_xm, 0.25);
        EXPECT_EQ(doc.m_smithVswr.str(), "1.5, 2 ,3");
        EXPECT_EQ(doc.m_smithReVswr, 0.5);
        doc.m_modified = false;
        // The form outlives this local document, so it is detached while the document still
        // exists.
        SettingsForm->InitSettings(nullptr, nullptr, nullptr);
        SettingsForm->hide();
    });
}

// The modal handler plays the user: while the editor is open it notes the lock depth, reads the
// offered lines, puts in new ones and answers OK. The checks follow once the click has been dealt
// with.
TEST(PageSmithScreen, ListEditorRunsWithoutTheRunsLock)
{
    // A modal editor under the lock would keep a run waiting for the user.
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        // The blank after the comma must not reach the editor, which shows the two values as the
        // bare lines "2" and "3".
        doc.m_smithVswr = "2, 3";
        pagesmithscreen_test::ShowSmith(doc);
        // A vector rather than one number: comparing it with {0} shows both that the handler ran
        // exactly once and that the lock was not held then.
        std::vector<int> depths;
        std::string shownLines;
        // Has to be in place before the click, because the editor opens as a result of it and
        // would otherwise find nobody to answer.
        ui::ScopedModalHandler handler([&](const ui::ModalRequest&) {
            depths.push_back(doc.m_doc->m_tran->LockDepth());
            shownLines = EditStringsForm->EditStringsMemo->toPlainText().toStdString();
            EditStringsForm->EditStringsMemo->setPlainText(QStringLiteral("1.5\n\n4"));
            return ui::mrOk;
        });
        QTest::mouseClick(SettingsForm->VSWRListBtn, Qt::LeftButton);
        // Lets events queued by the click run before the results are read.
        QCoreApplication::processEvents();
        EXPECT_EQ(depths, (std::vector<int>{0}));
        EXPECT_EQ(shownLines, "2\n3");
        // The empty middle line is dropped and the rest is joined with plain commas, so "1.5", ""
        // and "4" become "1.5,4".
        EXPECT_EQ(doc.m_smithVswr.str(), "1.5,4");
        EXPECT_EQ(SettingsForm->VSWRListEdit->text().toStdString(), "1.5,4");
        doc.m_modified = false;
        SettingsForm->InitSettings(nullptr, nullptr, nullptr);
        SettingsForm->hide();
    });
}

// One document is taken through hidden, shown, centred and editable circles and then a running
// script. Each click starts from the state the one before left, so the steps can't be reordered.
TEST(PageSmithScreen, VswrButtonsShowAndCentreTheCircles)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        doc.m_smithShowVswr = false;
        doc.m_smithCenter = false;
        pagesmithscreen_test::ShowSmith(doc);
        // Hidden circles: no centring and the centre fields read-only.
        EXPECT_FALSE(SettingsForm->VSWRClickBtn->isEnabled());
        EXPECT_FALSE(SettingsForm->VSWREditBtn->isEnabled());
        EXPECT_TRUE(SettingsForm->VSWRReEdit->isReadOnly());
        // Read-only on the button colour, editable on the window colour.
        const auto base = [] { return SettingsForm->VSWRReEdit->palette().color(QPalette::Base); };
        // Compared with the application's own palette instead of a fixed colour, so the check
        // holds under any theme.
        EXPECT_EQ(base(), QPalette().color(QPalette::Button));

        QTest::mouseClick(SettingsForm->VSWRShowBtn, Qt::LeftButton);
        EXPECT_TRUE(doc.m_smithShowVswr);
        EXPECT_TRUE(SettingsForm->VSWRShowBtn->isChecked());
        EXPECT_TRUE(SettingsForm->VSWRClickBtn->isEnabled());
        EXPECT_FALSE(SettingsForm->VSWRReEdit->isReadOnly());
        EXPECT_EQ(base(), QPalette().color(QPalette::Base));
        EXPECT_TRUE(doc.m_modified);

        // Centring locks the centre fields although the circles are visible, so read-only depends
        // on both flags.
        QTest::mouseClick(SettingsForm->VSWRClickBtn, Qt::LeftButton);
        EXPECT_TRUE(doc.m_smithCenter);
        EXPECT_TRUE(SettingsForm->VSWRImEdit->isReadOnly());
        EXPECT_FALSE(SettingsForm->VSWREditBtn->isChecked());

        // The click and edit buttons are two sides of m_smithCenter: this one clears it, which
        // unlocks the fields again.
        QTest::mouseClick(SettingsForm->VSWREditBtn, Qt::LeftButton);
        EXPECT_FALSE(doc.m_smithCenter);
        EXPECT_FALSE(SettingsForm->VSWRImEdit->isReadOnly());

        // While a script runs none of the three is enabled, and the panel's
        // hook for the script's end enables them again.
        {
            guitest::Keep<bool> keep(m_script_running);
            m_script_running = true;
            // Setting the flag is a plain assignment that no widget notices; this call makes the
            // page read it.
            SettingsForm->UpdateActive();
            for (QToolButton* b : {SettingsForm->VSWRShowBtn, SettingsForm->VSWRClickBtn, SettingsForm->VSWREditBtn})
                EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
            // A click that got through would switch the circles off, so the flag staying true
            // shows that the disabled button ignored it.
            QTest::mouseClick(SettingsForm->VSWRShowBtn, Qt::LeftButton);
            EXPECT_TRUE(doc.m_smithShowVswr);
            // Cleared before the hook is called, so the buttons are worked out with the script
            // already over.
            m_script_running = false;
            SettingsForm->SetDisabled(false);
        }
        for (QToolButton* b : {SettingsForm->VSWRShowBtn, SettingsForm->VSWRClickBtn, SettingsForm->VSWREditBtn})
            EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        doc.m_modified = false;
        SettingsForm->InitSettings(nullptr, nullptr, nullptr);
        SettingsForm->hide();
    });
}
