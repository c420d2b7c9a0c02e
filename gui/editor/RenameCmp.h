#pragma once
// Renames a component or a variable, or names a new variable, checking
// the name at every keystroke. A component also gets its description, a
// variable its display format and bit width. The caller sets m_doc, m_cmp
// (null for a new variable) and, for variables, m_format and m_bits, and
// reads the trimmed name, the description, m_format and m_bits after OK.

#include "Form.h"

class CCmp;
class CGuiDoc;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TRenameCmpForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TRenameCmpForm(QWidget* parent);

    CGuiDoc* m_doc = nullptr;  // set by the caller; not owned
    CCmp* m_cmp = nullptr;     // set by the caller; not owned
    // 0 double, 1 integer, 2 binary, 3 octal, 4 hexadecimal.
    int m_format = 0;
    // 8, 16 or 32, for formats 2 to 4.
    int m_bits = 0;

    QLabel* NameLabel;
    QLineEdit* NameEdit;
    QLabel* ErrorLabel;
    QLabel* DescriptionLabel;
    QPlainTextEdit* DescriptionMemo;
    QLabel* FormatLabel;
    QComboBox* FormatComboBox;
    QLabel* BitLabel;
    QComboBox* BitComboBox;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;

    void UpdateErrorLabel();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void NameEditChange();
    void FormatComboBoxChange();
    void OkBtnClick();
    void ShowVariableControls(bool variable);
    void SetMessage(const QString& text, unsigned color);
};

extern TRenameCmpForm* RenameCmpForm;
