/*
 * Checks the newsletter question box: its controls and texts, and the two ways of answering it, by
 * the OK button and by Enter in the address field. The answers are read from the form's own
 * controls after it has closed, so a caller must keep the form alive until then.
 */
#include "Subscribe.h"

#include "GuiTest.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The controls are looked up by object name, so renaming one makes its pointer null and stops the
// test before it is used.
TEST(SubscribeForm, HasItsControlsUnderTheirNames)
{
    TSubscribeForm form(nullptr);
    EXPECT_EQ(form.objectName(), QStringLiteral("SubscribeForm"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("ZQ9"));
    EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
    auto* edit = form.findChild<QLineEdit*>(QStringLiteral("EmailEdit"));
    auto* check = form.findChild<QCheckBox*>(QStringLiteral("DoNotShowCheckBox"));
    auto* ok = form.findChild<QPushButton*>(QStringLiteral("OkBtn"));
    auto* text = form.findChild<QLabel*>(QStringLiteral("TextLabel"));
    auto* image = form.findChild<QLabel*>(QStringLiteral("Image"));
    ASSERT_TRUE(edit && check && ok && text && image);
    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_FALSE(check->isChecked());
    EXPECT_EQ(check->text(), QStringLiteral("Do not show this message again"));
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(text->text(), QStringLiteral("Enter email to subscribe to ZQ9 Newsletters, if you'd like to. "
                                           "You can subscribe and/or unsubscribe any time later:"));
    EXPECT_EQ(text->textFormat(), Qt::PlainText);
    EXPECT_FALSE(image->pixmap().isNull());
}

TEST(SubscribeForm, OkClosesWithOneAndTheAnswersStayReadable)
{
    TSubscribeForm form(nullptr);
    // The handler takes the place of the modal loop: ShowModal calls it with the form, it types
    // and clicks as a user would, and the value it returns becomes the result.
    ui::ScopedModalHandler handler([&](const ui::ModalRequest& r) {
        EXPECT_EQ(r.widget, &form);
        form.show();
        QTest::keyClicks(form.EmailEdit, QStringLiteral("ann@example.org"));
        QTest::mouseClick(form.DoNotShowCheckBox, Qt::LeftButton);
        QTest::mouseClick(form.OkBtn, Qt::LeftButton);
        EXPECT_FALSE(form.isVisible());
        return form.ModalResult();
    });
    EXPECT_EQ(form.ShowModal(), ui::mrOk);
    EXPECT_EQ(form.EmailEdit->text(), QStringLiteral("ann@example.org"));
    EXPECT_TRUE(form.DoNotShowCheckBox->isChecked());
}

TEST(SubscribeForm, EnterInTheAddressAnswersOk)
{
    TSubscribeForm form(nullptr);
    form.show();
    QTest::keyClicks(form.EmailEdit, QStringLiteral("x@y"));
    // Return in the field must press the default button, with no modal loop running, so the result
    // is read from the form itself.
    QTest::keyClick(form.EmailEdit, Qt::Key_Return);
    EXPECT_EQ(form.ModalResult(), ui::mrOk);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.DoNotShowCheckBox->isChecked());
}

}  // namespace
