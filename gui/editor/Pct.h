#pragma once
// A drawing object of a sheet: a stand-in until the schematic editor is
// built. It keeps the fields the document reads and draws nothing; its
// "Pct" node holds what it keeps: type name, undo identifier, component id,
// position and disabled flag.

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
    // Wires only: 0 none, 1 or 2 the end that follows a drag.
    int m_rubber = 0;

    CPct() = default;
    CPct(const CPct&) = delete;
    CPct& operator=(const CPct&) = delete;
    virtual ~CPct() = default;

    // The "type" name of the file for a PCT_TYPE; empty for the base.
    static const char* TypeName(int type);

    virtual int GetPctType() { return 0; }
    virtual bool IsPict() { return false; }
    // Reading with a component list re-links a symbol or net label by its
    // id and fails when that component is missing; false for a null node.
    virtual bool SerializePct(CXMLNode* node, CCmps* cmps, bool withUndoId);
    virtual TPoint GetBodyCenter(bool doubled) { return doubled ? TPoint{m_p.x * 2, m_p.y * 2} : m_p; }
};
