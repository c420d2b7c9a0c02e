// The stored runs of a result view.

#include "GuiTran.h"

#include "DocViews.h"
#include "GuiDoc.h"
#include "Modal.h"
#include "SettingsView.h"
#include "Trace.h"
#include "Tran.h"
#include "Traces.h"
#include "Utils.h"

namespace {

// Every kind of run: transient, AC, AC sweep or chirp, DC sweep.
constexpr int kGuiTranRunsAnyRun = 1 | 2 | 4 | 8;

bool IsReserved(const AnsiString& name)
{
    return name == "Run" || name == "Last";
}

// A trace of a component holds samples of the current run: an empty set,
// as a start leaves it, would make a stored run of nothing.
bool HoldsCurrentSamples(const CTraces* traces)
{
    for (int i = 0; i < traces->GetSize(); ++i) {
        const CTrace* t = traces->At(i);
        if (t->m_cmpId >= 0 && t->m_data && t->m_data->m_count > 0)
            return true;
    }
    return false;
}

}  // namespace

bool CGuiTran::AnySimRunning() const
{
    return m_doc->IsSimRunning(kGuiTranRunsAnyRun);
}

bool CGuiTran::HoldsRunData() const
{
    for (int i = 0; i < m_traces->GetSize(); ++i)
        if (const CData* d = m_traces->At(i)->m_data; d && d->m_count > 0)
            return true;
    return false;
}

bool CGuiTran::RunNameTaken(const AnsiString& name, int exceptId) const
{
    for (int i = 0; i < m_tran->GetStorageSize(); ++i) {
        const SStorage* s = m_tran->GetStorageAt(i);
        if (s->id != exceptId && s->name == name)
            return true;
    }
    return false;
}

bool CGuiTran::AskRunName(const AnsiString& first, const AnsiString& second, const AnsiString& fallback,
                          AnsiString& name, int exceptId)
{
    for (;;) {
        AnsiString entered;
        if (DocViews().RenameModal("Storage", first, second, name, entered) != ui::mrOk)
            return false;
        const AnsiString typed = entered.Trim();
        if (typed.IsEmpty())
            return false;
        // A reference "trace.run" reads the first run of a name, and "Last"
        // goes at the next start: no run may take these.
        if (!IsReserved(typed) && !RunNameTaken(typed, exceptId)) {
            name = typed;
            return true;
        }
        Err("Storage", "Name  " + typed + "  not allowed for storage");
        name = fallback;
    }
}

void CGuiTran::RunListChanged()
{
    DrawTran(true);
    InitTable();
    if (CSettingsView* settings = DocViews().Settings()) {
        settings->UpdateStorage();
        settings->UpdateTraceCheckAll();
        settings->UpdateActive();
    }
    DataChanged();
    m_doc->NewTrace(m_isTran);
    m_doc->UpdateMemoryStatus();
}

int CGuiTran::AddRunToStorage(bool doIt, const AnsiString& nameIn, bool silent)
{
    if ((IsScriptRunning() && !(doIt && silent)) || AnySimRunning())
        return -1;
    if (!m_tran->GetStorage(0) || !HoldsCurrentSamples(m_traces))
        return -1;
    if (!doIt)
        return 0;
    const int id = m_tran->GetNewStorageId();
    const AnsiString proposal = AnsiString("Run") + AnsiString(id);
    AnsiString name = nameIn.IsEmpty() ? proposal : nameIn;
    if (!silent && !AskRunName("Add run to storage", "Enter storage name:", proposal, name, -1))
        return -1;
    auto* s = new SStorage;
    s->id = id;
    s->name = name;
    s->shown = true;
    m_tran->AddStorage(s);
    m_shownRun = id;
    for (int i = 0; i < m_traces->GetSize(); ++i)
        m_traces->At(i)->AddTraceRunToStorage(id);
    DeleteEmptyStorage();
    RunListChanged();
    return m_tran->GetStorage(id) ? id : -1;
}

bool CGuiTran::RemoveStorage(bool doIt)
{
    if (IsScriptRunning() || AnySimRunning() || m_shownRun < 0)
        return false;
    if (!doIt)
        return true;
    for (int i = 0; i < m_traces->GetSize(); ++i)
        m_traces->At(i)->DeleteData(m_shownRun);
    DeleteEmptyStorage();
    RunListChanged();
    return true;
}

bool CGuiTran::DeleteAllStorage(bool doIt, bool force)
{
    if ((IsScriptRunning() && !(doIt && force)) || AnySimRunning())
        return false;
    if (!doIt)
        return m_tran->DeleteAllStorage(false);
    if (!m_tran->DeleteAllStorage(true))
        return false;
    // The selected run may have gone with the others.
    DeleteEmptyStorage();
    RunListChanged();
    return true;
}

bool CGuiTran::RenameStorage(bool doIt)
{
    if (IsScriptRunning() || AnySimRunning() || m_shownRun <= 0)
        return false;
    SStorage* s = m_tran->GetStorage(m_shownRun);
    if (!s)
        return false;
    if (!doIt)
        return true;
    // References by run name go to index form first, so that they follow
    // the run to its new name.
    for (int i = 0; i < m_traces->GetSize(); ++i)
        m_traces->At(i)->CreateTraceRecalcDependence();
    AnsiString name = s->name;
    if (!AskRunName("Rename storage " + s->name, "Enter new storage name:", s->name, name, s->id))
        return false;
    s->name = name;
    ChangeIndexToName(nullptr);
    m_doc->SetTranContMode(2);
    DataChanged();
    DrawTran(false);
    m_doc->NewTrace(m_isTran);
    InitTable();
    if (m_isTran)
        m_doc->DrawCS();
    else
        m_doc->DrawFCS();
    if (CSettingsView* settings = DocViews().Settings()) {
        settings->UpdateTraceNames();
        settings->UpdateStorage();
        settings->UpdateTraceCheckAll();
        settings->UpdateActive();
    }
    return true;
}

void CGuiTran::StoreLastRun()
{
    m_calls.Record("StoreLastRun");
    // The starts call it whenever a run holds samples; the option decides.
    if (!m_storeLast)
        return;
    // The earlier "Last" stays when no run can take its place (another
    // analysis running, nothing to keep): else both would be gone.
    if (AnySimRunning() || !m_tran->GetStorage(0) || !HoldsCurrentSamples(m_traces))
        return;
    // The earlier "Last" goes first, also while a script runs: else every
    // start of a script's runs would leave one more.
    bool removed = false;
    for (int i = 0; i < m_tran->GetStorageSize(); ++i) {
        const SStorage* s = m_tran->GetStorageAt(i);
        if (s->name != "Last")
            continue;
        for (int t = 0; t < m_traces->GetSize(); ++t)
            m_traces->At(t)->DeleteData(s->id);
        removed = true;
    }
    if (removed)
        DeleteEmptyStorage();
    AddRunToStorage(true, "Last", true);
}

void CGuiTran::CreateRun()
{
    m_calls.Record("CreateRun");
    if (SStorage* run = m_tran->GetStorage(0)) {
        run->shown = true;
        run->mark = true;
    } else {
        auto* s = new SStorage;
        s->name = "Run";
        s->mark = true;
        m_tran->InsertStorage(0, s);
    }
    if (m_shownRun != 0) {
        m_shownRun = 0;
        DrawTran(false);
    }
    if (CSettingsView* settings = DocViews().Settings())
        settings->UpdateStorage();
    InitTable();
}

void CGuiTran::DeleteEmptyStorage()
{
    m_tran->DeleteEmptyStorage();
    if (!m_tran->GetStorage(m_shownRun))
        m_shownRun = m_tran->GetStorageSize() > 0 ? m_tran->GetStorageAt(0)->id : -1;
    DocViews().UpdateStorageTab(m_doc, m_isTran);
    if (CSettingsView* settings = DocViews().Settings())
        settings->UpdateStorage();
}

const SStorage* CGuiTran::ShownStorage(int tab) const
{
    for (int i = 0, count = 0; tab >= 0 && i < m_tran->GetStorageSize(); ++i) {
        const SStorage* s = m_tran->GetStorageAt(i);
        if (s->shown && count++ == tab)
            return s;
    }
    return nullptr;
}

void CGuiTran::StorageTabSetChange(int tab)
{
    if (const SStorage* s = ShownStorage(tab))
        DrawStorage(s->id);
}

void CGuiTran::DrawStorage(int id)
{
    if (id == m_shownRun)
        return;
    m_shownRun = id;
    if (CSettingsView* settings = DocViews().Settings())
        settings->UpdateStorage();
    DrawTran(true);
    InitTable();
    DrawRunTools(false);
}
