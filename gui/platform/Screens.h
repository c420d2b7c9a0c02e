#pragma once
// The monitors in the platform's index order (the primary first), as
// rectangles whose right and bottom lie just past the last pixel.

#include "Types.h"

#include <vector>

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

// Tests: the functions above see these monitors (the first the primary,
// each its own work area) instead of the screens; empty gives the screens
// back.
void SetMonitorsForTest(std::vector<TRect> monitors);

}  // namespace ui
