/*
 * Drives the editor of a two-input table by typing into cells and clicking, then checks the
 * comma-separated text it returns, the files it reads and writes, and the plot it paints. Each
 * test opens a document and takes block F1, whose X breakpoints head the columns and Y breakpoints
 * the rows; the text lists the cells row by row. Edit hands block and text to the global form
 * before Session shows it. The form's m_text is read after closing: the new table after OK, the
 * unchanged input after Cancel. The last test also stores the result, saves the document and has
 * the library compute with it.
 */
#include "EditorSession.h"
#include "GuiTest.h"

#include "Clipboard.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Doc.h"
#include "EditTable2.h"
#include "GuiDoc.h"
#include "PaintBox.h"
#include "Param.h"
#include "Pixels.h"
#include "Preferences.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace edit_table2_test {

using editor_session::Session;
using editor_session::TypeCell;
using guitest::WithProgram;
using Lines = std::vector<std::string>;

// tests/data/ElemF_blocks.zq9 opened in doc: its two-input block F1 (X and
// Y 0, 1; table 0, 1, 2, 3), with other breakpoints when given.
CCmp* OpenF1(CGuiDoc& doc, const char* x = nullptr, const char* y = nullptr)
{
    EXPECT_TRUE(doc.OpenGuiDoc(guitest::Fixture("ElemF_blocks.zq9").c_str(), false)) << doc.m_error.str();
    CCmp* cmp = doc.m_doc->m_cmps->GetCmp(AnsiString("F1"));
    EXPECT_NE(cmp, nullptr);
    // A null text skips its axis, so OpenF1(doc) keeps the breakpoints from the file. The
    // component is tested as well, because the failed EXPECT above does not stop the function;
    // callers assert on the returned pointer.
    for (const auto& [name, text] : {std::pair{"X", x}, std::pair{"Y", y}}) {
        CParam* p = cmp && text ? cmp->GetParameter(name) : nullptr;
        bool ok = true;
        if (p)
            p->SetParamText(text, doc.m_doc, ok, nullptr);
        EXPECT_TRUE(ok);
    }
    return cmp;
}

int Edit(Session& session, CCmp* cmp, const AnsiString& text, const std::function<void(TEditTable2Form*)>& user)
{
    // Both are set before the form is shown, as user expects to find the grid already filled from
    // them.
    EditTable2Form->m_cmp = cmp;
    EditTable2Form->m_text = text;
    return session.Show(EditTable2Form, user);
}

Lines Header(const QTableWidget* g, Qt::Orientation o)
{
    Lines cells;
    const int n = o == Qt::Horizontal ? g->columnCount() : g->rowCount();
    for (int i = 0; i < n; ++i) {
        // A missing header item reads as an empty string, just like one with empty text.
        const QTableWidgetItem* item = o == Qt::Horizontal ? g->horizontalHeaderItem(i) : g->verticalHeaderItem(i);
        cells.push_back(item ? item->text().toStdString() : std::string());
    }
    return cells;
}

Lines Row(const QTableWidget* g, int r)
{
    Lines cells;
    for (int c = 0; c < g->columnCount(); ++c) {
        const QTableWidgetItem* item = g->item(r, c);
        cells.push_back(item ? item->text().toStdString() : std::string());
    }
    return cells;
}

void Ok(TEditTable2Form* f)
{
    QTest::mouseClick(f->OkBtn, Qt::LeftButton);
}

// Pixels of that colour inside the plot's frame.
int Count(const QImage& image, TColor colour)
{
    int n = 0;
    // The margin of 6 pixels leaves out the frame, whose corner lies at (5, 5), so black or grey
    // found here belongs to the plot itself.
    for (int y = 6; y < image.height() - 6; ++y)
        for (int x = 6; x < image.width() - 6; ++x)
            n += guitest::Pixel(image, x, y) == colour;
    return n;
}

// TColor holds blue in its high byte and red in its low one, the reverse of the usual RGB
// notation.
constexpr TColor kBlue = 0xFF0000;
constexpr TColor kGrey = 0x808080;

TEST(EditTable2, ShowsTheValuesOverTheBlocksBreakpointsAndOkReturnsThem)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        // The two axes use different separators, comma with blank and blank alone; both must split
        // into separate headings.
        CCmp* cmp = OpenF1(doc, "0, 1, 2", "0 10");
        ASSERT_NE(cmp, nullptr);
        Session boxes;
        // Three values for 2 rows of 3 cells: they fill row 0, the other three cells show "0", and
        // OK returns all six.
        int result = Edit(boxes, cmp, "1,2,3", [](TEditTable2Form* f) {
            QTableWidget* g = f->TableStringGrid;
            EXPECT_EQ(Header(g, Qt::Horizontal), (Lines{"0", "1", "2"}));
            EXPECT_EQ(Header(g, Qt::Vertical), (Lines{"0", "10"}));
            EXPECT_EQ(Row(g, 0), (Lines{"1", "2", "3"}));
            EXPECT_EQ(Row(g, 1), (Lines{"0", "0", "0"}));
            EXPECT_TRUE(f->LTXBtn->isChecked());
            EXPECT_FALSE(f->LTYBtn->isChecked());
            Ok(f);
        });
        EXPECT_EQ(result, ui::mrOk);
        EXPECT_EQ(EditTable2Form->m_text.str(), "1,2,3,0,0,0");

        // More items than cells: the first ones; Cancel gives nothing back.
        result = Edit(boxes, cmp, "1,2,3,4,5,6,7,8", [](TEditTable2Form* f) {
            // This changes the grid only. The text keeps all eight items, even the two that had no
            // cell.
            TypeCell(f->TableStringGrid, 0, 0, "9");
            QTest::mouseClick(f->CancelBtn, Qt::LeftButton);
        });
        EXPECT_EQ(result, ui::mrCancel);
        EXPECT_EQ(EditTable2Form->m_text.str(), "1,2,3,4,5,6,7,8");

        // Without a block: one cell, empty headings.
        result = Edit(boxes, nullptr, "5", [](TEditTable2Form* f) {
            EXPECT_EQ(Header(f->TableStringGrid, Qt::Horizontal), (Lines{""}));
            EXPECT_EQ(Row(f->TableStringGrid, 0), (Lines{"5"}));
            // The suffix is kept as typed: the result is "6k", not 6000.
            TypeCell(f->TableStringGrid, 0, 0, "6k");
            EXPECT_EQ(Row(f->TableStringGrid, 0), (Lines{"6k"}));
            Ok(f);
        });
        EXPECT_EQ(EditTable2Form->m_text.str(), "6k");
        EXPECT_TRUE(boxes.Shown().empty());
    });
}

TEST(EditTable2, EmptyLeadingCellsKeepEveryLaterValueInItsCell)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        CCmp* cmp = OpenF1(doc, "0,1,2", "0,1");
        ASSERT_NE(cmp, nullptr);
        guitest::TempFile file("table.txt");
        // The save writes a new file and renames it over the old one: a
        // second name of the old file keeps the old bytes.
        guitest::WriteAll(file.path, "old\n");
        // In the same folder, because a hard link cannot cross file systems.
        const std::string other = file.folder + "/other.txt";
        ASSERT_EQ(link(file.path.c_str(), other.c_str()), 0);
        Session boxes(file.path);
        Edit(boxes, cmp, "1,2,3,4,5,6", [&](TEditTable2Form* f) {
            TypeCell(f->TableStringGrid, 0, 0, "");
            TypeCell(f->TableStringGrid, 0, 1, "");
            // Still open when Save is clicked: the tool button takes no focus.
            TypeCell(f->TableStringGrid, 1, 1, "", Qt::Key_unknown);
            QTest::mouseClick(f->SavePWLBtn, Qt::LeftButton);
            EXPECT_EQ(boxes.Files(), Lines{"TSaveDialog"});
            Ok(f);
        });
        // Cells (0,0), (0,1) and (1,1) were emptied, the last one while still being edited. Their
        // commas stay, so 3 is still the third item and 6 the sixth.
        EXPECT_EQ(EditTable2Form->m_text.str(), ",,3,4,,6");
        // The file holds one line per row, ended with CRLF, where m_text joins the rows with a
        // comma.
        EXPECT_EQ(guitest::ReadAll(file.path), ",,3\r\n4,,6\r\n");
        // A save that wrote into the existing file in place would show the new table here too.
        EXPECT_EQ(guitest::ReadAll(other), "old\n");
        // Reopened from the text, and from the file into another table.
        Edit(boxes, cmp, EditTable2Form->m_text, [&](TEditTable2Form* f) {
            EXPECT_EQ(Row(f->TableStringGrid, 0), (Lines{"", "", "3"}));
            EXPECT_EQ(Row(f->TableStringGrid, 1), (Lines{"4", "", "6"}));
            QTest::mouseClick(f->CancelBtn, Qt::LeftButton);
        });
        // Starts from nines, so a cell that the file failed to set or to empty would show up in
        // the result.
        Edit(boxes, cmp, "9,9,9,9,9,9", [&](TEditTable2Form* f) {
            QTest::mouseClick(f->OpenPWLBtn, Qt::LeftButton);
            Ok(f);
        });
        EXPECT_EQ(EditTable2Form->m_text.str(), ",,3,4,,6");
        EXPECT_TRUE(boxes.Shown().empty());
    });
}

TEST(EditTable2, OpensBlankTabOrCommaSeparatedFilesAndReportsFailures)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        CCmp* cmp = OpenF1(doc, "0,1,2", "0,1");
        ASSERT_NE(cmp, nullptr);
        guitest::TempFile file("table.txt");
        // The third file has no final line end. The fourth has blanks around a comma, a fourth
        // value in its second line and a third line: 7 and the eights fall outside the 2 by 3 grid
        // and are dropped, so all four give the same table.
        for (const char* bytes : {"1,2,3\r\n4,5,6\r\n", "1 2 3\n4 5 6\n", "1\t2\t3\n4\t5\t6", "1, 2 ,3\n4,5,6,7\n8,8,8\n"}) {
            SCOPED_TRACE(bytes);
            guitest::WriteAll(file.path, bytes);
            // A new session for each file, so that Files() and Shown() hold only what this pass
            // opened.
            Session boxes(file.path);
            Edit(boxes, cmp, "0,0,0,0,0,0", [&](TEditTable2Form* f) {
                QTest::mouseClick(f->OpenPWLBtn, Qt::LeftButton);
                EXPECT_EQ(boxes.Files(), Lines{"TOpenDialog"});
                Ok(f);
            });
            EXPECT_EQ(EditTable2Form->m_text.str(), "1,2,3,4,5,6");
            EXPECT_TRUE(boxes.Shown().empty());
        }
        Session boxes(file.folder + "/none.txt");
        Edit(boxes, cmp, "1,2,3,4,5,6", [&](TEditTable2Form* f) {
            QTest::mouseClick(f->OpenPWLBtn, Qt::LeftButton);
            ASSERT_EQ(boxes.Shown().size(), 1u);
            EXPECT_EQ(boxes.Shown()[0].caption, "Open data");
            EXPECT_EQ(boxes.Shown()[0].text, "Error: Cannot open file");
            // The failed open must leave the grid as it was, not cleared or half filled.
            EXPECT_EQ(Row(f->TableStringGrid, 0), (Lines{"1", "2", "3"}));
            // A folder that is a file: the save fails and says why.
            const std::string blocked = file.folder + "/plain";
            // A path below a plain file cannot be created by root either, so this failure needs no
            // check of the user.
            guitest::WriteAll(blocked, "x");
            boxes.SetFile(blocked + "/t.txt");
            QTest::mouseClick(f->SavePWLBtn, Qt::LeftButton);
            // The list still holds the box from the failed open, so the new one is entry 1.
            ASSERT_EQ(boxes.Shown().size(), 2u);
            EXPECT_EQ(boxes.Shown()[1].caption, "Save data");
            EXPECT_EQ(boxes.Shown()[1].text.rfind("Error: " + blocked + "/t.txt : cannot write file (", 0), 0u)
                << boxes.Shown()[1].text;
            Ok(f);
        });
        EXPECT_EQ(EditTable2Form->m_text.str(), "1,2,3,4,5,6");
    });
}

TEST(EditTable2, PlotsCurvesOverEitherInputAndABadCellOnlyAsText)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        CCmp* cmp = OpenF1(doc, "0,1,2", "0,1");
        ASSERT_NE(cmp, nullptr);
        Session boxes;
        Edit(boxes, cmp, "0,1,2,3,4,5", [&](TEditTable2Form* f) {
            // A copy of its own, so that later painting cannot change the image the next checks
            // compare with.
            const QImage x = f->PaintBox->Image().copy();
            // The highlighted row in blue, the other in grey.
            EXPECT_GT(Count(x, kBlue), 50);
            EXPECT_GT(Count(x, kGrey), 50);
            // Outside the frame the picture is white; (5, 5) is the frame's own corner.
            EXPECT_EQ(guitest::Pixel(x, 2, 2), 0xFFFFFFu);
            EXPECT_EQ(guitest::Pixel(x, 5, 5), 0x000000u);
            // Selecting a cell highlights its row, and in the Y view its column.
            f->TableStringGrid->setCurrentCell(1, 2);
            EXPECT_EQ(f->SelRow(), 1);
            EXPECT_EQ(f->SelCol(), 2);
            // The highlight has moved from row 0 to row 1, so the same data must now paint
            // differently.
            EXPECT_NE(f->PaintBox->Image(), x);
            QTest::mouseClick(f->LTYBtn, Qt::LeftButton);
            EXPECT_TRUE(f->LTYBtn->isChecked());
            EXPECT_FALSE(f->LTXBtn->isChecked());
            const QImage y = f->PaintBox->Image().copy();
            EXPECT_NE(y, x);
            EXPECT_GT(Count(y, kBlue), 50);
            // Without data points and gridlines fewer pixels are drawn.
            f->PWLPageControl->setCurrentWidget(f->ToolsTabSheet);
            // Lets the page that was just brought forward settle before its check box is clicked.
            QCoreApplication::processEvents();
            // On its box: the control is wider than box and label.
            QTest::mouseClick(f->DataPointsCheckBox, Qt::LeftButton, {}, QPoint(8, f->DataPointsCheckBox->height() / 2));
            EXPECT_FALSE(f->DataPointsCheckBox->isChecked());
            // Compared with y because view and selected column are the same in both; only the data
            // points differ.
            EXPECT_LT(Count(f->PaintBox->Image(), kBlue), Count(y, kBlue));

            f->PWLPageControl->setCurrentWidget(f->LookupTabSheet);
            TypeCell(f->TableStringGrid, 0, 1, "abc");
            f->PaintBox->repaint();
            // The plot is redrawn twice with the bad cell, by repaint and by the button, and
            // neither may open a message box.
            QTest::mouseClick(f->UpdateBtn, Qt::LeftButton);
            const QImage bad = f->PaintBox->Image();
            // One bad cell suppresses the whole plot: in the Y view, columns 0 and 2 hold only
            // numbers, yet their curves are not drawn either.
            EXPECT_EQ(Count(bad, kBlue), 0);
            EXPECT_EQ(Count(bad, kGrey), 0);
            // The frame and the message, in black.
            EXPECT_EQ(guitest::Pixel(bad, 5, 20), 0x000000u);
            EXPECT_EQ(guitest::Pixel(bad, 5, 5), 0x000000u);
            // Count skips the frame, so these black pixels must come from the message.
            EXPECT_GT(Count(bad, 0x000000), 20);
            Ok(f);
        });
        // No box at any redraw.
        EXPECT_TRUE(boxes.Shown().empty());
        // OK does not reject the bad cell; its text is returned as typed.
        EXPECT_EQ(EditTable2Form->m_text.str(), "0,abc,2,3,4,5");
    });
}

TEST(EditTable2, ImageItemsCopyAndSaveThePlotOnWhite)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        // With the file's own breakpoints the grid is 2 by 2, matching the four values below.
        CCmp* cmp = OpenF1(doc);
        ASSERT_NE(cmp, nullptr);
        Session boxes;
        Edit(boxes, cmp, "0,1,2,3", [&](TEditTable2Form* f) {
            // The colour is that of pixel (1, 1) in the copied picture, which lies in the margin
            // outside the frame.
            editor_session::ExpectImageItems(boxes, f->PaintBox, f->PWLPopupMenu, 0xFFFFFFu);
            // A picture that cannot be written is reported, not swallowed.
            guitest::TempFile file("plot.bmp");
            boxes.Clear();
            // The folder "none" does not exist, so the picture has nowhere to go.
            boxes.SetFile(file.folder + "/none/plot.bmp");
            // Entry 0 copies to the clipboard; entries 1 to 3 save as bmp, jpg and png, so this is
            // the bitmap item.
            f->PWLPopupMenu->findChild<QMenu*>(QStringLiteral("ImageMenu"))->actions()[1]->trigger();
            // Waits for the box instead of expecting it at once, so it may also arrive from the
            // event loop after the trigger.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.Shown().empty(); }, 2000));
            EXPECT_NE(boxes.Shown()[0].text.find("/none/plot.bmp : error saving file ("), std::string::npos)
                << boxes.Shown()[0].text;
            QTest::mouseClick(f->CancelBtn, Qt::LeftButton);
        });
    });
}

// The user's check: F1 of tests/data/ElemF_blocks.zq9 gives the bilinear
// mean of its table at inputs 0.5, 0.5: 1.5, and 2.5 once the cell at
// X 1, Y 1 holds 7.
TEST(EditTable2, AnEditedCellRunsThroughTheLibrary)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        // Declared outside the block below, so the saved file outlives the document that wrote it.
        guitest::TempFile file("blocks.zq9");
        {
            CGuiDoc doc;
            CCmp* cmp = OpenF1(doc);
            ASSERT_NE(cmp, nullptr);
            CParam* table = cmp->GetParameter("Table");
            ASSERT_NE(table, nullptr);
            Session boxes;
            const int result = Edit(boxes, cmp, table->GetParamText(false), [](TEditTable2Form* f) {
                // Row 1 is Y = 1, so its second cell, 3, is the one at X 1, Y 1.
                EXPECT_EQ(Row(f->TableStringGrid, 1), (Lines{"2", "3"}));
                // Typed, not ended with Enter: OK reads it.
                TypeCell(f->TableStringGrid, 1, 1, "7", Qt::Key_unknown);
                Ok(f);
            });
            ASSERT_EQ(result, ui::mrOk);
            // Cell (1,1) in a grid two columns wide is item 1 * 2 + 1 = 3 counted from 0, the last
            // one.
            EXPECT_EQ(EditTable2Form->m_text.str(), "0,1,2,7");
            editor_session::StoreAndSave(doc, cmp, "Table", EditTable2Form->m_text, file.path);
            EXPECT_TRUE(boxes.Shown().empty());
        }
        // The edited document is gone by now, so the result can come only from what was saved.
        const std::vector<double> v = guitest::LibraryVoltages(file.path, "F1", 1e-3, {3e-3});
        ASSERT_EQ(v.size(), 1u);
        // Halfway along both axes each corner weighs a quarter: (0 + 1 + 2 + 7) / 4 = 2.5.
        EXPECT_NEAR(v[0], 2.5, 1e-9);
    });
}

}  // namespace edit_table2_test
