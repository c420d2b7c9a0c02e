#pragma once
// One graph cursor of a result view: a vertical line at an x value (time
// or frequency). The graph window computes its pixel column before it
// draws it.

class CTranCurs {
public:
    bool m_first;
    double m_pos = 0.3;
    int m_x = 0;  // pixel column within the plot rectangle
    bool m_active = false;

    explicit CTranCurs(bool first) : m_first(first) {}
    CTranCurs(const CTranCurs&) = delete;
    CTranCurs& operator=(const CTranCurs&) = delete;
    virtual ~CTranCurs() = default;
};
