#pragma once
// The name of a net label to place: an existing label picked from the
// list or typed, or a new name, checked at every keystroke. The caller
// sets m_doc and reads the trimmed name and description after OK.

#include "Form.h"

class CCmps;
class CGuiDoc;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;

class TLabelNameForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TLabelNameForm(QWidget* parent);

    CGuiDoc* m_doc = nullptr;  // set by the caller; not owned
    CCmps* m_cmps = nullptr;   // m_doc's components while shown; not owned

    QLabel* Label1;
    QLineEdit* NameEdit;
    QLabel* ErrorLabel;
    QLabel* Label2;
    QPlainTextEdit* DescriptionMemo;
    QLabel* Label3;
    QListWidget* LabelsListBox;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;

    void UpdateErrorLabel();
    void UpdateLabelList();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void FormShow();
    void NameEditChange();
    void LabelsListBoxClick(QListWidgetItem* item);
    void SetDescription(const QString& text, bool editable);
    void SetMessage(const QString& text, unsigned color);
};

extern TLabelNameForm* LabelNameForm;

// The purple warning of a name that is no identifier or a reserved
// constant (OK stays possible); null for a plain identifier.
const char* NameWarning(const char* name);
