#pragma once
// One sheet of a schematic: a stand-in until the schematic editor is
// built. It owns its view, cursor and objects; a load keeps its "Sheet"
// node whole and the next store writes it back, node numbers included.

#include "AnsiString.h"
#include "CallLog.h"
#include "KeptNode.h"

class CCurs;
class CGuiDoc;
class CPct;
class CPcts;
class CVC;
class CXMLNode;
class TCanvas;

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
    void SelectCmp(TCanvas* canvas, int id, bool select);
    void UnselectAll(TCanvas* canvas);
    void CursToCenter();
    bool SerializeSheet(CXMLNode* node);

private:
    ui::CKeptNode m_kept;
};
