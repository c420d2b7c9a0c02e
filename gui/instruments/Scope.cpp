#include "Scope.h"

#include "Cmp.h"

TScopeForm* ScopeForm = nullptr;

TScopeForm::TScopeForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("ScopeForm"), QStringLiteral("Scope"), true)
{
    SetStandIn();
}

void TScopeForm::RefreshScope()
{
    m_calls.Record("RefreshScope");
}

void TScopeForm::SerializeScope(CXMLNode* node)
{
    m_kept.Serialize(node);
}

void TScopeForm::SetCmp(CCmp* cmp)
{
    m_sourceCmp = cmp;
    m_calls.Record(cmp ? "SetCmp " + cmp->m_name.str() : std::string("SetCmp null"));
}

void TScopeForm::SetTrace(CTrace* trace)
{
    m_sourceTrace = trace;
    m_calls.Record(trace ? "SetTrace" : "SetTrace null");
}

void TScopeForm::UpdateCmp(CCmp* cmp)
{
    m_calls.Record(cmp ? "UpdateCmp " + cmp->m_name.str() : std::string("UpdateCmp null"));
}
