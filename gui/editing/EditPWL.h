#pragma once
// PWL Editor: a stand-in until this dialog is built. It keeps what its
// callers give it and records their calls; it draws nothing and never
// makes up a result.

#include "AnsiString.h"
#include "CallLog.h"
#include "Form.h"

class CGuiDoc;
class CPWL;

class TEditPWLForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TEditPWLForm(QWidget* parent);

    // Set by the caller: the row's characteristic, its text and document.
    CPWL* m_pwl = nullptr;
    AnsiString m_text;
    CGuiDoc* m_guiDoc = nullptr;

    ui::CCallLog m_calls;
};

extern TEditPWLForm* EditPWLForm;
