#pragma once
// Sparse LU factorisation of circuit matrices: a minimum-degree column order
// on the pattern of A + A^T, then left-looking factorisation with threshold
// partial pivoting. Factored once per matrix, solved for many right-hand
// sides; Solve does not allocate.

#include <cstddef>
#include <vector>

class CSparseLU {
public:
    // Pattern of an n×n matrix in compressed columns: column j holds rows
    // rowind[colptr[j] .. colptr[j+1]-1], any order, no duplicates. The
    // pattern is copied; Factor takes its values in the same order.
    void Analyze(int n, const int* colptr, const int* rowind);
    // P·A·Q = L·U. The diagonal of the ordered matrix is kept as pivot when
    // |diag| >= pivot_tol * max |candidate|. Updates are summed with the
    // cancellation rule of the dense elimination (tolerance `zero`). False
    // when a column has no non-zero pivot candidate.
    bool Factor(const double* values, double zero, double pivot_tol = 1e-3);
    // x := A^-1 · x in place (length n), every update summed with the
    // cancellation rule (tolerance zero; 0: exact cancellation only). Uses
    // a workspace of the object, so one object must not solve from two
    // threads at once.
    void Solve(double* x, double zero = 0) const;
    // Solve on a right-hand side already in pivot order: w[k] holds row
    // PivotRows()[k] on entry and the solution's ColumnOrder()[k] on
    // return. Callers that build the right-hand side and read the solution
    // anyway save the two permutations.
    void SolveOrdered(double* w, double zero = 0) const;
    const std::vector<int>& PivotRows() const { return m_prow; }
    const std::vector<int>& ColumnOrder() const { return m_q; }
    int Size() const { return m_n; }
    size_t FactorNonZeros() const { return m_li.size() + m_ui.size() + static_cast<size_t>(m_n); }
    size_t Bytes() const;

private:
    void Order();

    int m_n = 0;
    // The pattern of A, and the column order q: column k of A·Q is q[k].
    std::vector<int> m_colptr, m_rowind, m_q;
    bool m_factored = false;

    // L (unit diagonal, not stored) and U (diagonal in m_udiag) by columns,
    // row indices in pivot order once Factor is done.
    std::vector<int> m_lp, m_li, m_up, m_ui;
    std::vector<double> m_lx, m_ux, m_udiag, m_uinv;
    // prow[k]: the row of A that is pivot k.
    std::vector<int> m_prow;

    // Factor's workspace, kept for the next call.
    std::vector<double> m_x;
    std::vector<int> m_pinv, m_mark, m_stack, m_next, m_reach;
    mutable std::vector<double> m_work;

    // Analyze's ordering workspace.
    // The quotient graph in flat arrays: each node's neighbours (they only
    // shrink), its elements (chunks moved to the end when full) and, for an
    // element, its members.
    std::vector<int> m_adj_start, m_adj_len, m_adj_buf;
    std::vector<int> m_elem_start, m_elem_len, m_elem_cap, m_elem_buf;
    std::vector<int> m_list_start, m_list_len, m_list_buf;
    std::vector<int> m_deg, m_head, m_bnext, m_bprev, m_vmark, m_wflag, m_w, m_state;
    size_t m_fill_guess = 0;

    // Orders of the last patterns, least recently used out.
    struct SOrder {
        std::vector<int> colptr, rowind, q;
        size_t fill_guess = 0;
        unsigned long long used = 0;
    };
    static constexpr size_t kOrders = 16;
    std::vector<SOrder> m_orders;
    unsigned long long m_clock = 0;
};
