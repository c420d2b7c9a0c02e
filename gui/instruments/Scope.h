#pragma once
// Scope: a stand-in until this window is built. It keeps what its
// callers give it and records their calls; it draws nothing and never
// makes up a result.

#include "CallLog.h"
#include "Form.h"
#include "KeptNode.h"

class CCmp;
class CTrace;
class CXMLNode;

class TScopeForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TScopeForm(QWidget* parent);
    // Set when it connects to an instrument; kept in its saved state.
    bool m_used = false;
    void RefreshScope();
    void SerializeScope(CXMLNode* node);
    // The wave generator's source component (null: none), and a change of
    // a component's parameters for its preview.
    void SetCmp(CCmp* cmp);
    void UpdateCmp(CCmp* cmp);
    CCmp* m_sourceCmp = nullptr;
    // The wave generator's source trace: the single selected one, or null.
    void SetTrace(CTrace* trace);
    CTrace* m_sourceTrace = nullptr;

    ui::CCallLog m_calls;

private:
    ui::CKeptNode m_kept;
};

extern TScopeForm* ScopeForm;
