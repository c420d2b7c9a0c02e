/*
 * Shows where to ask for support and the build text to quote. The constructor makes one tab page
 * and ties the link and the copy button to their click methods, then FillMemo loads the text and
 * sets whether the link can be used. showEvent runs FillMemo again, so a form built once and shown
 * later is still up to date.
 */
#include "Support.h"

#include "About.h"
#include "Clipboard.h"
#include "Guard.h"
#include "Modal.h"
#include "QtText.h"
#include "Shell.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TSupportForm* SupportForm = nullptr;

TSupportForm::TSupportForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("SupportForm"), QStringLiteral("Support"))
{
    HelpContext = 1;
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    auto* page = new QWidget(PageControl);
    page->setObjectName(QStringLiteral("SupportSheet"));
    PageControl->addTab(page, QStringLiteral("Support"));

    SubmitLabel = new QLabel(QStringLiteral("Submit your question on the"), page);
    SubmitLabel->setObjectName(QStringLiteral("SubmitLabel"));
    SubmitLabel->setTextFormat(Qt::PlainText);
    SupportWWW = new TLinkLabel(QStringLiteral("SupportWWW"), QStringLiteral("ZQ9 Website."), page);
    ui::Connect(SupportWWW, &TLinkLabel::clicked, this, [this] { SupportWWWClick(); });
    ProvideLabel = new QLabel(QStringLiteral("Please provide the following information with your request:"), page);
    ProvideLabel->setObjectName(QStringLiteral("ProvideLabel"));
    ProvideLabel->setTextFormat(Qt::PlainText);
    SupportMemo = new QPlainTextEdit(page);
    SupportMemo->setObjectName(QStringLiteral("SupportMemo"));
    SupportMemo->setReadOnly(true);
    SupportCopyBtn = new QPushButton(QStringLiteral("Copy to clipboard"), page);
    SupportCopyBtn->setObjectName(QStringLiteral("SupportCopyBtn"));
    SupportCopyBtn->setFlat(true);
    SupportCopyBtn->setCursor(Qt::PointingHandCursor);
    SupportCopyBtn->setToolTip(QStringLiteral("Copy information to clipboard"));
    ui::OnClick(SupportCopyBtn, [this] { SupportCopyBtnClick(); });
    CloseBtn = NewButton(QStringLiteral("CloseBtn"), QStringLiteral("Close"), ui::mrOk);

    auto* where = new QHBoxLayout;
    where->setSpacing(4);
    where->addWidget(SubmitLabel);
    where->addWidget(SupportWWW);
    where->addStretch();
    auto* copy = new QHBoxLayout;
    copy->addStretch();
    copy->addWidget(SupportCopyBtn);
    auto* inside = new QVBoxLayout(page);
    inside->addLayout(where);
    inside->addSpacing(8);
    inside->addWidget(ProvideLabel);
    // The memo alone stretches, so it takes the spare height.
    inside->addWidget(SupportMemo, 1);
    inside->addLayout(copy);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(CloseBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl, 1);
    layout->addLayout(bottom);
    // Uses SupportMemo and SupportWWW, so both must exist by now.
    FillMemo();
    resize(440, 300);
}

// Clears first because appendPlainText adds to what is there, and each showing would otherwise
// stack another copy. The link is disabled while there is no support address to open.
void TSupportForm::FillMemo()
{
    SupportMemo->clear();
    SupportMemo->appendPlainText(BuildText());
    SupportWWW->setEnabled(!ServicePage("/support").IsEmpty());
}

// Ends the dialog with the same result as the Close button, once the page has been asked for.
void TSupportForm::SupportWWWClick()
{
    ui::ShellOpen(ServicePage("/support"));
    SetModalResult(ui::mrOk);
}

// The selection only shows the user what was taken; the copied text is the whole memo whatever is
// selected.
void TSupportForm::SupportCopyBtnClick()
{
    SupportMemo->selectAll();
    ui::SetClipboardText(ui::fromQ(SupportMemo->toPlainText()));
}

// Refills before the base class handles the event, so the form does not appear with old text.
void TSupportForm::showEvent(QShowEvent* event)
{
    FillMemo();
    ui::TForm::showEvent(event);
}
