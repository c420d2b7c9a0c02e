/*
 * Builds and frees an open schematic, answers which of its simulations run, and carries changes to
 * its windows. Windows are addressed by kind number: the settings made in Construct carry it,
 * DocViews finds the window by it, and DestroyGuiDocForm empties the matching slot when the window
 * ends. Edits flow the other way, from the components through DoDotsVerifyNodes, which renumbers
 * the circuit's nodes, to the traces and tools that show them. Teardown follows a fixed order:
 * runs stop first, then windows close before the views and settings they use, and the engine
 * document is freed last.
 */
#include "GuiDoc.h"

#include "AW.h"
#include "Calc.h"
#include "CirView.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Curs.h"
#include "Doc.h"
#include "DocForm.h"
#include "DocHost.h"
#include "DocViews.h"
#include "GuiTran.h"
#include "MessageBox.h"
#include "Modal.h"
#include "Pct.h"
#include "Pcts.h"
#include "Pict.h"
#include "Preferences.h"
#include "QtText.h"
#include "SettingsView.h"
#include "Sheet.h"
#include "Sheets.h"
#include "Tran.h"
#include "Traces.h"
#include "TranCurs.h"
#include "Utils.h"
#include "WinSettings.h"
#include "xml.h"

#include <QComboBox>
#include <QDateTime>

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>
#include <unordered_set>

std::function<CDoc*()> CGuiDoc::s_newDoc;

namespace {

AnsiString NowText()
{
    return ui::fromQ(QDateTime::currentDateTime().toString(QStringLiteral("MM/dd/yyyy HH:mm:ss")));
}

// Takes the pointer by reference so that the member itself becomes null; later teardown steps and
// window callbacks that test it then see that the object is gone.
template <class T>
void FreeSettings(T*& p)
{
    delete p;
    p = nullptr;
}

}  // namespace

// C++ runs no destructor for an object whose constructor throws, so the catch block calls Destroy
// itself. That works on a half-built document because the pointers start as null, and Destroy
// passes over those Construct never reached. m_doc is set only once the engine document has proved
// whole.
CGuiDoc::CGuiDoc()
{
    CDoc* doc = s_newDoc ? s_newDoc() : new CDoc;
    if (!doc || !doc->m_cmps || !doc->m_calc || !doc->m_tran || !doc->m_freq) {
        delete doc;
        throw std::runtime_error("Cannot create new document");
    }
    m_doc = doc;
    try {
        Construct();
    } catch (...) {
        Destroy();
        throw;
    }
}

CGuiDoc::~CGuiDoc()
{
    // The shared windows let go first: their rows point into this document.
    DocViews().UnbindDoc(this);
    Destroy();
}

void CGuiDoc::Construct()
{
    m_doc->m_libraries = AppLib;
    m_doc->low = LogicalLow;
    m_doc->high = LogicalHigh;
    m_doc->thr = LogicalThreshold;

    m_title = "No title";
    m_revision = "1.0";
    m_author = DocAuthor;
    m_project = "Unknown";
    m_organization = DocOrganization;
    m_created = NowText();
    m_modifiedTime = m_created;
    m_saveOptions = SaveOptions;
    m_engNotation = CirEngNotation;

    // The number given to each CWinSettings is its window kind and must agree with the switch in
    // DestroyGuiDocForm: the settings made with 9 are the ones whose window clears m_freqWin.
    m_cirSettings = new CWinSettings(0);
    m_sheets = new CSheets(this);
    m_sheets->NewSheet();
    m_messages = new TList;

    m_tranSettings = new CWinSettings(1);
    m_labelsShow = LabelsShow;
    m_previewLeft = new CTranCurs(true);
    m_previewRight = new CTranCurs(false);
    // The list has to exist before AddAW puts the first pane into it; this first pane is what
    // keeps the list from ever being empty.
    m_awList = new TList;
    AddAW(false);

    m_tranTableSettings = new CWinSettings(2);
    m_tranTableSettings->m_floating = true;
    m_freqSettings = new CWinSettings(9);
    m_freqTableSettings = new CWinSettings(10);
    m_freqTableSettings->m_floating = true;

    m_sweepFrom = "1.0";
    m_sweepTo = "1.0";
    m_sweepStep = "0.0";
    m_undo = new CXMLNode("ZQ9_undo");

    m_csSettings = new CWinSettings(7);
    m_xySettings = new CWinSettings(3);
    m_fftSettings = new CWinSettings(6);
    m_ahSettings = new CWinSettings(5);
    m_dcSettings = new CWinSettings(14);
    m_edSettings = new CWinSettings(4);
    m_powerSettings = new CWinSettings(8);
    m_fcsSettings = new CWinSettings(13);
    m_smithSettings = new CWinSettings(11);
    m_smithVswr = "2,3,5";
    m_nySettings = new CWinSettings(12);

    m_pauseEvent = new CEvent;
    m_continueEvent = new CEvent;
    m_notifyEvent = new CEvent;
    m_finishedEvent = new CEvent;

    // The views come last, when the settings, panes and events they can reach through this
    // document are already in place.
    m_tranGuiTran = new CGuiTran(this, true);
    m_freqGuiTran = new CGuiTran(this, false);
}

// Acts only on tools that are open, so the navigation bar is left alone when there was nothing to
// close.
void CGuiDoc::CloseTranTools()
{
    // XY, ED, AH, CS, FFT and power.
    for (int kind : {3, 4, 5, 7, 6, 8})
        if (DocViews().Win(this, kind)) {
            DocViews().CloseWin(this, kind);
            if (CDocHost* host = DocHost())
                host->OutNavigationBar(false);
        }
}

void CGuiDoc::Destroy()
{
    // A run still going (an exit by command asks nothing first) would wait
    // on the events freed below.
    if (m_tranThread)
        StopTran(false);
    if (m_freqThread || m_freqSweepThread || m_freqChirpThread)
        StopFreq();
    // Set only after the runs have been stopped and before the first window goes, so that the
    // closing windows already see it.
    m_destroying = true;
    if (m_cirWin) {
        // The form is fetched while m_cirWin is still set, because CirView answers null once the
        // slot is empty. The slot is then cleared before the delete, so nothing called during the
        // form's end finds a half-destroyed window through it.
        ui::TDocForm* win = CirView()->Form();
        m_cirWin = nullptr;
        delete win;
    }
    CloseTranTools();
    CDocViews& views = DocViews();
    // DC sweep, then FCS, Smith and Nyquist.
    for (int kind : {14, 13, 11, 12}) {
        views.CloseWin(this, kind);
        if (CDocHost* host = DocHost())
            host->OutNavigationBar(false);
    }
    // The messages and settings windows must not keep a closed document.
    views.ForgetMessages(this);
    if (CSettingsView* settings = DocViews().Settings(); settings && settings->m_doc == this)
        settings->InitSettings(nullptr, nullptr, nullptr);
    FreeSettings(m_sheets);
    if (m_messages)
        ClearMessages();
    FreeSettings(m_messages);
    FreeSettings(m_undo);
    m_undoStep = nullptr;
    FreeSettings(m_pauseEvent);
    FreeSettings(m_continueEvent);
    FreeSettings(m_notifyEvent);
    FreeSettings(m_finishedEvent);
    // Holds the addresses of the members, not their values, so that FreeSettings can set the
    // members themselves to null.
    CWinSettings** toolSettings[] = {&m_csSettings,    &m_xySettings,  &m_fftSettings,   &m_ahSettings,
                                     &m_dcSettings,    &m_edSettings,  &m_powerSettings, &m_fcsSettings,
                                     &m_smithSettings, &m_nySettings};
    for (CWinSettings** s : toolSettings)
        FreeSettings(*s);
    views.SetCloseForced(this, false);
    views.CloseWin(this, 1);
    // A floating table draws from its view: it goes before the view.
    views.CloseWin(this, 2);
    FreeSettings(m_tranGuiTran);
    FreeSettings(m_tranTableSettings);
    FreeSettings(m_tranSettings);
    FreeSettings(m_previewLeft);
    FreeSettings(m_previewRight);
    if (m_awList) {
        // The list holds untyped pointers, so each pane is deleted here through its real type
        // before the list itself goes.
        for (int i = 0; i < m_awList->Count(); ++i)
            delete static_cast<CAW*>(m_awList->Items[i]);
    }
    FreeSettings(m_awList);
    // The AC windows close while their view still exists: DestroyGuiDocForm writes m_acWindowOpen
    // into it.
    views.CloseWin(this, 9);
    views.CloseWin(this, 10);
    FreeSettings(m_freqGuiTran);
    FreeSettings(m_freqTableSettings);
    FreeSettings(m_freqSettings);
    FreeSettings(m_cirSettings);
    // The engine document goes last, because the sheets, views and windows freed above point into
    // it.
    FreeSettings(m_doc);
}

// ---- running state ----------------------------------------------------------------

bool CGuiDoc::IsSimRunning(int mask)
{
    bool running = false;
    // A running flag without a thread is stale and is cleared here, so even a plain query can
    // change state. A thread with the flag off is a paused run and does not count as running. The
    // mask adds up: 6 asks for both AC kinds, and -1 sets every bit.
    if (mask & 1) {
        if (!m_tranThread)
            m_tranRunning = false;
        else if (m_tranRunning)
            running = true;
    }
    if ((mask & 2) && m_freqThread)
        running = true;
    if ((mask & 4) && (m_freqSweepThread || m_freqChirpThread))
        running = true;
    if ((mask & 8) && DocViews().DCSweepRunning(this))
        running = true;
    return running;
}

bool CGuiDoc::IsPaused() const
{
    return m_tranThread && !m_tranRunning;
}

// ---- windows ----------------------------------------------------------------------

CCirView* CGuiDoc::CirView() const
{
    // DocViews takes a pointer to a non-const document, hence the cast; the null test makes this
    // the usual way to ask whether the schematic window is open.
    return m_cirWin ? DocViews().Cir(const_cast<CGuiDoc*>(this)) : nullptr;
}

void CGuiDoc::SetCaptions()
{
    if (m_cirWin)
        CirView()->SetCaption();
    // The transient windows and tools, then the AC ones.
    for (int kind : {1, 2, 7, 3, 6, 5, 14, 4, 8, 9, 10, 13, 11, 12})
        DocViews().WinSetCaption(this, kind);
}

void CGuiDoc::NewPrefs(bool recolour)
{
    if (m_cirWin)
        CirView()->NewPrefs();
    // The two views take the new preferences before the windows that show them are told.
    m_tranGuiTran->NewPrefs(recolour);
    m_freqGuiTran->NewPrefs(recolour);
    for (int kind : {1, 9, 7, 3, 6, 5, 14, 4, 13, 11, 12})
        DocViews().WinNewPrefs(this, kind);
}

void CGuiDoc::NewTrace(bool tran)
{
    if (tran) {
        // Transient family: the graph window and the tools computed from its traces. The AC family
        // follows below, so a change in one result set leaves the other's windows alone.
        for (int kind : {1, 7, 3, 6, 5, 14, 4, 8})
            DocViews().WinNewTrace(this, kind);
        return;
    }
    for (int kind : {9, 13, 11, 12})
        DocViews().WinNewTrace(this, kind);
}

// The slot is emptied before the host hears of it, so the host's handler already finds the
// document without this window. Null settings change nothing.
void CGuiDoc::DestroyGuiDocForm(CWinSettings* settings)
{
    if (!settings)
        return;
    switch (settings->m_kind) {
    case 1: m_tranWin = nullptr; break;
    case 2: m_tranTableWin = nullptr; break;
    case 3: m_xyWin = nullptr; break;
    case 4: m_edWin = nullptr; break;
    case 5: m_ahWin = nullptr; break;
    case 6: m_fftWin = nullptr; break;
    case 7: m_csWin = nullptr; break;
    case 8: m_powerWin = nullptr; break;
    case 9:
        m_freqWin = nullptr;
        // Undoes the flag OpenFreq sets. The view is missing when construction failed before it
        // was made.
        if (m_freqGuiTran)
            m_freqGuiTran->m_acWindowOpen = false;
        break;
    case 10: m_freqTableWin = nullptr; break;
    case 11: m_smithWin = nullptr; break;
    case 12: m_nyWin = nullptr; break;
    case 13: m_fcsWin = nullptr; break;
    case 14: m_dcWin = nullptr; break;
    default: break;
    }
    if (CDocHost* host = DocHost())
        host->DestroyForm(this, settings);
}

void CGuiDoc::OpenTran(bool open, bool force)
{
    CDocViews& views = DocViews();
    if (!open) {
        // The force flag has to be set before the close, since CloseWin itself takes no such
        // argument.
        views.SetCloseForced(this, force);
        views.CloseWin(this, 1);
        return;
    }
    if (!m_tranSettings->m_floating && DocHost())
        DocHost()->Focus();
    // A window is made only for an empty slot; an open one is just restored and shown, so calling
    // this twice gives no second window.
    if (!m_tranWin) {
        if (ui::TDocForm* form = views.NewWin(this, 1, m_tranSettings))
            PlaceWindow(form, m_tranSettings);
    }
    if (ui::TDocForm* form = views.Win(this, 1)) {
        form->Restore();
        form->ShowForm();
    }
    views.DisplayStatus(this, true);
}

void CGuiDoc::OpenFreq(bool open)
{
    CDocViews& views = DocViews();
    if (!open) {
        views.CloseWin(this, 9);
        return;
    }
    if (!m_freqSettings->m_floating && DocHost())
        DocHost()->Focus();
    if (!m_freqWin) {
        ui::TDocForm* form = views.NewWin(this, 9, m_freqSettings);
        if (m_freqGuiTran)
            m_freqGuiTran->m_acWindowOpen = true;
        if (form)
            PlaceWindow(form, m_freqSettings);
    }
    if (ui::TDocForm* form = views.Win(this, 9)) {
        form->Restore();
        form->ShowForm();
    }
    views.DisplayStatus(this, false);
}

// ---- changes ----------------------------------------------------------------------

void CGuiDoc::UpdatePictVars()
{
    for (int s = 0; s < m_sheets->GetCount(); ++s) {
        CPcts* pcts = m_sheets->GetSheet(s)->m_pcts;
        for (int i = 0; i < pcts->GetSize(); ++i) {
            CPct* pct = pcts->GetAt(i);
            if (pct->GetPctType() != 1)
                continue;
            AnsiString text;
            for (int c = 0; c < m_doc->m_cmps->GetCount(); ++c) {
                CCmp* cmp = m_doc->m_cmps->GetAt(c);
                if (cmp->m_type_no != tn_var)
                    continue;
                const AnsiString value = GetMainValue(cmp, false, pct->m_value_formula);
                text += cmp->GetFullName();
                // A value that is itself a formula brings its own equals sign: "10k" for X gives
                // "X=10k", and "=2*Y" gives "X=2*Y" rather than a doubled sign.
                if (value.str().empty() || value.str()[0] != '=')
                    text += "=";
                text += value + "\r\n";
            }
            static_cast<CPict*>(pct)->m_text = text.IsEmpty() ? AnsiString("No variables") : text;
        }
    }
}

void CGuiDoc::UpdateAllTraces()
{
    for (bool tran : {true, false}) {
        CTran* store = tran ? m_doc->m_tran : m_doc->m_freq;
        // The lock covers only the trace update and is given back before any window is refreshed.
        store->Lock();
        const bool changed = store->m_traces->UpdateTraces();
        store->Unlock();
        if (!changed)
            continue;
        if (CSettingsView* settings = DocViews().Settings()) {
            settings->CreateTraceList();
            settings->UpdateActive();
        }
        NewTrace(tran);
    }
}

void CGuiDoc::SetTranContMode(int flags)
{
    // Flags gather and are never cleared here: setting 1 and then 4 leaves both, 5.
    m_doc->m_calc->cont_mask |= flags;
}

void CGuiDoc::Modified()
{
    // The caption needs redrawing only on the first change since the flag was last off, while the
    // modified time moves on with every call.
    if (!m_modified) {
        m_modified = true;
        if (m_cirWin)
            CirView()->SetCaption();
    }
    m_modifiedTime = NowText();
}

void CGuiDoc::CmpModified()
{
    // The chosen AC source may be the component that has just gone; 0 stands for no choice, so the
    // id never names a missing component.
    if (!m_doc->m_cmps->GetCmp(m_doc->id))
        m_doc->id = 0;
    if (CSettingsView* settings = DocViews().Settings())
        settings->UpdateACSource();
    UpdateAllTraces();
    if (DocViews().PowerUpdateTraceList(this)) {
        if (m_tranSettings->m_cursors)
            DocViews().CalcTranPower(this, m_tranGuiTran->m_cursor1->m_pos, m_tranGuiTran->m_cursor2->m_pos);
        else
            DocViews().CalcTranPower(this, std::nan(""), std::nan(""));
    }
}

// Rebuilds the node numbers sheet by sheet. With clearNodes, the nodes of drawn components become
// -1 and the sheets number them afresh, while undrawn components keep theirs.
void CGuiDoc::DoDotsVerifyNodes(int mode, bool clearNodes)
{
    ClearMessages();
    int node = 1;
    if (clearNodes) {
        // A component no sheet draws (a file written by hand or by another
        // program) keeps its numbers, and new ones start above them: else
        // its connections would be lost at the first run or save.
        std::unordered_set<const CCmp*> drawn;
        for (int s = 0; s < m_sheets->GetCount(); ++s) {
            CPcts* pcts = m_sheets->GetSheet(s)->m_pcts;
            for (int i = 0; i < pcts->GetSize(); ++i)
                if (const CCmp* cmp = pcts->GetAt(i)->m_cmp)
                    drawn.insert(cmp);
        }
        if (!drawn.empty()) {
            // Else a continued run would put back the numbers it renamed
            // for a subcircuit's inner ground over the ones made here.
            m_doc->m_calc->RestoreTopNodes();
            if (IsPaused())
                SetTranContMode(4);
        }
        for (int c = 0; c < m_doc->m_cmps->GetCount(); ++c) {
            CCmp* cmp = m_doc->m_cmps->GetAt(c);
            const bool kept = !drawn.count(cmp);
            for (int p = 0; p < cmp->m_node_count; ++p) {
                int& n = cmp->m_nodes[static_cast<size_t>(p)];
                // An undrawn component on nodes 3 and 7 raises the next free number from 1 to 4
                // and then to 8. The INT_MAX test keeps n + 1 from overflowing.
                if (kept)
                    node = std::max(node, n < INT_MAX ? n + 1 : n);
                else
                    n = -1;
            }
        }
    }
    for (int s = 0; s < m_sheets->GetCount(); ++s) {
        CSheet* sheet = m_sheets->GetSheet(s);
        sheet->m_pcts->Select(nullptr, nullptr, false, -1);
        // Each sheet returns the next number to use, which the following sheet starts from, so the
        // numbering runs on through the whole document.
        node = sheet->m_pcts->DotsVerifyNodes(mode, node, s, clearNodes);
    }
}

void CGuiDoc::CheckJunctions()
{
    SetTranContMode(4);
    // The repairs of the rebuild are one undo step; none leaves no step.
    StartUndo();
    DoDotsVerifyNodes(0, true);
    CleanUndo();
    if (m_cirWin)
        CirView()->DrawCir();
}

// True lets the document close. A running script, AC analysis or DC sweep refuses the close,
// whereas a transient run is stopped. That happens before the save question, so answering Cancel
// keeps the document open with the run already ended.
bool CGuiDoc::GuiDocMainCloseQuery()
{
    if (DocHost() && DocHost()->ClosingByCommand())
        return true;
    if (IsScriptRunning()) {
        Err("Close", "Cannot close: script is running");
        return false;
    }
    if (m_freqThread || m_freqSweepThread || m_freqChirpThread) {
        Err("Close", "Cannot close: simulation is running");
        return false;
    }
    if (m_tranThread) {
        StopTran(true);
    } else {
        m_tranRunning = false;
        if (IsDCSweepRunning()) {
            Err("Close", "Cannot close: simulation is running");
            return false;
        }
    }
    if (!m_modified)
        return true;
    OutBeep();
    const int answer =
        ui::MessageBox(QStringLiteral("ZQ9"),
                       ui::toQ("Do you want to save the changes you made to " + m_doc->m_doc_name + " ?"),
                       ui::kMbYesNoCancel | ui::kMbIconExclamation);
    if (answer == ui::mrNo)
        return true;
    if (answer != ui::mrYes)
        return false;
    // A save that fails or is given up keeps the document open.
    return DocHost() && DocHost()->SaveGuiDocMain(this);
}

// isCustom is answered before the test for activity, so a caller can tell a component that has
// nothing to edit from one that cannot be edited just now. A negative id means the selected
// element of the active sheet. With doIt, true means the dialog was shown, even if it was
// cancelled.
bool CGuiDoc::EditCmp(bool doIt, int id, bool option, bool* isCustom)
{
    if (isCustom)
        *isCustom = false;
    CSheet* sheet = m_sheets->GetSheet(-1);
    if (id < 0) {
        const int i = sheet ? sheet->m_pcts->GetSelectedElemLabel() : -1;
        if (i < 0)
            return false;
        id = sheet->GetPct(i)->m_id;
    }
    CCmp* cmp = m_doc->m_cmps->GetCmp(id);
    // Code, library, block and file components own a custom type without
    // the flag the drawn kinds set.
    if (!cmp || cmp->m_encrypted || !(cmp->m_custom_shape || cmp->m_custom))
        return false;
    if (isCustom)
        *isCustom = true;
    if (IsScriptRunning() || IsSimRunning(-1))
        return false;
    const bool idle = sheet && sheet->m_curs->m_mode == 0;
    if (!doIt || !idle)
        return idle;
    CDocViews& views = DocViews();
    views.ElemUpdate();
    if (views.EditCmpModal(this, cmp, option) == ui::mrOk) {
        Modified();
        SetTranContMode(4);
        // The components window's parameters are held while UpdateCustom changes the component,
        // then refreshed once by ElemUpdate.
        views.ElemHoldParams(true);
        cmp->UpdateCustom();
        views.ElemHoldParams(false);
        views.ElemUpdate();
        DoDotsVerifyNodes(0, true);
        // Comes after the renumbering, which calls Select on every sheet and so would undo a
        // selection made earlier.
        SelectCmp(id, true);
        if (m_cirWin)
            CirView()->DrawCir();
    }
    return true;
}

void CGuiDoc::SelectCmp(int id, bool select)
{
    if (!select) {
        if (CSheet* sheet = m_sheets->GetSheet(-1))
            sheet->SelectCmp(nullptr, id, false);
        return;
    }
    // Selecting goes over all sheets, since a component may have objects on several, whereas
    // deselecting above touches the active sheet only.
    for (int s = 0; s < m_sheets->GetCount(); ++s)
        m_sheets->GetSheet(s)->SelectCmp(nullptr, id, true);
    DocViews().ElemSelect(id);
    CCmp* cmp = m_doc->m_cmps->GetCmp(id);
    if (cmp && cmp->m_type_no == tn_var)
        DocViews().VarSelect(id);
}

void CGuiDoc::FillDropDownCmps(QComboBox* combo)
{
    if (IsScriptRunning())
        return;
    if (const int selected = DocViews().ElemSelectedId(); selected >= 0) {
        CCmp* cmp = m_doc->m_cmps->GetCmp(selected);
        CParam* params = cmp ? cmp->GetParamsList() : nullptr;
        // The parameter array ends with an entry whose name is null. Only formula parameters are
        // offered, written as component, dot, parameter, while variables below go in under their
        // bare names.
        for (CParam* p = params; p && p->m_name; ++p)
            if (p->m_kind == pkFormula)
                combo->addItem(ui::toQ(cmp->m_name + "." + p->m_name));
    }
    for (int c = 0; c < m_doc->m_cmps->GetCount(); ++c) {
        CCmp* cmp = m_doc->m_cmps->GetAt(c);
        if (cmp->m_type_no == tn_var)
            combo->addItem(ui::toQ(cmp->m_name));
    }
    // An empty entry stands in when there is nothing to offer, so the box is never without an
    // item. The count includes what the caller had already put in, as nothing is cleared here.
    if (combo->count() == 0)
        combo->addItem(QString());
}
