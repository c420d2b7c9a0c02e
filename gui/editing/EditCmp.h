#pragma once
// Edit component: a stand-in until this dialog is built. It keeps what its
// callers give it and records their calls; it draws nothing and never
// makes up a result.

#include "CallLog.h"
#include "Form.h"

class CCmp;
class CGuiDoc;

class TEditCmpForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TEditCmpForm(QWidget* parent);
    CGuiDoc* m_doc = nullptr;
    CCmp* m_cmp = nullptr;
    bool m_option = false;

    ui::CCallLog m_calls;
};

extern TEditCmpForm* EditCmpForm;
