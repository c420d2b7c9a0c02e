#pragma once
// Debug: a stand-in until this window is built. It keeps what its
// callers give it and records their calls; it draws nothing and never
// makes up a result.

#include "CallLog.h"
#include "Form.h"

class TDebugForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TDebugForm(QWidget* parent);

    ui::CCallLog m_calls;
};

extern TDebugForm* DebugForm;
