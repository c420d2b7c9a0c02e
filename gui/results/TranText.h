#pragma once
// A free text of a graph window: a stand-in until the graph texts are
// built. It holds what the text dialog edits; nothing draws it yet.

#include "AnsiString.h"
#include "Canvas.h"
#include "Preferences.h"
#include "Types.h"

class CTranText {
public:
    int m_align = -1;  // -1 left, 0 centred, 1 right, -2 none
    int m_dir = 0;     // quarter turns, 0..3
    TPoint m_offset{0, 0};
    AnsiString m_text;  // lines separated by CR LF
    TPoint m_p{0, 0};  // tip of the pointer
    bool m_outline = false;
    int m_width = TextLineWidth;
    TColor m_line_color = TextLineColor;
    TColor m_bck_color = TextBckColor;
    bool m_pointer = false;
    bool m_pointer_arrow = false;
    bool m_lock = false;
    ui::FontSpec m_font = TextFont;
    bool m_normal_colors = true;
    TRect m_rect{};  // as last drawn; all zero = none
};
