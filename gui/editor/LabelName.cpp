#include "LabelName.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TLabelNameForm* LabelNameForm = nullptr;

TLabelNameForm::TLabelNameForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("LabelNameForm"), QStringLiteral("Label"))
{
    SetStandIn();
    NameEdit = new QLineEdit(this);
    NameEdit->setObjectName(QStringLiteral("NameEdit"));
    DescriptionMemo = new QPlainTextEdit(this);
    DescriptionMemo->setObjectName(QStringLiteral("DescriptionMemo"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(NameEdit);
    layout->addWidget(DescriptionMemo);
}
