#pragma once
// EditRoots: a stand-in until this dialog is built. It keeps what its
// callers give it and records their calls; it draws nothing and never
// makes up a result.

#include "AnsiString.h"
#include "CallLog.h"
#include "Form.h"

class TEditRootsForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TEditRootsForm(QWidget* parent);

    // Set by the caller and read back on OK: the roots text.
    AnsiString m_text;

    ui::CCallLog m_calls;
};

extern TEditRootsForm* EditRootsForm;
