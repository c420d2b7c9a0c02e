#include "TranLog.h"

#include "Clipboard.h"
#include "Guard.h"
#include "Modal.h"
#include "QtText.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TTranLogForm* TranLogForm = nullptr;

TTranLogForm::TTranLogForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("TranLogForm"), QStringLiteral("Log"))
{
    SetStandIn();
    LogMemo = new QPlainTextEdit(this);
    LogMemo->setObjectName(QStringLiteral("LogMemo"));
    LogMemo->setReadOnly(true);
    LogMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    LogMemo->setFocusPolicy(Qt::ClickFocus);
    CopyBtn = NewButton(QStringLiteral("CopyBtn"), QStringLiteral("Copy to clipboard"), ui::mrNone);
    ClearBtn = NewButton(QStringLiteral("ClearBtn"), QStringLiteral("Clear"), ui::mrNone);
    auto* reopen = new QToolButton(this);
    reopen->setObjectName(QStringLiteral("ReopenBtn"));
    reopen->setAutoRaise(true);
    reopen->setToolTip(QStringLiteral("Keep window open"));
    ReopenBtn = reopen;
    CloseBtn = NewButton(QStringLiteral("CloseBtn"), QStringLiteral("Close"), ui::mrNone);
    CloseBtn->setDefault(true);
    ui::OnClick(CopyBtn, [this] { CopyBtnClick(); });
    ui::OnClick(ClearBtn, [this] { ClearBtnClick(); });
    ui::OnClick(ReopenBtn, [this] { ReopenBtnClick(); });
    ui::OnClick(CloseBtn, [this] { CloseBtnClick(); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CopyBtn);
    buttons->addWidget(ClearBtn);
    buttons->addWidget(ReopenBtn);
    buttons->addStretch();
    buttons->addWidget(CloseBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LogMemo, 1);
    layout->addLayout(buttons);
}

void TTranLogForm::CopyBtnClick()
{
    // The whole text, whatever is selected.
    ui::SetClipboardText(ui::fromQ(LogMemo->toPlainText()));
}

void TTranLogForm::ClearBtnClick()
{
    LogMemo->clear();
}

void TTranLogForm::ReopenBtnClick()
{
    SetModalResult(ui::mrOther);
}

void TTranLogForm::CloseBtnClick()
{
    SetModalResult(ui::mrCancel);
}
