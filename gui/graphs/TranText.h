#pragma once
// A free text drawn over a graph: lines turned in quarter turns, a box
// with font and colours, an optional frame and a pointer (with or without
// an arrow head) to a point of the graph. The box centre lies m_offset
// from that point.

#include "AnsiString.h"
#include "Canvas.h"
#include "Preferences.h"
#include "Types.h"

class CXMLNode;

class CTranText {
public:
    int m_align = -1;  // -1 left, 0 centred, 1 right; others align left
    int m_dir = 0;     // quarter turns clockwise, 0..3
    TPoint m_offset{-50, -50};  // from m_p to the box centre
    AnsiString m_text;  // lines separated by line breaks
    TPoint m_p{0, 0};  // the anchor: tip of the pointer
    bool m_outline = false;
    int m_width = TextLineWidth;  // pen of frame and pointer
    TColor m_line_color = TextLineColor;
    TColor m_bck_color = TextBckColor;
    bool m_pointer = false;
    bool m_pointer_arrow = false;
    bool m_lock = false;  // the windows do not drag it
    ui::FontSpec m_font = TextFont;
    // Follows the preference colours; then they are not kept in files.
    bool m_normal_colors = true;
    TRect m_rect{};  // the box as last drawn, grown by 3; all zero = none

    CTranText() = default;
    virtual ~CTranText() = default;

    // Writes or reads the item as attributes of node by its direction;
    // 0 for a null node.
    int SerializeText(CXMLNode* node);
    // Draws the item and sets m_rect.
    void DrawTextW(ui::TCanvas* canvas);
    // The XOR frame of a dragged box, with the pointer from point to its
    // centre; drawn again it is gone.
    void DrawDragTextRect(ui::TCanvas* canvas, TRect rect, TPoint point) const;
};
