#pragma once
// The view model of one result set of a document: a stand-in until the
// result views are built. It keeps its store, cursors and run log, records
// what it is asked to do and never makes up a result.

#include "AnsiString.h"
#include "CallLog.h"
#include "KeptChildren.h"

class CGuiDoc;
class CScale;
class CTran;
class CTraces;
class CTranCurs;
class CWinSettings;
class CXMLNode;

class CGuiTran {
public:
    CGuiDoc* m_doc;
    CTran* m_tran;
    CTraces* m_traces;
    CScale* m_scale;
    bool m_isTran;
    CWinSettings* m_winSettings;
    CTranCurs* m_cursor1;  // owned
    CTranCurs* m_cursor2;  // owned
    AnsiString m_log;
    // What RecalcMath answers until trace math is built.
    bool m_recalcAnswer = false;
    ui::CCallLog m_calls;

    CGuiTran(CGuiDoc* doc, bool isTran);
    CGuiTran(const CGuiTran&) = delete;
    CGuiTran& operator=(const CGuiTran&) = delete;
    ~CGuiTran();

    // With recolour, trace i takes default colour i mod 8.
    void NewPrefs(bool recolour);
    bool SerializeGuiTran(CXMLNode* node);
    void DrawTran(bool full);
    bool RecalcMath();
    void DataChanged();

private:
    ui::CKeptChildren m_kept{{"Storage", "Cursors", "Table", "Screen", "Math", "Log", "StorageList"}};
};
