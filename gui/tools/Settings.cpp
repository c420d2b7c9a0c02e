#include "Settings.h"

#include "GuiDoc.h"
#include "GuiTran.h"
#include "QtText.h"
#include "StoreLock.h"
#include "TabPage.h"
#include "Trace.h"
#include "TraceCheckList.h"
#include "Traces.h"
#include "TranWin.h"
#include "Utils.h"
#include "WinSettings.h"

#include <algorithm>
#include <string>

#include <QListWidget>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr int kAnyAnalysis = 0xFFFF;

}  // namespace

TSettingsForm* SettingsForm = nullptr;

TSettingsForm::TSettingsForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("SettingsForm"), QStringLiteral("Settings"), true)
{
    SetStandIn();
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    TranTabSheet = ui::AddPage(PageControl, QStringLiteral("TranTabSheet"), QStringLiteral("Transient"));
    FreqTabSheet = ui::AddPage(PageControl, QStringLiteral("FreqTabSheet"), QStringLiteral("AC"));
    AddTabSheet = ui::AddPage(PageControl, QStringLiteral("AddTabSheet"), QStringLiteral("Add"));
    TranTracesTabSheet = ui::AddPage(PageControl, QStringLiteral("TranTracesTabSheet"), QStringLiteral("Traces"));
    FreqTracesTabSheet = ui::AddPage(PageControl, QStringLiteral("FreqTracesTabSheet"), QStringLiteral("Traces"));
    TranScreenTabSheet = ui::AddPage(PageControl, QStringLiteral("TranScreenTabSheet"), QStringLiteral("Screen"));
    FreqScreenTabSheet = ui::AddPage(PageControl, QStringLiteral("FreqScreenTabSheet"), QStringLiteral("Screen"));
    CursorsTabSheet = ui::AddPage(PageControl, QStringLiteral("CursorsTabSheet"), QStringLiteral("Cursors"));
    TableTabSheet = ui::AddPage(PageControl, QStringLiteral("TableTabSheet"), QStringLiteral("Table"));
    StorageTabSheet = ui::AddPage(PageControl, QStringLiteral("StorageTabSheet"), QStringLiteral("Storage"));
    TracesCheckListBox = tracechecks::NewTraceCheckList(this, "TracesCheckListBox");
    TracesCheckListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl);
    layout->addWidget(TracesCheckListBox);
}

QWidget* TSettingsForm::SettingsPage(bool tran, int tag) const
{
    switch (tag) {
    case 1: return AddTabSheet;
    case 2: return tran ? TranTracesTabSheet : FreqTracesTabSheet;
    case 3: return tran ? TranScreenTabSheet : FreqScreenTabSheet;
    case 4: return CursorsTabSheet;
    case 5: return TableTabSheet;
    case 6: return StorageTabSheet;
    default: return tran ? TranTabSheet : FreqTabSheet;
    }
}

void TSettingsForm::InitSettings(CGuiDoc* doc, CWinSettings* settings, QWidget* page)
{
    m_doc = doc;
    m_settings = settings;
    m_tranFamily = page != FreqTracesTabSheet && page != FreqTabSheet && page != FreqScreenTabSheet;
    if (page)
        PageControl->setCurrentWidget(page);
    m_calls.Record("InitSettings");
    FillTraceList();
}

void TSettingsForm::SerializeSettings(CXMLNode* node)
{
    m_kept.Serialize(node);
}

void TSettingsForm::UpdateACSource()
{
    m_calls.Record("UpdateACSource");
}

void TSettingsForm::UpdateActive()
{
    m_calls.Record("UpdateActive");
}

void TSettingsForm::UpdateStorage()
{
    m_calls.Record("UpdateStorage");
}

void TSettingsForm::UpdateTraceCheckAll()
{
    m_calls.Record("UpdateTraceCheckAll");
}

void TSettingsForm::SelectNewTraces()
{
    m_calls.Record("SelectNewTraces");
}

void TSettingsForm::UpdateXY()
{
    m_calls.Record("UpdateXY");
}

void TSettingsForm::UpdateCursors()
{
    m_calls.Record("UpdateCursors");
}

void TSettingsForm::UpdateTableInterval()
{
    m_calls.Record("UpdateTableInterval");
}

void TSettingsForm::SetCursors(bool show)
{
    m_calls.Record(show ? "SetCursors true" : "SetCursors false");
}

void TSettingsForm::CreateSettings(QWidget* page)
{
    m_calls.Record("CreateSettings " + (page ? page->objectName().toStdString() : std::string("null")));
}

void TSettingsForm::SetCaption()
{
    m_calls.Record("SetCaption");
}

void TSettingsForm::UpdateTraceNames()
{
    m_calls.Record("UpdateTraceNames");
    if (!RowsInStep())
        return;
    CTraces* traces = BoundTraces();
    const QSignalBlocker block(TracesCheckListBox);
    for (int i = 0; i < traces->GetSize(); ++i)
        TracesCheckListBox->item(i)->setText(ui::toQ(traces->At(i)->GetTraceName()));
}

void TSettingsForm::AddTraceToData(CTrace*, bool tran)
{
    m_calls.Record(tran ? "AddTraceToData true" : "AddTraceToData false");
}

void TSettingsForm::UpdateTranTraces()
{
    m_calls.Record("UpdateTranTraces");
}

void TSettingsForm::UpdateAWList()
{
    m_calls.Record("UpdateAWList");
}

CGuiTran* TSettingsForm::BoundView() const
{
    if (!m_doc || !m_settings)
        return nullptr;
    return m_settings == m_doc->m_freqSettings ? m_doc->m_freqGuiTran : m_doc->m_tranGuiTran;
}

CTraces* TSettingsForm::BoundTraces() const
{
    CGuiTran* view = BoundView();
    return view ? view->m_traces : nullptr;
}

// ---- trace list ---------------------------------------------------------------------

void TSettingsForm::FillTraceList()
{
    const QSignalBlocker block(TracesCheckListBox);
    TracesCheckListBox->clear();
    CTraces* traces = BoundTraces();
    if (!traces)
        return;
    for (int i = 0; i < traces->GetSize(); ++i) {
        CTrace* t = traces->At(i);
        tracechecks::AddTrace(TracesCheckListBox, t, TraceCheck(t));
        TracesCheckListBox->item(i)->setSelected(t->m_selected);
    }
}

bool TSettingsForm::RowsInStep() const
{
    const CTraces* traces = BoundTraces();
    return traces && TracesCheckListBox->count() == traces->GetSize();
}

bool TSettingsForm::TraceCheck(const CTrace* trace) const
{
    const QWidget* page = PageControl->currentWidget();
    if (page == TableTabSheet)
        return trace->m_table;
    if (page == StorageTabSheet)
        return trace->m_storage;
    return m_settings && m_settings->ShowTrace(trace);
}

void TSettingsForm::SetTraceCheck(CTrace* trace, bool checked) const
{
    const CGuiTran* view = BoundView();
    const QWidget* page = PageControl->currentWidget();
    if (page == TableTabSheet) {
        trace->m_table = checked;
        if (view->m_tableGraph)
            trace->m_plot = checked;
        return;
    }
    if (page == StorageTabSheet) {
        trace->m_storage = checked;
        return;
    }
    const int kind = m_settings->m_kind;
    if (kind == 1 || kind == 9) {
        trace->m_plot = checked;
        if (view->m_tableGraph)
            trace->m_table = checked;
        return;
    }
    if (kind < 0 || kind >= 15)
        return;
    // The X-axis trace of the XY diagram is never one of its curves.
    if (kind == 3 && trace->m_xy)
        checked = false;
    const int bit = 1 << kind;
    trace->m_tools = checked ? trace->m_tools | bit : trace->m_tools & ~bit;
}

void TSettingsForm::SetTraceCheckList()
{
    m_calls.Record("SetTraceCheckList");
    if (!RowsInStep())
        return;
    CTraces* traces = BoundTraces();
    const QSignalBlocker block(TracesCheckListBox);
    for (int i = 0; i < traces->GetSize(); ++i) {
        const Qt::CheckState state = TraceCheck(traces->At(i)) ? Qt::Checked : Qt::Unchecked;
        if (TracesCheckListBox->item(i)->checkState() != state)
            TracesCheckListBox->item(i)->setCheckState(state);
    }
}

void TSettingsForm::GetTraceCheckList()
{
    m_calls.Record("GetTraceCheckList");
    CGuiTran* view = BoundView();
    if (!view || !RowsInStep())
        return;
    const CStoreLock lock(view->m_tran);
    for (int i = 0; i < view->m_traces->GetSize(); ++i) {
        CTrace* t = view->m_traces->At(i);
        t->m_selected = TracesCheckListBox->item(i)->isSelected();
        SetTraceCheck(t, tracechecks::IsChecked(TracesCheckListBox, i));
    }
    view->InitTable();
    m_doc->NewTrace(view->m_isTran);
    m_doc->m_modified = true;
}

void TSettingsForm::UpdateTraceSelection()
{
    CGuiTran* view = BoundView();
    if (!view || !RowsInStep())
        return;
    bool changed = false;
    {
        const CStoreLock lock(view->m_tran);
        for (int i = 0; i < view->m_traces->GetSize(); ++i) {
            CTrace* t = view->m_traces->At(i);
            const bool selected = TracesCheckListBox->item(i)->isSelected();
            changed = changed || t->m_selected != selected;
            t->m_selected = selected;
        }
    }
    if (changed)
        view->DrawTran(true);
}

void TSettingsForm::SelectTraces(int group, bool all)
{
    m_calls.Record("SelectTraces " + std::to_string(group));
    CTraces* traces = BoundTraces();
    if (!traces || IsScriptRunning() || !RowsInStep())
        return;
    const int active = m_doc->m_activeAW;
    for (int i = 0; i < traces->GetSize(); ++i) {
        const CTrace* t = traces->At(i);
        const bool analog = t->m_mode == tmAnalog;
        bool on;
        switch (group) {
        case 0: on = true; break;
        case 1: on = analog; break;
        case 2: on = !analog; break;
        case 3: on = analog && t->m_type == ttV; break;
        case 4: on = analog && t->m_type == ttI; break;
        case 5: on = analog && t->m_pane == active; break;
        case 6:
        case 7:
        case 8:
        case 9: on = analog && t->m_pane == group - 6; break;
        default: on = false; break;
        }
        if (!all && !(m_settings && m_settings->ShowTrace(t)))
            on = false;
        if (m_doc->m_awMaximized && analog && t->m_pane != active)
            on = false;
        TracesCheckListBox->item(i)->setSelected(on);
    }
    UpdateTraceSelection();
}

bool TSettingsForm::TracesMinus(bool doIt)
{
    CGuiTran* view = BoundView();
    if (!view || !RowsInStep() || IsScriptRunning() || m_doc->IsSimRunning(kAnyAnalysis))
        return false;
    bool any = false;
    for (int i = 0; !any && i < view->m_traces->GetSize(); ++i)
        any = view->m_traces->At(i)->m_selected;
    if (!any)
        return false;
    if (!doIt)
        return true;
    m_calls.Record("TracesMinus");
    view->DeleteSelectedTraces();
    FillTraceList();
    view->DataChanged();
    m_doc->NewTrace(view->m_isTran);
    view->DeleteEmptyStorage();
    return true;
}

void TSettingsForm::SelectOneTrace(int index, bool toggle, int page, int pane)
{
    m_calls.Record("SelectOneTrace " + std::to_string(index));
    CTraces* traces = BoundTraces();
    if (!traces || index < 0 || index >= traces->GetSize())
        return;
    if (page == 1)
        InitSettings(m_doc, m_settings, TableTabSheet);
    CTrace* hit = traces->At(index);
    if (toggle) {
        hit->m_selected = !hit->m_selected;
    } else {
        for (int i = 0; i < traces->GetSize(); ++i) {
            CTrace* t = traces->At(i);
            if (pane < 0 || (t->m_mode == tmAnalog && t->m_pane == pane))
                t->m_selected = t == hit;
        }
    }
    FillTraceList();
}

void TSettingsForm::SelectTraceRange(int group, int index, CWinSettings* settings, int pane)
{
    m_calls.Record("SelectTraceRange " + std::to_string(group) + " " + std::to_string(index));
    CTraces* traces = BoundTraces();
    if (!traces || index < 0 || index >= traces->GetSize())
        return;
    if (!settings)
        settings = m_settings;
    auto member = [&](const CTrace* t) {
        switch (group) {
        case 0: return settings ? settings->ShowTrace(t) : t->m_plot;
        case 1: return t->m_mode == tmAnalog && (pane < 0 || t->m_pane == pane);
        case 2: return t->m_mode == tmDigital || t->m_mode == tmBus;
        default: return false;
        }
    };
    // The selected member nearest to index anchors the range.
    int anchor = index;
    for (int d = 1; d < traces->GetSize(); ++d) {
        const int below = index - d, above = index + d;
        if (below >= 0 && member(traces->At(below)) && traces->At(below)->m_selected) {
            anchor = below;
            break;
        }
        if (above < traces->GetSize() && member(traces->At(above)) && traces->At(above)->m_selected) {
            anchor = above;
            break;
        }
        if (below < 0 && above >= traces->GetSize())
            break;
    }
    for (int i = std::min(anchor, index); i <= std::max(anchor, index); ++i)
        if (member(traces->At(i)) || i == index)
            traces->At(i)->m_selected = true;
    FillTraceList();
}

void TSettingsForm::TranTraceShiftExecute()
{
    m_calls.Record("TranTraceShiftExecute");
    TTranWinForm* win = m_doc ? m_doc->m_tranWin : nullptr;
    if (!win)
        return;
    win->TranCursMode(true, win->m_cursMode == 3 ? 0 : 3, nullptr);
}

void TSettingsForm::UpdateFreqTraces()
{
    m_calls.Record("UpdateFreqTraces");
}

void TSettingsForm::CreateTraceList()
{
    m_calls.Record("CreateTraceList");
    FillTraceList();
}

void TSettingsForm::UpdateTran()
{
    m_calls.Record("UpdateTran");
}

void TSettingsForm::UpdateTranHor()
{
    m_calls.Record("UpdateTranHor");
}

void TSettingsForm::UpdateFreqScreen()
{
    m_calls.Record("UpdateFreqScreen");
}

void TSettingsForm::UpdateTranScreen()
{
    m_calls.Record("UpdateTranScreen");
}

void TSettingsForm::UpdateTable()
{
    m_calls.Record("UpdateTable");
}

void TSettingsForm::SetDisabled(bool disabled)
{
    m_calls.Record(disabled ? "SetDisabled true" : "SetDisabled false");
}
