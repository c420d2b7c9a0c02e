#pragma once
// Variables: a stand-in until this window is built. It keeps what its
// callers give it and records their calls; it draws nothing and never
// makes up a result.

#include "CallLog.h"
#include "Form.h"
#include "KeptNode.h"

class CGuiDoc;
class TParamListFrame;
class CXMLNode;

class TVarWinForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TVarWinForm(QWidget* parent);
    CGuiDoc* m_doc = nullptr;
    void InitVarWin(CGuiDoc* doc);
    void SetCaption();
    void SerializeVarWin(CXMLNode* node);
    void UpdateVarList();
    void SelectVar(int id);
    TParamListFrame* ParamFrame;
    void SetRunningVarForm(bool running);
    bool VarPlus(bool execute);
    bool VarRename(bool execute);

    ui::CCallLog m_calls;

private:
    ui::CKeptNode m_kept;
};

extern TVarWinForm* VarWinForm;
