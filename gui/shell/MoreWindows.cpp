#include "MoreWindows.h"

TMoreWindowsForm* MoreWindowsForm = nullptr;

TMoreWindowsForm::TMoreWindowsForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("MoreWindowsForm"), QStringLiteral("More Windows"))
{
    SetStandIn();
}
