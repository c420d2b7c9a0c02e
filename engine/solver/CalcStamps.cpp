// The element stamps of CCalc, the node-connection graph and the matrix
// build. Stamps write the dense matrices directly; FillMatr then derives
// the non-zero flags once, so that every elimination skips zero entries.

#include "Calc.h"

#include "Cmp.h"
#include "DocBase.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <cmath>

// Turns the elements of the run list into the equations to be solved, and a solution back into
// node values. Branch stamps write rows and columns of B and U for a branch unknown k; ideal
// connections are also recorded in Yz, where a linked node names the node its value follows.
// FillMatr first looks for a kept build by key; otherwise it clears the matrices, lets the
// elements stamp, orders the links with CreateYz and stores the result. AdjustX needs that order,
// and reads signals from X with their sign reversed.
bool CCalc::sum_new(double& x, double v) const
{
    return SumNew(x, v, Zero());
}

// Adds f times row src to row dst, visiting only the columns flagged in src. Where dst has no
// flag, its stored number is ignored and overwritten, so a cleared flag alone makes an entry count
// as zero. For an entry already flagged, the result of SumNew becomes the new flag.
void CCalc::sum_A(double** M, unsigned char** M_nz, double f, int src, int dst)
{
    const double zero = Zero();
    for (int j = 1; j < size; ++j) {
        if (!M_nz[src][j])
            continue;
        double w = M[src][j] * f;
        if (M_nz[dst][j]) {
            M_nz[dst][j] = SumNew(M[dst][j], w, zero);
        } else {
            M[dst][j] = w;
            M_nz[dst][j] = 1;
        }
    }
    // Flag column 0 summarises the row. It is set even if every sum cancelled, so it means that
    // the row may hold something, not that it does.
    M_nz[dst][0] = 1;
}

// Raw stamps

void CCalc::ClearB(int i)
{
    // The loop writes the row directly, column 0 included. RestoreListed takes the matrices as
    // unchanged only while this mark is clear.
    m_col0_dirty = true;
    for (int j = 0; j < size; ++j)
        B[i][j] = 0;
    // Terms stamped into this row earlier are lost, later ones add to the 1. Places already listed
    // for the row stay listed; FlagRows goes by their current value and flags them 0.
    Bw(i, i) = 1;
    U[i] = 0;
}

// Branch stamps

bool CCalc::SetR(int a, int b, double R)
{
    // Both ends on one node exchange no current, so nothing is stamped, whatever R is, even 0.
    if (a == b)
        return true;
    if (R == 0) {
        SetError("Zero resistance");
        return false;
    }
    double g = std::isinf(R) ? 0.0 : 1.0 / R;
    // For R = 2 the conductance is 0.5: -0.5 on both diagonals, +0.5 on both cross entries. Ground
    // needs no test here, since FlagRows passes over row and column 0.
    Bw(a, a) -= g;
    Bw(a, b) += g;
    Bw(b, a) += g;
    Bw(b, b) -= g;
    return true;
}

// Column k enters the branch current into both node rows, and row k states the voltage equation.
// The column signs are the reverse of those in SetV, so k counts current the other way round. With
// a == b and V = 0 row k stays unwritten, which the empty-row test in FillMatr may then find.
void CCalc::SetShort(int a, int b, int k, double V)
{
    if (a == b && V == 0)
        return;
    Bw(a, k) += 1;
    Bw(b, k) -= 1;
    Bw(k, a) -= 1;
    Bw(k, b) += 1;
    U[k] = -V;
}

// A non-zero V across a single node has no solution and is reported. V = 0 there is accepted and
// leaves row k unwritten, and SetVCVS and SetCCVS then add their control terms to it.
bool CCalc::SetV(int a, int b, int k, double V)
{
    if (a == b) {
        if (V == 0)
            return true;
        SetError("Short circuit");
        return false;
    }
    Bw(a, k) -= 1;
    Bw(b, k) += 1;
    Bw(k, a) -= 1;
    Bw(k, b) += 1;
    U[k] = -V;
    return true;
}

// Row k holds only its diagonal and -I, so the current is fixed whatever the voltages are. Across
// one node the current would leave and re-enter the same row, so only row k is written. SetI
// differs just in the sign of column k.
void CCalc::SetOpen(int a, int b, int k, double I)
{
    if (a != b) {
        Bw(a, k) += 1;
        Bw(b, k) -= 1;
    }
    Bw(k, k) = 1;
    U[k] = -I;
}

void CCalc::SetI(int a, int b, int k, double I)
{
    if (a != b) {
        Bw(a, k) -= 1;
        Bw(b, k) += 1;
    }
    Bw(k, k) = 1;
    U[k] = -I;
}

// When on, the branch is both stamped and linked in Yz, so AdjustX can make the two node values
// equal. When off, k keeps its place among the unknowns but is marked zero, and FlagRows then
// skips its row.
bool CCalc::SetSwitch(int a, int b, int k, bool on)
{
    if (on) {
        SetYzShort(a, b);
        SetShort(a, b, k, 0);
    } else {
        Bw(k, k) = 1;
        SetXzero(k);
    }
    return true;
}

// Unlike SetR, this keeps the current as unknown k, so R = 0 and an infinite R are both valid: the
// first gives the voltage equation of a short, the second a zero current.
void CCalc::SetSwitchR(int a, int b, int k, double R)
{
    if (a == b) {
        Bw(k, k) = 1;
        SetXzero(k);
        return;
    }
    Bw(a, k) += 1;
    Bw(b, k) -= 1;
    if (R == 0) {
        Bw(k, a) -= 1;
        Bw(k, b) += 1;
    } else if (std::isinf(R)) {
        Bw(k, k) = 1;
        SetXzero(k);
    } else {
        // For R = 4 row k gets -0.25 at a, +0.25 at b and -1 at k, which is Ohm's law solved for
        // the branch current.
        Bw(k, a) -= 1 / R;
        Bw(k, b) += 1 / R;
        Bw(k, k) = -1;
    }
}

// The nullor of an infinite gain: the output branch carries whatever
// current makes the controlling difference zero.
bool CCalc::SetVCVS(int a, int b, int c, int d, int k, double G)
{
    if (std::isinf(G)) {
        if (a != b) {
            Bw(a, k) -= 1;
            Bw(b, k) += 1;
        }
        // Row k names only the controlling pair, so it demands equal values at c and d; the output
        // voltage does not appear in it. U[k] is not written here and must already be 0.
        if (c != d) {
            Bw(k, c) += 1;
            Bw(k, d) -= 1;
        }
        return true;
    }
    if (!SetV(a, b, k, 0))
        return false;
    if (c != d) {
        // SetV has put -1 at a and +1 at b, so the row reads (a - b) = G (c - d): with G = 10 and
        // 0.2 V between c and d the output is 2 V.
        Bw(k, c) += G;
        Bw(k, d) -= G;
    }
    return true;
}

bool CCalc::SetVCCS(int a, int b, int c, int d, int k, double G)
{
    // At infinite gain the row only forces the controlling difference to zero, so a current output
    // and a voltage output need the same stamp.
    if (std::isinf(G))
        return SetVCVS(a, b, c, d, k, G);
    SetI(a, b, k, 0);
    // Together with the diagonal 1 from SetI, row k reads x_k + G (x_c - x_d) = 0.
    if (c != d) {
        Bw(k, c) += G;
        Bw(k, d) -= G;
    }
    return true;
}

bool CCalc::SetCCVS(int a, int b, int k, int kc, double G)
{
    if (std::isinf(G)) {
        if (a != b) {
            Bw(a, k) -= 1;
            Bw(b, k) += 1;
        }
        // As the row's only term, this forces the controlling current to zero, and k takes
        // whatever value brings that about.
        Bw(k, kc) -= 1;
        return true;
    }
    if (!SetV(a, b, k, 0))
        return false;
    Bw(k, kc) -= G;
    return true;
}

bool CCalc::SetCCCS(int a, int b, int k, int kc, double G)
{
    if (std::isinf(G)) {
        if (a != b) {
            Bw(a, k) -= 1;
            Bw(b, k) += 1;
        }
        Bw(k, kc) = -1;
        return true;
    }
    SetI(a, b, k, 0);
    // Row k becomes x_k - G x_kc = 0. Subtracting instead of assigning matters when kc is k
    // itself: the diagonal is then 1 - G.
    Bw(k, kc) -= G;
    return true;
}

bool CCalc::SetD(int a, int b, int k, bool on, double V, bool leak_branch)
{
    // An infinite or NaN V is treated as blocked even when on is set.
    if (on && std::isfinite(V)) {
        if (V == 0) {
            SetYzShort(a, b);
            SetShort(a, b, k, 0);
        } else {
            SetYzConst(a, b, V);
            SetShort(a, b, k, V);
        }
        return true;
    }
    Bw(k, k) = 1;
    // With leakage the unknown must not be marked zero, because FlagRows would then skip the row
    // and the conductance below would have no effect.
    if (!leak_branch && !leak) {
        SetXzero(k);
    } else {
        // The blocked branch's current follows a tiny conductance, so that
        // a node held only by it still has an equation.
        const double g = 10 * Zero();
        Bw(k, a) += g;
        Bw(k, b) -= g;
    }
    return true;
}

// Known-value and logic stamps

bool CCalc::SetFunction([[maybe_unused]] CCmp* cmp, int n, int sig, bool constant, double v)
{
    // Nodes from size upwards are not matrix unknowns, so their value goes straight to Y.
    if (n >= size) {
        Y[n] = v;
    } else if (constant) {
        // ClearB also resets U[n], so the value has to be set after it.
        ClearB(n);
        SetU(n, v);
        SetYzConst(0, n, v);
    } else if (sig != 0) {
        SetV(0, n, sig, 0);
        SetYsignal(sig);
        SetYzSignal(0, n, sig);
    } else {
        // With no separate signal the node serves as its own: FillFunction(n, 3) stores X[n] = -3,
        // and AdjustX turns that into Y[n] = 3.
        ClearB(n);
        SetYsignal(n);
        SetYzSignal(0, n, n);
    }
    return true;
}

void CCalc::FillFunction(int n, double v)
{
    if (n < size)
        X[n] = -v;
    else
        Y[n] = v;
}

bool CCalc::SetLogical(int n, int level)
{
    double v = LogicalToDouble(level);
    if (n < size) {
        ClearB(n);
        SetU(n, v);
        SetYzConst(0, n, v);
    } else {
        Y[n] = v;
    }
    return true;
}

double CCalc::LogicalToDouble(int level) const
{
    // Only level 1 is high; every other level gives the low value.
    if (level == 1)
        return doc ? doc->high : 5.0;
    return doc ? doc->low : 0.0;
}

bool CCalc::GetLogical(int n) const
{
    // A value exactly at the threshold does not count as high.
    return Y[n] > (doc ? doc->thr : 2.5);
}

// The node-connection graph: ideal shorts and sources give their nodes
// exactly equal or offset values, recomputed after each solution.

bool CCalc::_setYz(int kind, int a, int b, int sig, double v)
{
    // One of the two nodes becomes the target, whose value is computed from the other, and it must
    // be free to take a link. A free node is preferred; failing that, a chain is turned round to
    // free its starting node. Ground is never a target. False means that no link was made: neither
    // end could be freed, or the link would close a loop.
    if (a == 0 && b == 0)
        return false;
    int target;
    if (b != 0) {
        if (Yz[b].kind == yz_free)
            target = b;
        else if (a == 0)
            target = _reverseYzPath(b) ? b : 0;
        else if (Yz[a].kind == yz_free)
            target = a;
        else if (_reverseYzPath(b))
            target = b;
        else
            target = _reverseYzPath(a) ? a : 0;
    } else {
        target = (Yz[a].kind == yz_free || _reverseYzPath(a)) ? a : 0;
    }
    if (target == 0)
        return false;
    // v is the step from a to b. With v = 5, target b gives Y[b] = Y[a] + 5, while target a gives
    // Y[a] = Y[b] - 5, and the flag records which.
    const bool inverted = target != b;
    const int link = inverted ? b : a;
    // This fails when a and b are already connected through links. A chain turned round before
    // this point still states the same relations, so it need not be turned back.
    if (!_checkYzLoop(target, link))
        return false;
    SYz& r = Yz[target];
    r.kind = kind;
    r.link = link;
    r.value = v;
    r.sig = sig;
    r.inverted = inverted;
    return true;
}

bool CCalc::_reverseYzPath(int n)
{
    // Links never form loops (_checkYzLoop), so a walk is at most total long.
    int p = n;
    // R stays 0 when the chain ends at ground. Such a chain cannot be turned round, since ground
    // cannot take its value from a node.
    int R = 0;
    for (int steps = 0; steps < total; ++steps) {
        int next = Yz[p].link;
        if (next == 0)
            return false;
        Yz[next].back = p;
        if (Yz[next].kind == yz_free) {
            R = next;
            break;
        }
        p = next;
    }
    if (R == 0)
        return false;
    auto take_reversed = [this](int node, int from) {
        const SYz& f = Yz[from];
        SYz& r = Yz[node];
        r.kind = f.kind;
        r.link = from;
        r.value = f.value;
        r.sig = f.sig;
        r.inverted = !f.inverted;
    };
    // Working from the free end back to n copies each old record to its neighbour before it is
    // overwritten. Example: Y3 = Y2 + 5 and Y2 = Y1 + 2, with 1 free. Reversing from 3 gives Y1 =
    // Y2 - 2, then Y2 = Y3 - 5, and 3 becomes free.
    take_reversed(R, p);
    for (int m = p; m != n; m = Yz[m].back)
        take_reversed(m, Yz[m].back);
    SYz& r = Yz[n];
    r.kind = yz_free;
    r.link = 0;
    r.value = 0;
    r.sig = 0;
    r.inverted = false;
    return true;
}

bool CCalc::_checkYzLoop(int target, int link)
{
    if (link == 0)
        return true;
    if (link == target)
        return false;
    // Walks the way the new link would lead. Ending at ground or at another free node is fine;
    // meeting target means a loop. Target is compared as soon as it is reached, because it is free
    // itself and would otherwise pass as a harmless end.
    int cur = link;
    for (int steps = 0; steps < total; ++steps) {
        if (Yz[cur].kind == yz_free)
            return true;
        cur = Yz[cur].link;
        if (cur == 0)
            return true;
        if (cur == target)
            return false;
    }
    return false;
}

// Node 0 lies outside the loop, so ground keeps section 0.
void CCalc::_setYzFloatingSection(int from, int to)
{
    for (int i = 1; i <= node_count; ++i)
        if (Yz[i].floating == from)
            Yz[i].floating = to;
}

// Gives a linked node a greater depth than the nodes that follow it, then lists the nodes by
// falling depth, so AdjustX can compute all values in one pass. In a chain 3 to 2 to 1 with 1
// free, node 3 gets depth 1 and node 2 depth 2, so the order is 2, 3.
void CCalc::CreateYz()
{
    int max_depth = 0;
    for (int i = 1; i < size; ++i) {
        if (Yz[i].kind == yz_free || Yz[i].depth != 0)
            continue;
        int d = 1;
        for (int cur = i; cur != 0 && Yz[cur].kind != yz_free && d <= size; cur = Yz[cur].link, ++d) {
            // The rest of the chain is already at least this deep from an earlier start, so
            // walking on would change nothing.
            if (Yz[cur].depth >= d)
                break;
            Yz[cur].depth = d;
            if (d > max_depth)
                max_depth = d;
        }
    }
    // Deepest first, ascending index within a depth: a counting sort.
    yz_order.clear();
    if (max_depth == 0)
        return;
    std::vector<int>& start = m_depth_start;
    // Counts are stored one place up so that the running sum turns them into first slots. One node
    // at depth 2 and two at depth 1 give 0, 1, 3, 3: slot 0 for the first, slots 1 and 2 for the
    // others, and the total last.
    start.assign(static_cast<size_t>(max_depth) + 2, 0);
    for (int i = 1; i < size; ++i)
        if (Yz[i].kind != yz_free && Yz[i].depth > 0)
            ++start[static_cast<size_t>(max_depth - Yz[i].depth + 1)];
    for (size_t d = 1; d < start.size(); ++d)
        start[d] += start[d - 1];
    yz_order.assign(static_cast<size_t>(start.back()), 0);
    for (int i = 1; i < size; ++i)
        if (Yz[i].kind != yz_free && Yz[i].depth > 0)
            yz_order[static_cast<size_t>(start[static_cast<size_t>(max_depth - Yz[i].depth)]++)] = i;
}

bool CCalc::AdjustX()
{
    // Free nodes are not in yz_order; their Y must be in place before the call, since the linked
    // values are built on it.
    for (int n : yz_order) {
        const SYz& r = Yz[n];
        double base = r.link ? Y[r.link] : 0.0;
        switch (r.kind) {
        case yz_short:
            Y[n] = Y[r.link];
            break;
        case yz_const:
            Y[n] = r.link ? (r.inverted ? base - r.value : base + r.value)
                          : (r.inverted ? -r.value : r.value);
            break;
        case yz_signal: {
            double s = -X[r.sig];
            Y[n] = r.link ? (r.inverted ? base - s : base + s) : (r.inverted ? -s : s);
            break;
        }
        default:
            break;
        }
    }
    // An infinite or NaN value has every exponent bit set, and its exponent
    // plus one carries into the top bit: one pass of integer operations
    // that vectorises, without a branch per value.
    constexpr uint64_t kExponent = 0x7ff0000000000000ull, kExponentOne = 0x0010000000000000ull;
    uint64_t carry = 0;
    // The largest finite exponent, 0x7fe, plus 1 is 0x7ff and leaves the top bit clear; 0x7ff plus
    // 1 is 0x800 and sets it. The mask removes the sign first, so negative values do not trigger
    // the test.
    for (int i = 0; i < size; ++i)
        carry |= (std::bit_cast<uint64_t>(Y[i]) & kExponent) + kExponentOne;
    if (carry >> 63) {
        SetError("Infinite or invalid solution");
        return false;
    }
    return true;
}

// Outputs and checks

static AnsiString PinOf(CCmp* cmp, int pin)
{
    AnsiString name = cmp->GetPinName(pin);
    if (!name.IsEmpty())
        name += " of ";
    return name + cmp->GetFullName();
}

bool CCalc::CheckOut(int n, CCmp* cmp, int pin)
{
    if (n == 0)
        return SetCmpError(cmp, "grounded output " + cmp->GetPinName(pin));
    SOutOwner& owner = out_owner[n];
    // The first output on a node claims it; a second one is an error that names both pins. The
    // owners are stored and restored along with a build.
    if (!owner.cmp) {
        SetOut(n, cmp, pin);
        return true;
    }
    SetError("Short circuit: " + PinOf(owner.cmp, owner.pin) + ", " + PinOf(cmp, pin));
    return false;
}

// The matrix build

void CCalc::FlagRows()
{
    if (m_track) {
        // ZeroMatr left every flag 0: flag what was written.
        const uint32_t n = static_cast<uint32_t>(size);
        const auto flag = [&](const std::vector<uint32_t>& written, double** M, unsigned char** F) {
            for (uint32_t p : written) {
                // With size 10, p = 37 is row 3, column 7. A place may be listed more than once,
                // since setting its flag again changes nothing.
                const uint32_t i = p / n, j = p % n;
                // Rows of unknowns marked zero keep their zero flags. Column 0 must be skipped
                // because its flag is the row's summary.
                if (i == 0 || j == 0 || x_zero[i])
                    continue;
                const unsigned char f = M[i][j] != 0;  // NaN counts as non-zero
                F[i][j] = f;
                F[i][0] |= f;
            }
        };
        flag(m_tb, B, B_nz);
        flag(m_tc, C, C_nz);
        return;
    }
    for (int i = 1; i < size; ++i) {
        if (x_zero[i])
            continue;
        // Flags are chars, which may alias anything: without restrict the
        // loop reloads the rows after every store and cannot vectorise.
        const double* __restrict b = B[i];
        const double* __restrict c = C[i];
        unsigned char* __restrict bf = B_nz[i];
        unsigned char* __restrict cf = C_nz[i];
        unsigned char b_any = 0;
        unsigned char c_any = 0;
        for (int j = 1; j < size; ++j) {
            const unsigned char fb = b[j] != 0;  // NaN counts as non-zero
            const unsigned char fc = c[j] != 0;
            bf[j] = fb;
            cf[j] = fc;
            b_any |= fb;
            c_any |= fc;
        }
        bf[0] = b_any;
        cf[0] = c_any;
    }
}

// The build's key: the solver's flags that stamps read, then each
// element's words and their count. False when some element cannot name
// its stamp, or the build is not one the cache keeps.
// Every element's stamp words into key, each element's count after them;
// false when one cannot name its stamp or the key grows beyond limit (the
// run list is then not asked again).
bool CCalc::StampKeys(std::vector<uint64_t>& key, size_t limit)
{
    key.clear();
    // Bit 0 is dynamic, bit 1 leak, bit 2 floating; leak and floating together give 6.
    key.push_back(static_cast<uint64_t>(dynamic != 0) | static_cast<uint64_t>(leak) << 1 |
                  static_cast<uint64_t>(floating) << 2);
    key.push_back(CSolveCache::Bits(Zero()));
    for (CCmp* cmp : run_list) {
        if (cmp->m_model == mn_SubCir)
            continue;
        const size_t before = key.size();
        // Whether an element names its stamp follows from its model and
        // type: a run that cannot be keyed is not asked again.
        if (!cmp->StampKey(this, key) || key.size() > limit) {
            m_unkeyed_gen = m_run_gen;
            return false;
        }
        // The counts keep different splits apart: words (1, 2) and (3) give 1 2 2 3 1, while (1)
        // and (2, 3) give 1 1 2 3 2.
        key.push_back(key.size() - before);
    }
    return true;
}

bool CCalc::BuildKey()
{
    // Serves untracked matrices only, while ListedBuildKey serves tracked ones, so at most one of
    // the two caches handles a build.
    if (!build_cache || !m_bcache.Enabled() || m_track || !transient || ac_op || m_unkeyed_gen == m_run_gen)
        return false;
    if (!StampKeys(m_bcache.Key(), CBuildCache::kMaxKey))
        return false;
    m_bcache.KeyEnd();
    return true;
}

bool CCalc::ListedBuildKey()
{
    if (!build_cache || !m_track || !transient || ac_op || m_unkeyed_gen == m_run_gen)
        return false;
    return StampKeys(m_lkey, SIZE_MAX);
}

// The written places with their values, the flags and the build's vectors.
void CCalc::StoreListed(CListedBuilds::SEntry& e)
{
    // Values and flags are read from the storage, not through the row pointers, so this must run
    // before an elimination reorders rows. It must also follow ListFlagged and CreateYz, whose
    // lists it copies. C starts n * n places after B.
    const size_t n = static_cast<size_t>(size), nn = n * n;
    const double* b = m_bc.data();
    const unsigned char* f = m_nz.data();
    e.tb.assign(m_tb.begin(), m_tb.end());
    e.tc.assign(m_tc.begin(), m_tc.end());
    e.vb.resize(m_tb.size());
    for (size_t k = 0; k < m_tb.size(); ++k)
        e.vb[k] = b[m_tb[k]];
    e.vc.resize(m_tc.size());
    for (size_t k = 0; k < m_tc.size(); ++k)
        e.vc[k] = b[nn + m_tc[k]];
    e.nzb.assign(m_nzb.begin(), m_nzb.end());
    e.nzc.assign(m_nzc.begin(), m_nzc.end());
    e.rows_b.clear();
    e.rows_c.clear();
    for (size_t i = 0; i < n; ++i) {
        if (f[i * n])
            e.rows_b.push_back(static_cast<uint32_t>(i));
        if (f[nn + i * n])
            e.rows_c.push_back(static_cast<uint32_t>(i));
    }
    e.col0_dirty = m_col0_dirty;
    e.u.assign(U.begin(), U.end());
    e.x_zero.assign(x_zero.begin(), x_zero.end());
    e.y_signal.assign(y_signal.begin(), y_signal.end());
    const auto bytes = [](std::vector<unsigned char>& to, const auto& from) {
        to.resize(from.size() * sizeof(from[0]));
        std::memcpy(to.data(), static_cast<const void*>(from.data()), to.size());
    };
    bytes(e.out_owner, out_owner);
    bytes(e.yz, Yz);
    e.yz_order.assign(yz_order.begin(), yz_order.end());
}

// What ZeroMatr and the build would leave: the places written since are
// cleared, the kept ones written back.
void CCalc::RestoreListed(const CListedBuilds::SEntry& e)
{
    const size_t n = static_cast<size_t>(size);
    // The matrices may hold this build still: nothing written since, by a
    // stamp (the lists grow) or a dense elimination (marks dirty). A
    // converter's steps between switchings come back to it every time.
    if (m_in_place_id == e.id && !m_all_dirty && !m_col0_dirty && m_tb.size() == e.tb.size() &&
        m_tc.size() == e.tc.size()) {
        // Row pointers can be out of order even when no value has changed, so they are reset here
        // too.
        for (size_t i = 0; i < 2 * n; ++i) {
            m_bc_rows[i] = m_bc.data() + i * n;
            m_nz_rows[i] = m_nz.data() + i * n;
        }
        m_matrices_due = nullptr;
    } else {
        // The write-back is put off until RestoreDue. Until then the matrices do not hold this
        // build, and the entry must stay alive.
        m_matrices_due = &e;
    }
    // Only a build and a dense preparation write these: a return to the
    // build they hold copies nothing.
    if (m_vec_in_place_id != e.id) {
        std::copy(e.u.begin(), e.u.end(), U.begin());
        std::copy(e.x_zero.begin(), e.x_zero.end(), x_zero.begin());
        std::copy(e.y_signal.begin(), e.y_signal.end(), y_signal.begin());
        std::memcpy(static_cast<void*>(out_owner.data()), e.out_owner.data(), e.out_owner.size());
        std::memcpy(static_cast<void*>(Yz.data()), e.yz.data(), e.yz.size());
        yz_order.assign(e.yz_order.begin(), e.yz_order.end());
        m_vec_in_place_id = e.id;
    }
    // These belong to the solution, not to the build, so they are reset even when the build is
    // still in place.
    std::fill(X.begin(), X.end(), 0.0);
    std::fill(X_im.begin(), X_im.end(), 0.0);
    std::fill(status.begin(), status.end(), 0);
    fill_pass = 1;
}

// Call only while m_matrices_due is set.
void CCalc::RestoreDue()
{
    const CListedBuilds::SEntry& e = *m_matrices_due;
    m_matrices_due = nullptr;
    RestoreListedMatrices(e);
}

void CCalc::RestoreListedMatrices(const CListedBuilds::SEntry& e)
{
    const size_t n = static_cast<size_t>(size), nn = n * n;
    if (m_all_dirty) {
        m_bc.Zero();
        m_nz.Zero();
        m_all_dirty = false;
        m_col0_dirty = false;
    } else {
        // Clearing goes by the lists of what is in the matrices now, so it must come before m_tb
        // and m_tc are replaced below.
        ClearWritten();
    }
    for (size_t i = 0; i < 2 * n; ++i) {
        m_bc_rows[i] = m_bc.data() + i * n;
        m_nz_rows[i] = m_nz.data() + i * n;
    }
    double* b = m_bc.data();
    unsigned char* f = m_nz.data();
    for (size_t k = 0; k < e.tb.size(); ++k)
        b[e.tb[k]] = e.vb[k];
    for (size_t k = 0; k < e.tc.size(); ++k)
        b[nn + e.tc[k]] = e.vc[k];
    for (uint32_t p : e.nzb)
        f[p] = 1;
    for (uint32_t p : e.nzc)
        f[nn + p] = 1;
    // Row flags are stored separately because ListFlagged leaves out column 0.
    for (uint32_t i : e.rows_b)
        f[i * n] = 1;
    for (uint32_t i : e.rows_c)
        f[nn + i * n] = 1;
    m_col0_dirty = m_col0_dirty || e.col0_dirty;
    m_tb.assign(e.tb.begin(), e.tb.end());
    m_tc.assign(e.tc.begin(), e.tc.end());
    m_nzb.assign(e.nzb.begin(), e.nzb.end());
    m_nzc.assign(e.nzc.begin(), e.nzc.end());
    m_in_place_id = e.id;
}

// Rows in order, whatever the row pointers were left at by eliminations.
void CCalc::StoreBuild(CBuildCache::SEntry& e)
{
    const size_t n = static_cast<size_t>(size), nn = n * n;
    for (size_t i = 0; i < n; ++i) {
        std::memcpy(e.bc + i * n, B[i], n * sizeof(double));
        std::memcpy(e.bc + nn + i * n, C[i], n * sizeof(double));
        std::memcpy(e.nz + i * n, B_nz[i], n);
        std::memcpy(e.nz + nn + i * n, C_nz[i], n);
    }
    std::copy(U.begin(), U.end(), e.u);
    std::copy(x_zero.begin(), x_zero.end(), e.x_zero);
    std::copy(y_signal.begin(), y_signal.end(), e.y_signal);
    // The pool's storage holds them as bytes.
    std::memcpy(static_cast<void*>(e.out_owner), out_owner.data(), out_owner.size() * sizeof(SOutOwner));
    std::memcpy(static_cast<void*>(e.yz), Yz.data(), Yz.size() * sizeof(SYz));
    std::copy(yz_order.begin(), yz_order.end(), e.yz_order);
    e.yz_order_size = yz_order.size();
}

// What ZeroMatr and the build would leave.
void CCalc::RestoreBuild(const CBuildCache::SEntry& e)
{
    const size_t n = static_cast<size_t>(size), nn = n * n;
    // Matrices, U and the remaining vectors each remember the entry they were copied from, and an
    // unchanged group is not copied again. Whatever overwrites a group must clear its pointer, as
    // FillMatr does before a new build.
    if (m_bc_from != &e) {
        for (size_t i = 0; i < 2 * n; ++i) {
            m_bc_rows[i] = m_bc.data() + i * n;
            m_nz_rows[i] = m_nz.data() + i * n;
        }
        std::memcpy(m_bc.data(), e.bc, 2 * nn * sizeof(double));
        std::memcpy(m_nz.data(), e.nz, 2 * nn);
        m_bc_from = &e;
    }
    if (m_u_from != &e) {
        std::copy(e.u, e.u + n, U.begin());
        m_u_from = &e;
    }
    if (m_vec_from != &e) {
        std::copy(e.x_zero, e.x_zero + n, x_zero.begin());
        std::copy(e.y_signal, e.y_signal + n, y_signal.begin());
        std::memcpy(static_cast<void*>(out_owner.data()), e.out_owner, out_owner.size() * sizeof(SOutOwner));
        std::memcpy(static_cast<void*>(Yz.data()), e.yz, Yz.size() * sizeof(SYz));
        yz_order.assign(e.yz_order, e.yz_order + e.yz_order_size);
        m_vec_from = &e;
    }
    std::fill(X.begin(), X.end(), 0.0);
    std::fill(X_im.begin(), X_im.end(), 0.0);
    std::fill(status.begin(), status.end(), 0);
    fill_pass = 1;
}

bool CCalc::FillMatr()
{
    // Results prepared from the previous matrices are dropped first, so that no way out of this
    // method leaves them marked valid.
    m_prep_valid = false;
    m_free_valid = false;
    m_active_valid = false;
    m_sparse_valid = false;
    m_build_entry = nullptr;
    m_listed_id = 0;
    m_listed_entry = nullptr;
    const bool keyed = BuildKey();
    if (keyed)
        if (CBuildCache::SEntry* e = m_bcache.Find()) {
            RestoreBuild(*e);
            m_build_entry = e;
            return true;
        }
    const bool listed = !keyed && ListedBuildKey();
    const uint64_t listed_hash = listed ? CListedBuilds::Hash(m_lkey) : 0;
    if (listed)
        if (CListedBuilds::SEntry* e = m_lbuilds.Find(m_lkey, listed_hash)) {
            m_bc_from = m_u_from = m_vec_from = nullptr;
            RestoreListed(*e);
            m_listed_id = e->id;
            m_listed_entry = e;
            return true;
        }
    m_bc_from = m_u_from = m_vec_from = nullptr;
    ZeroMatr();
    // The elements are called twice, with fill_pass 0 and then 1. If one fails, the build ends
    // before anything is stored in a cache. The loop would leave fill_pass at 2, so it is set back
    // to 1 either way.
    for (fill_pass = 0; fill_pass < 2; ++fill_pass)
        for (CCmp* cmp : run_list)
            if (cmp->m_model != mn_SubCir && !cmp->CalcFunc(this, 5, t)) {
                fill_pass = 1;
                return false;
            }
    fill_pass = 1;

    if (floating) {
        // Each node starts as its own section, with ground as 0. If one element joins nodes 3 and
        // 5 and another joins 5 and 7, all three end up in section 3.
        for (int i = 0; i <= node_count; ++i)
            Yz[i].floating = i;
        for (CCmp* cmp : run_list) {
            if (cmp->m_model == mn_SubCir)
                continue;
            cmp->CalcFunc(this, 14, t);
            const int pins = cmp->m_node_count;
            if (pins <= 0 || cmp->m_nodes.size() < 2 * static_cast<size_t>(pins))
                continue;
            auto node_of = [&](int j) { return cmp->m_nodes[static_cast<size_t>(j)]; };
            auto group_of = [&](int j) { return cmp->m_nodes[static_cast<size_t>(pins + j)]; };
            auto matrix_node = [&](int n) { return n >= 0 && n <= node_count; };
            for (int j = 0; j < pins; ++j) {
                const int n = node_of(j);
                if (!matrix_node(n))
                    continue;
                // Group 0 ties the pin to ground, so the node's whole section becomes 0.
                if (group_of(j) == 0) {
                    if (Yz[n].floating != 0)
                        _setYzFloatingSection(Yz[n].floating, 0);
                    continue;
                }
                for (int jj = 0; jj < j; ++jj) {
                    const int m = node_of(jj);
                    if (!matrix_node(m) || group_of(jj) != group_of(j))
                        continue;
                    int s1 = Yz[n].floating;
                    int s2 = Yz[m].floating;
                    // The lower number wins, so section 0 absorbs any other, and a surviving
                    // number is the lowest node of its section and thus a valid row.
                    if (s1 != s2)
                        _setYzFloatingSection(std::max(s1, s2), std::min(s1, s2));
                }
            }
        }
        const double g = 10 * Zero();
        for (int i = 1; i <= node_count; ++i) {
            int s = Yz[i].floating;
            if (s != 0) {
                // Each section still apart from ground gets one small conductance at its lowest
                // node; setting it to 0 keeps its other nodes from adding more. This must precede
                // FlagRows, or the entry would have no flag.
                Bw(s, s) += -g;
                _setYzFloatingSection(s, 0);
            }
        }
    }

    FlagRows();
    bool empty_row = false;
    for (int i = 1; i < size && !empty_row; ++i)
        empty_row = !x_zero[i] && !B_nz[i][0] && !C_nz[i][0];
    if (empty_row) {
        bool stamped = false;
        // In this call false means that the element did stamp something, unlike the stamping call
        // above, where false is a failure.
        for (CCmp* cmp : run_list)
            if (cmp->m_model != mn_SubCir && !cmp->CalcFunc(this, 13, t))
                stamped = true;
        if (stamped) {
            // The flags set here are of entries the stamps wrote, and the
            // row flags of their rows: the lists of a large matrix name
            // them all.
            if (!m_track)
                m_col0_dirty = true;
            for (int i = 1; i < size; ++i) {
                if (x_zero[i] || B_nz[i][0])
                    continue;
                unsigned char any = 0;
                for (int j = 1; j < size; ++j) {
                    B_nz[i][j] = B[i][j] != 0;
                    any |= B_nz[i][j];
                }
                B_nz[i][0] = any;
            }
        }
    }
    if (m_track) {
        ListFlagged(m_tb, B_nz, m_nzb);
        ListFlagged(m_tc, C_nz, m_nzc);
    }
    CreateYz();
    if (listed) {
        CListedBuilds::SEntry& e = m_lbuilds.Insert(m_lkey, listed_hash);
        StoreListed(e);
        // Matrices and vectors hold this build now, so if the next lookup finds the same entry and
        // nothing has been written since, RestoreListed has nothing to copy.
        m_listed_id = m_in_place_id = m_vec_in_place_id = e.id;
        m_listed_entry = &e;
    }
    if (keyed) {
        // Insert is given no key and relies on the one BuildKey left in the cache. A null result
        // only means that the build is not kept.
        m_build_entry = m_bcache.Insert();
        if (m_build_entry) {
            StoreBuild(*m_build_entry);
            m_bc_from = m_u_from = m_vec_from = m_build_entry;
        }
    }
    return true;
}

// Sorted by rows with a counting pass (a build writes each row a few
// times, so a comparison sort of all writes would cost their logarithm
// again), then each row's few columns in place.
void CCalc::ListFlagged(const std::vector<uint32_t>& written, unsigned char** flags, std::vector<uint32_t>& out)
{
    const uint32_t n = static_cast<uint32_t>(size);
    std::vector<int>& start = m_list_start;
    start.assign(static_cast<size_t>(n) + 1, 0);
    const auto kept = [&](uint32_t p, uint32_t& i) {
        i = p / n;
        const uint32_t j = p - i * n;
        return i != 0 && j != 0 && !x_zero[i] && flags[i][j];
    };
    uint32_t i = 0;
    for (uint32_t p : written)
        if (kept(p, i))
            ++start[i + 1];
    for (size_t k = 1; k < start.size(); ++k)
        start[k] += start[k - 1];
    out.resize(static_cast<size_t>(start.back()));
    std::vector<int>& at = m_list_fill;
    at.assign(start.begin(), start.end() - 1);
    // With size 10 and flagged places written as 37, 12, 37, 31, row 1 receives 12 and row 3
    // receives 37, 37, 31. Sorting and dropping repeats leaves 12, 31, 37.
    for (uint32_t p : written)
        if (kept(p, i))
            out[static_cast<size_t>(at[i]++)] = p;
    size_t w = 0;
    for (uint32_t r = 0; r < n; ++r) {
        uint32_t* a = out.data() + start[r];
        uint32_t* b = out.data() + start[r + 1];
        if (b - a > 32) {
            std::sort(a, b);
        } else if (b - a > 1) {  // an empty list may start at a null pointer
            for (uint32_t* x = a + 1; x < b; ++x)
                for (uint32_t* y = x; y > a && y[-1] > *y; --y)
                    std::swap(y[-1], *y);
        }
        // The list is compacted in place: w never passes the place being read, so no unread entry
        // is overwritten. Repeats are adjacent after the sort, so comparing with the previous one
        // is enough.
        for (uint32_t* x = a; x < b; ++x)
            if (x == a || *x != x[-1])
                out[w++] = *x;
    }
    out.resize(w);
}
