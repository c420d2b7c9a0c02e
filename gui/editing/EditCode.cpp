#include "EditCode.h"

#include "Modal.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TEditCodeForm* EditCodeForm = nullptr;

TEditCodeForm::TEditCodeForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("EditCodeForm"), QStringLiteral(""))
{
    SetStandIn();
    CodeMemo = new QPlainTextEdit(this);
    CodeMemo->setObjectName(QStringLiteral("CodeMemo"));
    CodeMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* buttons = NewOkCancelRow(OkBtn, CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CodeMemo, 1);
    layout->addLayout(buttons);
}
