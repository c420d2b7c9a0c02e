#pragma once
// One column of a value table: which measurement it shows, its heading,
// whether it is shown, and its width in row heights.

#include "AnsiString.h"

// Column kinds: the measurement keywords by index; 15 is a table cursor
// (the trace's value at a position of the column's own).
enum TableItemKind : int {
    tiLeft = 0,
    tiRight = 1,
    tiDelta = 2,
    tiMin = 3,
    tiMax = 4,
    tiPP = 5,
    tiMean = 6,
    tiRMS = 7,
    tiSD = 8,
    tiFreq = 9,
    tiPeriod = 10,
    tiSlope = 11,
    tiIntegral = 12,
    tiMargin = 13,
    tiMarginF = 14,
    tiCursor = 15,
};

// Columns where a bus shows its value in bus notation.
inline bool IsBusValueKind(int kind)
{
    return kind == tiLeft || kind == tiRight || kind == tiMin || kind == tiMax || kind == tiCursor;
}

// What an interval header cell shows: the interval's ends, its width, or
// a table cursor's own position.
inline double IntervalCellValue(int kind, double left, double right, double at)
{
    switch (kind) {
    case tiLeft: return left;
    case tiRight: return right;
    case tiDelta: return right - left;
    case tiCursor: return at;
    default: return 0;
    }
}

class CTableItem {
public:
    int m_kind;
    AnsiString m_name;
    bool m_enabled = true;
    bool m_cs = false;  // also used by the histogram tool
    double m_width = 4;
    double m_at = 0;  // position of a table cursor

    explicit CTableItem(int kind) : m_kind(kind) {}

    // Columns whose header shows an interval value.
    bool IsInterval() const
    {
        return m_kind == tiLeft || m_kind == tiRight || m_kind == tiDelta || m_kind == tiCursor;
    }
};
