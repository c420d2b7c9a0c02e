/*
 * Types into and clicks through the password dialog, and checks when OK is available, how the text
 * is masked and what is left of it afterwards. ShowAnd shows the form, runs the given steps and
 * returns the modal result. Three tests use a form of their own; the last one shows the program's
 * shared PasswordForm twice, since what it tests is whether anything survives from one showing to
 * the next.
 */
#include "Password.h"

#include "GuiTest.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace password_test {

using guitest::ShowAnd;

// A click on the box itself: the check box is wider than its text.
void Toggle(QCheckBox* box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

TEST(PasswordForm, OkOnlyWhileThereIsText)
{
    TPasswordForm form(nullptr);
    const int result = ShowAnd(&form, [&] {
        EXPECT_FALSE(form.OkBtn->isEnabled());
        QTest::keyClicks(form.Edit, QStringLiteral("a"));
        EXPECT_TRUE(form.OkBtn->isEnabled());
        QTest::keyClick(form.Edit, Qt::Key_Backspace);
        EXPECT_FALSE(form.OkBtn->isEnabled());
        // Enter reaches no disabled default button.
        QTest::keyClick(form.Edit, Qt::Key_Return);
        EXPECT_TRUE(form.isVisible());
        QTest::keyClicks(form.Edit, QStringLiteral("pw"));
        QTest::keyClick(form.Edit, Qt::Key_Return);
    });
    EXPECT_EQ(result, ui::mrOk);
    // The text stays readable after OK, which is how a caller gets the password.
    EXPECT_EQ(form.Edit->text(), QStringLiteral("pw"));
}

TEST(PasswordForm, MasksWithHashUnlessShowPasswordIsSet)
{
    TPasswordForm form(nullptr);
    ShowAnd(&form, [&] {
        QTest::keyClicks(form.Edit, QStringLiteral("s3cr"));
        EXPECT_EQ(form.Edit->displayText(), QStringLiteral("####"));
        Toggle(form.ShowPasswordCheckBox);
        EXPECT_EQ(form.Edit->displayText(), QStringLiteral("s3cr"));
        Toggle(form.ShowPasswordCheckBox);
        EXPECT_EQ(form.Edit->displayText(), QStringLiteral("####"));
        QTest::mouseClick(form.CancelBtn, Qt::LeftButton);
    });
}

// The event is built and sent by hand because QTest::keyClick does not give the event back. If the
// edit left it unaccepted, Qt would pass the key on to the parent widget.
TEST(PasswordForm, EscapeInTheEditCancelsAndTakesTheKey)
{
    TPasswordForm form(nullptr);
    const int result = ShowAnd(&form, [&] {
        QTest::keyClicks(form.Edit, QStringLiteral("abc"));
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(form.Edit, &escape);
        EXPECT_TRUE(escape.isAccepted());
    });
    EXPECT_EQ(result, ui::mrCancel);
    // Only OK hands the text on.
    EXPECT_TRUE(form.Edit->text().isEmpty());
}

TEST(PasswordForm, APasswordShownInClearIsHiddenAndGoneAtTheNextShowing)
{
    guitest::WithProgram([] {
        TPasswordForm* form = PasswordForm;
        ASSERT_NE(form, nullptr);
        ShowAnd(form, [&] {
            QTest::keyClicks(form->Edit, QStringLiteral("secret"));
            Toggle(form->ShowPasswordCheckBox);
            EXPECT_EQ(form->Edit->displayText(), QStringLiteral("secret"));
            QTest::mouseClick(form->OkBtn, Qt::LeftButton);
        });
        // The first password is still in the edit after closing, so the empty edit below is the
        // work of the second showing.
        ASSERT_EQ(form->Edit->text(), QStringLiteral("secret"));

        ShowAnd(form, [&] {
            EXPECT_TRUE(form->Edit->text().isEmpty());
            EXPECT_FALSE(form->ShowPasswordCheckBox->isChecked());
            EXPECT_FALSE(form->OkBtn->isEnabled());
            EXPECT_EQ(form->focusWidget(), form->Edit);
            QTest::keyClicks(form->Edit, QStringLiteral("x"));
            EXPECT_EQ(form->Edit->displayText(), QStringLiteral("#"));
            // Nor does undo bring the last password back.
            Toggle(form->ShowPasswordCheckBox);
            // Undo goes back step by step only in the Normal echo mode; in a masked mode QLineEdit
            // just clears the line, and the test would prove nothing.
            ASSERT_EQ(form->Edit->echoMode(), QLineEdit::Normal);
            QTest::keyClick(form->Edit, Qt::Key_Z, Qt::ControlModifier);
            // The second undo goes past the typed "x", to where an older text would come back.
            QTest::keyClick(form->Edit, Qt::Key_Z, Qt::ControlModifier);
            EXPECT_FALSE(form->Edit->text().contains(QStringLiteral("secret")));
            QTest::keyClick(form->Edit, Qt::Key_Escape);
        });
    });
}

}  // namespace password_test
