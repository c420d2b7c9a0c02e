/*
 * Reduces samples already converted to pixels to column records bounded by the plot width, plus an
 * optional thinned marker list. CreateFastDisplay has to succeed first; after that analog and
 * digital samples go through EnterRecord, which merges the samples of one column, bus samples go
 * through AddBusRecord, and their bits go through AddBitLanes into nested displays. Markers need
 * their own CreateFastDisplayDataPoints call. Both setup calls release what they are about to
 * replace, and a filler called without its buffer refuses the sample. TakeLivePoints tells how
 * many of the newest points a live pass has to feed.
 */
#include "FastDisplay.h"

#include "Data.h"
#include "DrawStyle.h"
#include "Trace.h"
#include "globals.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

void* malloc_array(size_t bytes) { return std::malloc(bytes); }

// n zeroed elements; null when n is not positive or memory is exhausted.
template <class T> T* alloc_zeroed(int64_t n)
{
    if (n <= 0)
        return nullptr;
    // Callers pass at most INT_MAX elements, which keeps the byte count within a 64-bit size_t.
    // The element types hold only integers, so zero bytes are valid zero values.
    T* p = static_cast<T*>(CFastDisplay::s_alloc(static_cast<size_t>(n) * sizeof(T)));
    if (p)
        std::memset(static_cast<void*>(p), 0, static_cast<size_t>(n) * sizeof(T));
    return p;
}

// Clamped in double first, so that the cast is defined for any finite value.
int to_pixel(double v)
{
    if (v < kFDMinPixel)
        return kFDMinPixel;
    if (v > kFDMaxPixel)
        return kFDMaxPixel;
    // The cast drops the fraction toward zero: an x of -0.7 becomes column 0 and counts as inside
    // the plot, while -1.2 becomes -1 and counts as left of it.
    return static_cast<int>(v);
}

int clamp_int(int64_t v)
{
    return static_cast<int>(v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : v);
}

}  // namespace

// The arrays obtained here are released with std::free, so a replacement must return memory that
// free accepts, or null to report exhaustion.
void* (*CFastDisplay::s_alloc)(size_t bytes) = malloc_array;

CFastDisplay::CFastDisplay() : m_drawStyle(new (std::nothrow) SDrawStyle) {}

CFastDisplay::~CFastDisplay()
{
    ClearFastDisplay();
    delete m_drawStyle;
}

void CFastDisplay::ClearFastDisplay()
{
    std::free(m_records);
    m_records = nullptr;
    m_recordCapacity = 0;
    m_recordCount = 0;
    FreeMarkers();
    // Deleting a sub-display runs its own ClearFastDisplay. The slot must become null, because
    // AddBitLanes takes the first null as the end of the lanes and a second clear would otherwise
    // delete it again.
    for (CFastDisplay*& bit : m_bits) {
        delete bit;
        bit = nullptr;
    }
}

void CFastDisplay::FreeMarkers()
{
    std::free(m_markers);
    m_markers = nullptr;
    m_markerCapacity = 0;
    m_markerCount = 0;
    std::free(m_occupancy);
    m_occupancy = nullptr;
    m_occupancySize = 0;
}

bool CFastDisplay::CreateFastDisplay(CTrace* trace, int width)
{
    m_trace = trace;
    if (trace) {
        m_digital = trace->m_mode == tmDigital;
        m_bus = trace->m_mode == tmBus;
        m_digStyle = trace->m_digStyle;
        if (m_digital || m_bus) {
            m_laneLow = m_bandLow = DoubleToInt(trace->m_yOffset);
            m_laneHigh = m_bandHigh = DoubleToInt(trace->m_yOffset + trace->m_yGain);
        }
    } else {
        // A display without a trace is never a bus, which ends the recursion below after one level
        // and keeps the trace from being read there.
        m_bus = false;
        m_digital = true;
    }
    ClearFastDisplay();

    m_width = width < 0 ? 0 : width;
    const int64_t capacity = static_cast<int64_t>(m_width) + kFDExtraRecords;
    if (capacity > INT_MAX)
        return false;
    m_records = alloc_zeroed<SFDRecord>(capacity);
    if (!m_records)
        return false;
    m_recordCapacity = static_cast<int>(capacity);

    if (m_bus && trace->m_busContent >= 0) {
        // A negative count read from a file stands for the computed one.
        int bits = trace->m_busBits > 0 ? trace->m_busBits : trace->m_autoBusBits;
        if (bits > kFDBusBits)
            bits = kFDBusBits;
        for (int i = 0; i < bits; ++i) {
            // The width sum cannot overflow, since the same sum passed the INT_MAX check above.
            // Lanes made before a failure stay in m_bits until the next clear.
            m_bits[i] = new (std::nothrow) CFastDisplay;
            if (!m_bits[i] || !m_bits[i]->CreateFastDisplay(nullptr, m_width + kFDExtraRecords))
                return false;
        }
    }
    return true;
}

bool CFastDisplay::CreateFastDisplayDataPoints(int markerSize, int height)
{
    FreeMarkers();
    m_markerSize = markerSize;

    m_markers = alloc_zeroed<SFDMarker>(kFDMarkerStep);
    if (!m_markers)
        return false;
    m_markerCapacity = kFDMarkerStep;

    // The extra rows take markers centred just outside the plot: height 200 and size 5 give 210
    // rows for y from -5 to 204.
    int64_t rows = static_cast<int64_t>(height) + 2 * static_cast<int64_t>(markerSize);
    if (rows < 0)
        rows = 0;
    if (rows > INT_MAX)
        return false;
    if (rows > 0) {
        m_occupancy = alloc_zeroed<int>(rows);
        if (!m_occupancy)
            return false;
        for (int64_t i = 0; i < rows; ++i)
            m_occupancy[i] = kFDFreeRow;
    }
    // Set last, so after a failure the size is still 0 from FreeMarkers and AddMarker refuses
    // every row instead of reading a missing map. Having no rows at all counts as success.
    m_occupancySize = static_cast<int>(rows);
    return true;
}

bool CFastDisplay::GrowMarkers()
{
    const int64_t capacity = static_cast<int64_t>(m_markerCapacity) + kFDMarkerStep;
    if (capacity > INT_MAX)
        return false;
    SFDMarker* markers = alloc_zeroed<SFDMarker>(capacity);
    if (!markers)
        return false;
    if (m_markers && m_markerCount > 0)
        std::memcpy(markers, m_markers, static_cast<size_t>(m_markerCount) * sizeof(SFDMarker));
    std::free(m_markers);
    m_markers = markers;
    m_markerCapacity = static_cast<int>(capacity);
    return true;
}

bool CFastDisplay::AddRecordPoint(double x, double y)
{
    return EnterRecord(x, y, y, y, y);
}

bool CFastDisplay::AddRecordBlock(double x, double first, double last, double min, double max)
{
    return EnterRecord(x, first, last, min, max);
}

bool CFastDisplay::EnterRecord(double x, double first, double last, double min, double max)
{
    if (!m_records || m_recordCapacity < 3)
        return false;
    // A NaN would pass both comparisons in to_pixel and reach a cast that is undefined for it.
    if (!std::isfinite(x) || !std::isfinite(first) || !std::isfinite(last) || !std::isfinite(min) ||
        !std::isfinite(max))
        return false;
    const SFDRecord r{to_pixel(x), to_pixel(first), to_pixel(min), to_pixel(max), to_pixel(last), 0, 0};
    // Samples left of the plot keep replacing record 0, so only the newest of them remains and
    // they use up no further records.
    if (r.x < 0 || m_recordCount == 0) {
        m_records[0] = r;
        if (m_recordCount != 0)
            return false;
        m_recordCount = 1;
        return true;
    }
    SFDRecord& prev = m_records[m_recordCount - 1];
    if (r.x == prev.x) {
        // The column's first value stays as it was, so samples must arrive in drawing order.
        // Values 5, 9, 3 in one column give first 5, low 3, high 9 and last 3.
        prev.last = r.last;
        if (r.low < prev.low)
            prev.low = r.low;
        if (r.high > prev.high)
            prev.high = r.high;
        return false;
    }
    // Full: the spare slot holds the newest column until the next one.
    if (m_recordCount >= m_recordCapacity - 2) {
        // With a plot width of 100 the capacity is 110, so the count stops at 108 and slot 108 is
        // overwritten by each later sample beyond the column of record 107.
        m_records[m_recordCount] = r;
        return false;
    }
    m_records[m_recordCount++] = r;
    return true;
}

bool CFastDisplay::AppendRecord(const SFDRecord& r)
{
    if (m_recordCount >= m_recordCapacity - 2) {
        if (m_recordCount < m_recordCapacity)
            m_records[m_recordCount] = r;
        return false;
    }
    m_records[m_recordCount++] = r;
    return true;
}

int CFastDisplay::BusValue(double y)
{
    // Halves round up: 2.5 gives 3 and -2.5 gives -2. The limits are compared as doubles because
    // casting a value outside the int range is undefined.
    const double v = std::floor(y + 0.5);
    if (v <= static_cast<double>(INT_MIN))
        return INT_MIN;
    if (v >= static_cast<double>(INT_MAX))
        return INT_MAX;
    return static_cast<int>(v);
}

// The state of the newest record selects the step; in a transition record x is the planned right
// end. With transition 3 and a value held up to x 10, a new value at 11 opens a transition ending
// at 16. Another value at 14 raises its state to 2 and moves the end to 17, since 14 is greater
// than 16 - 3. The same value at 17 or later starts a stable record.
bool CFastDisplay::AddBusRecord(double x, double y, int transition)
{
    if (!m_records || m_recordCapacity < 2 || !std::isfinite(x) || !std::isfinite(y))
        return false;
    const int ix = to_pixel(x);
    const int v = BusValue(y);
    if (m_recordCount == 0) {
        m_records[0] = SFDRecord{ix, 0, 0, 0, 0, -1, v};
        m_records[1] = SFDRecord{ix, 0, 0, 0, 0, 0, v};
        // Counting both records needs a capacity of 4 to stay within capacity - 2. Below that only
        // the start marker counts, and later samples end at the negative state test.
        m_recordCount = m_recordCapacity < 4 ? 1 : 2;
        return true;
    }
    SFDRecord& last = m_records[m_recordCount - 1];
    if (last.state == 0) {
        if (last.value == v) {
            last.x = ix;
            return false;
        }
        const int start = clamp_int(int64_t{last.x} + 2 * int64_t{transition});
        AppendRecord(SFDRecord{start > ix ? start : ix, 0, 0, 0, 0, 1, v});
        return false;
    }
    if (last.state < 0)
        return false;
    if (last.value != v) {
        if (last.state < INT_MAX)
            ++last.state;
        last.value = v;
        if (int64_t{ix} > int64_t{last.x} - transition) {
            last.x = clamp_int(int64_t{ix} + transition);
            return true;
        }
        return false;
    }
    if (ix < last.x)
        return false;
    return AppendRecord(SFDRecord{ix, 0, 0, 0, 0, 0, v});
}

void CFastDisplay::AddBitLanes(double x, double y, int bits, int bottom, int laneHeight, int highInset)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    const int64_t v = BusValue(y);
    for (int k = 0; k < kFDBusBits && m_bits[k]; ++k) {
        // For 4 bits and the value 10 (binary 1010), lane 0 shows bit 3, which is set. With bottom
        // 100, lane height 20 and inset 4 its level is 104, while lane 1 shows the clear bit 2 at
        // 140. Lanes beyond the bit count get a negative b and read as clear.
        const int b = bits - 1 - k;
        // Bits past 62 repeat the sign, as the shift does.
        const bool set = b >= 0 && ((v >> (b > 62 ? 62 : b)) & 1) != 0;
        const double level = set ? double(bottom) + double(k) * laneHeight + highInset
                                 : double(bottom) + double(k + 1) * laneHeight;
        m_bits[k]->AddRecordPoint(x, level);
    }
}

bool CFastDisplay::AddMarker(double x, double y)
{
    if (!m_markers || !std::isfinite(x) || !std::isfinite(y))
        return false;
    const int ix = to_pixel(x);
    const int iy = to_pixel(y);
    const int64_t size = m_markerSize;
    const int64_t row = int64_t{iy} + size;
    // Even a free row refuses columns left of kFDFreeRow, because the comparison is the same for
    // free and covered rows.
    if (row < 0 || row >= m_occupancySize || ix < m_occupancy[row])
        return false;
    if (m_markerCount > 0) {
        const SFDMarker& prev = m_markers[m_markerCount - 1];
        if (std::llabs(int64_t{ix} - prev.x) < size && std::llabs(int64_t{iy} - prev.y) < size)
            return false;
    }
    if (m_markerCount >= m_markerCapacity && !GrowMarkers())
        return false;
    m_markers[m_markerCount++] = SFDMarker{ix, iy};
    const int half = m_markerSize > 3 ? m_markerSize / 2 : 2;
    const int64_t from = row - size < 0 ? 0 : row - size;
    const int64_t to = row + size > m_occupancySize ? m_occupancySize : row + size;
    // A marker of size 6 at x 50, y 20 sets rows 20 to 31 to 53, so a marker at x 52 is refused
    // there.
    for (int64_t r = from; r < to; ++r)
        m_occupancy[r] = clamp_int(int64_t{ix} + half);
    return true;
}

int CFastDisplay::TakeLivePoints(CTrace* trace, const CData* data)
{
    if (!trace)
        return 0;
    const int64_t pending = trace->m_addedPoints > 0 ? trace->m_addedPoints : 0;
    // Read before the flag is overwritten below. With 3 pending points and the flag set, 4 points
    // are drawn if the data set holds that many.
    const int64_t again = trace->m_mergingAtDraw ? 1 : 0;
    trace->m_addedPoints = 0;
    trace->m_mergingAtDraw = data && data->m_merging;
    const int64_t held = data ? data->m_count : 0;
    return static_cast<int>(pending + again < held ? pending + again : held);
}
