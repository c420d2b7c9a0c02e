#pragma once
// Frequency list: edits the explicit frequency list of a document's AC
// analysis; a text column with one frequency a line, an interval to add or
// remove, sorting, and the list as a text file. OK writes the list alone.

#include "AnsiString.h"
#include "FileDialogs.h"
#include "Form.h"

class CDoc;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolBar;
class QToolButton;

class TFreqListForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TFreqListForm(QWidget* parent);

    CDoc* m_doc = nullptr;  // set by the caller before showing; not owned
    AnsiString m_list;
    double m_from = 0;
    double m_to = 0;
    int m_points = 0;
    int m_scale = 0;

    QToolBar* ToolBar;
    QToolButton* OpenBtn;
    QToolButton* SaveBtn;
    QToolButton* UpdateBtn;
    QToolButton* AddBtn;
    QToolButton* RemoveBtn;
    QToolButton* DeleteBtn;
    QPlainTextEdit* FreqListMemo;
    QLineEdit* FromEdit;
    QLineEdit* ToEdit;
    QComboBox* PointsComboBox;
    QComboBox* ScaleComboBox;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    ui::TSaveDialog SaveFreqListDialog;
    ui::TOpenDialog OpenFileDialog;

    void FormShow();
    void OpenBtnClick();
    void SaveBtnClick();
    void UpdateBtnClick();
    void AddBtnClick();
    void RemoveBtnClick();
    void DeleteBtnClick();
    void OkBtnClick();
    bool UpdateFreqList(bool remove, double from, double to);
    bool AcceptParams();

protected:
    void showEvent(QShowEvent* event) override;
};

extern TFreqListForm* FreqListForm;
