/*
 * Shows a table without holding cell contents: the model reports the counts kept in the grid, and
 * the delegate calls OnDrawCell whenever the view needs a cell painted. SetSize changes the counts
 * inside a model reset and afterwards restores column widths and row heights. A separate canvas on
 * a one-pixel image measures text outside painting.
 */
#include "TableGrid.h"

#include "QPainterCanvas.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>
#include <vector>

namespace {

// A base class rather than a member, and listed first, so that the image exists before the canvas
// base receives its address and outlives it.
struct ImageHolder {
    QImage image{1, 1, QImage::Format_RGB32};
};

// Measures with the real fonts; draws on a pixel no one sees.
class MeasureCanvas : private ImageHolder, public ui::QPainterCanvas {
public:
    MeasureCanvas() : ui::QPainterCanvas(&image) {}
};

}  // namespace

class TTableGrid::Model : public QAbstractTableModel {
public:
    explicit Model(TTableGrid* grid) : QAbstractTableModel(grid), m_grid(grid) {}
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : m_grid->m_rows; }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : m_grid->m_cols; }
    QVariant data(const QModelIndex&, int) const override { return {}; }
    void Reset(int cols, int rows, int fixedRows)
    {
        // The counts must change between begin and end; otherwise the view would work with
        // sections and indexes that no longer match rowCount and columnCount.
        beginResetModel();
        m_grid->m_cols = cols;
        m_grid->m_rows = rows;
        m_grid->m_fixedRows = fixedRows;
        endResetModel();
    }

private:
    TTableGrid* m_grid;
};

class TTableGrid::Delegate : public QStyledItemDelegate {
public:
    explicit Delegate(TTableGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QRect r = option.rect;
        if (r.isEmpty() || !m_grid->OnDrawCell)
            return;
        // The cell is drawn whole on its own image: the view's painter is
        // busy with the viewport.
        QImage cell(r.size(), QImage::Format_RGB32);
        cell.fill(Qt::white);
        {
            // The handler draws in coordinates local to the cell, from 0, 0. The inner block ends
            // the canvas before the finished image is copied to the view.
            ui::QPainterCanvas canvas(&cell);
            m_grid->OnDrawCell(&canvas, index.column(), index.row(), TRect{0, 0, r.width(), r.height()});
        }
        painter->drawImage(r.topLeft(), cell);
    }

private:
    TTableGrid* m_grid;
};

TTableGrid::TTableGrid(QWidget* parent)
    : QTableView(parent), m_model(new Model(this)), m_canvas(std::make_unique<MeasureCanvas>())
{
    setModel(m_model);
    setItemDelegate(new Delegate(this));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setMinimumSectionSize(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(false);
}

TTableGrid::~TTableGrid() = default;

void TTableGrid::SetSize(int cols, int rows, int fixedRows)
{
    cols = std::max(cols, 0);
    // Raised to 0 before the clamp of fixedRows below, which needs an upper bound not under its
    // lower one. Two rows with fixedRows 5 give 2 fixed rows.
    rows = std::max(rows, 0);
    // Column widths the user dragged stay for the columns that remain; a
    // reset of the model forgets them.
    std::vector<int> widths;
    // m_cols is still the old count here, so going from 5 columns to 3 saves three widths, and
    // from 3 to 5 leaves the two new ones at the default.
    for (int c = 0; c < std::min(cols, m_cols); ++c)
        widths.push_back(columnWidth(c));
    const int height = verticalHeader()->defaultSectionSize();
    m_model->Reset(cols, rows, std::clamp(fixedRows, 0, rows));
    for (size_t c = 0; c < widths.size(); ++c)
        setColumnWidth(static_cast<int>(c), widths[c]);
    SetRowHeights(height);
}

void TTableGrid::SetRowHeights(int height)
{
    verticalHeader()->setDefaultSectionSize(std::max(height, 1));
    // Existing sections can hold sizes of their own, so the default alone would not make every row
    // equal.
    for (int r = 0; r < m_rows; ++r)
        verticalHeader()->resizeSection(r, std::max(height, 1));
}

int TTableGrid::RowHeight(int row) const
{
    return row >= 0 && row < m_rows ? rowHeight(row) : verticalHeader()->defaultSectionSize();
}

int TTableGrid::ColWidth(int col) const
{
    return col >= 0 && col < m_cols ? columnWidth(col) : 0;
}

void TTableGrid::SetColWidth(int col, int width)
{
    if (col >= 0 && col < m_cols)
        setColumnWidth(col, std::max(width, 1));
}

void TTableGrid::ClearSelection()
{
    clearSelection();
    // clearSelection leaves the current index where it was, and keyboard movement would go on from
    // that cell.
    setCurrentIndex(QModelIndex());
}

void TTableGrid::Invalidate()
{
    // The cells are painted on the viewport, so updating the view widget itself would not redraw
    // them.
    viewport()->update();
}
