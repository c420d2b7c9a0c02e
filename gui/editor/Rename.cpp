#include "Rename.h"

#include "Modal.h"
#include "QtText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TRenameForm* RenameForm = nullptr;

TRenameForm::TRenameForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("RenameForm"), QStringLiteral("Rename"))
{
    SetStandIn();
    ErrorLabel = new QLabel(this);
    ErrorLabel->setObjectName(QStringLiteral("ErrorLabel"));
    ErrorLabel->setTextFormat(Qt::PlainText);
    Label = new QLabel(QStringLiteral("Enter new name:"), this);
    Label->setObjectName(QStringLiteral("Label"));
    Label->setTextFormat(Qt::PlainText);
    Edit = new QLineEdit(this);
    Edit->setObjectName(QStringLiteral("Edit"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ErrorLabel);
    layout->addWidget(Label);
    layout->addWidget(Edit);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(NewButton(QStringLiteral("OkBtn"), QStringLiteral("OK"), ui::mrOk));
    buttons->addWidget(NewButton(QStringLiteral("CancelBtn"), QStringLiteral("Cancel"), ui::mrCancel));
    layout->addLayout(buttons);
}

void TRenameForm::InitRename(const AnsiString& caption, const AnsiString& first, const AnsiString& second,
                             const AnsiString& proposal)
{
    setWindowTitle(ui::toQ(caption));
    ErrorLabel->setText(ui::toQ(first));
    Label->setText(ui::toQ(second));
    Edit->setText(ui::toQ(proposal));
    m_calls.Record("InitRename " + caption.str() + "|" + first.str() + "|" + second.str() + "|" + proposal.str());
}

AnsiString TRenameForm::Text() const
{
    return ui::fromQ(Edit->text());
}
