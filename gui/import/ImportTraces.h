#pragma once
// Import data: the column dialog of the transient table import. It shows
// what a table holds, lets the user pick the time column (or a generated
// time of a fixed step), the first column, the number of columns, the
// header row and the rows, and previews the choice. Its settings outlive
// a showing: every showing starts from the defaults, and an import
// without the dialog uses them as they stand.

#include "Form.h"
#include "TableLines.h"
#include "TablePreview.h"
#include "TableSettings.h"

#include <memory>

class CImportGridModel;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

class TImportTracesForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TImportTracesForm(QWidget* parent);
    ~TImportTracesForm() override;

    // The dialog over lines: shown (show, from the defaults) or only
    // passed through its controls; mrOk when the table is to be imported
    // with Table() and Settings(). lines must outlive that import.
    int Execute(const TStringList& lines, const AnsiString& caption, bool show);
    const STableLines& Table() const { return m_table; }
    const STableSettings& Settings() const { return m_settings; }
    // The settings an import without the dialog then uses (the script word).
    void SetSettings(const STableSettings& settings) { m_settings = settings; }

    // The controls into the settings, and the settings into the controls
    // and the preview.
    void Apply();
    void Update();

    QTableView* StringGrid;
    QFrame* Panel1;
    QLabel* InfoLabel;
    QLabel* Label1;
    QGroupBox* GroupBox1;
    QComboBox* ColStartComboBox;
    QComboBox* ColCountComboBox;
    QComboBox* RowStartComboBox;
    QComboBox* RowCountComboBox;
    QComboBox* RowHeaderComboBox;
    QComboBox* ColTimeComboBox;
    QLineEdit* TimeStepEdit;
    QLabel* TimeStepLabel;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* ApplyBtn;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormInit();
    void OkBtnClick();
    // A switch between a special word and a number re-analyses at once;
    // another number waits for Apply or Enter.
    void SwitchOrWait(bool waits);

    CImportGridModel* m_model;
    std::unique_ptr<CTablePreview> m_preview;
    STableLines m_table;
    STableSettings m_settings;
    bool m_updating = false;
};

extern TImportTracesForm* ImportTracesForm;
