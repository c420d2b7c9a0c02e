#pragma once
// A component symbol on a sheet, drawn from its element type's programs:
// the type's, its view's (or the view's "on" picture) and its model's.
// Without a component it is the element the cursor places.

#include "AnsiString.h"
#include "Pct.h"

struct SElemType;
struct SElemView;

class CElement : public CPct {
public:
    // The view while the symbol has no component (the cursor's element).
    int m_view = 0;
    // The element type whose drawing is used; not owned.
    const SElemType* m_elem_type = nullptr;

    CElement() = default;

    // A cursor element of a registry type; false for an unknown name.
    bool SetCursElement(const AnsiString& typeName, TPoint p, int dir, int view);
    // Steps the view; with delta 0 tells whether there is a second view.
    bool PlusMinusView(int delta);
    // The same, and on a wrap around the type's variant changes the
    // orientation.
    void PlusMinus(int delta);

    int GetPctType() override { return PCT_CMP; }
    void DrawPct(CGuiDoc* doc, ui::TCanvas* canvas, CVC* vc, bool draw) override;
    bool SerializePct(CXMLNode* node, CCmps* cmps, bool withUndoId) override;
    bool IsLine(TPoint grid) override;
    bool IsBody(TPoint grid) override;
    TPoint GetBodyCenter(bool doubled) override;
    TRect GetBody() override;
    bool IsLinePct(CVC* vc, TPoint grid, TPoint pct) override;
    int GetPctPinCount() override;
    TPoint GetPctPinPoint(int i) override;
    int GetPctPinDir(int i) override;
    // The type's body record, leads and pins included.
    TRect GetPctSizeRect(CVC*) override;

private:
    // The type drawn: a placed symbol's is its component's.
    const SElemType* Type();
    // The component's view, or the cursor's; null without views.
    const SElemView* View();
    // A point of the component's frame on the sheet.
    TPoint Turned(TPoint p) const;
    void BodyCorners(TPoint& a, TPoint& b);
    bool StepView(int delta, bool& wrapped);
    void DrawPinNames(ui::TCanvas* canvas, CVC* vc, TColor color);
};
