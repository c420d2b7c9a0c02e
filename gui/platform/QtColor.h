#pragma once
// The one place where the program's colours (0x00BBGGRR, red in the lowest
// byte) meet Qt's.

#include "Types.h"

#include <QColor>

namespace ui {

// The high byte (system colour flags of older files) is ignored.
QColor qcolor(TColor color);
TColor tcolor(const QColor& color);

}  // namespace ui
