#pragma once
// The navigation bar's pictures, 16 x 16, drawn in code: one per window
// kind (schematic, transient, its table, XY, eye, amplitude histogram,
// FFT, histogram, power, AC, its table, Smith, Nyquist, AC histogram, DC
// sweep), in colour for the active window and paler for the others, and
// the close box.

#include <QPixmap>

namespace ui {
class TImageList;
}

constexpr int kNavCloseImage = 15;
constexpr int kNavInactiveImages = 16;

// kind 0..14; another kind gives an empty picture.
QPixmap NavigationIcon(int kind, bool active);
QPixmap NavigationCloseIcon();

// Appends images 0..14 (active kinds), 15 (close box) and 16..30 (the
// kinds otherwise) to an empty list.
void AddNavigationIcons(ui::TImageList& list);
