#pragma once
// Fonts and window placements as kept in the preferences and schematic
// files, and the arithmetic that keeps a remembered window reachable on the
// monitors present now. Rectangles have their right and bottom just past
// the last pixel; sizes from files are taken between 0 and 2^24 pixels.

#include "Canvas.h"
#include "Types.h"

class CXMLNode;

// Stores or loads the font as the attributes "name", "size", "color",
// "bold" and "italic" of node, by the node's direction; null does nothing.
void SerializeFont(CXMLNode* node, ui::FontSpec& font);

// The monitor a remembered index names when count monitors are present.
int PlacementMonitor(int index, int count);

// A window remembered at left, top (relative to the monitor bounds) with
// the outer size width by height, kept reachable on that monitor.
TRect PlaceWindow(const TRect& bounds, int left, int top, int width, int height);

// The same for the main window, which may sit flush with the monitor's top.
TRect PlaceMainWindow(const TRect& bounds, int left, int top, int width, int height);
