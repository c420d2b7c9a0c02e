#pragma once
// The pictures of the schematic window's tool buttons and menu items,
// drawn in code so that they follow the screen's scale.

#include <QIcon>

// By action name; an empty icon for actions without a picture.
QIcon CirWinIcon(const char* actionName);
