#pragma once
// The support dialog: where to ask, and the build line to quote, which
// "Copy to clipboard" copies.

#include "Form.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TLinkLabel;

class TSupportForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TSupportForm(QWidget* parent);

    void SupportWWWClick();
    void SupportCopyBtnClick();

    QTabWidget* PageControl;
    QLabel* SubmitLabel;
    TLinkLabel* SupportWWW;
    QLabel* ProvideLabel;
    QPlainTextEdit* SupportMemo;
    QPushButton* SupportCopyBtn;
    QPushButton* CloseBtn;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FillMemo();
};

extern TSupportForm* SupportForm;
