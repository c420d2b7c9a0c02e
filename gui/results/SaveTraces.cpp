#include "SaveTraces.h"

TSaveTracesForm* SaveTracesForm = nullptr;

TSaveTracesForm::TSaveTracesForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("SaveTracesForm"), QStringLiteral("Save data"))
{
    SetStandIn();
}
