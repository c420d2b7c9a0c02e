/*
 * Drives the font dialog through a modal handler that plays the user: it is given the QFontDialog,
 * changes its font and returns the modal result that Execute acts on. One test presses Apply and
 * then cancels, the other answers the same dialog first with Cancel and then with OK. Both begin
 * with the FontSpec from Start, so a field that differs afterwards was changed by way of the
 * dialog.
 */
#include "FontDialog.h"

#include "Modal.h"

#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace font_dialog_test {

ui::FontSpec Start()
{
    ui::FontSpec f;
    f.name = "MS Sans Serif";
    f.size = 10;
    f.color = 0x123456;
    return f;
}

TEST(FontDialog, ApplyHandsOverTheFontShownWhileTheDialogStaysOpen)
{
    ui::TFontDialog dialog;
    dialog.Font = Start();
    std::vector<ui::FontSpec> applied;
    dialog.OnApply = [&] { applied.push_back(dialog.Font); };
    ui::ScopedModalHandler handler([&](const ui::ModalRequest& r) {
        EXPECT_EQ(r.className, QStringLiteral("TFontDialog"));
        auto* dlg = qobject_cast<QFontDialog*>(r.widget);
        if (!dlg)
            return int(ui::mrCancel);
        EXPECT_EQ(dlg->currentFont().pointSize(), 10);
        // Shown by hand, since the isVisible check after Apply says something only about a dialog
        // that was visible before the click.
        dlg->show();
        QFont f = dlg->currentFont();
        f.setPointSize(16);
        f.setUnderline(true);
        dlg->setCurrentFont(f);
        QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("ApplyBtn")), Qt::LeftButton);
        EXPECT_TRUE(dlg->isVisible());
        dlg->hide();
        return int(ui::mrCancel);
    });
    EXPECT_FALSE(dialog.Execute());
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0].size, 16);
    EXPECT_TRUE(applied[0].underline);
    // The name in files stays, and Qt's dialog has no colour to change.
    EXPECT_EQ(applied[0].name, "MS Sans Serif");
    EXPECT_EQ(applied[0].color, 0x123456u);
    // Cancel after an Apply keeps what was applied.
    EXPECT_EQ(dialog.Font, applied[0]);
}

TEST(FontDialog, OkTakesTheChosenFamilyAndCancelChangesNothing)
{
    // The family Qt really uses for the stored name. The search below leaves it out, because
    // choosing it would not show that a new family was taken.
    const QString shown = QFontInfo(QFont(QStringLiteral("MS Sans Serif"))).family();
    QString other;
    for (const QString& family : QFontDatabase::families())
        if (family != shown && !QFontDatabase::isPrivateFamily(family))
            other = family;
    if (other.isEmpty())
        GTEST_SKIP() << "one font family only";

    ui::TFontDialog dialog;
    dialog.Font = Start();
    // The handler captures this by reference, so setting it to mrOk further down changes the
    // answer for the second Execute.
    int result = ui::mrCancel;
    ui::ScopedModalHandler handler([&](const ui::ModalRequest& r) {
        auto* dlg = qobject_cast<QFontDialog*>(r.widget);
        if (dlg) {
            QFont f(other);
            f.setPointSize(12);
            dlg->setCurrentFont(f);
        }
        return result;
    });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.Font, Start());
    result = ui::mrOk;
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(QString::fromStdString(dialog.Font.name), other);
    EXPECT_EQ(dialog.Font.size, 12);
    EXPECT_EQ(dialog.Font.color, 0x123456u);
}

}  // namespace font_dialog_test
