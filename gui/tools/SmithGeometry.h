#pragma once
// The Smith chart's geometry: reflection coefficients of AC points by
// trace type, the chart square and its pixels, the grid's arcs, circles
// of constant VSWR and the status values under the mouse. Γ and Z are in
// units of Z0 where the grid is concerned, in ohms elsewhere.

#include "AnsiString.h"
#include "Types.h"

#include <string>
#include <vector>

namespace smith {

constexpr double kPi = 3.14159265358;

// Γ of an AC point (magnitude, phase in degrees) of a trace of the type;
// false when the point has no Γ (Z = -Z0).
bool Gamma(int traceType, double mag, double phaseDeg, double z0, double& re, double& im);

struct SSquare {
    int left = 0, top = 0, right = 0, bottom = 0;
    int D = 0;  // the unit circle's diameter; below 1 nothing is drawn
};
// The chart square in the rectangle for the zoom divisor s (above 0) and
// the Γ shown at the centre.
SSquare Square(TRect rect, double s, double xm, double ym);
// Unclamped pixel coordinates of Γ.
void PointXY(const SSquare& q, double re, double im, double& x, double& y);
TPoint Point(const SSquare& q, double re, double im);
// Γ under a pixel.
void GammaAt(const SSquare& q, int x, int y, double& re, double& im);

// One arc of the grid; radius, centre and angles derived from the inputs.
struct SLine {
    int kind;  // 1 constant R, 2 constant X, 3 constant |Z|, 4 constant angle
    double a, b, c, d;
    double r, cx, cy, t1, t2;
};
// The fixed table, derived once.
const std::vector<SLine>& Lines();

// A VSWR circle of S around Γ0 (VSWR S0, direction theta): false when it
// has none. The box is in normal order; cross is set for S <= 1 (a cross
// at the box's first corner as computed).
struct SVswrCircle {
    double c = 0, r = 0;
    TRect box{};
    bool cross = false;
    TPoint crossAt{};
};
bool VswrCircle(const SSquare& q, double S, double S0, double theta, SVswrCircle& out);

struct SStatus {
    bool valid = false;  // R, X, |Z| and phase
    double R = 0, X = 0, Z = 0, phase = 0;
    double gamma = 0;  // |Γ|
    bool vswrValid = false;
    double vswr = 0;
};
SStatus StatusAt(const SSquare& q, int x, int y, double z0);
// The panels' texts in order: with cursors "F=" first, then by the bits of
// mask (1 R, 2 X, 4 Z, 8 phase, 16 Γ, 32 VSWR).
std::vector<std::string> StatusTexts(const SStatus& s, int mask, bool cursors, double freq);
// The bare labels and the panels' widths of the same layout.
std::vector<std::pair<std::string, int>> StatusLayout(int mask, bool cursors);

}  // namespace smith
