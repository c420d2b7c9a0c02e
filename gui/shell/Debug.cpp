#include "Debug.h"

TDebugForm* DebugForm = nullptr;

TDebugForm::TDebugForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("DebugForm"), QStringLiteral("Debug"), true)
{
    SetStandIn();
}
