#include "TranLog.h"

TTranLogForm* TranLogForm = nullptr;

TTranLogForm::TTranLogForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("TranLogForm"), QStringLiteral("Log"))
{
    SetStandIn();
}
