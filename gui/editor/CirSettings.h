#pragma once
// Schematic settings: a stand-in until this dialog is built. It keeps what its
// callers give it and records their calls; it draws nothing and never
// makes up a result.

#include "CallLog.h"
#include "Form.h"

class TCirSettingsForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TCirSettingsForm(QWidget* parent);

    ui::CCallLog m_calls;
};

extern TCirSettingsForm* CirSettingsForm;
