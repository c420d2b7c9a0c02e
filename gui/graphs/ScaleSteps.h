#pragma once
// Rounded steps for graph grids. A value that is not finite or not above 0
// has no decade, so the roundings answer NaN for it and the painters skip
// a step that is not finite.

// The smallest of 2, 4, 5 or 10 times a power of ten not below v (a power
// of ten gives twice itself).
double GetScaleStep(double v);
// The nearest 1, 2 or 5 times a power of ten (10 above 7).
double GetResolution(double v);
// The grid step for a range over pixels, aiming at spacing pixels between
// lines: at least two steps over the range unless lines would come closer
// than minSpacing pixels. 1 for a zero range or fewer than one pixel.
double GetScaleStep1(double range, int pixels, int spacing, int minSpacing);
// The first multiple of step at or above start.
double GetScaleStart(double start, double step);
