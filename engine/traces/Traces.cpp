/*
 * Keeps an owning list of traces along with two views of it: a calculation order, held as list
 * positions, and the order in which traces were last read from a file. Every change to the list's
 * content or sequence drops the calculation order, and stepping then follows list order until
 * CreateRecalcOrder succeeds again. Before a run, InitTraces binds the traces and
 * CreateRecalcOrder sorts them. Loading takes two passes: SerializeTraces builds the traces and
 * their queues of announced data sets, then OpenTraceData fills those sets from the binary part.
 * Saving mirrors this with SerializeTraces and SaveTracesData, which must walk traces and data
 * sets in the same order.
 */
#include "Traces.h"

#include "Cmp.h"
#include "Cmps.h"
#include "DocBase.h"
#include "ElemSet.h"
#include "Tran.h"
#include "globals.h"
#include "xml.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include <sys/stat.h>

namespace {


// Bus traces count as digital wherever display order or panes are concerned.
bool is_digital(const CTrace* t)
{
    return t->m_mode == tmDigital || t->m_mode == tmBus;
}

}  // namespace

CTraces::CTraces(CTran* tran) : m_tran(tran) {}

CTraces::~CTraces()
{
    ClearTraces();
}

// ---- the list -------------------------------------------------------------------

CTrace* CTraces::GetAt(int i)
{
    return At(i);
}

// m_order holds list positions, so an insertion, removal or swap would make its entries point at
// the wrong traces.
void CTraces::DropOrder()
{
    m_order.clear();
    m_hasOrder = false;
}

void CTraces::Add(CTrace* trace)
{
    if (!trace)
        return;
    m_traces.Add(trace);
    DropOrder();
}

// The index is clamped and the one really used is returned: with three traces, 7 appends at 3. The
// trace must not be null, as the other methods use list entries without a test.
int CTraces::InsertToTraces(int i, CTrace* trace)
{
    i = std::clamp(i, 0, m_traces.Count());
    m_traces.Insert(i, trace);
    DropOrder();
    return i;
}

// Returns the new index, or -1 for null. With one digital trace followed by two analog ones, a new
// digital trace lands at 1; with no analog trace in the list it is appended.
int CTraces::AddToTraces(CTrace* trace)
{
    if (!trace)
        return -1;
    if (is_digital(trace)) {
        trace->m_pane = 0;
        for (int i = 0; i < GetSize(); ++i)
            if (!is_digital(At(i)))
                return InsertToTraces(i, trace);
    }
    Add(trace);
    return GetSize() - 1;
}

// The trace leaves m_readOrder as well, or OpenTraceData would later compare against a freed
// pointer. An index outside the list does nothing.
void CTraces::RemoveTraceAt(int i)
{
    CTrace* t = At(i);
    if (!t)
        return;
    m_readOrder.erase(std::remove(m_readOrder.begin(), m_readOrder.end(), t), m_readOrder.end());
    delete t;
    m_traces.Delete(i);
    DropOrder();
}

// The caller owns the returned trace. It is taken out of m_readOrder too, so samples read later no
// longer reach it.
CTrace* CTraces::DetachTraceAt(int i)
{
    CTrace* t = At(i);
    if (!t)
        return nullptr;
    m_readOrder.erase(std::remove(m_readOrder.begin(), m_readOrder.end(), t), m_readOrder.end());
    m_traces.Delete(i);
    DropOrder();
    return t;
}

void CTraces::ClearTraces()
{
    for (int i = 0; i < GetSize(); ++i)
        delete At(i);
    m_traces.Clear();
    m_readOrder.clear();
    DropOrder();
}

void CTraces::SwapTraces(int i, int j)
{
    if (!At(i) || !At(j))
        return;
    m_traces.Exchange(i, j);
    DropOrder();
}

// A stable partition: both groups keep their inner order. For A1 D1 A2 D2, insert starts at 0; D1
// moves there, then D2 moves to 1, giving D1 D2 A1 A2. Moving an entry from i to a lower place
// leaves those after i where they are, so the loop can go on with the next index.
bool CTraces::ArrangeTraces()
{
    int insert = -1;
    bool moved = false;
    for (int i = 0; i < GetSize(); ++i) {
        CTrace* t = At(i);
        if (!is_digital(t)) {
            if (insert < 0)
                insert = i;
            continue;
        }
        if (insert >= 0) {
            m_traces.Delete(i);
            m_traces.Insert(insert++, t);
            moved = true;
        }
    }
    if (moved)
        DropOrder();
    return moved;
}

int CTraces::IndexOfTrace(const CTrace* trace) const
{
    return trace ? m_traces.IndexOf(trace) : -1;
}

CTrace* CTraces::GetTraceHandle(int handle) const
{
    for (int i = 0; i < GetSize(); ++i)
        if (At(i)->m_handle == handle)
            return At(i);
    return nullptr;
}

CTrace* CTraces::GetTraceID(int id) const
{
    for (int i = 0; i < GetSize(); ++i)
        if (At(i)->m_id == id)
            return At(i);
    return nullptr;
}

CTrace* CTraces::GetXYTrace() const
{
    for (int i = 0; i < GetSize(); ++i)
        if (At(i)->m_xy)
            return At(i);
    return nullptr;
}

CTrace* CTraces::GetPreviewTrace() const
{
    for (int i = 0; i < GetSize(); ++i)
        if (At(i)->m_preview)
            return At(i);
    return nullptr;
}

// Turns a position among the plotted traces into a list index. The plot test comes first, so
// hidden traces do not use up k: with a hidden trace followed by two plotted ones, k = 1 gives
// index 2. A negative or too large k gives -1.
int CTraces::GetLegendTrace(int k) const
{
    for (int i = 0; i < GetSize(); ++i)
        if (At(i)->m_plot && k-- == 0)
            return i;
    return -1;
}

// A negative pane counts the whole list. A given pane counts analog traces only, so digital
// traces, which AddToTraces puts in pane 0, do not add to that pane's count.
int CTraces::GetSelectedCount(int pane) const
{
    int n = 0;
    for (int i = 0; i < GetSize(); ++i) {
        const CTrace* t = At(i);
        if (t->m_selected && (pane < 0 || (!is_digital(t) && t->m_pane == pane)))
            ++n;
    }
    return n;
}

// Null both when nothing is selected and when more than one trace is; the pane is treated as in
// GetSelectedCount.
CTrace* CTraces::GetOneSelected(int pane) const
{
    CTrace* found = nullptr;
    for (int i = 0; i < GetSize(); ++i) {
        CTrace* t = At(i);
        if (t->m_selected && (pane < 0 || (!is_digital(t) && t->m_pane == pane))) {
            if (found)
                return nullptr;
            found = t;
        }
    }
    return found;
}

void CTraces::SetChanged(bool changed)
{
    for (int i = 0; i < GetSize(); ++i)
        At(i)->m_changed = changed;
}

void CTraces::ClearTracesFastDisplay()
{
    for (int i = 0; i < GetSize(); ++i)
        At(i)->ClearTraceFastDisplay();
}

// The array needs room for GetSize() + 1 entries, the last being the terminator that
// SetTraceScales looks for.
void CTraces::GetTraceScales(STraceScale* out) const
{
    if (!out)
        return;
    for (int i = 0; i < GetSize(); ++i)
        out[i] = {At(i)->m_id, At(i)->m_scale, At(i)->m_mid};
    out[GetSize()] = {0, 0, 0};
}

// Traces are matched by id, not by position, so a snapshot still applies after reordering, and
// entries for traces removed since are passed over. Any id below 1 ends the array.
void CTraces::SetTraceScales(const STraceScale* in)
{
    for (; in && in->id >= 1; ++in) {
        if (CTrace* t = GetTraceID(in->id)) {
            t->m_scale = in->scale;
            t->m_mid = in->mid;
        }
    }
}

// ---- finding and values -------------------------------------------------------------

CTrace* CTraces::FindTrace(const AnsiString& name_in, int& part, bool keepQuotes)
{
    if (name_in.IsEmpty())
        return nullptr;
    AnsiString name = name_in;
    // AnsiString counts from 1. The last character is taken as the closing quote: a quoted V1 has
    // length 4, and two characters from position 2 are kept.
    if (!keepQuotes && name[1] == '"')
        name = name.SubString(2, name.Length() - 2);
    static const char* const actypes[] = {"", ".phase"};
    // The ".phase" form is tried only in an AC list, where "V1.phase" finds V1 with part 1 and
    // "V1" finds it with part 0. When nothing matches, part is left untouched.
    const int suffixes = m_tran && !m_tran->m_transient ? 2 : 1;
    for (int i = 0; i < GetSize(); ++i) {
        const AnsiString shown = At(i)->GetTraceName();
        for (int s = 0; s < suffixes; ++s) {
            if (IsSame(shown + actypes[s], name)) {
                part = s;
                return At(i);
            }
        }
    }
    return nullptr;
}

bool CTraces::GetValue(const AnsiString& name, double* value, bool* ok)
{
    // These names are tested before the traces, so they win over a trace of the same name. With
    // left at 2 and right at 5, delta is 3.
    if (IsSame(name, "left") || IsSame(name, "right") || IsSame(name, "delta")) {
        *value = IsSame(name, "left") ? m_left : IsSame(name, "right") ? m_right : m_right - m_left;
        *ok = true;
        return true;
    }
    // The result says whether the name belongs to this list, while *ok reports separately on the
    // value. False leaves both outputs unset.
    AnsiString trace, property;
    parse_name(name, trace, property);
    if (trace.IsEmpty() || IsEmpty())
        return false;
    for (int i = 0; i < GetSize(); ++i)
        if (IsSame(At(i)->GetTraceName(), trace))
            return At(i)->GetTraceValue(property, m_valuesRun, value, ok);
    return false;
}

// A trace that is found but has no current data still gives true, with *ok false and the two
// values untouched; false means that no trace has the name.
bool CTraces::GetACValue(const AnsiString& name, double* magnitude, double* phase, bool* ok)
{
    for (int i = 0; i < GetSize(); ++i) {
        CTrace* t = At(i);
        if (!IsSame(t->GetTraceName(), name))
            continue;
        if (t->m_data) {
            *magnitude = t->m_data->m_acMag;
            *phase = t->m_data->m_acPhase;
            *ok = true;
        } else {
            *ok = false;
        }
        return true;
    }
    return false;
}

// ---- runs ---------------------------------------------------------------------------

void CTraces::InitTraces(CCalc* calc)
{
    CDocBase* doc = m_tran ? m_tran->m_doc : nullptr;
    CCmps* cmps = doc ? doc->m_cmps : nullptr;
    // The component named by the document's id, handed to circuit-wide traces below; null when the
    // id is 0.
    CCmp* source = cmps && doc->id ? cmps->GetCmp(doc->id) : nullptr;
    for (int i = 0; i < GetSize(); ++i) {
        CTrace* t = At(i);
        if (t->m_cmpId == 0) {
            // Id 0 belongs to no component. The range test relies on the types from ttZ to ttLoop
            // being consecutive codes; a type inserted between them would get the source as well.
            if (t->m_type >= ttZ && t->m_type <= ttLoop)
                t->InitTrace(calc, source, true);
            else
                t->InitTrace(calc, nullptr, false);
        } else if (t->m_cmpId > 0) {
            t->InitTrace(calc, cmps ? cmps->GetCmp(t->m_cmpId) : nullptr, false);
        } else {
            t->InitTrace(calc, nullptr, false);
        }
    }
}

// Imported data (negative id) must survive a new run, and scope traces are emptied separately by
// ClearScopeData.
void CTraces::CreateRunData(bool clear)
{
    for (int i = 0; i < GetSize(); ++i)
        if (At(i)->m_cmpId >= 0 && At(i)->m_type != ttScope)
            At(i)->CreateRunData(clear);
}

void CTraces::ClearScopeData()
{
    for (int i = 0; i < GetSize(); ++i) {
        CTrace* t = At(i);
        if (t->m_type == ttScope && t->m_cmpId >= 0 && t->m_data)
            t->m_data->ClearData();
    }
}

// Only traces tied to a component are checked. If the component is gone, or the trace's type is
// not in the switch, the trace is deleted. The index stays put after a removal because the next
// trace has moved into its place.
bool CTraces::UpdateTraces()
{
    CCmps* cmps = m_tran && m_tran->m_doc ? m_tran->m_doc->m_cmps : nullptr;
    bool removed = false;
    for (int i = 0; i < GetSize();) {
        CTrace* t = At(i);
        if (t->m_cmpId > 0) {
            CCmp* c = cmps ? cmps->GetCmp(t->m_cmpId) : nullptr;
            bool keep = false;
            if (c) {
                const int flags = c->GetModel()->trace_flags;
                switch (t->m_type) {
                case ttV: keep = flags & mtV; break;
                case ttI: keep = flags & mtI; break;
                case ttP: keep = flags & mtP; break;
                case ttS: keep = flags & mtState; break;
                case ttVar: keep = flags & mtVar; break;
                case ttZ: keep = true; break;
                default: break;
                }
            }
            if (!keep) {
                RemoveTraceAt(i);
                removed = true;
                continue;
            }
        }
        ++i;
    }
    return removed;
}

// Collects the components of the impedance traces, each once, however many traces share it.
void CTraces::FillACSourceList(TList* list)
{
    CCmps* cmps = m_tran && m_tran->m_doc ? m_tran->m_doc->m_cmps : nullptr;
    if (!list || !cmps)
        return;
    for (int i = 0; i < GetSize(); ++i) {
        const CTrace* t = At(i);
        if (t->m_type != ttZ || t->m_cmpId <= 0)
            continue;
        CCmp* c = cmps->GetCmp(t->m_cmpId);
        if (c && list->IndexOf(c) < 0)
            list->Add(c);
    }
}

AnsiString CTraces::CreateRecalcOrder()
{
    // Dependencies are gathered for the whole list before any number is given, because
    // GetTraceCalculationOrder is then run from each trace with one shared counter. It fails on a
    // circular reference.
    const int n = GetSize();
    for (int i = 0; i < n; ++i)
        At(i)->CreateTraceRecalcDependence();
    DropOrder();
    for (int i = 0; i < n; ++i)
        At(i)->m_calcOrder = -1;
    int next = 0;
    for (int i = 0; i < n; ++i)
        if (!At(i)->GetTraceCalculationOrder(At(i), next))
            return "Trace " + At(i)->GetTraceName() + ": circular reference";
    // Turns "trace to step" into "step to trace": steps 2, 0, 1 for traces 0, 1, 2 become the
    // order 1, 2, 0. A slot still at -1 means that a step is missing or was given twice, and
    // m_order is then not set.
    std::vector<int> order(static_cast<size_t>(n), -1);
    for (int i = 0; i < n; ++i) {
        const int c = At(i)->m_calcOrder;
        if (c >= 0 && c < n)
            order[static_cast<size_t>(c)] = i;
    }
    if (std::find(order.begin(), order.end(), -1) != order.end())
        return "Error creating recalculation order";
    m_order = std::move(order);
    m_hasOrder = true;
    return AnsiString();
}

namespace {
// The smallest (or largest) finite extent over the plotted traces that hold
// a data set.
double time_extent(const CTraces& l, bool largest)
{
    // NaN stands for "nothing found yet", so the first finite extent is taken without comparison,
    // and it is also the result when no plotted trace has a usable one.
    double best = kNaN;
    for (int i = 0; i < l.GetSize(); ++i) {
        const CTrace* t = l.At(i);
        if (!t->m_plot || t->GetDataSize() == 0)
            continue;
        const double v = largest ? t->GetMaxT() : t->GetMinT();
        if (IsGood(v) && (std::isnan(best) || (largest ? v > best : v < best)))
            best = v;
    }
    return best;
}
}  // namespace

double CTraces::GetMinT() const
{
    return time_extent(*this, false);
}

double CTraces::GetMaxT() const
{
    return time_extent(*this, true);
}

// ---- files ----------------------------------------------------------------------------

bool CTraces::SerializeTraces(CXMLNode* node, bool withData)
{
    if (!node)
        return false;
    if (!node->m_store) {
        // Read traces are appended to those already in the list. They go in with Add, not
        // AddToTraces, and m_readOrder records the file order before ArrangeTraces changes it.
        // Data lists are read wherever present; withData matters only for writing.
        m_readOrder.clear();
        for (int i = 0; i < node->GetNodeCount(); ++i) {
            CTrace* t = new (std::nothrow) CTrace(this);
            if (!t)
                break;
            t->SerializeTrace(node->GetNode(i), true);
            Add(t);
            m_readOrder.push_back(t);
        }
        ArrangeTraces();
        return true;
    }
    for (int i = 0; i < GetSize(); ++i) {
        CTrace* t = At(i);
        // Without samples, data that belongs to no run has nothing to keep;
        // FFT copies are made again from their sources.
        if (t->m_type != ttFFT && (withData || t->m_cmpId >= 0))
            t->SerializeTrace(node->CreateNode("Trace"), withData);
    }
    return true;
}

// The samples carry no marks of their own, so this walk must match the order of the descriptions
// exactly.
bool CTraces::SaveTracesData(FILE* file)
{
    if (!file)
        return false;
    for (int i = 0; i < GetSize(); ++i) {
        const CTrace* t = At(i);
        // The same traces whose data sets the descriptions list.
        if ((t->m_type == ttMath && t->m_cmpId != -1) || t->m_type == ttFFT)
            continue;
        for (int j = 0; j < t->GetDataSize(); ++j)
            if (!t->GetDataAt(j)->Save(file))
                return false;
    }
    return true;
}

bool CTraces::OpenTraceData(const AnsiString& path, int64_t* offset)
{
    if (IsEmpty())
        return true;
    if (!offset)
        return false;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    // The count includes the NUL: 120 bytes of text give offset 121, the first binary byte, where
    // the stream already stands.
    if (*offset == 0) {
        int64_t n = 0;
        for (int c; (c = std::getc(f)) != EOF;) {
            ++n;
            if (c == 0)
                break;
        }
        *offset = n;
    } else if (fseeko(f, static_cast<off_t>(*offset), SEEK_SET) != 0) {
        std::fclose(f);
        return false;
    }
    struct stat st;
    // If the size cannot be had it counts as 0, and stepping over samples then fails instead of
    // running on.
    const int64_t file_size = fstat(fileno(f), &st) == 0 ? static_cast<int64_t>(st.st_size) : 0;

    // The samples follow in the order the descriptions were read, which the
    // display order may have changed since.
    std::vector<CTrace*> traces;
    // Only traces still in the list are used; with no recorded order the list's own order serves.
    for (CTrace* t : m_readOrder)
        if (IndexOfTrace(t) >= 0)
            traces.push_back(t);
    if (traces.empty())
        for (int i = 0; i < GetSize(); ++i)
            traces.push_back(At(i));

    bool ok = true;
    for (size_t i = 0; ok && i < traces.size(); ++i) {
        for (const STraceDataRead& r : traces[i]->m_dataReads) {
            if (r.size == 0)
                continue;
            if (r.point_bytes < 0) {
                ok = false;
                break;
            }
            if (!r.data) {
                // Seeking past the end of a file succeeds, so the length is checked first. For
                // example, 100 samples of 16 bytes need 1600 bytes after the current position.
                const int64_t bytes = r.size * r.point_bytes;
                const int64_t here = static_cast<int64_t>(ftello(f));
                if (bytes > file_size - here || fseeko(f, static_cast<off_t>(bytes), SEEK_CUR) != 0) {
                    ok = false;
                    break;
                }
                continue;
            }
            const bool read = r.data->Open(f, static_cast<int>(r.size));
            // The run id is set even when the read fails, so the set stays tied to its run.
            r.data->m_runId = r.data->m_restoreId;
            if (!read) {
                ok = false;
                break;
            }
        }
    }
    *offset = static_cast<int64_t>(ftello(f));
    std::fclose(f);
    // The queues are used once; they are cleared after failure too, since they hold plain pointers
    // to data sets.
    for (CTrace* t : traces)
        t->m_dataReads.clear();
    return ok;
}
