#pragma once
// Text: a stand-in until this dialog is built. It keeps what its
// callers give it and records their calls; it draws nothing and never
// makes up a result.

#include "CallLog.h"
#include "Form.h"

class CCurs;
class CGuiDoc;
class CPict;
class CTranText;
class CVC;

namespace ui {
class TCanvas;
}

class TEnterTextForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TEnterTextForm(QWidget* parent);

    // Set by the caller before each showing; not owned.
    CGuiDoc* m_doc = nullptr;
    ui::TCanvas* m_canvas = nullptr;
    CVC* m_vc = nullptr;
    CCurs* m_curs = nullptr;
    CPict* m_pict = nullptr;
    CTranText* m_tranText = nullptr;

    ui::CCallLog m_calls;
};

extern TEnterTextForm* EnterTextForm;
