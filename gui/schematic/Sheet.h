#pragma once
// One page of a schematic: its view, its cursor and its drawing objects,
// the state of the mouse gesture under way, and what a page stores. The
// components its symbols draw belong to the document's one list.

#include "AnsiString.h"
#include "CallLog.h"
#include "Types.h"

#include <functional>
#include <vector>

class CCmp;
class CCmps;
class CCurs;
class CGuiDoc;
class CPct;
class CPcts;
class CVC;
class CXMLNode;

namespace ui {
class TCanvas;
}

class CSheet {
public:
    CGuiDoc* m_doc;   // not owned
    CCmps* m_cmps;    // the document's components; not owned
    CVC* m_vc;        // owned
    CCurs* m_curs;    // owned
    CPcts* m_pcts;    // owned
    int m_id;         // unique in the run; undo records name the sheet by it
    AnsiString m_name;
    TRect m_extent{};  // grid extent of the objects and the cursor
    // Read from a file that keeps no view: the window fits the drawing.
    bool m_fitView = false;
    bool m_viewFitted = false;  // and it was

    // The left-button gesture (the mouse handlers' state).
    int m_mouseMode = 0;  // 3: a wire is being drawn
    bool m_rubberDrag = false;
    bool m_pointDrag = false;
    TPoint m_mouseGrid{0, 0}, m_pressGrid{0, 0}, m_prevGrid{0, 0};
    TPoint m_prevScreen{0, 0};
    TPoint m_mousePct{0, 0}, m_pictEnd{0, 0}, m_pressPct{0, 0}, m_prevPictEnd{0, 0};
    TPoint m_rawPct{0, 0}, m_prevRawPct{0, 0};
    CXMLNode* m_dragTree = nullptr;  // owned; "ZQ9_drag" while a drag runs
    int m_handleKind = 0;
    int m_textHit = -1;
    int m_textPart = 0;
    int m_hitObject = -1;
    bool m_wiresSplit = false;  // merged again when the selection drops
    bool m_undoOpen = false;
    bool m_ctrl = false;
    bool m_shift = false;
    int m_hintObject = -1;  // the object whose hover tip is shown

    ui::CCallLog m_calls;

    explicit CSheet(CGuiDoc* doc);
    CSheet(const CSheet&) = delete;
    CSheet& operator=(const CSheet&) = delete;
    // Deletes the components of its objects (a net label's only when no
    // other label of the net is left on any sheet).
    ~CSheet();

    CPct* GetPct(int index) const;
    bool IsEmpty() const;
    bool SerializeSheet(CXMLNode* node);
    // One object, or all with index < 0; then the extent and scroll bars.
    void DrawSheet(ui::TCanvas* canvas, int index, bool draw);
    void UpdateExtent();
    // Frees the object at index by the deletion rule (undo replay).
    void DeletePct(int index);
    // The modification tail; with refresh also the components' one.
    void SheetIsModified(bool refresh);
    void SetMousePointer(int cursor);
    void CursToCenter();
    bool SetSheetCursMode(bool doIt, ui::TCanvas* canvas, TPoint mouse, int mode);

    // ---- selection ------------------------------------------------------------
    void Select(ui::TCanvas* canvas, bool select, int index);
    void SelectCurs(ui::TCanvas* canvas);
    bool SelectSheetAll(bool doIt, ui::TCanvas* canvas);
    void SelectCmp(ui::TCanvas* canvas, int id, bool select);
    void UnselectAll(ui::TCanvas* canvas);
    void SelectSelectedCmp();
    void SheetSelectNet(ui::TCanvas* canvas);
    void DeleteSelected();
    void CleanUp(bool unconnected, bool wires, bool pictures);

    // ---- the clipboard and the drag tree --------------------------------------
    // save: the selected objects (and rubber-band wires) under "Pcts" and
    // their components under "Cmps". Else inserts such a tree moved by
    // offset (with point only the points at origin; pict: pct units), new
    // names and ids where they clash, a label joining its existing net.
    bool SerializeSelection(bool save, CXMLNode* node, TPoint offset, bool point, TPoint origin, bool pict,
                            bool newUndo);
    bool CopySelection(bool doIt);
    bool PasteSelection(bool doIt);
    // Inserts a "ZQ9_selection" tree at the cursor as one undo step.
    void PasteSelectionNode(CXMLNode* node);
    // The whole sheet as "ZQ9_sheet" text on the clipboard.
    bool CopySheet(bool doIt);
    // Fills this new sheet from a parsed "ZQ9_sheet" tree.
    bool PasteSheet(CXMLNode& root);

    // ---- mouse editing (SheetMouse.cpp) -----------------------------------------
    void OnLButtonDown(ui::TCanvas* canvas, TPoint mouse);
    bool OnMouseMove(ui::TCanvas* canvas, TPoint mouse);
    bool OnLButtonUp(ui::TCanvas* canvas, TPoint mouse, bool copy);
    void OnRButtonDown(ui::TCanvas* canvas, TPoint mouse);
    bool OnDblClick(ui::TCanvas* canvas, TPoint mouse);
    void SetCtrlKey(ui::TCanvas* canvas, TPoint mouse, bool ctrl, bool shift);
    // The drag tree of the selection (pictures: in pct units) and the
    // cursor's copy of it; the end moves or, with copy, inserts a copy.
    void StartSelectionDrag(ui::TCanvas* canvas);
    void StartPictDrag(ui::TCanvas* canvas);
    void EndSelectionDrag(ui::TCanvas* canvas, bool copy, bool point);
    void EndPictDrag(ui::TCanvas* canvas, bool copy, bool point);
    // The Ctrl constraints of drawing: a line horizontal, vertical or at
    // 45 degrees; a square.
    static TPoint GetRightAngle(TPoint start, TPoint end);
    static TPoint GetSquare(TPoint start, TPoint end);

    // ---- keyboard editing (SheetKeys.cpp) ---------------------------------------
    // A key of the key table's codes. True: repaint.
    bool Key(ui::TCanvas* canvas, int code);
    // An arrow key, 0 right .. 3 up. True: the view changed.
    bool SheetCursStep(ui::TCanvas* canvas, int dir);
    // The selected objects and the selection rectangle by a grid offset, as
    // one undo step; the caller has moved the cursor.
    void MoveSelection(ui::TCanvas* canvas, TPoint offset);

    // ---- editing commands (SheetCommands.cpp) -----------------------------------
    // doIt false only asks whether the command is possible now.
    bool Place(ui::TCanvas* canvas);
    void SetDefaultCmpValues(CCmp* cmp);
    bool Label(ui::TCanvas* canvas);
    bool Connect(ui::TCanvas* canvas);
    bool Ground(ui::TCanvas* canvas);
    bool PlusMinus(ui::TCanvas* canvas, int step);
    bool SheetNextView(bool doIt, ui::TCanvas* canvas);
    bool Rotate(bool doIt, ui::TCanvas* canvas, int turn);
    bool Mirror(bool doIt, ui::TCanvas* canvas, int axis);
    bool RotateText(bool doIt, ui::TCanvas* canvas);
    bool Set45degrees(bool doIt, ui::TCanvas* canvas, bool* checked);
    bool Enable(bool doIt, ui::TCanvas* canvas, bool enable);
    bool EnterText(bool doIt, ui::TCanvas* canvas, int mode);
    bool EnterImage(bool doIt, ui::TCanvas* canvas, int mode);
    bool ShowVars(bool doIt, ui::TCanvas* canvas, int mode);
    bool CirSheetFormat(bool doIt, ui::TCanvas* canvas);
    bool SetSource(bool doIt, bool* state);
    bool ZoomFitScreen(bool doIt, ui::TCanvas* canvas, int mode);

    // ---- status hints (SheetHints.cpp) ------------------------------------------
    // Status text, pointer and hover tip for the mouse point (paint-box
    // pixels); refreshes the hit fields that the next press reads.
    void UpdateMouseStatus(TPoint mouse);

private:
    void HideCurs(ui::TCanvas* canvas);
    void ShowCurs(ui::TCanvas* canvas);
    // While an analysis runs: the refusal, highlighted, and true.
    bool RefuseCommand();

    // ---- mouse editing (SheetMouse.cpp) -----------------------------------------
    // The text being moved and which of its two; kept apart from the hit
    // fields, which every status refresh recomputes.
    CPct* m_movedText = nullptr;
    int m_movedTextPart = 0;
    bool m_refused = false;  // this gesture was refused
    // While an analysis runs: the refusal in the status line, and true.
    bool RefusedWhileRunning();
    void RefreshStatus(TPoint mouse);
    // The picture's end with Ctrl held, from the press.
    TPoint ConstrainedEnd(TPoint end) const;
    void ExtentAndScrollBars();
    // The cursor direction from where in the grid cell the press was.
    void DirectionFromPress();
    void UnselectAndMerge(ui::TCanvas* canvas);
    int IndexOfPct(const CPct* p) const;
    void SelectModePress(ui::TCanvas* canvas, TPoint mouse);
    void StartTextMove(ui::TCanvas* canvas, CPct* owner, int part, TRect text);
    void StartDrag(TPoint start);
    // The point the drag started from; false without a drag.
    bool DragStart(TPoint& p);
    void EndDrag(ui::TCanvas* canvas, bool copy, bool point, bool pict);
    // A drag released where it started: nothing changes.
    void DropDrag();
    void EndRubberBands();

    // ---- keyboard editing (SheetKeys.cpp) ---------------------------------------
    bool EnterKey(ui::TCanvas* canvas);
    void CancelKey(ui::TCanvas* canvas);
    // The next element type of that letter to place.
    void PickElement(ui::TCanvas* canvas, char letter);
    // An arrow in wire mode: draws, lengthens or shortens a wire.
    bool WireStep(ui::TCanvas* canvas, int dir, TPoint step);
    // A keyboard wire shortened to nothing.
    void RemoveCursLine(int index);

    // ---- editing commands (SheetCommands.cpp) -----------------------------------
    // One object drawn or erased (all with index < 0), then the extent and
    // the scroll bars.
    void CommandDraw(ui::TCanvas* canvas, int index, bool draw);
    void RepaintWindow();
    int CommandIndex(const CPct* p) const;
    // Hides the selection rectangle, deselects all and drops the handles.
    void DropSelection(ui::TCanvas* canvas);
    // A label, dot or ground may go at the cursor (with freePoint not on
    // a body or a label): then the cursor is hidden and the selection
    // dropped.
    bool BeginPointCommand(ui::TCanvas* canvas, bool freePoint);
    // Text (type 2) and image (type 3) pictures, new or the selected one.
    bool EditPicture(bool doIt, ui::TCanvas* canvas, int type, int mode);
    // Turning and mirroring: the element being placed and a lone object
    // by alone, each object of a shown rectangle by inFrame, then frame.
    bool TurnOrMirror(bool doIt, ui::TCanvas* canvas, bool mirror, const std::function<void(CPct*)>& inFrame,
                      const std::function<void(CPct*)>& alone, const std::function<void()>& frame);

    // ---- status hints (SheetHints.cpp) ------------------------------------------
    // The tip of the component of the object at index, unless that one's
    // is shown already or Ctrl or Shift is held.
    void OfferHoverTip(TPoint mouse, int index);
    void HideHoverTip();
};

// What the status line says while no gesture runs.
extern const char* const kNotWhileRunning;

// A new sheet for doc, or null when one cannot be made.
CSheet* CreateSheet(CGuiDoc* doc);

// The whole clipboard text as a tree with exactly that root; false for
// anything else, a text cut short included.
bool ParseClipboardTree(const char* rootName, CXMLNode& root);
// A pasted tree may bring DLL components: unless this program put the text
// there, the user is asked first.
bool PasteAllowed(CGuiDoc* doc, CXMLNode& root);
