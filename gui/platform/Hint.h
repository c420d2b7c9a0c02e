#pragma once
// Hints shown at a screen point, independent of any widget's own tool
// tip. The text is shown as written, never read as markup.

#include "AnsiString.h"
#include "Types.h"

namespace ui {

// An empty text hides the hint.
void ShowHint(TPoint screenPos, const AnsiString& text);
void HideHint();

}  // namespace ui
