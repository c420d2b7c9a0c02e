#pragma once
// Import data: the dialog of the AC table import. It previews a frequency
// table and lets the user skip leading rows and columns, make up the
// header instead of reading it, and say whether magnitudes are in dB.
// Every showing starts from its defaults ("Data in dB" on).

#include "ACTable.h"
#include "Form.h"

#include <memory>

class CImportGridModel;
class QCheckBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QTableView;

class TImportACTracesForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TImportACTracesForm(QWidget* parent);
    ~TImportACTracesForm() override;

    // Shows the dialog over lines; mrOk when they are to be imported as
    // Preview() and Choice() say. lines must outlive that import.
    int Execute(const TStringList& lines, const AnsiString& caption);
    // The rows and columns the last preview skipped.
    const CACPreview& Preview() const { return *m_preview; }
    // The options as the dialog holds them now.
    SACChoice Choice() const;

    // Lets go of the lines once they are imported.
    void Release();

    // Works out the rows and columns to skip and fills the preview.
    void UpdateList();

    QTableView* StringGrid;
    QFrame* Panel1;
    QCheckBox* SkipLinesCheckBox;
    QLineEdit* SkipLinesEdit;
    QCheckBox* SkipColumnsCheckBox;
    QLineEdit* SkipColumnsEdit;
    QCheckBox* HeaderCheckBox;
    QCheckBox* LogCheckBox;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();

    CImportGridModel* m_model;
    const TStringList* m_lines = nullptr;
    std::unique_ptr<CACPreview> m_preview;
};

extern TImportACTracesForm* ImportACTracesForm;
