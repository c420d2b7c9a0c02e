#pragma once
// EditStrings: a stand-in until this dialog is built. It keeps what its
// callers give it and records their calls; it draws nothing and never
// makes up a result.

#include "CallLog.h"
#include "Form.h"

class QPlainTextEdit;
class QPushButton;

class TEditStringsForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TEditStringsForm(QWidget* parent);
    QPlainTextEdit* EditStringsMemo;
    QPushButton* PlusBtn;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;

    ui::CCallLog m_calls;
};

extern TEditStringsForm* EditStringsForm;
