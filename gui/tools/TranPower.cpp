/*
 * Shows RMS values, mean power, power factor and harmonics of chosen traces over a time range.
 * Each choice is kept twice: as a trace id in the form, which still fits after the list changes,
 * and as a position in text form in the document. The constructor turns positions into ids, and
 * UpdateTraceList and ComboBoxChange write positions back. Changes in the lists go to the
 * document, which is asked to recalculate through CalcPower; CalcTranPower does the arithmetic and
 * fills the fields. Trace access in these steps is made under a CStoreLock on the transient.
 */
#include "TranPower.h"

#include "AnsiString.h"
#include "Doc.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "QtText.h"
#include "StoreLock.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"
#include "WinSettings.h"
#include "globals.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

const char* const kPowerHint = "Harmonics marked with an asterisk (*) may exceed\nNyquist frequency for transient calculation step";

QLineEdit* PowerField(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    return edit;
}

QComboBox* PowerList(QWidget* parent, const char* name)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(QString::fromLatin1(name));
    // Keeps long trace names from widening the small window.
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return list;
}

}  // namespace

TTranPowerForm::TTranPowerForm(QWidget* owner, CGuiDoc* doc, CWinSettings* settings)
    : ui::TDocForm(owner, QStringLiteral("TranPowerForm"), QStringLiteral("Power")), m_doc(doc), m_settings(settings)
{
    setMinimumSize(180, 200);
    resize(260, 330);
    if (m_doc) {
        m_guiTran = m_doc->m_tranGuiTran;
        m_tran = m_guiTran ? m_guiTran->m_tran : nullptr;
        m_traces = m_guiTran ? m_guiTran->m_traces : nullptr;
    }
    BuildControls();
    if (m_doc) {
        // IdAt reads the trace list and takes no lock itself, so its callers hold one.
        const CStoreLock lock(m_tran);
        m_vId = IdAt(m_doc->m_powerNv);
        m_iId = IdAt(m_doc->m_powerNi);
        m_thdId = IdAt(m_doc->m_powerNthd);
    }
    // The placement is kept for the next opening.
    OnCloseQuery = [this] {
        if (m_settings)
            m_settings->GetWinSettings(this);
        return true;
    };
}

void TTranPowerForm::BuildControls()
{
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(2, 2, 2, 2);
    PowerPageControl = new QTabWidget(this);
    PowerPageControl->setObjectName(QStringLiteral("PowerPageControl"));
    top->addWidget(PowerPageControl);

    auto* pf = new QWidget;
    pf->setObjectName(QStringLiteral("PFTabSheet"));
    auto* pfForm = new QFormLayout(pf);
    VComboBox = PowerList(pf, "VComboBox");
    IComboBox = PowerList(pf, "IComboBox");
    VRMSEdit = PowerField(pf, "VRMSEdit");
    IRMSEdit = PowerField(pf, "IRMSEdit");
    PowerEdit = PowerField(pf, "PowerEdit");
    PFEdit = PowerField(pf, "PFEdit");
    pfForm->addRow(QStringLiteral("V trace"), VComboBox);
    pfForm->addRow(QStringLiteral("I trace"), IComboBox);
    pfForm->addRow(QStringLiteral("V RMS"), VRMSEdit);
    pfForm->addRow(QStringLiteral("I RMS"), IRMSEdit);
    pfForm->addRow(QStringLiteral("Power"), PowerEdit);
    pfForm->addRow(QStringLiteral("PF"), PFEdit);
    PowerPageControl->addTab(pf, QStringLiteral("Power Factor"));

    auto* thd = new QWidget;
    thd->setObjectName(QStringLiteral("THDTabSheet"));
    auto* thdLayout = new QVBoxLayout(thd);
    auto* thdForm = new QFormLayout;
    THDComboBox = PowerList(thd, "THDComboBox");
    NHComboBox = new QComboBox(thd);
    NHComboBox->setObjectName(QStringLiteral("NHComboBox"));
    NHComboBox->setEditable(true);
    for (const char* n : {"5", "10", "15", "20", "25", "30", "35", "40"})
        NHComboBox->addItem(QString::fromLatin1(n));
    NHComboBox->setEditText(QStringLiteral("11"));
    THDEdit = PowerField(thd, "THDEdit");
    thdForm->addRow(QStringLiteral("Trace"), THDComboBox);
    thdForm->addRow(QStringLiteral("Harmonics"), NHComboBox);
    thdForm->addRow(QStringLiteral("THD, %"), THDEdit);
    thdLayout->addLayout(thdForm);
    THDListView = new QTreeWidget(thd);
    THDListView->setObjectName(QStringLiteral("THDListView"));
    THDListView->setRootIsDecorated(false);
    THDListView->setHeaderLabels({QStringLiteral("N"), QStringLiteral("Ampl")});
    THDListView->setColumnWidth(0, 30);
    THDListView->setColumnWidth(1, 105);
    thdLayout->addWidget(THDListView, 1);
    PowerPageControl->addTab(thd, QStringLiteral("THD"));

    // Connected last, so filling the harmonics list and setting its first text above do not reach
    // the handlers and mark the document modified.
    for (QComboBox* list : {VComboBox, IComboBox, THDComboBox})
        connect(list, &QComboBox::currentIndexChanged, this, [this] { ComboBoxChange(); });
    connect(NHComboBox, &QComboBox::currentTextChanged, this, [this] { NHComboBoxChange(); });
}

void TTranPowerForm::showEvent(QShowEvent* event)
{
    ui::TDocForm::showEvent(event);
    SetCaption();
    // The stored placement is applied at the first showing only; later ones keep the window where
    // the user left it.
    if (!m_placed && m_settings)
        m_settings->SetWinSettings(this);
    m_placed = true;
    if (!m_doc)
        return;
    // UpdateTraceList locks again inside this lock, so the same thread must be able to take it
    // twice.
    const CStoreLock lock(m_tran);
    {
        // Without the blocker, merely showing the window would run NHComboBoxChange and mark the
        // document modified.
        const QSignalBlocker block(NHComboBox);
        NHComboBox->setEditText(QString::number(m_doc->m_powerNh));
    }
    UpdateTraceList();
    m_doc->CalcPower();
}

void TTranPowerForm::SetCaption()
{
    m_calls.Record("SetCaption");
    if (!m_doc || !m_doc->m_doc)
        return;
    ui::TDocForm::SetCaption(ui::toQ(" " + m_doc->m_doc->m_doc_name + " - Power"));
}

// Answers 0, meaning no choice, unless the whole text is a number within the list: with 4 traces
// "3" gives the last one's id, while "4", "-1" and "3x" give 0. The range is tested as long,
// before the cast to int can cut it.
int TTranPowerForm::IdAt(const AnsiString& position) const
{
    if (!m_traces || position.IsEmpty())
        return 0;
    char* end = nullptr;
    const long i = std::strtol(position.c_str(), &end, 10);
    if (end == position.c_str() || *end != 0 || i < 0 || i >= m_traces->GetSize())
        return 0;
    return m_traces->At(static_cast<int>(i))->m_id;
}

// The reverse of IdAt: an id of 0 or one no longer in the list gives an empty text, which IdAt
// reads as no choice.
AnsiString TTranPowerForm::PositionOf(int id) const
{
    if (!m_traces || id == 0)
        return AnsiString();
    for (int i = 0; i < m_traces->GetSize(); ++i)
        if (m_traces->At(i)->m_id == id)
            return AnsiString(std::to_string(i));
    return AnsiString();
}

// Adds every trace in list order, so an item's index is also the trace's position; ComboBoxChange
// depends on this. An id that is not found leaves the box with nothing chosen.
void TTranPowerForm::FillList(QComboBox* list, int id)
{
    list->clear();
    int selected = -1;
    for (int i = 0; m_traces && i < m_traces->GetSize(); ++i) {
        CTrace* t = m_traces->At(i);
        list->addItem(ui::toQ(t->GetTraceName()));
        if (id != 0 && t->m_id == id)
            selected = i;
    }
    list->setCurrentIndex(selected);
}

// Refills the three boxes by id and returns whether any choice is left.
bool TTranPowerForm::UpdateTraceList()
{
    m_calls.Record("UpdateTraceList");
    if (!m_doc)
        return false;
    const CStoreLock lock(m_tran);
    m_filling = true;
    for (QComboBox* list : {VComboBox, IComboBox, THDComboBox}) {
        // clear() and addItem() change the current index, and ComboBoxChange would take such
        // passing states for the user's choices.
        const QSignalBlocker block(list);
        FillList(list, list == VComboBox ? m_vId : list == IComboBox ? m_iId : m_thdId);
    }
    m_filling = false;
    // A chosen trace that left the list is no choice any more; the others'
    // positions follow the list.
    m_vId = VComboBox->currentIndex() >= 0 ? m_vId : 0;
    m_iId = IComboBox->currentIndex() >= 0 ? m_iId : 0;
    m_thdId = THDComboBox->currentIndex() >= 0 ? m_thdId : 0;
    // If the trace with id 12 moves from position 3 to 2, the form keeps 12 and the document gets
    // "2".
    m_doc->m_powerNv = PositionOf(m_vId);
    m_doc->m_powerNi = PositionOf(m_iId);
    m_doc->m_powerNthd = PositionOf(m_thdId);
    return m_vId != 0 || m_iId != 0 || m_thdId != 0;
}

void TTranPowerForm::NewTrace()
{
    m_calls.Record("NewTrace");
    // With no choice left the recalculation is skipped.
    if (UpdateTraceList() && m_doc)
        m_doc->CalcPower();
}

void TTranPowerForm::ComboBoxChange()
{
    if (m_filling || !m_doc || !m_traces)
        return;
    {
        const CStoreLock lock(m_tran);
        const auto idOf = [this](QComboBox* list) {
            // A box without a choice has index -1, for which At has to give null; the id then
            // becomes 0.
            const CTrace* t = m_traces->At(list->currentIndex());
            return t ? t->m_id : 0;
        };
        m_vId = idOf(VComboBox);
        m_iId = idOf(IComboBox);
        m_thdId = idOf(THDComboBox);
        m_doc->m_powerNv = PositionOf(m_vId);
        m_doc->m_powerNi = PositionOf(m_iId);
        m_doc->m_powerNthd = PositionOf(m_thdId);
    }
    // The choices are saved with the schematic.
    m_doc->Modified();
    m_doc->CalcPower();
}

// Runs on every change of the text, so half-typed input arrives here too. An empty text or one
// with other characters counts as 5, and numbers are clamped: "12a" gives 5, "0" gives 1.
void TTranPowerForm::NHComboBoxChange()
{
    if (!m_doc)
        return;
    const std::string text = NHComboBox->currentText().trimmed().toStdString();
    char* end = nullptr;
    const long n = std::strtol(text.c_str(), &end, 10);
    const long count = text.empty() || *end != 0 ? 5 : n;
    {
        const CStoreLock lock(m_tran);
        m_doc->m_powerNh = static_cast<int>(std::clamp<long>(count, 1, powercalc::kMaxHarmonics));
    }
    m_doc->Modified();
    m_doc->CalcPower();
}

// Data stored under run -1 comes first; otherwise the run now shown is used, if there is one. The
// result may be null, which callers have to allow for.
CData* TTranPowerForm::TraceData(CTrace* trace) const
{
    if (!trace)
        return nullptr;
    if (CData* own = trace->GetData(-1))
        return own;
    return m_guiTran && m_guiTran->m_shownRun >= 0 ? trace->GetData(m_guiTran->m_shownRun) : nullptr;
}

// Reads the data under the lock into members, then fills the fields from them after the lock is
// released.
void TTranPowerForm::CalcTranPower(double t1, double t2)
{
    AnsiString call;
    call.sprintf("CalcTranPower %g %g", t1, t2);
    m_calls.Record(call.str());
    // NaN for either time means there is no range to show, so the fields are emptied instead of
    // showing zeros.
    if (std::isnan(t1) || std::isnan(t2)) {
        for (QLineEdit* edit : {VRMSEdit, IRMSEdit, PowerEdit, PFEdit, THDEdit})
            edit->clear();
        THDListView->clear();
        return;
    }
    // n also bounds the loop that reads m_harm below, so the document's count is clamped again
    // here.
    const int n = m_doc ? std::clamp(m_doc->m_powerNh, 1, powercalc::kMaxHarmonics) : 1;
    m_vRms = m_iRms = m_power = 0;
    int limit = powercalc::kNoLimit;
    {
        const CStoreLock lock(m_tran);
        CTrace* v = m_traces ? m_traces->GetTraceID(m_vId) : nullptr;
        CTrace* i = m_traces ? m_traces->GetTraceID(m_iId) : nullptr;
        CTrace* h = m_traces ? m_traces->GetTraceID(m_thdId) : nullptr;
        // For an empty or reversed range the RMS values and the power stay at the zeros set above.
        if (t2 > t1) {
            if (CData* d = TraceData(h))
                powercalc::Harmonics(d, t1, t2, n, m_harm, limit);
            m_vRms = powercalc::DataRMS(TraceData(v), t1, t2);
            m_iRms = powercalc::DataRMS(TraceData(i), t1, t2);
            // The same trace in both boxes needs no second pass: its mean product with itself is
            // its RMS squared. An RMS of 3 gives a power of 9, and 9 / (3 * 3) shows a PF of 1.
            if (VComboBox->currentIndex() == IComboBox->currentIndex())
                m_power = m_vRms * m_vRms;
            else if (TraceData(v) && TraceData(i))
                powercalc::MeanPower(TraceData(v), TraceData(i), t1, t2, m_power);
        }
    }
    VRMSEdit->setText(ui::toQ(sprintf3(m_vRms, 10)));
    IRMSEdit->setText(ui::toQ(sprintf3(m_iRms, 10)));
    PowerEdit->setText(ui::toQ(sprintf3(m_power, 10)));

    m_thd = powercalc::THD(m_harm, n);
    THDListView->clear();
    for (int k = 1; k <= n; ++k) {
        auto* row = new QTreeWidgetItem(THDListView);
        // limit is the first harmonic that gets the asterisk: with limit 8 and n 10, rows 8, 9 and
        // 10 are marked. The tooltip below appears exactly when some row is marked.
        row->setText(0, QString::number(k) + (k >= limit ? QStringLiteral(" *") : QString()));
        row->setText(1, ui::toQ(sprintf3(m_harm[k - 1], 8)));
    }
    THDListView->setToolTip(n >= limit ? QString::fromLatin1(kPowerHint) : QString());
    // m_thd is a ratio and the field shows percent, so 0.05 appears as 5.
    THDEdit->setText(ui::toQ(sprintf3(100 * m_thd, 8)));
    const double product = m_vRms * m_iRms;
    // A zero RMS on either side would divide by zero, so the PF is shown as 0. The sign of the
    // power carries over to it.
    PFEdit->setText(ui::toQ(sprintf3(product > 0 ? m_power / product : 0, 8)));
}
