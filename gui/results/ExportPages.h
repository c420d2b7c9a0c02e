#pragma once
// What the two data dialogs share: the trace check list with "Check all",
// the digits and delimiter choices, the buttons, the page bar and a grid
// that shows one page of the rows. Export and copy walk all the rows a page
// at a time. A dialog adds its own controls above the list (m_top) and below
// "Check all" (m_below) and says what its rows are (Table, CountRows).

#include "AnsiString.h"
#include "DataRows.h"
#include "FileDialogs.h"
#include "Form.h"

#include <cstdint>

class CGuiDoc;
class CGuiTran;
class CTran;
class CTraces;
class QCheckBox;
class QComboBox;
class QEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableView;
class QToolButton;
class QVBoxLayout;

namespace viewexport {

class CPageModel;

class TExportForm : public ui::TForm {
    Q_OBJECT
public:
    CGuiTran* m_guiTran = nullptr;  // bound by the opener before showing

    // The rows of the whole table as the grid, export and copy make them.
    virtual datarows::STable Table() const = 0;
    int64_t Rows() const { return m_rows; }
    int64_t Page() const { return m_page; }
    int64_t Pages() const { return m_pages; }
    // The grid's text at col,row of the shown page; row 0 the header.
    QString GridText(int col, int row) const;

    QListWidget* TraceCheckListBox;
    QCheckBox* CheckAllCheckBox;
    QGroupBox* DigitsGroupBox;
    QLabel* XDigitsLabel;
    QComboBox* XDigitsComboBox;
    QComboBox* DataDigitsComboBox;
    QComboBox* DelimiterComboBox;
    QPushButton* ExportBtn;
    QPushButton* CopyBtn;
    QPushButton* CloseBtn;
    QWidget* PagePanel;
    QToolButton* FirstPageBtn;
    QToolButton* PrevPageBtn;
    QToolButton* NextPageBtn;
    QToolButton* LastPageBtn;
    QLineEdit* PageEdit;
    QLabel* PagesLabel;
    QLabel* WritingLabel;
    QTableView* Grid;
    ui::TSaveDialog ExportDialog;

protected:
    // xName names the x digits controls (xName + "DigitsLabel", ...).
    TExportForm(QWidget* parent, const QString& name, const QString& caption, const char* xName,
                const char* xLabel, const char* exportTitle);

    // The rows of the whole table; negative for too many.
    virtual int64_t CountRows() const = 0;
    // The buttons' enablement for checked traces.
    virtual bool ButtonsEnabled(int checked) const { return checked > 0; }
    // After any change of the checks.
    virtual void ChecksChanged();

    bool eventFilter(QObject* watched, QEvent* event) override;

    // Store, document and traces from the bound view.
    void BindView();
    // The digits and delimiter boxes from the stored choices.
    void ShowChoices();
    bool IsChecked(int row) const;
    void UpdateCheckAll();
    void UpdatePages();
    void UpdateViewTable();
    void GoToPage(int64_t page);
    // The save dialog from the document's name; ".csv" added to a name
    // without extension; empty when cancelled.
    AnsiString AskFileName();
    // A name without extension gets ".csv".
    static AnsiString WithExtension(const AnsiString& name);
    // Writes every row to name; false after the error message.
    bool ExportTo(const AnsiString& name);
    void CopyToClipboard();

    QVBoxLayout* m_top;
    QVBoxLayout* m_below;
    CTran* m_tran = nullptr;
    CGuiDoc* m_doc = nullptr;
    CTraces* m_traces = nullptr;
    bool m_updating = false;
    int m_xDigits = 6;
    int m_dataDigits = 6;
    int64_t m_rows = 0;
    int64_t m_page = 0;
    int64_t m_pages = 1;

private:
    void CheckAllClick();
    // The grid back at page 0 after an export or copy.
    void Finish();

    CPageModel* m_model = nullptr;
};

}  // namespace viewexport
