// The math trace editor bound to a document's result views, driven by its
// controls: what it shows for each function and interval, when OK may
// close it, the trace names picked into an expression, and numbers that
// do not parse.

#include "GuiTest.h"

#include "Action.h"
#include "Data.h"
#include "Doc.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Modal.h"
#include "Trace.h"
#include "TraceOperEdit.h"
#include "Tran.h"
#include "TranCurs.h"
#include "Traces.h"
#include "globals.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace trace_oper_edit_test {

using guitest::ModalRecorder;
using guitest::Pick;
using guitest::ShowAnd;
using guitest::WithProgram;

// A trace of the view's store named name, with a few samples.
CTrace* AddTrace(CTraces* traces, const char* name, int type = ttV)
{
    auto* t = new CTrace(traces);
    t->m_type = type;
    t->m_cmpId = 1;
    t->m_expr = name;
    traces->Add(t);
    CData* d = t->CreateRunData(true);
    // The samples run from 0 to 4 ms with values 0 to 4, so cursors at 1 ms and 3 ms fall inside
    // the data.
    for (int i = 0; i <= 4; ++i)
        d->AddDataPoint(i * 1e-3, i);
    return t;
}

// A document whose transient view holds V(a), V(b) and V(c), with its
// cursors at 1 ms and 3 ms.
struct Doc {
    // The store is filled before CreateRun is called, and the cursors are placed after it, so 1 ms
    // and 3 ms are the last positions written before a test opens the dialog.
    Doc()
    {
        traces = doc.m_doc->m_tran->m_traces;
        doc.m_doc->dc = false;
        for (const char* name : {"V(a)", "V(b)", "V(c)"})
            AddTrace(traces, name);
        view = doc.m_tranGuiTran;
        view->CreateRun();
        view->m_cursor1->m_pos = 1e-3;
        view->m_cursor2->m_pos = 3e-3;
    }
    // traces and view are borrowed pointers into doc, set in the constructor body. They are usable
    // only while this struct lives.
    CGuiDoc doc;
    CTraces* traces = nullptr;
    CGuiTran* view = nullptr;
};

// The one dialog instance, shared by all tests and by all rows of a table-driven test. The global
// is read at each call, and the tests call this only inside WithProgram. Since the form is reused,
// InitTraceOperEdit must run before each showing.
TTraceOperEditForm& Form()
{
    return *TraceOperEditForm;
}

// Keeps the list's order, so comparing with a QStringList checks order and count as well as the
// names.
QStringList Items(const QComboBox* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    return items;
}

// Asks about visibility relative to the form, so the answer depends on the widget and the parents
// between it and the form, not on whether the form itself is on screen. A control inside a hidden
// panel counts as hidden.
bool Shown(const QWidget* w)
{
    return w->isVisibleTo(&Form());
}

std::string Text(const QLineEdit* edit)
{
    return edit->text().toStdString();
}

// The actions are updated first so that the button's enabled state matches what was just typed or
// picked. A disabled button ignores the click, and the dialog then stays open, which the callers
// can test for.
void ClickOk()
{
    ui::UpdateActionsNow();
    QTest::mouseClick(Form().OkBtn, Qt::LeftButton);
}

// Walks through the function list in a single showing, so each pick must also undo what the
// previous one displayed. Several functions share a panel: going from Counter to F-V converter
// must leave CounterFunctionPanel up.
TEST(TraceOperEdit, EachFunctionShowsItsSourceAndOnePanel)
{
    struct Case {
        const char* function;
        // A pointer to member rather than a widget, because the table is built before WithProgram
        // runs and the form is first fetched inside it.
        QWidget* TTraceOperEditForm::*panel;
    };
    const std::vector<Case> cases{
        {"Function", &TTraceOperEditForm::NoneFunctionPanel},
        {"Min", &TTraceOperEditForm::MinFunctionPanel},
        {"Max", &TTraceOperEditForm::MaxFunctionPanel},
        {"Mean", &TTraceOperEditForm::MeanFunctionPanel},
        {"RMS", &TTraceOperEditForm::NoneFunctionPanel},
        {"SD", &TTraceOperEditForm::NoneFunctionPanel},
        {"Integral", &TTraceOperEditForm::NoneFunctionPanel},
        {"LPF", &TTraceOperEditForm::FilterFunctionPanel},
        {"HPF", &TTraceOperEditForm::FilterFunctionPanel},
        {"Moving Average", &TTraceOperEditForm::MovFunctionPanel},
        {"Moving RMS", &TTraceOperEditForm::MovFunctionPanel},
        {"Moving SD", &TTraceOperEditForm::MovFunctionPanel},
        {"Regression", &TTraceOperEditForm::RegrFunctionPanel},
        {"Counter", &TTraceOperEditForm::CounterFunctionPanel},
        {"F-V converter", &TTraceOperEditForm::CounterFunctionPanel},
        {"T-V converter", &TTraceOperEditForm::CounterFunctionPanel},
    };
    WithProgram([&] {
        Doc d;
        TTraceOperEditForm& f = Form();
        f.InitTraceOperEdit(d.view, nullptr);
        EXPECT_EQ(f.windowTitle().toStdString(), "Add trace");
        // Guards the table: a function added to the list without a row here fails the test instead
        // of going unchecked.
        ASSERT_EQ(f.TypeComboBox->count(), static_cast<int>(cases.size()));
        ShowAnd(&f, [&] {
            for (const Case& c : cases) {
                SCOPED_TRACE(c.function);
                Pick(f.TypeComboBox, c.function);
                const bool expression = std::string(c.function) == "Function";
                EXPECT_EQ(Shown(f.FunctionComboBox), expression);
                EXPECT_EQ(Shown(f.FunctionLabel), expression);
                EXPECT_EQ(Shown(f.TraceComboBox), !expression);
                EXPECT_EQ(Shown(f.TraceLabel), !expression);
                // All eight panels are compared with the expected one, so a panel left over from
                // the previous pick fails just as a missing one does. For LPF, FilterFunctionPanel
                // must be shown and the other seven hidden.
                for (QWidget* panel : {f.NoneFunctionPanel, f.MinFunctionPanel, f.MaxFunctionPanel,
                                       f.MeanFunctionPanel, f.FilterFunctionPanel, f.MovFunctionPanel,
                                       f.RegrFunctionPanel, f.CounterFunctionPanel})
                    EXPECT_EQ(Shown(panel), panel == f.*c.panel) << panel->objectName().toStdString();
            }
            f.CancelBtn->click();
        });
    });
}

// The trace list keeps its current item while hidden. After Min, V(b), Function and Min again, OK
// must hand back V(b) without a second pick.
TEST(TraceOperEdit, MinToFunctionHidesTheTraceListAndBackKeepsTheChoice)
{
    WithProgram([] {
        Doc d;
        TTraceOperEditForm& f = Form();
        f.InitTraceOperEdit(d.view, nullptr);
        EXPECT_EQ(Items(f.TraceComboBox), (QStringList{"V(a)", "V(b)", "V(c)"}));
        ShowAnd(&f, [&] {
            Pick(f.TypeComboBox, "Min");
            Pick(f.TraceComboBox, "V(b)");
            EXPECT_TRUE(Shown(f.TraceComboBox));
            EXPECT_FALSE(Shown(f.FunctionComboBox));
            Pick(f.TypeComboBox, "Function");
            EXPECT_FALSE(Shown(f.TraceComboBox));
            EXPECT_TRUE(Shown(f.FunctionComboBox));
            Pick(f.TypeComboBox, "Min");
            EXPECT_EQ(f.TraceComboBox->currentText().toStdString(), "V(b)");
            ClickOk();
        });
        // The form's result members are read after the dialog has closed. For a function other
        // than Function, the expression is the name of the chosen trace.
        EXPECT_EQ(f.m_function, tfMin);
        EXPECT_EQ(f.m_expression.str(), "V(b)");
    });
}

// Goes through the four intervals in one showing, then reopens the dialog to see what was kept.
// The order of the picks matters, because Selection takes over the ends that an earlier pick
// loaded.
TEST(TraceOperEdit, CursorsAndScreenAreShownReadOnlySelectionIsEditable)
{
    WithProgram([] {
        Doc d;
        double screenLeft = 0, screenRight = 0;
        // The screen's ends are taken from the view itself, so the test depends on no particular
        // zoom.
        d.view->GetScreen(screenLeft, screenRight);
        TTraceOperEditForm& f = Form();
        f.InitTraceOperEdit(d.view, nullptr);
        // The edit's face away from its text: button face when fixed.
        const auto face = [](QLineEdit* e) {
            // Rendering the edit gives the colour really painted, which a look at its palette or
            // enabled flag would not prove.
            const QImage image = e->grab().toImage();
            return image.pixelColor(image.width() - 6, image.height() / 2);
        };
        ShowAnd(&f, [&] {
            const QColor window = f.palette().color(QPalette::Base);
            const QColor button = f.palette().color(QPalette::Button);
            // If the style used one colour for both roles, the face checks below could not tell a
            // fixed edit from an editable one.
            ASSERT_NE(window, button);

            Pick(f.RangeComboBox, "Cursors");
            // The expected text is made with sprintf3 instead of being spelled out, so the check
            // is on the value shown and not on a particular notation.
            EXPECT_EQ(Text(f.LeftEdit), sprintf3(1e-3, 6).str());
            EXPECT_EQ(Text(f.RightEdit), sprintf3(3e-3, 6).str());
            EXPECT_FALSE(f.LeftEdit->isEnabled());
            EXPECT_FALSE(f.RightEdit->isEnabled());
            EXPECT_EQ(face(f.LeftEdit), button);

            Pick(f.RangeComboBox, "Screen");
            EXPECT_EQ(Text(f.LeftEdit), sprintf3(screenLeft, 6).str());
            EXPECT_EQ(Text(f.RightEdit), sprintf3(screenRight, 6).str());
            EXPECT_FALSE(f.RightEdit->isEnabled());

            // Screen has just replaced the ends, so Cursors is picked again to make 1 ms and 3 ms
            // the last ones loaded before All data blanks the edits.
            Pick(f.RangeComboBox, "Cursors");
            Pick(f.RangeComboBox, "All data");
            EXPECT_EQ(Text(f.LeftEdit), "");
            EXPECT_EQ(Text(f.RightEdit), "");
            EXPECT_FALSE(f.LeftEdit->isEnabled());

            // Selection starts from the ends Cursors loaded.
            Pick(f.RangeComboBox, "Selection");
            EXPECT_EQ(Text(f.LeftEdit), sprintf3(1e-3, 6).str());
            EXPECT_EQ(Text(f.RightEdit), sprintf3(3e-3, 6).str());
            EXPECT_TRUE(f.LeftEdit->isEnabled());
            EXPECT_TRUE(f.RightEdit->isEnabled());
            EXPECT_EQ(face(f.LeftEdit), window);
            // Only the left end is typed, with m for milli: 1.5m must come back as 1.5e-3, while
            // the right end comes back from the text that was loaded.
            f.LeftEdit->setText("1.5m");
            // In Function mode OK stays disabled while the expression is empty, so one is needed
            // to close the dialog.
            f.FunctionComboBox->setEditText("2*V(a)");
            ClickOk();
        });
        EXPECT_EQ(f.m_range, 3);
        // The ends have been through text and back, so they are compared with a small tolerance
        // rather than bit for bit.
        EXPECT_NEAR(f.m_left, 1.5e-3, 1e-15);
        EXPECT_NEAR(f.m_right, 3e-3, 1e-15);

        // All data leaves the ends as they were.
        f.InitTraceOperEdit(d.view, nullptr);
        // Starting a new trace does not reset the interval: it opens on the one last accepted.
        EXPECT_EQ(f.RangeComboBox->currentText().toStdString(), "Selection");
        ShowAnd(&f, [&] {
            Pick(f.RangeComboBox, "All data");
            f.FunctionComboBox->setEditText("t");
            ClickOk();
        });
        // Range 2 is All data, as 3 was Selection. The edits were blank when OK was clicked, so
        // they cannot have been parsed: a blank end under Selection is reported as invalid.
        EXPECT_EQ(f.m_range, 2);
        EXPECT_NEAR(f.m_left, 1.5e-3, 1e-15);
        EXPECT_NEAR(f.m_right, 3e-3, 1e-15);
    });
}

// Which input counts depends on the function: Function looks at the expression, the others at the
// trace. The row with RMS and 2*V(a) shows that a leftover expression does not enable OK when no
// trace is chosen.
TEST(TraceOperEdit, OkNeedsAnExpressionOrATrace)
{
    struct Case {
        const char* function;
        const char* expression;  // Function only
        const char* trace;       // the others; empty: none chosen
        bool enabled;
    };
    const std::vector<Case> cases{
        {"Function", "", "", false},
        {"Function", "2*V(a)", "", true},
        {"Min", "", "", false},
        {"RMS", "2*V(a)", "", false},
        {"RMS", "", "V(c)", true},
    };
    WithProgram([&] {
        Doc d;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.function) + " '" + c.expression + "' '" + c.trace + "'");
            TTraceOperEditForm& f = Form();
            // Each row starts from a fresh Init, since the shared form would otherwise carry over
            // the text or trace of the row before.
            f.InitTraceOperEdit(d.view, nullptr);
            const int result = ShowAnd(&f, [&] {
                Pick(f.TypeComboBox, c.function);
                f.FunctionComboBox->setEditText(QString::fromLatin1(c.expression));
                // A new trace opens with no current item in the trace list, so skipping the pick
                // leaves none chosen.
                if (*c.trace)
                    Pick(f.TraceComboBox, c.trace);
                ClickOk();
                EXPECT_EQ(f.OkBtn->isEnabled(), c.enabled);
                // An accepted click has already closed the dialog here. A refused one leaves it
                // open, and Cancel then has to end the showing.
                EXPECT_EQ(f.isVisible(), !c.enabled);
                if (f.isVisible())
                    f.CancelBtn->click();
            });
            EXPECT_EQ(result, c.enabled ? ui::mrOk : ui::mrCancel);
        }
    });
}

// The lists are filled by InitTraceOperEdit from the view it is given, so they can be read without
// showing the dialog.
TEST(TraceOperEdit, AnAcViewOffersFunctionMinAndMax)
{
    WithProgram([] {
        CGuiDoc doc;
        CTraces* traces = doc.m_doc->m_freq->m_traces;
        AddTrace(traces, "V(out)");
        TTraceOperEditForm& f = Form();
        f.InitTraceOperEdit(doc.m_freqGuiTran, nullptr);
        EXPECT_EQ(Items(f.TypeComboBox), (QStringList{"Function", "Min", "Max"}));
        EXPECT_EQ(Items(f.TraceComboBox), (QStringList{"V(out)"}));
    });
}

TEST(TraceOperEdit, EditingATraceShowsItsSettingsAndListsTheOthers)
{
    WithProgram([] {
        Doc d;
        // The math trace takes V(b) as its source and sits in the same store as the other three,
        // so the dialog must leave it out of its own source list.
        CTrace* math = AddTrace(d.traces, "V(b)", ttMath);
        math->m_name = "Count";
        math->m_function = tfCounter;
        math->m_threshold = 1.25;
        math->m_edge = 1;
        math->m_range = 2;
        math->m_window = 0.5;
        TTraceOperEditForm& f = Form();
        f.InitTraceOperEdit(d.view, math);
        // The title uses the trace's m_name, not its expression V(b).
        EXPECT_EQ(f.windowTitle().toStdString(), "Edit trace: Count");
        EXPECT_EQ(Items(f.TraceComboBox), (QStringList{"V(a)", "V(b)", "V(c)"}));
        EXPECT_EQ(f.TraceComboBox->currentText().toStdString(), "V(b)");
        EXPECT_EQ(f.TypeComboBox->currentText().toStdString(), "Counter");
        EXPECT_EQ(Text(f.ThresholdEdit), sprintf3(1.25, 3).str());
        // Edge 1 is Down and 0 is Up, which is what picking Up returns below.
        EXPECT_EQ(f.EdgeComboBox->currentText().toStdString(), "Down");
        EXPECT_EQ(Text(f.WindowEdit), sprintf3(0.5, 6).str());
        EXPECT_EQ(f.RangeComboBox->currentText().toStdString(), "All data");
        ShowAnd(&f, [&] {
            EXPECT_TRUE(Shown(f.CounterFunctionPanel));
            f.ThresholdEdit->setText("600m");
            Pick(f.EdgeComboBox, "Up");
            ClickOk();
        });
        EXPECT_EQ(f.m_function, tfCounter);
        EXPECT_EQ(f.m_expression.str(), "V(b)");
        EXPECT_DOUBLE_EQ(f.m_threshold, 0.6);
        EXPECT_EQ(f.m_edge, 0);
        EXPECT_DOUBLE_EQ(f.m_window, 0.5);
        // The dialog changes no trace.
        EXPECT_DOUBLE_EQ(math->m_threshold, 1.25);

        // A new trace starts from the document's logic threshold.
        d.doc.m_doc->thr = 1.65;
        f.InitTraceOperEdit(d.view, nullptr);
        EXPECT_EQ(Text(f.ThresholdEdit), sprintf3(1.65, 3).str());
        EXPECT_EQ(f.TypeComboBox->currentText().toStdString(), "Function");
        EXPECT_EQ(f.TraceComboBox->currentIndex(), -1);
        // With no trace being edited nothing is left out, so the math trace is listed beside the
        // three voltages.
        EXPECT_EQ(Items(f.TraceComboBox).size(), 4);
    });
}

// Picking from the list must insert into the expression instead of replacing it. With the caret at
// 2 in 1+*2, V(b) goes between + and *, and the caret ends behind it at 2 + 4 = 6.
TEST(TraceOperEdit, APickedNameGoesInAtTheCaret)
{
    WithProgram([] {
        Doc d;
        TTraceOperEditForm& f = Form();
        f.InitTraceOperEdit(d.view, nullptr);
        ShowAnd(&f, [&] {
            QLineEdit* line = f.FunctionComboBox->lineEdit();
            f.FunctionComboBox->setEditText("1+*2");
            // Setting the text moves the caret to the end, so the position has to be set
            // afterwards.
            line->setCursorPosition(2);
            f.FunctionComboBox->showPopup();
            QAbstractItemView* view = f.FunctionComboBox->view();
            const int row = f.FunctionComboBox->findText("V(b)");
            ASSERT_GE(row, 0);
            const QRect item = view->visualRect(view->model()->index(row, 0));
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
            // An editable combo box puts the picked item in place of the whole line, so the text
            // is checked only once the form's timer has stopped.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !f.FunctionTimer->isActive(); }));
            EXPECT_EQ(f.FunctionComboBox->currentText().toStdString(), "1+V(b)*2");
            EXPECT_EQ(line->cursorPosition(), 6);
            // A selection left on the inserted name would make the next typed character overwrite
            // it.
            EXPECT_FALSE(line->hasSelectedText());
            ClickOk();
        });
        EXPECT_EQ(f.m_expression.str(), "1+V(b)*2");
    });
}

// A failed OK must store nothing, not even the function or range that were valid, and correcting
// the text in the same showing must then succeed.
TEST(TraceOperEdit, ANumberThatDoesNotParseIsReportedAndKeepsTheDialogOpen)
{
    struct Case {
        const char* function;
        const char* range;
        QLineEdit* TTraceOperEditForm::*edit;
        const char* good;
        double TTraceOperEditForm::*value;
        double expected;
    };
    // The function and range are chosen so that the edit under test is one that OK reads. The two
    // ends are typed under Selection, where they are editable.
    const std::vector<Case> cases{
        {"LPF", "Cursors", &TTraceOperEditForm::FilterTCEdit, "2m", &TTraceOperEditForm::m_timeConstant, 2e-3},
        {"Moving RMS", "Cursors", &TTraceOperEditForm::WindowEdit, "20u", &TTraceOperEditForm::m_window, 20e-6},
        {"Counter", "Cursors", &TTraceOperEditForm::ThresholdEdit, "1.2", &TTraceOperEditForm::m_threshold, 1.2},
        {"Min", "Selection", &TTraceOperEditForm::LeftEdit, "0.5m", &TTraceOperEditForm::m_left, 0.5e-3},
        {"Max", "Selection", &TTraceOperEditForm::RightEdit, "4m", &TTraceOperEditForm::m_right, 4e-3},
    };
    WithProgram([&] {
        Doc d;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.function);
            TTraceOperEditForm& f = Form();
            f.InitTraceOperEdit(d.view, nullptr);
            // Read after Init, which may itself set the member, as it does with the threshold.
            const double old = f.*c.value;
            const int oldRange = f.m_range;
            const int result = ShowAnd(&f, [&] {
                Pick(f.TypeComboBox, c.function);
                Pick(f.TraceComboBox, "V(a)");
                Pick(f.RangeComboBox, c.range);
                QLineEdit* edit = f.*c.edit;
                // In turn: not a number, no text at all, and a number too large for a double,
                // whose limit is about 1.8e308.
                for (const char* bad : {"abc", "", "1e999"}) {
                    SCOPED_TRACE(bad);
                    edit->setText(QString::fromLatin1(bad));
                    // A new recorder for each bad text keeps the count at one box per click. It
                    // has to be in place before the click that raises the box.
                    ModalRecorder boxes;
                    ClickOk();
                    ASSERT_EQ(boxes.Shown().size(), 1u);
                    EXPECT_EQ(boxes.Shown()[0].text.toStdString(), "Invalid value");
                    EXPECT_TRUE(f.isVisible());
                    EXPECT_EQ(f.*c.value, old);
                    EXPECT_EQ(f.m_function, tfFunction);
                    EXPECT_EQ(f.m_expression.str(), "");
                    EXPECT_EQ(f.m_range, oldRange);
                }
                edit->setText(QString::fromLatin1(c.good));
                ClickOk();
            });
            EXPECT_EQ(result, ui::mrOk);
            // The tolerance scales with the value: for 20u it is 2e-17, where a fixed 1e-12 would
            // be far looser in proportion.
            EXPECT_NEAR(f.*c.value, c.expected, 1e-12 * c.expected);
        }
    });
}

}  // namespace trace_oper_edit_test
