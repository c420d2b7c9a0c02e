#pragma once
// PWL Editor: a stand-in until this dialog is built. It keeps what its
// callers give it and records their calls; it draws nothing and never
// makes up a result.

#include "CallLog.h"
#include "Form.h"

class TEditPWLForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TEditPWLForm(QWidget* parent);

    ui::CCallLog m_calls;
};

extern TEditPWLForm* EditPWLForm;
