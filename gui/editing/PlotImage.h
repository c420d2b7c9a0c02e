#pragma once
// What the value editors' small plots share: the pop-up menu "Image" that
// a right click on the plot opens, and the picture its items hand to
// SaveImage (tags 0 clipboard, 1 BMP, 2 JPG, 3 PNG): the plot drawn on
// white in a bitmap of the plot's size.

#include "Canvas.h"

#include <functional>

class QMenu;
class QWidget;

namespace ui {
class TPaintBox;
}  // namespace ui

// The menu (named name, its "Image" submenu "ImageMenu"), shown at the
// pointer by a right click on box; an item calls save with its tag.
QMenu* NewPlotImageMenu(QWidget* owner, ui::TPaintBox* box, const char* name, const std::function<void(int)>& save);

// draw(canvas, width, height) into a white bitmap of box's size, then
// SaveImage with kind.
void SavePlotImage(int kind, const ui::TPaintBox* box, const std::function<void(ui::TCanvas&, int, int)>& draw);
