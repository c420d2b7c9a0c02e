#pragma once
// The first-run wizard's sample pictures: a schematic, a graph and the main
// window in small, in the colours of the preference schemes (0 colour on
// white, 1 colour on black, 2 greys). They are drawn, not loaded, so they
// follow the schemes' colours.

#include "Types.h"

#include <QPixmap>
#include <QSize>

namespace startup {

// The colours of a scheme that the pictures use; the same values as the
// scheme tables of SetDefaultPreferences.
struct SchematicColors {
    TColor bck, wire, elem, fill, text, grid;
};
struct GraphColors {
    TColor bck, grid, text;
    TColor trace[3];
    // The legend's panel without colour boxes (its texts take the trace
    // colours), its text and panel with them, and its frame.
    TColor legendBck, boxLegendText, boxLegendBck, legendFrame;
};
// Schemes outside 0..2 draw as scheme 0.
SchematicColors SchematicPalette(int scheme);
GraphColors GraphPalette(int scheme);

enum class Legend { None, Shown, Ver2 };

QPixmap SchematicPicture(int scheme, bool componentsBar, QSize size);
QPixmap GraphPicture(int scheme, Legend legend, bool labels, QSize size);
// The main window with a graph in it, tool bars on the top only or on the
// top and the right.
QPixmap WindowPicture(int scheme, bool topOnly, QSize size);
QPixmap LogoPicture(QSize size);

}  // namespace startup
