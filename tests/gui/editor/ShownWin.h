#pragma once
// A document with a shown schematic window of its own, for the tests that
// drive or probe the window.

#include "GuiDoc.h"
#include "Types.h"

#include <QColor>

class CCmp;
class CSheet;
class CVC;
class TCirWinForm;

namespace pcttest {

struct ShownWin {
    CGuiDoc doc;
    TCirWinForm* win;

    // 640 x 420, drawn once.
    ShownWin();
    ~ShownWin();
    ShownWin(const ShownWin&) = delete;
    ShownWin& operator=(const ShownWin&) = delete;

    CSheet* Sheet();
    CVC& View();
    // The kept picture at pixel p, and at grid point g moved by (dx, dy).
    QRgb Pixel(TPoint p);
    QRgb GridPixel(TPoint g, int dx = 0, int dy = 0);
    // A new resistor's symbol at p, the window drawn again.
    CCmp* Resistor(TPoint p);
};

}  // namespace pcttest
