#pragma once
// CFastDisplay: the per-pixel-column reduction of one data set for drawing.
//
// Drawing millions of points one by one is slow, so the transient window
// keeps at most one record per pixel column (first, lowest, highest and last
// y pixel of the points in that column) and draws from those; while a run
// goes on, the newest points extend the last record or append one. Digital
// traces keep two pixel levels; bus traces keep one digital sub-buffer per
// bit (the first 16 bits); traces shown with markers keep a marker list and
// a row occupancy map that thins them.
//
// The window fills and paints the public fields; the record rules below
// live here so that every filler keeps them. Pixel coordinates are clamped
// to [kFDMinPixel, kFDMaxPixel] before they enter a record, and the record
// count never exceeds capacity - 2: the slot after the last record is a
// spare that takes the newest column when the buffer is full. Allocation
// failure is reported as false; the buffer then stays safe to clear and
// rebuild.

#include <cstddef>
#include <cstdint>

class CTrace;
struct SDrawStyle;

constexpr int kFDMinPixel = -40000;
constexpr int kFDMaxPixel = 80000;
constexpr int kFDBusBits = 16;        // bus bits that get a sub-buffer
constexpr int kFDMarkerStep = 1024;   // marker pairs added per growth
constexpr int kFDExtraRecords = 10;   // records beyond the plot width
constexpr int kFDFreeRow = -100;      // occupancy of a row without a marker

struct SFDMarker {
    int x, y;
};

// One pixel column; state and value are kept for bus traces only.
struct SFDRecord {
    int32_t x;
    int32_t first;
    int32_t low;
    int32_t high;
    int32_t last;
    int32_t state;  // -1 start marker, 0 stable, n >= 1 n value changes
    int32_t value;
};

class CFastDisplay {
public:
    CTrace* m_trace = nullptr;  // null for bus sub-buffers and the preview
    int m_markerSize = 1;       // half-size in pixels
    SFDMarker* m_markers = nullptr;
    int m_markerCapacity = 0;
    int m_markerCount = 0;
    // Per pixel row (marker size above and below included): the column up
    // to which a marker covers it, kFDFreeRow when free.
    int* m_occupancy = nullptr;
    int m_occupancySize = 0;
    bool m_digital = false;
    int m_digStyle = 0;
    int m_laneHigh = 0;
    int m_laneLow = 0;
    bool m_bus = false;
    int m_bandHigh = 0;
    int m_bandLow = 0;
    int m_charWidth = 1;  // pixels per character of bus labels
    SFDRecord* m_records = nullptr;
    int m_recordCapacity = 0;
    int m_recordCount = 0;
    int m_width = 0;  // plot width given to CreateFastDisplay
    CFastDisplay* m_bits[kFDBusBits] = {};  // owned
    SDrawStyle* m_drawStyle;  // owned; the painter initialises it

    // Allocates the arrays; null when memory is exhausted. Tests replace it.
    static void* (*s_alloc)(size_t bytes);

    CFastDisplay();
    CFastDisplay(const CFastDisplay&) = delete;
    CFastDisplay& operator=(const CFastDisplay&) = delete;
    virtual ~CFastDisplay();

    // Frees records, markers, occupancy and sub-buffers; trace, flags,
    // levels and width stay.
    void ClearFastDisplay();
    // Rebuilds for the trace (null: a digital lane, as a bus bit is) and a
    // plot width: width + 10 zeroed records, and sub-buffers of width + 10
    // for a bus trace with content.
    bool CreateFastDisplay(CTrace* trace, int width);
    // Room for 1024 markers and a free occupancy map of height + 2 * size
    // rows.
    bool CreateFastDisplayDataPoints(int markerSize, int height);
    // 1024 more marker pairs; false keeps the old array.
    bool GrowMarkers();

    // One point in pixels; true when it added a record. A column left of
    // the plot, or the first point, writes record 0.
    bool AddRecordPoint(double x, double y);
    // A block of samples whose x falls into one column, as one update.
    bool AddRecordBlock(double x, double first, double last, double min, double max);

private:
    void FreeMarkers();
    bool EnterRecord(double x, double first, double last, double min, double max);
};
