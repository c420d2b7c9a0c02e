// The sparse LU against a dense elimination, its singular cases, its fill on
// a ladder and refactoring with new values.

#include "SparseLU.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// A matrix built from stamps; stamped entries stay in the pattern even when
// their sum is 0.
struct SMatrix {
    int n = 0;
    std::map<std::pair<int, int>, double> a;  // (column, row) -> value
    void Add(int r, int c, double v) { a[{c, r}] += v; }
};

struct SCsc {
    std::vector<int> colptr, rowind;
    std::vector<double> values;
};

SCsc ToCsc(const SMatrix& m)
{
    SCsc s;
    s.colptr.assign(static_cast<size_t>(m.n) + 1, 0);
    for (const auto& [rc, v] : m.a) {
        ++s.colptr[static_cast<size_t>(rc.first) + 1];
        s.rowind.push_back(rc.second);
        s.values.push_back(v);
    }
    for (int j = 0; j < m.n; ++j)
        s.colptr[static_cast<size_t>(j) + 1] += s.colptr[static_cast<size_t>(j)];
    return s;
}

// Dense Gaussian elimination with partial pivoting.
std::vector<double> DenseSolve(const SMatrix& m, std::vector<double> b)
{
    const int n = m.n;
    std::vector<double> a(static_cast<size_t>(n) * static_cast<size_t>(n), 0.0);
    auto at = [&](int r, int c) -> double& { return a[static_cast<size_t>(r) * static_cast<size_t>(n) + static_cast<size_t>(c)]; };
    for (const auto& [rc, v] : m.a)
        at(rc.second, rc.first) = v;
    for (int c = 0; c < n; ++c) {
        int p = c;
        for (int r = c + 1; r < n; ++r)
            if (std::fabs(at(r, c)) > std::fabs(at(p, c)))
                p = r;
        for (int j = 0; j < n; ++j)
            std::swap(at(c, j), at(p, j));
        std::swap(b[static_cast<size_t>(c)], b[static_cast<size_t>(p)]);
        for (int r = c + 1; r < n; ++r) {
            double f = at(r, c) / at(c, c);
            if (f == 0)
                continue;
            for (int j = c; j < n; ++j)
                at(r, j) -= f * at(c, j);
            b[static_cast<size_t>(r)] -= f * b[static_cast<size_t>(c)];
        }
    }
    for (int r = n - 1; r >= 0; --r) {
        double s = b[static_cast<size_t>(r)];
        for (int j = r + 1; j < n; ++j)
            s -= at(r, j) * b[static_cast<size_t>(j)];
        b[static_cast<size_t>(r)] = s / at(r, r);
    }
    return b;
}

std::vector<double> Rhs(int n)
{
    std::vector<double> b(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        b[static_cast<size_t>(i)] = std::sin(1.0 + i);
    return b;
}

double MaxAbs(const std::vector<double>& v)
{
    double m = 0;
    for (double x : v)
        m = std::max(m, std::fabs(x));
    return m;
}

// A source driving `sections` sections: node v_i has a shunt resistor and
// capacitor (companion conductance) to ground. The series elements are
// resistors, or branches with a current unknown whose row
// v_{i-1} - v_i - Z·I = 0 has Z = 0 (a zero diagonal) in every other one.
SMatrix Ladder(int sections, bool branches)
{
    SMatrix m;
    const int src = sections + 1;
    m.n = sections + 2 + (branches ? sections : 0);
    m.Add(0, src, 1);
    m.Add(src, 0, 1);
    for (int i = 1; i <= sections; ++i) {
        const int a = i - 1, b = i;
        if (branches) {
            const int k = sections + 1 + i;
            m.Add(a, k, 1);
            m.Add(b, k, -1);
            m.Add(k, a, 1);
            m.Add(k, b, -1);
            m.Add(k, k, i % 2 ? 0.0 : -10.0);
        } else {
            const double g = 1e-3;
            m.Add(a, a, g);
            m.Add(b, b, g);
            m.Add(a, b, -g);
            m.Add(b, a, -g);
        }
        m.Add(b, b, 1e-4 + 1e-3);
    }
    return m;
}

// Random numbers from the generator's own output, the same with every
// standard library.
struct SRandom {
    std::mt19937 gen;
    explicit SRandom(unsigned seed) : gen(seed) {}
    int Index(int n) { return static_cast<int>(gen() % static_cast<unsigned>(n)); }
    double Value(double lo, double hi) { return lo + (hi - lo) * (gen() / 4294967296.0); }
};

// Random sparse non-symmetric, diagonally dominant.
SMatrix RandomDominant(int n, unsigned seed)
{
    SRandom rnd(seed);
    SMatrix m;
    m.n = n;
    for (int r = 0; r < n; ++r) {
        double sum = 0;
        for (int t = 0; t < 3; ++t) {
            int c = rnd.Index(n);
            if (c == r)
                continue;
            double v = rnd.Value(-1, 1);
            m.Add(r, c, v);
            sum += std::fabs(v);
        }
        m.Add(r, r, sum + 1);
    }
    return m;
}

// The same with some rows exchanged and a tiny diagonal in every third row,
// so that zero and tiny diagonals must be passed over.
SMatrix RandomNeedsPivoting(int n, unsigned seed)
{
    SMatrix d = RandomDominant(n, seed);
    std::vector<int> perm(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        perm[static_cast<size_t>(i)] = i;
    SRandom rnd(seed + 1);
    for (int t = 0; t < n / 8; ++t)
        std::swap(perm[static_cast<size_t>(rnd.Index(n))], perm[static_cast<size_t>(rnd.Index(n))]);
    SMatrix m;
    m.n = n;
    for (const auto& [rc, v] : d.a)
        m.Add(perm[static_cast<size_t>(rc.second)], rc.first, v);
    for (int i = 0; i < n; i += 3)
        m.Add(i, i, 1e-9);
    return m;
}

SMatrix Hand()
{
    // Zero diagonal in rows 0 and 2.
    const double a[4][4] = {{0, 2, 0, 1}, {3, 0, 1, 0}, {0, 1, 0, 2}, {1, 0, 2, 5}};
    SMatrix m;
    m.n = 4;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (a[r][c] != 0)
                m.Add(r, c, a[r][c]);
    return m;
}

std::vector<double> SparseSolve(const CSparseLU& lu, int n)
{
    std::vector<double> x = Rhs(n);
    lu.Solve(x.data());
    return x;
}

void ExpectSame(const std::vector<double>& x, const std::vector<double>& ref, const std::string& what)
{
    const double tol = 1e-12 * MaxAbs(ref);
    for (size_t i = 0; i < ref.size(); ++i)
        ASSERT_NEAR(x[i], ref[i], tol) << what << " unknown " << i;
}

}  // namespace

namespace sparselu_singular_test {

// Singular matrices of three kinds: a column without entries below its
// first pivot, two equal rows, and a row that is the sum of two others.
std::vector<std::pair<const char*, SMatrix>> SingularCases()
{
    SMatrix empty_column;
    empty_column.n = 3;
    empty_column.Add(0, 0, 1);
    empty_column.Add(1, 0, 2);
    empty_column.Add(0, 2, 1);
    empty_column.Add(2, 2, 4);

    // Rows 0 and 1 equal.
    SMatrix equal_rows;
    equal_rows.n = 3;
    for (int r = 0; r < 2; ++r) {
        equal_rows.Add(r, 0, 0.3);
        equal_rows.Add(r, 1, 0.7);
        equal_rows.Add(r, 2, 0.1);
    }
    equal_rows.Add(2, 1, 1);
    equal_rows.Add(2, 2, 2);

    // Row 2 is the sum of rows 0 and 1: rounding leaves a residue that only
    // the zero rule removes.
    SMatrix sum_rows;
    sum_rows.n = 3;
    const double r0[3] = {0.1, 0.7, 0.3}, r1[3] = {0.6, 0.2, 0.9};
    for (int c = 0; c < 3; ++c) {
        sum_rows.Add(0, c, r0[c]);
        sum_rows.Add(1, c, r1[c]);
        sum_rows.Add(2, c, r0[c] + r1[c]);
    }

    return {{"empty column", empty_column}, {"equal rows", equal_rows}, {"sum of rows", sum_rows}};
}

}  // namespace sparselu_singular_test

TEST(SparseLU, MatchesDenseElimination)
{
    const std::pair<const char*, SMatrix> cases[] = {
        {"hand, zero diagonal", Hand()},
        {"resistor ladder", Ladder(30, false)},
        {"branch ladder", Ladder(30, true)},
        {"random dominant", RandomDominant(200, 11)},
        {"random with pivoting", RandomNeedsPivoting(150, 23)},
    };
    for (const auto& [name, m] : cases) {
        SCsc s = ToCsc(m);
        CSparseLU lu;
        lu.Analyze(m.n, s.colptr.data(), s.rowind.data());
        ASSERT_TRUE(lu.Factor(s.values.data(), 1e-12)) << name;
        EXPECT_EQ(lu.Size(), m.n);
        ExpectSame(SparseSolve(lu, m.n), DenseSolve(m, Rhs(m.n)), name);
    }
}

TEST(SparseLU, SingularGivesFalse)
{
    for (const auto& [name, m] : sparselu_singular_test::SingularCases()) {
        SCsc s = ToCsc(m);
        CSparseLU lu;
        lu.Analyze(m.n, s.colptr.data(), s.rowind.data());
        EXPECT_FALSE(lu.Factor(s.values.data(), 1e-12)) << name;
    }
}

// Allowed a deficiency, the same matrices factor with one column and one
// row without pivot: the column's null vector and the row's left null
// vector give 0 against the matrix, and a right-hand side in the range
// leaves no residual and is met by the solution.
TEST(SparseLU, SingularFactorsLeaveColumnsWithoutPivot)
{
    for (const auto& singular : sparselu_singular_test::SingularCases()) {
        // Named, not bound: a lambda below captures the matrix.
        const auto& name = singular.first;
        const auto& m = singular.second;
        SCOPED_TRACE(name);
        SCsc s = ToCsc(m);
        CSparseLU lu;
        lu.Analyze(m.n, s.colptr.data(), s.rowind.data());
        ASSERT_TRUE(lu.Factor(s.values.data(), 1e-12, 1e-3, true));
        ASSERT_EQ(lu.Deficiency(), 1);
        const size_t n = static_cast<size_t>(m.n);
        const auto times = [&](const std::vector<double>& x) {
            std::vector<double> y(n, 0.0);
            for (const auto& [rc, v] : m.a)
                y[static_cast<size_t>(rc.second)] += v * x[static_cast<size_t>(rc.first)];
            return y;
        };
        std::vector<double> z(n), yl(n);
        lu.NullVector(0, z.data(), 1e-12);
        EXPECT_EQ(z[static_cast<size_t>(lu.ColumnOrder().back())], 1.0);
        EXPECT_LT(MaxAbs(times(z)), 1e-12 * MaxAbs(z));
        lu.LeftNullVector(0, yl.data(), 1e-12);
        EXPECT_EQ(yl[static_cast<size_t>(lu.PivotRows().back())], 1.0);
        std::vector<double> left(n, 0.0);
        for (const auto& [rc, v] : m.a)
            left[static_cast<size_t>(rc.first)] += yl[static_cast<size_t>(rc.second)] * v;
        EXPECT_LT(MaxAbs(left), 1e-12 * MaxAbs(yl));

        const std::vector<double> b = times(Rhs(m.n));
        std::vector<double> x = b;
        double residual = 1;
        lu.Solve(x.data(), 1e-12, &residual);
        EXPECT_EQ(residual, 0.0);
        EXPECT_EQ(x[static_cast<size_t>(lu.ColumnOrder().back())], 0.0);
        const std::vector<double> bx = times(x);
        for (size_t i = 0; i < n; ++i)
            EXPECT_NEAR(bx[i], b[i], 1e-12 * MaxAbs(b)) << i;
        // Off the range: the row without pivot keeps what it cannot meet.
        std::vector<double> off = b;
        off[static_cast<size_t>(lu.PivotRows().back())] += 1;
        lu.Solve(off.data(), 1e-12, &residual);
        EXPECT_NE(residual, 0.0);
    }
}

TEST(SparseLU, LadderFillIsLinear)
{
    size_t fill[2] = {};
    const int sections[2] = {1000, 2000};
    for (int t = 0; t < 2; ++t) {
        SMatrix m = Ladder(sections[t], true);
        SCsc s = ToCsc(m);
        CSparseLU lu;
        lu.Analyze(m.n, s.colptr.data(), s.rowind.data());
        ASSERT_TRUE(lu.Factor(s.values.data(), 1e-12));
        fill[t] = lu.FactorNonZeros();

        // Too large for the dense check: the residual instead.
        std::vector<double> x = Rhs(m.n), r = Rhs(m.n);
        lu.Solve(x.data());
        for (const auto& [rc, v] : m.a)
            r[static_cast<size_t>(rc.second)] -= v * x[static_cast<size_t>(rc.first)];
        EXPECT_LT(MaxAbs(r), 1e-12 * MaxAbs(x)) << sections[t];
    }
    EXPECT_LT(static_cast<double>(fill[1]) / static_cast<double>(fill[0]), 2.2) << fill[0] << " " << fill[1];
}

TEST(SparseLU, RefactorWithNewValues)
{
    const SMatrix m1 = RandomNeedsPivoting(120, 5);
    // Same pattern, other values: the tiny diagonals become large, so other
    // pivots and another fill.
    SMatrix m2 = m1;
    SRandom rnd(99);
    for (auto& [rc, v] : m2.a)
        v = rc.first == rc.second && std::fabs(v) < 1e-6 ? 5.0 : v * rnd.Value(0.5, 2);
    const SCsc s1 = ToCsc(m1), s2 = ToCsc(m2);

    CSparseLU lu;
    lu.Analyze(m1.n, s1.colptr.data(), s1.rowind.data());
    ASSERT_TRUE(lu.Factor(s1.values.data(), 1e-12));
    const std::vector<double> x1 = SparseSolve(lu, m1.n);
    const size_t fill1 = lu.FactorNonZeros();
    ExpectSame(x1, DenseSolve(m1, Rhs(m1.n)), "first values");

    ASSERT_TRUE(lu.Factor(s2.values.data(), 1e-12));
    EXPECT_NE(lu.FactorNonZeros(), fill1);
    ExpectSame(SparseSolve(lu, m2.n), DenseSolve(m2, Rhs(m2.n)), "second values");
    const size_t bytes = lu.Bytes();

    // Back to the first values: the same bits, and no growth.
    ASSERT_TRUE(lu.Factor(s1.values.data(), 1e-12));
    EXPECT_EQ(lu.FactorNonZeros(), fill1);
    EXPECT_EQ(SparseSolve(lu, m1.n), x1);
    EXPECT_EQ(lu.Bytes(), bytes);
}
