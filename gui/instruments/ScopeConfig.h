#pragma once
// What the selected instrument is and how it is set: the maker from its
// identity, its channel counts and options, and the settings of each
// channel, bus, segmented acquisition and wave generator, read through a
// session. The window shows it through CScopeConfigView. No Qt.

#include "AnsiString.h"

#include <cstdint>

class CScopeSession;

struct SScopeAnalog {
    bool shown = false;
    AnsiString label;
    AnsiString scale;
    AnsiString offset;
    uint32_t color = 0;  // 0x00BBGGRR
};

struct SScopeDigital {
    bool shown = false;
    AnsiString label;
    int position = 0;        // Agilent and Keysight
    double divisions = 0.0;  // Tektronix
};

struct SScopeBus {
    bool shown = false;
    AnsiString label;
    double position = 0.0;  // Tektronix
    AnsiString bits;        // "D3,D2,D1,D0", most significant first
};

// Told what a settings read found, as it is found.
class CScopeConfigView {
public:
    // An entry of the analog, digital or bus list became known.
    virtual void AnalogEntry(int index, const AnsiString& text, bool shown) = 0;
    virtual void DigitalEntry(int index, const AnsiString& text, bool shown) = 0;
    virtual void BusEntry(int index, const AnsiString& text, bool shown) = 0;
    // Every entry of that list was read.
    virtual void AnalogDone() = 0;
    virtual void DigitalDone() = 0;
    virtual void BusDone() = 0;
    virtual void ShowLabels(bool on) = 0;
    // Segmented acquisition: on, the count text, the list's count and the
    // segment to select (-1 none); FastFrame: on and the count text.
    virtual void Segments(bool on, const AnsiString& countText, int count, int selected) = 0;
    virtual void FastFrame(bool on, const AnsiString& countText) = 0;
    virtual void WaveGen(bool on, bool interpolate, bool interpolateRead) = 0;

protected:
    ~CScopeConfigView() = default;
};

class CScopeConfig {
public:
    static constexpr int kAnalog = 4;
    static constexpr int kDigital = 16;
    static constexpr int kBus = 16;
    // Most segments or frames an instrument may report.
    static constexpr long long kMaxSegments = 1000000;

    explicit CScopeConfig(CScopeSession& session) : m_session(session) { SetColors(0); }

    // Identity, maker, counts and options; false at a failed query.
    bool ReadConfig();
    // Every channel's settings into the records and the view; false at a
    // failed query (what was read stays).
    bool ReadScope(CScopeConfigView& view);

    AnsiString m_makerName = "None";
    AnsiString m_idn;
    int m_analogCount = 0;
    int m_digitalCount = 0;
    int m_busCount = 0;
    bool m_hasWaveGen = false;
    bool m_hasArb = false;
    bool m_hasSegments = false;
    bool m_showLabels = true;
    bool m_segmented = false;
    bool m_wgOn = false;
    bool m_wgInterpolate = true;
    SScopeAnalog m_analog[kAnalog];
    SScopeDigital m_digital[kDigital];
    SScopeBus m_bus[kBus];
    // The segment list's present length, kept by the view's refills.
    int m_segmentEntries = 0;

private:
    void SetColors(int maker);
    bool Ask(const AnsiString& command);
    // Counts the queries of first .. last built by text that succeed,
    // stopping at the first that fails.
    int CountAnswered(const char* before, const char* after, int last);
    bool ReadAnalog(CScopeConfigView& view);
    bool ReadDigital(CScopeConfigView& view);
    bool ReadBuses(CScopeConfigView& view);
    bool ReadSegments(CScopeConfigView& view);
    bool ReadWaveGen(CScopeConfigView& view);

    CScopeSession& m_session;
};
