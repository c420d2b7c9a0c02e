#include "SmithGeometry.h"

#include "Trace.h"
#include "globals.h"

#include <algorithm>
#include <cmath>

namespace smith {

bool Gamma(int traceType, double mag, double phaseDeg, double z0, double& re, double& im)
{
    const double ph = phaseDeg * kPi / 180;
    double m = mag;
    re = m * std::cos(ph);
    im = m * std::sin(ph);
    if (traceType == ttGamma)
        return std::isfinite(re) && std::isfinite(im);
    if (traceType == ttY && m > 0) {
        re = re / (m * m);
        im = -im / (m * m);
        m = 1 / m;
    }
    const double n = 2 * re * z0 + z0 * z0 + m * m;
    if (n == 0 || !std::isfinite(n))
        return false;
    re = (m * m - z0 * z0) / n;
    im = 2 * im * z0 / n;
    return std::isfinite(re) && std::isfinite(im);
}

SSquare Square(TRect rect, double s, double xm, double ym)
{
    SSquare q;
    const double d = std::min(rect.bottom - rect.top, rect.right - rect.left) / s;
    if (!(d >= 1))
        return q;
    q.D = int(std::min(d, 1e8));
    const double left = (rect.left + rect.right) / 2 - (xm + 1) * q.D * 0.5;
    const double top = (rect.top + rect.bottom) / 2 - (1 - ym) * q.D * 0.5;
    // Far off-centre views keep within int.
    q.left = int(std::clamp(left, -1e9, 1e9));
    q.top = int(std::clamp(top, -1e9, 1e9));
    q.right = q.left + q.D;
    q.bottom = q.top + q.D;
    return q;
}

void PointXY(const SSquare& q, double re, double im, double& x, double& y)
{
    x = (re + 1) * (q.right - q.left) * 0.5 + q.left;
    y = q.bottom - (im + 1) * (q.bottom - q.top) * 0.5;
}

TPoint Point(const SSquare& q, double re, double im)
{
    double x, y;
    PointXY(q, re, im, x, y);
    const double lim = 1e6;
    return {int(std::clamp(x, -lim, lim)), int(std::clamp(y, -lim, lim))};
}

void GammaAt(const SSquare& q, int x, int y, double& re, double& im)
{
    re = (x - q.left) / (q.D / 2.0) - 1;
    // So written, the real axis has +0, never -0 ("X=-0").
    im = 1 - (y - q.top) / (q.D / 2.0);
}

namespace {

SLine SmithDerive(int kind, double a, double b, double c, double d)
{
    SLine l{kind, a, b, c, d, 0, 0, 0, 0, 0};
    switch (kind) {
    case 1:
        l.r = 1 / (a + 1);
        l.cx = 1 - l.r;
        l.t1 = std::asin((2 * b / (b * b + (a + 1) * (a + 1))) / l.r);
        l.t2 = kPi;
        break;
    case 2:
        l.r = 1 / b;
        l.cx = 1;
        l.cy = 1 / b;
        l.t1 = std::asin((-2 * b / (b * b + (a + 1) * (a + 1))) / l.r + 1) + kPi;
        l.t2 = std::asin(1 - (2 * d / (d * d + (c + 1) * (c + 1))) / l.r) + kPi;
        break;
    case 3: {
        const double g = (1 - a) / (1 + a);
        l.r = (1 / g - g) / 2;
        l.cx = -l.r - g;
        l.t1 = -std::asin(1 / (l.r + g));
        l.t2 = std::asin(1 / (l.r + g));
        break;
    }
    case 4:
        l.r = 1 / std::sin(b * kPi / 180);
        l.cy = -std::sqrt(l.r * l.r - 1);
        l.t1 = (90 - b + a) * kPi / 180;
        l.t2 = (90 + b - a) * kPi / 180;
        break;
    default: break;
    }
    return l;
}

}  // namespace

const std::vector<SLine>& Lines()
{
    static const std::vector<SLine> lines = [] {
        std::vector<SLine> v;
        for (const auto& [a, b] : {std::pair{0.2, 2.0}, {0.5, 5.0}, {1.0, 5.0}, {2.0, 40.0}, {5.0, 80.0}})
            v.push_back(SmithDerive(1, a, b, a, 0));
        for (const auto& [b, c] : {std::pair{0.2, 2.0}, {0.5, 5.0}, {1.0, 5.0}, {2.0, 40.0}, {5.0, 80.0}})
            v.push_back(SmithDerive(2, 0, b, c, b));
        for (const double a : {0.2, 0.5})
            v.push_back(SmithDerive(3, a, 90, a, 0));
        for (const auto& [a, b] : {std::pair{0.1, 30.0}, {0.5, 60.0}, {1.0, 80.0}})
            v.push_back(SmithDerive(4, a, b, 0, 0));
        return v;
    }();
    return lines;
}

bool VswrCircle(const SSquare& q, double S, double S0, double theta, SVswrCircle& out)
{
    if (S == 0 || S * S0 + 1 == 0 || S0 / S + 1 == 0 || !std::isfinite(S) || !std::isfinite(S0))
        return false;
    const double g1 = (S * S0 - 1) / (S * S0 + 1), g2 = (S0 / S - 1) / (S0 / S + 1);
    out.c = (g1 + g2) / 2;
    out.r = (g2 - g1) / 2;
    const double cx = out.c * std::cos(theta), cy = out.c * std::sin(theta);
    const double w = (q.right - q.left) * 0.5, h = (q.bottom - q.top) * 0.5;
    auto clampPx = [](double v) { return int(std::clamp(v, -1e6, 1e6)); };
    const int x1 = clampPx((cx - out.r + 1) * w + q.left), y1 = clampPx(q.bottom - (out.r + cy + 1) * h);
    const int x2 = clampPx((cx + out.r + 1) * w + q.left), y2 = clampPx(q.bottom - (-out.r + cy + 1) * h);
    out.cross = S <= 1;
    out.crossAt = {x1, y1};
    out.box = {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    return true;
}

SStatus StatusAt(const SSquare& q, int x, int y, double z0)
{
    SStatus s;
    if (q.D < 1)
        return s;
    double re, im;
    GammaAt(q, x, y, re, im);
    const double g2 = re * re + im * im;
    s.gamma = std::sqrt(g2);
    const double qd = 1 - 2 * re + g2;
    if (qd > 1e-6) {
        s.valid = true;
        s.R = z0 * (1 - g2) / qd;
        s.X = 2 * z0 * im / qd;
        s.Z = std::sqrt(s.R * s.R + s.X * s.X);
        s.phase = s.Z == 0 ? 0 : std::atan2(s.X, s.R) * 180 / kPi;
    }
    s.vswrValid = s.gamma < 0.998;
    if (s.vswrValid)
        s.vswr = (1 + s.gamma) / (1 - s.gamma);
    return s;
}

namespace {

std::string SmithNumber(double v, int digits)
{
    return sprintf3(v, digits).c_str();
}

}  // namespace

std::vector<std::string> StatusTexts(const SStatus& s, int mask, bool cursors, double freq)
{
    std::vector<std::string> out;
    if (cursors)
        out.push_back("F=" + SmithNumber(freq, 6));
    auto value = [&](int bit, const char* label, double v, int digits, bool ok) {
        if (mask & bit)
            out.push_back(label + (ok ? SmithNumber(v, digits) : std::string("n/a")));
    };
    value(1, "R=", s.R, 4, s.valid);
    value(2, "X=", s.X, 4, s.valid);
    value(4, "Z=", s.Z, 4, s.valid);
    value(8, "Ph=", s.phase, 3, s.valid);
    value(16, "G=", s.gamma, 4, true);
    value(32, "VSWR=", s.vswr, 3, s.vswrValid);
    return out;
}

std::vector<std::pair<std::string, int>> StatusLayout(int mask, bool cursors)
{
    std::vector<std::pair<std::string, int>> out;
    if (cursors)
        out.emplace_back("F=", 100);
    const std::pair<const char*, int> panels[] = {{"R=", 72}, {"X=", 72}, {"Z=", 72}, {"Ph=", 78}, {"G=", 72},
                                                  {"VSWR=", 92}};
    for (int i = 0; i < 6; ++i)
        if (mask & (1 << i))
            out.emplace_back(panels[i].first, panels[i].second);
    return out;
}

}  // namespace smith
