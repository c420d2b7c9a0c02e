#pragma once
// Format: a stand-in until this dialog is built. It keeps what its
// callers give it and records their calls; it draws nothing and never
// makes up a result.

#include "CallLog.h"
#include "Form.h"

class CGuiDoc;
class CSheet;

class TCirFormatForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TCirFormatForm(QWidget* parent);

    // Set by the caller before each showing; not owned.
    CGuiDoc* m_doc = nullptr;
    CSheet* m_sheet = nullptr;

    ui::CCallLog m_calls;
};

extern TCirFormatForm* CirFormatForm;
