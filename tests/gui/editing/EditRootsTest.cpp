/*
 * Drives EditRootsForm, which edits the zeros and poles of a transfer function in two tables and
 * plots them. Edit puts a text into the shared form and shows it through a Session, which also
 * records the message boxes; the callback types into the tables, reads them back with Rows and
 * closes the dialog, after which the form's m_text is checked. The text has the number of zeros,
 * their Re and Im, then the number of poles and theirs. The last test saves an edited pole and
 * simulates the file with the library.
 */
#include "EditorSession.h"
#include "GuiTest.h"

#include "Action.h"
#include "Clipboard.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Doc.h"
#include "EditRoots.h"
#include "GuiDoc.h"
#include "Modal.h"
#include "PaintBox.h"
#include "Param.h"
#include "Pixels.h"
#include "Preferences.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace edit_roots_test {

using guitest::WithProgram;
using Lines = std::vector<std::string>;

using editor_session::Session;
using editor_session::TypeCell;

// The rows of a table as "mark|re|im".
Lines Rows(const QTableWidget* grid)
{
    // A missing item counts as empty text, so the blank entry row at the end reads as two bars
    // with nothing between or around them. The mark is an arrow on the selected row.
    Lines rows;
    for (int r = 0; r < grid->rowCount(); ++r) {
        std::string row;
        for (int c = 0; c < 3; ++c) {
            const QTableWidgetItem* item = grid->item(r, c);
            row += (c ? "|" : "") + (item ? item->text().toStdString() : std::string());
        }
        rows.push_back(row);
    }
    return rows;
}

// Re and Im into a row, then Enter.
void TypeRoot(QTableWidget* grid, int row, const char* re, const char* im)
{
    // Tab commits Re without finishing the root; Return after Im then enters the two together.
    TypeCell(grid, row, 1, re, Qt::Key_Tab);
    TypeCell(grid, row, 2, im, Qt::Key_Return);
}

// The tool button of an action on its bar.
QToolButton* Button(QToolBar* bar, QAction* action)
{
    // The bar makes the button itself, so it is reached through the action. EXPECT is used because
    // ASSERT cannot stand in a function that returns a value.
    auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(action));
    EXPECT_NE(b, nullptr) << action->objectName().toStdString();
    return b;
}

// Shows the editor on text; user acts on it and closes it.
int Edit(Session& session, const AnsiString& text, const std::function<void(TEditRootsForm*)>& user)
{
    // The form reads its text when shown, so this comes first; after the return the same field has
    // the result, or the old text on Cancel.
    EditRootsForm->m_text = text;
    return session.Show(EditRootsForm, user);
}

void Ok(TEditRootsForm* f)
{
    QTest::mouseClick(f->OkBtn, Qt::LeftButton);
}

// What a box with an empty caption shows as its title.
std::string NoCaption()
{
    return QCoreApplication::applicationName().toStdString();
}

TEST(EditRoots, ShowsTheRootsOfTheTextWithAnEntryRow)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        // Example: 1,2,0,0 is one zero at 2 + j0 and no poles. 6,... announces six zeros, one more
        // than a list may hold, and x is no number; both give empty tables and a box.
        const struct {
            const char* text;
            Lines zeros, poles;
            std::string box;
        } cases[] = {
            {"0,1, -1, 0", {"||"}, {"|-1|0", "||"}, ""},
            {"0,2, -1.1030, 0.6368, -1.1030, -0.6368", {"||"}, {"|-1.103|636.8e-3", "|-1.103|-636.8e-3", "||"}, ""},
            {"1,2,0,0", {"|2|0", "||"}, {"||"}, ""},
            // Fewer than three items: nothing, silently.
            {"0,1", {"||"}, {"||"}, ""},
            {"6,1,0,2,0,3,0,4,0,5,0,6,0,0", {"||"}, {"||"}, "Wrong roots data"},
            {"1,x,0,0", {"||"}, {"||"}, "Wrong roots data"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.text);
            // A new session for each case, so that the count of boxes starts at none.
            Session boxes;
            const int result = Edit(boxes, c.text, [&](TEditRootsForm* f) {
                EXPECT_EQ(Rows(f->ZeroStringGrid), c.zeros);
                EXPECT_EQ(Rows(f->PoleStringGrid), c.poles);
                QTest::mouseClick(f->CancelBtn, Qt::LeftButton);
            });
            EXPECT_EQ(result, ui::mrCancel);
            // Cancel gives nothing back.
            EXPECT_EQ(EditRootsForm->m_text.str(), c.text);
            if (c.box.empty()) {
                EXPECT_TRUE(boxes.Shown().empty());
            } else {
                ASSERT_EQ(boxes.Shown().size(), 1u);
                EXPECT_EQ(boxes.Shown()[0].caption, NoCaption());
                EXPECT_EQ(boxes.Shown()[0].text, c.box);
            }
        }
    });
}

// A complex root brings its conjugate with it, as the polynomial's coefficients are real, and
// numbers are written with eight significant digits.
TEST(EditRoots, EnterAddsAPairAndOkWritesEightDigits)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        Session boxes;
        const int result = Edit(boxes, "0,1,-1,0", [](TEditRootsForm* f) {
            TypeRoot(f->ZeroStringGrid, 0, "0.5", "2");
            // 0.5 + j2 went into the entry row; its conjugate follows as a row of its own and
            // becomes the selected one, and a new entry row appears below.
            EXPECT_EQ(Rows(f->ZeroStringGrid), (Lines{"|500e-3|2", "-->|500e-3|-2", "||"}));
            // The selection counts from 0, so 1 is the conjugate.
            EXPECT_EQ(f->Zeros().sel, 1);
            // A pole still being typed is read by Update, whose button
            // takes no focus.
            TypeCell(f->PoleStringGrid, 1, 1, "-1.234567891", Qt::Key_unknown);
            QTest::mouseClick(Button(f->PoleToolBar, f->PoleUpdate), Qt::LeftButton);
            // Im was never typed and is taken as 0; -1.234567891 is shown as -1.2345679.
            EXPECT_EQ(Rows(f->PoleStringGrid), (Lines{"|-1|0", "-->|-1.2345679|0", "||"}));
            Ok(f);
        });
        EXPECT_EQ(result, ui::mrOk);
        // Two zeros, 0.5 + j2 and 0.5 - j2, then two poles, -1 and -1.2345679, each with its Im.
        EXPECT_EQ(EditRootsForm->m_text.str(), "2,500e-3,2,500e-3,-2,2,-1,0,-1.2345679,0");
        EXPECT_TRUE(boxes.Shown().empty());
    });
}

TEST(EditRoots, PairsAreEditedAndRemovedAsOne)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        Session boxes;
        Edit(boxes, "0,3,-1,2,-1,-2,-5,0", [](TEditRootsForm* f) {
            QTableWidget* g = f->PoleStringGrid;
            // The second row's Im to -3: the pair -1 +- j3.
            TypeCell(g, 1, 2, "-3", Qt::Key_Return);
            // The partner in row 0 took the opposite sign, 3, without being touched.
            EXPECT_EQ(Rows(g), (Lines{"|-1|3", "-->|-1|-3", "|-5|0", "||"}));
            // One Im to 0: one real root.
            TypeCell(g, 0, 2, "0", Qt::Key_Return);
            // A root with Im 0 is its own conjugate, so the partner goes and three rows become
            // two.
            EXPECT_EQ(Rows(g), (Lines{"-->|-1|0", "|-5|0", "||"}));
            // Removing either member removes both.
            TypeRoot(g, 2, "-2", "1");
            EXPECT_EQ(Rows(g), (Lines{"|-1|0", "|-5|0", "|-2|1", "-->|-2|-1", "||"}));
            // Picks the first member of the pair; the marker stood on the second, so both ways of
            // choosing the pair are not the same row.
            g->setCurrentCell(2, 1);
            EXPECT_EQ(f->Poles().sel, 2);
            // Brings the enabled state of the buttons up to date with the selection first, as a
            // disabled button would ignore the click.
            ui::UpdateActionsNow();
            QTest::mouseClick(Button(f->PoleToolBar, f->PoleMinus), Qt::LeftButton);
            EXPECT_EQ(Rows(g), (Lines{"|-1|0", "-->|-5|0", "||"}));
            // Delete all.
            ui::UpdateActionsNow();
            QTest::mouseClick(Button(f->PoleToolBar, f->PoleDelete), Qt::LeftButton);
            EXPECT_EQ(Rows(g), (Lines{"||"}));
            ui::UpdateActionsNow();
            EXPECT_FALSE(f->PoleMinus->isEnabled());
            EXPECT_FALSE(f->PoleDelete->isEnabled());
            EXPECT_FALSE(f->OpenRoots->isEnabled());
            Ok(f);
        });
        // No zeros and no poles: both counts are 0 and nothing follows them.
        EXPECT_EQ(EditRootsForm->m_text.str(), "0,0");
        EXPECT_TRUE(boxes.Shown().empty());
    });
}

// The limit counts the conjugate too, so whether a root still fits depends on its Im.
TEST(EditRoots, NoListGrowsBeyondFiveRoots)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        Session boxes;
        Edit(boxes, "4,1,0,2,0,3,0,4,0,0", [&](TEditRootsForm* f) {
            QTableWidget* g = f->ZeroStringGrid;
            // Four zeros are there and 5 + j1 would bring a second one with it: 4 + 2 = 6 is over
            // five. Neither is added, and the boxes are checked while the dialog is still open.
            TypeRoot(g, 4, "5", "1");
            ASSERT_EQ(boxes.Shown().size(), 1u);
            EXPECT_EQ(boxes.Shown()[0].text, "Too many roots");
            EXPECT_EQ(Rows(g), (Lines{"|1|0", "|2|0", "|3|0", "|4|0", "||"}));
            // A bad cell is refused and the table shows the roots again.
            TypeCell(g, 1, 1, "abc", Qt::Key_Return);
            ASSERT_EQ(boxes.Shown().size(), 2u);
            EXPECT_EQ(boxes.Shown()[1].text, "abc: invalid number");
            EXPECT_EQ(Rows(g)[1], "-->|2|0");
            // With five roots the entry row is gone.
            TypeRoot(g, 4, "5", "");
            // A real root needs one place, 4 + 1 = 5, and fits; the blank Im is read as 0.
            EXPECT_EQ(Rows(g), (Lines{"|1|0", "|2|0", "|3|0", "|4|0", "-->|5|0"}));
            Ok(f);
        });
        EXPECT_EQ(EditRootsForm->m_text.str(), "5,1,0,2,0,3,0,4,0,5,0,0");
    });
}

// Some pixel of colour within radius..radius+1 of (x, y).
bool RingHas(const QImage& image, int x, int y, int radius, TColor colour)
{
    for (int dy = -radius - 1; dy <= radius + 1; ++dy)
        for (int dx = -radius - 1; dx <= radius + 1; ++dx) {
            // Looks at distances from radius - 1 to radius + 1, so 4 to 6 for a radius of 5. The
            // offset (3, 3) at 4.24 is in the band, (5, 5) at 7.07 is not. Points outside the
            // image are skipped before their pixel is read.
            const double d = std::hypot(dx, dy);
            if (d >= radius - 1 && d <= radius + 1 && image.valid(x + dx, y + dy) &&
                guitest::Pixel(image, x + dx, y + dy) == colour)
                return true;
        }
    return false;
}

// Recomputes the plot's scale for a known set of roots and probes the pixels where the marks must
// be. Colours have red in the low byte, so 0x0000FF is red and 0xFF0000 blue.
TEST(EditRoots, PlotDrawsZerosAsRedCirclesAndPolesAsBlueCrosses)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        Session boxes;
        Edit(boxes, "1,0.5,2,0.5,-2,1,-1,0", [](TEditRootsForm* f) {
            const QImage& image = f->PaintBox->Image();
            const int w = image.width(), h = image.height();
            ASSERT_GT(w, 20);
            // k = 1.2 max(R / cx, I / cy), the origin at (cx, cy).
            const int cx = (w - 10) / 2 + 5, cy = (h - 10) / 2 + 5;
            // k is units per pixel, with 1 the largest Re and 2 the largest Im, and 1.2 leaves a
            // margin. For an image of 210 by 210, cx and cy are 105 and k is 2.4 / 105 = 0.02286;
            // 0.5 + j2 then falls on (126, 17). Im is subtracted because rows count downwards.
            const double k = 1.2 * std::max(1.0 / cx, 2.0 / cy);
            const auto at = [&](double re, double im) {
                return TPoint{static_cast<int>(re / k + cx), static_cast<int>(cy - im / k)};
            };
            for (const TPoint p : {at(0.5, 2), at(0.5, -2)}) {
                EXPECT_TRUE(RingHas(image, p.x, p.y, 5, 0x0000FF)) << p.x << "," << p.y;
                // The centre shows the background, so the circle is an outline and not a disc.
                EXPECT_EQ(guitest::Pixel(image, p.x, p.y), RGB(238, 238, 238));
            }
            const TPoint pole = at(-1, 0);
            // The centre and a point three pixels out on each of the four arms make up the cross.
            for (const TPoint d : {TPoint{0, 0}, TPoint{-3, 3}, TPoint{3, -3}, TPoint{3, 3}, TPoint{-3, -3}})
                EXPECT_EQ(guitest::Pixel(image, pole.x + d.x, pole.y + d.y), 0xFF0000u) << d.x << "," << d.y;
            EXPECT_EQ(guitest::Pixel(image, 2, 2), RGB(238, 238, 238));
            QTest::mouseClick(f->CancelBtn, Qt::LeftButton);
        });
        EXPECT_TRUE(boxes.Shown().empty());
    });
}

TEST(EditRoots, ImageItemsCopyAndSaveThePlot)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        Session boxes;
        Edit(boxes, "1,0.5,2,0.5,-2,1,-1,0", [&](TEditRootsForm* f) {
            // The shared helper gets the plot, its menu and its background colour, and the session
            // through which the dialogs are answered.
            editor_session::ExpectImageItems(boxes, f->PaintBox, f->RootsPopupMenu, RGB(238, 238, 238));
            QTest::mouseClick(f->CancelBtn, Qt::LeftButton);
        });
    });
}

// tests/data/Lib_sblock.zq9: 1/(s+1) fed a unit step at 0.1 s; with its
// pole moved to -2 it settles at 1/2.
TEST(EditRoots, AnEditedPoleRunsThroughTheLibrary)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        guitest::TempFile file("sblock.zq9");
        {
            // The block ends the document and the session before the library opens the saved file.
            CGuiDoc doc;
            Session boxes;
            ASSERT_TRUE(doc.OpenGuiDoc(guitest::Fixture("Lib_sblock.zq9").c_str(), false)) << doc.m_error.str();
            CCmp* cmp = doc.m_doc->m_cmps->GetCmp(AnsiString("F1"));
            ASSERT_NE(cmp, nullptr);
            CParam* roots = cmp->GetParameter("Roots");
            ASSERT_NE(roots, nullptr);
            const int result = Edit(boxes, roots->GetParamText(false), [](TEditRootsForm* f) {
                EXPECT_EQ(Rows(f->PoleStringGrid), (Lines{"|-1|0", "||"}));
                // Enter commits the new Re; the pole is real, so no partner comes into it.
                TypeCell(f->PoleStringGrid, 0, 1, "-2", Qt::Key_Return);
                Ok(f);
            });
            ASSERT_EQ(result, ui::mrOk);
            EXPECT_EQ(EditRootsForm->m_text.str(), "0,1,-2,0");
            // OK changes the form's text alone; this puts it into the Roots parameter and writes
            // the document to the temporary file.
            editor_session::StoreAndSave(doc, cmp, "Roots", EditRootsForm->m_text, file.path);
            EXPECT_TRUE(boxes.Shown().empty());
        }
        // Within 0.5 %: 1 - exp(-2 * 3.4) is 0.9989 of the final value.
        const std::vector<double> v = guitest::LibraryVoltages(file.path, "OUT", 1e-3, {3.5});
        ASSERT_EQ(v.size(), 1u);
        // 3.5 s is 3.4 s after the step, where the output is 0.5 * 0.9989 = 0.4994, within the
        // tolerance. With the pole still at -1 it would be 1 - exp(-3.4) = 0.967, far outside it.
        EXPECT_NEAR(v[0], 0.5, 0.0025);
    });
}

}  // namespace edit_roots_test
