// Sparse LU of circuit matrices.
//
// Order: minimum degree on the quotient graph of A + A^T. An eliminated
// variable becomes an element (the clique of its neighbours); elements that
// it touches are absorbed into it, so memory stays within the pattern of A
// plus one list per live element. Degrees are the usual upper bound
// |A_i| + |L_p \ i| + sum |L_e \ L_p|: cheap to update, and exact while
// the elements of a variable do not overlap. Rows much denser than the
// rest (supply rails) are kept out of the graph and ordered last, as they
// would only slow the degree updates down.
//
// Factor: left-looking, one column at a time. The pattern of column k is
// the set of rows reached from A(:,q[k]) through the columns of L done so
// far; visiting it in topological order gives the triangular solve, then
// the pivot is chosen among the rows not yet pivotal: the diagonal of the
// ordered matrix, row q[k], when it is large enough, as the order assumed
// it, else the largest.

#include "SparseLU.h"

#include "ZeroSum.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// States of a node in the quotient graph.
enum : int { kVariable = 0, kElement = 1, kAbsorbed = 2, kDense = 3 };

template <class T>
size_t VecBytesSparseLU(const std::vector<T>& v)
{
    return v.capacity() * sizeof(T);
}

}  // namespace

void CSparseLU::Analyze(int n, const int* colptr, const int* rowind)
{
    m_n = n < 0 ? 0 : n;
    m_factored = false;
    m_colptr.assign(colptr, colptr + m_n + 1);
    m_rowind.assign(rowind, rowind + m_colptr[static_cast<size_t>(m_n)]);
    // A switching circuit comes back to the patterns of its few states:
    // their orders are kept, so that a state seen before costs no ordering
    // and, once every state was seen, no allocation.
    for (SOrder& o : m_orders)
        if (o.used != 0 && o.colptr == m_colptr && o.rowind == m_rowind) {
            m_q.assign(o.q.begin(), o.q.end());
            m_fill_guess = o.fill_guess;
            o.used = ++m_clock;
            return;
        }
    Order();
    if (m_orders.size() < kOrders)
        m_orders.resize(kOrders);
    SOrder* victim = &m_orders[0];
    for (SOrder& o : m_orders)
        if (o.used < victim->used)
            victim = &o;
    victim->colptr.assign(m_colptr.begin(), m_colptr.end());
    victim->rowind.assign(m_rowind.begin(), m_rowind.end());
    victim->q.assign(m_q.begin(), m_q.end());
    victim->fill_guess = m_fill_guess;
    victim->used = ++m_clock;
}

void CSparseLU::Order()
{
    const int n = m_n;
    const size_t un = static_cast<size_t>(n);
    m_q.clear();
    m_fill_guess = 0;
    if (n == 0)
        return;

    // The pattern of A + A^T without the diagonal, each node's neighbours
    // sorted (so that the order does not depend on the order of rows inside
    // a column) in one flat array: lists only shrink from here on.
    m_adj_start.assign(un + 1, 0);
    m_adj_len.assign(un, 0);
    for (int j = 0; j < n; ++j)
        for (int p = m_colptr[static_cast<size_t>(j)]; p < m_colptr[static_cast<size_t>(j) + 1]; ++p)
            if (const int i = m_rowind[static_cast<size_t>(p)]; i != j) {
                ++m_adj_start[static_cast<size_t>(j) + 1];
                ++m_adj_start[static_cast<size_t>(i) + 1];
            }
    for (size_t i = 0; i < un; ++i)
        m_adj_start[i + 1] += m_adj_start[i];
    m_adj_buf.resize(static_cast<size_t>(m_adj_start[un]));
    for (int j = 0; j < n; ++j)
        for (int p = m_colptr[static_cast<size_t>(j)]; p < m_colptr[static_cast<size_t>(j) + 1]; ++p)
            if (const int i = m_rowind[static_cast<size_t>(p)]; i != j) {
                m_adj_buf[static_cast<size_t>(m_adj_start[static_cast<size_t>(j)] + m_adj_len[static_cast<size_t>(j)]++)] = i;
                m_adj_buf[static_cast<size_t>(m_adj_start[static_cast<size_t>(i)] + m_adj_len[static_cast<size_t>(i)]++)] = j;
            }
    int* adj = m_adj_buf.data();
    int* alen = m_adj_len.data();
    const auto adj_of = [&](size_t i) { return adj + m_adj_start[i]; };
    for (size_t i = 0; i < un; ++i) {
        int* a0 = adj_of(i);
        std::sort(a0, a0 + alen[i]);
        alen[i] = static_cast<int>(std::unique(a0, a0 + alen[i]) - a0);
    }

    m_state.assign(un, kVariable);
    const size_t dense = std::max<size_t>(16, static_cast<size_t>(10 * std::sqrt(static_cast<double>(n))));
    int n_dense = 0;
    for (size_t i = 0; i < un; ++i) {
        if (static_cast<size_t>(alen[i]) > dense) {
            m_state[i] = kDense;
            ++n_dense;
        }
    }
    if (n_dense > 0) {
        for (size_t i = 0; i < un; ++i) {
            int* a0 = adj_of(i);
            alen[i] = static_cast<int>(
                std::remove_if(a0, a0 + alen[i], [this](int v) { return m_state[static_cast<size_t>(v)] == kDense; }) - a0);
        }
    }

    // Each variable's elements: a flat array of chunks that move to its end
    // when full. Each element's members: appended once when it is made.
    m_elem_start.assign(un, 0);
    m_elem_len.assign(un, 0);
    m_elem_cap.assign(un, 0);
    m_elem_buf.clear();
    m_list_start.assign(un, 0);
    m_list_len.assign(un, 0);
    m_list_buf.clear();
    const auto elem_push = [this](size_t i, int e) {
        if (m_elem_len[i] == m_elem_cap[i]) {
            const int cap = std::max(4, 2 * m_elem_cap[i]);
            const size_t at = m_elem_buf.size();
            m_elem_buf.resize(at + static_cast<size_t>(cap));
            std::copy_n(m_elem_buf.begin() + m_elem_start[i], m_elem_len[i], m_elem_buf.begin() + static_cast<std::ptrdiff_t>(at));
            m_elem_start[i] = static_cast<int>(at);
            m_elem_cap[i] = cap;
        }
        m_elem_buf[static_cast<size_t>(m_elem_start[i] + m_elem_len[i]++)] = e;
    };

    // Degree buckets: doubly linked lists, newest first.
    m_deg.assign(un, 0);
    m_head.assign(un + 1, -1);
    m_bnext.assign(un, -1);
    m_bprev.assign(un, -1);
    auto insert = [this](int i, int d) {
        size_t ui = static_cast<size_t>(i);
        m_deg[ui] = d;
        m_bprev[ui] = -1;
        m_bnext[ui] = m_head[static_cast<size_t>(d)];
        if (m_bnext[ui] >= 0)
            m_bprev[static_cast<size_t>(m_bnext[ui])] = i;
        m_head[static_cast<size_t>(d)] = i;
    };
    auto remove = [this](int i) {
        size_t ui = static_cast<size_t>(i);
        if (m_bprev[ui] >= 0)
            m_bnext[static_cast<size_t>(m_bprev[ui])] = m_bnext[ui];
        else
            m_head[static_cast<size_t>(m_deg[ui])] = m_bnext[ui];
        if (m_bnext[ui] >= 0)
            m_bprev[static_cast<size_t>(m_bnext[ui])] = m_bprev[ui];
    };
    int live = 0;
    for (int i = 0; i < n; ++i) {
        if (m_state[static_cast<size_t>(i)] == kVariable) {
            insert(i, alen[i]);
            ++live;
        }
    }

    m_vmark.assign(un, -1);
    m_wflag.assign(un, -1);
    m_w.assign(un, 0);
    m_q.reserve(un);
    int min_deg = 0;
    for (int step = 0; live > 0; ++step) {
        while (m_head[static_cast<size_t>(min_deg)] < 0)
            ++min_deg;
        const int p = m_head[static_cast<size_t>(min_deg)];
        const size_t up = static_cast<size_t>(p);
        remove(p);
        m_q.push_back(p);
        m_state[up] = kElement;
        --live;

        // L_p: the live neighbours of p, directly or through its elements,
        // which are absorbed into p. Appended to the member array, which
        // the loop reads by index.
        const size_t lp0 = m_list_buf.size();
        for (int t = 0; t < m_elem_len[up]; ++t) {
            const int e = m_elem_buf[static_cast<size_t>(m_elem_start[up] + t)];
            size_t ue = static_cast<size_t>(e);
            if (m_state[ue] != kElement)
                continue;
            for (int u = 0; u < m_list_len[ue]; ++u) {
                const int v = m_list_buf[static_cast<size_t>(m_list_start[ue] + u)];
                size_t uv = static_cast<size_t>(v);
                if (m_state[uv] == kVariable && m_vmark[uv] != step) {
                    m_vmark[uv] = step;
                    m_list_buf.push_back(v);
                }
            }
            m_state[ue] = kAbsorbed;
            m_list_len[ue] = 0;
        }
        for (const int* v = adj_of(up); v != adj_of(up) + alen[up]; ++v) {
            size_t uv = static_cast<size_t>(*v);
            if (m_state[uv] == kVariable && m_vmark[uv] != step) {
                m_vmark[uv] = step;
                m_list_buf.push_back(*v);
            }
        }
        alen[up] = 0;
        m_elem_len[up] = 0;
        const int lp_size = static_cast<int>(m_list_buf.size() - lp0);
        m_list_start[up] = static_cast<int>(lp0);
        m_list_len[up] = lp_size;
        m_fill_guess += static_cast<size_t>(lp_size);
        if (lp_size == 0) {
            m_state[up] = kAbsorbed;
            continue;
        }

        // Drop what p now stands for from the neighbours' lists, and count
        // |L_e \ L_p| for their other elements.
        for (int t = 0; t < lp_size; ++t) {
            const int i = m_list_buf[lp0 + static_cast<size_t>(t)];
            size_t ui = static_cast<size_t>(i);
            remove(i);
            int* el = m_elem_buf.data() + m_elem_start[ui];
            int keep = 0;
            for (int u = 0; u < m_elem_len[ui]; ++u) {
                const int e = el[u];
                size_t ue = static_cast<size_t>(e);
                if (m_state[ue] != kElement)
                    continue;
                el[keep++] = e;
                if (m_wflag[ue] != step) {
                    m_wflag[ue] = step;
                    m_w[ue] = m_list_len[ue];
                }
                --m_w[ue];
            }
            m_elem_len[ui] = keep;
            elem_push(ui, p);
            int* ad = adj_of(ui);
            keep = 0;
            for (int u = 0; u < alen[ui]; ++u) {
                const int v = ad[u];
                size_t uv = static_cast<size_t>(v);
                if (m_state[uv] == kVariable && m_vmark[uv] != step)
                    ad[keep++] = v;
            }
            alen[ui] = keep;
        }

        // New degrees; an element wholly inside L_p is absorbed on the way.
        const int lp_rest = lp_size - 1;
        for (int t = 0; t < lp_size; ++t) {
            const int i = m_list_buf[lp0 + static_cast<size_t>(t)];
            size_t ui = static_cast<size_t>(i);
            int* el = m_elem_buf.data() + m_elem_start[ui];
            int d = alen[ui] + lp_rest;
            int keep = 0;
            for (int u = 0; u < m_elem_len[ui]; ++u) {
                const int e = el[u];
                size_t ue = static_cast<size_t>(e);
                if (e != p) {
                    if (m_state[ue] != kElement)
                        continue;
                    if (m_w[ue] == 0) {
                        m_state[ue] = kAbsorbed;
                        m_list_len[ue] = 0;
                        continue;
                    }
                    d += m_w[ue];
                }
                el[keep++] = e;
            }
            m_elem_len[ui] = keep;
            d = std::min({d, m_deg[ui] + lp_rest, live - 1});
            insert(i, d);
            min_deg = std::min(min_deg, d);
        }
    }

    // The dense rows last, densest last.
    if (n_dense > 0) {
        size_t first = m_q.size();
        for (int i = 0; i < n; ++i)
            if (m_state[static_cast<size_t>(i)] == kDense)
                m_q.push_back(i);
        std::stable_sort(m_q.begin() + static_cast<std::ptrdiff_t>(first), m_q.end(),
            [alen](int a, int b) { return alen[a] < alen[b]; });
        // Their fill is not known; count them as full.
        size_t nd = static_cast<size_t>(n_dense);
        m_fill_guess += nd * (nd - 1) / 2;
    }
}

bool CSparseLU::Factor(const double* values, double zero, double pivot_tol, bool singular)
{
    const int n = m_n;
    const size_t un = static_cast<size_t>(n);
    m_factored = false;
    m_x.assign(un, 0.0);
    m_pinv.assign(un, -1);
    m_mark.assign(un, -1);
    m_stack.resize(un);
    m_next.resize(un);
    m_reach.resize(un);
    m_prow.resize(un);
    m_udiag.resize(un);
    m_uinv.resize(un);
    m_work.resize(un);
    m_lp.clear();
    m_up.clear();
    m_li.clear();
    m_lx.clear();
    m_ui.clear();
    m_ux.clear();
    m_qf.clear();
    m_dp.assign(1, 0);
    m_di.clear();
    m_dx.clear();
    m_defer.clear();
    m_rank = 0;
    m_lp.reserve(un + 1);
    m_up.reserve(un + 1);
    m_lp.push_back(0);
    m_up.push_back(0);
    // Room for the fill of a diagonal-pivot factorisation, plus a margin.
    const size_t guess = m_fill_guess + m_fill_guess / 4 + un;
    if (m_li.capacity() < guess) {
        m_li.reserve(guess);
        m_lx.reserve(guess);
    }
    if (m_ui.capacity() < guess) {
        m_ui.reserve(guess);
        m_ux.reserve(guess);
    }

    double* x = m_x.data();
    int* pinv = m_pinv.data();
    int* mark = m_mark.data();
    int* stack = m_stack.data();
    int* next = m_next.data();
    int* reach = m_reach.data();

    for (int k = 0; k < n; ++k) {
        const size_t uk = static_cast<size_t>(k);
        const int j = m_q[uk];
        const int a0 = m_colptr[static_cast<size_t>(j)];
        const int a1 = m_colptr[static_cast<size_t>(j) + 1];

        // The rows reached from A(:,j), in topological order at reach[top..n).
        int top = n;
        for (int a = a0; a < a1; ++a) {
            int start = m_rowind[static_cast<size_t>(a)];
            if (mark[start] == k)
                continue;
            int h = 0;
            stack[0] = start;
            while (h >= 0) {
                int r = stack[h];
                int c = pinv[r];
                if (mark[r] != k) {
                    mark[r] = k;
                    next[h] = c < 0 ? 0 : m_lp[static_cast<size_t>(c)];
                }
                bool done = true;
                if (c >= 0) {
                    int end = m_lp[static_cast<size_t>(c) + 1];
                    for (int q = next[h]; q < end; ++q) {
                        int child = m_li[static_cast<size_t>(q)];
                        if (mark[child] == k)
                            continue;
                        next[h] = q + 1;
                        stack[++h] = child;
                        done = false;
                        break;
                    }
                }
                if (done) {
                    --h;
                    reach[--top] = r;
                }
            }
        }

        // x = L \ A(:,j) over that pattern.
        for (int a = a0; a < a1; ++a)
            x[m_rowind[static_cast<size_t>(a)]] = values[a];
        for (int t = top; t < n; ++t) {
            int r = reach[t];
            int c = pinv[r];
            double xr = x[r];
            if (c < 0 || xr == 0)
                continue;
            int end = m_lp[static_cast<size_t>(c) + 1];
            for (int q = m_lp[static_cast<size_t>(c)]; q < end; ++q)
                ZeroSum(x[m_li[static_cast<size_t>(q)]], -m_lx[static_cast<size_t>(q)] * xr, zero);
        }

        // The largest of the rows not pivotal yet.
        int best = -1;
        double best_abs = 0;
        bool nan = false;
        for (int t = top; t < n; ++t) {
            const int r = reach[t];
            const double xr = x[r];
            if (xr == 0 || pinv[r] >= 0)
                continue;
            if (const double v = std::fabs(xr); std::isnan(v))
                nan = true;
            else if (best < 0 || v > best_abs) {
                best = r;
                best_abs = v;
            }
        }
        const int diag = j;
        if (pinv[diag] < 0 && x[diag] != 0 && std::fabs(x[diag]) >= pivot_tol * best_abs)
            best = diag;
        if (best < 0 && (nan || !singular)) {
            for (int t = top; t < n; ++t)
                x[reach[t]] = 0;
            return false;
        }
        // U(:,k), or the deficient column's part in the pivot rows.
        std::vector<int>& ui = best < 0 ? m_di : m_ui;
        std::vector<double>& ux = best < 0 ? m_dx : m_ux;
        for (int t = top; t < n; ++t) {
            const int r = reach[t];
            if (const int c = pinv[r]; c >= 0 && x[r] != 0) {
                ui.push_back(c);
                ux.push_back(x[r]);
                x[r] = 0;
            }
        }
        if (best < 0) {
            // Every row not pivotal is 0 here.
            m_dp.push_back(static_cast<int>(m_di.size()));
            m_defer.push_back(j);
            continue;
        }

        const int kp = m_rank++;
        const size_t ukp = static_cast<size_t>(kp);
        m_qf.push_back(j);
        const double piv = x[best];
        x[best] = 0;
        m_udiag[ukp] = piv;
        m_uinv[ukp] = 1 / piv;
        m_prow[ukp] = best;
        pinv[best] = kp;
        for (int t = top; t < n; ++t) {
            int r = reach[t];
            if (x[r] == 0)
                continue;
            m_li.push_back(r);
            m_lx.push_back(x[r] / piv);
            x[r] = 0;
        }
        m_lp.push_back(static_cast<int>(m_li.size()));
        m_up.push_back(static_cast<int>(m_ui.size()));
    }

    // The rows without pivot after the pivots, ascending; the deficient
    // columns after the pivot columns.
    for (int r = 0, k = m_rank; r < n; ++r)
        if (pinv[r] < 0) {
            m_prow[static_cast<size_t>(k)] = r;
            pinv[r] = k++;
        }
    m_qf.insert(m_qf.end(), m_defer.begin(), m_defer.end());
    m_defer.clear();
    // L's rows in pivot order, for Solve.
    for (int& r : m_li)
        r = pinv[r];
    m_factored = true;
    return true;
}

void CSparseLU::Solve(double* x, double zero, double* residual) const
{
    if (!m_factored)
        return;
    const int n = m_n;
    double* w = m_work.data();
    const int* prow = m_prow.data();
    for (int k = 0; k < n; ++k)
        w[k] = x[prow[k]];
    SolveOrdered(w, zero);
    const int* q = m_qf.data();
    for (int k = 0; k < m_rank; ++k)
        x[q[k]] = w[k];
    for (int k = m_rank; k < n; ++k) {
        x[q[k]] = 0;
        if (residual)
            residual[k - m_rank] = w[k];
    }
}

void CSparseLU::NullVector(int t, double* out, double zero) const
{
    if (!m_factored || t < 0 || t >= Deficiency())
        return;
    const int n = m_n;
    double* w = m_work.data();
    std::fill(w, w + n, 0.0);
    for (int a = m_dp[static_cast<size_t>(t)]; a < m_dp[static_cast<size_t>(t) + 1]; ++a)
        w[m_di[static_cast<size_t>(a)]] = m_dx[static_cast<size_t>(a)];
    BackSubstitute(w, zero);
    const int* q = m_qf.data();
    for (int k = 0; k < m_rank; ++k)
        out[q[k]] = w[k] == 0 ? 0.0 : -w[k];
    for (int k = m_rank; k < n; ++k)
        out[q[k]] = k - m_rank == t ? 1.0 : 0.0;
}

void CSparseLU::SolveOrdered(double* w, double zero) const
{
    if (!m_factored)
        return;
    const int* lp = m_lp.data();
    const int* li = m_li.data();
    const double* lx = m_lx.data();

    for (int k = 0; k < m_rank; ++k) {
        const double wk = w[k];
        if (wk == 0)
            continue;
        for (int q = lp[k]; q < lp[k + 1]; ++q)
            ZeroSum(w[li[q]], -lx[q] * wk, zero);
    }
    BackSubstitute(w, zero);
}

void CSparseLU::BackSubstitute(double* w, double zero) const
{
    const int* up = m_up.data();
    const int* ui = m_ui.data();
    const double* ux = m_ux.data();
    const double* ud = m_uinv.data();
    for (int k = m_rank - 1; k >= 0; --k) {
        // By the pivot's reciprocal: a division would bound this chain.
        const double wk = w[k] * ud[k];
        w[k] = wk;
        if (wk == 0)
            continue;
        for (int q = up[k]; q < up[k + 1]; ++q)
            ZeroSum(w[ui[q]], -ux[q] * wk, zero);
    }
}

void CSparseLU::LeftNullVector(int t, double* out, double zero) const
{
    if (!m_factored || t < 0 || t >= Deficiency())
        return;
    const int n = m_n;
    double* y = m_work.data();
    std::fill(y, y + n, 0.0);
    y[m_rank + t] = 1;
    // y·L = 0, L's unit diagonal at each pivot: y[k] = −Σ L[i][k]·y[i].
    for (int k = m_rank - 1; k >= 0; --k) {
        double s = 0;
        for (int q = m_lp[static_cast<size_t>(k)]; q < m_lp[static_cast<size_t>(k) + 1]; ++q)
            if (const double v = y[m_li[static_cast<size_t>(q)]]; v != 0)
                ZeroSum(s, -m_lx[static_cast<size_t>(q)] * v, zero);
        y[k] = s;
    }
    for (int k = 0; k < n; ++k)
        out[m_prow[static_cast<size_t>(k)]] = y[k];
}

void CSparseLU::ReserveLike(const CSparseLU& model)
{
    const auto room = [](auto& v, const auto& w) { v.reserve(w.capacity() + w.capacity() / 2 + 16); };
    room(m_colptr, model.m_colptr);
    room(m_rowind, model.m_rowind);
    room(m_q, model.m_q);
    room(m_lp, model.m_lp);
    room(m_li, model.m_li);
    room(m_up, model.m_up);
    room(m_ui, model.m_ui);
    room(m_lx, model.m_lx);
    room(m_ux, model.m_ux);
    room(m_udiag, model.m_udiag);
    room(m_uinv, model.m_uinv);
    room(m_prow, model.m_prow);
    room(m_qf, model.m_qf);
    room(m_dp, model.m_dp);
    room(m_di, model.m_di);
    room(m_dx, model.m_dx);
    room(m_work, model.m_work);
}

void CSparseLU::SwapWorkspace(CSparseLU& w)
{
    m_x.swap(w.m_x);
    for (auto [a, b] : {std::pair{&m_pinv, &w.m_pinv}, {&m_mark, &w.m_mark}, {&m_stack, &w.m_stack},
             {&m_next, &w.m_next}, {&m_reach, &w.m_reach}, {&m_defer, &w.m_defer}, {&m_adj_start, &w.m_adj_start},
             {&m_adj_len, &w.m_adj_len}, {&m_adj_buf, &w.m_adj_buf}, {&m_elem_start, &w.m_elem_start},
             {&m_elem_len, &w.m_elem_len}, {&m_elem_cap, &w.m_elem_cap}, {&m_elem_buf, &w.m_elem_buf},
             {&m_list_start, &w.m_list_start}, {&m_list_len, &w.m_list_len}, {&m_list_buf, &w.m_list_buf},
             {&m_deg, &w.m_deg}, {&m_head, &w.m_head}, {&m_bnext, &w.m_bnext}, {&m_bprev, &w.m_bprev},
             {&m_vmark, &w.m_vmark}, {&m_wflag, &w.m_wflag}, {&m_w, &w.m_w}, {&m_state, &w.m_state}})
        a->swap(*b);
    m_orders.swap(w.m_orders);
    std::swap(m_clock, w.m_clock);
}

size_t CSparseLU::Bytes() const
{
    size_t b = VecBytesSparseLU(m_colptr) + VecBytesSparseLU(m_rowind) + VecBytesSparseLU(m_q) +
               VecBytesSparseLU(m_lp) + VecBytesSparseLU(m_li) + VecBytesSparseLU(m_up) + VecBytesSparseLU(m_ui) +
               VecBytesSparseLU(m_lx) + VecBytesSparseLU(m_ux) + VecBytesSparseLU(m_udiag) +
               VecBytesSparseLU(m_uinv) + VecBytesSparseLU(m_prow) + VecBytesSparseLU(m_qf) +
               VecBytesSparseLU(m_dp) + VecBytesSparseLU(m_di) + VecBytesSparseLU(m_dx) + VecBytesSparseLU(m_defer) +
               VecBytesSparseLU(m_x) + VecBytesSparseLU(m_pinv) + VecBytesSparseLU(m_mark) +
               VecBytesSparseLU(m_stack) + VecBytesSparseLU(m_next) + VecBytesSparseLU(m_reach) +
               VecBytesSparseLU(m_work) + VecBytesSparseLU(m_deg) + VecBytesSparseLU(m_head) +
               VecBytesSparseLU(m_bnext) + VecBytesSparseLU(m_bprev) + VecBytesSparseLU(m_vmark) +
               VecBytesSparseLU(m_wflag) + VecBytesSparseLU(m_w) + VecBytesSparseLU(m_state);
    for (const SOrder& o : m_orders)
        b += VecBytesSparseLU(o.colptr) + VecBytesSparseLU(o.rowind) + VecBytesSparseLU(o.q);
    for (const auto* v : {&m_adj_start, &m_adj_len, &m_adj_buf, &m_elem_start, &m_elem_len, &m_elem_cap, &m_elem_buf,
             &m_list_start, &m_list_len, &m_list_buf})
        b += VecBytesSparseLU(*v);
    return b;
}
