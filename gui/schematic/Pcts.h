#pragma once
// The drawing objects of one sheet (or of the cursor's drag copy), owned
// and kept in a fixed order: by kind, then wires and the other placed
// objects by position. Drawing runs from the last object to the first, so
// the first ones lie on top, and searches return the first hit.

#include "AnsiString.h"
#include "Pct.h"
#include "Types.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

class CCmps;
class CElement;
class CGuiDoc;
class CSheet;
class CVC;
class CWire;
class CXMLNode;

namespace ui {
class TCanvas;
}

// A grid point as one hash key.
inline uint64_t PctPointKey(TPoint p)
{
    return (static_cast<uint64_t>(static_cast<uint32_t>(p.x)) << 32) | static_cast<uint32_t>(p.y);
}

// One distinct connection point of the sheet during the junction check.
struct SPctNode {
    TPoint point{0, 0};
    int directions = 0;  // bit d: a connection with direction code d
    int count = 0;       // connections, dots and net labels left out
};

class CPcts {
public:
    CGuiDoc* m_doc;  // not owned; null for a preview
    // The sheet whose list this is, named in its undo records; null for
    // the active one.
    CSheet* m_sheet = nullptr;
    std::vector<CPct*> m_list;
    // Grab handles of the selection, pct units, and their kind: 1 wire
    // points, 2 picture points, 3 an oval's corners.
    std::vector<TPoint> m_line_points;
    int m_line_point_kind = 0;
    int m_last_undo_id = 0;

    explicit CPcts(CGuiDoc* doc);
    CPcts(const CPcts&) = delete;
    CPcts& operator=(const CPcts&) = delete;
    virtual ~CPcts();

    // ---- the list -------------------------------------------------------------
    void ClearPcts();
    void ClearLinePoints();
    int GetSize() const { return static_cast<int>(m_list.size()); }
    bool IsEmpty() const { return m_list.empty(); }
    // Null out of range.
    CPct* GetAt(int i) const;
    // Objects of that kind; with id >= 0 only those of that component.
    int GetCount(int type, int id) const;
    // Index of the object with that undo identity, else -1.
    int GetUndoId(int undoId) const;
    // Appends as it is: undo replay and pastes bring their own identities.
    void AddPct(CPct* pct);
    // Inserts at i with the next undo identity, which it returns.
    int InsertPctAt(int i, CPct* pct);
    // Frees the object at i.
    void RemovePctAt(int i);
    // An empty object of a kind by its "type" name; null for an unknown one.
    CPct* NewPct(const AnsiString& typeName);
    // Inserts in order, selected, recorded as "new_pct"; with startUndo in
    // a new undo step.
    int AddOnePct(CPct* pct, bool startUndo);
    void ArrangePcts();
    // -1, 0 or 1: by kind, then for placed objects by y and x.
    static int ComparePct(CPct* a, CPct* b);
    bool SerializePcts(CXMLNode* node, CCmps* cmps, bool withUndoIds);
    // index >= 0 draws that object (draw false erases it); < 0 draws all,
    // the selected ones last so that they lie on top.
    void DrawPcts(ui::TCanvas* canvas, CVC* vc, int index, bool draw);
    // The grid extent of all objects; (pt, pt) when empty.
    TRect GetMinMax(CVC* vc, TPoint pt);

    // ---- placing single objects (index, or -1) --------------------------------
    int AddLine(TPoint a, TPoint b);
    // A dot, unless a dot or net label stands there already: then its index.
    int AddDot(TPoint p);
    int AddGround(TPoint p, int dir);
    int AddElement(CElement* element);
    int AddLabelDot(CCmps* cmps, int id, TPoint p);
    // A picture between two pct points.
    int AddPict(int type, TPoint a, TPoint b);

    // ---- searches (index, or -1) ----------------------------------------------
    // Type 0 takes any kind.
    int GetBody(TPoint grid, int type, bool skipSelected);
    int GetLineGrid(TPoint grid, int type, bool skipSelected);
    // The first selected object hit, else the first unselected one.
    int GetPctWithPoint(CVC* vc, TPoint grid, TPoint pct);
    // An object whose name (*which 0) or value text (1) was drawn over the
    // screen point.
    int GetTextRect(TPoint screen, int* which, TRect* rect, bool selectedOnly);

    // ---- selection ------------------------------------------------------------
    int GetSelectedCount() const;
    // The only selected object, else -1.
    int GetSelected() const;
    // The only selected object when it is a symbol or net label, else -1.
    int GetSelectedElemLabel() const;
    bool PictSelected() const;
    // One object, or every one with index < 0; redrawn when a canvas is given.
    void Select(ui::TCanvas* canvas, CVC* vc, bool sel, int index);
    // touch false: the objects inside the grid rectangle, after cutting the
    // wires at its border; true: those that meet it.
    void SelectInRect(ui::TCanvas* canvas, CVC* vc, TRect grid, bool touch);
    bool SelectPctNetCheck() const;
    void SelectPctNet();
    // Everything electrically joined to pct, on every sheet through labels
    // and grounds; it stops at component pins.
    void SelectNetPct(CPct* pct);

    // ---- wires ----------------------------------------------------------------
    // Merges, splits and removes wires into their canonical form.
    void CompressLines();
    void SplitLines(TPoint p);
    // w keeps the part before p; the part after it goes in at index.
    void SplitLine(int index, CWire* w, TPoint p);
    // Cuts wires where they cross the border of a grid rectangle.
    void SplitLines(TRect r);
    void RemoveZeroLines();
    // Trims the wires under the symbol or ground at index.
    bool InsertElement(int index);
    bool InsertGround(int index);
    bool InsertElements();
    void CreateRubberLines(bool onePoint, TPoint p);
    void DeleteRubberLines();
    // Places and removes junction dots, numbers the nodes into the pins
    // when asked, reports faults; returns the next free node number.
    int DotsVerifyNodes(int logMode, int firstNode, int sheetIndex, bool numberNodes);
    // The node walk from a connection point reached with direction dir.
    int FindNextNode(TPoint p, int dir, int node);
    // The directions bit set at p while the junction check runs, else 0.
    int GetPointDirections(TPoint p) const;

    // ---- moving and grab handles ----------------------------------------------
    // Moves the selection and the rubber-band ends by a grid offset; with
    // onePoint only the point p stretches.
    void OffsetSelection(TPoint d, bool onePoint, TPoint p, bool undo);
    // The same for selected pictures in pct units.
    void OffsetPict(TPoint d, bool onePoint, TPoint p, bool undo);
    // The picture point near from goes exactly onto to.
    void SnapPict(TPoint from, TPoint to);
    void CreateLinePoints();
    void DrawLinePoints(ui::TCanvas* canvas, CVC* vc, bool draw);
    // The handle kind when a handle lies within 6 pct of the point, else 0.
    int IsLinePoint(TPoint pct) const;

private:
    // The node records in the order they were met, found by point; only
    // while the junction check runs.
    struct NodeList {
        std::vector<SPctNode> records;
        std::unordered_map<uint64_t, int> at;
        // What the node walk follows from a point: object and pin.
        std::unordered_map<uint64_t, std::vector<std::pair<CPct*, int>>> links;
    };
    std::unique_ptr<NodeList> m_nodes;

    void Undo(const char* kind, CPct* pct);
    int IndexOf(const CPct* pct) const;
    void SelectNetWalk(CPct* start);
    // w ends at end; a copy of it from start on goes in at index.
    void CutLine(int index, CWire* w, TPoint end, TPoint start);
};
