#include "Settings.h"

#include "GuiDoc.h"
#include "GuiTran.h"
#include "TabPage.h"
#include "Trace.h"
#include "Traces.h"
#include "TranWin.h"
#include "WinSettings.h"

#include <algorithm>
#include <string>

#include <QTabWidget>
#include <QVBoxLayout>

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
    (new QVBoxLayout(this))->addWidget(PageControl);
}

void TSettingsForm::InitSettings(CGuiDoc* doc, CWinSettings* settings, QWidget* page)
{
    m_doc = doc;
    m_settings = settings;
    m_tranFamily = page != FreqTracesTabSheet && page != FreqTabSheet && page != FreqScreenTabSheet;
    if (page)
        PageControl->setCurrentWidget(page);
    m_calls.Record("InitSettings");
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

CTraces* TSettingsForm::BoundTraces() const
{
    if (!m_doc || !m_settings)
        return nullptr;
    CGuiTran* view = m_settings == m_doc->m_freqSettings ? m_doc->m_freqGuiTran : m_doc->m_tranGuiTran;
    return view ? view->m_traces : nullptr;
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
        return;
    }
    for (int i = 0; i < traces->GetSize(); ++i) {
        CTrace* t = traces->At(i);
        if (pane < 0 || (t->m_mode == tmAnalog && t->m_pane == pane))
            t->m_selected = t == hit;
    }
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
}

void TSettingsForm::TranTraceShiftExecute()
{
    m_calls.Record("TranTraceShiftExecute");
    TTranWinForm* win = m_doc ? m_doc->m_tranWin : nullptr;
    if (!win)
        return;
    win->m_cursMode = win->m_cursMode == 3 ? 0 : 3;
    win->UpdateMouseStatus(win->GetMousePos());
}

void TSettingsForm::UpdateFreqTraces()
{
    m_calls.Record("UpdateFreqTraces");
}

void TSettingsForm::CreateTraceList()
{
    m_calls.Record("CreateTraceList");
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
