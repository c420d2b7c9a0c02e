#pragma once
// A developer's grid window; Save writes the first grid to "__matr__.csv"
// in the current folder. Nothing of the program shows the window.

#include "Form.h"

class QLineEdit;
class QPushButton;
class QSplitter;
class QTableWidget;

class TMatrOutForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TMatrOutForm(QWidget* parent);

    QPushButton* CloseBtn;
    QPushButton* SaveBtn;
    QLineEdit* Edit1;
    QTableWidget* StringGrid1;
    QTableWidget* StringGrid2;
    QSplitter* Splitter1;

    void OutGrid() {}
    void FormShow() {}
    // Every row of StringGrid1 as a line of "'cell," per column, each
    // value marked as text for spreadsheet programs.
    void SaveBtnClick();
};

extern TMatrOutForm* MatrOutForm;
