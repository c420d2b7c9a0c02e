// The matrix solutions of CCalc: the real elimination with its per-variable
// status, the static, backward-Euler and trapezoidal solutions, the prepared
// trapezoidal matrix, and the complex elimination of AC analysis.
//
// Row swaps exchange row pointers, so a swap costs nothing; every loop skips
// entries whose non-zero flag is clear.

#include "Calc.h"

#include "Cmp.h"
#include "DocBase.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

namespace {

// Key words that are no matrix position: a row's marks, a C entry.
constexpr uint64_t kRowMark = 1ull << 63;
constexpr uint64_t kSignalMark = 1ull << 62;
constexpr uint64_t kCRowMark = 1ull << 61;
constexpr uint64_t kCEntryMark = 1ull << 60;
constexpr uint64_t kBuildMark = 1ull << 59;

// Key words of one row's flagged entries: position (with mark) and bits.
uint64_t* key_row(uint64_t* w, const double* v, const unsigned char* f, int n, uint64_t first, uint64_t mark)
{
    for (int j = 1; j < n; ++j)
        if (f[j]) {
            *w++ = mark | (first + static_cast<uint64_t>(j));
            *w++ = CSolveCache::Bits(v[j]);
        }
    return w;
}

// Pivots within this fraction of the column's largest keep the fill-reducing
// order; smaller ones give way to the largest.
constexpr double kSparsePivotTol = 0.1;

// A null vector's entries below this fraction of its largest are rounding
// left of a 0.
constexpr double kNullTol = 1e-9;

// Sums kept as a non-negative and a negative part, joined with
// cancellation at the end, so that terms that cancel give exactly 0.
// max / min keep the split branch-free; a NaN term makes both parts, and
// so the sum, NaN.
struct SSplitSum {
    double p = 0;
    double q = 0;
    // The same parts as Add(first) on an empty sum, without the other half.
    explicit SSplitSum(double first) : p(first >= 0 ? 0.0 + first : 0.0), q(first >= 0 ? 0.0 : 0.0 + first) {}
    void Add(double term)
    {
        p += std::max(term, 0.0);
        q += std::min(term, 0.0);
    }
    double Join(double zero) const
    {
        double r = p;
        CCalc::SumNew(r, q, zero);
        return r;
    }
    // −(p + q), joined as −p and −q.
    double JoinNegated(double zero) const
    {
        double r = -p;
        CCalc::SumNew(r, -q, zero);
        return r;
    }
};

}  // namespace

template <class F>
void CCalc::ForRowCandidates(int i, size_t& a, size_t& b, F&& f) const
{
    const uint32_t lo = Pos(i, 0);
    const uint32_t hi = lo + static_cast<uint32_t>(size);
    while (a < m_nzb.size() && m_nzb[a] < lo)
        ++a;
    while (b < m_nzc.size() && m_nzc[b] < lo)
        ++b;
    for (;;) {
        const uint32_t pa = a < m_nzb.size() && m_nzb[a] < hi ? m_nzb[a] : UINT32_MAX;
        const uint32_t pb = b < m_nzc.size() && m_nzc[b] < hi ? m_nzc[b] : UINT32_MAX;
        const uint32_t p = std::min(pa, pb);
        if (p == UINT32_MAX)
            return;
        a += pa == p;
        b += pb == p;
        f(static_cast<int>(p - lo));
    }
}

// The largest |B[r][c]| among the rows that may take column c's pivot,
// the first of equals; 0 when there is none. rows(f) calls f(r) for the
// rows to search, ascending; taken(r) hears of each row that may.
template <class Rows, class Taken>
int CCalc::PivotAmong(int c, Rows&& rows, Taken&& taken) const
{
    int best = 0;
    double best_value = -1;
    rows([&](int r) {
        if (x_zero[r] || !B_nz[r][c] || (r < c && B_nz[r][r]))
            return;
        taken(r);
        double v = std::fabs(B[r][c]);
        if (best == 0 || v > best_value) {
            best = r;
            best_value = v;
        }
    });
    return (best != 0 && best_value != 0) ? best : 0;
}

// The variables not fixed at 0 into m_active, ascending, and each one's
// place in that list after them; their count. Kept until a build or a
// stamp changes which are fixed.
int CCalc::ActiveRows()
{
    if (m_active_valid)
        return m_n_active;
    int* act = m_active.data();
    int* place = act + size;
    int na = 0;
    for (int i = 1; i < size; ++i)
        if (!x_zero[i]) {
            place[i] = na;
            act[na++] = i;
        }
    m_n_active = na;
    m_active_valid = true;
    return na;
}

// The pivot of column c among the active rows, the rows that may take it
// listed (ascending) in m_rows: once the pivot row is swapped into row c,
// only these rows can hold column c for the elimination to clear. Their
// count in count.
int CCalc::FindPivotRows(int c, int& count, const int* active, int n_active)
{
    int* rows = m_rows.data();
    count = 0;
    return PivotAmong(
        c,
        [active, n_active](auto&& f) {
            for (int k = 0; k < n_active; ++k)
                f(active[k]);
        },
        [&](int r) { rows[count++] = r; });
}

// Whether row r of FindPivotRows' list is cleared in column c after the
// swap of p_row and c: the pivot row is not, and p_row, which holds the
// old row c now, is tested again.
bool CCalc::ClearsRow(int r, int c, int p_row) const
{
    return r != c && (r != p_row || (B_nz[r][c] && !(r < c && B_nz[r][r])));
}

namespace {

// Row pr -= f · pivot row pc over the pivot row's columns cols, then
// column c of the row cleared; on_fill(j) for each entry the update adds.
template <class OnFill>
void EliminateRow(double* pr, unsigned char* fr, const double* pc, double f, int c, const int* cols, int n_cols,
                  double zero, OnFill&& on_fill)
{
    for (int k = 0; k < n_cols; ++k) {
        const int j = cols[k];
        if (fr[j]) {
            fr[j] = ZeroSum(pr[j], -pc[j] * f, zero);
        } else {
            pr[j] = -pc[j] * f;
            fr[j] = 1;
            on_fill(j);
        }
    }
    pr[c] = 0;
    fr[c] = 0;
}

}  // namespace

void CCalc::SwapRows(int r, int c, bool with_c)
{
    if (r == c)
        return;
    std::swap(B[r], B[c]);
    std::swap(B_nz[r], B_nz[c]);
    if (with_c) {
        std::swap(C[r], C[c]);
        std::swap(C_nz[r], C_nz[c]);
        std::swap(U[static_cast<size_t>(r)], U[static_cast<size_t>(c)]);
    }
}

// The recorded operations from..to on the right-hand side alone: the same
// sums in the same order as the elimination that recorded them. False at
// a variable taken as 0 whose right-hand side is not 0 now.
bool CCalc::Replay(const CSolveCache::SEntry& e, size_t from, size_t to, double* x, double* y)
{
    const double zero = Zero();
    for (const CSolveCache::SOp *op = e.ops.begin() + from, *end = e.ops.begin() + to; op != end; ++op) {
        switch (op->op) {
        case CSolveCache::op_swap: std::swap(x[op->a], x[op->b]); break;
        case CSolveCache::op_div: x[op->a] /= op->f; break;
        case CSolveCache::op_mul: x[op->a] *= op->f; break;
        case CSolveCache::op_elim: SumNew(x[op->a], -x[op->b] * op->f, zero); break;
        case CSolveCache::op_zero:
            if (x[op->a] != 0)
                return false;
            break;
        default: y[op->a] = -x[op->a]; break;
        }
    }
    return true;
}

// gauss by a kept elimination: the right-hand side in Y, the solution
// into Y, every status 0. Defined before its callers, so that a plain
// replay costs no call.
inline bool CCalc::ReplayGauss(const CSolveCache::SEntry& e)
{
    if (e.back > 0)
        return ReplayChecked(e);
    double* x = m_rhs.data();
    for (int i = 0; i < size; ++i) {
        x[i] = Y[i];
        Y[i] = 0;
        status[i] = 0;
    }
    Replay(e, 0, e.ops.size(), x, Y.data());
    return true;
}

// ReplayGauss of an elimination that took variables as 0: its checks come
// before the back substitution's first output. False, with Y as it was,
// where a right-hand side taken as 0 is not 0 now.
bool CCalc::ReplayChecked(const CSolveCache::SEntry& e)
{
    double* x = m_rhs.data();
    std::copy(Y.begin(), Y.begin() + size, x);
    if (!Replay(e, 0, e.back, x, Y.data())) {
        ++m_cache.refused;
        return false;
    }
    for (int i = 0; i < size; ++i) {
        Y[i] = 0;
        status[i] = 0;
    }
    Replay(e, e.back, e.ops.size(), x, Y.data());
    return true;
}

// gauss for a large matrix: the same pivots, sums and statuses, with the
// rows of each column and the columns of each row kept in lists, so that
// a column costs its entries and not a pass over all N rows. The lists may
// hold entries whose flag was cleared since, and repeats: every use tests
// the flag, and a use that must see an entry once (a row's scaling and
// updates) marks what it saw.
void CCalc::GaussListed()
{
    m_col0_dirty = true;
    const int n = size;
    const double zero = Zero();
    const size_t un = static_cast<size_t>(n);
    std::vector<std::vector<int>>& col_rows = m_col_rows;
    std::vector<std::vector<int>>& row_cols = m_row_cols;
    if (col_rows.size() < un) {
        col_rows.resize(un);
        row_cols.resize(un);
    }
    for (size_t k = 0; k < un; ++k) {
        col_rows[k].clear();
        row_cols[k].clear();
    }
    m_seen.assign(un, 0);
    const auto fill = [this](double* p) { m_tb.push_back(static_cast<uint32_t>(p - m_bc.data())); };
    const auto add = [&](int r, int j) {
        col_rows[static_cast<size_t>(j)].push_back(r);
        row_cols[static_cast<size_t>(r)].push_back(j);
    };
    {
        size_t a = 0, b = 0;
        for (int i = 1; i < n; ++i)
            ForRowCandidates(i, a, b, [&](int j) {
                if (B_nz[i][j])
                    add(i, j);
            });
    }
    // The distinct entries of list v for which keep(x) holds, ascending.
    const auto distinct = [this](std::vector<int>& v, auto&& keep) {
        size_t w = 0;
        for (int x : v)
            if (!m_seen[static_cast<size_t>(x)] && keep(x)) {
                m_seen[static_cast<size_t>(x)] = 1;
                v[w++] = x;
            }
        v.resize(w);
        for (int x : v)
            m_seen[static_cast<size_t>(x)] = 0;
        std::sort(v.begin(), v.end());
    };
    for (int i = 1; i < n; ++i)
        B[i][0] = Y[i];

    std::vector<int>& cols = m_cols;
    for (int c = 1; c < n; ++c) {
        if (x_zero[c])
            continue;
        std::vector<int>& rows = col_rows[static_cast<size_t>(c)];
        distinct(rows, [&](int r) { return B_nz[r][c] != 0; });
        const int p_row = PivotAmong(
            c,
            [&rows](auto&& f) {
                for (int r : rows)
                    f(r);
            },
            [](int) {});
        if (p_row == 0)
            continue;
        if (p_row != c) {
            SwapRows(p_row, c, false);
            std::swap(row_cols[static_cast<size_t>(p_row)], row_cols[static_cast<size_t>(c)]);
            // The two rows' columns name the other row now.
            std::vector<int>& touched = m_open;
            touched.clear();
            for (int r : {p_row, c})
                for (int j : row_cols[static_cast<size_t>(r)])
                    touched.push_back(j);
            distinct(touched, [](int) { return true; });
            for (int j : touched)
                for (int& x : col_rows[static_cast<size_t>(j)])
                    x = x == p_row ? c : x == c ? p_row : x;
        }
        double* pc = B[c];
        unsigned char* fc = B_nz[c];
        std::vector<int>& own = row_cols[static_cast<size_t>(c)];
        distinct(own, [&](int j) { return fc[j] != 0; });
        const double p = pc[c];
        if (p != 1) {
            for (int j : own)
                pc[j] /= p;
            pc[c] = 1;
            pc[0] /= p;
        }
        cols.clear();
        for (int j : own)
            if (j > c && !x_zero[j])
                cols.push_back(j);
        // The column's rows again: a swap may have renamed some.
        distinct(rows, [&](int r) { return B_nz[r][c] != 0; });
        for (int r : rows) {
            if (r == c || x_zero[r] || (r < c && B_nz[r][r]))
                continue;
            double* pr = B[r];
            const double f = pr[c];
            EliminateRow(pr, B_nz[r], pc, f, c, cols.data(), static_cast<int>(cols.size()), zero, [&](int j) {
                fill(pr + j);
                add(r, j);
            });
            SumNew(pr[0], -pc[0] * f, zero);
        }
    }

    GaussBack(
        [&](int i, auto&& f) {
            std::vector<int>& rows = col_rows[static_cast<size_t>(i)];
            distinct(rows, [&](int r) { return r < i; });
            for (int r : rows)
                f(r);
        },
        [&](int r, int j) {
            fill(B[r] + j);
            col_rows[static_cast<size_t>(j)].push_back(r);
        },
        [](int, int, int, double) {});
}

void CCalc::gauss()
{
    EnsureMatrices();
    const int n = size;
    if (n - 1 >= sparse_min && GaussSparse()) {
        ++sparse_solutions;
        return;
    }
    ++dense_solutions;
    if (m_track) {
        m_bc_from = nullptr;
        GaussListed();
        return;
    }
    const double zero = Zero();
    CSolveCache::SEntry* rec = nullptr;
    if (const CSolveCache::SEntry* e = CachedSolve(CSolveCache::k_gauss, m_solve_g, rec))
        if (ReplayGauss(*e))
            return;
    m_bc_from = nullptr;
    m_col0_dirty = true;
    const auto record = [&rec](int op, int a, int b, double f) {
        if (rec && !rec->ops.push_back({op, a, b, f})) {
            CSolveCache::Drop(rec);
            rec = nullptr;
        }
    };
    for (int i = 1; i < n; ++i)
        B[i][0] = Y[i];

    const int na = ActiveRows();
    const int* act = m_active.data();
    const int* place = act + n;
    int* cols = m_piv_cols.data();
    for (int a = 0; a < na; ++a) {
        const int c = act[a];
        int count = 0;
        const int p_row = FindPivotRows(c, count, act, na);
        if (p_row == 0)
            continue;
        SwapRows(p_row, c, false);
        if (p_row != c)
            record(CSolveCache::op_swap, p_row, c, 0);
        double* pc = B[c];
        unsigned char* fc = B_nz[c];
        const double p = pc[c];
        const bool scale = p != 1;
        // The pivot row's columns after c, listed while it is scaled.
        int n_cols = 0;
        for (int j = 1; j < n; ++j)
            if (fc[j]) {
                if (scale)
                    pc[j] /= p;
                if (j > c && !x_zero[j])
                    cols[n_cols++] = j;
            }
        if (scale) {
            pc[c] = 1;
            pc[0] /= p;
            record(CSolveCache::op_div, c, 0, p);
        }
        for (int k = 0; k < count; ++k) {
            const int r = m_rows[static_cast<size_t>(k)];
            if (!ClearsRow(r, c, p_row))
                continue;
            double* pr = B[r];
            const double f = pr[c];
            EliminateRow(pr, B_nz[r], pc, f, c, cols, n_cols, zero, [](int) {});
            SumNew(pr[0], -pc[0] * f, zero);
            record(CSolveCache::op_elim, r, c, f);
        }
    }

    // A row without pivot makes the statuses below depend on the
    // right-hand side. Where it is 0 the variable is taken as 0, as every
    // replay that finds it 0 again would take it: the replay checks that
    // before its first output. Otherwise the elimination is not kept.
    bool checks = false;
    for (int a = 0; a < na && rec; ++a) {
        const int i = act[a];
        if (B_nz[i][i])
            continue;
        if (B[i][0] == 0) {
            record(CSolveCache::op_zero, i, 0, 0);
            checks = true;
        } else {
            CSolveCache::Drop(rec);
            rec = nullptr;
        }
    }
    if (rec && checks)
        rec->back = rec->ops.size();
    GaussBack(
        [act, place](int i, auto&& f) {
            for (int k = place[i]; k-- > 0;)
                f(act[k]);
        },
        [](int, int) {}, record);
}

// The back substitution of gauss after its forward elimination. above(i, f)
// calls f(r) for the rows r < i that may hold column i (each once);
// on_fill(r, j) follows a write to B[r][j] that may be a new entry;
// record(op, a, b, f) as in gauss.
template <class Above, class OnFill, class Record>
void CCalc::GaussBack(Above&& above, OnFill&& on_fill, Record&& record)
{
    const int n = size;
    const double zero = Zero();
    // A row without pivot and without right-hand side: its variable is 0.
    for (int i = 1; i < n; ++i) {
        if (!x_zero[i] && !B_nz[i][i] && B[i][0] == 0) {
            B[i][i] = 1;
            B_nz[i][i] = 1;
            on_fill(i, i);
        }
    }
    for (int i = 0; i < n; ++i) {
        status[i] = 0;
        Y[i] = 0;
    }

    bool any_status = false;
    std::vector<int>& open = m_open;  // variables with a status, above the present row
    open.clear();
    for (int i = n - 1; i >= 1; --i) {
        if (x_zero[i])
            continue;
        double v = B[i][0];
        if (!B_nz[i][i]) {
            status[i] = v == 0 ? 1 : 255;
            any_status = true;
            open.push_back(i);
            continue;
        }
        Y[i] = -v;
        record(CSolveCache::op_out, i, 0, 0);
        above(i, [&](int r) {
            if (x_zero[r] || !B_nz[r][i])
                return;
            double bri = B[r][i];
            SumNew(B[r][0], -bri * v, zero);
            record(CSolveCache::op_elim, r, i, bri);
            for (int j : open) {
                SumNew(B[r][j], -B[i][j] * bri, zero);
                on_fill(r, j);
            }
        });
    }
    if (!any_status)
        return;
    for (int i = 1; i < n; ++i) {
        if (x_zero[i] || status[i] == 0)
            continue;
        above(i, [&](int r) {
            if (!x_zero[r] && B[r][i] != 0 && status[r] < 255)
                status[r] = status[i];
        });
    }
}

bool CCalc::calc_stat()
{
    dynamic = 0;
    m_solve_g = 0;
    if (!FillMatr() || !FillY(0))
        return false;
    const double zero = Zero();
    for (int i = 1; i < size; ++i) {
        if (x_zero[i]) {
            Y[i] = 0;
        } else {
            Y[i] = X[i];
            SumNew(Y[i], U[i], zero);
        }
    }
    // Factors of B linked to this build need no matrix.
    if (const SFactors* linked = LinkedFactors(0)) {
        ++sparse_solutions;
        SolveFactored(*linked);
    } else {
        gauss();
    }
    return AdjustX();
}

// Read in the order the steps below read the matrices, so that their sums
// are the same.
const CListedBuilds::SEntry* CCalc::RhsTerms()
{
    CListedBuilds::SEntry* e = m_listed_entry;
    // Only once the circuit has switched: one that does not comes back to
    // its builds too seldom to repay the terms' memory.
    if (!e || m_factor_slots != kFactors)
        return nullptr;
    if (e->rhs_made)
        return e;
    EnsureMatrices();
    const size_t n = static_cast<size_t>(size);
    e->rhs_start.assign(n + 1, 0);
    e->rhs_col.clear();
    e->rhs_b.clear();
    e->rhs_c.clear();
    e->rhs_in_c.clear();
    size_t a = 0, b = 0;
    for (int i = 1; i < size; ++i) {
        e->rhs_start[static_cast<size_t>(i)] = static_cast<int>(e->rhs_col.size());
        if (x_zero[i])
            continue;
        ForRowCandidates(i, a, b, [&](int j) {
            if (x_zero[j] || (!C_nz[i][j] && !B_nz[i][j]))
                return;
            e->rhs_col.push_back(j);
            e->rhs_b.push_back(B[i][j]);
            e->rhs_c.push_back(C_nz[i][j] ? C[i][j] : 0.0);
            e->rhs_in_c.push_back(C_nz[i][j]);
        });
    }
    e->rhs_start[n] = static_cast<int>(e->rhs_col.size());
    e->rhs_made = true;
    return e;
}

// C·(x1 − x0)/h + B·x1 + r1 = 0
bool CCalc::calc_back()
{
    dynamic = 1;
    m_solve_g = 1 / h;
    if (!FillMatr() || !FillY(h))
        return false;
    const double zero = Zero();
    const double g = 1 / h;
    // A kept elimination of this build and step needs no B + C/h; one that
    // does not apply (KeptSolve) sends the step round again without it.
    const CSolveCache::SEntry* kept = LinkedSolve(CSolveCache::k_gauss, g);
    // Kept factors of B + C/h of this build need no B + C/h either.
    const SFactors* linked = LinkedFactors(g);
    if (const CListedBuilds::SEntry* e = linked ? RhsTerms() : nullptr) {
        const int* start = e->rhs_start.data();
        const int* col = e->rhs_col.data();
        const double* cv = e->rhs_c.data();
        const unsigned char* in_c = e->rhs_in_c.data();
        Y[0] = 0;
        for (int i = 1; i < size; ++i) {
            if (x_zero[i]) {
                Y[i] = 0;
                continue;
            }
            double r = X[i];
            SumNew(r, U[i], zero);
            for (int k = start[i]; k < start[i + 1]; ++k)
                if (in_c[k]) {
                    const double c = g * cv[k];
                    SumNew(r, -c * Y_prev[col[k]], zero);
                }
            Y[i] = r;
        }
        m_bc_from = nullptr;
        KeptSolve(kept, linked);
        return AdjustX();
    }
    EnsureMatrices();
    do {
        for (int i = 0; i < size; ++i)
            Y[i] = 0;
        if (!kept)
            m_bc_from = nullptr;
        // One row's C entries, in ascending column order either way.
        const auto entry = [&](int i, int j, double& r) {
            if (!C_nz[i][j])
                return;
            double c = g * C[i][j];
            SumNew(r, -c * Y_prev[j], zero);
            if (!kept && !linked)
                B_nz[i][j] = SumNew(Bw(i, j), c, zero);
        };
        const int na = m_track ? 0 : ActiveRows();
        const int* act = m_active.data();
        size_t b = 0;  // m_nzc is by rows: one pass over it
        for (int i = 1; i < size; ++i) {
            if (x_zero[i])
                continue;
            double r = X[i];
            SumNew(r, U[i], zero);
            if (m_track) {
                for (; b < m_nzc.size() && m_nzc[b] < Pos(i + 1, 0); ++b)
                    if (m_nzc[b] > Pos(i, 0) && !x_zero[m_nzc[b] - Pos(i, 0)])
                        entry(i, static_cast<int>(m_nzc[b] - Pos(i, 0)), r);
            } else if (C_nz[i][0]) {
                for (int k = 0; k < na; ++k)
                    entry(i, act[k], r);
            }
            Y[i] = r;
        }
    } while (!KeptSolve(kept, linked));
    return AdjustX();
}

// (B + 2C/h)·x1 + (B − 2C/h)·x0 + (X1 + X0) + 2U = 0
bool CCalc::calc_1_transient()
{
    dynamic = 1;
    m_solve_g = 2 / h;
    if (!FillMatr() || !FillY(h))
        return false;
    const double zero = Zero();
    const double g = 2 / h;
    const CSolveCache::SEntry* kept = LinkedSolve(CSolveCache::k_gauss, g);
    const SFactors* linked = LinkedFactors(g);
    if (const CListedBuilds::SEntry* e = linked ? RhsTerms() : nullptr) {
        const int* start = e->rhs_start.data();
        const int* col = e->rhs_col.data();
        const double* bv = e->rhs_b.data();
        const double* cv = e->rhs_c.data();
        const unsigned char* in_c = e->rhs_in_c.data();
        for (int i = 1; i < size; ++i) {
            if (x_zero[i])
                continue;
            SSplitSum sum((X[i] + X_prev[i]) + 2 * U[i]);
            for (int k = start[i]; k < start[i + 1]; ++k) {
                const int j = col[k];
                if (in_c[k]) {
                    const double c = g * cv[k];
                    sum.Add(Y_prev[j] * (bv[k] - c));
                } else {
                    sum.Add(Y_prev[j] * bv[k]);
                }
            }
            Y[i] = sum.Join(zero);
        }
        m_bc_from = nullptr;
        KeptSolve(kept, linked);
        return AdjustX();
    }
    EnsureMatrices();
    const int na = m_track ? 0 : ActiveRows();
    const int* act = m_active.data();
    do {
        if (!kept)
            m_bc_from = nullptr;
        size_t a = 0, b = 0;
        for (int i = 1; i < size; ++i) {
            if (x_zero[i])
                continue;
            SSplitSum sum((X[i] + X_prev[i]) + 2 * U[i]);
            // Column j of row i, j not fixed at 0.
            const auto entry = [&](int j) {
                if (C_nz[i][j]) {
                    double c = g * C[i][j];
                    sum.Add(Y_prev[j] * (B[i][j] - c));
                    if (!kept && !linked)
                        B_nz[i][j] = SumNew(Bw(i, j), c, zero);
                } else if (B_nz[i][j]) {
                    sum.Add(Y_prev[j] * B[i][j]);
                }
            };
            if (m_track)
                ForRowCandidates(i, a, b, [&](int j) {
                    if (!x_zero[j])
                        entry(j);
                });
            else
                for (int k = 0; k < na; ++k)
                    entry(act[k]);
            Y[i] = sum.Join(zero);
        }
    } while (!KeptSolve(kept, linked));
    return AdjustX();
}

// The solution of a step whose right-hand side is in Y: by the kept
// elimination or factors, or else by gauss on the B the step formed.
// False, with kept made null, where the kept elimination took a variable
// as 0 that is not 0 now: the step then forms B and its right-hand side
// again and comes back.
bool CCalc::KeptSolve(const CSolveCache::SEntry*& kept, const SFactors* linked)
{
    if (linked) {
        ++sparse_solutions;
        SolveFactored(*linked);
        return true;
    }
    if (!kept) {
        gauss();
        return true;
    }
    if (ReplayGauss(*kept))
        return true;
    kept = nullptr;
    return false;
}

const CSolveCache::SEntry* CCalc::LinkedSolve(int kind, double g)
{
    if (!solve_cache || !m_cache.Enabled() || !m_build_entry)
        return nullptr;
    CSolveCache::SEntry* e = m_build_entry->Linked(kind, CSolveCache::Bits(g));
    return e ? m_cache.Touch(e) : nullptr;
}

const CSolveCache::SEntry* CCalc::CachedSolve(int kind, double g, CSolveCache::SEntry*& rec)
{
    rec = nullptr;
    if (!solve_cache || !m_cache.Enabled())
        return nullptr;
    if (const CSolveCache::SEntry* e = LinkedSolve(kind, g))
        return e;
    MatrixKey(kind == CSolveCache::k_prepare, g);
    CSolveCache::SEntry* e = m_cache.Find(kind);
    if (!e)
        rec = m_cache.Insert(kind);
    if (CSolveCache::SEntry* linked = e ? e : rec; linked && m_build_entry)
        m_build_entry->Link(kind, CSolveCache::Bits(g), linked);
    return e;
}

// The cache key of the present matrix: B's pattern and values by rows;
// for the preparation also g, the signal rows and C's rows.
void CCalc::MatrixKey(bool prepare, double g)
{
    uint64_t* w = m_cache.KeyBegin();
    // A keyed build names its matrices: its key, and the C multiple the
    // solution added, name the matrix being eliminated.
    const std::vector<uint64_t>& build = m_bcache.Key();
    if (m_build_entry && build.size() + 3 <= m_cache.KeyRoom()) {
        *w++ = kBuildMark | static_cast<uint64_t>(prepare);
        *w++ = CSolveCache::Bits(g);
        w = std::copy(build.begin(), build.end(), w);
        m_cache.KeyEnd(w);
        return;
    }
    const int n = size;
    const uint64_t un = static_cast<uint64_t>(n);
    *w++ = un;
    *w++ = CSolveCache::Bits(Zero());
    if (prepare)
        *w++ = CSolveCache::Bits(g);
    for (int i = 1; i < n; ++i) {
        const uint64_t row = static_cast<uint64_t>(i);
        if (x_zero[i]) {
            *w++ = kRowMark | row;
            continue;
        }
        if (prepare)
            *w++ = kRowMark | kSignalMark * y_signal[i] | kCRowMark * C_nz[i][0] | row;
        w = key_row(w, B[i], B_nz[i], n, row * un, 0);
        if (prepare && C_nz[i][0])
            w = key_row(w, C[i], C_nz[i], n, row * un, kCEntryMark);
    }
    m_cache.KeyEnd(w);
}

// The matrix of the active variables by columns into m_sp_*: B's
// flagged entries, plus g·C's with g != 0 (summed as the dense
// preparation sums them). With c2, also C₂ = −2g·C and the signal rows' 1
// by rows, and 2U. The number of active variables.
int CCalc::SparseMatrix(double g, bool c2)
{
    EnsureMatrices();
    const int n = size;
    const double zero = Zero();
    int m = 0;
    for (int i = 1; i < n; ++i)
        m_act[static_cast<size_t>(i)] = x_zero[i] ? -1 : m++;
    if (m == 0)
        return 0;
    const bool with_c = g != 0;
    std::vector<int>& cp = m_sp_colptr;
    cp.assign(static_cast<size_t>(m) + 1, 0);
    // Every column of a row, or the listed ones of a large matrix.
    const auto row = [&](int i, size_t& a, size_t& b, auto&& f) {
        if (m_track)
            ForRowCandidates(i, a, b, f);
        else
            for (int j = 1; j < n; ++j)
                f(j);
    };
    if (c2) {
        m_c2_start.assign(static_cast<size_t>(m) + 1, 0);
        m_c2_col.clear();
        m_c2_val.clear();
        m_u2.assign(static_cast<size_t>(m), 0.0);
    }
    // One pass by rows into m_sp_tmp, counted by columns; then in place by
    // columns, each column's rows ascending as they came.
    std::vector<SSparseEntry>& tmp = m_sp_tmp;
    tmp.resize(m_track ? m_nzb.size() + m_nzc.size() : static_cast<size_t>(m) * static_cast<size_t>(m));
    SSparseEntry* out = tmp.data();
    size_t count = 0;
    int* cpp = cp.data();
    const int* act = m_act.data();
    const unsigned char* xz = x_zero.data();
    size_t a = 0, b = 0;
    for (int i = 1; i < n; ++i) {
        if (xz[i])
            continue;
        const int r = act[i];
        if (c2)
            m_u2[static_cast<size_t>(r)] = 2 * U[i];
        // The row's storage once: the members could be any of them.
        const double* bi = B[i];
        const unsigned char* bf = B_nz[i];
        const double* ci = C[i];
        const unsigned char* cf = C_nz[i];
        const bool row_c = with_c && cf[0];
        const bool signal = y_signal[i] != 0;
        row(i, a, b, [&](int j) {
            if (xz[j])
                return;
            const bool c = row_c && cf[j];
            const bool in_b = bf[j] != 0;
            if (!in_b && !c)
                return;
            double v = in_b ? bi[j] : 0.0;
            if (c) {
                const double tt = ci[j] * g;
                if (tt != 0)
                    SumNew(v, tt, zero);
                if (c2 && !(signal && j == i)) {
                    m_c2_col.push_back(j);
                    m_c2_val.push_back(-2 * tt);
                }
            }
            const int k = act[j];
            ++cpp[k + 1];
            out[count++] = {k, r, v};
        });
        if (c2) {
            if (signal) {
                m_c2_col.push_back(i);
                m_c2_val.push_back(1);
            }
            m_c2_start[static_cast<size_t>(r) + 1] = static_cast<int>(m_c2_col.size());
        }
    }
    for (int k = 0; k < m; ++k)
        cp[static_cast<size_t>(k) + 1] += cp[static_cast<size_t>(k)];
    const size_t nnz = static_cast<size_t>(cp[static_cast<size_t>(m)]);
    m_sp_rowind.resize(nnz);
    m_sp_val.resize(nnz);
    m_sp_fill.assign(cp.begin(), cp.end() - 1);
    for (size_t t = 0; t < count; ++t) {
        const SSparseEntry& e = out[t];
        const size_t at = static_cast<size_t>(m_sp_fill[static_cast<size_t>(e.col)]++);
        m_sp_rowind[at] = e.row;
        m_sp_val[at] = e.val;
    }
    return m;
}

void CCalc::ForgetFactors()
{
    for (SFactors& f : m_factors)
        f.used = 0;
    m_step_factors = nullptr;
}

void CCalc::ReserveFactors(SFactors& e, const SFactors& model)
{
    const size_t cols = model.colptr.size() + model.colptr.size() / 2 + 16,
                 nz = model.val.size() + model.val.size() / 2 + 16;
    e.lu.ReserveLike(model.lu);
    e.colptr.reserve(cols);
    e.rowind.reserve(nz);
    e.val.reserve(nz);
    // The prepared steps kept with them, each as large as the run's.
    ForPrepared(e, [](auto& kept, auto& step) {
        const size_t want = step.size() + step.size() / 2 + 16;
        kept.reserve(want);
        step.reserve(want);
    });
}

// Kept by the exact matrix and zero tolerance: the same operations on them
// give the same factors.
const CSparseLU* CCalc::SparseFactors(int m, bool singular, bool step)
{
    const double zero = Zero();
    const uint64_t zbits = CSolveCache::Bits(zero);
    const size_t um = static_cast<size_t>(m);
    const size_t nnz = static_cast<size_t>(m_sp_colptr[um]);
    uint64_t hash = (zbits ^ um) * 0x100000001B3ull;
    for (size_t a = 0; a < nnz; ++a)
        hash = (hash ^ CSolveCache::Bits(m_sp_val[a]) ^ static_cast<uint64_t>(m_sp_rowind[a]) << 1) * 0x100000001B3ull;
    if (m_factors.size() < kFactors)
        m_factors.resize(kFactors);
    // A circuit that switches comes back to the matrices of the states it
    // tried: at its first switching all slots get their room at once. One
    // that does not keeps to one slot, whose memory each new matrix finds
    // already touched and in cache.
    if (m_factor_slots > 0 && m_factor_slots < kFactors && (phase == 3 || phase == 4) && t > 0 &&
        m_factors[m_factor_slots - 1].used != 0) {
        for (size_t k = m_factor_slots; k < kFactors; ++k)
            ReserveFactors(m_factors[k], m_factors[0]);
        m_factor_slots = kFactors;
    }
    SFactors* victim = nullptr;
    for (size_t k = 0; k < m_factors.size(); ++k) {
        SFactors& f = m_factors[k];
        if (f.used != 0 && f.hash == hash && f.zero == zbits && f.colptr.size() == um + 1 && f.val.size() == nnz &&
            std::equal(f.colptr.begin(), f.colptr.end(), m_sp_colptr.begin()) &&
            std::equal(f.rowind.begin(), f.rowind.end(), m_sp_rowind.begin()) &&
            std::memcmp(f.val.data(), m_sp_val.data(), nnz * sizeof(double)) == 0) {
            f.used = ++m_factor_clock;
            ++factor_hits;
            return f.ok && (singular || f.lu.Deficiency() == 0) ? &f.lu : nullptr;
        }
        if (&f != m_step_factors && (k < std::max<size_t>(m_factor_slots, 1) || f.used != 0) &&
            (!victim || f.used < victim->used))
            victim = &f;
    }
    if (!victim && step)
        victim = m_step_factors;
    if (!victim) {
        // A second matrix while the step's factors are in use.
        for (size_t k = m_factor_slots; k < kFactors; ++k)
            ReserveFactors(m_factors[k], m_factors[0]);
        m_factor_slots = kFactors;
        for (SFactors& e : m_factors)
            if (&e != m_step_factors && (!victim || e.used < victim->used))
                victim = &e;
    }
    SFactors& f = *victim;
    f.colptr.assign(m_sp_colptr.begin(), m_sp_colptr.begin() + m + 1);
    f.rowind.assign(m_sp_rowind.begin(), m_sp_rowind.begin() + static_cast<std::ptrdiff_t>(nnz));
    f.val.assign(m_sp_val.begin(), m_sp_val.begin() + static_cast<std::ptrdiff_t>(nnz));
    f.zero = zbits;
    f.hash = hash;
    f.used = ++m_factor_clock;
    f.build = 0;
    f.step_build = 0;
    f.lu.SwapWorkspace(m_factor_work);
    f.lu.Analyze(m, f.colptr.data(), f.rowind.data());
    // Always allowing a deficiency: a matrix with every pivot gets the
    // same factors either way.
    f.ok = f.lu.Factor(f.val.data(), zero, kSparsePivotTol, true);
    f.lu.SwapWorkspace(m_factor_work);
    ++factorisations;
    // The first factors give the first slots their room, so that the
    // run's further steps allocate nothing.
    if (m_factor_slots == 0) {
        m_factor_slots = kEagerFactors;
        for (size_t k = 0; k < m_factor_slots; ++k)
            if (&m_factors[k] != &f)
                ReserveFactors(m_factors[k], f);
        ReserveFactors(f, f);
    }
    return f.ok && (singular || f.lu.Deficiency() == 0) ? &f.lu : nullptr;
}

// The prepared step of a large circuit: A = B + 2C/h factored sparse,
// and per step x1 = −(x0 + A⁻¹·(2U + C₂·v)), C₂ holding −4C/h and the
// signal rows' 1: the same solution the dense preparation gives with the
// elimination kept as factors instead of C₂ multiplied out (which fills
// in); columns without pivot as PrepareDeficient describes. False, with
// B, C and U untouched, only where a column's candidates are NaN: the
// dense preparation then meets them as before.
bool CCalc::PrepareSparse(double g)
{
    m_sparse_valid = false;
    if (LinkedPrepared(g))
        return true;
    const int m = SparseMatrix(g, true);
    const CSparseLU* lu = m == 0 ? nullptr : SparseFactors(m, true, true);
    if (!lu)
        return false;
    for (SFactors& f : m_factors)
        if (&f.lu == lu)
            m_step_factors = &f;
    const size_t um = static_cast<size_t>(m);
    const int* prow = lu->PivotRows().data();
    const int* q = lu->ColumnOrder().data();
    m_ps_row.clear();
    m_ps_start.assign(1, 0);
    m_ps_col.clear();
    m_ps_val.clear();
    m_ps_u2.resize(um);
    m_ps_out.clear();
    // The variable of each active index, for m_ps_out through q.
    for (int i = 1; i < size; ++i)
        if (const int r = m_act[static_cast<size_t>(i)]; r >= 0)
            m_sp_fill[static_cast<size_t>(r)] = i;
    for (size_t k = 0; k < um; ++k) {
        const size_t r = static_cast<size_t>(prow[k]);
        m_ps_u2[k] = m_u2[r];
        if (m_c2_start[r] < m_c2_start[r + 1]) {
            m_ps_row.push_back(static_cast<int>(k));
            for (int a = m_c2_start[r]; a < m_c2_start[r + 1]; ++a) {
                m_ps_col.push_back(m_c2_col[static_cast<size_t>(a)]);
                m_ps_val.push_back(m_c2_val[static_cast<size_t>(a)]);
            }
            m_ps_start.push_back(static_cast<int>(m_ps_col.size()));
        }
        const int i = m_sp_fill[static_cast<size_t>(q[k])];
        if (Yz[i].kind == yz_free) {
            m_ps_out.push_back(static_cast<int>(k));
            m_ps_out.push_back(i);
        }
    }
    PrepareDeficient(*lu, m);
    m_sparse_valid = true;
    // A circuit that switches comes back to this build and step.
    if (m_listed_id != 0 && m_factor_slots == kFactors) {
        m_step_factors->step_build = m_listed_id;
        m_step_factors->step_g = CSolveCache::Bits(g);
        CopyPrepared(*m_step_factors, true);
    }
    return true;
}

// The prepared step's rows into f (keep) or back from it.
void CCalc::CopyPrepared(SFactors& f, bool keep)
{
    ForPrepared(f, [keep](auto& kept, auto& step) {
        if (keep)
            kept.assign(step.begin(), step.end());
        else
            step.assign(kept.begin(), kept.end());
    });
}

bool CCalc::LinkedPrepared(double g)
{
    SFactors* f = FindLinked(&SFactors::step_build, &SFactors::step_g, g);
    if (!f)
        return false;
    CopyPrepared(*f, false);
    m_step_factors = f;
    m_sparse_valid = true;
    return true;
}

// A static or backward solution of a large circuit through sparse
// factors of B, with the statuses and the variables taken as 0 that the
// dense elimination gives. The factors are linked to the kept build and
// the C multiple they were formed of, for the steps that come back to it.
bool CCalc::GaussSparse()
{
    const int m = SparseMatrix(0, false);
    const CSparseLU* lu = m == 0 ? nullptr : SparseFactors(m, true);
    if (!lu)
        return false;
    for (SFactors& f : m_factors)
        if (&f.lu == lu) {
            f.build = m_listed_id;
            f.g = CSolveCache::Bits(m_solve_g);
            SolveFactored(f);
        }
    return true;
}

const CCalc::SFactors* CCalc::LinkedFactors(double g)
{
    return FindLinked(&SFactors::build, &SFactors::g, g);
}

CCalc::SFactors* CCalc::FindLinked(uint64_t SFactors::*build, uint64_t SFactors::*gm, double g)
{
    if (!m_track || size - 1 < sparse_min || m_listed_id == 0)
        return nullptr;
    const uint64_t gbits = CSolveCache::Bits(g), zbits = CSolveCache::Bits(Zero());
    for (SFactors& f : m_factors)
        if (f.used != 0 && f.ok && f.*build == m_listed_id && f.*gm == gbits && f.zero == zbits) {
            f.used = ++m_factor_clock;
            ++factor_hits;
            return &f;
        }
    return nullptr;
}

// The active index of each variable into m_act (-1 where forced to 0);
// their count.
int CCalc::ActiveIndices()
{
    int m = 0;
    for (int i = 1; i < size; ++i)
        m_act[static_cast<size_t>(i)] = x_zero[i] ? -1 : m++;
    return m;
}

void CCalc::SolveFactored(const SFactors& f)
{
    const int n = size;
    const int m = ActiveIndices();
    double* z = m_sp_z.data();
    for (int i = 1; i < n; ++i) {
        const int r = m_act[static_cast<size_t>(i)];
        if (r >= 0)
            z[r] = Y[i];
    }
    const unsigned char* st = nullptr;
    if (f.lu.Deficiency() == 0)
        f.lu.Solve(z, Zero());
    else {
        ++deficient_solutions;
        st = SolveDeficient(f, m);
    }
    for (int i = 0; i < n; ++i) {
        const int r = i > 0 ? m_act[static_cast<size_t>(i)] : -1;
        status[i] = st && r >= 0 ? st[r] : 0;
        Y[i] = r >= 0 ? -z[r] : 0.0;
    }
}

namespace {

// d vectors of length m, one after the other, brought to the form in which
// each has a last entry (last[t], 1 there) that is 0 in every other: the
// largest such indices, as an elimination in ascending order leaves them.
// last[t] is -1 for a vector that turns out 0.
void ReduceByLast(double* v, int d, size_t m, int* last, double zero)
{
    for (int t = 0; t < d; ++t)
        last[t] = -1;
    for (int round = 0; round < d; ++round) {
        int best_t = -1;
        long best_p = -1;
        double best_ratio = 0;
        for (int t = 0; t < d; ++t) {
            if (last[t] >= 0)
                continue;
            const double* vt = v + static_cast<size_t>(t) * m;
            double vmax = 0;
            for (size_t i = 0; i < m; ++i)
                vmax = std::max(vmax, std::fabs(vt[i]));
            long p = static_cast<long>(m) - 1;
            while (p >= 0 && !(std::fabs(vt[p]) > kNullTol * vmax))
                --p;
            const double ratio = p >= 0 ? std::fabs(vt[p]) / vmax : 0;
            if (p > best_p || (p == best_p && p >= 0 && ratio > best_ratio)) {
                best_t = t;
                best_p = p;
                best_ratio = ratio;
            }
        }
        if (best_p < 0)
            return;
        double* pv = v + static_cast<size_t>(best_t) * m;
        const size_t up = static_cast<size_t>(best_p);
        const double inv = 1 / pv[up];
        for (size_t i = 0; i < m; ++i)
            pv[i] *= inv;
        pv[up] = 1;
        last[best_t] = static_cast<int>(best_p);
        for (int t = 0; t < d; ++t) {
            double* vt = v + static_cast<size_t>(t) * m;
            const double f = vt[up];
            if (t == best_t || f == 0)
                continue;
            for (size_t i = 0; i < m; ++i)
                if (pv[i] != 0)
                    ZeroSum(vt[i], -f * pv[i], zero);
            vt[up] = 0;
        }
    }
}

}  // namespace

// The dense preparation takes columns in order and leaves each column
// without pivot, and the row left over there, as SolveDeficient
// describes; its step takes those variables as 0 in the other rows and
// gives each one what its left-over row holds. Rows and variables are
// paired in ascending order.
void CCalc::PrepareDeficient(const CSparseLU& lu, int m)
{
    m_ps_lrow.clear();
    m_ps_ncol.clear();
    m_ps_npair.clear();
    m_ps_vstart.assign(1, 0);
    m_ps_vat.clear();
    m_ps_vval.clear();
    const int d = lu.Deficiency();
    if (d == 0)
        return;
    const double zero = Zero();
    const size_t um = static_cast<size_t>(m), ud = static_cast<size_t>(d);
    const int* prow = lu.PivotRows().data();
    m_sp_last.resize(ud);
    m_sp_null.resize(ud * um);
    // Pivot position of each row.
    m_sp_comp.resize(um);
    for (size_t k = 0; k < um; ++k)
        m_sp_comp[static_cast<size_t>(prow[k])] = static_cast<int>(k);
    // The vectors that are not 0, by ascending last entry, as indices t.
    const auto by_last = [this, d] {
        std::vector<int> ts;
        for (int t = 0; t < d; ++t)
            if (m_sp_last[static_cast<size_t>(t)] >= 0)
                ts.push_back(t);
        std::sort(ts.begin(), ts.end(),
                  [this](int a, int b) { return m_sp_last[static_cast<size_t>(a)] < m_sp_last[static_cast<size_t>(b)]; });
        return ts;
    };
    // Vector t's entries other than 0, at pos[k] (by k) for k < um.
    const auto keep = [this, um](const double* v, const int* pos) {
        for (size_t k = 0; k < um; ++k) {
            const double x = v[pos ? pos[k] : static_cast<int>(k)];
            if (x != 0) {
                m_ps_vat.push_back(static_cast<int>(k));
                m_ps_vval.push_back(x);
            }
        }
        m_ps_vstart.push_back(static_cast<int>(m_ps_vat.size()));
    };
    for (int t = 0; t < d; ++t)
        lu.LeftNullVector(t, m_sp_null.data() + static_cast<size_t>(t) * um, zero);
    ReduceByLast(m_sp_null.data(), d, um, m_sp_last.data(), zero);
    const std::vector<int> rows = by_last();  // left-over rows by ascending row
    for (int t : rows) {
        m_ps_lrow.push_back(m_sp_comp[static_cast<size_t>(m_sp_last[static_cast<size_t>(t)])]);
        keep(m_sp_null.data() + static_cast<size_t>(t) * um, prow);
    }
    for (int t = 0; t < d; ++t)
        lu.NullVector(t, m_sp_null.data() + static_cast<size_t>(t) * um, zero);
    ReduceByLast(m_sp_null.data(), d, um, m_sp_last.data(), zero);
    const std::vector<int> cols = by_last();
    for (size_t s = 0; s < cols.size(); ++s) {
        m_ps_ncol.push_back(m_sp_last[static_cast<size_t>(cols[s])]);
        m_ps_npair.push_back(s < rows.size() ? static_cast<int>(s) : -1);
        keep(m_sp_null.data() + static_cast<size_t>(cols[s]) * um, nullptr);
    }
}

// w: the right-hand side by pivot positions, as SparseStep made it.
void CCalc::SparseStepDeficient(double* w, int m)
{
    const double zero = Zero();
    const CSparseLU& lu = m_step_factors->lu;
    const size_t um = static_cast<size_t>(m);
    const int* vstart = m_ps_vstart.data();
    const int* vat = m_ps_vat.data();
    const double* vval = m_ps_vval.data();
    // What the elimination leaves in each left-over row, which then
    // drops out: the other rows agree without it.
    const size_t lrows = m_ps_lrow.size();
    m_sp_res.resize(lrows);
    for (size_t t = 0; t < lrows; ++t) {
        double alpha = 0;
        for (int e = vstart[t]; e < vstart[t + 1]; ++e)
            if (w[vat[e]] != 0)
                SumNew(alpha, vval[e] * w[vat[e]], zero);
        m_sp_res[t] = alpha;
        if (alpha != 0)
            SumNew(w[m_ps_lrow[t]], -alpha, zero);
    }
    lu.SolveOrdered(w, zero);
    const int* q = lu.ColumnOrder().data();
    const int rank = m - lu.Deficiency();
    // w is m_sp_z: the solution by variables goes beside it.
    m_sp_b.resize(um);
    double* z = m_sp_b.data();
    for (int k = 0; k < m; ++k)
        z[q[k]] = k < rank ? w[k] : 0.0;
    for (size_t s = 0; s < m_ps_ncol.size(); ++s) {
        const int p = m_ps_ncol[s];
        const double f = z[p];
        if (f != 0)
            for (int e = vstart[lrows + s]; e < vstart[lrows + s + 1]; ++e)
                SumNew(z[vat[e]], -f * vval[e], zero);
        z[p] = m_ps_npair[s] >= 0 ? m_sp_res[static_cast<size_t>(m_ps_npair[s])] : 0.0;
    }
    const int* out = m_ps_out.data();
    for (size_t t = 0; t < m_ps_out.size(); t += 2) {
        const int i = out[t + 1];
        double y = -Y_prev[i];
        SumNew(y, -z[q[out[t]]], zero);
        Y[i] = y;
    }
}

// The dense elimination takes columns in order, so a column without pivot
// there is one that the columns before it combine to: the last variable of
// each combination that gives 0. Those variables are taken as 0. Where
// rows contradict each other it keeps the first rows to take pivots and
// leaves the last of each contradicting combination unsatisfied; the
// variables that depend on a free variable of such a part get status 255,
// as GaussBack marks them. The factors leave other columns and rows
// without pivot (their own order): the rows' contradictions are moved to
// the dense elimination's rows, and the null vectors of B move the
// solution to the one whose dense free variables are 0. m_sp_z holds the
// right-hand side and receives the solution (free variables of status 255
// at 0); the statuses by active index.
const unsigned char* CCalc::SolveDeficient(const SFactors& f, int m)
{
    const CSparseLU& lu = f.lu;
    const double zero = Zero();
    const int d = lu.Deficiency();
    const size_t um = static_cast<size_t>(m), ud = static_cast<size_t>(d);
    double* z = m_sp_z.data();
    m_sp_b.assign(z, z + um);
    m_sp_res.resize(ud);
    m_sp_last.resize(ud);
    m_sp_null.resize(ud * um);
    lu.Solve(z, zero, m_sp_res.data());
    bool consistent = true;
    for (double r : m_sp_res)
        consistent = consistent && r == 0;
    m_sp_st.assign(um, 0);
    if (!consistent) {
        for (int t = 0; t < d; ++t)
            lu.LeftNullVector(t, m_sp_null.data() + static_cast<size_t>(t) * um, zero);
        ReduceByLast(m_sp_null.data(), d, um, m_sp_last.data(), zero);
        // alpha[t]: what row last[t] must give up for the rows to agree.
        consistent = true;
        for (int t = 0; t < d; ++t) {
            const int row = m_sp_last[static_cast<size_t>(t)];
            double& alpha = m_sp_res[static_cast<size_t>(t)];
            alpha = 0;
            if (row < 0)
                continue;
            const double* y = m_sp_null.data() + static_cast<size_t>(t) * um;
            for (size_t i = 0; i < um; ++i)
                if (y[i] != 0 && m_sp_b[i] != 0)
                    SumNew(alpha, y[i] * m_sp_b[i], zero);
            if (alpha != 0) {
                consistent = false;
                SumNew(m_sp_b[static_cast<size_t>(row)], -alpha, zero);
                m_sp_st[static_cast<size_t>(row)] = 1;
            }
        }
        std::copy(m_sp_b.begin(), m_sp_b.end(), z);
        lu.Solve(z, zero);
    }
    for (int t = 0; t < d; ++t)
        lu.NullVector(t, m_sp_null.data() + static_cast<size_t>(t) * um, zero);
    ReduceByLast(m_sp_null.data(), d, um, m_sp_last.data(), zero);
    for (int t = 0; t < d; ++t) {
        const int p = m_sp_last[static_cast<size_t>(t)];
        if (p < 0 || z[p] == 0)
            continue;
        const double* v = m_sp_null.data() + static_cast<size_t>(t) * um;
        const double f = z[p];
        for (size_t i = 0; i < um; ++i)
            if (v[i] != 0)
                SumNew(z[i], -f * v[i], zero);
        z[p] = 0;
    }
    if (consistent) {
        std::fill(m_sp_st.begin(), m_sp_st.end(), 0);
        return m_sp_st.data();
    }
    // The parts of the circuit (the variables B's entries join) that hold
    // an unsatisfied row, marked at their roots.
    m_sp_comp.resize(um);
    for (size_t i = 0; i < um; ++i)
        m_sp_comp[i] = static_cast<int>(i);
    const auto root = [this](int i) {
        while (m_sp_comp[static_cast<size_t>(i)] != i) {
            int& up = m_sp_comp[static_cast<size_t>(i)];
            up = m_sp_comp[static_cast<size_t>(up)];
            i = up;
        }
        return i;
    };
    for (int c = 0; c < m; ++c)
        for (int a = f.colptr[static_cast<size_t>(c)]; a < f.colptr[static_cast<size_t>(c) + 1]; ++a) {
            const int r = root(f.rowind[static_cast<size_t>(a)]), rc = root(c);
            if (r != rc)
                m_sp_comp[static_cast<size_t>(std::max(r, rc))] = std::min(r, rc);
        }
    std::vector<unsigned char>& part = m_sp_part;
    part.assign(um, 0);
    for (size_t i = 0; i < um; ++i)
        if (m_sp_st[i])
            part[static_cast<size_t>(root(static_cast<int>(i)))] = 1;
    std::fill(m_sp_st.begin(), m_sp_st.end(), 0);
    for (int t = 0; t < d; ++t) {
        const int p = m_sp_last[static_cast<size_t>(t)];
        if (p < 0 || !part[static_cast<size_t>(root(p))])
            continue;
        const double* v = m_sp_null.data() + static_cast<size_t>(t) * um;
        for (size_t i = 0; i < um; ++i)
            if (v[i] != 0)
                m_sp_st[i] = 255;
        z[p] = 0;
    }
    return m_sp_st.data();
}

// The right-hand side reads x0, or X1 + X0 in signal rows, where the
// dense step reads its copy of them.
void CCalc::SparseStep()
{
    const double zero = Zero();
    double* w = m_sp_z.data();
    const CSparseLU& lu = m_step_factors->lu;
    const int m = lu.Size();
    const double* u2 = m_ps_u2.data();
    for (int k = 0; k < m; ++k)
        w[k] = 0.0 + u2[k];  // what a sum of u2 alone joins to
    const int* start = m_ps_start.data();
    const int* col = m_ps_col.data();
    const double* val = m_ps_val.data();
    const int rows = static_cast<int>(m_ps_row.size());
    for (int t = 0; t < rows; ++t) {
        const int k = m_ps_row[static_cast<size_t>(t)];
        SSplitSum sum(u2[k]);
        for (int e = start[t]; e < start[t + 1]; ++e) {
            const int j = col[e];
            sum.Add(val[e] * (y_signal[j] ? X[j] + X_prev[j] : Y_prev[j]));
        }
        w[k] = sum.Join(zero);
    }
    if (!m_ps_ncol.empty() || !m_ps_lrow.empty()) {
        SparseStepDeficient(w, m);
        return;
    }
    lu.SolveOrdered(w, zero);
    const int* out = m_ps_out.data();
    const size_t outs = m_ps_out.size();
    for (size_t t = 0; t < outs; t += 2) {
        const int i = out[t + 1];
        double y = -Y_prev[i];
        SumNew(y, -w[out[t]], zero);
        Y[i] = y;
    }
}

// Afterwards x1 = −(x0 + U + C·v) row by row, v being x0 except that signal
// rows carry X1 + X0: one pass over C per step, no elimination.
bool CCalc::calc_start_transient()
{
    dynamic = 1;
    if (!FillMatr())
        return false;
    const int n = size;
    const double zero = Zero();
    const double g = 2 / h;
    if (n - 1 >= sparse_min) {
        if (PrepareSparse(g)) {
            m_prep_valid = true;
            return true;
        }
        ++dense_preparations;
    }
    // The dense preparation writes U and swaps rows.
    m_vec_in_place_id = 0;
    EnsureMatrices();
    CSolveCache::SEntry* rec = nullptr;
    m_u_from = nullptr;
    if (const CSolveCache::SEntry* e = CachedSolve(CSolveCache::k_prepare, g, rec)) {
        Replay(*e, 0, e->ops.size(), U.data(), Y.data());
        m_prep_start.assign(e->prep_start.begin(), e->prep_start.end());
        m_prep_col.assign(e->prep_col.begin(), e->prep_col.end());
        m_prep_val.assign(e->prep_val.begin(), e->prep_val.end());
        m_prep_valid = true;
        return true;
    }
    m_bc_from = nullptr;
    const auto record = [&rec](int op, int a, int b, double f) {
        if (rec && !rec->ops.push_back({op, a, b, f})) {
            CSolveCache::Drop(rec);
            rec = nullptr;
        }
    };
    m_all_dirty = true;
    for (int i = 1; i < n; ++i) {
        if (x_zero[i])
            continue;
        U[i] = 2 * U[i];
        record(CSolveCache::op_mul, i, 0, 2);
        if (C_nz[i][0]) {
            for (int j = 1; j < n; ++j) {
                if (x_zero[j] || !C_nz[i][j])
                    continue;
                double tt = C[i][j] * g;
                C[i][j] = -2 * tt;
                if (tt != 0)
                    SumNew(B[i][j], tt, zero);
                B_nz[i][j] = 1;
                B_nz[i][0] = 1;
            }
        }
        if (y_signal[i]) {
            C[i][i] = 1;
            C_nz[i][i] = 1;
            C_nz[i][0] = 1;
        }
    }

    const int na = ActiveRows();
    const int* act = m_active.data();
    int* cols = m_piv_cols.data();
    for (int a = 0; a < na; ++a) {
        const int c = act[a];
        int count = 0;
        const int p_row = FindPivotRows(c, count, act, na);
        if (p_row == 0)
            continue;
        SwapRows(p_row, c, true);
        if (p_row != c)
            record(CSolveCache::op_swap, p_row, c, 0);
        double inv = 1 / B[c][c];
        for (int j = 1; j < n; ++j)
            if (B_nz[c][j])
                B[c][j] *= inv;
        if (C_nz[c][0])
            for (int j = 1; j < n; ++j)
                if (C_nz[c][j])
                    C[c][j] *= inv;
        U[c] *= inv;
        record(CSolveCache::op_mul, c, 0, inv);
        B[c][c] = 1;
        int n_cols = 0;
        for (int j = c + 1; j < n; ++j)
            if (!x_zero[j] && B_nz[c][j])
                cols[n_cols++] = j;
        for (int k = 0; k < count; ++k) {
            const int r = m_rows[static_cast<size_t>(k)];
            if (!ClearsRow(r, c, p_row))
                continue;
            double f = B[r][c];
            if (f == 0)
                continue;
            EliminateRow(B[r], B_nz[r], B[c], f, c, cols, n_cols, zero, [](int) {});
            if (C_nz[c][0])
                sum_A(C, C_nz, -f, c, r);
            SumNew(U[r], -U[c] * f, zero);
            record(CSolveCache::op_elim, r, c, f);
        }
    }

    for (int c = n - 1; c >= 2; --c) {
        if (x_zero[c] || B[c][c] == 0)
            continue;
        for (int r = c - 1; r >= 1; --r) {
            if (x_zero[r] || !B_nz[r][c])
                continue;
            double f = B[r][c];
            if (f == 0) {
                B_nz[r][c] = 0;
                continue;
            }
            if (C_nz[c][0])
                sum_A(C, C_nz, -f, c, r);
            SumNew(U[r], -U[c] * f, zero);
            record(CSolveCache::op_elim, r, c, f);
        }
    }
    PackPrepared();
    if (rec && !(rec->prep_start.assign(m_prep_start.begin(), m_prep_start.end()) &&
                 rec->prep_col.assign(m_prep_col.begin(), m_prep_col.end()) &&
                 rec->prep_val.assign(m_prep_val.begin(), m_prep_val.end())))
        CSolveCache::Drop(rec);
    return true;
}

// Capacity grows to the largest prepared matrix of the run and stays.
void CCalc::PackPrepared()
{
    const int n = size;
    size_t count = 0;
    for (int i = 1; i < n; ++i)
        for (int j = 1; j < n; ++j)
            count += C_nz[i][j] != 0;
    if (m_prep_col.capacity() < count) {
        m_prep_col.reserve(std::max(count, 2 * m_prep_col.capacity()));
        m_prep_val.reserve(std::max(count, 2 * m_prep_val.capacity()));
    }
    m_prep_col.clear();
    m_prep_val.clear();
    m_prep_start[0] = m_prep_start[1] = 0;
    for (int i = 1; i < n; ++i) {
        for (int j = 1; j < n; ++j)
            if (C_nz[i][j]) {
                m_prep_col.push_back(j);
                m_prep_val.push_back(C[i][j]);
            }
        m_prep_start[static_cast<size_t>(i) + 1] = static_cast<int>(m_prep_col.size());
    }
    m_prep_valid = true;
}

// Defined before its one caller, so that the short rows cost no call.
inline void CCalc::_calc_transient(int i, double zero)
{
    double s = Y_prev[i];
    SumNew(s, U[i], zero);
    const double* v = m_rhs.data();
    const int* col = m_prep_col.data();
    const double* val = m_prep_val.data();
    int e = m_prep_start[static_cast<size_t>(i)];
    const int end = m_prep_start[static_cast<size_t>(i) + 1];
    if (end - e < 4) {
        // A short row fills only the first of the partial sums below.
        SSplitSum sum(s);
        for (; e < end; ++e)
            sum.Add(val[e] * v[col[e]]);
        Y[i] = sum.JoinNegated(zero);
        return;
    }
    // SSplitSum's two parts in four interleaved partial sums: the dependent
    // additions bound this loop, the hottest of a run without switching.
    const SSplitSum first(s);
    double p[4] = {first.p, 0, 0, 0};
    double q[4] = {first.q, 0, 0, 0};
    for (; e + 3 < end; e += 4)
        for (int k = 0; k < 4; ++k) {
            const double term = val[e + k] * v[col[e + k]];
            p[k] += std::max(term, 0.0);
            q[k] += std::min(term, 0.0);
        }
    for (; e < end; ++e) {
        const double term = val[e] * v[col[e]];
        p[0] += std::max(term, 0.0);
        q[0] += std::min(term, 0.0);
    }
    double y = -((p[0] + p[1]) + (p[2] + p[3]));
    SumNew(y, -((q[0] + q[1]) + (q[2] + q[3])), zero);
    Y[i] = y;
}

bool CCalc::calc_transient()
{
    dynamic = 1;
    if (!FillY(h))
        return false;
    if (size < 2)
        return AdjustX();
    if (!m_prep_valid)
        PackPrepared();
    if (m_sparse_valid) {
        SparseStep();
        return AdjustX();
    }
    // The rows a step solves and the signal rows follow from the build alone.
    if (!m_free_valid) {
        m_free_rows.clear();
        m_signal_rows.clear();
        for (int i = 1; i < size; ++i) {
            if (!x_zero[i] && Yz[i].kind == yz_free)
                m_free_rows.push_back(i);
            if (y_signal[i])
                m_signal_rows.push_back(i);
        }
        m_free_valid = true;
    }
    // The right-hand side in one contiguous copy; B stays as built, so that
    // a kept build of the same states needs no copy back.
    double* v = m_rhs.data();
    std::copy(Y_prev.begin() + 1, Y_prev.begin() + size, v + 1);
    for (int i : m_signal_rows)
        v[i] = X[i] + X_prev[i];
    // Read once: a store into Y may alias the document's setting.
    const double zero = Zero();
    for (int i : m_free_rows)
        _calc_transient(i, zero);
    return AdjustX();
}

// Complex elimination of B + jC with column 0 = re + j·im.
void CCalc::gauss_complex(double* re, double* im)
{
    EnsureMatrices();
    m_bc_from = nullptr;
    m_prep_valid = false;
    m_free_valid = false;
    m_sparse_valid = false;
    m_all_dirty = true;
    const int n = size;
    const double zero = Zero();
    auto flag = [this](int r, int c) { return B_nz[r][c] || C_nz[r][c]; };
    for (int i = 1; i < n; ++i) {
        B[i][0] = re[i];
        C[i][0] = im[i];
    }

    std::vector<int>& cols = m_cols;
    for (int c = 1; c < n; ++c) {
        int best = 0;
        double best_value = -1;
        for (int r = 1; r < n; ++r) {
            if (!flag(r, c) || (r < c && flag(r, r)))
                continue;
            double v = B[r][c] * B[r][c] + C[r][c] * C[r][c];
            if (best == 0 || v > best_value) {
                best = r;
                best_value = v;
            }
        }
        if (best == 0 || best_value == 0)
            continue;
        if (best != c) {
            std::swap(B[best], B[c]);
            std::swap(C[best], C[c]);
            std::swap(B_nz[best], B_nz[c]);
            std::swap(C_nz[best], C_nz[c]);
        }
        double* bc = B[c];
        double* cc = C[c];
        cols.clear();
        for (int j = c + 1; j < n; ++j)
            if (flag(c, j))
                cols.push_back(j);
        if (cc[c] != 0) {
            double m2 = bc[c] * bc[c] + cc[c] * cc[c];
            double ir = bc[c] / m2;
            double ii = -cc[c] / m2;
            auto scale = [&](int j) {
                double a = bc[j];
                double b = cc[j];
                bc[j] = a * ir - b * ii;
                cc[j] = a * ii + b * ir;
            };
            for (int j : cols) {
                scale(j);
                B_nz[c][j] = bc[j] != 0;
                C_nz[c][j] = cc[j] != 0;
            }
            scale(0);
        } else if (bc[c] != 1) {
            double p = bc[c];
            for (int j : cols) {
                bc[j] /= p;
                cc[j] /= p;
            }
            bc[0] /= p;
            cc[0] /= p;
        }
        bc[c] = 1;
        cc[c] = 0;
        B_nz[c][c] = 1;
        C_nz[c][c] = 0;
        // The flags of row c may have changed in scaling.
        cols.clear();
        for (int j = c + 1; j < n; ++j)
            if (flag(c, j))
                cols.push_back(j);
        for (int r = 1; r < n; ++r) {
            if (r == c || !flag(r, c))
                continue;
            if (r < c && (B[r][r] != 0 || C[r][r] != 0))
                continue;
            double* br = B[r];
            double* cr = C[r];
            const double fr = br[c];
            const double fi = cr[c];
            for (int j : cols) {
                double wr = -(fr * bc[j] - fi * cc[j]);
                double wi = -(fr * cc[j] + fi * bc[j]);
                if (!flag(r, j)) {
                    br[j] = wr;
                    cr[j] = wi;
                    B_nz[r][j] = wr != 0;
                    C_nz[r][j] = wi != 0;
                } else {
                    B_nz[r][j] = SumNew(br[j], wr, zero);
                    C_nz[r][j] = SumNew(cr[j], wi, zero);
                }
            }
            br[c] = 0;
            cr[c] = 0;
            B_nz[r][c] = 0;
            C_nz[r][c] = 0;
            SumNew(br[0], -(fr * bc[0] - fi * cc[0]), zero);
            SumNew(cr[0], -(fr * cc[0] + fi * bc[0]), zero);
        }
    }

    for (int i = 0; i < n; ++i) {
        re[i] = 0;
        im[i] = 0;
        status[i] = 0;
    }
    std::vector<int>& open = m_open;
    open.clear();
    for (int i = n - 1; i >= 1; --i) {
        if (!flag(i, i)) {
            // No pivot: the row reads 0 = its right-hand side. Met, the
            // variable is taken as 0, as gauss does; otherwise there is no
            // solution (255, as gauss marks it).
            status[i] = B[i][0] == 0 && C[i][0] == 0 ? 1 : 255;
            open.push_back(i);
            continue;
        }
        const double vr = B[i][0];
        const double vi = C[i][0];
        re[i] = -vr;
        im[i] = -vi;
        for (int r = i - 1; r >= 1; --r) {
            if (!flag(r, i))
                continue;
            const double zr = B[r][i];
            const double zi = C[r][i];
            SumNew(B[r][0], -(zr * vr - zi * vi), zero);
            SumNew(C[r][0], -(zr * vi + zi * vr), zero);
            for (int j : open) {
                SumNew(B[r][j], -(zr * B[i][j] - zi * C[i][j]), zero);
                SumNew(C[r][j], -(zr * C[i][j] + zi * B[i][j]), zero);
            }
        }
    }
}

void CCalc::calc_infinity_error()
{
    for (int i = 1; i < size; ++i) {
        if (status[i] != 255)
            continue;
        // Built in kept buffers: a switching search meets these often and
        // drops the text again when it finds its states.
        const char* kind = "Infinite voltage";
        AnsiString& names = m_names;
        names.str().clear();
        if (out_owner[i].cmp) {
            CCmp* owner = out_owner[i].cmp;
            names = owner->GetPinName(out_owner[i].pin);
            if (!names.IsEmpty())
                names += " of ";
            names += owner->GetFullName();
        } else {
            for (CCmp* cmp : run_list) {
                bool on_node = false;
                for (int k = 0; k < cmp->m_node_count && !on_node; ++k)
                    on_node = cmp->m_nodes[static_cast<size_t>(k)] == i;
                if (on_node) {
                    if (!names.IsEmpty())
                        names += ", ";
                    names += cmp->GetFullName();
                    continue;
                }
                if (!names.IsEmpty())
                    continue;
                bool current = false;
                for (int k = 0; k < cmp->m_extra_count && !current; ++k)
                    current = cmp->GetExtraNode(k) == i;
                if (current) {
                    kind = "Infinite current";
                    names = cmp->GetFullName();
                    break;
                }
            }
            if (names.IsEmpty())
                kind = "Infinite signal";
        }
        const std::string& message = m_message.str().assign(kind).append(" : ").append(names.str());
        if (error.IsEmpty()) {
            error.str().assign(message);
            continue;
        }
        bool present = false;
        const char* s = error.c_str();
        const int len = error.Length();
        for (int start = 0; start <= len && !present;) {
            int end = start;
            while (end < len && s[end] != '\n')
                ++end;
            present = std::string_view(s + start, static_cast<size_t>(end - start)) == message;
            start = end + 1;
        }
        if (!present)
            error.str().append("\n").append(message);
    }
}
