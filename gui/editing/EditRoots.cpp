#include "EditRoots.h"

TEditRootsForm* EditRootsForm = nullptr;

TEditRootsForm::TEditRootsForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("EditRootsForm"), QStringLiteral(""))
{
    SetStandIn();
}
