/*
 * Checks the message boxes, the wait cursor and the script flag. Boxes are never answered by hand:
 * a ScopedModalHandler receives the request, looks at the box and returns the answer. The beep
 * setting, the beep handler, the cursor and the script flag are shared by the program, so a test
 * that changes one must leave it fit for the next.
 */
#include "GuiTest.h"

#include "Modal.h"
#include "MessageBox.h"
#include "Preferences.h"
#include "Utils.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <stdexcept>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace utils_test {

// The values are copied while the handler runs, so the checks can be made after the box has gone.
struct SeenBox {
    QString caption;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::StandardButtons buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool appModal = false;
};

// Shows one box through fn and answers it with answer.
SeenBox Show(const std::function<void()>& fn, int answer = ui::mrOk)
{
    // Stays at its defaults when the widget is no QMessageBox, and the cast check reports that.
    SeenBox seen;
    int count = 0;
    ui::ScopedModalHandler handler([&](const ui::ModalRequest& r) {
        auto* box = qobject_cast<QMessageBox*>(r.widget);
        EXPECT_NE(box, nullptr);
        if (box) {
            seen = {box->windowTitle(), box->text(), box->textFormat(), box->standardButtons(), box->icon(),
                    box->windowModality() == Qt::ApplicationModal};
        }
        ++count;
        return answer;
    });
    fn();
    // Exactly one box must appear; a second would overwrite what was seen of the first.
    EXPECT_EQ(count, 1);
    return seen;
}

TEST(MessageBoxes, CaptionTextButtonsAndIcon)
{
    struct Case {
        const char* name;
        std::function<void()> fn;
        QMessageBox::StandardButtons buttons;
        QMessageBox::Icon icon;
    };
    const Case cases[] = {
        {"Err", [] { Err("Save", "a.zq9 : error saving file"); }, QMessageBox::Ok, QMessageBox::Warning},
        {"Ask", [] { Ask("Save", "a.zq9 : error saving file"); }, QMessageBox::Yes | QMessageBox::No,
         QMessageBox::Question},
        {"Done", [] { Done("Save", "a.zq9 : error saving file"); }, QMessageBox::Ok, QMessageBox::NoIcon},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SeenBox seen = Show(c.fn);
        EXPECT_EQ(seen.caption, "Save");
        EXPECT_EQ(seen.text, "a.zq9 : error saving file");
        EXPECT_EQ(seen.buttons, c.buttons);
        EXPECT_EQ(seen.icon, c.icon);
        EXPECT_TRUE(seen.appModal);
        EXPECT_EQ(seen.format, Qt::PlainText);
    }
}

TEST(MessageBoxes, EmptyCaptionShowsTheApplicationName)
{
    EXPECT_EQ(Show([] { Err("", "x"); }).caption, "ZQ9 Circuit Simulator");
}

// Plain text format makes Qt show the tags as characters, so a file name with < in it stays
// readable.
TEST(MessageBoxes, MarkupIsShownAsTyped)
{
    const SeenBox seen = Show([] { Done("c", "<b>x</b>"); });
    EXPECT_EQ(seen.text, "<b>x</b>");
    EXPECT_EQ(seen.format, Qt::PlainText);
}

TEST(MessageBoxes, LongTextsAreCutAtWholeCharacters)
{
    // Caption 255 and text 1023 characters; a multi-byte character at the
    // limit is kept whole or left out, never split.
    std::string caption;
    for (int i = 0; i < 300; ++i)
        caption += "\xC3\xA9";  // é
    // 1022 letters and two signs make 1024 characters, one too many, so the first sign stays and
    // the second goes. The limit counts characters, not bytes, as one such sign takes three bytes.
    const std::string text = std::string(1022, 'a') + "\xE2\x82\xAC\xE2\x82\xAC";  // €€
    const SeenBox seen = Show([&] { Err(caption.c_str(), text.c_str()); });
    EXPECT_EQ(seen.caption, QString(255, QChar(0xE9)));
    EXPECT_EQ(seen.text, QString(1022, 'a') + QChar(0x20AC));

    // 8-bit bytes that are not UTF-8 count one character each.
    const SeenBox latin = Show([] { Done("", std::string(1100, '\xE9').c_str()); });
    EXPECT_EQ(latin.text, QString(1023, QChar(0xE9)));
}

TEST(MessageBoxes, AskIsTrueOnlyForYes)
{
    const struct {
        int answer;
        bool result;
    } cases[] = {{ui::mrYes, true}, {ui::mrNo, false}, {ui::mrCancel, false}, {ui::mrOk, false}};
    for (const auto& c : cases) {
        // Starts as the opposite of what is expected, so a result that was never assigned fails.
        bool result = !c.result;
        Show([&] { result = Ask("", "Save changes?"); }, c.answer);
        EXPECT_EQ(result, c.result) << c.answer;
    }
}

TEST(MessageBoxes, ABeepBeforeEachBoxWhileAppBeepIsSet)
{
    int beeps = 0;
    const auto previous = ui::SetBeepHandler([&] { ++beeps; });
    const bool saved = AppBeep;
    // Takes the beep count at the moment a box appears; 1 after the first box shows that the beep
    // came before it, not after.
    int beeps_at_box = -1;
    {
        ui::ScopedModalHandler handler([&](const ui::ModalRequest&) {
            beeps_at_box = beeps;
            return ui::mrOk;
        });
        AppBeep = true;
        Err("", "x");
        EXPECT_EQ(beeps_at_box, 1);
        Ask("", "x");
        Done("", "x");
        OutBeep();
        // Three boxes and the direct OutBeep make four. With AppBeep off the same calls must leave
        // the count at four.
        EXPECT_EQ(beeps, 4);
        AppBeep = false;
        Err("", "x");
        Ask("", "x");
        Done("", "x");
        OutBeep();
        EXPECT_EQ(beeps, 4);
    }
    AppBeep = saved;
    ui::SetBeepHandler(previous);
}

// Qt keeps override cursors on a stack. The guard pushes one and its destructor pops it, also
// while an exception unwinds, so the cursor below must show again: none in the first part, the
// cross in the second.
TEST(WaitCursor, RestoresThePreviousCursorAlsoOnAnException)
{
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    try {
        CWaitCursor wait;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        throw std::runtime_error("left early");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    QApplication::setOverrideCursor(QCursor(Qt::CrossCursor));
    {
        CWaitCursor wait;
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::CrossCursor);
    // Takes the test's own cross off the stack, so later tests start with no override cursor.
    QApplication::restoreOverrideCursor();
}

TEST(ScriptQuestion, FollowsTheFlag)
{
    m_script_running = true;
    EXPECT_TRUE(IsScriptRunning());
    // Also leaves the flag off for the tests that follow.
    m_script_running = false;
    EXPECT_FALSE(IsScriptRunning());
}

}  // namespace utils_test
