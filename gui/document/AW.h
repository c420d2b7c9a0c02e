#pragma once
// One pane of the transient window: its share of the plot height and
// whether its traces are drawn overlaid or each in a band of its own. The
// layout fields are the window's; only ratio and separated are saved.

#include "Types.h"

class CXMLNode;

class CAW {
public:
    int m_height = 0;
    double m_ratio = 0.0;
    TRect m_rect;
    int m_top = 0;
    int m_plotHeight = 0;
    int m_plotOffset = 0;
    bool m_separated = false;
    int m_separatedCount = 0;
    // Written by the transient painter: the splitter line above the pane
    // (panes 1 and up), the grid area (one trace's band when separated) and
    // the traces drawn in a separated pane.
    int m_splitterY = 0;
    int m_gridHeight = 0;
    int m_gridTop = 0;
    int m_traceCount = 0;

    CAW() = default;
    CAW(const CAW&) = delete;
    CAW& operator=(const CAW&) = delete;
    virtual ~CAW() = default;

    // "ratio" and "separated" of an "AnalogWindow" node, by its direction.
    void SerializeAW(CXMLNode* node);
};
