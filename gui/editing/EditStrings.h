#pragma once
// EditStrings: the modal editor of a list of text lines, one item a line.
// The caller sets the caption, fills the memo, shows or hides the
// add-folder button and the notice, shows it modally and after OK (1)
// reads the memo's lines; any other result takes nothing. It does not
// know what the lines mean.

#include "FileDialogs.h"
#include "Form.h"

class QLabel;
class QString;
class QPlainTextEdit;
class QToolButton;
class QPushButton;

class TEditStringsForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TEditStringsForm(QWidget* parent);
    QPlainTextEdit* EditStringsMemo;
    QToolButton* OpenBtn;
    QToolButton* SaveBtn;
    QToolButton* PlusBtn;
    QToolButton* ClearBtn;
    QLabel* DLLVarsLabel;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    ui::TOpenDialog OpenFileDialog;
    ui::TSaveDialog SaveDialog;

    void OpenBtnClick();
    void SaveBtnClick();
    void PlusBtnClick();
    void ClearBtnClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The lines after the memo's last one.
    void AddLines(const QString& lines);
};

extern TEditStringsForm* EditStringsForm;
