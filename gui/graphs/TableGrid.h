#pragma once
// The grid of a value table: a view over cells that its owner paints one
// at a time; nothing is stored in it. Its first rows are the header rows
// (they scroll with the body, as the fixed rows of the table always did).

#include "Canvas.h"
#include "Types.h"

#include <QTableView>

#include <functional>
#include <memory>

class QAbstractTableModel;

class TTableGrid : public QTableView {
    Q_OBJECT
public:
    explicit TTableGrid(QWidget* parent = nullptr);
    ~TTableGrid() override;

    int ColCount() const { return m_cols; }
    int RowCount() const { return m_rows; }
    int FixedRows() const { return m_fixedRows; }
    void SetSize(int cols, int rows, int fixedRows);
    // Every row one height.
    void SetRowHeights(int height);
    int RowHeight(int row) const;
    int ColWidth(int col) const;
    void SetColWidth(int col, int width);
    // No selected cell.
    void ClearSelection();
    // Repaints the visible cells.
    void Invalidate();

    // For text sizes: the grid's font on a canvas that draws nowhere.
    // Tests give it other metrics.
    ui::TCanvas* Canvas() { return m_canvas.get(); }
    void SetCanvas(std::unique_ptr<ui::TCanvas> canvas) { m_canvas = std::move(canvas); }

    // Paints one cell into rect (the cell's rectangle on canvas).
    std::function<void(ui::TCanvas* canvas, int col, int row, const TRect& rect)> OnDrawCell;

private:
    class Model;
    class Delegate;
    Model* m_model;
    std::unique_ptr<ui::TCanvas> m_canvas;
    int m_cols = 0;
    int m_rows = 0;
    int m_fixedRows = 0;
};
