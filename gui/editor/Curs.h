#pragma once
// A sheet's cursor and drag state: a stand-in until the schematic editor
// is built. It keeps its position, the element being placed and its mode.

#include "KeptNode.h"
#include "Types.h"

class CCmp;
class CXMLNode;

class CCurs {
public:
    TPoint m_p{0, 0};
    CCmp* m_elem = nullptr;  // the element hanging at the cursor, not owned
    int m_mode = 0;          // 0 idle; else a placement, drag or line

    void SerializeCurs(CXMLNode* node) { m_kept.Serialize(node); }

private:
    ui::CKeptNode m_kept;
};
