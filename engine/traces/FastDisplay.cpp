#include "FastDisplay.h"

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
    return static_cast<int>(v);
}

}  // namespace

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
        int bits = trace->m_busBits != 0 ? trace->m_busBits : trace->m_autoBusBits;
        if (bits > kFDBusBits)
            bits = kFDBusBits;
        for (int i = 0; i < bits; ++i) {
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
    if (!std::isfinite(x) || !std::isfinite(first) || !std::isfinite(last) || !std::isfinite(min) ||
        !std::isfinite(max))
        return false;
    const SFDRecord r{to_pixel(x), to_pixel(first), to_pixel(min), to_pixel(max), to_pixel(last), 0, 0};
    if (r.x < 0 || m_recordCount == 0) {
        m_records[0] = r;
        if (m_recordCount != 0)
            return false;
        m_recordCount = 1;
        return true;
    }
    SFDRecord& prev = m_records[m_recordCount - 1];
    if (r.x == prev.x) {
        prev.last = r.last;
        if (r.low < prev.low)
            prev.low = r.low;
        if (r.high > prev.high)
            prev.high = r.high;
        return false;
    }
    // Full: the spare slot holds the newest column until the next one.
    if (m_recordCount >= m_recordCapacity - 2) {
        m_records[m_recordCount] = r;
        return false;
    }
    m_records[m_recordCount++] = r;
    return true;
}
