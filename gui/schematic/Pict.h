#pragma once
// A picture on a sheet: a variables list, a text, an image, a line, an
// oval or a rectangle. Pictures take no part in the circuit: no
// connection points, no component. All coordinates are pct units.
//   vars, text   m_p anchor of the text; text: m_p1 tip of the pointer
//   image        m_p centre of the image; m_p1 tip of the pointer
//   line         the two ends, m_p the upper (at equal y the left) one
//   oval, rect   m_p top-left, m_p1 bottom-right corner
// The list calls Normalize after creating, moving, mirroring or turning.

#include "AnsiString.h"
#include "Bitmap.h"
#include "Canvas.h"
#include "Pct.h"

#include <memory>

class CPict : public CPct {
public:
    // Dash and gap lengths, in pen widths, of the line styles 1..9; style
    // 0 is solid.
    static constexpr int m_styles[10][2] = {{0, 0}, {1, 2}, {1, 4}, {1, 8}, {4, 2},
                                            {4, 4}, {4, 8}, {8, 4}, {8, 8}, {8, 12}};

    TPoint m_p1{0, 0};
    int m_pict_width;  // pixels at pitch 32
    TColor m_pict_color;  // lines, frames, pointers
    // Lines: 1 head at m_p1, 2 at m_p, 3 both; 4..6 the same, heads doubled.
    int m_arrow = 0;
    int m_style = 0;
    TColor m_bck_color;  // behind a text; fill of a solid rectangle
    bool m_solid = false;
    bool m_outline = false;
    AnsiString m_text = "Enter text";  // lines separated by CR LF
    std::unique_ptr<ui::FontSpec> m_font;  // texts and variables lists only
    int m_align = -1;  // -1 left, 0 centred, 1 right
    bool m_pointer = false;
    bool m_pointer_arrow = false;
    bool m_lock = false;  // the pointer's tip stays when the picture moves
    // The image and its reduced copy for small zoom; SetImage keeps them
    // together.
    std::unique_ptr<ui::TBitmap> m_image;
    std::unique_ptr<ui::TBitmap> m_image_copy;
    double m_scale = 1.0;  // shown size in pct units per image pixel
    // Text or image pixels as last drawn, normalised; all zero = none.
    TRect m_drawn_rect{};
    int m_pict_type;

    explicit CPict(int type);

    static AnsiString GetPictTypeName(int type);

    // Replaces the image (none when null) and drops the reduced copy.
    void SetImage(std::unique_ptr<ui::TBitmap> image);
    void Normalize();
    // A pointer just switched on whose tip lies inside the drawn box
    // starts 1.3 box heights below the anchor, where it shows.
    void PlacePointerTip(const CVC& vc);
    // Screen pixels, with this picture's width and style.
    void DrawMyLine(ui::TCanvas* canvas, CVC* vc, int x1, int y1, int x2, int y2, int arrow);
    void DrawMyArc(ui::TCanvas* canvas, CVC* vc, int x1, int y1, int x2, int y2);

    int GetPctType() override { return m_pict_type; }
    bool IsPict() override { return true; }
    void DrawPct(CGuiDoc* doc, ui::TCanvas* canvas, CVC* vc, bool draw) override;
    // An image whose "bmp" cannot be used is left out, with a note in the
    // node's error text; the rest loads.
    bool SerializePct(CXMLNode* node, CCmps* cmps, bool withUndoId) override;
    bool IsLine(TPoint) override { return false; }
    // Within 6 pct units.
    bool IsLinePct(CVC* vc, TPoint grid, TPoint pct) override;
    bool IsRectPct(CVC* vc, TRect pct) override;
    int GetPctPinCount() override { return 0; }
    TRect GetPctSizeRect(CVC* vc) override;

private:
    // The pen width for the view, at least 1.
    int PictPenWidth(const CVC* vc) const;
    void DrawText(ui::TCanvas* canvas, CVC* vc, bool draw);
    void DrawImage(ui::TCanvas* canvas, CVC* vc);
    void DrawFrame(ui::TCanvas* canvas, CVC* vc, bool draw);
    void DrawPointer(ui::TCanvas* canvas, CVC* vc, bool draw);
    // The copy averaged over k x k blocks, made anew unless one of the
    // right width is there.
    const ui::TBitmap& ReducedCopy(int k);
    void SerializeImage(CXMLNode* node);
};
