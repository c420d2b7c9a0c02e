#pragma once
// Edit: a stand-in until this dialog is built. It keeps what its
// callers give it and records their calls; it draws nothing and never
// makes up a result.

#include "AnsiString.h"
#include "CallLog.h"
#include "Form.h"

class CCmp;

class TEditTable2Form : public ui::TForm {
    Q_OBJECT
public:
    explicit TEditTable2Form(QWidget* parent);

    // Set by the caller: the table text and the block whose X and Y rows it spans.
    AnsiString m_text;
    CCmp* m_cmp = nullptr;

    ui::CCallLog m_calls;
};

extern TEditTable2Form* EditTable2Form;
