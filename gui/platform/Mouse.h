#pragma once
// The mouse position on the screen, which tests set since an offscreen
// platform has no mouse to move.

#include "Types.h"

namespace ui {

class Mouse {
public:
    // The set position while there is one, else the cursor's.
    static TPoint Pos();
    static void SetPos(TPoint pos);
    // Back to the cursor's position.
    static void ClearPos();
};

}  // namespace ui
