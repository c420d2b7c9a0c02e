/*
 * Holds one analysis's traces together with the records of its stored runs, and guards them with a
 * lock that counts nesting. BindTraces prepares the traces before a run; AddTranPoint and
 * AddTranDCPoint then extend them in calculation order. A stored run is a record here plus data
 * sets in the traces that share its id, so the clean-up methods compare the two.
 */
#include "Tran.h"

#include "Cmp.h"
#include "Cmps.h"
#include "DocBase.h"
#include "Traces.h"
#include "xml.h"

#include <algorithm>

namespace {

// Releases the lock on every way out of a scope. Copying is barred because two copies would unlock
// twice.
class CLocked {
public:
    explicit CLocked(CTran& tran) : m_tran(tran) { m_tran.Lock(); }
    ~CLocked() { m_tran.Unlock(); }
    CLocked(const CLocked&) = delete;
    CLocked& operator=(const CLocked&) = delete;

private:
    CTran& m_tran;
};

}  // namespace

// Passing this so early works because the CTraces constructor only stores the pointer.
CTran::CTran(CDocBase* doc, bool transient) : m_doc(doc), m_transient(transient), m_traces(new CTraces(this)) {}

CTran::~CTran()
{
    for (int i = 0; i < m_storage.Count(); ++i)
        delete GetStorageAt(i);
    m_storage.Clear();
    delete m_traces;
}

void CTran::ClearRunData()
{
    if (m_traces)
        m_traces->CreateRunData(true);
}

AnsiString CTran::BindTraces(CCalc* calc)
{
    if (!m_traces)
        return AnsiString();
    Lock();
    // Both steps share one lock, so a thread that takes the lock does not find traces bound but
    // not yet ordered.
    m_traces->InitTraces(calc);
    AnsiString text = m_traces->CreateRecalcOrder();
    Unlock();
    return text;
}

void CTran::Lock()
{
#ifdef ZQ9_PROGRAM_BUILD
    // m_depth is changed only while the lock is held. The outermost call records the owner; nested
    // ones just count.
    m_lock.Acquire();
    if (m_depth++ == 0)
        m_owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
#endif
}

void CTran::Unlock()
{
#ifdef ZQ9_PROGRAM_BUILD
    // The owner is cleared before the release; done afterwards, it could wipe out the id of the
    // next holder.
    if (--m_depth == 0)
        m_owner.store(std::thread::id(), std::memory_order_relaxed);
    m_lock.Release();
#endif
}

int CTran::LockDepth() const
{
#ifdef ZQ9_PROGRAM_BUILD
    // Only the holder finds itself as owner, and only it writes the count.
    if (m_owner.load(std::memory_order_relaxed) == std::this_thread::get_id())
        return m_depth;
#endif
    return 0;
}

bool CTran::SerializeTran(CXMLNode* node, bool withData)
{
    if (!node)
        return false;
    if (CXMLNode* traces = node->Node("Traces"))
        m_traces->SerializeTraces(traces, withData);
    return true;
}

void CTran::AddTranTrace(CTrace* trace, int type, int componentId, const AnsiString& text, TColor colour)
{
    if (!trace)
        return;
    trace->m_type = type;
    trace->m_acOutput = acMagPhase;
    trace->m_cmpId = 0;
    trace->SetMode(tmAnalog);
    // A positive id outranks the type. If the component is not found, the expression stays as it
    // was; an expression R1 with text 2 gives the name R1_2.
    if (componentId > 0) {
        trace->m_cmpId = componentId;
        CCmp* cmp = m_doc && m_doc->m_cmps ? m_doc->m_cmps->GetCmp(componentId) : nullptr;
        if (cmp)
            trace->SetTraceExpr(cmp->m_name);
        if (!text.IsEmpty())
            trace->m_name = trace->m_expr + "_" + text;
    } else if (type == ttData) {
        // Takes the lowest free number: with Data1 and Data3 present, the new trace becomes Data2.
        for (int k = 1;; ++k) {
            const AnsiString expr = "Data" + AnsiString(k);
            bool used = false;
            for (int i = 0; i < m_traces->GetSize() && !used; ++i)
                used = m_traces->At(i)->m_expr == expr;
            if (!used) {
                trace->m_expr = expr;
                break;
            }
        }
        trace->m_cmpId = -1;
    } else if (componentId == -1) {
        trace->m_cmpId = -1;
        trace->m_expr = text;
    } else {
        switch (type) {
        case ttZ: trace->m_expr = "Z"; break;
        case ttY: trace->m_expr = "Y"; break;
        case ttGamma: trace->m_expr = "Gamma"; break;
        case ttVSWR: trace->m_expr = "VSWR"; break;
        case ttLoop: trace->m_expr = "Open loop"; break;
        case ttScope: trace->m_expr = "Scope"; break;
        case ttFunction:
        case ttMath: trace->m_expr = text; break;
        default: break;
        }
    }
    trace->m_color = colour;
    trace->m_selected = true;
    m_traces->AddToTraces(trace);
    // All flags are cleared first and the new trace's is set last, so it ends up as the only one
    // marked as changed.
    m_traces->SetChanged(false);
    m_traces->ArrangeTraces();
    trace->m_changed = true;
}

bool CTran::AddTranPoint(bool replace)
{
    // Calculation order puts referenced traces first, so their new point is there when a dependent
    // trace needs it.
    CLocked locked(*this);
    bool ok = true;
    for (int j = 0; j < m_traces->GetSize(); ++j) {
        CTrace* t = m_traces->GetTraceAtCalcOrder(j);
        // The call stands before "&& ok", so one failing trace does not keep the others from
        // getting their point.
        if (t && t->m_cmpId >= 0)
            ok = t->TraceAddTranPoint(replace) && ok;
    }
    return ok;
}

// Same walk as AddTranPoint, but without taking the lock here.
bool CTran::AddTranDCPoint(int i)
{
    bool ok = true;
    for (int j = 0; j < m_traces->GetSize(); ++j) {
        CTrace* t = m_traces->GetTraceAtCalcOrder(j);
        if (t && t->m_cmpId >= 0)
            ok = t->TraceAddDCPoint(i) && ok;
    }
    return ok;
}

// ---- stored runs --------------------------------------------------------------

SStorage* CTran::GetStorageAt(int i) const
{
    return i >= 0 && i < m_storage.Count() ? static_cast<SStorage*>(m_storage.Items[i]) : nullptr;
}

SStorage* CTran::GetStorage(int id) const
{
    for (int i = 0; i < m_storage.Count(); ++i)
        if (GetStorageAt(i)->id == id)
            return GetStorageAt(i);
    return nullptr;
}

// Maps a list position to a run id, not counting a record with id 0: with ids 0, 3, 5, position 1
// gives 5. A negative position means the current run, 0; past the end gives -2.
int CTran::GetStorageId(int i, const CTrace* trace) const
{
    if (trace && trace->m_type == ttData)
        return -1;
    if (i < 0)
        return 0;
    for (int k = 0; k < m_storage.Count(); ++k) {
        const int id = GetStorageAt(k)->id;
        if (id != 0 && i-- == 0)
            return id;
    }
    return -2;
}

// One above the highest id, so gaps are not reused and 0 is not handed out; an empty list gives 1.
int CTran::GetNewStorageId() const
{
    int id = 0;
    for (int i = 0; i < m_storage.Count(); ++i)
        id = std::max(id, GetStorageAt(i)->id);
    return id + 1;
}

void CTran::AddStorage(SStorage* s)
{
    if (s)
        m_storage.Add(s);
}

void CTran::InsertStorage(int i, SStorage* s)
{
    if (s)
        m_storage.Insert(std::clamp(i, 0, m_storage.Count()), s);
}

// Removes the list entry only; the record itself is not freed, unlike in DeleteEmptyStorage.
void CTran::DeleteStorage(int i)
{
    if (GetStorageAt(i))
        m_storage.Delete(i);
}

void CTran::ExchangeStorage(int i, int j)
{
    if (GetStorageAt(i) && GetStorageAt(j))
        m_storage.Exchange(i, j);
}

void CTran::DeleteEmptyStorage()
{
    // Marks the records that a data set still refers to, then frees the rest. Traces with a
    // negative component id do not keep a run alive.
    for (int i = 0; i < m_storage.Count(); ++i)
        GetStorageAt(i)->mark = false;
    for (int i = 0; i < m_traces->GetSize(); ++i) {
        const CTrace* t = m_traces->At(i);
        if (t->m_cmpId < 0)
            continue;
        for (int j = 0; j < t->GetDataSize(); ++j)
            if (SStorage* s = GetStorage(t->GetDataAt(j)->m_runId))
                s->mark = true;
    }
    // Going backwards keeps the indexes still to be visited valid after a deletion.
    for (int i = m_storage.Count() - 1; i >= 0; --i) {
        SStorage* s = GetStorageAt(i);
        if (!s->mark) {
            m_storage.Delete(i);
            delete s;
        }
    }
}

bool CTran::DeleteAllStorage(bool doIt)
{
    if (doIt) {
        for (int i = 0; i < m_traces->GetSize(); ++i)
            m_traces->At(i)->DeleteData(-2);
        DeleteEmptyStorage();
        return true;
    }
    if (m_storage.Count() == 0)
        return false;
    // Without doIt this only asks whether there is anything to delete; a record with id 0 alone
    // does not count.
    if (GetStorage(0))
        return m_storage.Count() > 1;
    return true;
}
