#include "FreqList.h"

TFreqListForm* FreqListForm = nullptr;

TFreqListForm::TFreqListForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("FreqListForm"), QStringLiteral("Frequency list"))
{
    SetStandIn();
}
