#include "EditTable2.h"

TEditTable2Form* EditTable2Form = nullptr;

TEditTable2Form::TEditTable2Form(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("EditTable2Form"), QStringLiteral("Edit"))
{
    SetStandIn();
}
