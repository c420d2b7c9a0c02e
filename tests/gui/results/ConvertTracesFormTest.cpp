/*
 * Checks how the convert dialog turns its entries into the interval and transform fields of the
 * form, and when it refuses to close. Bound gives the form a document and three ready ranges;
 * Execute or ShowAnd then shows it and runs the test's clicks and typing. Pressing ExecuteBtn
 * evaluates the entries: a bad one brings up a message box and leaves the form open, good ones are
 * stored in the form's fields and close it with mrOk.
 */
#include "GuiTest.h"

#include "ConvertTraces.h"
#include "Doc.h"
#include "GuiDoc.h"
#include "Modal.h"
#include "globals.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace convert_traces_form_test {

using guitest::WithProgram;

// A missing widget is reported here and returned as null, so Type, Check and PickKind test the
// pointer before they use it.
template <class T>
T* Find(QWidget* form, const char* name)
{
    T* w = form->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// The text goes in as key presses, so it passes the edit's own input handling as a user's entry
// would. Numbers may be expressions or carry a suffix: 2*1.5 is read as 3 and -1m as -0.001.
void Type(QWidget* form, const char* name, const char* text)
{
    if (auto* edit = Find<QLineEdit>(form, name)) {
        edit->clear();
        QTest::keyClicks(edit, QString::fromLatin1(text));
    }
}

// Clicks only when the state differs, since a click toggles: asking for on when the box is already
// on would otherwise turn it off.
void Check(QWidget* form, const char* name, bool on)
{
    if (auto* box = Find<QCheckBox>(form, name); box && box->isChecked() != on)
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));  // on the box itself
}

// Picks an interval kind as a person does, through the list's signal.
void PickKind(QWidget* form, int kind)
{
    if (auto* list = Find<QComboBox>(form, "IntervalComboBox")) {
        list->setCurrentIndex(kind);
        // setCurrentIndex does not raise activated, which Qt keeps for a choice made by the user,
        // so the signal is emitted by hand.
        emit list->activated(kind);
    }
}

// A document for the evaluator and the form bound as the convert command
// binds it: cursors 1 ms and 3 ms, screen 0 .. 10 ms, data 0.5 .. 2.123456789 ms.
struct Bound {
    Bound()
    {
        form->m_doc = doc.m_doc;
        const double left[3] = {1e-3, 0, 0.5e-3}, right[3] = {3e-3, 10e-3, 2.123456789e-3};
        // The index is the interval kind: 0 cursors, 1 screen, 2 all data. Kind 3, the user's
        // selection, is not filled here, so a test that needs its ends sets or types them.
        for (int k = 0; k < 3; ++k) {
            form->m_left[k] = left[k];
            form->m_right[k] = right[k];
        }
    }
    CGuiDoc doc;
    TConvertTracesForm* form = ConvertTracesForm;
};

// Shows the form, lets setup fill it, presses Execute; the boxes shown are
// answered with OK and kept.
int Execute(TConvertTracesForm* form, const std::function<void()>& setup, std::vector<guitest::ShownBox>& shown,
            bool& openAfter)
{
    // The result is the modal result of the form. One that is still open after ExecuteBtn is ended
    // with CloseBtn and yields mrCancel.
    return guitest::ShowAnd(form, [&] {
        setup();
        {
            // The recorder lives only around the press, so shown holds the boxes raised by
            // ExecuteBtn and none from setup or closing.
            guitest::ModalRecorder recorder;
            QTest::mouseClick(Find<QToolButton>(form, "ExecuteBtn"), Qt::LeftButton);
            shown = recorder.Shown();
        }
        openAfter = form->isVisible();
        if (openAfter)
            QTest::mouseClick(Find<QPushButton>(form, "CloseBtn"), Qt::LeftButton);
    });
}

TEST(ConvertTracesForm, RefusedEntriesShowTheirMessageAndKeepTheDialogOpen)
{
    struct Case {
        const char* what;
        std::function<void(QWidget*)> setup;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"From after To",
         [](QWidget* f) {
             // The suffix m means a thousandth, so the interval runs from 0.002 to 0.001. The next
             // case has equal ends, as an empty interval is refused too.
             PickKind(f, 3);
             Type(f, "IntervalFromEdit", "2m");
             Type(f, "IntervalToEdit", "1m");
         },
         "Interval: From >= To"},
        {"From equal to To",
         [](QWidget* f) {
             PickKind(f, 3);
             Type(f, "IntervalFromEdit", "1m");
             Type(f, "IntervalToEdit", "1m");
         },
         "Interval: From >= To"},
        {"zero time scale",
         [](QWidget* f) {
             // The transform is switched on first, because with its check box off the edits do not
             // count.
             Check(f, "TimeCheckBox", true);
             Type(f, "TimeScaleEdit", "0");
         },
         "Zero time scale not allowed"},
        {"infinite value scale",
         [](QWidget* f) {
             Check(f, "ValueCheckBox", true);
             // The product is beyond the largest double, about 1.8e308, and becomes infinity. The
             // message differs from that of a text that cannot be evaluated, so the result itself
             // is what gets refused.
             Type(f, "ValueScaleEdit", "1e308*10");
         },
         "Infinite value not allowed"},
    };
    WithProgram([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            Bound b;
            // Starts with all data and both transforms off, so that nothing from the case before
            // reaches this one; ResetBtn then does the same to the controls.
            b.form->m_kind = 2;
            b.form->m_valueOn = b.form->m_timeOn = false;
            std::vector<guitest::ShownBox> shown;
            bool open = false;
            const int result = Execute(
                b.form,
                [&] {
                    QTest::mouseClick(Find<QToolButton>(b.form, "ResetBtn"), Qt::LeftButton);
                    c.setup(b.form);
                },
                shown, open);
            // The mrCancel below comes from the CloseBtn press in Execute, which happens only if
            // the form was still open.
            EXPECT_TRUE(open);
            EXPECT_EQ(result, ui::mrCancel);
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].caption, QApplication::applicationName());  // the empty caption
            EXPECT_EQ(shown[0].text.toStdString(), c.message);
        }
    });
}

TEST(ConvertTracesForm, ATextThatDoesNotEvaluateShowsTheEvaluatorsError)
{
    WithProgram([] {
        Bound b;
        std::vector<guitest::ShownBox> shown;
        bool open = false;
        Execute(
            b.form,
            [&] {
                QTest::mouseClick(Find<QToolButton>(b.form, "ResetBtn"), Qt::LeftButton);
                Check(b.form, "ValueCheckBox", true);
                Type(b.form, "ValueOffsetEdit", "2*(");
            },
            shown, open);
        EXPECT_TRUE(open);
        ASSERT_EQ(shown.size(), 1u);
        const std::string text = shown[0].text.toStdString();
        // rfind with position 0 is a test for the prefix. What follows is the evaluator's own
        // message, so only its presence is checked.
        EXPECT_EQ(text.rfind("Invalid value\n", 0), 0u) << text;
        EXPECT_GT(text.size(), std::string("Invalid value\n").size()) << text;
    });
}

TEST(ConvertTracesForm, ExecuteClosesWithOkAndTheStateHoldsTheEntries)
{
    WithProgram([] {
        Bound b;
        std::vector<guitest::ShownBox> shown;
        bool open = true;
        const int result = Execute(
            b.form,
            [&] {
                QTest::mouseClick(Find<QToolButton>(b.form, "ResetBtn"), Qt::LeftButton);
                // The data range shows rounded to 6 digits, and OK takes what is shown.
                EXPECT_EQ(Find<QLineEdit>(b.form, "IntervalToEdit")->text().toStdString(),
                          sprintf3(2.123456789e-3, 6).str());
                Check(b.form, "ValueCheckBox", true);
                Find<QComboBox>(b.form, "ValueTypeComboBox")->setCurrentIndex(1);
                Type(b.form, "ValueOffsetEdit", "1");
                Type(b.form, "ValueScaleEdit", "2*1.5");
                Check(b.form, "TimeCheckBox", true);
                Type(b.form, "TimeShiftEdit", "-1m");
                Type(b.form, "TimeScaleEdit", "-1");
            },
            shown, open);
        EXPECT_EQ(result, ui::mrOk);
        EXPECT_FALSE(open);
        EXPECT_TRUE(shown.empty());
        const TConvertTracesForm* f = b.form;
        EXPECT_EQ(f->m_kind, 2);
        EXPECT_NEAR(f->m_left[2], 0.5e-3, 1e-15);
        EXPECT_NEAR(f->m_right[2], 2.12346e-3, 1e-15);  // the shown 6 digits
        EXPECT_TRUE(f->m_valueOn);
        EXPECT_EQ(f->m_valueType, 1);
        EXPECT_DOUBLE_EQ(f->m_valueOffset, 1);
        EXPECT_DOUBLE_EQ(f->m_valueScale, 3);
        EXPECT_TRUE(f->m_timeOn);
        EXPECT_EQ(f->m_timeType, 0);
        EXPECT_DOUBLE_EQ(f->m_timeShift, -1e-3);
        EXPECT_DOUBLE_EQ(f->m_timeScale, -1);

        // Transforms off: their parameters read as identity, the edits aside.
        const int again = Execute(
            b.form,
            [&] {
                Check(b.form, "ValueCheckBox", false);
                Check(b.form, "TimeCheckBox", false);
                PickKind(b.form, 3);
                Type(b.form, "IntervalFromEdit", "1m");
                Type(b.form, "IntervalToEdit", "1.5m");
            },
            shown, open);
        EXPECT_EQ(again, ui::mrOk);
        EXPECT_EQ(f->m_kind, 3);
        EXPECT_NEAR(f->m_left[3], 1e-3, 1e-15);
        EXPECT_NEAR(f->m_right[3], 1.5e-3, 1e-15);
        EXPECT_FALSE(f->m_valueOn);
        EXPECT_DOUBLE_EQ(f->m_valueOffset, 0);
        EXPECT_DOUBLE_EQ(f->m_valueScale, 1);
        EXPECT_FALSE(f->m_timeOn);
        EXPECT_DOUBLE_EQ(f->m_timeShift, 0);
        EXPECT_DOUBLE_EQ(f->m_timeScale, 1);
    });
}

TEST(ConvertTracesForm, IntervalEditsAreEnabledOnlyForSelectionAndShowTheKindsEnds)
{
    struct Case {
        int kind;
        double left, right;
        bool enabled;
    };
    WithProgram([] {
        Bound b;
        // Bound leaves kind 3 alone. These ends differ from those of the other kinds, so a text
        // left over from another kind cannot pass for them.
        b.form->m_left[3] = 4e-3;
        b.form->m_right[3] = 5e-3;
        const std::vector<Case> cases = {
            {0, 1e-3, 3e-3, false}, {1, 0, 10e-3, false}, {2, 0.5e-3, 2.123456789e-3, false}, {3, 4e-3, 5e-3, true}};
        guitest::ShowAnd(b.form, [&] {
            auto* from = Find<QLineEdit>(b.form, "IntervalFromEdit");
            auto* to = Find<QLineEdit>(b.form, "IntervalToEdit");
            for (const Case& c : cases) {
                SCOPED_TRACE(c.kind);
                PickKind(b.form, c.kind);
                // The edits are compared as text with 6 significant digits, so the end
                // 2.123456789e-3 is expected as 2.12346 thousandths.
                EXPECT_EQ(from->text().toStdString(), sprintf3(c.left, 6).str());
                EXPECT_EQ(to->text().toStdString(), sprintf3(c.right, 6).str());
                EXPECT_EQ(from->isEnabled(), c.enabled);
                EXPECT_EQ(to->isEnabled(), c.enabled);
            }
            QTest::mouseClick(Find<QPushButton>(b.form, "CloseBtn"), Qt::LeftButton);
        });
    });
}

TEST(ConvertTracesForm, ResetShowsAllDataAndClearsTheTransforms)
{
    WithProgram([] {
        Bound b;
        guitest::ShowAnd(b.form, [&] {
            // Moves the controls away from their reset state first; a reset from the defaults
            // would prove nothing.
            PickKind(b.form, 3);
            Check(b.form, "ValueCheckBox", true);
            Check(b.form, "TimeCheckBox", true);
            Find<QComboBox>(b.form, "ValueTypeComboBox")->setCurrentIndex(1);
            Find<QComboBox>(b.form, "TimeTypeComboBox")->setCurrentIndex(1);
            // 7 differs from both defaults, 0 and 1.0, so an edit that ResetBtn misses shows up.
            for (const char* edit : {"ValueOffsetEdit", "ValueScaleEdit", "TimeShiftEdit", "TimeScaleEdit"})
                Type(b.form, edit, "7");
            QTest::mouseClick(Find<QToolButton>(b.form, "ResetBtn"), Qt::LeftButton);
            EXPECT_EQ(Find<QComboBox>(b.form, "IntervalComboBox")->currentText(), QStringLiteral("All data"));
            EXPECT_FALSE(Find<QLineEdit>(b.form, "IntervalFromEdit")->isEnabled());
            EXPECT_EQ(Find<QLineEdit>(b.form, "IntervalFromEdit")->text().toStdString(), sprintf3(0.5e-3, 6).str());
            EXPECT_FALSE(Find<QCheckBox>(b.form, "ValueCheckBox")->isChecked());
            EXPECT_FALSE(Find<QCheckBox>(b.form, "TimeCheckBox")->isChecked());
            EXPECT_EQ(Find<QComboBox>(b.form, "ValueTypeComboBox")->currentIndex(), 0);
            EXPECT_EQ(Find<QComboBox>(b.form, "TimeTypeComboBox")->currentIndex(), 0);
            // Compared as text, so a scale that reads 1 instead of 1.0 fails.
            const std::vector<std::pair<const char*, const char*>> edits = {
                {"ValueOffsetEdit", "0"}, {"ValueScaleEdit", "1.0"}, {"TimeShiftEdit", "0"}, {"TimeScaleEdit", "1.0"}};
            for (const auto& [name, text] : edits)
                EXPECT_EQ(Find<QLineEdit>(b.form, name)->text().toStdString(), text) << name;
            QTest::mouseClick(Find<QPushButton>(b.form, "CloseBtn"), Qt::LeftButton);
        });
    });
}

}  // namespace convert_traces_form_test
