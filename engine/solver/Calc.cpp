#include "Calc.h"

#include "Cmp.h"
#include "Cmps.h"
#include "DocBase.h"
#include "RunStore.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <new>
#include <type_traits>

namespace {

// Advanced by every run start, so that runs started within one second still
// get different random sequences.
std::atomic<unsigned> g_seed_counter{0};

// One matrix must stay under about 1 GB.
constexpr int64_t kMaxMatrixBytes = 999999999;

}  // namespace

CCalc::CCalc(CDocBase* owner) : doc(owner)
{
    freq_vars.CreateFreqVarlist();
}

CCalc::~CCalc()
{
    ClearCalc();
}

CRunStore* CCalc::RunStore() const
{
    if (!doc)
        return nullptr;
    return doc->RunStore(transient);
}

void CCalc::InitCalc(bool tran)
{
    transient = tran;
    ClearCalc();
    ClearError();
    m_notes.clear();
    m_noted.clear();
    first_point = true;
    last_step = false;  // a new run's first stop time is its own
    cont_mask = 65535;
    phase = 0;
    be_count = be_steps = 0;
    m_still = 0;
    run_end = 0;
    if (doc && transient) {
        start_time = doc->start;
        screen_time = doc->screen;
        run_end = screen_time;
        max_step = doc->step;
        record = !doc->start_trigger || doc->start_trigger_f.IsEmpty();
        t = 0;
    } else if (doc) {
        ac_type = doc->type;
        ac_list = doc->list;
        ac_from = doc->from;
        ac_to = doc->to;
        ac_points = doc->points;
        ac_scale = doc->scale;
        ac_alg = doc->alg;
        dcop = doc->dcop;
    }
    unsigned counter = g_seed_counter.load();
    std::srand(static_cast<unsigned>(std::time(nullptr)) + counter);
    g_seed_counter.store((static_cast<unsigned>(std::rand() % 123) + counter) % 65536u);
    SetFreqVarlist(0);
    if (doc && doc->m_cmps)
        for (int i = 0; i < doc->m_cmps->GetCount(); ++i)
            doc->m_cmps->GetAt(i)->m_last_model = 0;
    stop_request = false;
    pause_request = false;
}

void CCalc::ClearCalc()
{
    DeleteMatr();
    state_clear();
    state_list.clear();
    run_list.clear();
    RunListChanged();
    ClearNodeChangeList();
    RestoreTopNodes();
    // Refund the store that was charged, even when the mode changed since.
    if (m_mem_store)
        m_mem_store->m_memory -= mem_size;
    m_mem_store = nullptr;
    mem_size = 0;
    phase = 0;
}

void CCalc::MakeCalls()
{
    for (std::vector<CCmp*>& list : m_calls)
        list.clear();
    for (CCmp* cmp : run_list) {
        if (cmp->m_model == mn_SubCir)
            continue;
        const unsigned calls = call_lists ? cmp->RunCalls() : CCmp::rc_all;
        for (unsigned k = 0; k < 7; ++k)
            if (calls & (1u << k))
                m_calls[k].push_back(cmp);
    }
    m_calls_gen = m_run_gen;
}

void CCalc::SetFreqVarlist(double f)
{
    freq_vars.SetFreqVarlist(f);
}

bool CCalc::InitCmps(CCmps* list)
{
    if (!list)
        return true;
    node_counter = list->CreateNewNodes(node_counter);
    // Numbers held at the end of the int range would merge distinct nodes.
    if (node_counter >= INT_MAX) {
        SetError("Schematic too big");
        return false;
    }
    bool ok = true;
    try {
        // Room for the whole list at once; doubled at least, so that many
        // subcircuits, each adding its list, still copy the run list
        // only a few times.
        const size_t room = run_list.size() + static_cast<size_t>(std::max(list->GetCount(), 0));
        if (room > run_list.capacity())
            run_list.reserve(std::max(room, 2 * run_list.capacity()));
    } catch (const std::bad_alloc&) {
        SetError("No enough memory");
        return false;
    }
    for (int i = 0; i < list->GetCount(); ++i) {
        CCmp* cmp = list->GetAt(i);
        if (cmp->IsDisabled())
            continue;
        cmp->m_list = list;
        try {
            RunListChanged();
            run_list.push_back(cmp);
        } catch (const std::bad_alloc&) {
            SetError("No enough memory");
            return false;
        }
        ok = cmp->CheckParams(this) && ok;
        if (cmp->m_model != cmp->m_last_model) {
            cmp->ClearCmp();
            cmp->CalcFunc(this, 1, t);
        }
        if (cmp->m_model == mn_PWL && !cmp->m_pwl.InitPWL(this)) {
            SetUnknownError(ue_pwl);
            return false;
        }
        if (cmp->m_model == mn_SubCir) {
            // Its inner components join the run; the component itself
            // stamps nothing.
            if (!cmp->m_subcir.InitSubCir(this)) {
                SetUnknownError(ue_subcir);
                return false;
            }
        } else if (ok && !cmp->CalcFunc(this, 0, t)) {
            SetUnknownError(ue_mode0);
            return false;
        }
        if (doc)
            doc->clear_func_list();
        cmp->m_last_model = cmp->m_model;
    }
    return ok;
}

bool CCalc::FillY(double step)
{
    for (CCmp* cmp : Calls(CCmp::rc_known))
        if (!cmp->CalcFunc(this, 7, t + step))
            return false;
    return true;
}

// Node numbering

bool CCalc::AddNodeChange(int a, int b)
{
    if (a < 0 || b < 0)
        return true;
    try {
        node_changes.emplace_back(a, b);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void CCalc::NodeChange()
{
    for (size_t p = 0; p < node_changes.size(); ++p) {
        auto [a, b] = node_changes[p];
        if (a == b)
            continue;
        int hi = std::max(a, b);
        int lo = std::min(a, b);
        for (size_t q = p + 1; q < node_changes.size(); ++q) {
            if (node_changes[q].first == hi)
                node_changes[q].first = lo;
            if (node_changes[q].second == hi)
                node_changes[q].second = lo;
        }
        for (CCmp* cmp : run_list)
            for (int k = 0; k < cmp->m_node_count; ++k)
                if (cmp->m_nodes[static_cast<size_t>(k)] == hi) {
                    KeepTopNodes(cmp);
                    cmp->m_nodes[static_cast<size_t>(k)] = lo;
                }
    }
    ClearNodeChangeList();
}

// A subcircuit pin joined to an inner ground renames an outer node, and
// the document's own components must not keep the run's numbering: the
// file would be saved with it. Inner lists restore theirs when reused.
void CCalc::KeepTopNodes(CCmp* cmp)
{
    if (!cmp->m_list || cmp->m_list->m_owner_sub)
        return;
    for (const auto& kept : top_nodes)
        if (kept.first == cmp)
            return;
    top_nodes.emplace_back(cmp, cmp->m_nodes);
}

void CCalc::SwapTopNodes()
{
    CCmps* list = doc ? doc->m_cmps : nullptr;
    for (auto& [cmp, nodes] : top_nodes) {
        bool present = false;
        for (int i = 0; list && i < list->GetCount() && !present; ++i)
            present = list->GetAt(i) == cmp;
        if (present && cmp->m_nodes.size() == nodes.size())
            cmp->m_nodes.swap(nodes);
    }
}

void CCalc::RestoreTopNodes()
{
    SwapTopNodes();
    top_nodes.clear();
}

void CCalc::ClearNodeChangeList()
{
    node_changes.clear();
    node_changes.shrink_to_fit();
}

static bool NodeLess(const SNodeRecord& r, int node)
{
    return r.node < node;
}

void CCalc::CreateNodes()
{
    extra_count = 0;
    func_count = 0;
    node_count = 0;
    node_list.clear();
    // A negative number marks a pin that is not connected: each such pin is
    // a node of its own, below every other number, so that two of them
    // never become one node because they share the mark.
    int64_t lowest = 0;
    for (CCmp* cmp : run_list)
        for (int k = 0; k < cmp->m_node_count; ++k)
            lowest = std::min<int64_t>(lowest, cmp->m_nodes[static_cast<size_t>(k)]);
    for (CCmp* cmp : run_list)
        for (int k = 0; k < cmp->m_node_count; ++k) {
            int& node = cmp->m_nodes[static_cast<size_t>(k)];
            if (node < 0 && lowest > INT32_MIN)
                node = static_cast<int>(--lowest);
        }
    // Every pin's node, then sorted and merged: inserting each new node in
    // order would move the list once per node.
    bool lost = false;
    try {
        for (CCmp* cmp : run_list)
            for (int k = 0; k < cmp->m_node_count; ++k)
                if (const int node = cmp->m_nodes[static_cast<size_t>(k)]; node != 0)
                    node_list.push_back(SNodeRecord{node, 0, cmp->GetCmpPinType(k)});
    } catch (const std::bad_alloc&) {
        // Too many pins to number: refused as too big below.
        lost = true;
    }
    std::sort(node_list.begin(), node_list.end(),
        [](const SNodeRecord& a, const SNodeRecord& b) { return a.node < b.node; });
    size_t kept = 0;
    for (size_t r = 0; r < node_list.size(); ++r) {
        if (kept > 0 && node_list[kept - 1].node == node_list[r].node)
            node_list[kept - 1].type |= node_list[r].type;
        else
            node_list[kept++] = node_list[r];
    }
    node_list.resize(kept);
    for (const SNodeRecord& r : node_list) {
        if (transient && !(r.type & 1))
            ++func_count;
        else
            ++node_count;
    }
    // Counted in 64 bits: a sum past the int range is refused by CreateMatr
    // as too big, never wrapped into a small size.
    int64_t next = node_count + 1;
    for (CCmp* cmp : run_list) {
        int n = cmp->CreateExtraNodes(this, static_cast<int>(std::min<int64_t>(next, INT32_MAX)));
        if (n > 0)
            next += n;
    }
    const int64_t n64 = next;  // N = node_count + extra_count + 1
    m_oversize = lost || n64 + func_count > INT32_MAX;
    if (m_oversize) {
        extra_count = size = total = 0;
    } else {
        extra_count = static_cast<int>(n64 - node_count - 1);
        size = static_cast<int>(n64);
        total = size + func_count;
    }
    int matrix_index = 1;
    int function_index = size;
    for (SNodeRecord& r : node_list)
        r.index = (transient && !(r.type & 1)) ? function_index++ : matrix_index++;
    for (CCmp* cmp : run_list) {
        for (int k = 0; k < cmp->m_node_count; ++k) {
            int& node = cmp->m_nodes[static_cast<size_t>(k)];
            if (node == 0)
                continue;
            auto it = std::lower_bound(node_list.begin(), node_list.end(), node, NodeLess);
            if (it != node_list.end() && it->node == node)
                node = it->index;
        }
    }
    node_list.clear();
    node_list.shrink_to_fit();
}

int CCalc::GetNodeType(int node)
{
    auto it = std::lower_bound(node_list.begin(), node_list.end(), node, NodeLess);
    return (it != node_list.end() && it->node == node) ? it->type : 0;
}

// Matrices

bool CCalc::CreateMatr()
{
    DeleteMatr();
    CreateNodes();
    const int64_t n = size;
    const int64_t m = total;
    // Refuse before allocating: the dense matrix of a huge circuit would
    // take the machine's memory, not fail cleanly.
    if (m_oversize || n * n * 8 > kMaxMatrixBytes) {
        DeleteMatr();
        SetError("Schematic too big");
        return false;
    }
    m_matr_made = true;
    try {
        const size_t nn = static_cast<size_t>(n * n);
        const size_t un = static_cast<size_t>(n);
        const size_t um = static_cast<size_t>(m);
        if (!m_bc.Make(2 * nn) || !m_nz.Make(2 * nn))
            throw std::bad_alloc();
        m_bc_rows.resize(2 * un);
        m_nz_rows.resize(2 * un);
        U.assign(un, 0.0);
        X.assign(un, 0.0);
        X_prev.assign(un, 0.0);
        X_im.assign(un, 0.0);
        Y.assign(um, 0.0);
        Y_prev.assign(um, 0.0);
        status.assign(un, 0);
        x_zero.assign(un, 0);
        y_signal.assign(un, 0);
        out_owner.assign(um, SOutOwner{});
        Yz.assign(um, SYz{});
        yz_order.reserve(un);
        m_cols.reserve(un);
        m_open.reserve(un);
        m_rows.assign(un, 0);
        m_active.assign(2 * un, 0);
        m_piv_cols.assign(un, 0);
        m_free_rows.reserve(un);
        m_signal_rows.reserve(un);
        m_rhs.assign(un, 0.0);
        m_depth_start.reserve(un + 2);
        m_prep_start.assign(un + 1, 0);
        m_cache.Reset(static_cast<int>(n));
        m_bcache.Reset(n - 1 >= sparse_min ? 0 : static_cast<int>(n), static_cast<int>(m));
        m_lbuilds.Clear();
        m_build_entry = nullptr;
        m_bc_from = m_u_from = m_vec_from = nullptr;
        m_act.assign(un, -1);
        m_sp_z.assign(un, 0.0);
        // A solution with columns without pivot: room for a few of them.
        m_sp_b.reserve(un);
        m_sp_st.reserve(un);
        m_sp_part.reserve(un);
        m_sp_comp.reserve(un);
        m_sp_res.reserve(8);
        m_sp_last.reserve(8);
        m_sp_null.reserve(4 * un);
        m_track = n - 1 >= sparse_min;
        m_in_place_id = m_vec_in_place_id = 0;
        m_listed_id = 0;
        m_listed_entry = nullptr;
        m_matrices_due = nullptr;
        dense_solutions = sparse_solutions = deficient_solutions = dense_preparations = 0;
        factorisations = factor_hits = 0;
        m_all_dirty = false;
        m_col0_dirty = false;
        m_tb.clear();
        m_tc.clear();
        m_nzb.clear();
        m_nzc.clear();
        // A replayed prepared matrix is copied into these: room for the
        // largest, so that a run allocates nothing at a switching.
        if (m_cache.Enabled()) {
            m_prep_col.reserve(nn);
            m_prep_val.reserve(nn);
        }
    } catch (const std::bad_alloc&) {
        DeleteMatr();
        SetError("No enough memory");
        return false;
    }
    for (size_t i = 0; i < 2 * static_cast<size_t>(n); ++i) {
        m_bc_rows[i] = m_bc.data() + i * static_cast<size_t>(n);
        m_nz_rows[i] = m_nz.data() + i * static_cast<size_t>(n);
    }
    B = m_bc_rows.data();
    C = m_bc_rows.data() + n;
    B_nz = m_nz_rows.data();
    C_nz = m_nz_rows.data() + n;
    if (m_mem_store)
        m_mem_store->m_memory -= mem_size;
    mem_size = 18 * n * n + 67 * n + 80 * m;
    m_mem_store = RunStore();
    if (m_mem_store)
        m_mem_store->m_memory += mem_size;
    return true;
}

void CCalc::DeleteMatr()
{
    // A run's set-up calls this twice before anything is made.
    if (m_matr_made)
        ReleaseMatr();
    m_track = false;
    ForgetFactors();
    m_in_place_id = m_vec_in_place_id = 0;
    m_listed_id = 0;
    m_listed_entry = nullptr;
    m_matrices_due = nullptr;
    m_sparse_valid = false;
    m_build_entry = nullptr;
    m_bc_from = m_u_from = m_vec_from = nullptr;
    B = C = nullptr;
    B_nz = C_nz = nullptr;
    m_prep_valid = false;
    m_free_valid = false;
    m_active_valid = false;
    size = 0;
    total = 0;
}

void CCalc::ReleaseMatr()
{
    // Swapping with an empty vector frees the storage; clear would keep it.
    auto release = [](auto&... v) { (std::remove_reference_t<decltype(v)>().swap(v), ...); };
    // Storage known to be all zero again goes back for the next run.
    if (m_track && !m_all_dirty && size > 0 && m_bc.data() && m_nz.data()) {
        ClearWritten();
        m_bc.ReleaseZeroed();
        m_nz.ReleaseZeroed();
    } else {
        m_bc.Release();
        m_nz.Release();
    }
    release(m_bc_rows, m_nz_rows, U, Y, Y_prev, X, X_prev, X_im, status, x_zero, y_signal,
            out_owner, Yz, yz_order, m_cols, m_open, m_rows, m_active, m_piv_cols, m_free_rows, m_signal_rows, m_rhs, m_depth_start, m_prep_start, m_prep_col,
            m_prep_val, m_act, m_sp_colptr, m_sp_rowind, m_sp_fill, m_sp_tmp, m_sp_val, m_c2_start, m_c2_col, m_c2_val,
            m_u2, m_sp_z, m_ps_row, m_ps_start, m_ps_col, m_ps_out, m_ps_val, m_ps_u2, m_ps_lrow, m_ps_ncol, m_ps_npair, m_ps_vstart, m_ps_vat, m_ps_vval, m_sp_res, m_sp_null, m_sp_b, m_sp_last, m_sp_comp, m_sp_st, m_sp_part, m_tb, m_tc, m_nzb, m_nzc, m_list_start, m_list_fill);
    std::vector<SFactors>().swap(m_factors);
    m_factor_work = CSparseLU();
    m_step_factors = nullptr;
    m_factor_slots = 0;
    m_cache.Reset(0);
    m_bcache.Reset(0, 0);
    m_lbuilds.Release();
    std::vector<uint64_t>().swap(m_lkey);
    m_matr_made = false;
}

// Only what the last build and its solutions wrote is non-zero, with
// column 0, the right-hand side, and the row flags. The lists hold places
// in the storage: a build starts with rows in order, where place and
// position agree, and an elimination's row swaps then move rows, not
// places.
void CCalc::ClearWritten()
{
    const size_t n = static_cast<size_t>(size), nn = n * n;
    double* b = m_bc.data();
    unsigned char* f = m_nz.data();
    for (uint32_t p : m_tb)
        b[p] = 0, f[p] = 0;
    for (uint32_t p : m_tc)
        b[nn + p] = 0, f[nn + p] = 0;
    if (m_col0_dirty) {
        for (size_t i = 0; i < 2 * n; ++i) {
            b[i * n] = 0;
            f[i * n] = 0;
        }
        m_col0_dirty = false;
    } else {
        // Only the rows written have a row flag; the other rows' pages
        // of a large matrix stay untouched.
        for (uint32_t p : m_tb)
            f[p / n * n] = 0;
        for (uint32_t p : m_tc)
            f[nn + p / n * n] = 0;
    }
}

void CCalc::ZeroMatr()
{
    m_in_place_id = 0;
    m_vec_in_place_id = 0;
    m_matrices_due = nullptr;
    if (m_track && !m_all_dirty) {
        ClearWritten();
    } else {
        m_bc.Zero();
        m_nz.Zero();
        m_all_dirty = false;
        m_col0_dirty = false;
    }
    if (m_track)
        for (size_t i = 0; i < 2 * static_cast<size_t>(size); ++i) {
            m_bc_rows[i] = m_bc.data() + i * static_cast<size_t>(size);
            m_nz_rows[i] = m_nz.data() + i * static_cast<size_t>(size);
        }
    m_tb.clear();
    m_tc.clear();
    m_nzb.clear();
    m_nzc.clear();
    std::fill(X.begin(), X.end(), 0.0);
    std::fill(X_im.begin(), X_im.end(), 0.0);
    std::fill(U.begin(), U.end(), 0.0);
    std::fill(status.begin(), status.end(), 0);
    std::fill(x_zero.begin(), x_zero.end(), 0);
    m_active_valid = false;
    std::fill(y_signal.begin(), y_signal.end(), 0);
    std::fill(out_owner.begin(), out_owner.end(), SOutOwner{});
    std::fill(Yz.begin(), Yz.end(), SYz{});
    yz_order.clear();
}

// Errors

void CCalc::ClearError()
{
    error.str().clear();  // keeps the buffer: every phase clears it
    switching_error = false;
}

const char* CCalc::GetError() const
{
    return error.IsEmpty() ? nullptr : error.c_str();
}

void CCalc::SetError(const AnsiString& text)
{
    error = text;
}

void CCalc::AddError(const AnsiString& text)
{
    error += "\n";
    error += text;
}

bool CCalc::NamedError(const AnsiString& name, const char* text)
{
    if (text)
        error += name + " : " + text + "\n";
    else
        error = name + " : " + error;
    switching_error = false;
    return false;
}

bool CCalc::SetCmpError(CCmp* cmp, const char* text)
{
    return NamedError(cmp ? cmp->GetFullName() : AnsiString(), text);
}

bool CCalc::SetCmpError(CCmp* cmp, const AnsiString& text)
{
    return SetCmpError(cmp, text.c_str());
}

bool CCalc::SetTraceError(CExprTrace* trace, const char* text)
{
    return NamedError("Trace " + (trace ? trace->GetTraceName() : AnsiString()), text);
}

void CCalc::SetUnknownError(EUnknownError code)
{
    if (!error.IsEmpty())
        return;
    error = "Unknown error " + AnsiString(static_cast<int>(code));
    switching_error = false;
}

void CCalc::AddNote(const AnsiString& text)
{
    if (std::find(m_noted.begin(), m_noted.end(), text) != m_noted.end())
        return;
    try {
        m_noted.push_back(text);
        m_notes.push_back(text);
    } catch (const std::bad_alloc&) {
        // A note is worth less than the run it describes.
    }
}

// Time-out

// Every phase of a run starts the measure: the coarse read of the same
// monotonic clock costs a few nanoseconds and is off by one tick of the
// kernel's (a few milliseconds) at most, against whole seconds measured.
static std::chrono::steady_clock::time_point CoarseNow()
{
#ifdef CLOCK_MONOTONIC_COARSE
    timespec ts{};
    if (clock_gettime(CLOCK_MONOTONIC_COARSE, &ts) == 0)
        return std::chrono::steady_clock::time_point(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec)));
#endif
    return std::chrono::steady_clock::now();
}

void CCalc::ResetTimeout()
{
    clock_start = CoarseNow();
}

bool CCalc::IsTimeout()
{
    const int limit = doc ? doc->timeout : 5;
    if (limit < 1)
        return false;
    auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(CoarseNow() - clock_start);
    return elapsed.count() > limit;
}

// Interfaces of the waveforms, formulas and C code

AnsiString CCalc::GetFullFileName(const AnsiString& name, const AnsiString& ext)
{
    return doc ? doc->GetFullFileName(name, ext) : AnsiString();
}

CExprDoc* CCalc::GetExprDoc()
{
    return doc;
}

CExprCmps* CCalc::GetExprCmps(CCmp* owner)
{
    if (owner && owner->m_list)
        return owner->m_list;
    return doc ? doc->m_cmps : nullptr;
}

CExprDoc* CCalc::CodeDoc()
{
    return doc;
}

SExprSolution CCalc::ExprSolution()
{
    SExprSolution s;
    s.transient = transient;
    s.y = Y.empty() ? nullptr : Y.data();
    s.y_count = static_cast<int>(Y.size());
    s.x = X.empty() ? nullptr : X.data();
    s.x_im = X_im.empty() ? nullptr : X_im.data();
    s.x_count = static_cast<int>(std::min(X.size(), X_im.size()));
    return s;
}

int CCalc::ExprTraceFlags(CCmp* cmp)
{
    return cmp ? cmp->GetModel()->trace_flags : 0;
}

AnsiString CCalc::ExprFullName(CCmp* cmp)
{
    return cmp ? cmp->GetFullName() : AnsiString();
}

bool CCalc::ExprTraceNodes(CCmp* cmp, int kind, int& node_a, int& node_b, int& extra,
                           double& factor)
{
    return cmp && cmp->GetTraceNodes(this, kind, node_a, node_b, extra, factor);
}

void CCalc::ExprTraceData(CCmp* cmp, int kind, double* value, double* value2)
{
    if (cmp)
        cmp->GetTraceData(this, kind, value, value2);
}

int CCalc::ExprState(CCmp* cmp)
{
    return cmp ? cmp->m_state : 0;
}
