#include "Group.h"

TGroupForm* GroupForm = nullptr;

TGroupForm::TGroupForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("GroupForm"), QStringLiteral("Group"))
{
    SetStandIn();
}
