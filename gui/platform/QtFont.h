#pragma once
// The program's fonts (FontSpec) as Qt fonts. A height above 0 is the
// cell height in pixels: the pixel size is the largest whose cell (ascent
// + descent) is no taller, and the cell is then that height, the glyphs at
// its top, as the system's internal leading does. Otherwise the size in points at 96 dpi gives the
// pixel size of the em, as the system's negative heights do. Hinting and
// antialiasing are off, so that text pixels do not depend on the screen.

#include "Canvas.h"

#include <QFont>

namespace ui {

QFont qfont(const FontSpec& font);
// The height of a text cell of the font.
int TextCellHeight(const FontSpec& font);

// Text sizes measured with the Qt font, for layout code that has no canvas.
class QtFontMetrics : public TFontMetrics {
public:
    int TextWidth(const FontSpec& font, const AnsiString& text) const override;
    int TextHeight(const FontSpec& font, const AnsiString& text) const override;
};

}  // namespace ui
