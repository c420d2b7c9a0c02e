#pragma once
// StartUp: a stand-in until this dialog is built. It keeps what its
// callers give it and records their calls; it draws nothing and never
// makes up a result.

#include "CallLog.h"
#include "Form.h"

class TStartUpForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TStartUpForm(QWidget* parent);
    // Set by callers that show the wizard as the first-run guide.
    bool m_firstRun = false;

    ui::CCallLog m_calls;
};

extern TStartUpForm* StartUpForm;
