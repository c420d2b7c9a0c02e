#pragma once
// Something drawn on a sheet: a component symbol, a net label, a junction
// dot, a ground, a wire or a picture. Positions are grid points (pictures:
// pct units, 1/32 of a grid step), x right and y down. A direction code
// 0..3 turns by that many quarter turns (Dir); a connection's code is the
// direction from it into the object's body, with 4 the end of an oblique
// wire, 5 a junction dot, 6 a net label and a negative code none.

#include "Types.h"

class CCmp;
class CCmps;
class CGuiDoc;
class CVC;
class CXMLNode;

namespace ui {
class TCanvas;
}

// GetPctType values; their "type" names in the file are TypeName's.
enum PCT_TYPE {
    PCT_BASE = 0,
    PCT_PICT_VARS = 1,
    PCT_PICT_TEXT = 2,
    PCT_PICT_IMAGE = 3,
    PCT_CMP = 4,
    PCT_LABEL = 5,
    PCT_DOT = 6,
    PCT_GND = 7,
    PCT_WIRE = 8,
    PCT_PICT_LINE = 9,
    PCT_PICT_OVAL = 10,
    PCT_PICT_RECT = 11,
};

class CPct {
public:
    TPoint m_p{0, 0};
    int m_dir = 0;
    int m_id = 0;  // the linked component's id (symbols and net labels)
    CCmp* m_cmp = nullptr;  // not owned
    bool m_mir = false;  // applied before the turn by m_dir
    int m_name_format = 0;
    int m_param_format = 0;
    int m_params = 0;
    int m_value_formula = 0;
    bool m_subcir = true;  // show a subcircuit's pin names
    // Text offsets from m_p in pct units, in the unturned frame.
    TPoint m_text0{0, 0};
    TPoint m_text1{0, 0};
    int m_textdir = 0;
    // Screen rectangles of the name and value texts as last drawn; all
    // zero when not shown.
    TRect m_textrect[2]{};
    // While set, drawing copies the preferences into the width and the
    // colours, so that they are stored only when they differ.
    bool m_default_width = true;
    bool m_normal_colors = true;
    int m_width;  // pixels at pitch 32
    int m_fontsize = 100;  // percent of the schematic font
    TColor m_line_color;
    TColor m_ground_color;
    TColor m_elem_color;
    TColor m_fill_color;
    TColor m_font_color;
    bool m_solid_fill = false;
    bool m_selected = false;
    bool m_format_mark = false;
    bool m_drag_image = false;  // the copy a drag draws
    bool m_disabled = false;
    // Wires only: 0 none, 1 or 2 the end that follows a drag.
    int m_rubber = 0;
    int m_undo_id = 0;  // given by the list
    bool m_visited = false;

    CPct();
    CPct(const CPct&) = delete;
    CPct& operator=(const CPct&) = delete;
    virtual ~CPct() = default;

    // The "type" name of the file for a PCT_TYPE; empty for the base.
    static const char* TypeName(int type);

    virtual int GetPctType() { return PCT_BASE; }
    virtual bool IsPict() { return false; }
    // With draw false the object is drawn in the background colour. doc
    // may be null (a cursor element, a preview): texts are left out.
    virtual void DrawPct(CGuiDoc* doc, ui::TCanvas* canvas, CVC* vc, bool draw);
    // Reading with a component list re-links a symbol or net label by its
    // id and fails when that component is missing; false for a null node.
    virtual bool SerializePct(CXMLNode* node, CCmps* cmps, bool withUndoId);
    // A connection of the object lies at this grid point.
    virtual bool IsLine(TPoint grid) { return grid.x == m_p.x && grid.y == m_p.y; }
    virtual bool IsBody(TPoint grid);
    // With doubled, twice the centre, so that it stays an integer.
    virtual TPoint GetBodyCenter(bool doubled);
    virtual TRect GetBody();
    // The mouse, as its nearest grid point and as a pct point.
    virtual bool IsLinePct(CVC* vc, TPoint grid, TPoint pct);
    // The object meets a rectangle in pct units.
    virtual bool IsRectPct(CVC* vc, TRect pct);
    virtual int GetPctPinCount() { return 1; }
    virtual TPoint GetPctPinPoint(int i);
    virtual int GetPctPinDir(int i);
    virtual TRect GetPctSizeRect(CVC* vc);

    // Takes the object off the picture: the canvas paints its place again
    // from the model, this object left out; a canvas that cannot gets the
    // object in the background colour.
    void ErasePct(CGuiDoc* doc, ui::TCanvas* canvas, CVC* vc);
    bool m_erasing = false;  // left out while its place is painted again

    // The colour to draw c in: background when erasing, then drag copy,
    // selection and disabled colours in that order.
    TColor GetColor(TColor c, bool draw) const;
    // Stores the offset of text i after it was dragged to the screen
    // rectangle r.
    void SetPctTextRect(CVC* vc, int i, TRect r);
    // About the object's own body: axis != 0 left-right, 0 up-down.
    void Mirror(int axis);
    // About the centre of the grid rectangle r, as part of a selection.
    void MirrorRect(int axis, TRect r);
    void MoveSelection(TPoint d);
    // n quarter turns about the body centre.
    void Rotate(int n);
    // n quarter turns about grid point c; with r only the rectangle turns.
    void RotateRect(int n, TPoint c, TRect* r);

protected:
    // The "type" and "undo_id" keys every kind starts with.
    void SerializeHead(CXMLNode* node, bool withUndoId);
    // "disabled", written only when set.
    void SerializeDisabled(CXMLNode* node);
    // Loading sets m_default_width when there is no "width" and
    // m_normal_colors when there is no firstColorKey; then "width" is read
    // or written while m_default_width is clear. The kind's colour keys
    // follow, each only while m_normal_colors is clear.
    void SerializeDefaults(CXMLNode* node, const char* firstColorKey);
    // m_width as drawing may use it: a width from a file may be anything.
    int DrawWidth() const;
    // The pen width for the view's pitch.
    int PenWidth(const CVC* vc) const;
    // The name and value texts of a symbol or net label as the document's
    // display mode and the formats ask, into m_textrect; measured only
    // unless write.
    void DrawTexts(CGuiDoc* doc, ui::TCanvas* canvas, CVC* vc, TColor color, bool write);
};
