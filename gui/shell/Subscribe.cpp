#include "Subscribe.h"

TSubscribeForm* SubscribeForm = nullptr;

TSubscribeForm::TSubscribeForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("SubscribeForm"), QStringLiteral("ZQ9"))
{
}
