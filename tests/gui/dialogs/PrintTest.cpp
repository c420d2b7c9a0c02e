/*
 * Checks the print dialog from its preview to the copied, saved or printed picture, mostly by
 * reading single pixels. TestWindows replaces TPrintForm::s_findSource, the static hook that
 * supplies a window's size and drawing functions, with a simple pattern in known colours.
 * ShowPrint sets document, window kind and action on the shared PrintForm, runs a test's steps
 * while it shows, and answers the dialogs opened from it; Copied builds on that and returns the
 * clipboard picture. Other tests let a document's real windows draw. Globals such as CirBckColor
 * and m_frame are put back, because later showings see them.
 */
#include "Print.h"

#include "Action.h"
#include "CirWin.h"
#include "Clipboard.h"
#include "Data.h"
#include "Drawing.h"
#include "FreqWin.h"
#include "Globals.h"
#include "GuiDoc.h"
#include "GuiTest.h"
#include "PaintBox.h"
#include "Preferences.h"
#include "PrintLayout.h"
#include "QPainterCanvas.h"
#include "Sheet.h"
#include "TableGrid.h"
#include "ToolWin.h"
#include "Trace.h"
#include "TranTable.h"
#include "TraceSamples.h"
#include "TranWin.h"
#include "WinSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTransform>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace print_test {

using guitest::WithProgram;

// TColor keeps red in the lowest byte and blue in the highest, so 0xFF0000 is blue here. The
// colours differ from one another, so one pixel tells which part of the pattern was drawn there.
constexpr TColor kFill = 0x00FFFF;   // yellow
constexpr TColor kGrid = 0x00C000;   // green
constexpr TColor kPen = 0xFF0000;    // blue
constexpr TColor kTable = 0xFF00FF;  // magenta
constexpr TColor kBack = 0x808000;   // teal, the schematic's background
constexpr TColor kBlack = 0x000000;
constexpr TColor kWhite = 0xFFFFFF;
constexpr TColor kGrey = 0x808080;

// Where the test window draws what, as parts of its width and height.
struct Spot {
    const char* what;
    double x, y;
};
// The spots lie well inside one area of DrawPattern: the vertical band covers 45 to 55 % of the
// width and the horizontal one 40 to 60 % of the height. Rounding in a scaled picture therefore
// does not move them into another area.
const Spot kFillSpot{"fill", 0.2, 0.2};
const Spot kGridSpot{"grid", 0.5, 0.2};
const Spot kPenSpot{"pen", 0.2, 0.5};

// A window of w × hp pixels: a fill, a vertical grid band and a
// horizontal band in the pen colour, through the black-and-white helpers.
// The schematic leaves the fill to the dialog's background.
void DrawPattern(ui::TCanvas& c, int w, int hp, bool fill)
{
    // The helpers _white_, _gray_ and _black_ keep the colour in normal drawing and give white,
    // grey and black in black-and-white mode.
    if (fill) {
        c.brush.color = _white_(kFill);
        c.FillRect({0, 0, w, hp});
    }
    c.brush.color = _gray_(kGrid);
    c.FillRect({w * 45 / 100, 0, w * 55 / 100, hp});
    // Drawn last, so where the bands cross the pen colour covers the grid colour. The grid spot is
    // therefore above the crossing.
    c.brush.color = _black_(kPen);
    c.FillRect({0, hp * 40 / 100, w, hp * 60 / 100});
}

// Test windows for every kind: 800 × 400, the transient one with a docked
// table 200 high, the AC one with its table in a window of its own.
struct TestWindows {
    // The finder reads these at each call, so a test may change them after construction and the
    // next showing uses the new size.
    int width = 800, plotHeight = 400, tableHeight = 200;
    bool throwInPlot = false;
    std::vector<std::pair<bool, bool>> flagsSeen;  // _is_print_, _is_bw_
    TPrintForm::SourceFinder previous;

    // Remembers the finder in place before installing its own, so that the destructor can put it
    // back.
    TestWindows() : previous(TPrintForm::s_findSource)
    {
        // The finder and the drawing functions it returns hold this object's address, so the
        // object has to outlive every showing that uses them.
        TPrintForm::s_findSource = [this](CGuiDoc*, int kind) -> std::optional<SPrintSource> {
            SPrintSource s;
            s.width = width;
            s.plotHeight = plotHeight;
            s.drawPlot = [this, kind](ui::QPainterCanvas& c) {
                flagsSeen.push_back({_is_print_, _is_bw_});
                DrawPattern(c, width, plotHeight, kind != 0);
                // Thrown after the pattern is complete, so a test can tell that what was drawn
                // before the failure is kept.
                if (throwInPlot)
                    throw std::runtime_error("broken window");
            };
            // Kind 1 alone gets a table; for the others the table height stays as SPrintSource
            // sets it and the picture is the plot.
            if (kind == 1) {
                s.tableHeight = tableHeight;
                s.drawTable = [this](ui::QPainterCanvas& c) {
                    c.brush.color = _white_(kTable);
                    c.FillRect({0, 0, width, tableHeight});
                };
            }
            return s;
        };
    }
    ~TestWindows() { TPrintForm::s_findSource = previous; }
    // A copy's destructor would put the old finder back while the first object is still in use.
    TestWindows(const TestWindows&) = delete;
    TestWindows& operator=(const TestWindows&) = delete;
};

// Converts from QRgb, which has red in the higher byte, to the order of TColor. A point outside
// the picture gives a value above 24 bits, so a comparison with a real colour fails instead of
// reading out of bounds.
TColor At(const QImage& image, int x, int y)
{
    if (!image.valid(x, y))
        return 0x01000000;  // no such pixel: matches no colour
    const QRgb p = image.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

// The pixel at a spot of the plot, which fills the picture's top plotPart.
TColor AtSpot(const QImage& image, const Spot& s, double plotPart = 1)
{
    // In an 800 × 600 picture with a 400 high plot, plotPart is 2/3, so the pen spot is at about x
    // = 160 and y = 200, the middle of the plot's height and not of the picture's.
    return At(image, static_cast<int>(image.width() * s.x), static_cast<int>(image.height() * plotPart * s.y));
}

// Answers of the dialogs the print dialog opens.
struct Answers {
    std::string file;  // the file dialog's choice; empty cancels
    // Class names of the dialogs that were answered, in the order they came.
    std::vector<std::string> shown;
};

// Shows the dialog for a kind and action; user acts on it. Other modals
// go to answers (unexpected without it).
int ShowPrint(CGuiDoc* doc, int kind, int action, const std::function<void(TPrintForm&)>& user,
              Answers* answers = nullptr)
{
    // The form is shared by the whole program run, so its members are set again for each showing.
    TPrintForm& form = *PrintForm;
    form.m_doc = doc;
    form.m_winKind = kind;
    form.m_action = action;
    // Serves the print dialog and the dialogs it opens in turn. The nested requests arrive while
    // user is still running inside the first branch.
    ui::ScopedModalHandler handler([&](const ui::ModalRequest& r) -> int {
        if (r.widget == &form) {
            form.show();
            user(form);
            form.hide();
            // The steps end the dialog by a button, and the result that button set is what
            // ShowModal returns.
            return form.ModalResult();
        }
        if (!answers) {
            ADD_FAILURE() << "unexpected " << r.className.toStdString();
            return ui::mrCancel;
        }
        answers->shown.push_back(r.className.toStdString());
        auto* files = qobject_cast<QFileDialog*>(r.widget);
        // Dialogs that do not choose a file, such as the printer setup or a message box, are
        // accepted as they are.
        if (!files)
            return ui::mrOk;
        if (answers->file.empty())
            return ui::mrCancel;
        // The file name is set on the dialog object without showing it, and the print dialog reads
        // the choice from there.
        files->selectFile(QString::fromStdString(answers->file));
        return ui::mrOk;
    });
    return form.ShowModal();
}

void Click(QPushButton* button)
{
    button->click();
}

// The picture the copy command leaves on the clipboard.
QImage Copied(int kind, const std::function<void(TPrintForm&)>& before = {})
{
    // Emptied first, so a picture left by an earlier copy cannot pass for the new one.
    ui::SetClipboardPicture(QImage());
    const int result = ShowPrint(nullptr, kind, 0, [&](TPrintForm& f) {
        if (before)
            before(f);
        Click(f.PrintButton);
    });
    EXPECT_EQ(result, ui::mrOk);
    // One fixed 32-bit format without transparency, so that pixels compare exactly.
    return ui::GetClipboardPicture().convertToFormat(QImage::Format_RGB32);
}

TEST(Print, CaptionsButtonsAndControlsFollowTheAction)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        TestWindows windows;
        const struct {
            int action;
            const char* caption;
            const char* button;
        } cases[] = {
            {0, "Copy to clipboard - Preview", "Copy"}, {1, "Save to BMP - Preview", "Save"},
            {2, "Save to JPG - Preview", "Save"},       {3, "Save to PNG - Preview", "Save"},
            {4, "Print - Preview", "Print"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.caption);
            const int result = ShowPrint(nullptr, 1, c.action, [&](TPrintForm& f) {
                EXPECT_EQ(f.windowTitle().toStdString(), c.caption);
                EXPECT_EQ(f.PrintButton->text().toStdString(), c.button);
                EXPECT_EQ(f.CloseButton->text(), "Close");
                const bool print = c.action == 4;
                EXPECT_EQ(f.PrinterGroup->isVisible(), print);
                EXPECT_EQ(f.PrintPageShape->isVisible(), print);
                EXPECT_EQ(f.PreviewCheckBox->isVisible(), !print);
                // Kind 1 is used here, and the frame option belongs to kind 0, which is tested
                // after the loop.
                EXPECT_FALSE(f.FrameCheckBox->isVisible());
                EXPECT_FALSE(f.PreviewCheckBox->isChecked());
                // Left checked on purpose: the next row expects the box unchecked again, so the
                // choice must not last from one showing to the next.
                f.PreviewCheckBox->setChecked(true);
                Click(f.CloseButton);
            });
            EXPECT_EQ(result, ui::mrCancel);
        }
        ShowPrint(nullptr, 0, 0, [](TPrintForm& f) {
            EXPECT_TRUE(f.FrameCheckBox->isVisible());
            EXPECT_TRUE(f.FrameCheckBox->isChecked());
            EXPECT_FALSE(f.BWCheckBox->isChecked());
            EXPECT_EQ(f.size(), QSize(634, 440));
            EXPECT_EQ(f.minimumSize(), QSize(634, 200));
            Click(f.CloseButton);
        });
    });
}

TEST(Print, APlainCopyIsTheWindowsOwnSizeWithTheFramesItAsks)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        TestWindows windows;
        // The schematic draws no fill of its own in DrawPattern, so this global background is what
        // shows through for kind 0.
        const TColor savedBack = CirBckColor;
        CirBckColor = kBack;
        const struct {
            int kind;
            bool frame;
            bool framed;
        } cases[] = {
            {0, true, true}, {0, false, false},  // the schematic's frame is an option
            {9, false, true}, {3, false, true},  // graphs are always framed
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "kind " << c.kind << " frame " << c.frame);
            PrintForm->m_frame = c.frame;
            const QImage image = Copied(c.kind);
            ASSERT_EQ(image.size(), QSize(800, 400));
            // With no frame the edge shows what lies beneath it: the dialog's background for kind
            // 0, the window's own fill for the rest.
            const TColor edge = c.framed ? kBlack : (c.kind == 0 ? kBack : kFill);
            for (const QPoint p : {QPoint(0, 0), QPoint(799, 0), QPoint(0, 399), QPoint(799, 399), QPoint(100, 0)})
                EXPECT_EQ(At(image, p.x(), p.y()), edge) << p.x() << "," << p.y();
            // One pixel in from the corner is background again, so the frame is a single pixel
            // wide.
            EXPECT_EQ(At(image, 1, 1), c.kind == 0 ? kBack : kFill);
            EXPECT_EQ(AtSpot(image, kGridSpot), kGrid);
            EXPECT_EQ(AtSpot(image, kPenSpot), kPen);
            // No table, so no frame across the picture.
            EXPECT_NE(At(image, 100, 266), kBlack);
        }
        // Both values outlive this test's dialog showings, so they are put back for whatever runs
        // next.
        CirBckColor = savedBack;
        PrintForm->m_frame = true;
    });
}

TEST(Print, ADockedTableIsDrawnBelowThePlotInAFrameOfItsOwn)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        TestWindows windows;
        const QImage image = Copied(1);
        ASSERT_EQ(image.size(), QSize(800, 600));
        // The plot takes rows 0 to 399 of the 600 and the table rows 400 to 599, so heights within
        // the plot are scaled by this share.
        const double plotPart = 400.0 / 600.0;
        EXPECT_EQ(AtSpot(image, kFillSpot, plotPart), kFill);
        EXPECT_EQ(AtSpot(image, kGridSpot, plotPart), kGrid);
        EXPECT_EQ(AtSpot(image, kPenSpot, plotPart), kPen);
        // Row 398 is still fill and row 399 is black: the plot's lower frame line lies on its own
        // last row and takes nothing from the table.
        EXPECT_EQ(At(image, 100, 398), kFill);
        for (int x : {0, 100, 799})
            EXPECT_EQ(At(image, x, 399), kBlack) << x;
        EXPECT_EQ(At(image, 100, 400), kTable);
        EXPECT_EQ(At(image, 100, 598), kTable);
        // The table's frame also lies on its own last row and column, 599 and 799.
        EXPECT_EQ(At(image, 100, 599), kBlack);
        EXPECT_EQ(At(image, 799, 500), kBlack);

        // Scaled into the preview the table keeps its part of the picture.
        const QImage small = Copied(1, [](TPrintForm& f) { f.PreviewCheckBox->setChecked(true); });
        ASSERT_FALSE(small.isNull());
        ASSERT_LT(small.width(), 800);
        // In the scaled picture the dividing line is no longer at row 400, so its row comes from
        // the same layout function the dialog's picture is expected to follow.
        const int top = printlayout::TableFrameTop(small.height(), 400, 600);
        EXPECT_EQ(At(small, small.width() / 4, top), kBlack);
        // Three rows of distance on either side of the line leave room for rounding and smoothing
        // by the scaling.
        EXPECT_EQ(At(small, small.width() / 4, top + 3), kTable);
        EXPECT_EQ(At(small, small.width() / 5, top - 3), kFill);
    });
}

TEST(Print, CopyingThePreviewGivesThePreviewsSize)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        TestWindows windows;
        // The sizes cover a wide window, one much taller than the panel, and one so small that it
        // fits as it is and must not be enlarged.
        for (const QSize window : {QSize(800, 400), QSize(300, 900), QSize(120, 60)}) {
            SCOPED_TRACE(window.width());
            windows.width = window.width();
            windows.plotHeight = window.height();
            QSize panel, paintBox;
            const QImage image = Copied(9, [&](TPrintForm& f) {
                f.PreviewCheckBox->setChecked(true);
                // Both sizes are read while the dialog shows and after the box is ticked, when the
                // layout that determines the copy is in force.
                panel = f.PreviewPanel->size();
                paintBox = f.PaintBox->size();
            });
            const printlayout::SPlace p =
                printlayout::FitPicture(panel.width(), panel.height(), window.width(), window.height());
            EXPECT_EQ(image.size(), QSize(p.width, p.height));
            EXPECT_EQ(image.size(), paintBox);
            EXPECT_LE(image.width(), window.width());
            EXPECT_EQ(At(image, 0, 0), kBlack);
            EXPECT_EQ(AtSpot(image, kGridSpot), kGrid);
            EXPECT_EQ(AtSpot(image, kPenSpot), kPen);
        }
        // Larger than the panel, so the preview is smaller than the window.
        windows.width = 2000;
        windows.plotHeight = 1000;
        // The dialog is 634 wide at its default size, so a preview inside it stays below 640;
        // without the tick the same window gives its full 2000 × 1000.
        EXPECT_LT(Copied(9, [](TPrintForm& f) { f.PreviewCheckBox->setChecked(true); }).width(), 640);
        EXPECT_EQ(Copied(9).size(), QSize(2000, 1000));
    });
}

TEST(Print, BlackAndWhiteShowsInThePreviewAndInThePicture)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        TestWindows windows;
        const TColor savedBack = CirBckColor;
        CirBckColor = kBack;
        // Kind 1 brings its own fill and a table, kind 0 relies on the dialog's background. Both
        // sources of colour have to turn to black and white.
        for (int kind : {1, 0}) {
            SCOPED_TRACE(kind);
            // The option is remembered by the form, so the second round would otherwise begin in
            // black and white and the colour picture would be wrong.
            PrintForm->m_bw = false;
            const double plotPart = kind == 1 ? 400.0 / 600.0 : 1;
            const TColor fill = kind == 1 ? kFill : kBack;
            QImage colour, bw;
            // One showing gives three pictures: the preview before the tick, the preview after it,
            // and the copy made when the steps are done.
            const QImage copied = Copied(kind, [&](TPrintForm& f) {
                colour = f.PaintBox->grab().toImage();
                f.BWCheckBox->setChecked(true);
                bw = f.PaintBox->grab().toImage();
            });
            EXPECT_EQ(AtSpot(colour, kFillSpot, plotPart), fill);
            EXPECT_EQ(AtSpot(colour, kGridSpot, plotPart), kGrid);
            EXPECT_EQ(AtSpot(colour, kPenSpot, plotPart), kPen);
            for (const QImage& image : {bw, copied}) {
                EXPECT_EQ(AtSpot(image, kFillSpot, plotPart), kWhite);
                EXPECT_EQ(AtSpot(image, kGridSpot, plotPart), kGrey);
                EXPECT_EQ(AtSpot(image, kPenSpot, plotPart), kBlack);
            }
            if (kind == 1) {
                EXPECT_EQ(At(copied, 100, 500), kWhite);  // the table's fill
            }
            EXPECT_TRUE(PrintForm->m_bw);
            // The global drawing switch is on only while something is drawn; the form's own m_bw
            // carries the choice between drawings.
            EXPECT_FALSE(_is_bw_);
        }
        // None of these drawings was for the printer.
        ASSERT_FALSE(windows.flagsSeen.empty());
        for (const auto& [print, bw] : windows.flagsSeen)
            EXPECT_FALSE(print);
        // The option lasts to the next showing.
        ShowPrint(nullptr, 1, 0, [](TPrintForm& f) {
            EXPECT_TRUE(f.BWCheckBox->isChecked());
            // Unticked again, so that the form is left in colour for later showings.
            f.BWCheckBox->setChecked(false);
            Click(f.CloseButton);
        });
        EXPECT_FALSE(PrintForm->m_bw);
        CirBckColor = savedBack;
    });
}

TEST(Print, ThePreviewFitsThePanelAndFollowsTheFrameOption)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        TestWindows windows;
        ShowPrint(nullptr, 0, 3, [](TPrintForm& f) {
            const QRect panel = f.PreviewPanel->rect();
            // The paint box's geometry is relative to PaintPanel; the shift brings it into the
            // coordinates of PreviewPanel, where it is compared.
            const QRect box = f.PaintBox->geometry().translated(f.PaintPanel->pos());
            EXPECT_TRUE(panel.contains(box)) << box.x() << "," << box.y();
            // The test window is 800 × 400, so half the width equals the height, within one pixel
            // of rounding.
            EXPECT_NEAR(box.width() / 2.0, box.height(), 1);
            EXPECT_EQ(At(f.PaintBox->grab().toImage(), 0, 0), kBlack);
            f.FrameCheckBox->setChecked(false);
            EXPECT_NE(At(f.PaintBox->grab().toImage(), 0, 0), kBlack);
            EXPECT_FALSE(f.m_frame);
            // A resize repaints to the new panel.
            f.resize(800, 600);
            // The new layout arrives through events, so the test waits until the preview has grown
            // instead of looking at once.
            EXPECT_TRUE(QTest::qWaitFor([&] { return f.PaintBox->width() > box.width(); }));
            f.FrameCheckBox->setChecked(true);
            Click(f.CloseButton);
        });
        EXPECT_TRUE(PrintForm->m_frame);
        // The default size goes back, since other tests depend on it for the size of their
        // previews.
        PrintForm->resize(634, 440);
    });
}

TEST(Print, APictureIsSavedToTheChosenFile)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        TestWindows windows;
        guitest::TempFile file("picture.png");
        Answers answers{file.path, {}};
        // The first 3 is the window kind and the second the action, which saves as PNG.
        const int result = ShowPrint(nullptr, 3, 3, [](TPrintForm& f) { Click(f.PrintButton); }, &answers);
        EXPECT_EQ(result, ui::mrOk);
        EXPECT_EQ(answers.shown, std::vector<std::string>{"TSavePictureDialog"});
        QImage saved;
        // The format is named, so a file of another kind under the same name would fail to load.
        ASSERT_TRUE(saved.load(QString::fromStdString(file.path), "PNG"));
        EXPECT_EQ(saved.size(), QSize(800, 400));
        EXPECT_EQ(At(saved, 0, 0), kBlack);
        EXPECT_EQ(AtSpot(saved, kPenSpot), kPen);
    });
}

TEST(Print, AWindowThatFailsKeepsWhatItDrew)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        TestWindows windows;
        windows.throwInPlot = true;
        // No error box either: an unanswered modal would fail the test.
        const QImage image = Copied(3);
        ASSERT_EQ(image.size(), QSize(800, 400));
        // The pattern was complete before the exception, and the frame is still put round it
        // afterwards.
        EXPECT_EQ(AtSpot(image, kPenSpot), kPen);
        EXPECT_EQ(At(image, 0, 0), kBlack);
    });
}

TEST(Print, WithoutTheWindowNothingIsMadeAndTheDialogCloses)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        // No TestWindows here: the normal finder is asked, and this document has no transient
        // window to offer.
        CGuiDoc doc;
        // A picture of an unlikely size: if the clipboard still holds 3 × 3 pixels, nothing was
        // copied over it.
        QImage marker(3, 3, QImage::Format_RGB32);
        marker.fill(Qt::red);
        for (int action : {0, 3, 4}) {
            SCOPED_TRACE(action);
            ui::SetClipboardPicture(marker);
            Answers answers;
            const int result =
                ShowPrint(&doc, 1, action, [](TPrintForm& f) { Click(f.PrintButton); }, &answers);
            EXPECT_EQ(result, ui::mrOk);
            // Neither the save nor the print action gets as far as asking for a file.
            EXPECT_TRUE(answers.shown.empty());
            EXPECT_EQ(ui::GetClipboardPicture().size(), QSize(3, 3));
        }
        // Bad members are mended: no document, an unknown action and kind.
        const int result = ShowPrint(nullptr, -7, 99, [](TPrintForm& f) {
            // Action 99 is treated as 0, which is why the caption is that of the copy command.
            EXPECT_EQ(f.windowTitle(), "Copy to clipboard - Preview");
            EXPECT_FALSE(f.PaintPanel->isVisible());
            Click(f.PrintButton);
        });
        EXPECT_EQ(result, ui::mrOk);
        // The clipboard still has the marker set in the last round of the loop.
        EXPECT_EQ(ui::GetClipboardPicture().size(), QSize(3, 3));
    });
}

TEST(Print, TheDocumentsWindowsDrawThemselves)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        const TColor savedBack = CirBckColor;
        CirBckColor = kBack;
        CWinSettings toolSettings(3);
        // Declared before the document, so it is destroyed after it, together with the windows it
        // was given.
        QWidget owner;  // takes the windows the document does not free
        CGuiDoc doc;
        auto* cir = new TCirWinForm(nullptr, &doc);
        doc.m_cirWin = cir;
        // Only the paint box gets a size. The picture must have exactly that size, whatever the
        // window around it measures.
        cir->PaintBox->resize(300, 200);
        auto* tran = new TTranWinForm(&owner, &doc);
        doc.m_tranWin = tran;
        tran->resize(320, 240);

        ShowPrint(&doc, 0, 0, [](TPrintForm& f) { Click(f.PrintButton); });
        QImage image = ui::GetClipboardPicture().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(image.size(), QSize(300, 200));
        EXPECT_EQ(At(image, 0, 0), kBlack);
        EXPECT_EQ(At(image, 150, 100), kBack);
        const auto& sheetCalls = doc.GetSheet(doc.GetActiveSheetIndex())->m_calls.Calls();
        ASSERT_FALSE(sheetCalls.empty());
        // All of the sheet's objects.
        EXPECT_EQ(sheetCalls.back(), "DrawSheet -1");

        tran->m_calls.Clear();
        ShowPrint(&doc, 1, 0, [](TPrintForm& f) { Click(f.PrintButton); });
        image = ui::GetClipboardPicture().convertToFormat(QImage::Format_RGB32);
        // The plot's paint box, not the whole window.
        const QSize box = tran->PaintBox->size();
        EXPECT_EQ(image.size(), box);
        EXPECT_EQ(At(image, box.width() - 1, box.height() - 1), kBlack);
        const auto& calls = tran->m_calls.Calls();
        // Two entries are needed before the last but one can be read.
        ASSERT_GE(calls.size(), 2u);
        // The preview draws through the same functions as the copy, so the log is longer than one
        // drawing and only its end is compared.
        EXPECT_EQ(calls[calls.size() - 2], "DrawTranPlot");
        EXPECT_EQ(calls.back(), "DrawTranPlotCursors");

        // A floating table paints itself, background and all.
        auto* table = new TTranTableForm(&owner, &doc, doc.m_tranTableSettings);
        doc.m_tranTableWin = table;
        table->resize(200, 100);
        QPalette colours = table->palette();
        // A background colour the table would not have by itself, so finding it in the picture
        // shows that the table painted its own background.
        colours.setColor(QPalette::Base, QColor(0, 128, 128));
        table->setPalette(colours);
        ShowPrint(&doc, 2, 0, [](TPrintForm& f) { Click(f.PrintButton); });
        image = ui::GetClipboardPicture().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(image.size(), QSize(200, 100));
        EXPECT_EQ(At(image, 3, 50), RGB(0, 128, 128));  // its empty grid, filling it
        EXPECT_EQ(At(image, 0, 99), kBlack);

        // A tool window draws its plot, then its cursors.
        auto* tool = new TToolWinForm(nullptr, &doc, &toolSettings);
        doc.m_xyWin = tool;
        tool->resize(160, 90);
        ShowPrint(&doc, 3, 0, [&](TPrintForm& f) {
            // Cleared just before the click, so the log holds the copy's drawing alone and can be
            // compared as a whole.
            tool->m_calls.Clear();  // the preview drew too
            Click(f.PrintButton);
        });
        // The picture is the plot's paint box, inside the window's bars.
        const TRect plot = tool->PaintBoxClientRect();
        EXPECT_EQ(ui::GetClipboardPicture().size(), QSize(plot.right, plot.bottom));
        // A lower bound as well, so that a collapsed paint box does not pass.
        EXPECT_GT(plot.right, 100);
        EXPECT_LT(plot.bottom, tool->height());
        EXPECT_EQ(tool->m_calls.Calls(), (std::vector<std::string>{"DrawToolPlot", "DrawToolPlot cursors"}));
        CirBckColor = savedBack;
    });
}

// Counts page objects by searching the raw file, without reading the PDF's structure.
int PageCount(const std::string& pdf)
{
    // The lookahead leaves out "/Type /Pages", the node that groups the pages, which would
    // otherwise be counted as one more page.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    int count = 0;
    // Latin-1 turns every byte into one character, so the binary parts of the file neither stop
    // nor shift the search.
    for (auto it = page.globalMatch(QString::fromLatin1(pdf.data(), static_cast<qsizetype>(pdf.size())));
         it.hasNext(); it.next())
        ++count;
    return count;
}

TEST(Print, PrintingToAFileWritesAOnePagePdf)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        TestWindows windows;
        guitest::TempFile file("out.pdf");
        Answers answers{file.path, {}};
        const int result = ShowPrint(
            nullptr, 1, 4,
            [](TPrintForm& f) {
                EXPECT_NE(f.PrinterComboBox->findText(TPrintForm::kPdfPrinter), -1);
                // Selected by text, because the position depends on the printers installed on the
                // machine.
                f.PrinterComboBox->setCurrentIndex(f.PrinterComboBox->findText(TPrintForm::kPdfPrinter));
                EXPECT_EQ(f.CurrentPrinter(), TPrintForm::kPdfPrinter);
                // The paper has the page's proportions and holds the picture.
                const QRect paper = f.PrintPageShape->geometry();
                const QPrinter& printer = f.Printer();
                // Page and preview are in different units, so only their proportions are compared.
                // The same goes for the picture below, whose few pixels need the wider tolerance.
                EXPECT_NEAR(double(paper.width()) / paper.height(), double(printer.width()) / printer.height(),
                            0.01);
                const QRect picture = f.PaintPanel->geometry();
                EXPECT_TRUE(paper.contains(picture));
                EXPECT_GT(picture.left(), paper.left());
                EXPECT_NEAR(double(picture.width()) / picture.height(), 800.0 / 600.0, 0.02);
                Click(f.PrintButton);
            },
            &answers);
        EXPECT_EQ(result, ui::mrOk);
        EXPECT_EQ(answers.shown, std::vector<std::string>{"TSaveDialog"});
        const std::string pdf = guitest::ReadAll(file.path);
        ASSERT_GT(pdf.size(), 4u);
        EXPECT_EQ(pdf.substr(0, 4), "%PDF");
        EXPECT_EQ(PageCount(pdf), 1);
        // Both drawing switches are global and must be off again after the job, or later screen
        // drawing would use the printer's rules.
        EXPECT_FALSE(_is_print_);
        EXPECT_FALSE(_is_bw_);
        ASSERT_FALSE(windows.flagsSeen.empty());
        // The preview draws first with the print flag off, so it is the last drawing that belongs
        // to the print job.
        EXPECT_TRUE(windows.flagsSeen.back().first);

        // Cancelling the file dialog prints nothing and keeps the dialog.
        guitest::TempFile none("none.pdf");
        // Its file name is empty, which ShowPrint takes as Cancel in the file dialog.
        Answers cancel;
        ShowPrint(
            nullptr, 1, 4,
            [&](TPrintForm& f) {
                Click(f.PrintButton);
                // The user returns to the dialog, so it has to be closed by its own button
                // afterwards.
                EXPECT_TRUE(f.isVisible());
                Click(f.CloseButton);
            },
            &cancel);
        EXPECT_EQ(cancel.shown, std::vector<std::string>{"TSaveDialog"});
        EXPECT_TRUE(guitest::ReadAll(none.path).empty());
    });
}

TEST(Print, AFileThatCannotBeWrittenSaysWhyAndStaysAsItWas)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        TestWindows windows;
        guitest::TempFile dir("x");
        // No name is left for the new file that would go beside the old one.
        const std::string target = dir.folder + "/" + std::string(250, 'n') + ".pdf";
        // The name has 254 characters, which fits the usual limit of 255 for one name. The old
        // file can therefore be created, while a longer name beside it cannot.
        guitest::WriteAll(target, "old");
        std::vector<std::string> texts;
        ShowPrint(nullptr, 1, 4, [&](TPrintForm& f) {
            f.PrinterComboBox->setCurrentIndex(f.PrinterComboBox->findText(TPrintForm::kPdfPrinter));
            {
                // Takes over from ShowPrint's handler, which would report these dialogs as
                // unexpected. The block ends its life right after the click.
                ui::ScopedModalHandler answer([&](const ui::ModalRequest& r) {
                    if (auto* box = qobject_cast<QMessageBox*>(r.widget))
                        texts.push_back(box->text().toStdString());
                    if (qobject_cast<QFileDialog*>(r.widget))
                        return guitest::ChooseFile(r, target);
                    return int(ui::mrOk);
                });
                Click(f.PrintButton);
            }
            // The dialog stays for another try.
            EXPECT_TRUE(f.isVisible());
            Click(f.CloseButton);
        });
        EXPECT_EQ(texts, std::vector<std::string>{target + " : error saving file (File name too long)"});
        // The old content survives because the failure comes before the target is touched.
        EXPECT_EQ(guitest::ReadAll(target), "old");
        int files = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.folder))
            ++files;
        // The old file alone: no half-written one is left beside it.
        EXPECT_EQ(files, 1);
    });
}

TEST(Print, SetupShowsThePageDialogAndKeepsThePrinterList)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        TestWindows windows;
        Answers answers;
        ShowPrint(
            nullptr, 9, 4,
            [](TPrintForm& f) {
                Click(f.SetupButton);
                // Asked for after the setup dialog has closed, so it shows that the list still has
                // the PDF entry and still has it last.
                const int pdf = f.PrinterComboBox->findText(TPrintForm::kPdfPrinter);
                EXPECT_EQ(pdf, f.PrinterComboBox->count() - 1);
                // The list and the printer in use must agree, or the job would go to another
                // printer than the one displayed.
                EXPECT_EQ(f.PrinterComboBox->currentText(), f.CurrentPrinter());
                EXPECT_TRUE(f.PaintPanel->isVisible());
                Click(f.CloseButton);
            },
            &answers);
        EXPECT_EQ(answers.shown, std::vector<std::string>{"TPrinterSetupDialog"});
    });
}

// The grid colour's pixels with no neighbour of that colour: the AC grid's
// dots (its dotted lines run in strokes).
std::vector<QPoint> LoneDots(const QImage& image, TColor grid)
{
    std::vector<QPoint> dots;
    // At() gives a colour that matches nothing outside the picture, so pixels at the border need
    // no special case below.
    auto is = [&](int x, int y) { return At(image, x, y) == grid; };
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (!is(x, y))
                continue;
            bool alone = true;
            // Looks at the eight neighbours and skips the pixel itself. A single neighbour of the
            // grid colour makes it part of a stroke and not a dot.
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    alone = alone && ((dx == 0 && dy == 0) || !is(x + dx, y + dy));
            if (alone)
                dots.emplace_back(x, y);
        }
    return dots;
}

// The AC window printed to a PDF file at a fine and at a coarse printer
// resolution (its pixels larger, then smaller than the paper's). The
// print job's drawing is drawn again on a raster page with the job's own
// mapping: every dot of the grid at the window's size shows there in the
// grid colour, on its place.
TEST(Print, TheACGridsDotsShowOnPaper)
{
    constexpr TColor kGridColour = 0x00C0C0;
    for (const int dpi : {150, 40}) {
        SCOPED_TRACE(dpi);
        WithProgram([&] {
            guitest::StopStartUpTimers();
            // The two grid and background globals go back to their old values at the end of this
            // block, also when an ASSERT leaves it early.
            guitest::Keep<TColor> gridColour(TranGridColor), back(TranBckColor);
            TranGridColor = kGridColour;
            TranBckColor = kBlack;
            CGuiDoc doc;
            doc.m_freqSettings->m_floating = true;
            doc.m_freqSettings->m_numbers = false;
            doc.m_freqSettings->m_legend = false;
            doc.OpenFreq(true);
            TFreqWinForm* win = doc.m_freqWin;
            ASSERT_NE(win, nullptr);
            win->resize(800, 600);
            CTrace* trace = guitest::AddTrace(doc.m_freqGuiTran, "V(out)");
            trace->m_color = 0x0000FF;
            guitest::Fill(trace->CreateRunData(true), 300, 1);
            doc.m_freqGuiTran->m_shownRun = 0;
            win->DrawPlot(true);
            // The plot is completed later, so the print must not start while it is still pending.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !win->PlotPending(); }, 2000));

            QImage window, page;
            QTransform mapping;
            const TPrintForm::SourceFinder previous = TPrintForm::s_findSource;
            TPrintForm::s_findSource = [&](CGuiDoc* d, int kind) {
                // The real source supplies sizes and drawing; only its drawPlot is wrapped, so the
                // job itself prints what it would print without the test.
                std::optional<SPrintSource> s = TPrintForm::DocumentSource(d, kind);
                if (!s)
                    return s;
                // Copied before s->drawPlot is replaced; a call through the source would reach the
                // wrapper again and never end.
                const auto draw = s->drawPlot;
                const int w = s->width, h = s->plotHeight;
                // draw, w and h are captured by value, because they are locals of the finder and
                // gone by the time the function runs. The images and the mapping belong to the
                // test and are written through references.
                s->drawPlot = [&, draw, w, h](ui::QPainterCanvas& paper) {
                    draw(paper);
                    if (!_is_print_)
                        return;  // the preview
                    // The full mapping from window pixels to device pixels, taken while the print
                    // job's painter is active with its scale and offset set.
                    mapping = paper.Painter().deviceTransform();
                    window = QImage(w, h, QImage::Format_RGB32);
                    window.fill(Qt::white);
                    ui::QPainterCanvas plain(&window);
                    // Drawn while _is_print_ is still on, so this picture follows the same drawing
                    // rules as the paper and differs only in scale.
                    draw(plain);
                    ui::QPainterCanvas raster(&page);
                    raster.Painter().setWorldTransform(mapping);
                    draw(raster);
                };
                return s;
            };
            guitest::TempFile file("ac.pdf");
            Answers answers{file.path, {}};
            ShowPrint(
                &doc, 9, 4,
                [&](TPrintForm& f) {
                    f.PrinterComboBox->setCurrentIndex(f.PrinterComboBox->findText(TPrintForm::kPdfPrinter));
                    // Set before the page image is made, because the printer's width and height
                    // count pixels at the current resolution.
                    f.Printer().setResolution(dpi);
                    page = QImage(f.Printer().width(), f.Printer().height(), QImage::Format_RGB32);
                    page.fill(Qt::white);
                    Click(f.PrintButton);
                },
                &answers);
            TPrintForm::s_findSource = previous;
            EXPECT_EQ(guitest::ReadAll(file.path).substr(0, 4), "%PDF");
            ASSERT_FALSE(window.isNull());

            const std::vector<QPoint> dots = LoneDots(window, kGridColour);
            // Guards the percentage below: with no dots found, zero of zero would pass.
            ASSERT_GT(dots.size(), 100u);
            int shown = 0;
            for (const QPoint& d : dots) {
                // The centre of the pixel is mapped, not its corner, so that rounding down does
                // not land on the neighbouring pixel.
                const QPointF at = mapping.map(QPointF(d.x() + 0.5, d.y() + 0.5));
                shown += At(page, static_cast<int>(at.x()), static_cast<int>(at.y())) == kGridColour;
            }
            // The curve may cross a few.
            EXPECT_GE(shown, static_cast<int>(dots.size() * 95 / 100)) << "of " << dots.size() << " at scale "
                                                                      << mapping.m11();
            doc.OpenFreq(false);
        });
    }
}

}  // namespace print_test

namespace print_test {

// The example's V(C1) with samples and its result window shown docked in
// the main window, its value table shown through the window's own action;
// the table control, or null with a failure.
TTableGrid* DockedTableShown(bool ac, CGuiDoc*& doc, QWidget*& window)
{
    // The document is handed back through doc and found ready by the caller, who also receives the
    // window whose actions are to be run.
    CTrace* t = guitest::OpenRlcWithVC1(doc);
    if (!t)
        return nullptr;
    CData* d = t->CreateRunData(true);
    // 101 points, x from 0 to 0.001 and an angle from 0 to 20, so the curve runs through about
    // three periods and the table has varied rows.
    for (int i = 0; i <= 100; ++i)
        d->AddDataPoint(i * 1e-5, std::sin(i * 0.2));
    ui::TAction* show = nullptr;
    TTableGrid* grid = nullptr;
    if (ac) {
        doc->OpenFreq(true);
        TFreqWinForm* win = doc->m_freqWin;
        // The window finishes its first showing by a timer and the plot follows after that; the
        // table action is tried only when both are done.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !win->FreqWinShowTimer->isActive() && !win->PlotPending(); }));
        show = win->FindAction("FreqShowTableAction");
        window = win;
        grid = win->TableGrid;
    } else {
        doc->OpenTran(true, false);
        TTranWinForm* win = doc->m_tranWin;
        EXPECT_TRUE(QTest::qWaitFor([&] { return !win->TranWinShowTimer->isActive() && !win->PlotPending(); }));
        show = win->FindAction("TranShowTableAction");
        window = win;
        grid = win->TableGrid;
    }
    // Brings the actions' enabled state up to date, as it would otherwise change only later in the
    // event loop.
    ui::UpdateActionsNow();
    EXPECT_TRUE(show && show->Execute());
    QCoreApplication::processEvents();
    // The table could also be shown in a window of its own, so the test asks for the docked one
    // and compares it with the window's own grid.
    const bool docked = ac ? doc->m_freqWin->DockedTable() == grid : doc->m_tranWin->DockedTable() == grid;
    EXPECT_TRUE(docked);
    return docked ? grid : nullptr;
}

// Points of the table part of a plain (unscaled) picture that differ
// from the table as it shows on screen by more than tolerance in a
// colour; the picture's frames are left out.
int TableMisses(const QImage& picture, const QImage& table, int plotHeight, int tolerance)
{
    // Takes a sample every 7 rows and 11 columns instead of comparing all pixels. Row y of the
    // table is found at plotHeight + y in the picture. With a tolerance of 60, a red of 200
    // against 140 still matches and against 139 is a miss; one colour out of range is enough.
    int misses = 0;
    // Three rows at the top and bottom are skipped, and two at the picture's end, where the frame
    // covers the table.
    for (int y = 3; y < table.height() - 3 && plotHeight + y < picture.height() - 2; y += 7)
        for (int x = 3; x < table.width() && x < picture.width() - 2; x += 11) {
            const QRgb a = picture.pixel(x, plotHeight + y), b = table.pixel(x, y);
            if (std::abs(qRed(a) - qRed(b)) > tolerance || std::abs(qGreen(a) - qGreen(b)) > tolerance ||
                std::abs(qBlue(a) - qBlue(b)) > tolerance)
                ++misses;
        }
    return misses;
}

// The first copy, save or print of a transient or AC window with its
// table docked: the preview lays the table out while the dialog shows,
// and the picture holds the table below the plot.
TEST(Print, AWindowWithItsTableShownCopiesSavesAndPrintsAtTheFirstTry)
{
    const struct {
        bool ac;
        const char* action;
        const char* file;  // nullptr: the clipboard
        const char* format;
        int tolerance;  // JPEG is lossy
    } cases[] = {
        {false, "TranImageCopyAction", nullptr, nullptr, 0},
        {false, "TranSaveImageBmpAction", "t.bmp", "BMP", 0},
        {false, "TranSaveImageJpgAction", "t.jpg", "JPG", 60},
        {false, "TranSaveImagePngAction", "t.png", "PNG", 0},
        {false, "TranPrintAction", "t.pdf", nullptr, 0},
        {true, "FreqImageCopyAction", nullptr, nullptr, 0},
        {true, "FreqSaveImagePngAction", "f.png", "PNG", 0},
        {true, "FreqPrintAction", "f.pdf", nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        // Fresh forms, so that each is the dialog's first showing.
        WithProgram([&] {
            guitest::FreshDocuments();
            CGuiDoc* doc = nullptr;
            QWidget* window = nullptr;
            TTableGrid* grid = DockedTableShown(c.ac, doc, window);
            ASSERT_NE(grid, nullptr);
            // Without a file the name is a placeholder, and the clipboard case does not read it.
            guitest::TempFile file(c.file ? c.file : "unused");
            ui::SetClipboardPicture(QImage());
            // Here the print dialog is reached through the window's own action and not through
            // ShowPrint, so the handler shows and answers it itself. Other requests are taken as
            // file dialogs.
            ui::ScopedModalHandler handler([&](const ui::ModalRequest& r) -> int {
                if (r.widget != PrintForm)
                    return guitest::ChooseFile(r, file.path);
                PrintForm->show();
                Click(PrintForm->PrintButton);
                PrintForm->hide();
                return PrintForm->ModalResult();
            });
            // The table has just been shown, so the action's state is refreshed before it is run.
            ui::UpdateActionsNow();
            auto* action = window->findChild<ui::TAction*>(QString::fromLatin1(c.action));
            ASSERT_NE(action, nullptr);
            ASSERT_TRUE(action->Execute());
            // Where the picture's plot ends and its table begins.
            const int plotHeight =
                c.ac ? doc->m_freqWin->PaintBoxClientRect().bottom : doc->m_tranWin->PaintBoxClientRect().bottom;
            // A file with no image format is the PDF. Its pixels cannot be read back here, so its
            // start and page count are checked and the rest is skipped.
            if (c.file && !c.format) {
                const std::string pdf = guitest::ReadAll(file.path);
                EXPECT_EQ(pdf.substr(0, 4), "%PDF");
                EXPECT_EQ(PageCount(pdf), 1);
                // Leaves the lambda, not the test: the loop goes on with the next row.
                return;
            }
            QImage picture;
            if (c.file)
                ASSERT_TRUE(picture.load(QString::fromStdString(file.path), c.format));
            else
                picture = ui::GetClipboardPicture();
            picture = picture.convertToFormat(QImage::Format_RGB32);
            const QImage table = grid->grab().toImage().convertToFormat(QImage::Format_RGB32);
            // An ASSERT, since the comparison below reads pixels by adding both heights.
            ASSERT_EQ(picture.height(), plotHeight + table.height());
            EXPECT_EQ(TableMisses(picture, table, plotHeight, c.tolerance), 0);
            // A blank band would match a blank table: this one has cells.
            std::set<QRgb> colours;
            // Walks along one row a third of the way down the table and collects its colours.
            // Three or more mean that text or lines are there besides the background.
            for (int x = 0; x < picture.width(); x += 3)
                colours.insert(picture.pixel(x, plotHeight + table.height() / 3));
            EXPECT_GE(colours.size(), 3u);
        });
    }
}

}  // namespace print_test
