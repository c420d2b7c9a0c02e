#pragma once
// The pictures of the schematic window's tool buttons and menu items,
// drawn in code so that they follow the screen's scale.

#include <QIcon>

// By action name; an empty icon for actions without a picture.
QIcon CirWinIcon(const char* actionName);
// A picture for a command that has none of its own: its letters.
QIcon LetterIcon(const char* letters);
