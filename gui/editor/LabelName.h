#pragma once
// Label: a stand-in until this dialog is built. It keeps what its
// callers give it and records their calls; it draws nothing and never
// makes up a result.

#include "CallLog.h"
#include "Form.h"

class TLabelNameForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TLabelNameForm(QWidget* parent);

    ui::CCallLog m_calls;
};

extern TLabelNameForm* LabelNameForm;
