#pragma once
// A sheet's view transform: a stand-in until the schematic editor is
// built. It keeps its saved node and records the view being centred.

#include "KeptNode.h"
#include "Types.h"

class CXMLNode;

class CVC {
public:
    int m_pitch = 32;
    TPoint m_center{0, 0};
    int m_centred = 0;  // how often the view was centred on the cursor

    void SerializeVC(CXMLNode* node) { m_kept.Serialize(node); }

private:
    ui::CKeptNode m_kept;
};
