#include "VarWin.h"

TVarWinForm* VarWinForm = nullptr;

TVarWinForm::TVarWinForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("VarWinForm"), QStringLiteral("Variables"), true)
{
    SetStandIn();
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
