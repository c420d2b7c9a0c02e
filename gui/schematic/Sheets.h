#pragma once
// The sheets of one document in tab order, and the active one.

#include "AnsiString.h"
#include "TList.h"

class CGuiDoc;
class CSheet;
class CXMLNode;

class CSheets {
public:
    CGuiDoc* m_doc;
    TList* m_sheets;  // CSheet*, owned
    int m_active = -1;

    explicit CSheets(CGuiDoc* doc);
    CSheets(const CSheets&) = delete;
    CSheets& operator=(const CSheets&) = delete;
    ~CSheets();

    int GetCount() const { return m_sheets->Count(); }
    // index < 0: the active sheet; null out of range.
    CSheet* GetSheet(int index) const;
    CSheet* NewSheet();
    void AddSheet(const AnsiString& name);
    // Destroys the active sheet; the one before it becomes active.
    void DeleteSheet();
    // Swaps the active sheet with its neighbour; it stays active.
    void MoveSheet(bool left);
    bool SerializeSheets(CXMLNode* node);
};
