/*
 * Declares a sheet element that is one grid point with a colour.
 */
#pragma once
// A junction dot on a sheet.

#include "Pct.h"

class CDot : public CPct {
public:
    CDot() = default;
    explicit CDot(TPoint p) { m_p = p; }

    int GetPctType() override { return PCT_DOT; }
    void DrawPct(CGuiDoc* doc, ui::TCanvas* canvas, CVC* vc, bool draw) override;
    bool SerializePct(CXMLNode* node, CCmps* cmps, bool withUndoId) override;
    bool IsLinePct(CVC* vc, TPoint grid, TPoint pct) override;
    // 5 is outside the direction codes 0..3, so no side is named.
    int GetPctPinDir(int) override { return 5; }
};
