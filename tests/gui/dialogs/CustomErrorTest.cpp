/*
 * Checks the custom error form by clicking its own buttons: which controls show, and which modal
 * result closes it. The two optional controls stay hidden unless they are made visible before the
 * form is shown.
 */
#include "CustomError.h"

#include "Modal.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

QStringList VisibleControls(QWidget* form)
{
    QStringList names;
    for (QAbstractButton* b : form->findChildren<QAbstractButton*>()) {
        // isVisible is true only while the form itself is on the screen, so call this after
        // show().
        if (b->isVisible())
            names << b->objectName();
    }
    return names;
}

TEST(CustomError, WithoutItsOptionsOnlyOk)
{
    TCustomErrorForm form(nullptr);
    form.show();
    EXPECT_EQ(VisibleControls(&form), QStringList{"OkBtn"});
    QTest::mouseClick(form.OkBtn, Qt::LeftButton);
    EXPECT_EQ(form.ModalResult(), ui::mrOk);
    EXPECT_FALSE(form.isVisible());
}

TEST(CustomError, AdvancedSettingsClosesWithFour)
{
    TCustomErrorForm form(nullptr);
    form.AdvancedSettingsBtn->setVisible(true);
    form.DoNotShowCheckBox->setVisible(true);
    form.show();
    // The OK button and the two optional controls.
    EXPECT_EQ(VisibleControls(&form).size(), 3);
    QTest::mouseClick(form.DoNotShowCheckBox, Qt::LeftButton);
    EXPECT_TRUE(form.DoNotShowCheckBox->isChecked());
    QTest::mouseClick(form.AdvancedSettingsBtn, Qt::LeftButton);
    EXPECT_EQ(form.ModalResult(), ui::mrOther);
    EXPECT_FALSE(form.isVisible());
}

}  // namespace
