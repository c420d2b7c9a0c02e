#pragma once
// View/Export: the results of the FFT, amplitude histogram and DC sweep
// tool windows, shown a page at a time and written to a file or the
// clipboard. The opener sets m_guiTran and m_kind before showing.

#include "DataRows.h"
#include "FileDialogs.h"
#include "Form.h"
#include "ViewExportTraces.h"

#include <cstdint>

class CGuiDoc;
class CGuiTran;
class CTran;
class CTraces;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QShowEvent;
class QTableView;

class TViewExportToolsForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TViewExportToolsForm(QWidget* parent);

    CGuiTran* m_guiTran = nullptr;
    int m_kind = 0;  // 5 amplitude histogram, 6 FFT, 14 DC sweep

    datarows::STable Table() const;
    int64_t Rows() const { return m_rows; }

    QListWidget* TraceCheckListBox;
    QCheckBox* CheckAllCheckBox;
    QCheckBox* ShowPhaseCheckBox;
    QGroupBox* DigitsGroupBox;
    QLabel* FreqDigitsLabel;
    QComboBox* FreqDigitsComboBox;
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
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void UpdatePages();
    void UpdateViewTable();
    void UpdateCheckAll();
    void ChecksChanged();
    void CheckAllClick();
    void GoToPage(int64_t page);
    void ExportBtnClick();
    void CopyBtnClick();
    void Finish();
    bool Checked(int row) const;
    int64_t CountRows() const;

    CTran* m_tran = nullptr;
    CGuiDoc* m_doc = nullptr;
    CTraces* m_traces = nullptr;
    std::vector<int> m_listed;  // trace index of each list item
    bool m_updating = false;
    int m_freqDigits = 6;
    int m_dataDigits = 6;
    bool m_showPhase = false;
    int64_t m_rows = 0;
    int64_t m_page = 0;
    int64_t m_pages = 1;
    viewexport::CPageModel* m_model = nullptr;
};

extern TViewExportToolsForm* ViewExportToolsForm;
