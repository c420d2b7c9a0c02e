#pragma once
// One graph cursor of a result view: a stand-in until the result views are
// built; it keeps its position and state.

class CTranCurs {
public:
    bool m_first;
    double m_pos = 0.3;
    int m_x = 0;
    bool m_active = false;

    explicit CTranCurs(bool first) : m_first(first) {}
    CTranCurs(const CTranCurs&) = delete;
    CTranCurs& operator=(const CTranCurs&) = delete;
    virtual ~CTranCurs() = default;
};
