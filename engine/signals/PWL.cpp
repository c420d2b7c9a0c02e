// CPWL: the characteristic's text and its parsed tables.

#include "PWL.h"

#include "Cmp.h"
#include "TStringList.h"
#include "globals.h"

#include <cmath>
#include <new>

void CPWL::ClearPWL()
{
    m_x.clear();
    m_k.clear();
    m_u.clear();
    m_x.shrink_to_fit();
    m_k.shrink_to_fit();
    m_u.shrink_to_fit();
    m_size = 0;
    m_first = 0;
    m_last = 0;
    m_parsed = AnsiString();
}

// Call it before InitPWL, which reads m_int_caption to decide whether offsets are computed.
void CPWL::SetPWL(const AnsiString& x_caption, const AnsiString& value_caption, const AnsiString& func_caption,
                  const AnsiString& int_caption)
{
    m_x_caption = x_caption;
    m_value_caption = value_caption;
    m_func_caption = func_caption;
    m_int_caption = int_caption;
}

bool CPWL::Fail(CCmpSolver* calc, const AnsiString& text)
{
    // A later InitPWL must parse again instead of trusting partial tables.
    ClearPWL();
    if (calc)
        calc->SetCmpError(m_owner, text);
    else
        m_global_errstr = text;
    return false;
}

bool CPWL::InitPWL(CCmpSolver* calc)
{
    if (m_pwl_text.IsEmpty())
        return Fail(calc, "Wrong number of PWL parameters");
    if (m_pwl_text == m_parsed && m_size > 0)
        return true;
    ClearPWL();
    m_parsed = m_pwl_text;
    // New tables renumber the segments, so the old state could name one that is gone.
    if (m_owner)
        m_owner->m_state = 0;

    TStringList items;
    SetStringListCommaText(&items, m_pwl_text);
    const int count = items.Count();
    if (count % 2 == 0)
        return Fail(calc, "Wrong number of PWL parameters");
    const int m = (count + 1) / 2;
    const int b = m - 1;

    auto parse = [&](int item, double& v) {
        if (indig(items.Strings[item].Trim(), v))
            return true;
        Fail(calc, "PWL error: " + m_global_errstr);
        return false;
    };
    bool symmetric = true;
    for (int i = 0; i < b; ++i) {
        double x = 0;
        if (!parse(2 * i + 1, x))
            return false;
        if (x == 0.0) {
            symmetric = false;
            break;
        }
    }
    // The text "1,2,3" has no breakpoint at 0 and is mirrored: n = 3, offset = 1, slopes 3, 1, 3
    // with breakpoints -2 and 2. With a 0 among the breakpoints the text is taken as it stands, so
    // "1,0,3" stays two segments.
    const int n = symmetric ? 2 * b + 1 : m;
    const int offset = symmetric ? b : 0;
    try {
        m_x.assign(static_cast<size_t>(n), 0.0);
        m_k.assign(static_cast<size_t>(n), 0.0);
        m_u.assign(static_cast<size_t>(n), 0.0);
    } catch (const std::bad_alloc&) {
        return Fail(calc, "No enough memory");
    }
    const bool integrating = !m_int_caption.IsEmpty();
    for (int i = 0; i < m; ++i) {
        double k = 0;
        if (!parse(2 * i, k))
            return false;
        if (integrating) {
            // The integral needs finite slopes and the reciprocal of 0 is not one; an infinite
            // entry passes here because it gives slope 0.
            if (m_inverse) {
                if (k == 0)
                    return Fail(calc, "Zero value not allowed");
                k = 1 / k;
            } else if (std::isinf(k)) {
                return Fail(calc, "Infinite value not allowed");
            }
        }
        m_k[static_cast<size_t>(offset + i)] = k;
        if (i < m - 1 && !parse(2 * i + 1, m_x[static_cast<size_t>(offset + i + 1)]))
            return false;
    }
    // A negative breakpoint in a text without a 0 fails the order check below, because its mirror
    // image lands on the wrong side.
    if (symmetric) {
        for (int j = 1; j <= b; ++j) {
            m_k[static_cast<size_t>(j - 1)] = m_k[static_cast<size_t>(n - j)];
            m_x[static_cast<size_t>(j)] = -m_x[static_cast<size_t>(n - j)];
        }
    }
    // The segment search assumes ascending breakpoints.
    for (int j = 2; j < n; ++j)
        if (m_x[static_cast<size_t>(j)] < m_x[static_cast<size_t>(j - 1)])
            return Fail(calc, "PWL error: breakpoints not in increasing order");
    m_size = n;

    // m_u[s] is first the integral from m_x[1] up to breakpoint s. m_x[0] is unused, as the first
    // segment has no left end.
    if (integrating)
        for (int s = 2; s < n; ++s)
            m_u[static_cast<size_t>(s)] =
                (m_x[static_cast<size_t>(s)] - m_x[static_cast<size_t>(s - 1)]) * m_k[static_cast<size_t>(s - 1)] +
                m_u[static_cast<size_t>(s - 1)];

    // s is the first breakpoint at or above 0, and the segment ending there gets number 0:
    // breakpoints -2 and 2 give s = 2, m_first = -1 and m_last = 1.
    int s = n;
    for (int j = 1; j < n; ++j) {
        if (m_x[static_cast<size_t>(j)] >= 0) {
            s = j;
            break;
        }
    }
    if (n < 2) {
        m_first = m_last = 0;
        s = 1;
    } else {
        m_first = 1 - s;
        m_last = m_first + n - 1;
    }

    if (integrating && n >= 2) {
        auto& x = m_x;
        auto& k = m_k;
        auto& u = m_u;
        const auto at = [](int i) { return static_cast<size_t>(i); };
        // Shift the integral so that it is 0 at the input 0.
        const double d = s < n ? x[at(s)] * k[at(s - 1)] - u[at(s)] : k[at(n - 1)] * x[at(n - 1)] - u[at(n - 1)];
        for (int j = 0; j < n; ++j)
            u[at(j)] += d;
        // Turns the integral at each left breakpoint into the offset of y = k x + u. With slopes
        // 3, 1, 3 and breakpoints -2 and 2 the integrals are -2 and 2, the offsets 4, 0, -4; at x
        // = 2 both neighbours then give 2.
        u[0] = u[1] - x[1] * k[0];
        for (int j = 1; j < n; ++j)
            u[at(j)] -= x[at(j)] * k[at(j)];
        // Segment 0 holds the origin, so its offset is set to exactly 0, free of rounding.
        u[at(s - 1)] = 0;
    } else if (integrating) {
        m_u[0] = 0;
    }
    return true;
}

bool CPWL::CheckPWL(double x, bool apply)
{
    if (!m_owner || m_size == 0)
        return false;
    // An x on a breakpoint belongs to the segment on its right; past the last breakpoint s stays
    // at m_size, which selects the last segment.
    int s = m_size < 2 ? 1 : m_size;
    for (int i = 1; i < m_size; ++i) {
        if (m_x[static_cast<size_t>(i)] > x) {
            s = i;
            break;
        }
    }
    const int j = s - 1 + m_first;
    const int c = m_owner->m_state;
    if (j == c)
        return false;
    if (!apply)
        return true;
    // From state 2 with x in segment -1 this call stops at 0 and the next one reaches -1; a move
    // out of segment 0 goes straight to j.
    m_owner->m_state = ((c < 0 && j >= 1) || (c > 0 && j < 0)) ? 0 : j;
    return true;
}

void CPWL::GetKU(double* k, double* u) const
{
    if (!m_owner)
        return;
    // Segment numbers can be negative, so the table index is counted from m_first.
    const int i = m_owner->m_state - m_first;
    if (i < 0 || i >= m_size)
        return;
    if (k)
        *k = m_k[static_cast<size_t>(i)];
    if (u)
        *u = m_u[static_cast<size_t>(i)];
}
