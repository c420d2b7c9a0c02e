#pragma once
// The two-dimensional table editor: the output table of a two-input
// function block as a grid over its X breakpoints (the header row) and Y
// breakpoints (the header column), with a plot of the table as curves over
// X or over Y, one of them highlighted. The caller sets the caption,
// m_cmp and m_text, shows it modally and on OK takes m_text back.

#include "AnsiString.h"
#include "FileDialogs.h"
#include "Form.h"
#include "Table2Model.h"

class CCmp;
class QCheckBox;
class QMenu;
class QPushButton;
class QSplitter;
class QTableWidget;
class QTabWidget;
class QToolButton;
class QWidget;

namespace ui {
class TPaintBox;
}  // namespace ui

class TEditTable2Form : public ui::TForm {
    Q_OBJECT
public:
    explicit TEditTable2Form(QWidget* parent);

    // Set by the caller: the table text (read back on OK) and the block
    // whose X and Y rows span it; without a block there are no breakpoints.
    AnsiString m_text;
    CCmp* m_cmp = nullptr;

    QToolButton* OpenPWLBtn;
    QToolButton* SavePWLBtn;
    QToolButton* UpdateBtn;
    QToolButton* LTXBtn;
    QToolButton* LTYBtn;
    ui::TPaintBox* PaintBox;
    QMenu* PWLPopupMenu;
    QSplitter* Splitter1;
    QTabWidget* PWLPageControl;
    QWidget* LookupTabSheet;
    QWidget* ToolsTabSheet;
    QTableWidget* TableStringGrid;
    QCheckBox* DataPointsCheckBox;
    QCheckBox* GridlinesCheckBox;
    QCheckBox* NumbersCheckBox;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    ui::TOpenDialog OpenFileDialog;
    ui::TSaveDialog SavePWLDialog;

    int SelCol() const { return m_selCol; }
    int SelRow() const { return m_selRow; }

    void FormShow();
    void OpenPWLBtnClick();
    void SavePWLBtnClick();
    void UpdateBtnClick();
    void OkBtnClick();
    void DrawPWL();
    void SavePWLStringImage(int kind);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The model from the grid as it stands, and the grid from the model.
    void GridToTable();
    void TableToGrid();
    table2::SPlotOptions PlotOptions() const;
    void TableStringGridSelectCell(int row, int column);

    AnsiString m_xText, m_yText;
    table2::CTable2 m_table;
    int m_selCol = 0;
    int m_selRow = 0;
    bool m_updating = false;
};

extern TEditTable2Form* EditTable2Form;
