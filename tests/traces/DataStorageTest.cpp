// Sample storage: blocks and chunks, the memory counter, data compression,
// running out of memory, look-ups and edits.

#include "TracesTestUtil.h"
#include "globals.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

using namespace tracetest;

namespace {

// Also the size of one chunk of plain transient data: 256 blocks of 256 points, 16 bytes a point.
constexpr int64_t kMiB = 1 << 20;

// A transient trace with one empty run data set and compression off, so points and chunks can be
// counted exactly. The data set belongs to the trace, so data dangles after
// trace->DeleteAllData().
struct STransient : SDocFixture {
    CTrace* trace = nullptr;
    CData* data = nullptr;
    STransient()
    {
        doc.dc = false;
        trace = AddTrace(tran(), ttV, 1, "V(R1)");
        data = trace->CreateRunData(true);
    }
};

}  // namespace

TEST(DataStorage, AppendingFillsBlocksAndChunksAndCountsTheMemory)
{
    STransient f;
    CData& d = *f.data;
    const int64_t before = f.tran()->m_memory;
    for (int i = 0; i < 65537; ++i) {
        ASSERT_TRUE(d.AddDataPoint(i, 2.0 * i));
        if (i == 0) {
            EXPECT_EQ(d.GetBlockCount(), 1);
            // The whole chunk is charged with the first point, then nothing more until the next
            // chunk is opened.
            EXPECT_EQ(d.m_memory, kMiB);
        }
        if (i == 256) {
            // The 257th point opens a second block of the same chunk.
            ASSERT_EQ(d.GetBlockCount(), 2);
            EXPECT_EQ(d.GetBlock(1)->m_chunk, d.GetBlock(0)->m_chunk);
            EXPECT_EQ(d.GetBlock(1)->m_chunkIndex, 1);
            EXPECT_EQ(d.GetBlock(1)->m_data, d.GetBlock(0)->m_data + 256 * 16);
            EXPECT_EQ(d.m_memory, kMiB);
        }
    }
    // The 65,537th point opens a new chunk.
    ASSERT_EQ(d.GetBlockCount(), 257);
    EXPECT_NE(d.GetBlock(256)->m_chunk, d.GetBlock(255)->m_chunk);
    EXPECT_EQ(d.GetBlock(256)->m_chunkIndex, 0);
    EXPECT_EQ(d.m_count, 65537);
    EXPECT_EQ(d.m_memory, 2 * kMiB);
    EXPECT_EQ(f.tran()->m_memory - before, 2 * kMiB);
    EXPECT_EQ(f.trace->m_addedPoints, 65537);

    int block, slot;
    EXPECT_TRUE(d.GetAdr(65536, block, slot));
    EXPECT_EQ(block, 256);
    EXPECT_EQ(slot, 0);
    double x, y;
    ASSERT_TRUE(d.GetDataAt(300, &x, &y, false));
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 600);
    // Block 1 holds points 256 to 511, and y is twice the index: 512 to 1022.
    EXPECT_EQ(d.GetBlock(1)->m_minY, 512);
    EXPECT_EQ(d.GetBlock(1)->m_maxY, 1022);

    d.ClearData();
    EXPECT_EQ(d.m_count, 0);
    EXPECT_EQ(d.m_memory, 0);
    EXPECT_EQ(f.tran()->m_memory, before);
}

TEST(DataStorage, ChunkSizeFollowsThePointSize)
{
    struct Case {
        bool transient;
        int coding;
        int64_t chunk;
    } cases[] = {
        {true, dcPlain, 16 * 65536},
        {false, dcPlain, 24 * 65536},
        {true, dcInt8, 65536},
        {true, dcUInt16, 2 * 65536},
        {true, dcFloat, 4 * 65536},
    };
    for (const Case& c : cases) {
        SDocFixture f;
        CTran* store = c.transient ? f.tran() : f.freq();
        CTrace* t = f.AddTrace(store, ttV, 1, "V(R1)");
        CData* d = t->CreateRunData(true);
        const int64_t before = store->m_memory;
        if (c.coding == dcPlain) {
            if (c.transient)
                d->AddDataPoint(1, 2);
            else
                d->AddFreqDataPoint(1, 2, 3);
        } else {
            // The chunk is taken on the first sample, so coding and sample size must be set before
            // it. The raw buffer has four bytes, enough for the widest coding listed, dcFloat.
            d->m_coding = c.coding;
            d->m_pointSize = CDataBlock::SampleSize(c.coding);
            const unsigned char raw[4] = {1, 2, 3, 4};
            d->AddBlockData(raw);
        }
        EXPECT_EQ(d->m_count, 1) << c.coding;
        EXPECT_EQ(d->m_memory, c.chunk) << c.coding;
        EXPECT_EQ(store->m_memory - before, c.chunk) << c.coding;
        t->DeleteAllData();
        EXPECT_EQ(store->m_memory, before) << c.coding;
    }
}

TEST(DataStorage, DataCompressionKeepsTheFirstAndLatestPointOfARun)
{
    // Traced for the first row: (0, 1) is stored, (1, 1) is stored as the end of the run, the x of
    // that end then moves to 2 and 3, and (4, 2) starts anew. A run of two keeps both points,
    // since nothing lies between them.
    struct Case {
        bool dc;
        std::vector<double> ys;  // at x = 0, 1, 2, ...
        std::vector<std::pair<double, double>> stored;
    } cases[] = {
        {true, {1, 1, 1, 1, 2}, {{0, 1}, {3, 1}, {4, 2}}},
        {true, {1, 2, 2, 3}, {{0, 1}, {1, 2}, {2, 2}, {3, 3}}},
        {true, {5, 5}, {{0, 5}, {1, 5}}},
        {true, {1, 2, 3}, {{0, 1}, {1, 2}, {2, 3}}},
        // Equal within the 1e-12 resolution counts as equal; the pair takes
        // the y of the value that started the merge.
        {true, {1, 1 + 1e-13, 1, 4}, {{0, 1 + 1e-13}, {2, 1 + 1e-13}, {3, 4}}},
        {true, {0, 0, 0, 7, 7, 7}, {{0, 0}, {2, 0}, {3, 7}, {5, 7}}},
        {false, {1, 1, 1}, {{0, 1}, {1, 1}, {2, 1}}},
    };
    for (const Case& c : cases) {
        STransient f;
        // Overrides the fixture, which turns dc off; the setting takes effect on appending, even
        // though the data set already exists.
        f.doc.dc = c.dc;
        for (size_t i = 0; i < c.ys.size(); ++i)
            EXPECT_TRUE(f.data->AddDataPoint(static_cast<double>(i), c.ys[i]));
        EXPECT_EQ(points_of(*f.data), c.stored) << "case with " << c.ys.size() << " values, dc " << c.dc;
    }
}

TEST(DataStorage, RunningOutOfMemoryRecyclesTheOldestChunk)
{
    STransient f;
    CData& d = *f.data;
    CChunkLimit limit(3);
    const int per_chunk = 65536;
    for (int i = 0; i < 3 * per_chunk; ++i)
        ASSERT_TRUE(d.AddDataPoint(i, -i));
    const int64_t memory = f.tran()->m_memory;

    // The fourth chunk cannot be had: the first 65,536 points go, the point
    // is stored and the append says so.
    EXPECT_FALSE(d.AddDataPoint(3 * per_chunk, -3.0 * per_chunk));
    // False does not mean a lost new point here: 196609 points were appended, the oldest 65536
    // dropped, and 131073 remain.
    EXPECT_EQ(d.m_count, 2 * per_chunk + 1);
    EXPECT_EQ(f.tran()->m_memory, memory);
    EXPECT_EQ(d.m_memory, 3 * kMiB);

    // Later appends fill the recycled chunk normally.
    for (int i = 3 * per_chunk + 1; i < 4 * per_chunk; ++i)
        ASSERT_TRUE(d.AddDataPoint(i, -i));
    // The recycled chunk is full after 65536 points, and this append recycles the next oldest one.
    // Two chunks' worth of points are gone by now, so index 0 stands at x = 131072; indices count
    // from the oldest point still held.
    EXPECT_FALSE(d.AddDataPoint(4 * per_chunk, -4.0 * per_chunk));
    EXPECT_EQ(d.m_count, 2 * per_chunk + 1);

    // Nothing that stayed is corrupted: x runs on without a gap, y = -x.
    for (int i = 0; i < d.m_count; ++i) {
        double x, y;
        ASSERT_TRUE(d.GetDataAt(i, &x, &y, false));
        ASSERT_EQ(x, 2.0 * per_chunk + i) << i;
        ASSERT_EQ(y, -x) << i;
    }
    EXPECT_EQ(d.Find(2.0 * per_chunk + 70000), 70000);
    d.ClearData();
    EXPECT_EQ(f.tran()->m_memory, memory - 3 * kMiB);
}

TEST(DataStorage, WithoutAnyBlockNothingIsStoredAndTheRunIsMarkedTruncated)
{
    STransient f;
    // TraceAddTranPoint, used below, is not handed a value, so the trace's nodes and the Y entries
    // for them are set up first.
    f.trace->m_boundCmp = nullptr;
    f.trace->m_firstNode = 0;
    f.trace->m_secondNode = 1;
    f.calc()->Y = {0, 3};
    CChunkLimit limit(0);
    // With no chunk at all there is nothing to recycle, so this false means the point was not
    // stored; the count tells the two cases apart.
    EXPECT_FALSE(f.data->AddDataPoint(0, 1));
    EXPECT_EQ(f.data->m_count, 0);
    EXPECT_EQ(f.data->GetBlockCount(), 0);
    EXPECT_EQ(f.data->m_memory, 0);

    // The failed append does not mark the run by itself; TraceAddTranPoint does, and still returns
    // true.
    EXPECT_FALSE(f.tran()->m_truncated);
    EXPECT_TRUE(f.trace->TraceAddTranPoint(false));
    EXPECT_TRUE(f.tran()->m_truncated);
}

// Lookups in any order, across blocks and over runs of equal x, give the
// last point not above x, as a scan over all points does.
TEST(DataStorage, FindInAnyOrderAgreesWithAScan)
{
    STransient f;
    std::vector<double> xs;
    for (int i = 0; i < 1000; ++i) {
        // This is an integer division, so points 255, 256 and 257 share x = 42.5 across the border
        // between two blocks. Find(42.5) has to answer 257, from the second block.
        const double x = (i / 3) * 0.5;  // three points at each x
        xs.push_back(x);
        f.data->AddDataPoint(x, i);
    }
    // Compares with CompareValues so that a query very close to a stored x is judged with a
    // tolerance, as Find does; -1 stands for a query before the first point.
    auto scan = [&](double x) {
        int last = -1;
        for (int i = 0; i < static_cast<int>(xs.size()); ++i)
            if (CompareValues(xs[static_cast<size_t>(i)], x) <= 0)
                last = i;
        return last;
    };
    std::vector<double> queries;
    for (int k = -2; k < 700; ++k)
        queries.push_back(k * 0.25);      // forward, on and between points
    for (int k = 700; k > -2; k -= 7)
        queries.push_back(k * 0.25 + 0.1);  // backward
    for (int k = 0; k < 200; ++k)
        queries.push_back(((k * 7919) % 680) * 0.25);  // scattered
    // One data set answers the queries in turn, so an answer that leaned wrongly on the previous
    // look-up would differ from the scan.
    for (const double x : queries)
        ASSERT_EQ(f.data->Find(x), scan(x)) << x;
}

TEST(DataStorage, FindAndInterpolationAroundThePoints)
{
    STransient f;
    const double xs[] = {0, 1, 2, 4};
    const double ys[] = {0, 10, 20, 0};
    for (int i = 0; i < 4; ++i)
        f.data->AddDataPoint(xs[i], ys[i]);
    const double nan = std::nan("");
    struct Case {
        double x;
        int index;
        bool ok;
        double y;
    } cases[] = {
        {-0.5, -1, false, nan},            // before the first point
        {0, 0, true, 0},                   // on points
        {1, 1, true, 10},
        {4, 3, true, 0},
        {0.25, 0, true, 2.5},              // between, linear
        {3, 2, true, 10},
        {4 * (1 + 1e-13), 3, true, 0},     // the last point within 1e-12
        {1 - 1e-13, 1, true, 10},          // a stored x within 1e-12
        {4.5, 3, false, nan},              // past the last point
    };
    for (const Case& c : cases) {
        EXPECT_EQ(f.data->Find(c.x), c.index) << c.x;
        // A start value that is neither expected nor NaN shows that the call wrote y, on failure
        // too.
        double y = 123;
        EXPECT_EQ(f.data->GetDataPoint(c.x, &y, false), c.ok) << c.x;
        if (c.ok) {
            EXPECT_NEAR(y, c.y, 1e-9) << c.x;
        } else {
            EXPECT_TRUE(std::isnan(y)) << c.x;
        }
    }
    // The time shift moves the whole set.
    f.trace->m_shift = 10;
    // Queries act as if 10 were taken off first: 9.5 becomes -0.5, before the first point, and
    // 10.5 becomes 0.5, halfway between y = 0 and y = 10.
    EXPECT_EQ(f.data->Find(9.5), -1);
    double y;
    EXPECT_TRUE(f.data->GetDataPoint(10.5, &y, false));
    EXPECT_DOUBLE_EQ(y, 5);
    EXPECT_DOUBLE_EQ(f.data->GetLastTime(), 14);
}

TEST(DataStorage, DigitalAndBusTracesHoldTheirLevelBetweenPoints)
{
    STransient f;
    f.data->AddDataPoint(0, 0.2);
    f.data->AddDataPoint(1, 4.6);
    f.data->AddDataPoint(2, 1.4);
    struct Case {
        int mode;
        bool logic;
        double x;
        double y;
    } cases[] = {
        {tmDigital, true, 0.5, 0},  // left point's level, not interpolated
        {tmDigital, true, 1.5, 1},
        {tmDigital, false, 0.5, 2.4},
        {tmBus, true, 1.5, 5},      // floor(4.6 + 0.5)
        {tmBus, true, 2, 1},
        {tmAnalog, true, 1.5, 3.0},
    };
    for (const Case& c : cases) {
        // The mode is switched over the same stored points, so levels are made when reading, not
        // when storing. Digital at 1.5 takes 4.6 from the left, above the threshold 2.5, and gives
        // 1; without logic at 0.5 it is interpolated, 0.2 + 0.5 * 4.4 = 2.4. The analog case is
        // interpolated even with logic set.
        f.trace->m_mode = c.mode;
        f.trace->m_digThreshold = 2.5;
        double y;
        ASSERT_TRUE(f.data->GetDataPoint(c.x, &y, c.logic)) << c.mode << " " << c.x;
        EXPECT_NEAR(y, c.y, 1e-12) << c.mode << " " << c.x;
    }
}

TEST(DataStorage, CodedSamplesLieOnALinearAxis)
{
    STransient f;
    CData& d = *f.data;
    d.m_coding = dcInt16;
    d.m_pointSize = 2;
    d.m_xZero = 1;
    d.m_xScale = 0.5;
    d.m_yOffset = 10;
    d.m_yScale = 2;
    d.m_yZero = 1;
    // y is (raw - m_yOffset) * m_yScale + m_yZero and x is m_xZero + index * m_xScale. The last
    // sample, raw 150, becomes (150 - 10) * 2 + 1 = 281 at x = 151.
    for (int i = 0; i < 301; ++i) {
        const int16_t raw = static_cast<int16_t>(i - 150);
        d.AddBlockData(&raw);
    }
    int block, slot;
    ASSERT_TRUE(d.GetAdr(300, block, slot));
    EXPECT_EQ(block, 1);
    EXPECT_EQ(slot, 44);
    EXPECT_DOUBLE_EQ(d.GetBlock(1)->m_xZero, 1 + 256 * 0.5);
    double x, y;
    ASSERT_TRUE(d.GetDataAt(300, &x, &y, false));
    EXPECT_DOUBLE_EQ(x, 1 + 300 * 0.5);
    EXPECT_DOUBLE_EQ(y, (150 - 10) * 2 + 1.0);
    EXPECT_EQ(d.Find(0.9), -1);
    // Rounds down to a whole sample: 10.7 steps give index 10. A query far past the end gives the
    // last index.
    EXPECT_EQ(d.Find(1 + 10.7 * 0.5), 10);
    EXPECT_EQ(d.Find(1e9), 300);
    // Appending plain points leaves coded data alone.
    EXPECT_TRUE(d.AddDataPoint(5, 5));
    // The append returned true though nothing was stored, so the count is what shows it.
    EXPECT_EQ(d.m_count, 301);
}

TEST(DataStorage, InsertingKeepsXOrderAcrossBlocks)
{
    STransient f;
    for (int i = 0; i < 300; ++i)
        f.data->AddDataPoint(i, i);
    ASSERT_TRUE(f.data->InsertDataPoint(100.5, -7));
    ASSERT_TRUE(f.data->InsertDataPoint(50, -8));   // after the equal x
    ASSERT_TRUE(f.data->InsertDataPoint(-1, -9));   // before the first
    ASSERT_TRUE(f.data->InsertDataPoint(1000, -6)); // at the end
    EXPECT_EQ(f.data->m_count, 304);
    // Later inserts move earlier ones: 100.5 first sits at index 101, and the points put in at 50
    // and -1 push it to 103. Block 0 overflows by three points, so block 1 now begins with x =
    // 253.
    const auto pts = points_of(*f.data);
    for (size_t i = 1; i < pts.size(); ++i)
        ASSERT_LE(pts[i - 1].first, pts[i].first) << i;
    EXPECT_EQ(pts[0], std::make_pair(-1.0, -9.0));
    EXPECT_EQ(pts[52], std::make_pair(50.0, -8.0));
    EXPECT_EQ(pts[103], std::make_pair(100.5, -7.0));
    EXPECT_EQ(pts[303], std::make_pair(1000.0, -6.0));
    // Block extents follow the moved points.
    EXPECT_EQ(f.data->GetBlock(1)->m_minY, -6);
    EXPECT_EQ(f.data->GetBlock(1)->m_maxY, 299);
    EXPECT_EQ(f.data->GetBlock(0)->m_minY, -9);
}

TEST(DataStorage, ReplacingThePointZero)
{
    STransient f;
    EXPECT_FALSE(f.data->ReplaceDataPoint(1, 2));
    f.data->AddDataPoint(0, 5);
    EXPECT_TRUE(f.data->ReplaceDataPoint(1e-6, 7));
    EXPECT_EQ(points_of(*f.data), (std::vector<std::pair<double, double>>{{1e-6, 7}}));
    EXPECT_EQ(f.data->GetBlock(0)->m_maxY, 7);
}

TEST(DataStorage, PhaseUnwrapAndFftResult)
{
    SDocFixture f;
    CTrace* t = f.AddTrace(f.freq(), ttV, 1, "V(R1)");
    CData* d = t->CreateRunData(true);
    const double phases[] = {170, -170, -10, 700, -200};
    for (int i = 0; i < 5; ++i)
        d->AddFreqDataPoint(i + 1, 1, phases[i]);
    // The second step jumps by -340, so 360 is added there and carried on: -170 becomes 190, -10
    // becomes 350 and the folded -20 becomes 340.
    d->AdjustPhase();
    // 700 folds to -20, -200 to 160 (then wraps back by -360).
    const double expected[] = {170, 190, 350, 340, 520};
    for (int i = 0; i < 5; ++i) {
        double fr, m, p;
        ASSERT_TRUE(d->GetFreqDataAt(i, &fr, &m, &p));
        EXPECT_DOUBLE_EQ(p, expected[i]) << i;
    }
    // An infinite phase ends the fold instead of looping.
    d->AddFreqDataPoint(6, 1, INFINITY);
    d->AdjustPhase();

    CData src(t);
    // PasteFFT leaves entry 0 out, so one entry gives no points and three give two. Entry 2 lands
    // at index 1 with frequency 2 * 10 = 20, and its phase -170 is unwrapped against 170 to 190.
    ASSERT_TRUE(src.CreateFFTData(1, 10));
    CData fft(t);
    fft.PasteFFT(&src);
    EXPECT_EQ(fft.m_count, 0);
    ASSERT_TRUE(src.CreateFFTData(3, 10));
    src.m_fftMag[1] = 2;
    src.m_fftPhase[1] = 170;
    src.m_fftMag[2] = 3;
    src.m_fftPhase[2] = -170;
    fft.PasteFFT(&src);
    ASSERT_EQ(fft.m_count, 2);
    double fr, m, p;
    fft.GetFreqDataAt(1, &fr, &m, &p);
    EXPECT_EQ(fr, 20);
    EXPECT_EQ(m, 3);
    EXPECT_EQ(p, 190);
}

TEST(DataStorage, ADuplicateUsesChunksOfItsOwn)
{
    STransient f;
    for (int i = 0; i < 70000; ++i)
        f.data->AddDataPoint(i, i % 17);
    const int64_t before = f.tran()->m_memory;
    // Held by pointer so that it can be destroyed before the last memory check. It counts against
    // the same store as the source but is not in the trace's list, so DeleteAllData leaves it
    // alone.
    auto copy = std::make_unique<CData>(f.trace);
    copy->Duplicate(f.data);
    EXPECT_EQ(copy->m_runId, -1);
    EXPECT_EQ(copy->m_count, 70000);
    EXPECT_EQ(copy->m_memory, 2 * kMiB);
    EXPECT_EQ(f.tran()->m_memory - before, 2 * kMiB);
    EXPECT_NE(copy->GetBlock(0)->m_chunk, f.data->GetBlock(0)->m_chunk);
    // The source goes; the copy still reads its own samples.
    f.trace->DeleteAllData();
    EXPECT_EQ(f.tran()->m_memory, 2 * kMiB);
    double x, y;
    ASSERT_TRUE(copy->GetDataAt(69999, &x, &y, false));
    EXPECT_EQ(y, 69999 % 17);
    copy.reset();
    EXPECT_EQ(f.tran()->m_memory, 0);
}

TEST(DataStorage, ADuplicateStopsWhereMemoryRunsOut)
{
    STransient f;
    for (int i = 0; i < 70000; ++i)
        f.data->AddDataPoint(i, i);
    // Allows one further chunk beyond the two the source already holds.
    CChunkLimit limit(1);
    CData copy(f.trace);
    copy.Duplicate(f.data);
    // Copying ends with the last chunk that could be had and keeps the oldest points; nothing is
    // recycled as it is on appending.
    EXPECT_EQ(copy.m_count, 65536);
    EXPECT_EQ(copy.GetBlockCount(), 256);
    double x, y;
    EXPECT_TRUE(copy.GetDataAt(65535, &x, &y, false));
    EXPECT_EQ(x, 65535);
    EXPECT_FALSE(copy.GetDataAt(65536, &x, &y, false));
}

TEST(DataStorage, CopyAndPasteFlatArrays)
{
    STransient f;
    std::vector<double> flat;
    for (int i = 0; i < 600; ++i) {
        flat.push_back(i * 0.5);
        flat.push_back(std::sin(i));
    }
    CData d(f.trace);
    // The count is in points, not doubles: 600 points are 1200 values, x and y alternating. Copy
    // is given no length, so its target must hold two doubles for every point.
    d.Paste(flat.data(), 600);
    EXPECT_EQ(d.m_count, 600);
    EXPECT_EQ(d.m_runId, -1);
    std::vector<double> back(1200);
    d.Copy(back.data());
    EXPECT_EQ(back, flat);
    // Block 2 holds points 512 to 599; -2 lies below any sine, so the first point always replaces
    // it.
    EXPECT_DOUBLE_EQ(d.GetBlock(2)->m_maxY, [&] {
        double m = -2;
        for (int i = 512; i < 600; ++i)
            m = std::max(m, std::sin(i));
        return m;
    }());
}

TEST(DataStorage, PointsOfTheOtherKindAreRefused)
{
    // Three doubles never go into the two-double slots of transient data or
    // the raw samples of coded data.
    STransient f;
    EXPECT_FALSE(f.data->AddFreqDataPoint(1, 2, 3));
    EXPECT_FALSE(f.data->InsertFreqDataPoint(1, 2, 3));
    EXPECT_EQ(f.data->m_count, 0);
    f.data->m_coding = dcUInt8;
    f.data->m_pointSize = 1;
    EXPECT_FALSE(f.data->InsertDataPoint(1, 2));
    EXPECT_FALSE(f.data->ReplaceDataPoint(1, 2));
    EXPECT_EQ(f.data->m_count, 0);
    double fr, m, p;
    const unsigned char raw = 7;
    // A sample is stored first, so the refusal below is about the kind of data and not about a
    // missing index 0.
    f.data->AddBlockData(&raw);
    EXPECT_FALSE(f.data->GetFreqDataAt(0, &fr, &m, &p));
    EXPECT_EQ(f.data->GetPhaseDataPointer(0), nullptr);
}

// The tool windows erase a cursor mark by drawing it again where it was;
// after the samples are gone no stale mark may be erased over a new plot.
TEST(DataStorage, ClearingTheDataForgetsTheToolCursorMarks)
{
    STransient f;
    CData& d = *f.data;
    ASSERT_TRUE(d.AddDataPoint(0, 1));
    // Pointers let the same five flags be set and then checked; a further flag needs an entry here
    // to be covered. The position set below is not checked after clearing, just the flags.
    bool* valid[] = {&d.m_xyCursValid, &d.m_edCursValid, &d.m_ahCursValid, &d.m_nyCursValid, &d.m_smithCursValid};
    for (bool* v : valid)
        *v = true;
    d.m_xyCursPos = {12, 34};
    d.ClearData();
    for (bool* v : valid)
        EXPECT_FALSE(*v);
}
