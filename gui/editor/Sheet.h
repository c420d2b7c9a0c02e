#pragma once
// One sheet of a schematic: a stand-in until the schematic editor is
// built. It owns its view, cursor and objects; a load keeps its "Sheet"
// node whole and the next store writes it back, node numbers included.

#include "AnsiString.h"
#include "CallLog.h"
#include "KeptNode.h"
#include "Types.h"

#include <vector>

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
    CGuiDoc* m_doc;
    CVC* m_vc;      // owned
    CCurs* m_curs;  // owned
    CPcts* m_pcts;  // owned
    int m_id;
    AnsiString m_name;
    int m_mouseMode = 0;  // 3: a wire is being drawn
    ui::CCallLog m_calls;

    explicit CSheet(CGuiDoc* doc);
    CSheet(const CSheet&) = delete;
    CSheet& operator=(const CSheet&) = delete;
    ~CSheet();

    CPct* GetPct(int index) const;
    // Selects a component's objects after deselecting everything; with
    // select false only deselects.
    void SelectCmp(ui::TCanvas* canvas, int id, bool select);
    void UnselectAll(ui::TCanvas* canvas);
    void CursToCenter();
    bool SerializeSheet(CXMLNode* node);

    void Select(ui::TCanvas* canvas, bool select, int index);
    // Lets the components window show the first selected object's component.
    void SelectSelectedCmp();
    // Removes and frees the object and deletes its component (a net label's
    // only when no other label refers to it).
    void DeletePct(int index);
    // Deletes the selected objects and their components as one undo step.
    void DeleteSelected();
    // Writes the selected objects under "Pcts" and their components under
    // "Cmps", or inserts them, shifted by offset: components whose name or id
    // is taken get new ones.
    bool SerializeSelection(bool write, CXMLNode* node, TPoint offset, bool keepFormat, TPoint point, bool select,
                            bool recordUndo);
    // Inserts a selection at the cursor, each new object an undo record.
    void PasteSelectionNode(CXMLNode* node);
    // The whole sheet as "ZQ9_sheet" text on the clipboard.
    bool CopySheet(bool doIt);
    void PasteSheet();
    void SheetIsModified(bool components, bool second);
    // The keyboard: true when the window should repaint. Escape (27) ends
    // the placing of an element.
    bool Key(ui::TCanvas* canvas, int code);
    // Switches the one selected symbol to or from its 45-degree drawing;
    // not possible until symbols are drawn, and checked stays false.
    bool Set45degrees(bool doIt, ui::TCanvas* canvas, bool* checked);
    void DrawSheet(ui::TCanvas* canvas, int index, bool draw);

private:
    ui::CKeptNode m_kept;
    std::vector<CPct*> ReadSelection(CXMLNode* node, TPoint offset);
};
