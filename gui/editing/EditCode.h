#pragma once
// The editor of interpreter code: a code parameter (mode 0), a code file
// (mode 1) or an attachment (mode 2). The caller sets the caption, the mode,
// the code and in mode 1 the file name, shows it modally and on OK reads
// CodeMemo and the file name back. Besides editing it opens and saves code
// files, clears the code, sets a template, checks the code with the
// interpreter, shows it with line numbers (read-only), picks the code font
// and opens the help for the word at the caret.

#include "AnsiString.h"
#include "CallLog.h"
#include "FileDialogs.h"
#include "Form.h"

class QAction;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

class TEditCodeForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TEditCodeForm(QWidget* parent);

    QToolButton* OpenBtn;
    QToolButton* SaveBtn;
    QToolButton* ClearBtn;
    QToolButton* TemplateBtn;
    QToolButton* CheckBtn;
    QToolButton* LineNumbersBtn;
    QToolButton* FontBtn;
    QToolButton* HelpBtn;
    QAction* ScriptHelp;
    QPlainTextEdit* CodeMemo;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    ui::TSaveDialog SaveCodeDialog;
    ui::TOpenDialog OpenFileDialog;

    // 0 a parameter's code, 1 a code file, 2 an attachment.
    int m_mode = 0;
    // The code file of mode 1; the dialog's own save may change it.
    AnsiString m_fileName;
    bool m_lineNumbers = false;
    AnsiString m_savedText;
    bool m_modified = false;

    ui::CCallLog m_calls;

    // The template that replaces the code.
    static AnsiString Template();
    // The check's message for the code: empty when it compiles, else the
    // interpreter's text and, when the failing line is known, "\r\nline ",
    // its number, " : " and the line.
    static AnsiString CheckMessage(const AnsiString& code);
    // Each line after "%3d: " with its number from 1.
    static AnsiString NumberedText(const AnsiString& code);
    // The help topic for the word at column of a line: 250 when there is
    // none, 2581 for 258.
    static int HelpTopicAt(const AnsiString& line, int column);

    void OpenBtnClick();
    void SaveBtnClick();
    void ClearBtnClick();
    void TemplateBtnClick();
    void CheckBtnClick();
    void LineNumbersBtnClick();
    void FontBtnClick();
    void ScriptHelpExecute();
    void OkBtnClick();
    void CancelBtnClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    void UpdateButtons();
    AnsiString MemoText() const;
    void SetMemoText(const AnsiString& text);
    // Writes the code to name beside the old file; false with the error
    // shown.
    bool WriteCode(const AnsiString& name);
    // The save dialog with an empty name; false on Cancel.
    bool ChooseSaveName();
};

extern TEditCodeForm* EditCodeForm;
