#pragma once
// List: a stand-in until this dialog is built. It keeps what its
// callers give it and records their calls; it draws nothing and never
// makes up a result. The caller sets the engine document, the value text,
// the list kind, the list-file flag, the file name and the caption, shows
// it modally and on OK (1) reads the text and the file name back.

#include "AnsiString.h"
#include "CallLog.h"
#include "Form.h"

class CDoc;
class QPushButton;

class TEditListStringsForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TEditListStringsForm(QWidget* parent);

    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    CDoc* m_doc = nullptr;
    // Comma text: the numbers of every point, in point order.
    AnsiString m_text;
    // 4 time list, 5 logic list, 6 function table, 20 frequency table.
    int m_kind = 0;
    // A list file: a header line is kept and OK stores the lines as they are.
    bool m_keepLines = false;
    AnsiString m_fileName;

    ui::CCallLog m_calls;
};

extern TEditListStringsForm* EditListStringsForm;
