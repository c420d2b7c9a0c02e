#pragma once
// A one-line name prompt whose texts the caller sets with InitRename; the
// caller reads Edit's text after OK.

#include "AnsiString.h"
#include "Form.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TRenameForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TRenameForm(QWidget* parent);

    QLabel* ErrorLabel;
    QLabel* Label;
    QLineEdit* Edit;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;

    // caption, the top line (a heading or a message), the prompt and the
    // proposed name.
    void InitRename(const AnsiString& caption, const AnsiString& first, const AnsiString& second,
                    const AnsiString& proposal);
    // The entered name.
    AnsiString Text() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    // True when the key was taken.
    bool EditKeyPress(int key);
};

extern TRenameForm* RenameForm;
