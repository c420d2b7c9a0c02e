#pragma once
// Label: a stand-in until this dialog is built. It keeps what its
// callers give it and records their calls; it draws nothing and never
// makes up a result.

#include "CallLog.h"
#include "Form.h"

class CGuiDoc;
class QLineEdit;
class QPlainTextEdit;

class TLabelNameForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TLabelNameForm(QWidget* parent);

    CGuiDoc* m_doc = nullptr;  // set by the caller; not owned
    // Read by the caller after OK.
    QLineEdit* NameEdit;
    QPlainTextEdit* DescriptionMemo;

    ui::CCallLog m_calls;
};

extern TLabelNameForm* LabelNameForm;
