#include "Support.h"

TSupportForm* SupportForm = nullptr;

TSupportForm::TSupportForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("SupportForm"), QStringLiteral("Support"))
{
    SetStandIn();
}
