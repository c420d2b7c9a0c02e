#include "ElemWin.h"

#include "ParamListFrame.h"

#include <string>

TElemWinForm* ElemWinForm = nullptr;

TElemWinForm::TElemWinForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("ElemWinForm"), QStringLiteral("Components"), true)
{
    SetStandIn();
    ParamFrame = new TParamListFrame(this);
}

void TElemWinForm::SetRunningElemForm(bool running)
{
    m_calls.Record(running ? "SetRunningElemForm true" : "SetRunningElemForm false");
}

void TElemWinForm::EditElemWin(int id)
{
    m_calls.Record("EditElemWin " + std::to_string(id));
}

bool TElemWinForm::ElemRename(bool execute)
{
    if (execute)
        m_calls.Record("ElemRename");
    return false;
}

void TElemWinForm::InitElemWin(CGuiDoc* doc)
{
    m_doc = doc;
    m_calls.Record("InitElemWin");
}

void TElemWinForm::SelectElem(int id)
{
    m_calls.Record("SelectElem " + std::to_string(id));
}

void TElemWinForm::SerializeElemWin(CXMLNode* node)
{
    m_kept.Serialize(node);
}

void TElemWinForm::SetCaption()
{
    m_calls.Record("SetCaption");
}

void TElemWinForm::UpdateCmpList()
{
    m_calls.Record("UpdateCmpList");
}

void TElemWinForm::Update()
{
    m_calls.Record("Update");
}
