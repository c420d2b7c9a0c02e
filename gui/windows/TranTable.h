#pragma once
// The floating value table of a result view: a stand-in until the table
// window is built.

#include "CallLog.h"
#include "DocForm.h"

class CGuiDoc;

class TTranTableForm : public ui::TDocForm {
    Q_OBJECT
public:
    TTranTableForm(QWidget* owner, CGuiDoc* doc);

    CGuiDoc* m_doc;
    void SetCaption();

    ui::CCallLog m_calls;
};
