#include "MatrOut.h"

TMatrOutForm* MatrOutForm = nullptr;

TMatrOutForm::TMatrOutForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("MatrOutForm"), QStringLiteral("MatrOutForm"), true)
{
    SetStandIn();
}
