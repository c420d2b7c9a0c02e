// The vertical extent of transient data, taken over whole blocks by their
// recorded extent, against the walk over every point that it replaces; the
// data sets are filled by every path that fills blocks.

#include "TracesTestUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

// Named: a fixture in an unnamed namespace warns in a combined build.
namespace trace_min_max_test {

using namespace tracetest;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

void widen(double& lo, double& hi, double v)
{
    if (std::isnan(lo) || v < lo)
        lo = v;
    if (std::isnan(hi) || v > hi)
        hi = v;
}

// The former transient walk over every point from x1 to x2.
void walk_extent(const CTrace& t, const CData* data, double x1, double x2, bool scaled, bool levels, double& lo,
                 double& hi)
{
    if (!data || !std::isfinite(x1) || !std::isfinite(x2) || data->m_count == 0)
        return;
    const int start = std::max(data->Find(x1), 1) - 1;
    auto offer = [&](double v) { widen(lo, hi, scaled ? (v - t.m_mid) / t.m_scale : v); };
    double xp = 0, yp = 0;
    for (int i = start; i < data->m_count; ++i) {
        double x, y;
        data->GetDataAt(i, &x, &y, levels);
        if (i > start && x > xp) {
            if (xp < x1 && x1 < x)
                offer(yp + (x1 - xp) / (x - xp) * (y - yp));
            if (xp < x2 && x2 < x)
                offer(yp + (x2 - xp) / (x - xp) * (y - yp));
        }
        if (x >= x1 && x <= x2)
            offer(y);
        if (x >= x2)
            break;
        xp = x;
        yp = y;
    }
}

// Relative 1e-12: a compressed point keeps a value equal to its
// predecessor's within that, and its block's extent widens by it.
bool same(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || std::abs(a - b) <= 1e-12 * std::max(std::abs(a), std::abs(b));
}

// How the data set gets its points.
enum EFill : int {
    fAppend,     // AddDataPoint, no compression
    fInsert,     // InsertDataPoint in random order
    fPaste,      // Paste of a flat array
    fDuplicate,  // Duplicate of an appended set
    fOpen,       // Save and Open of an appended set
    fCoded,      // AddBlockData of raw samples
    fCodedOpen,  // Save and Open of coded samples
    fMerge,      // AddDataPoint with data compression, runs of near-equal values
    fRecycle,    // AddDataPoint past the last chunk to be had
};

struct SCase {
    const char* name;
    EFill fill;
    int mode;
    bool levels;
    bool scaled;
    double scale;
    double mid;
    double shift;  // the trace's shift
    bool stored;   // a stored run with a shift of its own, the storage-shift switch on
    int coding;
    double nanShare;  // share of samples without value
    bool nanX;        // one point without x as well
};

std::ostream& operator<<(std::ostream& os, const SCase& c)
{
    return os << c.name;
}

class TraceMinMax : public testing::TestWithParam<SCase> {};

// Samples of the case: x rising with repeats, y of the trace's kind.
struct SSamples {
    std::vector<double> xs, ys;
};

SSamples make_samples(const SCase& c, int n, std::mt19937& rng)
{
    std::uniform_real_distribution<double> u(0, 1);
    std::normal_distribution<double> g(0, 1);
    SSamples s;
    double x = -0.3;
    double plateau = 1;
    for (int i = 0; i < n; ++i) {
        // Every tenth x repeats the one before, and so do the last of block
        // 5 and the first of block 8.
        const bool repeat = i == 6 * kBlockPoints - 1 || i == 8 * kBlockPoints;
        if (i > 0 && u(rng) > 0.1 && !repeat)
            x += (0.5 + u(rng)) * 1e-3;
        double y;
        switch (c.mode) {
        // Beside NaN samples the others are all high, so that a NaN sample
        // is the only low level (NaN is not above the threshold).
        case tmDigital: y = c.nanShare > 0 ? 2.6 + 2.4 * u(rng) : 5 * u(rng); break;
        case tmBus: y = 100 * u(rng) - 50; break;
        // A spike ends block 3 and one starts block 11: x1 just right of
        // the first and x2 just left of the second interpolate the largest
        // values. Dips on the repeated x of blocks 5 and 8 lie past the
        // walk's end when x2 is that x.
        default:
            y = i == 4 * kBlockPoints - 1 ? 50
                : i == 11 * kBlockPoints  ? 80
                : repeat                  ? -50
                                          : 3 * g(rng) + std::sin(i * 0.01);
            break;
        }
        if (c.fill == fMerge) {
            // Runs of values equal within the resolution, each a little off.
            if (u(rng) < 0.2)
                plateau = 3 * g(rng);
            y = plateau * (1 + 5e-13 * (u(rng) - 0.5));
        }
        // Block 12 keeps its values for the point without x.
        const bool random_nan = u(rng) < c.nanShare && i / kBlockPoints != 12;
        if (c.nanShare > 0 && (random_nan || i == 5 * kBlockPoints || i == 9 * kBlockPoints + 17))
            y = kNaN;
        // The point without x is not offered: its y would stand out.
        const bool no_x = c.nanX && i == 12 * kBlockPoints + 100;
        s.xs.push_back(no_x ? kNaN : x);
        s.ys.push_back(no_x ? 1000 : y);
    }
    return s;
}

void append_all(CData& d, const SSamples& s)
{
    for (size_t i = 0; i < s.xs.size(); ++i)
        d.AddDataPoint(s.xs[i], s.ys[i]);
}

void set_coding(CData& d, int coding)
{
    d.m_coding = coding;
    d.m_pointSize = CDataBlock::SampleSize(coding);
    d.m_xZero = -0.25;
    d.m_xScale = 1e-3;
    d.m_yOffset = 3;
    d.m_yScale = -0.01;  // falling raw values give rising y, above the threshold
    d.m_yZero = 8;
}

void add_coded(CData& d, const SSamples& s)
{
    for (double y : s.ys) {
        if (d.m_coding == dcInt16) {
            const auto raw = static_cast<int16_t>(std::lround(std::isnan(y) ? 0 : y * 100));
            d.AddBlockData(&raw);
        } else {
            const auto raw = static_cast<float>(y * 100);
            d.AddBlockData(&raw);
        }
    }
}

// Save of src and Open of its dump into d.
void reopen(CData& d, const CData& src)
{
    CTempFile tmp;
    FILE* out = std::fopen(tmp.path().c_str(), "wb");
    ASSERT_TRUE(out);
    ASSERT_TRUE(src.Save(out));
    std::fclose(out);
    FILE* in = std::fopen(tmp.path().c_str(), "rb");
    ASSERT_TRUE(in);
    EXPECT_TRUE(d.Open(in, src.m_count));
    std::fclose(in);
}

void fill(const SCase& c, CTrace& t, CData& d, std::mt19937& rng)
{
    // Enough points for many blocks, also after compression or recycling.
    const int n = c.fill == fRecycle ? kBlockPoints * kChunkBlocks + 6000 : c.fill == fMerge ? 20000 : 6000;
    const SSamples s = make_samples(c, n, rng);
    switch (c.fill) {
    case fAppend:
    case fMerge: append_all(d, s); break;
    case fRecycle: {
        CChunkLimit limit(1);
        append_all(d, s);
        break;
    }
    case fInsert: {
        std::vector<size_t> order(s.xs.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::shuffle(order.begin(), order.end(), rng);
        for (size_t i : order)
            d.InsertDataPoint(s.xs[i], s.ys[i]);
        break;
    }
    case fPaste: {
        std::vector<double> flat;
        for (size_t i = 0; i < s.xs.size(); ++i) {
            flat.push_back(s.xs[i]);
            flat.push_back(s.ys[i]);
        }
        d.Paste(flat.data(), n);
        break;
    }
    case fDuplicate:
    case fOpen: {
        CData src(&t);
        append_all(src, s);
        if (c.fill == fDuplicate)
            d.Duplicate(&src);
        else
            reopen(d, src);
        break;
    }
    case fCoded:
        set_coding(d, c.coding);
        add_coded(d, s);
        break;
    case fCodedOpen: {
        CData src(&t);
        set_coding(src, c.coding);
        add_coded(src, s);
        set_coding(d, c.coding);
        reopen(d, src);
        break;
    }
    }
}

// A bound at point i, moved by frac of the gap to the next point.
double x_at(const CData& d, int i, double frac)
{
    i = std::clamp(i, 0, d.m_count - 1);
    double x, y, next;
    d.GetDataAt(i, &x, &y, false);
    if (frac != 0 && d.GetDataAt(i + 1, &next, &y, false))
        x += frac * (next - x);
    return x;
}

std::vector<std::pair<double, double>> bounds_of(const CData& d, std::mt19937& rng)
{
    const int n = d.m_count;
    double first = 0, last = 0, y;
    d.GetDataAt(0, &first, &y, false);
    d.GetDataAt(n - 1, &last, &y, false);
    const double span = last - first;
    const int b = kBlockPoints;
    std::vector<std::pair<double, double>> r = {
        {x_at(d, 3 * b + 40, 0.5), x_at(d, 3 * b + 200, 0)},          // inside one block
        {x_at(d, 3 * b + 40, 0.25), x_at(d, 3 * b + 40, 0.75)},       // inside one segment
        {x_at(d, 2 * b + 128, 0.5), x_at(d, 15 * b + 7, 0.3)},        // across blocks
        {x_at(d, 4 * b, 0), x_at(d, 11 * b - 1, 0)},                  // at block edges
        {x_at(d, 4 * b - 1, 0), x_at(d, 11 * b, 0)},
        {x_at(d, 4 * b, -0.5), x_at(d, 11 * b - 1, 0.5)},
        {x_at(d, 4 * b - 1, 0.01), x_at(d, 11 * b, 0.5)},
        {first - 1, x_at(d, n / 2, 0.5)},                             // before the first point
        {x_at(d, n / 3, 0.5), last + 1},                              // past the last
        {first - 1, last + 1},
        {first, last},
        {first - 2, first - 1},
        {last + 1, last + 2},
        {x_at(d, 7 * b + 3, 0), x_at(d, 7 * b + 3, 0)},               // equal bounds at a point
        {x_at(d, 7 * b + 3, 0.5), x_at(d, 7 * b + 3, 0.5)},           // and between points
        {x_at(d, 15 * b, 0.5), x_at(d, 2 * b, 0.5)},                  // reversed
    };
    // x2 on a repeated x at a block's end: the walk stops at the first of
    // the repeats.
    for (int i = b - 1; i + 1 < n; i += b) {
        const double xi = x_at(d, i, 0);
        if (xi == x_at(d, i - 1, 0) || xi == x_at(d, i + 1, 0))
            r.emplace_back(x_at(d, i - 300, 0.5), xi);
    }
    std::uniform_real_distribution<double> u(0, 1);
    std::uniform_int_distribution<int> pick(0, n - 1);
    auto random_bound = [&] {
        const double p = u(rng);
        if (p < 0.3)
            return x_at(d, pick(rng), 0);
        if (p < 0.8)
            return x_at(d, pick(rng), u(rng));
        return first - 0.1 * span + 1.2 * span * u(rng);
    };
    for (int i = 0; i < 60; ++i) {
        double x1 = random_bound(), x2 = random_bound();
        if (i % 6 != 0 && x1 > x2)
            std::swap(x1, x2);
        r.emplace_back(x1, x2);
    }
    return r;
}

// The extents agree with the point walk's.
TEST_P(TraceMinMax, EqualsThePointWalk)
{
    const SCase& c = GetParam();
    SDocFixture f;
    f.doc.dc = c.fill == fMerge;
    CTrace* t = f.AddTrace(f.tran(), ttV, 1, "V(R1)");
    t->m_mode = c.mode;
    t->m_digThreshold = 2.5;
    t->m_scale = c.scale;
    t->m_mid = c.mid;
    t->m_shift = c.shift;
    f.tran()->m_storageShift = c.stored;
    CData* d = c.stored ? t->CreateData(1) : t->CreateRunData(true);
    ASSERT_TRUE(d);
    if (c.stored)
        d->m_storageShift = -2.5e-3;
    std::mt19937 rng(20241);
    fill(c, *t, *d, rng);
    ASSERT_GT(d->UsedBlocks(), 16);

    for (const auto& [x1, x2] : bounds_of(*d, rng)) {
        for (const auto& [lo0, hi0] : {std::pair(kNaN, kNaN), std::pair(0.25, 0.5)}) {
            double lo = lo0, hi = hi0;
            walk_extent(*t, d, x1, x2, c.scaled, c.levels, lo, hi);
            t->m_minY = lo0;
            t->m_maxY = hi0;
            t->CalcTraceMinMaxY(d, x1, x2, c.scaled, c.levels);
            EXPECT_TRUE(same(t->m_minY, lo) && same(t->m_maxY, hi))
                << "[" << x1 << ", " << x2 << "] from " << lo0 << ": blocks " << t->m_minY << " .. " << t->m_maxY
                << ", points " << lo << " .. " << hi;
        }
    }

    // A NaN bound is no range: the extremes stay as the caller set them.
    for (const auto& [x1, x2] : {std::pair(kNaN, 1.0), std::pair(0.0, kNaN), std::pair(kNaN, kNaN)}) {
        t->m_minY = 1;
        t->m_maxY = 2;
        t->m_minPhase = 3;
        t->m_maxPhase = 4;
        t->CalcTraceMinMaxY(d, x1, x2, c.scaled, c.levels);
        EXPECT_EQ(t->m_minY, 1);
        EXPECT_EQ(t->m_maxY, 2);
        EXPECT_EQ(t->m_minPhase, 3);
        EXPECT_EQ(t->m_maxPhase, 4);
    }
}

INSTANTIATE_TEST_SUITE_P(
    ByBlocks, TraceMinMax,
    testing::Values(
        //     name           fill        mode       levels scaled scale mid  shift  stored coding  nan   nanX
        SCase{"analog", fAppend, tmAnalog, true, false, 10, 0, 0, false, dcPlain, 0, false},
        SCase{"analog_scaled", fAppend, tmAnalog, true, true, 0.7, 0.3, 0, false, dcPlain, 0, false},
        SCase{"negative_scale", fAppend, tmAnalog, true, true, -3, 0.5, 0, false, dcPlain, 0, false},
        SCase{"digital", fAppend, tmDigital, true, true, 2, 0.25, 0, false, dcPlain, 0, false},
        SCase{"digital_raw", fAppend, tmDigital, false, false, 10, 0, 0, false, dcPlain, 0, false},
        SCase{"bus", fPaste, tmBus, true, true, -4, 1, 0, false, dcPlain, 0, false},
        SCase{"shifted", fAppend, tmAnalog, true, true, 2, 0, 1.5e-3, false, dcPlain, 0, false},
        SCase{"stored_shifted", fAppend, tmBus, true, false, 10, 0, 1e-3, true, dcPlain, 0, false},
        SCase{"inserted", fInsert, tmAnalog, true, false, 10, 0, 0, false, dcPlain, 0, false},
        SCase{"duplicated", fDuplicate, tmDigital, true, false, 10, 0, 0, true, dcPlain, 0.001, false},
        SCase{"opened", fOpen, tmAnalog, true, true, -1, 0, 2e-3, false, dcPlain, 0.001, true},
        SCase{"int16", fCoded, tmAnalog, true, true, 0.5, 0, 0, false, dcInt16, 0, false},
        SCase{"int16_bus_opened", fCodedOpen, tmBus, true, false, 10, 0, 1e-3, true, dcInt16, 0, false},
        SCase{"float_nan", fCoded, tmDigital, true, false, 10, 0, 0, false, dcFloat, 0.002, false},
        SCase{"nan_analog", fAppend, tmAnalog, true, true, 3, 0, 0, false, dcPlain, 0.002, true},
        SCase{"nan_digital", fAppend, tmDigital, true, false, 10, 0, 0, false, dcPlain, 0.002, true},
        SCase{"compressed", fMerge, tmAnalog, true, false, 10, 0, 0, false, dcPlain, 0, false},
        SCase{"recycled", fRecycle, tmAnalog, true, true, 2, 0, 0, false, dcPlain, 0, false}),
    [](const testing::TestParamInfo<SCase>& info) { return std::string(info.param.name); });

}  // namespace trace_min_max_test
