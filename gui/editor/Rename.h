#pragma once
// Rename: a stand-in until this dialog is built. It keeps what its
// callers give it and records their calls; it draws nothing and never
// makes up a result.

#include "AnsiString.h"
#include "CallLog.h"
#include "Form.h"

class QLabel;
class QLineEdit;

class TRenameForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TRenameForm(QWidget* parent);

    QLabel* ErrorLabel;
    QLabel* Label;
    QLineEdit* Edit;
    void InitRename(const AnsiString& caption, const AnsiString& first, const AnsiString& second,
                    const AnsiString& proposal);
    // The entered name.
    AnsiString Text() const;

    ui::CCallLog m_calls;
};

extern TRenameForm* RenameForm;
