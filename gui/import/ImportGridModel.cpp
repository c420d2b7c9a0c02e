/*
 * Serves preview cells to a table view on demand and sets up that view. SetPreview stores the size
 * and a cell function, and data() calls it through Text() for each cell the view asks for, so
 * nothing is copied up front. Whatever the function refers to must therefore stay alive until the
 * next SetPreview.
 */
#include "ImportGridModel.h"

#include "QtText.h"

#include <QApplication>
#include <QBrush>
#include <QEvent>
#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPalette>
#include <QTableView>

// The size and the source change together between the reset calls, so the view drops its old
// indexes and never pairs a new size with old cells.
void CImportGridModel::SetPreview(int cols, int rows, CellSource cells)
{
    beginResetModel();
    m_cols = cols;
    m_rows = rows;
    m_cells = std::move(cells);
    endResetModel();
}

// The range check means the cell function is not called outside the preview, nor when none is set.
QString CImportGridModel::Text(int col, int row) const
{
    return m_cells && col >= 0 && col < m_cols && row >= 0 && row < m_rows ? ui::toQ(m_cells(col, row)) : QString();
}

int CImportGridModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : m_rows;
}

int CImportGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_cols;
}

QVariant CImportGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const bool fixed = index.row() == 0 || index.column() == 0;
    switch (role) {
    case Qt::DisplayRole:
        return Text(index.column(), index.row());
    case Qt::BackgroundRole:
        return fixed ? QVariant(QApplication::palette().brush(QPalette::Button)) : QVariant();
    case Qt::FontRole:
        if (index.row() == 0) {
            QFont font = QApplication::font();
            font.setBold(true);
            return font;
        }
        return {};
    default:
        return {};
    }
}

QTableView* NewImportGrid(QWidget* parent, CImportGridModel* model)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName(QStringLiteral("StringGrid"));
    grid->setModel(model);
    // Row 0 and column 0 of the model act as headers; the hidden ones still supply the default
    // section sizes.
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setDefaultSectionSize(80);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 4);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return grid;
}

void FitImportGrid(QTableView* grid)
{
    const int columns = grid->model()->columnCount();
    for (int c = 0; c < columns && c < 64; ++c) {
        grid->resizeColumnToContents(c);
        const int wanted = grid->columnWidth(c) + 8;
        // A measured width of 60 becomes 68 and is raised to 80, 100 becomes 108, and 300 is cut
        // to 240.
        grid->setColumnWidth(c, wanted < 80 ? 80 : wanted > 240 ? 240 : wanted);
    }
}

bool IsEnterPress(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    // The cast is valid only after the type check above.
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}
