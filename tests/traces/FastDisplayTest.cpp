// The per-column drawing buffer of a data set: building it for a trace, its
// record rules, and the reduction of a long run to one record per column.

#include "FastDisplay.h"

#include "TracesTestUtil.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

using namespace tracetest;

namespace {

// Non-finite inputs for the rejection cases. A rejected NaN or infinity must leave the record or
// marker count as it was.
constexpr double kNaNValue = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Lets a number of allocations succeed, then fails every further one.
class CAllocLimit {
public:
    // Swaps the global allocation hook for the lifetime of the object, so the scope of the limit
    // decides which calls can run out of memory.
    explicit CAllocLimit(int allowed)
    {
        s_left = allowed;
        m_saved = CFastDisplay::s_alloc;
        // The hook is a plain function pointer, so the lambda cannot capture anything and has to
        // count through a static. The decrement comes after the test: with a limit of 1 the first
        // call sees 1 and succeeds, the next sees 0 and gets null, and so do later ones.
        CFastDisplay::s_alloc = [](size_t bytes) -> void* { return s_left-- > 0 ? std::malloc(bytes) : nullptr; };
    }
    // Puts back the hook found on entry, so the code after the block allocates normally again.
    ~CAllocLimit() { CFastDisplay::s_alloc = m_saved; }
    // A copy would restore the hook on its own destruction, while the first object is still meant
    // to limit allocations.
    CAllocLimit(const CAllocLimit&) = delete;
    CAllocLimit& operator=(const CAllocLimit&) = delete;

private:
    // One counter is shared by all instances, so a nested limit would overwrite the count of the
    // outer one.
    static inline int s_left = 0;
    void* (*m_saved)(size_t) = nullptr;
};

int sub_buffers(const CFastDisplay& fd)
{
    // Counts the filled slots wherever they are. It does not show that they come first in the
    // array, so a test that needs this checks the slots by index.
    return static_cast<int>(std::count_if(std::begin(fd.m_bits), std::end(fd.m_bits),
                                          [](const CFastDisplay* b) { return b != nullptr; }));
}

// What a column must hold, from the points that fell into it.
struct SColumn {
    // Tells an empty column from one whose points are all 0. The expected values mean something
    // only when it is set.
    bool seen = false;
    int first = 0, low = 0, high = 0, last = 0;
};

// The input points in pixels, together with the record each column must end up with.
struct SSignal {
    std::vector<double> x, y;
    std::vector<SColumn> columns;
};

// A sine with a pseudo-random ripple and a spike every 9973 points, in
// pixels, mapped as a filler maps it: x = i * width / n.
SSignal make_signal(int n, int width)
{
    SSignal s;
    s.x.resize(n);
    s.y.resize(n);
    s.columns.resize(width);
    // The fixed seed and the modulo 2^32 wrap of unsigned arithmetic give the same signal on every
    // run.
    uint32_t seed = 12345;
    for (int i = 0; i < n; ++i) {
        seed = seed * 1664525u + 1013904223u;
        // The shift leaves 24 bits and 16777216 is 2^24, so the quotient lies in [0, 1) and the
        // ripple in [-3, 3).
        const double ripple = static_cast<double>(seed >> 8) / 16777216.0 * 6.0 - 3.0;
        // 9973 is odd, so the spikes alternate: -250 at i = 0, +250 at i = 9973, -250 at i =
        // 19946. A reduction that drops single points would lose these extremes.
        const double spike = i % 9973 == 0 ? (i % 2 ? 250.0 : -250.0) : 0.0;
        // Since i stays below n, x stays below width and its integer part is a valid column index.
        // With n = 1000000 and width = 500 the last x is 499.9995, in column 499.
        s.x[i] = static_cast<double>(i) * width / n;
        s.y[i] = 200.0 * std::sin(i * 3e-5) + ripple + spike;
        // Truncates toward zero, as the buffer's pixel conversion is expected to do, so -0.7
        // counts as 0 and not as -1.
        const int py = static_cast<int>(std::trunc(s.y[i]));
        SColumn& c = s.columns[static_cast<int>(s.x[i])];
        // The first point has to seed low and high as well. Starting from the zeros of the struct
        // would give a column of purely positive values a low of 0.
        if (!c.seen) {
            c.seen = true;
            c.first = c.low = c.high = py;
        }
        c.low = std::min(c.low, py);
        c.high = std::max(c.high, py);
        c.last = py;
    }
    return s;
}

// Empty when every column has exactly its record, in order; else the first
// difference.
std::string column_mismatch(const CFastDisplay& fd, const std::vector<SColumn>& columns)
{
    std::ostringstream out;
    const int width = static_cast<int>(columns.size());
    // A wrong count is reported alone: the text written here makes the loop condition false before
    // any record is compared.
    if (fd.m_recordCount != width)
        out << "count " << fd.m_recordCount << " for " << width << " columns";
    // The smaller of the two counts bounds the loop, so neither array is read past its end.
    for (int i = 0; i < std::min(width, fd.m_recordCount) && out.str().empty(); ++i) {
        const SFDRecord& r = fd.m_records[i];
        const SColumn& c = columns[i];
        // Column i must also carry x == i, so a skipped or doubled column shows up even when its y
        // values happen to agree.
        if (r.x != i || r.first != c.first || r.low != c.low || r.high != c.high || r.last != c.last)
            out << "record " << i << " {" << r.x << ", " << r.first << ", " << r.low << ", " << r.high << ", "
                << r.last << "} want {" << i << ", " << c.first << ", " << c.low << ", " << c.high << ", "
                << c.last << "}";
    }
    return out.str();
}

}  // namespace

TEST(FastDisplay, NewAndClearedBuffer)
{
    CFastDisplay fd;
    EXPECT_EQ(fd.m_trace, nullptr);
    EXPECT_EQ(fd.m_markerSize, 1);
    EXPECT_EQ(fd.m_charWidth, 1);
    EXPECT_EQ(fd.m_recordCapacity, 0);
    EXPECT_EQ(sub_buffers(fd), 0);
    EXPECT_NE(fd.m_drawStyle, nullptr);
    // Clearing must cope with a buffer that owns no arrays yet.
    fd.ClearFastDisplay();  // never built
    // A null trace and zero width are accepted. The capacity is the width plus 10, which leaves 10
    // zeroed records here.
    ASSERT_TRUE(fd.CreateFastDisplay(nullptr, 0));
    EXPECT_EQ(fd.m_recordCapacity, 10);
    EXPECT_EQ(fd.m_recordCount, 0);
    EXPECT_TRUE(std::all_of(fd.m_records, fd.m_records + 10, [](const SFDRecord& r) {
        return r.x == 0 && r.first == 0 && r.low == 0 && r.high == 0 && r.last == 0 && r.state == 0 &&
               r.value == 0;
    }));
    // Clearing frees the records and resets the width but leaves the lane levels, and 7 is a mark
    // to show that. The second clear finds the arrays already released.
    fd.m_laneLow = 7;
    fd.ClearFastDisplay();
    fd.ClearFastDisplay();
    EXPECT_EQ(fd.m_records, nullptr);
    EXPECT_EQ(fd.m_recordCapacity, 0);
    EXPECT_EQ(fd.m_laneLow, 7);
    EXPECT_TRUE(fd.m_digital);
    EXPECT_EQ(fd.m_width, 0);
    // Without records the point is refused, not written through the null array.
    EXPECT_FALSE(fd.AddRecordPoint(1, 1));
}

TEST(FastDisplay, ModesAndLevels)
{
    SDocFixture f;
    CTrace t(f.tran()->m_traces);
    const double huge = 1e20;
    // Low is the truncated offset and high the truncated offset plus gain: 100.7 gives 100, and
    // 100.7 - 40.2 = 60.5 gives 60. NaN and values outside the int range become INT_MIN, so the
    // offset 1e20 gives INT_MIN while its sum with -1e20 gives 0.
    struct Case {
        int mode;
        double offset, gain;
        bool digital, bus;
        int low, high;
    } cases[] = {
        {tmDigital, 100.7, -40.2, true, false, 100, 60},
        {tmBus, -3.7, 1, false, true, -3, -2},  // toward zero
        {tmDigital, kNaNValue, 1, true, false, INT_MIN, INT_MIN},
        {tmDigital, huge, -huge, true, false, INT_MIN, 0},
        {tmAnalog, 100.7, -40.2, false, false, 5, 6},  // levels untouched
    };
    for (const Case& c : cases) {
        CFastDisplay fd;
        // Preset to values that no digital or bus case produces, so that the analog case can show
        // that the levels are not written.
        fd.m_laneLow = fd.m_bandLow = 5;
        fd.m_laneHigh = fd.m_bandHigh = 6;
        t.m_mode = c.mode;
        t.m_digStyle = 3;
        t.m_yOffset = c.offset;
        t.m_yGain = c.gain;
        ASSERT_TRUE(fd.CreateFastDisplay(&t, 20));
        EXPECT_EQ(fd.m_trace, &t);
        EXPECT_EQ(fd.m_digital, c.digital) << c.mode;
        EXPECT_EQ(fd.m_bus, c.bus) << c.mode;
        EXPECT_EQ(fd.m_digStyle, 3);
        EXPECT_EQ(fd.m_laneLow, c.low) << c.offset;
        EXPECT_EQ(fd.m_laneHigh, c.high) << c.offset;
        EXPECT_EQ(fd.m_bandLow, c.low) << c.offset;
        EXPECT_EQ(fd.m_bandHigh, c.high) << c.offset;
        EXPECT_EQ(fd.m_width, 20);
        EXPECT_EQ(fd.m_recordCapacity, 30);
    }
}

TEST(FastDisplay, BusSubBuffers)
{
    SDocFixture f;
    CTrace t(f.tran()->m_traces);
    t.m_mode = tmBus;
    // Content -1 builds no sub-buffers, while 0 and 2 do. A positive bit count is used first and
    // capped at 16, so 24 gives 16; with 0 or less the automatic count is taken, so 0 with 5 gives
    // 5.
    struct Case {
        int content, bits, auto_bits, subs;
    } cases[] = {
        {-1, 8, 8, 0}, {0, 24, 0, 16}, {2, 16, 3, 16}, {0, 0, 5, 5}, {0, 0, 0, 0}, {0, -2, 4, 4},  // negative: the computed count
    };
    for (const Case& c : cases) {
        t.m_busContent = c.content;
        t.m_busBits = c.bits;
        t.m_autoBusBits = c.auto_bits;
        CFastDisplay fd;
        ASSERT_TRUE(fd.CreateFastDisplay(&t, 500));
        ASSERT_EQ(sub_buffers(fd), c.subs) << c.content << " " << c.bits << " " << c.auto_bits;
        // The sub-buffers must fill the first slots without a gap, since lanes are addressed by
        // index.
        for (int i = 0; i < c.subs; ++i) {
            const CFastDisplay* b = fd.m_bits[i];
            ASSERT_NE(b, nullptr) << i;
            EXPECT_EQ(b->m_trace, nullptr);
            EXPECT_TRUE(b->m_digital);
            EXPECT_FALSE(b->m_bus);
            // Each sub-buffer takes the record capacity of its parent as its width, 500 + 10 =
            // 510, and adds its own 10 to reach 520. It has no trace, so it is a plain digital
            // buffer without sub-buffers of its own.
            EXPECT_EQ(b->m_width, 510);
            EXPECT_EQ(b->m_recordCapacity, 520);
            EXPECT_EQ(sub_buffers(*b), 0);
        }
    }
}

TEST(FastDisplay, RebuildFreesTheOldArrays)
{
    SDocFixture f;
    CTrace t(f.tran()->m_traces);
    t.m_mode = tmBus;
    t.m_busContent = 0;
    t.m_busBits = 4;
    CFastDisplay fd;
    ASSERT_TRUE(fd.CreateFastDisplay(&t, 100));
    ASSERT_TRUE(fd.CreateFastDisplayDataPoints(3, 50));
    fd.AddRecordPoint(1, 1);
    t.m_mode = tmAnalog;
    // Building again drops the marker arrays and sub-buffers as well as the records. Marker arrays
    // must therefore be created after this call, not before it.
    ASSERT_TRUE(fd.CreateFastDisplay(&t, 40));
    EXPECT_EQ(fd.m_markers, nullptr);
    EXPECT_EQ(fd.m_markerCapacity, 0);
    EXPECT_EQ(fd.m_occupancy, nullptr);
    EXPECT_EQ(fd.m_occupancySize, 0);
    EXPECT_EQ(sub_buffers(fd), 0);
    EXPECT_EQ(fd.m_recordCapacity, 50);
    EXPECT_EQ(fd.m_recordCount, 0);
}

TEST(FastDisplay, DataPointsAndMarkerGrowth)
{
    CFastDisplay fd;
    // The row map has height + 2 * size entries, a margin of one marker size above and below, and
    // never fewer than 0: 300 + 2 = 302, 0 + 8 = 8, but -10 + 4 = -6 gives 0. The same object
    // serves all cases, so each call also replaces the arrays of the last one.
    struct Case {
        int size, height, rows;
    } cases[] = {{1, 300, 302}, {4, 0, 8}, {2, -10, 0}, {-3, 4, 0}};
    for (const Case& c : cases) {
        ASSERT_TRUE(fd.CreateFastDisplayDataPoints(c.size, c.height));
        EXPECT_EQ(fd.m_markerSize, c.size);
        EXPECT_EQ(fd.m_markerCapacity, 1024);
        EXPECT_EQ(fd.m_markerCount, 0);
        ASSERT_EQ(fd.m_occupancySize, c.rows) << c.size << " " << c.height;
        // An entry holds the column up to which its row is covered. The start value of -100 lies
        // left of the plot and means that nothing covers the row yet.
        EXPECT_TRUE(std::all_of(fd.m_occupancy, fd.m_occupancy + c.rows, [](int v) { return v == -100; }));
    }
    for (int i = 0; i < 1024; ++i)
        fd.m_markers[i] = {i, -i};
    // The list was filled directly, so the count has to be set by hand. Growing then doubles the
    // capacity and keeps both the entries and the count.
    fd.m_markerCount = 1024;
    ASSERT_TRUE(fd.GrowMarkers());
    EXPECT_EQ(fd.m_markerCapacity, 2048);
    EXPECT_EQ(fd.m_markers[1023].x, 1023);
    EXPECT_EQ(fd.m_markers[1023].y, -1023);
    EXPECT_EQ(fd.m_markerCount, 1024);
}

TEST(FastDisplay, AllocationFailureIsReported)
{
    SDocFixture f;
    CTrace t(f.tran()->m_traces);
    t.m_mode = tmBus;
    t.m_busContent = 0;
    t.m_busBits = 8;
    CFastDisplay fd;
    {
        // Even the records cannot be allocated. The capacity must then read 0, because later calls
        // rely on it to refuse points.
        CAllocLimit limit(0);
        EXPECT_FALSE(fd.CreateFastDisplay(&t, 100));
        EXPECT_EQ(fd.m_recordCapacity, 0);
        EXPECT_FALSE(fd.AddRecordPoint(1, 1));
    }
    {
        // The build stops partway through the eight bits, and clearing has to cope with the slots
        // that were never filled.
        CAllocLimit limit(4);  // the records and three bits
        EXPECT_FALSE(fd.CreateFastDisplay(&t, 100));
        fd.ClearFastDisplay();
    }
    {
        // The marker list gets its memory and the row map does not, so its size must stay 0. The
        // failed growth after it has to keep the old list and its capacity, or the markers already
        // held would be lost.
        CAllocLimit limit(1);
        EXPECT_FALSE(fd.CreateFastDisplayDataPoints(2, 100));
        EXPECT_EQ(fd.m_markerCapacity, 1024);
        EXPECT_EQ(fd.m_occupancySize, 0);
        EXPECT_FALSE(fd.GrowMarkers());
        EXPECT_EQ(fd.m_markerCapacity, 1024);
        EXPECT_NE(fd.m_markers, nullptr);
    }
    // The limit is gone by now, so this failure comes from the size: INT_MAX - 5 plus 10 does not
    // fit in an int.
    EXPECT_FALSE(fd.CreateFastDisplay(nullptr, INT_MAX - 5));  // more records than an int counts
    // A buffer that has been through failed builds can still be built in full.
    ASSERT_TRUE(fd.CreateFastDisplay(&t, 100));
    EXPECT_EQ(sub_buffers(fd), 8);
}

TEST(FastDisplay, PixelsAreClamped)
{
    // Pixels are limited to -40000 .. 80000 and then truncated toward zero, so 3.9 gives 3 and
    // -39999.99 gives -39999.
    struct Case {
        double x, y;
        int index, want_x, want_y;
    } cases[] = {
        {1e9, 1e12, 1, 80000, 80000},
        {3.9, -1e300, 1, 3, -40000},
        {79999.99, -39999.99, 1, 79999, -39999},
        {-1e9, 5, 0, -40000, 5},  // left of the plot: record 0
    };
    for (const Case& c : cases) {
        CFastDisplay fd;
        ASSERT_TRUE(fd.CreateFastDisplay(nullptr, 10));
        // Seeds column 0, so that a point further right lands in record 1 while one to the left
        // overwrites record 0.
        ASSERT_TRUE(fd.AddRecordPoint(0, 0));
        fd.AddRecordPoint(c.x, c.y);
        const SFDRecord& r = fd.m_records[c.index];
        EXPECT_EQ(r.x, c.want_x) << c.x;
        for (int v : {r.first, r.low, r.high, r.last})
            EXPECT_EQ(v, c.want_y) << c.x << " " << c.y;
    }
    CFastDisplay fd;
    ASSERT_TRUE(fd.CreateFastDisplay(nullptr, 10));
    // The arguments are x, first, last, min and max, and each is clamped by itself: the last value
    // -1e6 becomes -40000 and the maximum 2e6 becomes 80000.
    ASSERT_TRUE(fd.AddRecordBlock(2e5, 1e6, -1e6, -2e6, 2e6));
    const SFDRecord& r = fd.m_records[0];
    EXPECT_EQ(r.x, 80000);
    EXPECT_EQ(r.first, 80000);
    EXPECT_EQ(r.last, -40000);
    EXPECT_EQ(r.low, -40000);
    EXPECT_EQ(r.high, 80000);
}

TEST(FastDisplay, RecordRules)
{
    CFastDisplay fd;
    ASSERT_TRUE(fd.CreateFastDisplay(nullptr, 10));
    // The steps run in order on one buffer, and count is the running total. Points at 3.2 to 3.9
    // share column 3, so only the first adds a record. A NaN or infinity in any coordinate leaves
    // the buffer alone, even as the minimum of a block.
    struct Step {
        bool block;
        double x, first, last, min, max;
        bool added;
        int count;
    } steps[] = {
        {false, 3.2, 10, 10, 10, 10, true, 1},
        {false, 3.9, 4, 4, 4, 4, false, 1},
        {false, 3.5, 20, 20, 20, 20, false, 1},
        {false, 3.7, 12, 12, 12, 12, false, 1},
        {true, 4.0, 7, 9, 2, 30, true, 2},
        {true, 4.9, 8, 6, -1, 8, false, 2},
        {false, 5.0, 1, 1, 1, 1, true, 3},
        {false, kNaNValue, 1, 1, 1, 1, false, 3},
        {false, 6, kInf, kInf, kInf, kInf, false, 3},
        {true, 6, 1, 1, kNaNValue, 1, false, 3},
        {false, -2, 50, 50, 50, 50, false, 3},
    };
    for (const Step& s : steps) {
        // Points use only x and first; the other values in their rows are fillers.
        const bool added = s.block ? fd.AddRecordBlock(s.x, s.first, s.last, s.min, s.max)
                                   : fd.AddRecordPoint(s.x, s.first);
        EXPECT_EQ(added, s.added) << s.x;
        EXPECT_EQ(fd.m_recordCount, s.count) << s.x;
    }
    // The two blocks in column 4 merge: first stays 7, last becomes 6, low is min(2, -1) = -1 and
    // high is max(30, 8) = 30. The final point at -2 has overwritten record 0, so nothing of
    // column 3 is left there.
    struct Want {
        int x, first, low, high, last;
    } want[] = {{-2, 50, 50, 50, 50}, {4, 7, -1, 30, 6}, {5, 1, 1, 1, 1}};
    for (int i = 0; i < 3; ++i) {
        const SFDRecord& r = fd.m_records[i];
        const Want& w = want[i];
        EXPECT_EQ(r.x, w.x) << i;
        EXPECT_EQ(r.first, w.first) << i;
        EXPECT_EQ(r.low, w.low) << i;
        EXPECT_EQ(r.high, w.high) << i;
        EXPECT_EQ(r.last, w.last) << i;
    }
}

TEST(FastDisplay, MillionPointsGiveOneRecordPerColumn)
{
    constexpr int kPoints = 1000000;
    constexpr int kWidth = 500;
    const SSignal s = make_signal(kPoints, kWidth);
    // Each column must have received a point, or the expected record count would not be the width.
    ASSERT_TRUE(std::all_of(s.columns.begin(), s.columns.end(), [](const SColumn& c) { return c.seen; }));

    CFastDisplay single;
    ASSERT_TRUE(single.CreateFastDisplay(nullptr, kWidth));
    // Tracks the highest count during filling, which must stay two below the capacity: at most 508
    // of 510.
    int most = 0;
    for (int i = 0; i < kPoints; ++i) {
        single.AddRecordPoint(s.x[i], s.y[i]);
        most = std::max(most, single.m_recordCount);
    }
    EXPECT_LE(most, single.m_recordCapacity - 2);
    EXPECT_EQ(column_mismatch(single, s.columns), "");

    CFastDisplay blocks;
    ASSERT_TRUE(blocks.CreateFastDisplay(nullptr, kWidth));
    int whole = 0;
    most = 0;
    for (int b = 0; b < kPoints; b += kBlockPoints) {
        const int e = std::min(b + kBlockPoints, kPoints);
        // x never decreases, so equal columns at both ends mean that the whole block lies in one
        // column and its first, last, lowest and highest values are enough. A block that crosses a
        // column border has to go in point by point.
        if (static_cast<int>(s.x[b]) == static_cast<int>(s.x[e - 1])) {
            const auto [lo, hi] = std::minmax_element(s.y.begin() + b, s.y.begin() + e);
            blocks.AddRecordBlock(s.x[b], s.y[b], s.y[e - 1], *lo, *hi);
            ++whole;
        } else {
            for (int i = b; i < e; ++i)
                blocks.AddRecordPoint(s.x[i], s.y[i]);
        }
        most = std::max(most, blocks.m_recordCount);
    }
    // More than half of the blocks must take the summary path, or the comparison below would say
    // little about it.
    EXPECT_GT(whole, kPoints / kBlockPoints / 2);
    EXPECT_LE(most, blocks.m_recordCapacity - 2);
    EXPECT_EQ(column_mismatch(blocks, s.columns), "");
}

TEST(FastDisplay, MoreColumnsThanRecords)
{
    CFastDisplay fd;
    ASSERT_TRUE(fd.CreateFastDisplay(nullptr, 500));
    const int full = fd.m_recordCapacity - 2;
    int added = 0;
    // Four points share each column, so 8000 points span columns 0 to 1999, far more than the 508
    // that can be counted. Only the first point of a newly counted column returns true.
    for (int i = 0; i < 8000; ++i) {
        if (fd.AddRecordPoint(i * 0.25, i % 7))
            ++added;
        ASSERT_LE(fd.m_recordCount, full) << i;
    }
    EXPECT_EQ(added, full);
    EXPECT_EQ(fd.m_records[full - 1].x, full - 1);
    EXPECT_EQ(fd.m_records[full].x, 1999);  // the spare holds the newest column
    // 7999 = 7 * 1142 + 5, so the last value is 5.
    EXPECT_EQ(fd.m_records[full].last, 7999 % 7);
    // A newer column replaces the spare record without being counted, hence false although the
    // data is stored.
    EXPECT_FALSE(fd.AddRecordBlock(2000, 1, 2, 0, 3));
    EXPECT_EQ(fd.m_records[full].x, 2000);
    EXPECT_EQ(fd.m_records[full].high, 3);
    // x is 507.5, which falls in column 507, the last counted record. It must still be found there
    // although the spare already holds a much later column.
    EXPECT_FALSE(fd.AddRecordPoint(full - 1 + 0.5, -9));  // the last counted column still widens
    EXPECT_EQ(fd.m_records[full - 1].low, -9);
    EXPECT_EQ(fd.m_recordCount, full);
}

TEST(FastDisplay, BusRecordRules)
{
    constexpr int kT = 3;  // transition width
    CFastDisplay fd;
    ASSERT_TRUE(fd.CreateFastDisplay(nullptr, 100));
    // Values are rounded to the nearest integer and columns truncated, so 4.4 and 3.6 are both 4
    // while 2.7 is column 2. Each step depends on the state left by those before it.
    struct Step {
        double x, y;
        bool changed;
        int count;
    } steps[] = {
        {2.7, 4.4, true, 2},     // start marker and the first stable value 4
        {5, 3.6, false, 2},      // 4 held: the stable record moves to 5
        {6, 5.2, false, 3},      // a change: transition from 5 to 5 + 2T
        {7, 5, false, 3},        // the new value inside the transition: nothing
        {11, 5, true, 4},        // past it: stable again
        {12, 1, false, 5},       // another change, transition to 17
        {13, 2, false, 5},       // counted, still inside
        {16, 3, true, 5},        // counted, pushes the end to 16 + T
        {18, 3, false, 5},       // held, but before the end
        {19, 3, true, 6},        // stable
        {20, kNaNValue, false, 6},
        {kInf, 3, false, 6},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(fd.AddBusRecord(s.x, s.y, kT), s.changed) << s.x;
        EXPECT_EQ(fd.m_recordCount, s.count) << s.x;
    }
    // State -1 marks the start, 0 a stable value, and a positive state the number of changes
    // merged into one transition. The second transition took the values 1, 2 and 3, so it has
    // state 3, the newest value 3 and its end at 16 + 3 = 19.
    struct Want {
        int x, state, value;
    } want[] = {{2, -1, 4}, {5, 0, 4}, {11, 1, 5}, {11, 0, 5}, {19, 3, 3}, {19, 0, 3}};
    for (int i = 0; i < 6; ++i) {
        const SFDRecord& r = fd.m_records[i];
        EXPECT_EQ(r.x, want[i].x) << i;
        EXPECT_EQ(r.state, want[i].state) << i;
        EXPECT_EQ(r.value, want[i].value) << i;
    }
}

TEST(FastDisplay, BusValuesAndColumnsAreClampedBeforeConversion)
{
    // Converting a double outside the int range is undefined in C++, so the limits must be applied
    // first. 2147483646.6 rounds up to exactly INT_MAX and -2147483648.4 rounds to INT_MIN, which
    // probes both borders.
    struct Case {
        double x, y;
        int want_x, want_value;
    } cases[] = {
        {1e12, 1e12, 80000, INT_MAX},
        {-1e12, -1e12, -40000, INT_MIN},
        {3, 2147483646.6, 3, INT_MAX},
        {3, -2147483648.4, 3, INT_MIN},
        {3, -2.5, 3, -2},
    };
    for (const Case& c : cases) {
        CFastDisplay fd;
        ASSERT_TRUE(fd.CreateFastDisplay(nullptr, 10));
        ASSERT_TRUE(fd.AddBusRecord(c.x, c.y, 2));
        // The first value writes two records, the start marker at index 0 and the stable one at
        // index 1.
        EXPECT_EQ(fd.m_records[1].x, c.want_x) << c.x;
        EXPECT_EQ(fd.m_records[1].value, c.want_value) << c.y;
    }
}

TEST(FastDisplay, BusRecordsKeepTheSpareSlot)
{
    CFastDisplay fd;
    ASSERT_TRUE(fd.CreateFastDisplay(nullptr, 10));
    const int full = fd.m_recordCapacity - 2;
    // Each round brings a new value and then holds it five columns later, beyond the transition
    // width of 1. Forty rounds ask for far more than the 18 records that can be counted.
    for (int i = 0; i < 40; ++i) {
        fd.AddBusRecord(i * 10, i % 2, 1);
        fd.AddBusRecord(i * 10 + 5, i % 2, 1);
        ASSERT_LE(fd.m_recordCount, full) << i;
    }
    EXPECT_EQ(fd.m_recordCount, full);
    // The spare record goes on taking the newest column, so it must not lie left of the last
    // counted one.
    EXPECT_GE(fd.m_records[full].x, fd.m_records[full - 1].x);
}

TEST(FastDisplay, BitLanesTakeTheBitsMostSignificantFirst)
{
    SDocFixture f;
    CTrace t(f.tran()->m_traces);
    t.m_mode = tmBus;
    t.m_busContent = 0;
    t.m_busBits = 20;
    t.m_yOffset = 100;  // bus bottom
    t.m_yGain = -20;
    CFastDisplay fd;
    ASSERT_TRUE(fd.CreateFastDisplay(&t, 50));
    ASSERT_EQ(sub_buffers(fd), 16);
    // Lane k: high at 100 + 10k + 4, low at 100 + 10(k + 1).
    const int value = 0xA5A5A;  // 1010 0101 1010 0101 1010
    // Only 16 lanes exist for 20 bits, so the lowest four bits are not drawn. Lane 0 shows bit 19,
    // which is set, at y = 104; lane 1 shows bit 18, which is clear, at y = 120.
    fd.AddBitLanes(7.5, value, 20, fd.m_bandLow, 10, 4);
    for (int k = 0; k < 16; ++k) {
        const bool set = (value >> (19 - k)) & 1;
        ASSERT_EQ(fd.m_bits[k]->m_recordCount, 1) << k;
        EXPECT_EQ(fd.m_bits[k]->m_records[0].x, 7);
        EXPECT_EQ(fd.m_bits[k]->m_records[0].last, set ? 100 + 10 * k + 4 : 110 + 10 * k) << k;
    }
    // A negative value on a 33-bit bus sets the sign lanes.
    CFastDisplay wide;
    t.m_busBits = 33;
    ASSERT_TRUE(wide.CreateFastDisplay(&t, 50));
    // Lane 0 stands for bit 32, which an int of 32 bits does not have, so the sign has to be
    // extended. For -1 the bit counts as set and the lane is high, at 0 + 4.
    wide.AddBitLanes(1, -1, 33, 0, 10, 4);
    EXPECT_EQ(wide.m_bits[0]->m_records[0].last, 4);
    // Column 2 would be a new record, so the unchanged count shows that NaN was dropped.
    wide.AddBitLanes(2, kNaNValue, 33, 0, 10, 4);
    EXPECT_EQ(wide.m_bits[0]->m_recordCount, 1);
}

TEST(FastDisplay, MarkersAreThinned)
{
    CFastDisplay fd;
    ASSERT_TRUE(fd.CreateFastDisplayDataPoints(4, 100));  // rows -4 .. 103
    // A kept marker covers size / 2 = 2 columns to its right, so the one at 10 covers up to 12.
    // Rejected markers leave no cover.
    struct Step {
        double x, y;
        bool kept;
    } steps[] = {
        {10, 50, true},     // y 46..53 covered up to column 12
        {11, 50, false},    // left of the cover
        {12, 60, true},     // another row, 10 pixels down
        {15, 62, false},    // past the cover, but within 4 of the last marker in x and y
        {14, 40, true},     // free row
        {20, 50, true},     // the first row's cover has passed
        {30, 1e12, false},  // row clamped, outside the map
        {30, -1e12, false},
        {1e12, 70, true},   // column clamped
        {kNaNValue, 5, false},
    };
    for (const Step& s : steps)
        EXPECT_EQ(fd.AddMarker(s.x, s.y), s.kept) << s.x << " " << s.y;
    ASSERT_EQ(fd.m_markerCount, 5);
    EXPECT_EQ(fd.m_markers[4].x, 80000);
    // The map starts at row -4, so y = 50 is entry 54. The marker at column 20 covers it up to 20
    // + 2 = 22.
    EXPECT_EQ(fd.m_occupancy[54], 22);    // y 50: covered by the latest marker on it
    EXPECT_EQ(fd.m_occupancy[49], -100);  // y 45: between two covers
    // Dense markers grow the list.
    CFastDisplay dense;
    ASSERT_TRUE(dense.CreateFastDisplayDataPoints(1, 2000));
    // Steps of 3 pixels exceed the marker size of 1, so none is thinned out. The 1025th marker
    // forces the list to grow from 1024 to 2048.
    for (int i = 0; i < 1500; ++i)
        ASSERT_TRUE(dense.AddMarker(i * 3, i));
    EXPECT_EQ(dense.m_markerCount, 1500);
    EXPECT_EQ(dense.m_markerCapacity, 2048);
}

TEST(FastDisplay, LivePointsNeverExceedThePointsHeld)
{
    SDocFixture f;
    CTrace t(f.tran()->m_traces);
    CData d(&t);
    for (int i = 0; i < 10; ++i)
        d.AddDataPoint(i, i);
    // Ten points are held. Three pending give 3, or 4 when merging is set; 500 is cut to 10, -4
    // becomes 0, and 10 with merging still gives 10.
    struct Case {
        int pending;
        bool inPlace, dataMerging;
        int want;
    } cases[] = {{3, false, false, 3}, {3, true, true, 4}, {500, false, false, 10}, {-4, false, false, 0},
                 {10, true, false, 10}};
    for (const Case& c : cases) {
        t.m_addedPoints = c.pending;
        t.m_mergingAtDraw = c.inPlace;
        d.m_merging = c.dataMerging;
        EXPECT_EQ(CFastDisplay::TakeLivePoints(&t, &d), c.want) << c.pending;
        // Taking the points consumes them: the pending count returns to 0 and the trace takes over
        // the current merging flag of the data for the next draw.
        EXPECT_EQ(t.m_addedPoints, 0);
        EXPECT_EQ(t.m_mergingAtDraw, c.dataMerging);
    }
}
