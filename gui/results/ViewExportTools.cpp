/*
 * Shows and exports the result table of one tool window, chosen by m_kind: FFT bins, amplitude
 * histogram bins or DC sweep points. Showing the form runs FormShow, which lists the traces whose
 * m_tools bit for that kind is set and then refreshes pages and view through the base form.
 * CountRows gives the length of the table and Table describes its X axis and columns, both for the
 * base form to use. The trace list, m_listed and m_kind must agree, so a change of kind needs a
 * new FormShow.
 */
#include "ViewExportTools.h"

#include "Controls.h"
#include "Data.h"
#include "Guard.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Modal.h"
#include "Scale.h"
#include "Trace.h"
#include "TraceCheckList.h"
#include "Traces.h"
#include "WinSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

TViewExportToolsForm* ViewExportToolsForm = nullptr;

namespace {

// Each number is both a value of m_kind and a bit position in CTrace::m_tools, so renumbering one
// changes which traces FormShow lists.
constexpr int kHistogram = 5;
constexpr int kFft = 6;
constexpr int kDcSweep = 14;

bool LogDb(const CWinSettings* settings)
{
    return settings && settings->m_scale && settings->m_scale->m_vlog && settings->m_scale->m_db;
}

}  // namespace

TViewExportToolsForm::TViewExportToolsForm(QWidget* parent)
    : viewexport::TExportForm(parent, QStringLiteral("ViewExportToolsForm"), QStringLiteral("View/Export"), "Freq",
                              "Frequency", "Export FFT")
{
    ShowPhaseCheckBox = ui::NewNamed<QCheckBox>(this, "ShowPhaseCheckBox", "Show phase");
    m_below->addWidget(ShowPhaseCheckBox);
    // clicked comes from the user alone, so the setChecked call in FormShow does not rebuild the
    // table halfway through the setup.
    ui::Connect(ShowPhaseCheckBox, &QCheckBox::clicked, this, [this] {
        m_showPhase = ShowPhaseCheckBox->isChecked();
        UpdateViewTable();
    });
    ui::OnClick(ExportBtn, [this] { ExportBtnClick(); });
    ui::OnClick(CopyBtn, [this] {
        CopyToClipboard();
        SetModalResult(ui::mrOk);
    });

    setMinimumSize(459, 430);
    resize(600, 460);
}

void TViewExportToolsForm::showEvent(QShowEvent* event)
{
    // A spontaneous event comes from the window system, as when a minimized window is restored.
    // Skipping it keeps the user's checks and page.
    if (!event->spontaneous()) {
        CentreOnScreen();
        ui::Guard([this] { FormShow(); });
    }
    viewexport::TExportForm::showEvent(event);
}

void TViewExportToolsForm::FormShow()
{
    m_updating = true;
    BindView();
    m_page = 0;
    m_listed.clear();
    {
        const QSignalBlocker block(TraceCheckListBox);
        TraceCheckListBox->clear();
        for (int i = 0; m_traces && i < m_traces->GetSize(); ++i) {
            CTrace* trace = m_traces->At(i);
            // The range check comes first because a shift by a negative or too large count is
            // undefined. For the FFT, kind 6, the test is on bit value 64.
            if (m_kind < 0 || m_kind > 30 || !((trace->m_tools >> m_kind) & 1))
                continue;
            // Rows and trace indices part ways once a trace is skipped: with traces 0 and 2
            // listed, m_listed is {0, 2} and row 1 means trace 2.
            m_listed.push_back(i);
            tracechecks::AddTrace(TraceCheckListBox, trace, true);
        }
    }
    const bool fft = m_kind == kFft;
    XDigitsLabel->setVisible(fft);
    XDigitsComboBox->setVisible(fft);
    ShowPhaseCheckBox->setVisible(fft);
    ShowPhaseCheckBox->setChecked(m_showPhase);
    ShowChoices();
    m_updating = false;
    UpdateCheckAll();
    UpdatePages();
    UpdateViewTable();
}

// Counts over the listed traces whether checked or not, so checking a trace leaves the row count
// alone. FFT sets of 512 and 1024 bins give 1024.
int64_t TViewExportToolsForm::CountRows() const
{
    if (!m_doc || !m_guiTran)
        return 0;
    switch (m_kind) {
    case kFft: {
        // The bins the FFT results hold.
        int64_t bins = 0;
        std::vector<std::pair<CData*, AnsiString>> sets;
        for (int i : m_listed) {
            m_guiTran->ExportSets(m_traces->At(i), false, sets);
            for (const auto& s : sets)
                if (s.first->m_fftMag)
                    bins = std::max<int64_t>(bins, s.first->m_fftSize);
        }
        return bins;
    }
    case kHistogram:
        return std::max(m_doc->m_ahBins, 0);
    case kDcSweep:
        return std::max(m_doc->m_dcCount, 0);
    default:
        return 0;
    }
}

// Describes the table without formatting it. The columns hold plain pointers into the data sets
// and traces, so the result must not outlive them. Without a document or m_guiTran it has no
// columns.
datarows::STable TViewExportToolsForm::Table() const
{
    datarows::STable t;
    t.rows = m_rows;
    t.xDigits = m_kind == kFft ? m_xDigits : m_dataDigits;
    t.dataDigits = m_dataDigits;
    if (!m_doc || !m_guiTran)
        return t;
    std::vector<std::pair<CData*, AnsiString>> sets;
    switch (m_kind) {
    case kFft: {
        t.xHeader = "f(Hz)";
        t.xKind = datarows::xkBins;
        const bool dB = LogDb(m_doc->m_fftSettings);
        for (size_t r = 0; r < m_listed.size(); ++r) {
            // IsChecked takes the list row; the trace itself is reached through m_listed.
            if (!IsChecked(static_cast<int>(r)))
                continue;
            m_guiTran->ExportSets(m_traces->At(m_listed[r]), false, sets);
            for (const auto& [d, name] : sets) {
                const bool has = d->m_fftMag && d->m_fftSize > 0;
                // The first checked set with an FFT and a nonzero step fixes the bin spacing for
                // the shared X column.
                if (has && t.step == 0)
                    t.step = d->m_fftStep;
                // A set without an FFT still gets its column, as an empty one, so the headers
                // match the checked traces.
                t.columns.push_back({name.str(), has ? datarows::ckFftMag : datarows::ckEmpty, d, nullptr, dB});
                if (m_showPhase)
                    t.columns.push_back({"Phase", has ? datarows::ckFftPhase : datarows::ckEmpty, d, nullptr, false});
            }
        }
        break;
    }
    case kHistogram:
        t.xHeader = "bin_start";
        t.xKind = datarows::xkSpan;
        t.left = m_doc->m_ahFrom;
        t.right = m_doc->m_ahTo;
        for (size_t r = 0; r < m_listed.size(); ++r) {
            if (!IsChecked(static_cast<int>(r)))
                continue;
            m_guiTran->ExportSets(m_traces->At(m_listed[r]), false, sets);
            for (const auto& [d, name] : sets) {
                const bool has = !d->m_ahData.empty();
                t.columns.push_back({name.str(), has ? datarows::ckValues : datarows::ckEmpty, d, &d->m_ahData, false});
            }
        }
        break;
    case kDcSweep:
        t.xHeader = m_doc->m_dcName.str();
        t.xKind = datarows::xkSweep;
        // The points the sweep stored, which a stopped one ends early.
        t.left = m_doc->m_dcFirst;
        t.right = m_doc->m_dcLast;
        for (size_t r = 0; r < m_listed.size(); ++r) {
            if (!IsChecked(static_cast<int>(r)))
                continue;
            CTrace* trace = m_traces->At(m_listed[r]);
            // Sweep values belong to the trace and not to a data set, hence one column for a trace
            // and a null data pointer.
            t.columns.push_back({trace->GetTraceName().str(), datarows::ckValues, nullptr, &trace->m_dcValues, false});
        }
        break;
    default:
        t.rows = 0;
        break;
    }
    return t;
}

void TViewExportToolsForm::ExportBtnClick()
{
    // An empty name or a failed export leaves the form open for another try.
    const AnsiString name = AskFileName();
    if (!name.IsEmpty() && ExportTo(name))
        SetModalResult(ui::mrOk);
}
