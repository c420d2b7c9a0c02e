#pragma once
// Edit: a stand-in until this dialog is built. It keeps what its
// callers give it and records their calls; it draws nothing and never
// makes up a result.

#include "CallLog.h"
#include "Form.h"

class TEditTable2Form : public ui::TForm {
    Q_OBJECT
public:
    explicit TEditTable2Form(QWidget* parent);

    ui::CCallLog m_calls;
};

extern TEditTable2Form* EditTable2Form;
