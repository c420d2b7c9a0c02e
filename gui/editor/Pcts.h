#pragma once
// The drawing objects of one sheet, owned: a stand-in until the schematic
// editor is built. Its junction check numbers no nodes yet: it hands the
// counter on unchanged unless a test gives the sheet nodes of its own.

#include "AnsiString.h"
#include "Types.h"

#include <string>
#include <thread>
#include <vector>

class CGuiDoc;
class CPct;
class CVC;

namespace ui {
class TCanvas;
}

class CPcts {
public:
    explicit CPcts(CGuiDoc* doc) : m_doc(doc) {}
    CPcts(const CPcts&) = delete;
    CPcts& operator=(const CPcts&) = delete;
    ~CPcts();

    int GetCount() const { return static_cast<int>(m_items.size()); }
    CPct* GetPct(int i) const;
    void AddPct(CPct* pct);
    int GetSelectedCount() const;
    // Index of the single selected component symbol or net label, else -1.
    int GetSelectedElemLabel() const;
    void Select(bool select);
    // One object, or all with index < 0; nothing is drawn yet.
    void Select(ui::TCanvas* canvas, CVC* vc, bool select, int index);
    // Selects the objects whose position lies inside the grid rectangle.
    void SelectInRect(const TRect& rect, bool add);
    void SelectInRect(ui::TCanvas* canvas, CVC* vc, const TRect& rect, bool add);
    int DotsVerifyNodes(int mode, int firstNode, int sheetIndex, bool clear);
    // An empty object of a kind by its type name; null for an unknown one.
    CPct* NewPct(const AnsiString& type);
    // Objects of that kind; with id >= 0 only those of that component.
    int GetCount(int type, int id) const;
    // Index of the object with that undo identifier, else -1.
    int GetUndoId(int undoId) const;
    // Ends the rubber bands of a drag.
    void DeleteRubberLines();
    // Removes and frees the object at an index.
    void DeletePct(int index);

    // Node numbers this sheet takes in a check (a test's fixture).
    int m_nodeCount = 0;
    // The checks it ran: "mode first sheet clear".
    std::vector<std::string> m_checks;
    std::vector<std::thread::id> m_checkThreads;  // the thread of each check

private:
    CGuiDoc* m_doc;
    std::vector<CPct*> m_items;
    int m_nextUndoId = 1;
};
