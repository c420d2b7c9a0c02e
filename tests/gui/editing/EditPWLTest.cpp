/*
 * Drives EditPWLForm with simulated mouse and keys and checks table cells, plot pixels, the
 * returned text and, in one test, a library run on a saved document. The form is shared between
 * the tests, so its m_pwl, m_text and m_guiDoc are set before a showing; ShowAnd then runs a
 * callback on the open dialog, which ends by clicking OK or Cancel, and returns the modal result.
 * The edited text comes back in the form's m_text, the function and its mode in the CPWL behind
 * m_pwl. Scoped handlers answer the file dialogs and message boxes that come up meanwhile.
 */
#include "GuiTest.h"

#include "Cmp.h"
#include "Cmps.h"
#include "Doc.h"
#include "EditPWL.h"
#include "GuiDoc.h"
#include "Main.h"
#include "PWL.h"
#include "PWLPlot.h"
#include "Param.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace edit_pwl_test {

using guitest::Child;
using guitest::ModalRecorder;
using guitest::ShowAnd;
using guitest::WithProgram;

// A characteristic as the resistor's PWL model has it: resistances in the
// table of a current-versus-voltage characteristic.
void ResistorCaptions(CPWL& p, bool inverse = true)
{
    p.SetPWL("V", "R, Ohm", "R(V)", "I(V)");
    // With inverse set the table holds resistances while the characteristic is a current; without
    // it the characteristic is the plain integral of the values, as the plot test expects.
    p.m_inverse = inverse;
}

// Columns, as the tests read them: 0 the marker of the current row, 1 the lower end, 2 the value,
// 3 the upper end.
QTableWidget* Grid()
{
    return Child<QTableWidget>(EditPWLForm, "PWLStringGrid");
}

// Double-clicks the cell and types text into its editor, with Enter when
// enter is set.
void TypeCell(int row, int col, const char* text, bool enter)
{
    // An ASSERT that fails here leaves this helper alone, not the calling test, which goes on with
    // the cell unedited.
    QTableWidget* grid = Grid();
    QTableWidgetItem* item = grid->item(row, col);
    ASSERT_NE(item, nullptr);
    const QPoint at = grid->visualItemRect(item).center();
    // The plain click makes the cell current before the double click opens its editor;
    // currentIndex below relies on that to find the line edit.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(grid->currentIndex()));
    ASSERT_NE(editor, nullptr) << row << "," << col;
    // With the old text selected the first key replaces it; otherwise the new text would be added
    // to it.
    editor->selectAll();
    QTest::keyClicks(editor, QString::fromLatin1(text));
    // Without Enter the editor stays open with its text not yet committed, the state in which
    // OkValidatesACellTypedWithoutEnter clicks OK.
    if (enter) {
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    }
}

std::vector<std::string> Cells(int col)
{
    std::vector<std::string> cells;
    for (int i = 0; i < Grid()->rowCount(); ++i)
        cells.push_back(Grid()->item(i, col)->text().toStdString());
    return cells;
}

// Finds push buttons only; the tool bar's buttons are of another class and have their own helper
// in the tool bar test.
void Click(const char* name)
{
    QTest::mouseClick(Child<QPushButton>(EditPWLForm, name), Qt::LeftButton);
}

// Declared ahead because the longer overload below ends by calling this one.
void Prepare(CPWL& p, const char* text);

// The dialog on p with the resistor's captions, text and function.
void Prepare(CPWL& p, const char* text, const char* function, int mode, bool inverse = true)
{
    ResistorCaptions(p, inverse);
    p.m_approx_text = function;
    p.m_approx_mode = mode;
    Prepare(p, text);
}

// Leaves captions, function and mode of p as they are, so a second showing can keep those of the
// first. The form holds a pointer to p, which therefore has to outlive the showing. m_guiDoc is
// cleared because the form may still hold the document of an earlier test.
void Prepare(CPWL& p, const char* text)
{
    EditPWLForm->m_pwl = &p;
    EditPWLForm->m_text = text;
    EditPWLForm->m_guiDoc = nullptr;
}

// Whether a pixel within one of (x, y) has the colour.
bool Near(const QImage& image, int x, int y, QRgb colour)
{
    // One pixel of slack each way absorbs rounding differences between the expected position and
    // the drawn line.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const QPoint p(x + dx, y + dy);
            // The bounds test comes first, since a pixel outside the image must not be read; the
            // masks drop the alpha byte so that only red, green and blue are compared.
            if (image.rect().contains(p) && (image.pixel(p) & 0xFFFFFF) == (colour & 0xFFFFFF))
                return true;
        }
    return false;
}

// The shown dialog's plot as the Image menu saves it, with its plot areas
// and the pixel column of an x on either.
struct Picture {
    QImage image;
    // value is the area of the table's values, chr that of the characteristic, which is the
    // integral of the values.
    TRect value, chr;
    double x0 = 0, x1 = 1;
    int Column(const TRect& r, double x) const
    {
        // Maps x0 to the left edge and x1 to the right one, with 0.5 to round to the nearest
        // column. With r from 10 to 310 and x from -1.5 to 1.5, x = 0.5 gives 2 * 300 / 3 + 10 +
        // 0.5 = 210.5, so column 210.
        return static_cast<int>((x - x0) * (r.right - r.left) / (x1 - x0) + r.left + 0.5);
    }
};

Picture Shoot(bool error)
{
    // Set before the image is taken, as it decides whether the error curve is in it.
    Child<QCheckBox>(EditPWLForm, "ErrorCheckBox")->setChecked(error);
    Picture p;
    p.image = EditPWLForm->PlotImage();
    const pwl::CTable& t = EditPWLForm->m_table;
    // The areas are computed for the size of the image just taken, and the second argument asks
    // for two plots when there is a caption for the integral. The x range comes from the form's
    // table, so the dialog must have been filled by then.
    pwl::PlotRects({0, 0, p.image.width(), p.image.height()}, !t.m_captions.integral.IsEmpty(), p.value, p.chr);
    p.x0 = t.m_approx.m_xMin;
    p.x1 = t.m_approx.m_xMax;
    return p;
}

}  // namespace edit_pwl_test

// Makes the same edits twice and leaves once by OK and once by Cancel. OK has to give back the new
// text, function and mode; Cancel has to leave all three at what Prepare set.
TEST(EditPWL, OkWritesTheEditedTextAndFunctionCancelNothing)
{
    using namespace edit_pwl_test;
    struct Case {
        const char* button;
        int result;
        const char* text;
        const char* function;
        int mode;
    };
    const Case cases[] = {
        {"OkBtn", ui::mrOk, "3,0,5,1,4", "x*x*x", 0},
        {"CancelBtn", ui::mrCancel, "2,1,3,0,4", "x*x", 1},
    };
    WithProgram([&] {
        guitest::StopStartUpTimers();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.button);
            CPWL p;
            Prepare(p, "2,1,3,0,4", "x*x", 1);
            const int result = ShowAnd(EditPWLForm, [&] {
                // The text lists a value and its upper end in turn, with the last value open to
                // infinity: 2 up to 1, 3 up to 0, then 4. The table sorts by the ends, so the rows
                // are 3 up to 0, 2 from 0 to 1 and 4 beyond.
                EXPECT_EQ(Cells(1), (std::vector<std::string>{"-inf", "0", "1"}));
                EXPECT_EQ(Cells(2), (std::vector<std::string>{"3", "2", "4"}));
                EXPECT_EQ(Grid()->horizontalHeaderItem(2)->text().toStdString(), "R, Ohm");
                EXPECT_EQ(Grid()->horizontalHeaderItem(3)->text().toStdString(), "To, V");
                // Row 1 is the value 2 between 0 and 1. With 5 in its place the text OK writes is
                // 3,0,5,1,4, in the order of the rows and not of the original text.
                TypeCell(1, 2, "5", true);
                EXPECT_EQ(Cells(2), (std::vector<std::string>{"3", "5", "4"}));
                Child<QLineEdit>(EditPWLForm, "FunctionEdit")->setText(QStringLiteral("x*x*x"));
                // Moves the mode from 1 to 0; the other entry, I(V), is mode 1.
                guitest::Pick(Child<QComboBox>(EditPWLForm, "FunctionComboBox"), "R(V)");
                Click(c.button);
            });
            EXPECT_EQ(result, c.result);
            EXPECT_EQ(EditPWLForm->m_text.str(), c.text);
            EXPECT_EQ(p.m_approx_text.str(), c.function);
            EXPECT_EQ(p.m_approx_mode, c.mode);
        }
    });
}

// A cell still open in its editor when OK is clicked must be read and checked as if Enter had been
// pressed: a good entry ends up in the text, a bad one brings up a box and keeps the dialog open.
TEST(EditPWL, OkValidatesACellTypedWithoutEnter)
{
    using namespace edit_pwl_test;
    struct Case {
        const char* text;
        int row, col;
        const char* typed;
        const char* written;  // empty: refused, the dialog stays open
        const char* error;
    };
    // Entries are expressions, so 1+1 is stored as 2. In the second case the end of the first row
    // goes from 1 to 6, past the next end at 4, so the rows change places: 3 up to 4, 2 up to 6,
    // then 5.
    const Case cases[] = {
        {"2,1,3", 0, 3, "1+1", "2,2,3", ""},
        {"2,1,3,4,5", 0, 3, "6", "3,4,2,6,5", ""},
        {"2,1,3", 0, 2, "2*3", "6,1,3", ""},
        {"2,1,3", 0, 3, "-1", "", "To <= 0"},
        {"2,1,3", 0, 2, "0", "", "Zero value not allowed"},
    };
    WithProgram([&] {
        guitest::StopStartUpTimers();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed);
            CPWL p;
            Prepare(p, c.text, "", 0);
            std::vector<guitest::ShownBox> shown;
            bool stayed = false;
            const int result = ShowAnd(EditPWLForm, [&] {
                TypeCell(c.row, c.col, c.typed, false);
                {
                    // Lives for the click on OK alone, so the boxes counted are those of the
                    // validation; they are copied out because the recorder ends with the block.
                    ModalRecorder boxes;
                    Click("OkBtn");
                    shown = boxes.Shown();
                }
                stayed = EditPWLForm->isVisible();
                // A refused OK leaves the dialog open, so it is closed by Cancel and the result
                // checked below is mrCancel.
                if (stayed)
                    Click("CancelBtn");
            });
            if (*c.written) {
                EXPECT_EQ(result, ui::mrOk);
                EXPECT_EQ(EditPWLForm->m_text.str(), c.written);
                EXPECT_TRUE(shown.empty());
            } else {
                EXPECT_TRUE(stayed);
                EXPECT_EQ(result, ui::mrCancel);
                EXPECT_EQ(EditPWLForm->m_text.str(), c.text);
                ASSERT_EQ(shown.size(), 1u);
                EXPECT_EQ(shown[0].text.toStdString(), c.error);
            }
        }
    });
}

// Looks for the curves in the image at positions worked out by hand from small tables: blue for
// the values, green for the characteristic, magenta for the error of the function against the
// table.
TEST(EditPWL, PlotShowsValuesCharacteristicAndError)
{
    using namespace edit_pwl_test;
    const QRgb blue = qRgb(0, 0, 255), green = qRgb(0, 128, 0), magenta = qRgb(255, 0, 255);
    WithProgram([&] {
        guitest::StopStartUpTimers();
        CPWL p;
        Prepare(p, "1,1,2", "2*x", 1, false);
        ShowAnd(EditPWLForm, [&] {
            const Picture s = Shoot(true);
            EXPECT_NEAR(s.x1, 1.5015015015, 1e-9);
            // Values 1 on [0, 1], 2 beyond: range -0.2 .. 2.2.
            for (const auto& [x, v] : std::vector<std::pair<double, double>>{{0.5, 1}, {-0.5, 1}, {1.25, 2}})
                EXPECT_TRUE(Near(s.image, s.Column(s.value, x), pwl::PlotRow(s.value, v, -0.2, 2.2), blue)) << x;
            // F = x to 1, then 1 + 2 (x - 1): range +-M with M = F(xMax).
            const double m = 1 + 2 * (s.x1 - 1), lo = -m - 0.2 * m, hi = m + 0.2 * m;
            // With xMax near 1.5015, M is 1 + 2 * 0.5015 = 2.003 and the range about +-2.4036. At
            // 1.25 the curve is 1 + 2 * 0.25 = 1.5. The table has no end at or below 0, so it is
            // taken as symmetric and F(-0.5) is -F(0.5).
            for (const auto& [x, f] : std::vector<std::pair<double, double>>{{0.5, 0.5}, {-0.5, -0.5}, {1.25, 1.5}})
                EXPECT_TRUE(Near(s.image, s.Column(s.chr, x), pwl::PlotRow(s.chr, f, lo, hi), green)) << x;
            // The error of 2x against the table is 0 only from 1 on.
            EXPECT_FALSE(Near(s.image, s.Column(s.chr, 0.5), pwl::PlotRow(s.chr, 0, lo, hi), magenta));
            // The error is the characteristic less the function: F(0.5) - 2 * 0.5 = 0.5 - 1 =
            // -0.5, drawn on the scale of the characteristic.
            EXPECT_TRUE(Near(s.image, s.Column(s.chr, 0.5), pwl::PlotRow(s.chr, -0.5, lo, hi), magenta));
            Click("CancelBtn");
        });

        // An exact table: the error lies on the zero row.
        Prepare(p, "2");
        // p still has the function 2*x and its mode from the first showing. The one value 2
        // integrates to 2x, the function itself, so the difference is 0 throughout.
        ShowAnd(EditPWLForm, [&] {
            const Picture s = Shoot(true);
            double lo = 0, hi = 0;
            // Asks for the vertical range from the code under test instead of working it out, as
            // the row of zero is the point here and not the scale.
            pwl::CharRange(EditPWLForm->m_table, lo, hi);
            for (double x : {-0.8, -0.3, 0.4, 0.9})
                EXPECT_TRUE(Near(s.image, s.Column(s.chr, x), pwl::PlotRow(s.chr, 0, lo, hi), magenta)) << x;
            Click("CancelBtn");
        });

        // One caption: one plot; an infinite value rises to the top edge.
        CPWL single;
        single.SetPWL("V", "K", "K(V)", "");
        Prepare(single, "1,1,inf");
        ShowAnd(EditPWLForm, [&] {
            const Picture s = Shoot(false);
            // The value is 1 up to x = 1 and infinite beyond, so the line climbs in the column of
            // x = 1; two rows below the top edge it must still be there.
            EXPECT_TRUE(Near(s.image, s.Column(s.value, 1), s.value.top + 2, blue));
            EXPECT_FALSE(Child<QCheckBox>(EditPWLForm, "DataPointsCheckBox")->isEnabled());
            Click("CancelBtn");
        });
    });
}

// Takes a component through the whole round: approximate x^3 in the dialog, store the text, save,
// reopen, and let the library simulate the file. The current it returns must be that of the table
// the dialog showed.
TEST(EditPWL, ApproximationOfTheFixtureRunsInTheLibrary)
{
    using namespace edit_pwl_test;
    WithProgram([] {
        guitest::FreshDocuments();
        ASSERT_TRUE(MainForm->OpenGuiDocMain(guitest::Fixture("Edit_pwl.zq9").c_str(), false));
        CGuiDoc* doc = MainForm->m_activeGuiDoc;
        ASSERT_NE(doc, nullptr);
        CCmp* r1 = doc->m_doc->m_cmps->GetCmp(AnsiString("R1"));
        ASSERT_NE(r1, nullptr);
        // The resistor's "pwl" row, as the components window's Edit button
        // hands it over.
        CParam* row = r1->GetParams();
        ASSERT_NE(row, nullptr);
        // The cast below rests on this check: m_ptr is untyped and leads to an AnsiString for the
        // row named pwl.
        ASSERT_EQ(std::string(row->m_name), "pwl");
        auto* text = static_cast<AnsiString*>(row->m_ptr);
        EditPWLForm->setWindowTitle(QStringLiteral("R1.pwl"));
        // The form works on the component's own m_pwl, so OK puts the function and mode straight
        // into the document, while the text has to be copied back by the caller.
        EditPWLForm->m_pwl = &r1->m_pwl;
        EditPWLForm->m_text = *text;
        EditPWLForm->m_guiDoc = doc;
        // Filled while the dialog is open and compared after the library run, when the form's
        // table is no longer consulted.
        double expected = 0, largest = 0;
        const int result = ShowAnd(EditPWLForm, [&] {
            // The function is meant as the current, although the table itself stores resistances.
            guitest::Pick(Child<QComboBox>(EditPWLForm, "FunctionComboBox"), "I(V)");
            auto* function = Child<QLineEdit>(EditPWLForm, "FunctionEdit");
            function->clear();
            QTest::keyClicks(function, QStringLiteral("x*x*x"));
            auto* to = Child<QLineEdit>(EditPWLForm, "ApprToEdit");
            to->clear();
            QTest::keyClicks(to, QStringLiteral("2"));
            Child<QComboBox>(EditPWLForm, "ApprIntervalsComboBox")->setEditText(QStringLiteral("10"));
            Click("ApprIntervalBtn");
            const pwl::CTable& t = EditPWLForm->m_table;
            EXPECT_EQ(t.Rows(), 6);
            // The table's current at 1.5, which the library is expected to reproduce at the chosen
            // time.
            expected = t.get_PWL(1.5);
            // Scans 0 to 2 in steps of 0.001, both ends included, for the largest distance between
            // the table's characteristic and x^3. Computing x from the integer i keeps rounding
            // errors from adding up.
            for (int i = 0; i <= 2000; ++i) {
                const double x = i / 1000.0;
                largest = std::max(largest, std::fabs(t.get_PWL(x) - x * x * x));
            }
            // With the variable set to a path, a picture of the filled dialog is saved there;
            // unset, the test does nothing extra.
            if (const char* shot = std::getenv("ZQ9_PWL_SCREENSHOT"))
                EditPWLForm->grab().save(QString::fromLocal8Bit(shot));
            Click("OkBtn");
        });
        ASSERT_EQ(result, ui::mrOk);
        // What the caller does with OK: the text into the row, the
        // document modified (the function fields are in m_pwl already).
        *text = EditPWLForm->m_text;
        doc->Modified();
        guitest::TempFile saved("Edit_pwl_saved.zq9");
        ASSERT_TRUE(doc->SaveGuiDoc(saved.path.c_str())) << doc->m_error.str();

        ASSERT_TRUE(MainForm->OpenGuiDocMain(saved.path.c_str(), false));
        // Looked up anew in the reopened document, so what follows tests what was read from the
        // file and not the objects edited above.
        CCmp* back = MainForm->m_activeGuiDoc->m_doc->m_cmps->GetCmp(AnsiString("R1"));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->m_pwl.m_approx_text.str(), "x*x*x");
        EXPECT_EQ(back->m_pwl.m_approx_mode, 1);
        EXPECT_EQ(back->m_pwl.m_pwl_text.str(), EditPWLForm->m_text.str());

        // Asks for one time, 0.5 ms, and so gets one value: the current of R1 there.
        const std::vector<double> i = guitest::LibraryValues(saved.path, "ZQ9_AddITrace", "R1", 10e-6, {0.5e-3});
        ASSERT_EQ(i.size(), 1u);
        // fabs takes the sign out of the comparison, so the direction in which the trace counts
        // the current does not matter. The tolerance is relative to the expected value.
        EXPECT_NEAR(std::fabs(i[0]), expected, 1e-9 * expected) << guitest::ReadAll(saved.path);
        // The table only approximates the cube, so the deviation must not be 0; the bound in the
        // next check would otherwise allow none.
        EXPECT_GT(largest, 0);
        // 3.375 is 1.5^3. The scan above had 1.5 among its points, at i = 1500, so the deviation
        // there cannot exceed largest.
        EXPECT_LE(std::fabs(std::fabs(i[0]) - 3.375), largest);
    });
}

// One showing carries on from step to step, so each expectation depends on the rows the previous
// command left.
TEST(EditPWL, ToolBarCommandsAndTableFiles)
{
    using namespace edit_pwl_test;
    using V = std::vector<std::string>;
    auto tool = [](const char* name) {
        QTest::mouseClick(Child<QToolButton>(EditPWLForm, name), Qt::LeftButton);
    };
    auto select = [](int row) {
        QTableWidget* grid = Grid();
        // Clicks the value cell, which exists in any row, to make that row the one Plus and Minus
        // act on.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(row, 2)).center());
    };
    WithProgram([&] {
        guitest::StopStartUpTimers();
        guitest::TempFile file("pwl_rows.txt");
        CPWL p;
        p.SetPWL("V", "K", "K(V)", "");
        Prepare(p, "5,-1,6,0,7,1,8");
        ShowAnd(EditPWLForm, [&] {
            tool("SymmBtn");
            // The symmetric view keeps the rows above 0 and hides those up to -1 and 0. They are
            // not lost: going back restores both ends, and the file saved further down has 5 and 6
            // again.
            EXPECT_EQ(Cells(2), (V{"7", "8"}));
            EXPECT_TRUE(Child<QToolButton>(EditPWLForm, "SymmBtn")->isChecked());
            EXPECT_FALSE(Child<QLineEdit>(EditPWLForm, "ApprFromEdit")->isEnabled());
            tool("NonSymmBtn");
            EXPECT_EQ(Cells(3), (V{"-1", "0", "1", "inf"}));
            select(1);  // ends at 0: stays
            tool("MinusBtn");
            EXPECT_EQ(Cells(3), (V{"-1", "0", "1", "inf"}));
            select(3);
            tool("PlusBtn");
            EXPECT_EQ(Cells(3), (V{"-1", "0", "1", "2", "inf"}));
            EXPECT_EQ(Cells(0), (V{"", "", "", "-->", ""}));
            {
                // Answers the save dialog with the path of the temporary file; its scope ends
                // before the next command, which needs another answer.
                ui::ScopedModalHandler save([&](const ui::ModalRequest& r) { return guitest::ChooseFile(r, file.path); });
                tool("SavePWLBtn");
            }
            EXPECT_EQ(guitest::ReadAll(file.path), "5,-1\r\n6,0\r\n7,1\r\n8,2\r\n8,inf\r\n");
            {
                ModalRecorder yes(ui::mrYes);
                tool("ClearBtn");
                ASSERT_EQ(yes.Shown().size(), 1u);
                EXPECT_EQ(yes.Shown()[0].text.toStdString(), "Do you want to delete all data?");
            }
            // The table stays non-symmetric after clearing, so two rows remain, below and above 0,
            // each with the value 1.
            EXPECT_EQ(Cells(1), (V{"-inf", "0"}));
            EXPECT_EQ(Cells(2), (V{"1", "1"}));

            // Lines may end in a bare line feed, and a last line without an end means up to
            // infinity.
            guitest::WriteAll(file.path, "1,2\n5\n");
            {
                ui::ScopedModalHandler open([&](const ui::ModalRequest& r) { return guitest::ChooseFile(r, file.path); });
                tool("OpenPWLBtn");
            }
            EXPECT_EQ(Cells(2), (V{"1", "5"}));
            EXPECT_EQ(Cells(3), (V{"2", "inf"}));
            guitest::WriteAll(file.path, "");
            std::vector<std::string> boxes;
            {
                // The command first asks for a file and then reports the empty one, so the handler
                // tells the two requests apart by class name and records the caption of the
                // second.
                ui::ScopedModalHandler open([&](const ui::ModalRequest& r) {
                    if (r.className == QStringLiteral("TOpenDialog"))
                        return guitest::ChooseFile(r, file.path);
                    boxes.push_back(r.caption.toStdString());
                    return ui::mrOk;
                });
                tool("OpenPWLBtn");
            }
            EXPECT_EQ(boxes, V{"Open PWL data"});
            // A file that is refused must leave the rows of the previous one in place.
            EXPECT_EQ(Cells(2), (V{"1", "5"}));

            // Enter in the function field updates and never closes.
            auto* function = Child<QLineEdit>(EditPWLForm, "FunctionEdit");
            function->setText(QStringLiteral("2*x"));
            QTest::keyClick(function, Qt::Key_Return);
            EXPECT_TRUE(EditPWLForm->isVisible());
            // Sample 1000 lies at xMax, where the function just entered gives 2 * xMax.
            EXPECT_NEAR(EditPWLForm->m_table.m_approx.m_valueSamples[1000], 2 * EditPWLForm->m_table.m_approx.m_xMax,
                        1e-9);
            Click("CancelBtn");
        });
    });
}

// Opens the plot's context menu, saves the plot through the image menu and reads the file back to
// compare its size and two background colours.
TEST(EditPWL, ImageMenuSavesThePlotOnWhite)
{
    using namespace edit_pwl_test;
    WithProgram([] {
        guitest::StopStartUpTimers();
        guitest::TempFile file("pwl_plot.png");
        CPWL p;
        Prepare(p, "1,1,2", "", 0);
        ShowAnd(EditPWLForm, [&] {
            auto* box = Child<QWidget>(EditPWLForm, "PaintBox");
            QTest::mouseClick(box, Qt::RightButton, {}, QPoint(40, 40));
            auto* menu = Child<QMenu>(EditPWLForm, "PWLPopupMenu");
            EXPECT_TRUE(menu->isVisible());
            EXPECT_TRUE(menu->actions()[0]->isChecked());  // the Table page
            // The popup is put away before the save, which is triggered on the action directly and
            // needs no open menu.
            menu->hide();
            QAction* png = nullptr;
            for (QAction* a : Child<QMenu>(EditPWLForm, "ImageMenu")->actions())
                if (a->text() == QStringLiteral("Save as PNG..."))
                    png = a;
            ASSERT_NE(png, nullptr);
            {
                // Must be in force before the trigger, because the file dialog comes up during
                // that call.
                ui::ScopedModalHandler save([&](const ui::ModalRequest& r) { return guitest::ChooseFile(r, file.path); });
                png->trigger();
            }
            QImage saved(QString::fromStdString(file.path));
            ASSERT_FALSE(saved.isNull());
            EXPECT_EQ(saved.size(), EditPWLForm->PlotImage().size());
            // The corner is the white margin around the plots; the next point lies inside a plot
            // area, which is light grey.
            EXPECT_EQ(saved.pixel(1, 1) & 0xFFFFFF, 0xFFFFFFu);
            EXPECT_EQ(saved.pixel(20, saved.height() / 3) & 0xFFFFFF, 0xEEEEEEu);
            Click("CancelBtn");
        });
    });
}
