#pragma once
// The monitors in the platform's index order (the primary first), as
// rectangles whose right and bottom lie just past the last pixel.

#include "Types.h"

class QWidget;

namespace ui {

int MonitorCount();
// An index out of range gives the primary monitor; no monitor at all an
// empty rectangle.
TRect MonitorBounds(int index);
// The part not taken by panels and task bars.
TRect MonitorWorkArea(int index);
// The index of the monitor showing most of the widget; the primary's for
// none.
int MonitorOf(const QWidget* widget);
// All monitors together.
TRect VirtualDesktop();

}  // namespace ui
