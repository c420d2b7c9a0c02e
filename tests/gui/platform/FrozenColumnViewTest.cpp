#include "FrozenColumnView.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace frozen_column_view_test {

constexpr int kRows = 60, kColumns = 15;

// A shown 320 × 200 view over kRows × kColumns cells "r,c", the first
// column on a grey background as the data grids have it.
struct Shown {
    Shown() : model(kRows, kColumns)
    {
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c) {
                auto* item = new QStandardItem(QStringLiteral("%1,%2").arg(r).arg(c));
                if (c == 0)
                    item->setBackground(QColor(0xC0, 0xC0, 0xC0));
                model.setItem(r, c, item);
            }
        view.setModel(&model);
        view.verticalHeader()->hide();
        view.resize(320, 200);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    // The strip of the fixed column as the view shows it.
    QImage Strip()
    {
        const QRect strip(view.viewport()->x(), view.viewport()->y(), view.columnWidth(0),
                          view.viewport()->height());
        return view.grab(strip).toImage();
    }
    // The cell's left edge in the view's own pixels, as it shows: the fixed
    // view's for the first column.
    int LeftOf(int row, int column) const
    {
        if (column == 0) {
            const QTableView* f = view.Frozen();
            return f->viewport()->mapTo(&view, f->visualRect(model.index(row, 0)).topLeft()).x();
        }
        return view.viewport()->mapTo(&view, view.visualRect(model.index(row, column)).topLeft()).x();
    }
    QStandardItemModel model;
    ui::TFrozenColumnView view;
};

TEST(FrozenColumnView, TheFirstColumnStaysWhileTheOthersScrollUnderIt)
{
    Shown s;
    QScrollBar* across = s.view.horizontalScrollBar();
    ASSERT_GT(across->maximum(), 0);
    const int left = s.view.viewport()->x();
    const QImage strip = s.Strip();
    const int column1 = s.LeftOf(0, 1);
    EXPECT_EQ(s.LeftOf(0, 0), left);
    EXPECT_EQ(column1, left + s.view.columnWidth(0));

    for (const int value : {across->maximum() / 2, across->maximum()}) {
        across->setValue(value);
        QApplication::processEvents();
        EXPECT_EQ(s.LeftOf(0, 0), left) << value;
        EXPECT_EQ(s.LeftOf(0, 1), column1 - value) << value;
        EXPECT_TRUE(s.Strip() == strip) << value;
    }
    // Rows scroll in both alike.
    s.view.verticalScrollBar()->setValue(s.view.verticalScrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_GT(s.view.rowAt(0), 10);
    EXPECT_EQ(s.view.Frozen()->rowAt(0), s.view.rowAt(0));
    EXPECT_EQ(s.view.Frozen()->rowAt(s.view.viewport()->height() - 1),
              s.view.rowAt(s.view.viewport()->height() - 1));
    EXPECT_TRUE(s.Strip() != strip);
}

TEST(FrozenColumnView, KeysBringCellsOutFromUnderTheFixedColumn)
{
    Shown s;
    QScrollBar* across = s.view.horizontalScrollBar();
    s.view.setFocus();
    s.view.setCurrentIndex(s.model.index(3, 1));
    QTest::keyClick(&s.view, Qt::Key_End);
    EXPECT_EQ(s.view.currentIndex().column(), kColumns - 1);
    EXPECT_EQ(across->value(), across->maximum());
    const int fixedRight = s.view.viewport()->x() + s.view.columnWidth(0);
    // Back left a column at a time: each current cell shows right of the
    // fixed column, which never moves.
    for (int c = kColumns - 2; c >= 1; --c) {
        QTest::keyClick(&s.view, Qt::Key_Left);
        ASSERT_EQ(s.view.currentIndex().column(), c);
        EXPECT_GE(s.LeftOf(3, c), fixedRight) << c;
        EXPECT_EQ(s.LeftOf(3, 0), s.view.viewport()->x()) << c;
    }
    EXPECT_EQ(across->value(), 0);
    // Onto the fixed column: nothing scrolls.
    across->setValue(across->maximum() / 2);
    s.view.setCurrentIndex(s.model.index(3, 5));
    const int at = across->value();
    QTest::keyClick(&s.view, Qt::Key_Home);
    EXPECT_EQ(s.view.currentIndex().column(), 0);
    EXPECT_EQ(across->value(), at);
}

TEST(FrozenColumnView, EitherHeaderResizesTheFixedColumn)
{
    Shown s;
    s.view.Frozen()->horizontalHeader()->resizeSection(0, 90);
    EXPECT_EQ(s.view.columnWidth(0), 90);
    EXPECT_EQ(s.view.Frozen()->width(), 90);
    s.view.setColumnWidth(0, 40);
    EXPECT_EQ(s.view.Frozen()->columnWidth(0), 40);
    EXPECT_EQ(s.view.Frozen()->width(), 40);
    EXPECT_EQ(s.LeftOf(0, 1), s.view.viewport()->x() + 40);
    // A model with other columns: the fixed view still shows the first alone.
    s.model.insertColumn(0);
    EXPECT_FALSE(s.view.Frozen()->isColumnHidden(0));
    for (int c = 1; c < s.model.columnCount(); ++c)
        EXPECT_TRUE(s.view.Frozen()->isColumnHidden(c)) << c;
}

}  // namespace frozen_column_view_test
