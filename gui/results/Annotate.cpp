#include "Annotate.h"

TAnnotateForm* AnnotateForm = nullptr;

TAnnotateForm::TAnnotateForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("AnnotateForm"), QStringLiteral("Edit annotation"))
{
    SetStandIn();
}
