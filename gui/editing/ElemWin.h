#pragma once
// Components: a stand-in until this window is built. It keeps what its
// callers give it and records their calls; it draws nothing and never
// makes up a result.

#include "CallLog.h"
#include "Form.h"
#include "KeptNode.h"

class CGuiDoc;
class TParamListFrame;
class CXMLNode;

class TElemWinForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TElemWinForm(QWidget* parent);
    CGuiDoc* m_doc = nullptr;
    void EditElemWin(int id);
    bool ElemRename(bool execute);
    void InitElemWin(CGuiDoc* doc);
    void SelectElem(int id);
    void SerializeElemWin(CXMLNode* node);
    void SetCaption();
    void UpdateCmpList();
    void SetRunningElemForm(bool running);
    // The selected component's id, -1 none.
    int m_selectedId = -1;
    TParamListFrame* ParamFrame;
    // Refills the window from the active document's components.
    virtual void Update();

    ui::CCallLog m_calls;

private:
    ui::CKeptNode m_kept;
};

extern TElemWinForm* ElemWinForm;
