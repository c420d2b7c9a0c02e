#pragma once
// The start-up splash's fade: it stands fully opaque, then fades out over
// its last ticks and closes when the count runs out.

constexpr int kSplashTicks = 100;      // 2 s at one tick per 20 ms
constexpr int kSplashTickMs = 20;
constexpr int kSplashFadeStart = 53;   // ticks left below which it fades

struct SSplashTick {
    int fadeCount;   // ticks left after this one
    int alpha;       // opacity 0..255 after this one
    bool close;      // the splash goes now
};

// One tick from fadeCount ticks left at opacity alpha.
SSplashTick SplashFadeTick(int fadeCount, int alpha);
