/*
 * Defines the preview form and its global pointer, which starts out null.
 */
#include "Print.h"

TPrintForm* PrintForm = nullptr;

TPrintForm::TPrintForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("PrintForm"), QStringLiteral("Preview"))
{
    SetStandIn();
}
