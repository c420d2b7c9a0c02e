/*
 * Checks how modal windows behave under test and how exceptions from handlers are shown. A box or
 * form that nobody answers fails the test and counts as cancelled, while a ScopedModalHandler or
 * ModalRecorder in scope takes it instead. Guard catches what a handler throws and leaves the
 * message box to the event loop, so those tests have to run the loop before they count boxes.
 */
#include "GuiTest.h"

#include "Form.h"
#include "Guard.h"
#include "Modal.h"
#include "Utils.h"

#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(Harness, AnUnexpectedModalFailsTheTestAndAnswersCancel)
{
    // Starts as true, so the false checked below must come from Ask.
    bool answer = true;
    // Passes only if the statement gives exactly one non-fatal failure with this text; gtest then
    // keeps that failure out of the test's own result.
    EXPECT_NONFATAL_FAILURE(answer = Ask("Close", "Save changes?"), "unexpected modal QMessageBox \"Close\"");
    EXPECT_FALSE(answer);

    ui::TForm form(nullptr, "TestForm", "Test dialog");
    int result = 0;
    EXPECT_NONFATAL_FAILURE(result = form.ShowModal(), "unexpected modal ui::TForm \"Test dialog\"");
    EXPECT_EQ(result, ui::mrCancel);
}

TEST(Harness, AHandlerAnswersAFormAndMayDriveItsButtons)
{
    ui::TForm form(nullptr, "TestForm", "Test dialog");
    auto* button = new QPushButton("Other", &form);
    form.SetButtonResult(button, ui::mrOther);
    ui::ScopedModalHandler handler([&](const ui::ModalRequest& r) {
        EXPECT_EQ(r.widget, &form);
        // The click sets the form's ModalResult, which the handler returns as its answer, so
        // ShowModal gives mrOther.
        QTest::mouseClick(button, Qt::LeftButton);
        return form.ModalResult();
    });
    EXPECT_EQ(form.ShowModal(), ui::mrOther);
}

TEST(Guard, AThrowingHandlerShowsItsTextAndTheLoopGoesOn)
{
    guitest::ModalRecorder boxes;
    ui::TForm form(nullptr, "TestForm", "Test");
    auto* button = new QPushButton("Run", &form);
    int clicks = 0;
    ui::OnClick(button, [&] {
        ++clicks;
        throw std::runtime_error("click failed");
    });
    form.show();
    // Both clicks are queued and run from the loop in qWaitFor. The second comes after the first
    // has thrown, so a count of two shows that the loop survived.
    QTimer::singleShot(0, &form, [&] { QTest::mouseClick(button, Qt::LeftButton); });
    QTimer::singleShot(10, &form, [&] { QTest::mouseClick(button, Qt::LeftButton); });
    // Each box comes from the loop after its click: wait for both, not for a
    // fixed time, which a loaded machine overruns.
    EXPECT_TRUE(QTest::qWaitFor([&] { return boxes.Shown().size() == 2; }, 5000));
    EXPECT_EQ(clicks, 2);
    ASSERT_EQ(boxes.Shown().size(), 2u);
    for (const guitest::ShownBox& box : boxes.Shown()) {
        EXPECT_EQ(box.caption, "ZQ9 Circuit Simulator");
        EXPECT_EQ(box.text, "click failed");
    }
    EXPECT_TRUE(form.isVisible());
}

TEST(Guard, ExceptionsWithoutATextShowUnexpectedError)
{
    guitest::ModalRecorder boxes;
    // The return value tells whether the call ran through: false for an exception with an empty
    // text and for a thrown int, true when nothing is thrown.
    EXPECT_FALSE(ui::Guard([] { throw std::runtime_error(""); }));
    EXPECT_FALSE(ui::Guard([] { throw 42; }));
    EXPECT_TRUE(ui::Guard([] {}));
    // Shown from the event loop, after the handler's frames are gone.
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return boxes.Shown().size() == 2; }, 2000));
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[0].text, "Unexpected error");
    EXPECT_EQ(boxes.Shown()[1].text, "Unexpected error");
}

}  // namespace
