#include "LabelName.h"

TLabelNameForm* LabelNameForm = nullptr;

TLabelNameForm::TLabelNameForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("LabelNameForm"), QStringLiteral("Label"))
{
    SetStandIn();
}
