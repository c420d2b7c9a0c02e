#pragma once
// The PWL editor's sampled function: a grid of 1001 points with x = 0 on
// one of them, the typed function's characteristic F (F(0) = 0) and its
// table values on that grid, the chord error between two points and the
// search for breakpoints of equal largest error. No widgets.

#include "AnsiString.h"

#include <vector>

class CExprDoc;

namespace pwl {

constexpr int kGridSteps = 1000;

// Value (table units) and slope (characteristic units); with the
// reciprocal flag one is the other's reciprocal, 0 and infinity swapping.
double ValueToSlope(double value, bool inverse);
double SlopeToValue(double slope, bool inverse);
// The cell text a chord slope is written as.
AnsiString SlopeText(double slope, bool inverse);

class CApprox {
public:
    double m_from = 0;
    double m_to = 1;
    double m_charSamples[kGridSteps + 1] = {};
    double m_valueSamples[kGridSteps + 1] = {};
    int m_zeroIndex = 500;
    double m_xMax = 1;
    double m_xMin = -1;

    // Fits the grid to [lo, hi] (lo <= 0 <= hi); false, the grid kept, for
    // an empty or non-finite span.
    bool FitGrid(double lo, double hi, bool symmetric);
    double Step() const { return (m_xMax - m_xMin) / kGridSteps; }

    // Samples text in "x" against doc: mode 0 the text gives the value,
    // else the characteristic. False (both arrays 0, the evaluator's text
    // in m_global_errstr) when an evaluation fails; an empty text leaves 0.
    bool CreateFunction(const AnsiString& text, int mode, bool inverse, bool symmetric, CExprDoc* doc);
    void ClearSamples();

    double get_function(double x) const;
    double GetMaxError(double x1, double x2) const;
    // Places x[2..n] at error e (x has n + 1 entries, x[0] and x[1] set):
    // 1 too wide, -1 too narrow, 0 fits (x[n] then the end). reached is the
    // last point placed.
    int GetAllSteps(bool up, int n, std::vector<double>& x, double e, double tol, int* reached = nullptr) const;
    // Searches x[1]; x gets n + 1 points from 0 to the end, strictly
    // monotone with the last exactly the end. The first interval's error.
    double GetAppr(bool up, int n, std::vector<double>& x, double tol) const;
};

}  // namespace pwl
