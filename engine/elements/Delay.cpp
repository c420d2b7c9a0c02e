// CDelay: sample history with delayed read-out; CLossyLine: the sectioned
// lossy transmission line.

#include "Delay.h"

#include "Calc.h"
#include "RunStore.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// Keeps the recent past of a transient run for elements that need delayed values. CDelay appends
// samples to fixed-size blocks and reads them back from a position that moves forward, recycling a
// block once the position leaves it. CLossyLine needs CreateLine first; WriteLineDelay then fills
// or shifts the wave array, and GetLine reads the wave that has arrived at each end. Both take
// memory through CDelay::s_alloc, give it back with std::free, and adjust the store's byte counter
// as storage comes and goes.
void* malloc_bytes(size_t bytes)
{
    return std::malloc(bytes);
}

// count doubles set to 0; null when the allocator fails.
double* alloc_zero(size_t count)
{
    // A request for zero bytes may return null, which callers would take for a failed allocation.
    if (count == 0)
        count = 1;
    // Without this test the product could wrap around and yield an array far smaller than the
    // caller indexes.
    if (count > std::numeric_limits<size_t>::max() / sizeof(double))
        return nullptr;
    auto* p = static_cast<double*>(CDelay::s_alloc(count * sizeof(double)));
    if (p)
        std::memset(p, 0, count * sizeof(double));
    return p;
}

// Nulling the pointer makes a second release harmless, since free ignores null; ClearLine depends
// on this when it runs on a partly built line.
void release(double*& p)
{
    std::free(p);
    p = nullptr;
}


}  // namespace

void* (*CDelay::s_alloc)(size_t bytes) = malloc_bytes;

// ---- CDelay -------------------------------------------------------------------

CDelay::CDelay(bool two_values) : m_stride(two_values ? 3 : 2) {}

CDelay::~CDelay()
{
    // The refund writes to the store, so a store that is still set here must be alive. One that
    // dies earlier has to be detached with SetMemOwner(nullptr) first.
    ClearDelay();
}

void CDelay::Charge(int64_t bytes)
{
    if (m_mem_owner && bytes != 0)
        m_mem_owner->m_memory += bytes;
}

void CDelay::SetMemOwner(CRunStore* store)
{
    if (store == m_mem_owner)
        return;
    // With two blocks of stride 2 held, 2 × 16384 = 32768 bytes leave the old counter and enter
    // the new one.
    const int64_t held = Bytes();
    Charge(-held);
    m_mem_owner = store;
    Charge(held);
}

void CDelay::ClearDelay()
{
    // The refund must come before the list is cleared, because Bytes() is computed from the number
    // of blocks.
    Charge(-Bytes());
    for (double* b : m_blocks)
        std::free(b);
    m_blocks.clear();
    release(m_spare);
    m_count = 0;
    m_read = 0;
}

bool CDelay::WriteDelay(double t, double first, double second)
{
    // A multiple of kBlockSamples means that the last block is full or that none exists yet.
    // GetDelay takes whole blocks off m_count, so the test still holds after blocks were dropped.
    if (m_count % kBlockSamples == 0) {
        double* block = m_spare;
        if (block) {
            m_spare = nullptr;
        } else {
            block = static_cast<double*>(s_alloc(static_cast<size_t>(kBlockSamples) * m_stride * sizeof(double)));
            if (!block)
                return false;
        }
        try {
            m_blocks.push_back(block);
        } catch (...) {
            // The block is in no list and m_spare does not point to it any more, so it has to be
            // freed here.
            std::free(block);
            return false;
        }
        // A reused spare is charged again too, since GetDelay refunded it when it left the list.
        Charge(BlockBytes());
    }
    // With m_count = 1030 the sample goes to block 1, position 6.
    double* p = m_blocks[static_cast<size_t>(m_count / kBlockSamples)] +
                static_cast<size_t>(m_count % kBlockSamples) * m_stride;
    p[0] = t;
    p[1] = first;
    if (m_stride == 3)
        p[2] = second;
    ++m_count;
    return true;
}

void CDelay::GetDelay(double t, double* first, double* second)
{
    double v1 = 0, v2 = 0;
    if (m_count > 0) {
        // Reading resumes where the last call stopped. Callers should ask for times that do not
        // decrease: an earlier t just gives the sample at m_read.
        const double* p = m_blocks.front() + static_cast<size_t>(m_read) * m_stride;
        v1 = p[1];
        v2 = m_stride == 3 ? p[2] : 0;
        while (m_read + 1 < m_count && p[0] < t) {
            // The next sample may be the first of the following block; m_read + 1 < m_count
            // guarantees that this block exists.
            const double* n = m_read + 1 < kBlockSamples ? m_blocks.front() + static_cast<size_t>(m_read + 1) * m_stride
                                                         : m_blocks[1];
            if (n[0] > t) {
                // Here p[0] < t < n[0], so the divisor is positive. Samples (1, 10) and (3, 20) at
                // t = 2 give f = 0.5 and the value 15. m_read stays on p, so a later call can
                // interpolate in the same interval.
                const double f = (t - p[0]) / (n[0] - p[0]);
                v1 += (n[1] - v1) * f;
                if (m_stride == 3)
                    v2 += (n[2] - v2) * f;
                break;
            }
            if (++m_read == kBlockSamples) {
                // The oldest block lies behind: it becomes the spare (n
                // lives in the next block, which stays).
                double* old = m_blocks.front();
                m_blocks.pop_front();
                if (!m_spare)
                    m_spare = old;
                else
                    std::free(old);
                // Both counters are relative to the oldest block, so both move back by one block:
                // position 1024 of 1500 samples becomes 0 of 476.
                m_read = 0;
                m_count -= kBlockSamples;
                Charge(-BlockBytes());
            }
            v1 = n[1];
            v2 = m_stride == 3 ? n[2] : 0;
            p = n;
        }
    }
    if (first)
        *first = v1;
    if (second)
        *second = v2;
}

// ---- CLossyLine -----------------------------------------------------------------

CLossyLine::CLossyLine()
    : m_fr(std::numeric_limits<double>::infinity()), m_fg(std::numeric_limits<double>::infinity())
{
}

CLossyLine::~CLossyLine()
{
    ClearLine();
}

void CLossyLine::SetMemOwner(CRunStore* store)
{
    if (store == m_mem_owner)
        return;
    if (m_mem_owner)
        m_mem_owner->m_memory -= m_bytes;
    m_mem_owner = store;
    if (m_mem_owner)
        m_mem_owner->m_memory += m_bytes;
}

void CLossyLine::ClearLine()
{
    release(m_hist);
    for (SStage& s : m_stage) {
        release(s.hist);
        s = SStage{};
    }
    release(m_g1);
    release(m_g2);
    m_shunt = false;
    m_stages = 0;
    // m_bytes stays 0 until CreateLine succeeds, so clearing a partly built line refunds nothing.
    if (m_mem_owner && m_bytes != 0)
        m_mem_owner->m_memory -= m_bytes;
    m_bytes = 0;
    m_sections = 0;
    m_next_shift = 0;
}

bool CLossyLine::Fail(CCalc* calc, const char* text)
{
    ClearLine();
    if (calc)
        calc->SetCmpError(m_owner, text);
    return false;
}

bool CLossyLine::CreateLine(CCalc* calc)
{
    ClearLine();
    const double T = m_t;
    if (T <= 0)
        return Fail(calc, "t <= 0.0");
    // A null calc ends as a step of 0, which fails below without a message.
    const double h = calc ? calc->max_step : 0;
    m_h = h;
    if (h <= 0)
        return Fail(calc, "step <= 0.0");
    // A delay of more steps than kMaxLineSections (a mistyped delay or
    // step) would zero gigabytes before the run could start.
    const double steps = std::ceil(T / h);
    // This has to precede the cast, as converting an out-of-range double to int is undefined.
    if (!std::isfinite(steps) || steps > static_cast<double>(kMaxLineSections))
        return Fail(calc, "No enough memory");
    // T = 10 ns with h = 3 ns gives 4 points and 3 sections. Two points are the minimum, so there
    // is at least one section to divide by.
    const int N = steps < 2 ? 2 : static_cast<int>(steps);
    const size_t sections = static_cast<size_t>(N) - 1;
    // Counted locally and charged only on success; a failure on the way must not refund bytes that
    // were never charged.
    int64_t bytes = 0;
    m_next_shift = 0;
    m_hist = alloc_zero(2 * static_cast<size_t>(N));
    if (!m_hist)
        return Fail(calc, "No enough memory");
    m_sections = N;
    bytes += 16 * static_cast<int64_t>(N);
    const auto array = [&](double*& p) {
        p = alloc_zero(sections);
        if (p)
            bytes += 8 * static_cast<int64_t>(sections);
        return p != nullptr;
    };

    // T × 1e9 is the delay in ns. With 0.1 Ohm/ns, 10 ns and 9 sections, one section gets 1/9 Ohm.
    m_rs = m_r * T * 1e9 / static_cast<double>(sections);
    m_gs = m_g * T * 1e9 / static_cast<double>(sections);
    m_rtot = m_rs;
    m_ka = m_kb = m_kc = m_kg = 0;
    const bool shunt_dependence = m_gs > 0 && m_fg > 0 && std::isfinite(m_fg);
    const double z0 = m_z0;

    if (m_rs <= 0) {
        if (m_gs <= 0) {
            // Lossless: the waves only move.
            m_bytes = bytes;
            if (m_mem_owner)
                m_mem_owner->m_memory += m_bytes;
            return true;
        }
        m_ka = 1 + z0 * m_gs;
        m_kb = 1 - z0 * m_gs;
        if (shunt_dependence) {
            m_shunt = true;
            if (!array(m_g1))
                return Fail(calc, "No enough memory");
            const double W = 2 * h * kEnginePi * m_fg * 1e6 / m_gs;
            m_ka += z0 / W;
            m_kb -= z0 / W;
            m_kg = 1 / W;
        }
    } else {
        if (m_fr > 0 && std::isfinite(m_fr)) {
            double R = 0, L = 0;
            for (int k = 0; k < 4; ++k) {
                if (k == 0) {
                    R = m_rs * 2.1622776601683795;
                    L = m_rs / 10 / (m_fr * 1e6);
                } else {
                    R *= 3.1622776601683795;
                    L /= 3.1622776601683795;
                }
                SStage& s = m_stage[k];
                s.R = R;
                s.L = L;
                // Each stage is R parallel to L, integrated with backward Euler: L / h acts as a
                // resistance, and alpha is the share by which the stored inductor current follows
                // the total current in one step.
                const double q = L / h;
                s.Rpar = R * q / (R + q);
                s.alpha = R / (R + q);
                m_rtot += s.Rpar;
                m_stages = k + 1;
                if (!array(s.hist))
                    return Fail(calc, "No enough memory");
                // L / R falls tenfold per stage, and stages much faster than the step add nothing.
                // At m_fr = 1 MHz it runs 46, 4.6, 0.46 ns, so a 1 ns step stops after three
                // stages.
                if (h >= L / R)
                    break;
            }
        }
        m_ka = -1 - m_rtot / z0 - m_rtot * m_gs * 0.5;
        m_kb = 1 - m_rtot / z0 + m_rtot * m_gs * 0.5;
        if (shunt_dependence) {
            m_shunt = true;
            if (!array(m_g1) || !array(m_g2))
                return Fail(calc, "No enough memory");
            const double W = 2 * h * kEnginePi * m_fg * 1e6 / m_gs;
            m_ka -= m_rtot * 0.5 / W;
            m_kb += m_rtot * 0.5 / W;
            m_kg = m_rtot * 0.5 / z0 / W;
        }
    }
    m_kc = 1 / (m_ka * m_ka - 1);
    m_bytes = bytes;
    if (m_mem_owner)
        m_mem_owner->m_memory += m_bytes;
    return true;
}

void CLossyLine::WriteLineDelay(double t, double u1, double u2)
{
    if (m_t <= 0 || m_sections == 0 || !m_hist)
        return;
    if (t <= 0) {
        for (int i = 0; i < m_sections; ++i) {
            m_hist[2 * i] = u1;
            m_hist[2 * i + 1] = u2;
        }
        return;
    }
    // A solver step may cover several shifts: with m_h = 1 and the next shift due at 1, t = 2.5
    // shifts twice and leaves 3 as the next time.
    while (t >= m_next_shift) {
        Shift(u1, u2);
        const double next = m_next_shift + m_h;
        if (!(next > m_next_shift)) {
            // The step is lost in the time's rounding: one shift per call.
            m_next_shift = std::nextafter(t, std::numeric_limits<double>::infinity());
            break;
        }
        m_next_shift = next;
    }
}

// Works in place from end 1 to end 2: x carries the old a_i over to point i + 1, and b_(i+1) is
// read before the next pass overwrites it. Reversing the loop would lose waves.
void CLossyLine::Shift(double u1, double u2)
{
    const int N = m_sections;
    const double z0 = m_z0;
    const bool lossless = m_rs <= 0 && m_gs <= 0;
    const bool series = m_rs > 0;
    double x = u1;
    for (int i = 0; i + 1 < N; ++i) {
        const double in = x;
        x = m_hist[2 * i];
        const double y = m_hist[2 * (i + 1) + 1];
        m_hist[2 * i] = in;
        double bo, fo;
        if (lossless) {
            bo = y;
            fo = x;
        } else if (!series) {
            // With z0 = 50 and m_gs = 0.002, ka = 1.1, kb = 0.9 and kc = 4.76; x = 1, y = 0 then
            // gives fo = 0.952 and bo = -0.048, the part thrown back.
            double p = x * m_kb + y;
            double q = m_kb * y + x;
            if (m_shunt) {
                p += m_kg * m_g1[i];
                q += m_kg * m_g1[i];
            }
            bo = (p * m_ka - q) * m_kc;
            fo = (q * m_ka - p) * m_kc;
            if (m_shunt)
                m_g1[i] = (y + fo) * z0;
        } else {
            // The voltage that the stored inductor currents contribute to the section; it must be
            // summed before the stages are updated below.
            double S = 0;
            for (int k = 0; k < m_stages; ++k)
                S += m_stage[k].Rpar * m_stage[k].hist[i];
            double p = x * m_kb - y - S / z0;
            double q = m_kb * y - x + S / z0;
            if (m_shunt) {
                p -= m_kg * m_g1[i];
                q -= m_kg * m_g2[i];
            }
            bo = (p * m_ka - q) * m_kc;
            fo = (q * m_ka - p) * m_kc;
            if (m_shunt || m_stages > 0) {
                const double vL = (x + bo) * z0;
                const double vR = (y + fo) * z0;
                if (m_shunt) {
                    m_g1[i] = vL;
                    m_g2[i] = vR;
                }
                if (m_stages > 0) {
                    const double I = (S + vR - vL) / m_rtot;
                    for (int k = 0; k < m_stages; ++k) {
                        double& hk = m_stage[k].hist[i];
                        hk += (I - hk) * m_stage[k].alpha;
                    }
                }
            }
        }
        m_hist[2 * i + 1] = bo;
        x = fo;
    }
    m_hist[2 * (N - 1)] = x;
    m_hist[2 * (N - 1) + 1] = u2;
}

void CLossyLine::GetLine(double* out1, double* out2) const
{
    double a = 0, b = 0;
    if (m_sections > 0 && m_hist) {
        a = m_hist[2 * (m_sections - 1)];
        b = m_hist[1];
    }
    if (out1)
        *out1 = a;
    if (out2)
        *out2 = b;
}
