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
    // when a column has no non-zero pivot candidate; with singular, such a
    // column is a combination of the columns factored before it: it is put
    // after them, without pivot (Deficiency() of them, the last columns of
    // ColumnOrder()), and the rows left without pivot come last in
    // PivotRows(). False then only for a column whose only candidates are
    // NaN.
    bool Factor(const double* values, double zero, double pivot_tol = 1e-3, bool singular = false);
    // x := A^-1 · x in place (length n), every update summed with the
    // cancellation rule (tolerance zero; 0: exact cancellation only). Uses
    // a workspace of the object, so one object must not solve from two
    // threads at once. With a deficiency the columns without pivot are
    // taken as 0, the rows without pivot are left out, and residual (when
    // given, length Deficiency()) receives what the elimination left in
    // those rows, in PivotRows() order: all 0 where x is consistent.
    void Solve(double* x, double zero = 0, double* residual = nullptr) const;
    // Solve on a right-hand side already in pivot order: w[k] holds row
    // PivotRows()[k] on entry and the solution's ColumnOrder()[k] on
    // return. Callers that build the right-hand side and read the solution
    // anyway save the two permutations.
    void SolveOrdered(double* w, double zero = 0) const;
    const std::vector<int>& PivotRows() const { return m_prow; }
    const std::vector<int>& ColumnOrder() const { return m_qf; }
    int Size() const { return m_n; }
    // Columns (and rows) without pivot.
    int Deficiency() const { return m_n - m_rank; }
    // Column t of the deficient ones, ColumnOrder()[rank + t], as a
    // combination of the pivot columns: out (length n, by columns of A)
    // receives the vector z with A·z = 0, z = 1 in that column and 0 in
    // the other deficient ones.
    void NullVector(int t, double* out, double zero = 0) const;
    // Row t of the rows without pivot, PivotRows()[rank + t], as a
    // combination of the pivot rows: out (length n, by rows of A) receives
    // y with y·A = 0, y = 1 in that row and 0 in the other rows without
    // pivot.
    void LeftNullVector(int t, double* out, double zero = 0) const;
    size_t FactorNonZeros() const { return m_li.size() + m_ui.size() + static_cast<size_t>(m_n); }
    size_t Bytes() const;
    // Room in the arrays of the factors for what model holds and half as
    // much again (model may be this object): factors of a matrix like
    // model's then allocate nothing.
    void ReserveLike(const CSparseLU& model);
    // Exchanges the workspace of Analyze and Factor, and the kept orders,
    // with w's: objects that keep factors of several matrices share one.
    void SwapWorkspace(CSparseLU& w);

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
    // The factored column order: the pivot columns in q's order, then the
    // deficient ones; the pivots; each deficient column's entries in the
    // pivot rows (pivot index, value), from m_dp.
    std::vector<int> m_qf;
    int m_rank = 0;
    std::vector<int> m_dp, m_di;
    std::vector<double> m_dx;
    std::vector<int> m_defer;
    // w := U^-1 · w over the pivots.
    void BackSubstitute(double* w, double zero) const;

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
