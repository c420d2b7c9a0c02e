#pragma once
// Pixel readers of the drawing tests, and colours as the widgets and the
// tests' messages show them.

#include "QtColor.h"
#include "Types.h"

#include <QColor>
#include <QImage>

#include <cstdio>
#include <string>

namespace guitest {

// The colour of the image's pixel (x, y).
inline TColor Pixel(const QImage& image, int x, int y)
{
    return ui::tcolor(QColor(image.pixel(x, y)));
}

// The colour as a widget's pixel holds it, without alpha.
inline QRgb Rgb(TColor c)
{
    return ui::qcolor(c).rgb() & 0xFFFFFFu;
}

// Six hex digits, as the colour constants are written.
inline std::string Hex(TColor c)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%06X", static_cast<unsigned>(c));
    return buf;
}

}  // namespace guitest
