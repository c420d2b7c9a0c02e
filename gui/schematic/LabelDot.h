#pragma once
// A net label on a sheet. Its component is the label component of its
// net: every label of that component, on any sheet, is one net.

#include "Pct.h"

class CLabelDot : public CPct {
public:
    CLabelDot() = default;
    CLabelDot(CCmps* cmps, int id, TPoint p);

    int GetPctType() override { return PCT_LABEL; }
    void DrawPct(CGuiDoc* doc, ui::TCanvas* canvas, CVC* vc, bool draw) override;
    bool SerializePct(CXMLNode* node, CCmps* cmps, bool withUndoId) override;
    TPoint GetBodyCenter(bool doubled) override;
    bool IsLinePct(CVC* vc, TPoint grid, TPoint pct) override;
    int GetPctPinDir(int) override { return 6; }
    TRect GetPctSizeRect(CVC*) override { return {m_p.x, m_p.y, m_p.x, m_p.y}; }
};
