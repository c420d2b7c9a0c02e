#pragma once
// Advanced settings: a stand-in until this dialog is built. It keeps what its
// callers give it and records their calls; it draws nothing and never
// makes up a result.

#include "AnsiString.h"
#include "CallLog.h"
#include "Form.h"

class CGuiDoc;

class TTranAdvancedForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TTranAdvancedForm(QWidget* parent);

    ui::CCallLog m_calls;
    CGuiDoc* m_doc = nullptr;
    AnsiString m_page;  // the page it opens on
};

extern TTranAdvancedForm* TranAdvancedForm;
