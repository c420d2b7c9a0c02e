#include "EyeFold.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace eye_fold_test {

struct SOp {
    char kind;  // 'M' move, 'L' line, 'K' marker
    int x, y;
    bool operator==(const SOp&) const = default;
};

class CRecorder : public eyefold::ISink {
public:
    std::vector<SOp> ops;
    void Move(int x, int y) override { ops.push_back({'M', x, y}); }
    void Line(int x, int y) override { ops.push_back({'L', x, y}); }
    void Marker(int x, int y) override { ops.push_back({'K', x, y}); }
};

class CPoints : public eyefold::ISource {
public:
    std::vector<std::pair<double, double>> points;
    int Count() const override { return int(points.size()); }
    void At(int i, double& t, double& y) const override { t = points[i].first, y = points[i].second; }
};

// A square wave of period 1, low then high, over periods whole periods.
CPoints Square(int periods)
{
    CPoints p;
    for (int k = 0; k < periods; ++k) {
        p.points.push_back({k, 0});
        p.points.push_back({k + 0.5, 0});
        p.points.push_back({k + 0.5, 1});
        p.points.push_back({k + 0.999, 1});
    }
    return p;
}

eyefold::SParams Params(double T, double s, int W)
{
    eyefold::SParams p;
    p.T = T, p.s = s, p.W = W;
    p.kx = W / T;
    p.ky = -100, p.oy = 150;  // 0 at row 150, 1 at row 50
    p.to = 1e300;
    return p;
}

std::set<std::pair<int, int>> LinePoints(const std::vector<SOp>& ops)
{
    std::set<std::pair<int, int>> s;
    for (const SOp& op : ops)
        if (op.kind == 'L')
            s.insert({op.x, op.y});
    return s;
}

TEST(EyeFold, ASquareWaveFoldedAtItsPeriodLiesOnOnePeriod)
{
    CRecorder one, many;
    eyefold::Fold(Params(1, 0, 100), Square(1), 0, one);
    eyefold::Fold(Params(1, 0, 100), Square(6), 0, many);
    EXPECT_EQ(one.ops, (std::vector<SOp>{{'M', 0, 150}, {'L', 50, 150}, {'L', 50, 50}, {'L', 99, 50}}));
    // Later periods lie on the first; each fall lands on the right edge.
    std::set<std::pair<int, int>> expected = LinePoints(one.ops);
    expected.insert({100, 150});
    EXPECT_EQ(LinePoints(many.ops), expected);
    for (const SOp& op : many.ops)
        EXPECT_LE(op.x, 100);
    // Twice the period: two periods side by side.
    CRecorder two;
    eyefold::Fold(Params(2, 0, 200), Square(6), 0, two);
    const auto wide = LinePoints(two.ops);
    EXPECT_TRUE(wide.count({50, 50}) && wide.count({150, 50}) && wide.count({150, 150}));
}

TEST(EyeFold, APointOnTheRightEdgeStartsTheNextPeriodWithAMove)
{
    CPoints p;
    p.points = {{0, 0}, {1, 0}, {1.5, 1}};
    CRecorder r;
    eyefold::Fold(Params(1, 0, 100), p, 0, r);
    EXPECT_EQ(r.ops, (std::vector<SOp>{{'M', 0, 150}, {'L', 100, 150}, {'M', 0, 150}, {'L', 50, 50}}));
}

TEST(EyeFold, FoldedTimesAndTheOriginMovedByAWholeWidth)
{
    // T = 1, s = 0.25: t = 0.1 at 0.85, t = 1.6 at 0.35, t = 2.25 at 0.
    CPoints p;
    p.points = {{0.1, 0}, {1.6, 0}, {2.25, 0}};
    CRecorder r;
    eyefold::Fold(Params(1, 0.25, 1000), p, 0, r);
    ASSERT_FALSE(r.ops.empty());
    EXPECT_EQ(r.ops.front(), (SOp{'M', 850, 150}));
    EXPECT_TRUE(std::count(r.ops.begin(), r.ops.end(), SOp{'L', 350, 150}));
    EXPECT_EQ(r.ops.back(), (SOp{'M', 0, 150}));
    EXPECT_NEAR(eyefold::Folded(0.1, 0.25, 1), 0.85, 1e-12);
    EXPECT_NEAR(eyefold::Folded(1.6, 0.25, 1), 0.35, 1e-12);
    EXPECT_NEAR(eyefold::Folded(2.25, 0.25, 1), 0, 1e-12);
    // s and s + T draw the same picture.
    for (const double s : {0.25, 1.25, 7.25, -0.75}) {
        CRecorder a, b;
        eyefold::Fold(Params(1, 0.25, 100), Square(3), 0, a);
        eyefold::Fold(Params(1, s, 100), Square(3), 0, b);
        EXPECT_EQ(a.ops, b.ops) << s;
    }
}

TEST(EyeFold, AHugeOriginAndALongGapAreBounded)
{
    // s = 1 with T = 1e-12: the origin is found at once.
    EXPECT_NEAR(eyefold::Origin(1, 1e-12), 0, 1e-12);
    EXPECT_LE(eyefold::Origin(1, 1e-12), 0);
    EXPECT_GT(eyefold::Origin(1, 1e-12), -1e-12);
    EXPECT_EQ(eyefold::Origin(0.25, 1), -0.75);
    CPoints p;
    p.points = {{0, 0}, {0.5, 1}};
    CRecorder r;
    eyefold::Fold(Params(1e-12, 1, 100), p, 0, r);
    // A segment over 5e11 widths: at most 1000 wraps, then on at the point's
    // own place in its period, and the next point goes on from there.
    EXPECT_LT(r.ops.size(), 3u * eyefold::kMaxWraps + 10);
    p.points = {{0, 0}, {1e-6 + 0.25e-12, 1}, {1e-6 + 0.75e-12, 0}};
    CRecorder g;
    eyefold::Fold(Params(1e-12, 0, 100), p, 0, g);
    ASSERT_GE(g.ops.size(), 2u);
    EXPECT_LT(g.ops.size(), 3u * eyefold::kMaxWraps + 10);
    EXPECT_EQ(g.ops.back().kind, 'L');
    EXPECT_NEAR(g.ops.back().x, 75, 1);
    // A width that is not positive draws nothing.
    eyefold::SParams bad = Params(1, 0, 100);
    bad.T = 0;
    CRecorder zero;
    eyefold::Fold(bad, p, 0, zero);
    EXPECT_TRUE(zero.ops.empty());
}

TEST(EyeFold, DrawingStopsAfterTheFirstPointPastTheEnd)
{
    CPoints p;
    p.points = {{0, 0}, {0.2, 1}, {0.4, 0}, {0.6, 1}};
    eyefold::SParams params = Params(1, 0, 100);
    params.to = 0.3;
    CRecorder r;
    eyefold::Fold(params, p, 0, r);
    EXPECT_EQ(r.ops, (std::vector<SOp>{{'M', 0, 150}, {'L', 20, 50}, {'L', 40, 150}}));
}

}  // namespace eye_fold_test
