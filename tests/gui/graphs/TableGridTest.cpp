/*
 * Checks a table grid both through its own getters and through the Qt model and selection beneath
 * it, which have to agree. Each test runs its body inside WithProgram on a fresh grid, sets a size
 * first and then changes widths, selection or painting. Painting is left to a callback, so that
 * test shows the grid and lets Qt process events before it reads pixels.
 */
#include "GuiTest.h"

#include "Canvas.h"
#include "TableGrid.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QImage>
#include <QItemSelectionModel>
#include <QPixmap>

#include <gtest/gtest.h>

#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace table_grid_test {

using guitest::WithProgram;

TEST(TableGrid, SizeRowHeightsAndColumnWidths)
{
    WithProgram([] {
        TTableGrid grid;
        // Negative counts become 0, and the fixed count is cut to the row count: 3 fixed rows with
        // 1 row gives 1.
        const struct {
            int cols, rows, fixed;
            int wantCols, wantRows, wantFixed;
        } cases[] = {
            {3, 4, 2, 3, 4, 2},
            {2, 1, 3, 2, 1, 1},  // fixed rows no more than rows
            {-1, -5, -2, 0, 0, 0},
        };
        // One grid runs through the cases, so each size also replaces the one before it.
        for (const auto& c : cases) {
            grid.SetSize(c.cols, c.rows, c.fixed);
            EXPECT_EQ(grid.ColCount(), c.wantCols) << c.cols;
            EXPECT_EQ(grid.RowCount(), c.wantRows) << c.rows;
            EXPECT_EQ(grid.FixedRows(), c.wantFixed) << c.fixed;
            EXPECT_EQ(grid.model()->columnCount(), c.wantCols);
            EXPECT_EQ(grid.model()->rowCount(), c.wantRows);
        }

        grid.SetSize(4, 3, 1);
        grid.SetRowHeights(21);
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(grid.RowHeight(r), 21) << r;
        grid.SetColWidth(1, 57);
        grid.SetColWidth(3, 33);
        grid.SetColWidth(2, 0);  // never narrower than a pixel
        grid.SetColWidth(9, 80);  // no such column
        EXPECT_EQ(grid.ColWidth(1), 57);
        EXPECT_EQ(grid.ColWidth(2), 1);
        EXPECT_EQ(grid.ColWidth(9), 0);

        // A new size keeps the widths of the columns that remain and the
        // row height for every row.
        grid.SetSize(3, 6, 2);
        EXPECT_EQ(grid.ColWidth(1), 57);
        EXPECT_EQ(grid.ColWidth(3), 0);
        // Rows 3 to 5 did not exist when the height was set, so it has to outlive a change of
        // size.
        for (int r = 0; r < 6; ++r)
            EXPECT_EQ(grid.RowHeight(r), 21) << r;
        grid.SetSize(5, 6, 2);
        EXPECT_EQ(grid.ColWidth(1), 57);
        EXPECT_NE(grid.ColWidth(3), 33);  // a column that went away is new
    });
}

TEST(TableGrid, ClearSelectionLeavesNoCell)
{
    WithProgram([] {
        TTableGrid grid;
        grid.SetSize(3, 3, 1);
        const QModelIndex cell = grid.model()->index(2, 1);
        grid.setCurrentIndex(cell);
        // Qt keeps the current index apart from the selection, so both are set here and both are
        // checked after clearing.
        grid.selectionModel()->select(cell, QItemSelectionModel::Select);
        ASSERT_TRUE(grid.selectionModel()->hasSelection());
        grid.ClearSelection();
        EXPECT_FALSE(grid.selectionModel()->hasSelection());
        EXPECT_FALSE(grid.currentIndex().isValid());
    });
}

TEST(TableGrid, CellsArePaintedByTheirOwner)
{
    WithProgram([] {
        TTableGrid grid;
        grid.resize(300, 150);
        grid.SetSize(3, 3, 1);
        grid.SetRowHeights(30);
        for (int c = 0; c < 3; ++c)
            grid.SetColWidth(c, 80);
        std::vector<TRect> rects;
        // The callback takes the column first, while index() takes the row first: col 1, row 2 is
        // index(2, 1) below.
        grid.OnDrawCell = [&](ui::TCanvas* canvas, int col, int row, const TRect& rect) {
            rects.push_back(rect);
            // Red is the low byte of the colour, the reverse of the usual RGB order.
            canvas->brush.color = col == 1 && row == 2 ? 0x0000FF : 0xFFFF00;  // red, else cyan
            canvas->FillRect(rect);
        };
        grid.show();
        QApplication::processEvents();
        const QImage image = grid.viewport()->grab().toImage();
        const QRect red = grid.visualRect(grid.model()->index(2, 1));
        // An empty rectangle would put the sampled centre outside the cell.
        ASSERT_FALSE(red.isEmpty());
        EXPECT_EQ(image.pixelColor(red.center()), QColor(255, 0, 0));
        const QRect other = grid.visualRect(grid.model()->index(0, 0));
        EXPECT_EQ(image.pixelColor(other.center()), QColor(0, 255, 255));
        // Each cell gets its own rectangle from the origin.
        ASSERT_FALSE(rects.empty());
        for (const TRect& r : rects) {
            EXPECT_EQ(r.left, 0);
            EXPECT_EQ(r.top, 0);
        }
    });
}

}  // namespace table_grid_test
