#pragma once
// The run log window, one for the transient and the AC log. The log
// commands fill it with a copy of a result view's log and show it modally;
// "Keep window open" ends that showing with 4 so that the caller shows it
// again modeless, on top, without the button.

#include "AnsiString.h"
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

    // The memo's lines from a log text (LF, CR and CR LF end a line);
    // Cleared tells whether "Clear" was pressed since.
    void SetLogText(const AnsiString& text);
    bool Cleared() const { return m_cleared; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_cleared = false;
    bool m_placed = false;
};

extern TTranLogForm* TranLogForm;
