#pragma once
// A wire on a sheet, kept normalised: m_p is the end with the smaller y,
// at equal y the smaller x.

#include "Pct.h"

class CWire : public CPct {
public:
    TPoint m_p1{0, 0};

    CWire() = default;
    CWire(TPoint a, TPoint b);

    void Normalize();
    // A new wire with every field of this one but the undo identity.
    CWire* Copy() const;
    bool IsHorizontal() const { return m_p.y == m_p1.y; }
    bool IsVertical() const { return m_p.x == m_p1.x; }

    int GetPctType() override { return PCT_WIRE; }
    void DrawPct(CGuiDoc* doc, ui::TCanvas* canvas, CVC* vc, bool draw) override;
    bool SerializePct(CXMLNode* node, CCmps* cmps, bool withUndoId) override;
    bool IsLine(TPoint grid) override;
    bool IsLinePct(CVC* vc, TPoint grid, TPoint pct) override;
    bool IsRectPct(CVC* vc, TRect pct) override;
    int GetPctPinCount() override { return 2; }
    TPoint GetPctPinPoint(int i) override { return i ? m_p1 : m_p; }
    int GetPctPinDir(int i) override;
    TRect GetPctSizeRect(CVC* vc) override;
};
