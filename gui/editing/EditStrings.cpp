#include "EditStrings.h"

#include "Modal.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TEditStringsForm* EditStringsForm = nullptr;

TEditStringsForm::TEditStringsForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("EditStringsForm"), QStringLiteral(""))
{
    SetStandIn();
    EditStringsMemo = new QPlainTextEdit(this);
    EditStringsMemo->setObjectName(QStringLiteral("EditStringsMemo"));
    PlusBtn = NewButton(QStringLiteral("PlusBtn"), QStringLiteral("Add library"), ui::mrNone);
    PlusBtn->setVisible(false);
    OkBtn = NewButton(QStringLiteral("OkBtn"), QStringLiteral("OK"), ui::mrOk);
    CancelBtn = NewButton(QStringLiteral("CancelBtn"), QStringLiteral("Cancel"), ui::mrCancel);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(PlusBtn);
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(EditStringsMemo);
    layout->addLayout(buttons);
}
