#pragma once
// A picture on a sheet (variables list, text, image, line, oval,
// rectangle): a stand-in until the schematic editor is built.

#include "AnsiString.h"
#include "Pct.h"

class CPict : public CPct {
public:
    explicit CPict(int type) : m_type(type) {}

    int GetPctType() override { return m_type; }
    bool IsPict() override { return true; }
    // The stand-in keeps its place and disabled flag.
    bool SerializePct(CXMLNode* node, CCmps* cmps, bool withUndoId) override;

    AnsiString m_text = "Enter text";

private:
    int m_type;
};
