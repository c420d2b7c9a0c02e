#pragma once
// Scope: a stand-in until this window is built. It keeps what its
// callers give it and records their calls; it draws nothing and never
// makes up a result.

#include "CallLog.h"
#include "Form.h"
#include "KeptNode.h"

class CXMLNode;

class TScopeForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TScopeForm(QWidget* parent);
    // Set when it connects to an instrument; kept in its saved state.
    bool m_used = false;
    void RefreshScope();
    void SerializeScope(CXMLNode* node);

    ui::CCallLog m_calls;

private:
    ui::CKeptNode m_kept;
};

extern TScopeForm* ScopeForm;
