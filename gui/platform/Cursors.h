#pragma once
// The cursor table: the program's own cursors (ids 1 and 10-40, pictures
// with a hot spot) and the system's standard ones (crDefault 0 down to
// crSizeAll -22), looked up by id.

#include <QCursor>
#include <QPixmap>
#include <QPoint>

class QWidget;

namespace ui {

constexpr int crDefault = 0;
constexpr int crNone = -1;
constexpr int crArrow = -2;
constexpr int crCross = -3;
constexpr int crIBeam = -4;
constexpr int crSizeNESW = -5;
constexpr int crSizeNS = -6;
constexpr int crSizeNWSE = -7;
constexpr int crSizeWE = -8;
constexpr int crUpArrow = -9;
constexpr int crHourGlass = -11;
constexpr int crDrag = -12;
constexpr int crNoDrop = -13;
constexpr int crHSplit = -14;
constexpr int crVSplit = -15;
constexpr int crMultiDrag = -16;
constexpr int crSQLWait = -17;
constexpr int crNo = -18;
constexpr int crAppStart = -19;
constexpr int crHelp = -20;
constexpr int crHandPoint = -21;
constexpr int crSizeAll = -22;

// False (and nothing kept) for an id outside 1 and 10-40. A null pixmap
// removes the entry; a hot spot off the picture is moved onto its edge.
bool RegisterCursor(int id, const QPixmap& pixmap, QPoint hotSpot);
// The arrow for an id that is neither registered nor standard.
QCursor CursorFor(int id);
void SetCursor(QWidget* widget, int id);

}  // namespace ui
