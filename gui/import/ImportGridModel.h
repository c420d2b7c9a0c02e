#pragma once
// The preview grid of the import dialogs: a table model over a preview
// whose cells are computed when the view asks for them. Row 0 and column 0
// are drawn as the grid's fixed row and column.

#include "AnsiString.h"

#include <QAbstractTableModel>

#include <functional>

class QTableView;
class QWidget;

class CImportGridModel : public QAbstractTableModel {
public:
    using CellSource = std::function<AnsiString(int col, int row)>;

    using QAbstractTableModel::QAbstractTableModel;

    // A new preview of cols x rows cells.
    void SetPreview(int cols, int rows, CellSource cells);
    QString Text(int col, int row) const;

    int rowCount(const QModelIndex& parent) const override;
    int columnCount(const QModelIndex& parent) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    int m_cols = 0;
    int m_rows = 0;
    CellSource m_cells;
};

// The dialogs' grid "StringGrid" over model: no headers of its own, cells
// 80 wide, not editable.
QTableView* NewImportGrid(QWidget* parent, CImportGridModel* model);
// The grid's columns wide enough for their texts: at least 80 pixels, at
// most 240, measured over the first 64 columns only.
void FitImportGrid(QTableView* grid);
// True for the Enter keys, which apply what was typed in the dialogs.
bool IsEnterPress(const class QEvent* event);
