#pragma once
// A drawing object of a sheet: a stand-in until the schematic editor is
// built. It keeps the fields the document reads and draws nothing.

#include "Types.h"

class CCmp;
class CCmps;
class CXMLNode;

class CPct {
public:
    TPoint m_p{0, 0};
    int m_id = 0;
    CCmp* m_cmp = nullptr;
    int m_value_formula = 0;
    bool m_selected = false;
    bool m_disabled = false;
    int m_undo_id = 0;

    CPct() = default;
    CPct(const CPct&) = delete;
    CPct& operator=(const CPct&) = delete;
    virtual ~CPct() = default;

    virtual int GetPctType() { return 0; }
    virtual bool IsPict() { return false; }
    virtual bool SerializePct(CXMLNode*, CCmps*, bool) { return true; }
    virtual TPoint GetBodyCenter(bool doubled) { return doubled ? TPoint{m_p.x * 2, m_p.y * 2} : m_p; }
};
