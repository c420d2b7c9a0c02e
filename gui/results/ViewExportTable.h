#pragma once
// View/Export: the value table of a result view as plain text in a grid,
// with the delimiter choice and the copy and export buttons. The caller
// binds m_guiTran, fills the grid and shows the form modally.

#include "AnsiString.h"
#include "Form.h"

#include <vector>

class CGuiTran;
class QComboBox;
class QLabel;
class QPushButton;
class QShowEvent;
class QTableWidget;
class QWidget;

class TViewExportTableForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TViewExportTableForm(QWidget* parent);

    QTableWidget* ViewStringGrid;
    QWidget* Panel1;
    QLabel* Label1;
    QComboBox* ViewDelimiterComboBox;
    QPushButton* ViewCopyBtn;
    QPushButton* ViewExportBtn;
    QPushButton* CloseBtn;

    CGuiTran* m_guiTran = nullptr;  // not owned

    // cols x rows cells, texts row by row.
    void SetTable(int cols, int rows, const std::vector<AnsiString>& texts);

    void ViewDelimiterComboBoxChange();
    void ViewCopyBtnClick();
    void ViewExportBtnClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
};

extern TViewExportTableForm* ViewExportTableForm;
