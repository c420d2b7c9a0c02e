/*
 * Copies red, green and blue one by one between TColor and QColor; the alpha of a QColor is lost
 * on the way.
 */
#include "QtColor.h"

namespace ui {

QColor qcolor(TColor color)
{
    return QColor(static_cast<int>(GetRValue(color)), static_cast<int>(GetGValue(color)),
                  static_cast<int>(GetBValue(color)));
}

TColor tcolor(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return RGB(static_cast<unsigned>(rgb.red()), static_cast<unsigned>(rgb.green()), static_cast<unsigned>(rgb.blue()));
}

}  // namespace ui
