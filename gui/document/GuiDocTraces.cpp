// New traces from every source: their colour, widths, pane and scale, the
// store that takes them and the windows told; and the AC source.
#include "GuiDoc.h"

#include "Cmp.h"
#include "Cmps.h"
#include "Doc.h"
#include "DocHost.h"
#include "DocViews.h"
#include "ElemSet.h"
#include "FileDialogs.h"
#include "GuiTran.h"
#include "Preferences.h"
#include "SettingsView.h"
#include "Tran.h"
#include "Traces.h"
#include "Utils.h"
#include "globals.h"

#include <new>
#include <vector>

// Creates traces for the transient and AC stores, toggles the AC source and loads saved trace
// files. In the methods that add a trace, a transient flag picks the store and the view, and the
// settings window is switched to that family first. The store stays locked while a colour is
// chosen and the trace is added and scaled, and is unlocked before the settings window hears of
// it. NewTrace and RecalcAndDraw follow, so math is computed with the new trace already in the
// list. OpenTraces instead has the view read whole files and tells the windows once at the end.
void CGuiDoc::SettingsToFamily(bool tran)
{
    // Nothing happens when the settings window already shows this family, so adding several traces
    // in a row does not set its page up again each time.
    if (CSettingsView* settings = DocViews().Settings(); settings && settings->m_tranFamily != tran)
        settings->InitSettings(this, tran ? m_tranSettings : m_freqSettings, settings->SettingsPage(tran, 2));
}

// Draws only when RecalcMath reports true. The view of the family has to exist, since it is used
// without a test.
void CGuiDoc::RecalcAndDraw(bool tran)
{
    CGuiTran* view = tran ? m_tranGuiTran : m_freqGuiTran;
    if (view->RecalcMath())
        view->DrawTran(true);
}

// Takes the first palette colour that none of the last seven traces uses. Seven traces cover at
// most seven colours, so a palette of eight or more different ones has one free. The callers hold
// the store's lock while the list is read.
TColor CGuiDoc::GetNewTraceColor(CTran* store)
{
    CTraces* traces = store->m_traces;
    const int n = traces->GetSize();
    for (size_t i = 0; i < TranTraceColor.size(); ++i) {
        const TColor candidate = TranTraceColor[i];
        bool used = false;
        // With 10 traces this looks at positions 9 down to 3; with 4 it stops at 0.
        for (int k = n - 1; k >= 0 && k >= n - 7 && !used; --k)
            used = traces->At(k)->m_color == candidate;
        if (!used)
            return candidate;
    }
    // Reached when the recent traces use up the whole palette; the first colour is then repeated.
    return TranTraceColor[0];
}

// Fits a new analog transient trace to what is already plotted. AC and non-analog traces return
// untouched, which is why the transient store can be used below without a choice.
void CGuiDoc::SetNewTraceScale(CTrace* trace)
{
    if (!trace->m_transient || trace->m_mode != tmAnalog)
        return;
    // The active pane is the default; a source trace found in the loop may replace it.
    trace->m_pane = m_activeAW;
    CTraces* traces = m_doc->m_tran->m_traces;
    // For such a math trace m_expr can be the name of another trace, which the loop looks for.
    const bool math = trace->m_type == ttMath && trace->m_function != tfFunction;
    for (int i = 0; i < traces->GetSize(); ++i) {
        CTrace* t = traces->At(i);
        // The new trace may already be in the list, so it is skipped along with hidden and
        // non-analog ones.
        if (t == trace || !t->m_plot || t->m_mode != tmAnalog)
            continue;
        // A math trace joins the trace it is made from, in the same pane, scale and colour. The
        // loop ends here so that no later trace overrides the match.
        if (math && t->GetTraceName() == trace->m_expr) {
            trace->m_scale = t->m_scale;
            trace->m_mid = t->m_mid;
            trace->m_color = t->m_color;
            trace->m_pane = t->m_pane;
            break;
        }
        // There is no break, so the last fitting trace wins: with traces 0, 2 and 5 in the active
        // pane, the scale of 5 stays.
        if (t->m_pane == m_activeAW) {
            trace->m_scale = t->m_scale;
            trace->m_mid = t->m_mid;
        }
    }
}

// The caller has made the trace, and its m_transient decides the store. The scale is set after the
// trace is added, so a colour taken from a source trace is the one that stays.
void CGuiDoc::AddTrace(CTrace* trace, int type, int id, const AnsiString& text)
{
    const bool tran = trace->m_transient;
    SettingsToFamily(tran);
    CTran* store = tran ? m_doc->m_tran : m_doc->m_freq;
    store->Lock();
    const TColor colour = GetNewTraceColor(store);
    trace->m_width = TranLineWidth;
    trace->m_phaseWidth = TranPhaseWidth;
    store->AddTranTrace(trace, type, id, text, colour);
    SetNewTraceScale(trace);
    store->Unlock();
    if (CSettingsView* settings = DocViews().Settings())
        settings->AddTraceToData(trace, tran);
    NewTrace(tran);
    RecalcAndDraw(tran);
    SetTranContMode(2);
}

// With doIt false it only tells whether the component's model permits the trace type, so a menu
// can ask before it offers the command.
bool CGuiDoc::AddCmpTrace(bool doIt, CCmp* cmp, int type, bool tran)
{
    if (!cmp)
        return false;
    const SElemModel* model = cmp->GetModel();
    if (!model->name)
        return true;
    int bit = 0;
    switch (type) {
    case ttV:
    // Type 14 is a voltage trace shown as digital: it needs the voltage permission, is stored as
    // ttV and gets its digital mode after it has been added.
    case 14: bit = mtV; break;
    case ttI: bit = mtI; break;
    case ttP: bit = mtP; break;
    case ttS: bit = mtState; break;
    case ttVar: bit = mtVar; break;
    default: break;
    }
    // A type without a case has bit 0 and passes without a permission test.
    if (bit && !(model->trace_flags & bit))
        return false;
    if (!doIt)
        return true;
    CTran* store = tran ? m_doc->m_tran : m_doc->m_freq;
    SettingsToFamily(tran);
    store->Lock();
    auto* trace = new (std::nothrow) CTrace(store->m_traces);
    if (!trace) {
        // The lock has to be given back on this early exit too, or the store would stay locked.
        store->Unlock();
        return false;
    }
    const TColor colour = GetNewTraceColor(store);
    trace->m_color = colour;
    trace->m_width = TranLineWidth;
    trace->m_phaseWidth = TranPhaseWidth;
    SetNewTraceScale(trace);
    store->AddTranTrace(trace, type == 14 ? ttV : type, cmp->m_id, AnsiString(), colour);
    if (type == 14)
        trace->SetMode(tmDigital);
    store->m_traces->ArrangeTraces();
    store->Unlock();
    if (CSettingsView* settings = DocViews().Settings()) {
        settings->AddTraceToData(trace, tran);
        settings->CreateTraceList();
        settings->UpdateTranTraces();
        if (!tran)
            settings->UpdateFreqTraces();
    }
    NewTrace(tran);
    RecalcAndDraw(tran);
    SetTranContMode(2);
    Modified();
    return true;
}

// Adds a trace from words instead of a dialog. A refusal leaves a message through dll_add_error
// and returns null, and the name checks come before the store is locked.
CTrace* CGuiDoc::HTTPAddTrace(const AnsiString& typeWord, const AnsiString& name, bool tran)
{
    struct SWord {
        const char* word;
        int type;
        int family;  // 0 both, 1 transient, 2 AC
    };
    static const SWord words[] = {{"V", ttV, 0},        {"I", ttI, 0},         {"P", ttP, 0},
                                  {"State", ttS, 0},    {"Variable", ttVar, 1}, {"Function", ttFunction, 0},
                                  {"Data", ttData, 1},  {"Z", ttZ, 2},          {"Y", ttY, 2},
                                  {"Gamma", ttGamma, 2}, {"VSWR", ttVSWR, 2},   {"Loop", ttLoop, 2}};
    int type = -1;
    for (const SWord& w : words) {
        // Words of the other family are passed over, so "Z" on the transient side ends as a wrong
        // trace type, just like an unknown word.
        if (w.family == (tran ? 2 : 1) || typeWord.AnsiCompareIC(w.word) != 0)
            continue;
        type = w.type;
        break;
    }
    if (type < 0) {
        dll_add_error("wrong trace type");
        return nullptr;
    }
    CTran* store = tran ? m_doc->m_tran : m_doc->m_freq;
    SettingsToFamily(tran);
    // Only the document's own components: a path into a subcircuit names an
    // inner component whose id means another one of this list.
    CCmp* cmp = nullptr;
    AnsiString text;
    int id = 0;
    // This leans on the enum order, with the types up to ttVar all naming a component. Z does so
    // only when a name is given; without one it takes the last branch.
    if (type <= ttVar || (type == ttZ && !name.IsEmpty())) {
        cmp = m_doc->m_cmps->GetCmp(name);
        if (!cmp) {
            dll_add_error(("component " + name + " not found").c_str());
            return nullptr;
        }
        // Both tables are indexed by type, so ttV, ttI, ttP and ttS have to keep the values 0 to 3
        // in this order.
        static const int bits[] = {mtV, mtI, mtP, mtState};
        static const char* const refusals[] = {"V trace not allowed", "I trace not allowed", "P trace not allowed",
                                               "State trace not allowed"};
        const int flags = cmp->GetModel()->trace_flags;
        if (type <= ttS && !(flags & bits[type])) {
            dll_add_error(refusals[type]);
            return nullptr;
        }
        if (type == ttZ && !(flags & mtZ)) {
            dll_add_error("Z trace not allowed");
            return nullptr;
        }
        id = cmp->m_id;
    } else if (type == ttData) {
        text = name.IsEmpty() ? AnsiString("Data") : name;
        id = -1;
    } else {
        text = name;
    }
    store->Lock();
    auto* trace = new (std::nothrow) CTrace(store->m_traces);
    if (!trace) {
        store->Unlock();
        dll_add_error("error creating trace");
        return nullptr;
    }
    trace->m_width = TranLineWidth;
    trace->m_phaseWidth = TranPhaseWidth;
    store->AddTranTrace(trace, type, id, type == ttData ? AnsiString() : text, GetNewTraceColor(store));
    // The text of a data trace belongs in m_expr, so AddTranTrace was given an empty one and the
    // text is set afterwards.
    if (type == ttData)
        trace->m_expr = text;
    trace->m_name = AnsiString();
    SetNewTraceScale(trace);
    store->Unlock();
    if (CSettingsView* settings = DocViews().Settings())
        settings->AddTraceToData(trace, tran);
    // The settings window takes the trace with the store unlocked; the list is then locked again
    // just for the arranging.
    store->Lock();
    store->m_traces->ArrangeTraces();
    store->Unlock();
    if (CSettingsView* settings = DocViews().Settings()) {
        settings->CreateTraceList();
        if (tran)
            settings->UpdateTranTraces();
        else
            settings->UpdateFreqTraces();
    }
    NewTrace(tran);
    RecalcAndDraw(tran);
    if (tran)
        SetTranContMode(2);
    Modified();
    return trace;
}

// Toggles the AC source. isSource is filled before any check and so tells the state before the
// change, even when the component is refused.
bool CGuiDoc::SetSource(bool doIt, int id, bool* isSource)
{
    if (isSource)
        *isSource = id != 0 && m_doc->id == id;
    CCmp* cmp = m_doc->m_cmps->GetCmp(id);
    if (!cmp || !(cmp->GetModel()->trace_flags & mtACSource))
        return false;
    if (!doIt)
        return true;
    // Choosing the present source again clears it: with 5 stored, 5 gives 0 and 8 gives 8.
    m_doc->id = m_doc->id == id ? 0 : id;
    if (CSettingsView* settings = DocViews().Settings())
        settings->UpdateACSource();
    return true;
}

void CGuiDoc::OpenTraces(CTran* store, const AnsiString& fileName)
{
    const bool tran = store == m_doc->m_tran;
    if (tran)
        OpenTran(true, false);
    else
        OpenFreq(true);
    // Read only after the window has been opened, because opening may be what creates the view.
    CGuiTran* view = tran ? m_tranGuiTran : m_freqGuiTran;
    std::vector<AnsiString> files;
    if (!fileName.IsEmpty()) {
        files.push_back(fileName);
    } else if (DocHost()) {
        ui::TOpenDialog& dialog = DocHost()->TracesOpenDialog();
        dialog.Title = tran ? "Open transient data" : "Open AC data";
        dialog.Filter = tran ? "Transient data (*.zqt)|*.zqt|All files (*.*)|*.*" : "AC data (*.zqf)|*.zqf|All files (*.*)|*.*";
        dialog.DefaultExt = tran ? "zqt" : "zqf";
        dialog.Options |= ui::ofAllowMultiSelect | ui::ofFileMustExist;
        // Cancelling ends here with the graph window already open and no data changed.
        if (!dialog.Execute())
            return;
        for (int i = 0; i < dialog.Files.Count(); ++i)
            files.push_back(dialog.Files.Strings[i]);
    }
    AnsiString failed;
    for (const AnsiString& file : files)
        if (!view->OpenTraces(file)) {
            // The first file that fails ends the loop. Those read before it stay loaded, and the
            // message waits until the windows have been told of them.
            failed = file;
            break;
        }
    if (CSettingsView* settings = DocViews().Settings())
        settings->SelectNewTraces();
    view->DataChanged();
    NewTrace(true);
    for (int kind : {9, 11, 12, 13})
        DocViews().WinNewTrace(this, kind);
    SetTranContMode(2);
    UpdateMemoryStatus();
    if (!failed.IsEmpty())
        Err("Open", "Can't open the file, or wrong file format:\n" + failed);
}
