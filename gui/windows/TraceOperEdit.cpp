#include "TraceOperEdit.h"

TTraceOperEditForm* TraceOperEditForm = nullptr;

TTraceOperEditForm::TTraceOperEditForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("TraceOperEditForm"), QStringLiteral("Edit Math trace"))
{
    SetStandIn();
}
