#pragma once
// A sheet's cursor and drag state: the keyboard cursor, the tool mode, the
// element about to be placed, the rubber-band wire, the picture being
// drawn, the selection rectangle and the dragged copy of the selection.
// The sheet decides when each of them is set; the cursor keeps, draws and
// moves them.
//
// Everything it shows goes over the paint box in XOR (CirBckColor ^
// CirCursColor), so drawing it a second time takes it away again.

#include "AnsiString.h"
#include "Types.h"

class CCmps;
class CElement;
class CPcts;
class CVC;
class CWire;
class CXMLNode;

namespace ui {
class TCanvas;
}

class CCurs {
public:
    // Symbol programs of the marks, pct units.
    static const int CursPict[];       // chevron along the direction
    static const int CursNoDirPict[];  // diamond: no direction
    static const int CursLinePict[];   // square of the wire tool
    static const int CursNoText[];     // cross where a text will go

    TPoint m_p{0, 0};  // grid units
    int m_dir = 0;     // 0 right, 1 down, 2 left, 3 up, -1 none
    // The Tag of the window's tool actions: 0 select, 1 wire, 2 hand,
    // 3 line, 4 rectangle, 5 oval, 6 placing a text or picture.
    int m_mode = 0;
    CElement* m_elem = nullptr;  // owned
    AnsiString m_elem_name;
    TRect m_frame{};  // pixels
    // Owned; the rubber band: start to corner, corner to cursor, and the
    // straight line from start to cursor.
    CWire* m_leg_a;
    CWire* m_leg_b;
    CWire* m_straight;
    bool m_straight_mode = false;
    bool m_line_started = false;
    bool m_mouse_line = false;  // the sheet's; not read here
    bool m_one_leg = false;
    TPoint m_pict_p0{0, 0};  // pct units
    TPoint m_pict_p1{0, 0};
    bool m_pict_drawing = false;
    bool m_sel_moved = false;
    bool m_show_frame = false;
    bool m_keep_sel_frame = false;
    TPoint m_sel_p0{0, 0};  // grid units
    TPoint m_sel_p1{0, 0};
    CPcts* m_drag_pcts = nullptr;  // owned
    CCmps* m_drag_cmps = nullptr;  // owned; what m_drag_pcts links to

    CCurs();
    CCurs(const CCurs&) = delete;
    CCurs& operator=(const CCurs&) = delete;
    virtual ~CCurs();

    // "p" and "dir" by the node's direction; false for no node. A point
    // read is kept within the grid limits and a direction other than
    // -1..3 reads as 0.
    bool SerializeCurs(CXMLNode* node);

    // The overlay; draw goes to the element's own drawing.
    void DrawCurs(ui::TCanvas* canvas, CVC* view, bool draw);
    // The selection frame alone, XOR, in the pen's colour; the pen is left
    // as it was.
    void DrawDragRect(ui::TCanvas* canvas, CVC* view);

    // An unknown type leaves no element; an empty name only drops it.
    void SetElem(const AnsiString& name);
    void ClearElem();

    void StartSelectionRect(TPoint p);
    void MoveSelectionRect(TPoint p);
    // Ordered, first corner top-left.
    TRect EndSelectionRect();

    // Reads the copy from the "Cmps" and "Pcts" children of the drag
    // document; a copy already there is dropped first.
    void CreateDrag(CXMLNode* node);
    void OffsetSelection(TPoint d, bool onePoint, TPoint p);
    void OffsetPict(TPoint d, bool onePoint, TPoint p);
    void ClearDrag();

    void StartLine(TPoint p, bool straight);
    void MoveLine(TPoint q);

    void StartPict(TPoint p);
    void MovePict(TPoint p);
    void ClearPict();

private:
    void DrawMark(ui::TCanvas* canvas, CVC* view, const int* drawing, int dir);
    void DrawSelFrame(ui::TCanvas* canvas, CVC* view);
    void DrawPictBand(ui::TCanvas* canvas, CVC* view);
};
