#include "EditCode.h"

TEditCodeForm* EditCodeForm = nullptr;

TEditCodeForm::TEditCodeForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("EditCodeForm"), QStringLiteral(""))
{
    SetStandIn();
}
