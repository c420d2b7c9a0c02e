#pragma once
// The floating value table of a result view: a stand-in until the table
// window is built; it carries the view's grid.

#include "CallLog.h"
#include "DocForm.h"

class CGuiDoc;
class TTableGrid;

class TTranTableForm : public ui::TDocForm {
    Q_OBJECT
public:
    TTranTableForm(QWidget* owner, CGuiDoc* doc, bool tran = true);

    CGuiDoc* m_doc;
    bool m_tran;
    TTableGrid* TableGrid;
    void SetCaption();
    // The table as a picture: 0 to the clipboard, 1 BMP, 2 JPG, 3 PNG.
    void CopyImage(int kind);
    // kind 4: printed.
    void SaveTableImage(int kind);

    ui::CCallLog m_calls;
};
