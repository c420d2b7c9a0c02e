#include "CF.h"

TCF* CF = nullptr;

TCF::TCF(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("CF"), QStringLiteral("ZQ9 Update"))
{
}
