#pragma once
// EditCode: a stand-in until this dialog is built. It keeps what its
// callers give it and records their calls; it draws nothing and never
// makes up a result. The caller sets the caption, the mode and the code,
// shows it modally and on OK (1) reads CodeMemo and the file name back.

#include "AnsiString.h"
#include "CallLog.h"
#include "Form.h"

class QPlainTextEdit;
class QPushButton;

class TEditCodeForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TEditCodeForm(QWidget* parent);

    QPlainTextEdit* CodeMemo;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    // 0 a parameter's code, 1 a code file, 2 an attachment.
    int m_mode = 0;
    // The code file of mode 1; the dialog's own save may change it.
    AnsiString m_fileName;

    ui::CCallLog m_calls;
};

extern TEditCodeForm* EditCodeForm;
