#include "VarWin.h"

#include "ParamListFrame.h"

#include <string>

TVarWinForm* VarWinForm = nullptr;

TVarWinForm::TVarWinForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("VarWinForm"), QStringLiteral("Variables"), true)
{
    SetStandIn();
    ParamFrame = new TParamListFrame(this);
}

void TVarWinForm::InitVarWin(CGuiDoc* doc)
{
    m_doc = doc;
    m_calls.Record("InitVarWin");
}

void TVarWinForm::SetCaption()
{
    m_calls.Record("SetCaption");
}

void TVarWinForm::SerializeVarWin(CXMLNode* node)
{
    m_kept.Serialize(node);
}

void TVarWinForm::UpdateVarList()
{
    m_calls.Record("UpdateVarList");
}

bool TVarWinForm::VarPlus(bool execute)
{
    if (execute)
        m_calls.Record("VarPlus");
    return false;
}

bool TVarWinForm::VarRename(bool execute)
{
    if (execute)
        m_calls.Record("VarRename");
    return false;
}

void TVarWinForm::SelectVar(int id)
{
    m_calls.Record("SelectVar " + std::to_string(id));
}

void TVarWinForm::SetRunningVarForm(bool running)
{
    m_calls.Record(running ? "SetRunningVarForm true" : "SetRunningVarForm false");
}
