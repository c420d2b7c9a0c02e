#pragma once
// The drawing objects of one sheet, owned: a stand-in until the schematic
// editor is built. Its junction check numbers no nodes yet: it hands the
// counter on unchanged unless a test gives the sheet nodes of its own.

#include "Types.h"

#include <string>
#include <vector>

class CGuiDoc;
class CPct;
class CVC;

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
    // Selects the objects whose position lies inside the grid rectangle.
    void SelectInRect(const TRect& rect, bool add);
    int DotsVerifyNodes(int mode, int firstNode, int sheetIndex, bool clear);

    // Node numbers this sheet takes in a check (a test's fixture).
    int m_nodeCount = 0;
    // The checks it ran: "mode first sheet clear".
    std::vector<std::string> m_checks;

private:
    CGuiDoc* m_doc;
    std::vector<CPct*> m_items;
};
