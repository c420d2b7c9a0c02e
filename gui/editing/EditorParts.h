#pragma once
// What the value editors share: the pop-up menu "Image" that a right click
// on a small plot opens, the picture its items hand to SaveImage (tags 0
// clipboard, 1 BMP, 2 JPG, 3 PNG: the plot drawn on white in a bitmap of
// the plot's size), and the text of a table cell still being typed.

#include "Canvas.h"

#include <functional>

class QMenu;
class QTableWidget;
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

// The text of the grid's open cell editor into its cell, so that OK or
// Save reads what the user typed without Enter.
void CommitTypedCell(QTableWidget* grid);
