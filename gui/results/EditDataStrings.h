#pragma once
// Data: a stand-in until this window is built. It keeps what its
// callers give it and records their calls; it draws nothing and never
// makes up a result.

#include "CallLog.h"
#include "Form.h"

class TEditDataStringsForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TEditDataStringsForm(QWidget* parent);
    // The samples shown again after the run data or the cursors changed.
    void UpdateData();

    ui::CCallLog m_calls;
};

extern TEditDataStringsForm* EditDataStringsForm;
