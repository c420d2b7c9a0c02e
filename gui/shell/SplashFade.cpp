#include "SplashFade.h"

#include <algorithm>

SSplashTick SplashFadeTick(int fadeCount, int alpha)
{
    // A count out of range (never set, or set too high) stays in range.
    const int before = std::max(fadeCount, 0);
    SSplashTick t{before > 0 ? before - 1 : 0, alpha, false};
    // The count before the tick sets the opacity: 255 at 52 left, 0 at 1.
    if (before < kSplashFadeStart)
        t.alpha = std::clamp((before - 1) * 5, 0, 255);
    t.close = t.fadeCount < 1;
    return t;
}
