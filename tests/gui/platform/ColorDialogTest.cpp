/*
 * Runs the colour dialog with a modal handler in place of the user and checks what ui::EditColor
 * writes back. The handler gets the live dialog, may change it, and returns the button pressed,
 * which decides whether the caller's colour and custom text are updated. A TColor has red in its
 * low byte, so QColor(1, 2, 3) comes back as 0x030201, and the custom text uses the same order in
 * its entries ColorA to ColorP.
 */
#include "GuiTest.h"

#include "ColorDialog.h"

#include <QColorDialog>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Sixteen white entries of 13 characters each, with commas between; the substr offsets further
// down rely on these lengths.
std::string AllWhite()
{
    std::string s;
    for (char c = 'A'; c <= 'P'; ++c)
        s += std::string(c == 'A' ? "" : ",") + "Color" + c + "=FFFFFF";
    return s;
}

TEST(ColorDialog, CancelChangesNothing)
{
    TColor color = 0x123456;
    AnsiString custom = "ColorA=0000FF";
    ui::ScopedModalHandler handler([&](const ui::ModalRequest& r) {
        EXPECT_EQ(r.className, "TColorDialog");
        auto* dlg = qobject_cast<QColorDialog*>(r.widget);
        dlg->setCurrentColor(Qt::green);
        // Qt keeps custom colours for the process, not per dialog, so a cancel does not undo this
        // by itself; the caller's text must stay the same all the same.
        QColorDialog::setCustomColor(0, Qt::green);
        return ui::mrCancel;
    });
    EXPECT_FALSE(ui::EditColor(color, custom));
    EXPECT_EQ(color, 0x123456u);
    EXPECT_EQ(custom.str(), "ColorA=0000FF");
}

TEST(ColorDialog, OkTakesTheChosenColourAndWritesAllCustomColours)
{
    struct Case {
        TColor start;
        QColor chosen;  // invalid: left as shown
        TColor expected;
    };
    const std::vector<Case> cases = {
        {RGB(0x99, 0x66, 0x33), QColor(), RGB(0x99, 0x66, 0x33)},
        {RGB(0x99, 0x66, 0x33), QColor(1, 2, 3), 0x030201},
    };
    for (const Case& c : cases) {
        TColor color = c.start;
        AnsiString custom;
        QColor startedAt;
        ui::ScopedModalHandler handler([&](const ui::ModalRequest& r) {
            auto* dlg = qobject_cast<QColorDialog*>(r.widget);
            EXPECT_TRUE(dlg->testOption(QColorDialog::DontUseNativeDialog));
            startedAt = dlg->currentColor();
            if (c.chosen.isValid())
                dlg->setCurrentColor(c.chosen);
            return ui::mrOk;
        });
        EXPECT_TRUE(ui::EditColor(color, custom));
        EXPECT_EQ(startedAt, QColor(0x99, 0x66, 0x33));
        EXPECT_EQ(color, c.expected);
        EXPECT_EQ(custom.str(), AllWhite());
    }
}

TEST(ColorDialog, CustomColoursAreReadAsBgrAndWrittenBack)
{
    std::string sixteen;
    // The first entry is ColorA=1080F0 and the last ColorP=1F8FE1; the three bytes of an entry
    // differ, so swapped channels would show.
    for (int i = 0; i < 16; ++i)
        sixteen += AnsiString().sprintf("%sColor%c=%02X%02X%02X", i ? "," : "", 'A' + i, 0x10 + i, 0x80 + i, 0xF0 - i).str();
    struct Case {
        std::string text;
        std::string after;
    };
    // substr(27) skips entries A and B with the comma between them (13 + 1 + 13), and substr(13)
    // skips A alone. In the last case 1234567 has a digit too many, and Q lies past P, so it gets
    // no entry in the result.
    const std::vector<Case> cases = {
        {sixteen, sixteen},
        {"", AllWhite()},
        {"ColorB=0000FF", "ColorA=FFFFFF,ColorB=0000FF" + AllWhite().substr(27)},
        // Unreadable entries are white; names in any case, hex in any case.
        {"colorA=abcdef,ColorB=1234567,ColorC=XYZ,ColorQ=000000,junk,ColorD=",
         "ColorA=ABCDEF" + AllWhite().substr(13)},
    };
    for (const Case& c : cases) {
        TColor color = 0;
        AnsiString custom = c.text;
        ui::ScopedModalHandler handler([&](const ui::ModalRequest&) { return ui::mrOk; });
        EXPECT_TRUE(ui::EditColor(color, custom));
        EXPECT_EQ(custom.str(), c.after) << c.text;
    }

    // BBGGRR: "0000FF" is red, and a colour picked in the dialog comes back
    // in the same order. B sits beside A in the top row, I below A.
    TColor color = 0;
    AnsiString custom = "ColorB=0000FF";
    QColor shown;
    ui::ScopedModalHandler handler([&](const ui::ModalRequest&) {
        // Qt numbers the custom colours down each column of two, while the text runs along the
        // rows: B, second in the text, is Qt's 2, and I, ninth in the text, is Qt's 1.
        shown = QColorDialog::customColor(2);
        QColorDialog::setCustomColor(1, QColor(0x10, 0x20, 0x30));
        return ui::mrOk;
    });
    EXPECT_TRUE(ui::EditColor(color, custom));
    EXPECT_EQ(shown, QColor(Qt::red));
    EXPECT_NE(custom.Pos(",ColorI=302010,"), 0) << custom.str();
}

}  // namespace
