#pragma once
// View/Export data: the samples of the checked traces of one result set
// over an interval, interpolated at even steps or as the actual points of
// one trace, shown a page at a time and written to a file or the
// clipboard. The opener binds m_guiTran before showing; scripts export
// through DoScriptExport.

#include "AnsiString.h"
#include "DataRows.h"
#include "FileDialogs.h"
#include "Form.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CData;
class CGuiDoc;
class CGuiTran;
class CTran;
class CTrace;
class CTraces;
class CWinSettings;
class QAbstractItemDelegate;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QHideEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QShowEvent;
class QTableView;
class QToolButton;
class QWidget;

namespace viewexport {
class CPageModel;
// The trace list's items: check box, colour swatch and name.
QAbstractItemDelegate* NewTraceDelegate(QObject* parent);
// The page bar's buttons and edit, shared by both data dialogs.
struct SPageBar {
    QWidget* bar = nullptr;
    QToolButton* first = nullptr;
    QToolButton* prev = nullptr;
    QToolButton* next = nullptr;
    QToolButton* last = nullptr;
    QLineEdit* edit = nullptr;
    QLabel* of = nullptr;
};
SPageBar NewPageBar(QWidget* parent);
// Shows page (from 0) of pages; hidden with a single page.
void ShowPageBar(const SPageBar& bar, int64_t page, int64_t pages);
// The grid of one page: header, cells, column widths, first row in view.
QTableView* NewPageGrid(QWidget* parent, CPageModel*& model);
void FillPageGrid(QTableView* grid, CPageModel* model, const datarows::STable& table, int64_t page);
// The page text of the grid's model at col,row (row 0 the header).
QString PageCell(const QTableView* grid, int col, int row);
}  // namespace viewexport

class TViewExportTracesForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TViewExportTracesForm(QWidget* parent);
    ~TViewExportTracesForm() override;

    CGuiTran* m_guiTran = nullptr;

    // Exports the interpolated table of the checked traces over from..to
    // to fileName without asking; the success flag.
    bool DoScriptExport(const AnsiString& fileName, double from, double to, double step, int points, bool linear);

    // The rows of the whole interval as the grid, export and copy make them.
    datarows::STable Table() const;
    int64_t Rows() const { return m_rows; }
    int64_t Page() const { return m_page; }
    int64_t Pages() const { return m_pages; }
    int PointCount() const { return m_pointCount; }
    bool Success() const { return m_success; }

    QGroupBox* IntervalGroupBox;
    QComboBox* IntervalComboBox;
    QLineEdit* LeftEdit;
    QLineEdit* RightEdit;
    QComboBox* ViewComboBox;
    QLabel* StepLabel;
    QLineEdit* StepEdit;
    QLabel* PointsLabel;
    QLineEdit* PointsEdit;
    QLabel* DataPointsLabel;
    QListWidget* TraceCheckListBox;
    QCheckBox* CheckAllCheckBox;
    QLabel* CheckOneLabel;
    QGroupBox* DigitsGroupBox;
    QLabel* TimeDigitsLabel;
    QComboBox* TimeDigitsComboBox;
    QComboBox* DataDigitsComboBox;
    QComboBox* DelimiterComboBox;
    QPushButton* ExportBtn;
    QPushButton* CopyBtn;
    QPushButton* CloseBtn;
    viewexport::SPageBar PageBar;
    QLabel* WritingLabel;
    QTableView* Grid;
    ui::TSaveDialog ExportDialog;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void FormClose();
    void ShowInterval();
    bool AcceptInterval();
    void UpdatePages();
    void UpdateViewTable();
    void UpdateCheckAll();
    void ChecksChanged();
    void CheckAllClick();
    void GoToPage(int64_t page);
    void ViewExportBtnClick();
    void ViewCopyBtnClick();
    void Finish();
    bool Checked(int i) const;
    // The data set the actual points come from, and the trace; null for none.
    CData* ActualData(CTrace** trace) const;
    bool PhaseColumn(const CTrace* trace) const;
    int64_t CountRows() const;

    CTran* m_tran = nullptr;
    CGuiDoc* m_doc = nullptr;
    CTraces* m_traces = nullptr;
    std::unique_ptr<CWinSettings> m_settings;
    bool m_isTran = true;
    bool m_logFreq = false;
    int m_viewType = 0;
    bool m_updating = false;
    double m_step = 0;
    int m_points = 100;
    int m_timeDigits = 6;
    int m_dataDigits = 6;
    int64_t m_rows = 0;
    int64_t m_page = 0;
    int64_t m_pages = 1;
    int m_pointCount = 0;
    int m_firstPoint = 0;
    int m_lastPoint = -1;
    CData* m_actual = nullptr;
    AnsiString m_exportFile;
    bool m_success = true;
    viewexport::CPageModel* m_model = nullptr;
};

extern TViewExportTracesForm* ViewExportTracesForm;
