#include "Cmp.h"
#include "Cmps.h"
#include "Doc.h"
#include "Group.h"
#include "GuiDoc.h"
#include "GuiTest.h"
#include "LabelName.h"
#include "Modal.h"
#include "QtColor.h"
#include "Rename.h"
#include "RenameCmp.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace name_dialogs_test {

using guitest::Child;
using guitest::ShowAnd;
using guitest::WithProgram;

constexpr unsigned kRed = 0x0000FF;
constexpr unsigned kPurple = 0x800080;
constexpr unsigned kBlack = 0;

// Replaces the edit's text key by key, as a person would.
void Type(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

// A document with R1, R2, a label OUT described "the output", the
// variable Var1 and a component whose name is no identifier.
struct Circuit {
    CGuiDoc doc;
    CCmps* cmps = doc.m_doc->m_cmps;
    CCmp* r1 = cmps->AddCmp("R_R");
    CCmp* r2 = cmps->AddCmp("R_R");
    CCmp* out = cmps->GetCmp(cmps->AddLabel("OUT"));
    CCmp* var = cmps->GetCmp(cmps->AddVariable("Var1"));
    Circuit()
    {
        out->m_descr = "the output";
        r2->m_name = "R-2";
    }
};

std::string Message(QWidget* form)
{
    return Child<QLabel>(form, "ErrorLabel")->text().toStdString();
}

unsigned MessageColor(QWidget* form)
{
    return ui::tcolor(Child<QLabel>(form, "ErrorLabel")->palette().color(QPalette::WindowText)) & 0xFFFFFF;
}

TEST(NameDialogs, TheNameIsCheckedAtEveryKeystroke)
{
    WithProgram([] {
        const struct {
            bool label;  // the label dialog; else renaming R1
            const char* text;
            const char* message;
            unsigned color;
            bool ok;
        } cases[] = {
            {true, "", "No name", kRed, false},
            {true, "   ", "No name", kRed, false},
            {true, " out ", "Existing label", kBlack, true},
            {true, "r1", "The name is already used by another component", kRed, false},
            {true, "r-2", "The name is already used by another component", kRed, false},
            {true, "Pi", "This is reserved constant name", kPurple, true},
            {true, "1x", "The name cannot be used as a variable", kPurple, true},
            {true, "Net", "New label", kBlack, true},
            {false, "", "No name", kRed, false},
            {false, "r1", "", kRed, true},
            {false, "var1", "The name is already used by another component", kRed, false},
            {false, "R-2", "The name is already used by another component", kRed, false},
            {false, "true", "This is reserved constant name", kPurple, true},
            {false, "R 3", "The name cannot be used as a variable", kPurple, true},
            {false, "R3", "", kRed, true},
        };
        Circuit c;
        TLabelNameForm label(nullptr);
        label.m_doc = &c.doc;
        TRenameCmpForm rename(nullptr);
        rename.m_doc = &c.doc;
        rename.m_cmp = c.r1;
        for (const auto& k : cases) {
            SCOPED_TRACE(std::string(k.label ? "label " : "rename ") + "'" + k.text + "'");
            ui::TForm* form = k.label ? static_cast<ui::TForm*>(&label) : &rename;
            ShowAnd(form, [&] {
                Type(Child<QLineEdit>(form, "NameEdit"), QString::fromLatin1(k.text));
                EXPECT_EQ(Message(form), k.message);
                EXPECT_EQ(MessageColor(form), k.color);
                EXPECT_EQ(Child<QPushButton>(form, "OkBtn")->isEnabled(), k.ok);
                QTest::mouseClick(Child<QPushButton>(form, "CancelBtn"), Qt::LeftButton);
            });
        }
    });
}

TEST(NameDialogs, TheLabelDialogProposesANameAndShowsExistingLabels)
{
    WithProgram([] {
        Circuit c;
        TLabelNameForm form(nullptr);
        form.m_doc = &c.doc;
        auto* name = Child<QLineEdit>(&form, "NameEdit");
        auto* memo = Child<QPlainTextEdit>(&form, "DescriptionMemo");
        auto* list = Child<QListWidget>(&form, "LabelsListBox");
        const int result = ShowAnd(&form, [&] {
            EXPECT_EQ(form.windowTitle().toStdString(), "Place label");
            EXPECT_EQ(name->text().toStdString(), "Label1");
            EXPECT_EQ(name->selectedText().toStdString(), "Label1");
            ASSERT_EQ(list->count(), 2);
            EXPECT_EQ(list->item(1)->text().toStdString(), "OUT");
            EXPECT_EQ(list->currentRow(), 0);
            EXPECT_EQ(Message(&form), "New label");

            Type(name, QStringLiteral("oUt"));
            EXPECT_EQ(list->currentRow(), 1);
            EXPECT_EQ(Message(&form), "Existing label");
            EXPECT_EQ(MessageColor(&form), kBlack);
            EXPECT_EQ(memo->toPlainText().toStdString(), "the output");
            EXPECT_TRUE(memo->isReadOnly());

            Type(name, QStringLiteral("Net"));
            EXPECT_TRUE(list->selectedItems().isEmpty());
            EXPECT_FALSE(memo->isReadOnly());

            // Picking the proposed name gives an empty, editable description.
            list->setCurrentRow(1);
            EXPECT_EQ(name->text().toStdString(), "OUT");
            list->setCurrentRow(0);
            EXPECT_EQ(name->text().toStdString(), "Label1");
            EXPECT_TRUE(memo->toPlainText().isEmpty());
            EXPECT_FALSE(memo->isReadOnly());
            QTest::keyClicks(memo, QStringLiteral("new net"));
            QTest::mouseClick(form.OkBtn, Qt::LeftButton);
        });
        EXPECT_EQ(result, ui::mrOk);
        EXPECT_EQ(name->text().toStdString(), "Label1");
        EXPECT_EQ(memo->toPlainText().toStdString(), "new net");
        // Checks between showings do not reach a document that may be gone.
        EXPECT_EQ(form.m_cmps, nullptr);
    });
}

TEST(NameDialogs, RenamingAComponentShowsItsDescription)
{
    WithProgram([] {
        Circuit c;
        c.r1->m_descr = "load";
        TRenameCmpForm form(nullptr);
        form.m_doc = &c.doc;
        form.m_cmp = c.r1;
        const int result = ShowAnd(&form, [&] {
            EXPECT_EQ(form.windowTitle().toStdString(), "R1");
            EXPECT_EQ(form.NameEdit->text().toStdString(), "R1");
            EXPECT_TRUE(form.DescriptionMemo->isVisible());
            EXPECT_FALSE(Child<QComboBox>(&form, "FormatComboBox")->isVisible());
            EXPECT_FALSE(Child<QComboBox>(&form, "BitComboBox")->isVisible());
            EXPECT_EQ(form.DescriptionMemo->toPlainText().toStdString(), "load");
            Type(form.NameEdit, QStringLiteral(" Rload "));
            QTest::keyClick(form.NameEdit, Qt::Key_Return);
        });
        EXPECT_EQ(result, ui::mrOk);
        EXPECT_EQ(form.NameEdit->text().trimmed().toStdString(), "Rload");
        // The dialog only answers: the caller renames.
        EXPECT_EQ(c.r1->m_name.str(), "R1");
    });
}

TEST(NameDialogs, AVariablesFormatShowsTheBitListFromBinaryOn)
{
    WithProgram([] {
        Circuit c;
        TRenameCmpForm form(nullptr);
        form.m_doc = &c.doc;
        for (CCmp* variable : {c.var, static_cast<CCmp*>(nullptr)}) {
            SCOPED_TRACE(variable ? "rename" : "add");
            form.m_cmp = variable;
            form.m_format = 0;
            form.m_bits = 32;
            if (!variable)
                form.NameEdit->setText(QStringLiteral("Var2"));
            auto* format = Child<QComboBox>(&form, "FormatComboBox");
            auto* bits = Child<QComboBox>(&form, "BitComboBox");
            const int result = ShowAnd(&form, [&] {
                EXPECT_EQ(form.windowTitle().toStdString(), variable ? "Var1" : "Add variable");
                EXPECT_FALSE(form.DescriptionMemo->isVisible());
                EXPECT_TRUE(format->isVisible());
                EXPECT_EQ(format->currentText().toStdString(), "double");
                EXPECT_FALSE(bits->isVisible());
                EXPECT_TRUE(form.OkBtn->isEnabled());
                format->setCurrentIndex(format->findText(QStringLiteral("hexadecimal")));
                EXPECT_TRUE(bits->isVisible());
                format->setCurrentIndex(format->findText(QStringLiteral("integer")));
                EXPECT_FALSE(bits->isVisible());
                format->setCurrentIndex(4);
                bits->setCurrentIndex(bits->findText(QStringLiteral("16")));
                QTest::mouseClick(form.OkBtn, Qt::LeftButton);
            });
            EXPECT_EQ(result, ui::mrOk);
            EXPECT_EQ(form.m_format, 4);
            EXPECT_EQ(form.m_bits, 16);
            EXPECT_EQ(form.NameEdit->text().toStdString(), variable ? "Var1" : "Var2");
        }
    });
}

TEST(NameDialogs, TheGroupDialogAnswersOkCancelOrGroups)
{
    WithProgram([] {
        TGroupForm form(nullptr);
        auto* box = Child<QComboBox>(&form, "GroupComboBox");
        box->addItems({QStringLiteral("Loads"), QStringLiteral("Sources")});
        const struct {
            const char* name;
            int result;
            std::function<void()> act;
        } cases[] = {
            {"OK", ui::mrOk,
             [&] {
                 QTest::keyClicks(box->lineEdit(), QStringLiteral("Filters"));
                 QTest::keyClick(box->lineEdit(), Qt::Key_Return);
             }},
            {"Esc in the open list", ui::mrCancel,
             [&] {
                 box->showPopup();
                 QTest::keyClick(box->view(), Qt::Key_Escape);
             }},
            {"Groups...", ui::mrYes,
             [&] { QTest::mouseClick(Child<QPushButton>(&form, "SpeedButton1"), Qt::LeftButton); }},
        };
        for (const auto& k : cases) {
            SCOPED_TRACE(k.name);
            box->setEditText(QString());
            EXPECT_EQ(ShowAnd(&form, [&] {
                          // The window is never active offscreen: the focus it would give.
                          EXPECT_TRUE(form.focusWidget() == box || form.focusWidget() == box->lineEdit());
                          k.act();
                      }),
                      k.result);
        }
        EXPECT_EQ(box->count(), 2);
    });
}

TEST(NameDialogs, TheRenamePromptShowsTheCallersTexts)
{
    WithProgram([] {
        TRenameForm form(nullptr);
        form.Edit->setEchoMode(QLineEdit::Password);
        form.InitRename("Sheet", "Rename sheet Main", "Enter new sheet name:", "Main");
        EXPECT_EQ(form.windowTitle().toStdString(), "Sheet");
        EXPECT_EQ(form.ErrorLabel->text().toStdString(), "Rename sheet Main");
        EXPECT_EQ(form.Label->text().toStdString(), "Enter new sheet name:");
        EXPECT_EQ(form.Edit->echoMode(), QLineEdit::Normal);
        EXPECT_EQ(ShowAnd(&form, [&] {
                      EXPECT_EQ(form.focusWidget(), form.Edit);
                      Type(form.Edit, QStringLiteral("Power"));
                      QTest::keyClick(form.Edit, Qt::Key_Return);
                  }),
                  ui::mrOk);
        EXPECT_EQ(form.Text().str(), "Power");
        EXPECT_EQ(ShowAnd(&form, [&] { QTest::keyClick(form.Edit, Qt::Key_Escape); }), ui::mrCancel);
        EXPECT_EQ(form.height(), 144);
    });
}

}  // namespace name_dialogs_test
