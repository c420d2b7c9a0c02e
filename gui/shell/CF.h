#pragma once
// ZQ9 Update: a stand-in until this dialog is built. It keeps what its
// callers give it and records their calls; it draws nothing and never
// makes up a result.

#include "CallLog.h"
#include "Form.h"

class TCF : public ui::TForm {
    Q_OBJECT
public:
    explicit TCF(QWidget* parent);
    // The update check; notify: the automatic check at start-up.
    void Execute(bool notify);

    ui::CCallLog m_calls;
};

extern TCF* CF;
