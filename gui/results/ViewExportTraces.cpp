/*
 * Exports the checked traces of a transient or AC result over an interval, either interpolated or
 * as the stored points of a single trace. FormShow builds a private CWinSettings, and
 * AcceptInterval puts the edits into it, while ShowInterval writes the values in force back to the
 * controls and recounts the actual points. CountRows and Table then read that state for the
 * paging, copying and exporting of the base form. m_settings exists from FormShow to FormClose,
 * and a null one means the form is not set up. DoScriptExport drives the same path with given
 * values instead of the controls.
 */
#include "ViewExportTraces.h"

#include "Controls.h"
#include "Data.h"
#include "Doc.h"
#include "Formula.h"
#include "Guard.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Modal.h"
#include "QtText.h"
#include "Scale.h"
#include "Trace.h"
#include "TraceCheckList.h"
#include "Traces.h"
#include "Tran.h"
#include "Utils.h"
#include "WinSettings.h"
#include "globals.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

TViewExportTracesForm* ViewExportTracesForm = nullptr;

namespace {


// The value of an edit, or false after the error message.
bool ReadEditViewExportTraces(QLineEdit* edit, CDoc* doc, double& value)
{
    double v = 0;
    // formula() reports through this global, so it is cleared first to keep an older error out of
    // the message.
    m_global_errstr = AnsiString();
    if (!formula(ui::fromQ(edit->text()), v, doc, nullptr, nullptr, false, nullptr, nullptr, false, 0, false,
                 nullptr)) {
        Err("", "Invalid value\n" + m_global_errstr);
        return false;
    }
    if (!IsGood(v)) {
        Err("", "Infinite value not allowed");
        return false;
    }
    // The caller's value changes on success alone, so a failed edit leaves the previous number in
    // place.
    value = v;
    return true;
}

}  // namespace

TViewExportTracesForm::TViewExportTracesForm(QWidget* parent)
    : viewexport::TExportForm(parent, QStringLiteral("ViewExportTracesForm"), QStringLiteral("View/Export data"),
                              "Time", "Time", "Export Traces")
{
    IntervalGroupBox = ui::NewNamed<QGroupBox>(this, "IntervalGroupBox", " Interval :");
    IntervalComboBox = ui::NewList(IntervalGroupBox, "IntervalComboBox",
                                   {QStringLiteral("Cursors"), QStringLiteral("Screen"), QStringLiteral("All data"),
                                    QStringLiteral("Selection")});
    LeftEdit = ui::NewNamed<QLineEdit>(IntervalGroupBox, "LeftEdit");
    RightEdit = ui::NewNamed<QLineEdit>(IntervalGroupBox, "RightEdit");
    auto* interval = new QGridLayout(IntervalGroupBox);
    interval->addWidget(IntervalComboBox, 0, 0, 1, 2);
    interval->addWidget(new QLabel(QStringLiteral("Left"), IntervalGroupBox), 1, 0);
    interval->addWidget(LeftEdit, 1, 1);
    interval->addWidget(new QLabel(QStringLiteral("Right"), IntervalGroupBox), 2, 0);
    interval->addWidget(RightEdit, 2, 1);

    ViewComboBox = ui::NewList(this, "ViewComboBox",
                               {QStringLiteral("Interpolated data"), QStringLiteral("Actual data points")});
    StepLabel = ui::NewNamed<QLabel>(this, "StepLabel", "Step");
    StepEdit = ui::NewNamed<QLineEdit>(this, "StepEdit");
    PointsLabel = ui::NewNamed<QLabel>(this, "PointsLabel", "Points");
    PointsEdit = ui::NewNamed<QLineEdit>(this, "PointsEdit");
    DataPointsLabel = ui::NewNamed<QLabel>(this, "DataPointsLabel", "Data points : ");
    CheckOneLabel = ui::NewNamed<QLabel>(this, "CheckOneLabel", "Check one trace");

    m_top->addWidget(IntervalGroupBox);
    m_top->addWidget(ViewComboBox);
    auto* stepRow = new QGridLayout;
    stepRow->addWidget(StepLabel, 0, 0);
    stepRow->addWidget(StepEdit, 0, 1);
    stepRow->addWidget(PointsLabel, 1, 0);
    stepRow->addWidget(PointsEdit, 1, 1);
    m_top->addLayout(stepRow);
    m_top->addWidget(DataPointsLabel);
    m_below->addWidget(CheckOneLabel);

    // The filter gives Enter and Escape their own meaning in these four edits; see eventFilter.
    for (QLineEdit* e : {LeftEdit, RightEdit, StepEdit, PointsEdit})
        e->installEventFilter(this);
    // activated fires on a user's choice and not on setCurrentIndex, so ShowInterval can set the
    // index without starting another accept.
    ui::Connect(IntervalComboBox, &QComboBox::activated, this, [this] {
        if (!m_updating)
            AcceptInterval();
    });
    ui::Connect(ViewComboBox, &QComboBox::activated, this, [this] {
        if (m_updating)
            return;
        m_viewType = ViewComboBox->currentIndex();
        // Changing the view goes through the whole setup again: the list is refilled and the
        // interval returns to All data with the default step and point count.
        FormShow();
    });
    ui::OnClick(ExportBtn, [this] { ViewExportBtnClick(); });
    ui::OnClick(CopyBtn, [this] { ViewCopyBtnClick(); });

    setMinimumSize(459, 482);
    resize(640, 520);
}

TViewExportTracesForm::~TViewExportTracesForm() = default;

void TViewExportTracesForm::showEvent(QShowEvent* event)
{
    // Restoring a minimized window also sends a show event, a spontaneous one. Running FormShow
    // for it would throw away the user's interval and checks.
    if (!event->spontaneous()) {
        CentreOnScreen();
        ui::Guard([this] { FormShow(); });
    }
    viewexport::TExportForm::showEvent(event);
}

void TViewExportTracesForm::hideEvent(QHideEvent* event)
{
    // A spontaneous hide, such as minimizing, keeps m_settings, because the matching show does not
    // rebuild them.
    if (!event->spontaneous())
        FormClose();
    viewexport::TExportForm::hideEvent(event);
}

void TViewExportTracesForm::FormClose()
{
    m_settings.reset();
}

// Enter accepts the edits and Escape puts back the values in force. Returning true ends the key
// there, so it does not travel on to the edit or its parents. Other keys and other objects go to
// the base form.
bool TViewExportTracesForm::eventFilter(QObject* watched, QEvent* event)
{
    const bool intervalEdit = watched == LeftEdit || watched == RightEdit || watched == StepEdit ||
                              watched == PointsEdit;
    if (!intervalEdit || event->type() != QEvent::KeyPress)
        return viewexport::TExportForm::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        ui::Guard([this] { AcceptInterval(); });
    else if (key == Qt::Key_Escape)
        ui::Guard([this] { ShowInterval(); });
    else
        return viewexport::TExportForm::eventFilter(watched, event);
    return true;
}

// Brings the form to its starting state; showing, a change of view and a script export without
// settings come through here. Works without m_guiTran too, as a transient form.
void TViewExportTracesForm::FormShow()
{
    m_updating = true;
    BindView();
    m_isTran = !m_guiTran || m_guiTran->m_isTran;
    // m_isTran is true when m_guiTran is null, so the pointer is set whenever the right side is
    // evaluated.
    m_logFreq = !m_isTran && m_guiTran->m_scale && m_guiTran->m_scale->m_hlog;
    m_exportFile = AnsiString();
    m_page = 0;
    m_viewType = std::clamp(m_viewType, 0, 1);
    ViewComboBox->setCurrentIndex(m_viewType);
    const bool actual = m_viewType == 1;
    CheckAllCheckBox->setVisible(!actual);
    CheckOneLabel->setVisible(actual);
    {
        // Keeps the list's signals quiet while it is filled, so no change handler runs on a
        // half-built list.
        const QSignalBlocker block(TraceCheckListBox);
        TraceCheckListBox->clear();
        // No trace is skipped here, so list row i stands for trace i. ActualData, ShowInterval and
        // Table index both with the same number.
        for (int i = 0; m_traces && i < m_traces->GetSize(); ++i)
            tracechecks::AddTrace(TraceCheckListBox, m_traces->At(i), !actual);
    }
    // Kind 1 is the transient and 9 the AC. Mode 2, All data, has to be set before UpdateInterval,
    // which works from these settings.
    m_settings = std::make_unique<CWinSettings>(m_isTran ? 1 : 9);
    m_settings->m_interval = 2;
    if (m_guiTran)
        m_guiTran->UpdateInterval(m_settings.get());
    StepLabel->setVisible(m_isTran && !actual);
    StepEdit->setVisible(m_isTran && !actual);
    PointsLabel->setVisible(!m_isTran && !actual);
    PointsEdit->setVisible(!m_isTran && !actual);
    DataPointsLabel->setVisible(actual);
    XDigitsLabel->setText(m_isTran ? QStringLiteral("Time") : QStringLiteral("Frequency"));
    m_points = 100;
    // Must follow UpdateInterval, since it divides the edges found there. An interval from 0 to 1
    // gives a step of 0.01.
    m_step = (m_settings->m_right - m_settings->m_left) / 100;
    ShowChoices();
    m_updating = false;
    // Comes after the list is filled, as it reads the checks, and before the page update, as it
    // sets the m_pointCount that CountRows returns in the actual view.
    ShowInterval();
    UpdateCheckAll();
    UpdatePages();
    UpdateViewTable();
}

// Scans the list for exactly one checked trace. The trace can come back set while the data is
// null, when the trace has no data for the run, so callers must test the returned pointer before
// using the data.
CData* TViewExportTracesForm::ActualData(CTrace** traceOut) const
{
    // Cleared before the early returns, so the caller does not read an old trace after a failure.
    if (traceOut)
        *traceOut = nullptr;
    if (!m_traces || !m_guiTran)
        return nullptr;
    CTrace* trace = nullptr;
    for (int i = 0; i < TraceCheckListBox->count() && i < m_traces->GetSize(); ++i) {
        if (!IsChecked(i))
            continue;
        if (trace)
            return nullptr;  // a second checked trace: no points
        trace = m_traces->At(i);
    }
    if (!trace)
        return nullptr;
    if (traceOut)
        *traceOut = trace;
    // Data under index -1 takes precedence over that of the run now shown.
    if (CData* opened = trace->GetData(-1))
        return opened;
    return trace->GetData(m_guiTran->m_shownRun);
}

// A phase column needs a frequency result, a positive m_freqPhase in the document and a trace set
// to magnitude and phase. A VSWR trace gets none.
bool TViewExportTracesForm::PhaseColumn(const CTrace* trace) const
{
    return !m_isTran && m_doc && m_doc->m_freqPhase > 0 && trace->m_acOutput == acMagPhase &&
           trace->m_type != ttVSWR;
}

// Writes the settings to the controls, which discards text not yet accepted, and recounts the
// actual points. It leaves m_settings as they are.
void TViewExportTracesForm::ShowInterval()
{
    if (!m_settings)
        return;
    // The old flag is put back at the end instead of plain false, because DoScriptExport calls
    // this with the flag already raised.
    const bool was = m_updating;
    m_updating = true;
    const int mode = std::clamp(m_settings->m_interval, 0, 3);
    IntervalComboBox->setCurrentIndex(mode);
    const bool selection = mode == 3;
    for (QLineEdit* e : {LeftEdit, RightEdit}) {
        // Left and Right take input in Selection mode alone; elsewhere the button colour marks
        // them as read-only.
        e->setReadOnly(!selection);
        QPalette p = e->palette();
        p.setColor(QPalette::Base, QApplication::palette().color(selection ? QPalette::Base : QPalette::Button));
        e->setPalette(p);
    }
    double left = m_settings->m_left, right = m_settings->m_right;
    if (mode == 2) {
        // NaN stands for no edge found yet. Checked traces spanning 0 to 1 and 0.5 to 3 show 0 and
        // 3; with nothing finite found the edits stay empty.
        left = kNaN;
        right = kNaN;
        for (int i = 0; m_traces && i < m_traces->GetSize() && i < TraceCheckListBox->count(); ++i) {
            if (!IsChecked(i))
                continue;
            const CTrace* t = m_traces->At(i);
            const double lo = t->GetMinT(), hi = t->GetMaxT();
            if (std::isfinite(lo))
                left = std::isnan(left) ? lo : std::min(left, lo);
            if (std::isfinite(hi))
                right = std::isnan(right) ? hi : std::max(right, hi);
        }
    }
    LeftEdit->setText(std::isnan(left) ? QString() : ui::toQ(sprintf3(left, 8)));
    RightEdit->setText(std::isnan(right) ? QString() : ui::toQ(sprintf3(right, 8)));

    // This start gives a count of -1 + 1 - 0 = 0 when there is no single checked trace or it has
    // no data.
    m_pointCount = 0;
    m_firstPoint = 0;
    m_lastPoint = -1;
    if (m_viewType == 1) {
        if (CData* d = ActualData(nullptr)) {
            if (mode == 2) {
                m_lastPoint = d->m_count - 1;
            } else {
                m_lastPoint = d->Find(m_settings->m_right);
                int first = d->Find(m_settings->m_left);
                // A negative index means no point was found for the left edge, so the count starts
                // at the first point.
                if (first < 0) {
                    first = 0;
                } else {
                    double x = 0, y = 0, ph = 0;
                    if (m_isTran)
                        d->GetDataAt(first, &x, &y, false);
                    else
                        d->GetFreqDataAt(first, &x, &y, &ph);
                    // A point found before the left edge lies outside the interval and is passed
                    // over. With points at 0, 1, 2, 3 and an interval of 0.5 to 2.5, indices 0 and
                    // 2 become 1 and 2, which is two points.
                    if (x < m_settings->m_left)
                        ++first;
                }
                m_firstPoint = first;
            }
            // A selection with its edges reversed can put the first point well past the last:
            // indices 3 and 1 give 1 + 1 - 3 = -1, cut to 0.
            m_pointCount = std::max(0, m_lastPoint + 1 - m_firstPoint);
        }
        DataPointsLabel->setText(QStringLiteral("Data points : ") + QString::number(m_pointCount));
    }
    StepEdit->setText(ui::toQ(sprintf3(m_step, 8)));
    PointsEdit->setText(QString::number(m_points));
    m_updating = was;
}

// A negative result means too many rows; AcceptInterval and DoScriptExport test for it. The actual
// view returns its point count without applying the limit.
int64_t TViewExportTracesForm::CountRows() const
{
    if (m_viewType == 1)
        return m_pointCount;
    if (!m_settings)
        return 0;
    if (!m_isTran)
        return m_points > datarows::kMaxRows ? -1 : m_points;
    return datarows::TranRows(m_settings->m_left, m_settings->m_right, m_step);
}

bool TViewExportTracesForm::ButtonsEnabled(int checked) const
{
    // The actual view needs exactly one checked trace, the same rule by which ActualData finds its
    // data.
    return m_viewType == 1 ? checked == 1 : checked > 0;
}

// Checks the edits, tries the new values on the form's state and keeps them if the row count
// allows. The controls are rewritten either way; pages and table are refreshed on success alone.
bool TViewExportTracesForm::AcceptInterval()
{
    if (!m_settings)
        return false;
    const int mode = std::clamp(IntervalComboBox->currentIndex(), 0, 3);
    double left = m_settings->m_left, right = m_settings->m_right;
    CDoc* doc = m_doc ? m_doc->m_doc : nullptr;
    bool ok = true;
    if (mode == 3) {
        // The second edit is not read after the first fails, so the user gets one message and not
        // two.
        ok = ReadEditViewExportTraces(LeftEdit, doc, left) && ReadEditViewExportTraces(RightEdit, doc, right);
        if (ok && !m_isTran && (left <= 0 || right <= 0)) {
            Err("", "Frequency <= 0");
            ok = false;
        }
    }
    double step = m_step;
    int points = m_points;
    if (ok && m_viewType == 0 && m_isTran) {
        ok = ReadEditViewExportTraces(StepEdit, doc, step);
        if (ok && step <= 0) {
            Err("", "Step <= 0");
            ok = false;
        }
    } else if (ok && m_viewType == 0) {
        bool number = false;
        points = PointsEdit->text().trimmed().toInt(&number);
        // Unlike a bad step, a bad point count raises no message: text that is no number, 0 and -5
        // all become 1.
        points = std::max(number ? points : 1, 1);
    }
    if (ok) {
        // Tried on the settings; a count past the limit puts them back.
        const int keptMode = m_settings->m_interval;
        const double keptLeft = m_settings->m_left, keptRight = m_settings->m_right;
        const double keptStep = m_step;
        const int keptPoints = m_points;
        // CountRows reads the members and not the locals, so the new values have to be in place
        // before it can judge them.
        m_settings->m_interval = mode;
        if (mode == 3) {
            m_settings->m_left = left;
            m_settings->m_right = right;
        }
        if (m_guiTran)
            m_guiTran->UpdateInterval(m_settings.get());
        m_step = step;
        m_points = points;
        if (CountRows() < 0) {
            m_settings->m_interval = keptMode;
            m_settings->m_left = keptLeft;
            m_settings->m_right = keptRight;
            m_step = keptStep;
            m_points = keptPoints;
            Err("", "Too many rows");
            ok = false;
        }
    }
    // Runs after a failure too, replacing the rejected text and mode with those still in force.
    ShowInterval();
    if (ok) {
        UpdateCheckAll();
        UpdatePages();
        UpdateViewTable();
    }
    return ok;
}

void TViewExportTracesForm::ChecksChanged()
{
    // Must precede the base handler: the checks decide the All data edges and the actual points,
    // and the count has to fit the new checks before the base form goes on.
    ShowInterval();
    viewexport::TExportForm::ChecksChanged();
}

// Describes the current table: X axis, digits and columns. The columns point into data sets owned
// elsewhere, so the result must be used while those exist. Without settings, traces or m_guiTran
// it has headers and digits but no columns.
datarows::STable TViewExportTracesForm::Table() const
{
    datarows::STable t;
    t.xHeader = m_isTran ? "time(s)" : "f(Hz)";
    t.xDigits = m_xDigits;
    t.dataDigits = m_dataDigits;
    t.rows = m_rows;
    if (!m_settings || !m_traces || !m_guiTran)
        return t;
    t.left = m_settings->m_left;
    t.right = m_settings->m_right;
    t.step = m_step;
    if (m_viewType == 1) {
        CTrace* trace = nullptr;
        CData* d = ActualData(&trace);
        t.xKind = datarows::xkActual;
        t.actual = d;
        // Rows start at the first point inside the interval, so row 0 is point m_firstPoint of the
        // data set.
        t.first = m_firstPoint;
        t.actualFreq = !m_isTran;
        if (d) {
            const bool dB = !m_isTran && trace->m_vlog && trace->m_db;
            t.columns.push_back({trace->GetTraceName().str(), datarows::ckActual, d, nullptr, dB});
            if (PhaseColumn(trace))
                t.columns.push_back({"Phase", datarows::ckActualPhase, d, nullptr, false});
        }
        return t;
    }
    t.xKind = m_isTran ? datarows::xkTranStep : m_logFreq ? datarows::xkFreqLog : datarows::xkFreqLin;
    std::vector<std::pair<CData*, AnsiString>> sets;
    for (int i = 0; i < m_traces->GetSize() && i < TraceCheckListBox->count(); ++i) {
        if (!IsChecked(i))
            continue;
        CTrace* trace = m_traces->At(i);
        m_guiTran->ExportSets(trace, true, sets);
        const bool dB = !m_isTran && trace->m_vlog && trace->m_db;
        // One trace can give several sets, as many columns as ExportSets delivers. The phase
        // column directly follows its own magnitude, which is what ties the bare header "Phase" to
        // a trace.
        for (const auto& [d, name] : sets) {
            t.columns.push_back({name.str(), m_isTran ? datarows::ckTran : datarows::ckFreq, d, nullptr, dB});
            if (PhaseColumn(trace))
                t.columns.push_back({"Phase", datarows::ckFreqPhase, d, nullptr, false});
        }
    }
    return t;
}

void TViewExportTracesForm::ViewExportBtnClick()
{
    // A name given by DoScriptExport skips the question. With m_exportFile empty the user is
    // asked, and an empty answer ends the export with the form left open.
    const AnsiString name = m_exportFile.IsEmpty() ? AskFileName() : WithExtension(m_exportFile);
    if (name.IsEmpty())
        return;
    m_success = ExportTo(name);
    // A failed export leaves the user's dialog open; a script's closes.
    if (m_success || m_scripted)
        SetModalResult(m_success ? ui::mrOk : ui::mrCancel);
}

void TViewExportTracesForm::ViewCopyBtnClick()
{
    CopyToClipboard();
    m_success = true;
    SetModalResult(ui::mrOk);
}

bool TViewExportTracesForm::DoScriptExport(const AnsiString& fileName, double from, double to, double step,
                                           int points, bool linear)
{
    // Bound but not shown: the state the showing would give.
    if (!m_settings) {
        // FormShow sets up the list and the controls by view type, so the interpolated view has to
        // be chosen before the call.
        m_viewType = 0;
        FormShow();
    }
    m_updating = true;
    m_viewType = 0;
    // Mode 3, Selection, makes the given edges stand as they are.
    m_settings->m_interval = 3;
    m_settings->m_left = from;
    m_settings->m_right = to;
    m_step = step;
    m_points = points;
    // Replaces the axis choice FormShow took from the scale, so the caller's flag decides between
    // logarithmic and linear steps. It has no effect on a transient.
    m_logFreq = !m_isTran && !linear;
    m_exportFile = fileName;
    ShowInterval();
    UpdatePages();
    UpdateViewTable();
    m_updating = false;
    // Set before the checks, so a path that skips the export reports failure.
    m_success = false;
    if (CountRows() < 0) {
        Err("", "Too many rows");
    } else if (IsGood(from) && IsGood(to) && (m_isTran ? step > 0 : points >= 1)) {
        m_scripted = true;
        ViewExportBtnClick();
        m_scripted = false;
    }
    m_exportFile = AnsiString();
    hide();
    // Hiding a form that was not shown sends no hide event, so the settings are dropped here as
    // well. If the event did come, the second reset does nothing.
    FormClose();
    return m_success;
}
