#include "EditListStrings.h"

#include "Modal.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TEditListStringsForm* EditListStringsForm = nullptr;

TEditListStringsForm::TEditListStringsForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("EditListStringsForm"), QStringLiteral("List"))
{
    SetStandIn();
    auto* buttons = NewOkCancelRow(OkBtn, CancelBtn);
    (new QVBoxLayout(this))->addLayout(buttons);
}
