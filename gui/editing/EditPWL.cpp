#include "EditPWL.h"

TEditPWLForm* EditPWLForm = nullptr;

TEditPWLForm::TEditPWLForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("EditPWLForm"), QStringLiteral("PWL Editor"))
{
    SetStandIn();
}
