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
// to [kFDMinPixel, kFDMaxPixel] in double before they are converted (so a
// far-zoomed point is defined), a bus value to the int range, and the record
// count never exceeds capacity - 2: the slot after the last record is a
// spare that takes the newest column when the buffer is full. Allocation
// failure is reported as false; the buffer then stays safe to clear and
// rebuild.

#include <cstddef>
#include <cstdint>

class CData;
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
    // Digital painting state: the level the pen stands on and the x where
    // the current high segment began.
    int m_prevLevel = 0;
    int m_highStart = 0;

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
    // One bus sample: y rounded to the bus value. A value held extends the
    // stable record; a change opens a transition record at least
    // 2 * transition pixels past the stable one, and further changes
    // inside it are counted there. True when the drawing changed so that
    // the newest records must be painted again.
    bool AddBusRecord(double x, double y, int transition);
    // Feeds the bus value to the bit lanes (most significant of bits in
    // lane 0): lane k's level is bottom + k * laneHeight + highInset for a
    // set bit, bottom + (k + 1) * laneHeight for a clear one.
    void AddBitLanes(double x, double y, int bits, int bottom, int laneHeight, int highInset);
    // A data-point marker, thinned: refused on a row some marker still
    // covers at x, or within the marker size of the previous one in both
    // directions. True when it was stored.
    bool AddMarker(double x, double y);
    // The bus value of a sample: rounded, clamped to the int range.
    static int BusValue(double y);
    // How many of the data set's newest points a live pass draws: the
    // trace's pending count, plus the previous newest point when it was
    // being changed in place, but never more than the data set holds
    // (fewer once its oldest chunk was recycled). Takes the pending count
    // and moves the in-place flag on to the data set's.
    static int TakeLivePoints(CTrace* trace, const CData* data);

private:
    void FreeMarkers();
    bool EnterRecord(double x, double first, double last, double min, double max);
    // Appends r, or puts it into the spare slot when the count is at its
    // limit; true when it was counted.
    bool AppendRecord(const SFDRecord& r);
};
