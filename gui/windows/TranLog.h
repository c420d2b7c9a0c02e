#pragma once
// Log: a stand-in until this window is built. It keeps what its
// callers give it and records their calls; it draws nothing and never
// makes up a result. The log commands put a run log into LogMemo, show it
// modally and take the memo's text back; "Keep window open" ends the
// modal showing with 4 so that the caller shows it again modeless.

#include "CallLog.h"
#include "Form.h"

class QAbstractButton;
class QPlainTextEdit;
class QPushButton;

class TTranLogForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TTranLogForm(QWidget* parent);

    QPlainTextEdit* LogMemo;
    QPushButton* CopyBtn;
    QPushButton* ClearBtn;
    QAbstractButton* ReopenBtn;
    QPushButton* CloseBtn;

    void CopyBtnClick();
    void ClearBtnClick();
    void ReopenBtnClick();
    void CloseBtnClick();

    ui::CCallLog m_calls;
};

extern TTranLogForm* TranLogForm;
