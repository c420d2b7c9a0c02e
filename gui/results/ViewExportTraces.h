#pragma once
// View/Export data: the samples of the checked traces of one result set
// over an interval, interpolated at even steps or as the actual points of
// one trace, shown a page at a time and written to a file or the
// clipboard. The opener binds m_guiTran before showing; scripts export
// through DoScriptExport.

#include "AnsiString.h"
#include "DataRows.h"
#include "ExportPages.h"

#include <cstdint>
#include <memory>

class CData;
class CTrace;
class CWinSettings;
class QGroupBox;
class QHideEvent;
class QLabel;
class QLineEdit;
class QShowEvent;

class TViewExportTracesForm : public viewexport::TExportForm {
    Q_OBJECT
public:
    explicit TViewExportTracesForm(QWidget* parent);
    ~TViewExportTracesForm() override;

    // Exports the interpolated table of the checked traces over from..to
    // to fileName without asking; the success flag.
    bool DoScriptExport(const AnsiString& fileName, double from, double to, double step, int points, bool linear);

    datarows::STable Table() const override;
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
    QLabel* CheckOneLabel;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    int64_t CountRows() const override;
    bool ButtonsEnabled(int checked) const override;
    void ChecksChanged() override;

private:
    void FormShow();
    void FormClose();
    void ShowInterval();
    bool AcceptInterval();
    void ViewExportBtnClick();
    void ViewCopyBtnClick();
    // The data set the actual points come from, and its trace; null for
    // none or with a second checked trace.
    CData* ActualData(CTrace** trace) const;
    bool PhaseColumn(const CTrace* trace) const;

    std::unique_ptr<CWinSettings> m_settings;
    bool m_isTran = true;
    bool m_logFreq = false;
    int m_viewType = 0;
    double m_step = 0;
    int m_points = 100;
    int m_pointCount = 0;
    int m_firstPoint = 0;
    int m_lastPoint = -1;
    AnsiString m_exportFile;
    bool m_scripted = false;  // an export of DoScriptExport
    bool m_success = true;
};

extern TViewExportTracesForm* ViewExportTracesForm;
