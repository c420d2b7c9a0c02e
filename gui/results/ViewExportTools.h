#pragma once
// View/Export: the results of the FFT, amplitude histogram and DC sweep
// tool windows, shown a page at a time and written to a file or the
// clipboard. The opener sets m_guiTran and m_kind before showing.

#include "DataRows.h"
#include "ExportPages.h"

#include <cstdint>
#include <vector>

class QCheckBox;
class QShowEvent;

class TViewExportToolsForm : public viewexport::TExportForm {
    Q_OBJECT
public:
    explicit TViewExportToolsForm(QWidget* parent);

    int m_kind = 0;  // 5 amplitude histogram, 6 FFT, 14 DC sweep

    datarows::STable Table() const override;

    QCheckBox* ShowPhaseCheckBox;

protected:
    void showEvent(QShowEvent* event) override;
    int64_t CountRows() const override;

private:
    void FormShow();
    void ExportBtnClick();

    std::vector<int> m_listed;  // trace index of each list item
    bool m_showPhase = false;
};

extern TViewExportToolsForm* ViewExportToolsForm;
