#include "ConvertTraces.h"

TConvertTracesForm* ConvertTracesForm = nullptr;

TConvertTracesForm::TConvertTracesForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("ConvertTracesForm"), QStringLiteral("Convert traces"))
{
    SetStandIn();
}
