#pragma once
// A ground on a sheet: a lead and a triangle pointing in m_dir.

#include "Pct.h"

class CGround : public CPct {
public:
    CGround() = default;
    CGround(TPoint p, int dir)
    {
        m_p = p;
        m_dir = dir;
    }

    int GetPctType() override { return PCT_GND; }
    void DrawPct(CGuiDoc* doc, ui::TCanvas* canvas, CVC* vc, bool draw) override;
    bool SerializePct(CXMLNode* node, CCmps* cmps, bool withUndoId) override;
    // The body is the one grid point the triangle sits on.
    bool IsBody(TPoint grid) override;
    TPoint GetBodyCenter(bool doubled) override;
    TRect GetBody() override;
    bool IsLinePct(CVC* vc, TPoint grid, TPoint pct) override;
    int GetPctPinDir(int) override { return m_dir; }
    TRect GetPctSizeRect(CVC* vc) override;

private:
    TPoint BodyPoint() const;
};
