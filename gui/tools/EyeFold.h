#pragma once
// The eye diagram's folding: time taken modulo the width T from the
// origin s, each period drawn over the first, a segment crossing the right
// edge drawn once more from beyond the left edge.

namespace eyefold {

struct SParams {
    double T = 1;       // the width, above 0
    double s = 0;       // the origin
    double kx = 1;      // pixels per second: W / T
    double ky = 1;      // y pixel = ky * value + oy
    double oy = 0;
    int W = 1;          // the plot's width in pixels
    bool markers = false;  // markers at the data points
    int markerSize = 0;
    double to = 0;      // drawing stops after the first point drawn past it
};

class ISink {
public:
    virtual ~ISink() = default;
    virtual void Move(int x, int y) = 0;
    virtual void Line(int x, int y) = 0;
    virtual void Marker(int x, int y) = 0;
};

class ISource {
public:
    virtual ~ISource() = default;
    virtual int Count() const = 0;
    virtual void At(int i, double& t, double& y) const = 0;
};

// Wraps of one segment at most; the rest of its widths are skipped.
constexpr int kMaxWraps = 1000;

// The origin s brought to o <= 0 (o > -T for s > 0).
double Origin(double s, double T);
// A folded time of t in 0 … T (a cursor or an annotation).
double Folded(double t, double s, double T);
// Folds the points from index start on.
void Fold(const SParams& p, const ISource& source, int start, ISink& sink);

}  // namespace eyefold
