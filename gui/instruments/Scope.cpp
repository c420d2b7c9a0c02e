#include "Scope.h"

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
