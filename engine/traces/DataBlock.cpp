/*
 * Turns the stored samples of one block into doubles and condenses runs of them into extremes and
 * integrals. X and Y hide the difference between plain and coded storage, and the extent,
 * CalcBlock and SumLines all read through them; the AC phase alone is taken straight from Point.
 * CalcBlock leaves its result in the block's m_sum fields, so a caller must pick them up before
 * the next call for another range, while SumLines returns its own structure and leaves that cache
 * alone.
 */
#include "DataBlock.h"

#include "globals.h"

#include "Trace.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

// Copying the bytes avoids a misaligned or wrongly typed read, since a packed sample can start at
// any address.
template <class T> double raw_at(const unsigned char* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return static_cast<double>(v);
}
}  // namespace

CDataBlock::CDataBlock(int coding, int stride, int point_size)
    : m_coding(coding), m_stride(stride), m_pointSize(point_size)
{
}

int CDataBlock::SampleSize(int coding)
{
    static const int ss[9] = {0, 1, 1, 2, 2, 4, 4, 4, 8};
    return coding >= 0 && coding <= 8 ? ss[coding] : 0;
}

bool CDataBlock::IsKnownCoding(int coding)
{
    return (coding >= dcPlain && coding <= dcUInt16) || coding == dcFloat;
}

double CDataBlock::X(int slot) const
{
    if (m_coding != dcPlain)
        return m_xZero + slot * m_xScale;
    return Point(slot)[0];
}

double CDataBlock::Y(int slot) const
{
    if (m_coding == dcPlain)
        return Point(slot)[1];
    const unsigned char* p = m_data + static_cast<ptrdiff_t>(slot) * m_pointSize;
    double raw;
    switch (m_coding) {
    case dcInt8: raw = raw_at<int8_t>(p); break;
    case dcUInt8: raw = raw_at<uint8_t>(p); break;
    case dcInt16: raw = raw_at<int16_t>(p); break;
    case dcUInt16: raw = raw_at<uint16_t>(p); break;
    case dcFloat: raw = raw_at<float>(p); break;
    default: raw = 0; break;
    }
    // With m_yOffset 128, m_yScale 0.5 and m_yZero 1, a raw 130 decodes to (130 - 128) * 0.5 + 1 =
    // 2.
    return (raw - m_yOffset) * m_yScale + m_yZero;
}

void CDataBlock::CreateBlockFD()
{
    for (int i = 0; i < m_count; ++i)
        Widen(i, std::isnan(X(i)) ? kNaN : Y(i));  // a point without x, too
}

void CDataBlock::CalcBlock(int from, int to, CTrace* trace, double shift)
{
    // Judged before the clamping below, so a request for slots 0 to 255 of a partly filled block
    // counts as whole but is not kept.
    const bool whole = from == 0 && to == kBlockPoints - 1;
    if (m_sumValid && whole)
        return;
    // A part's sums replace the whole block's here: the next whole request
    // must sum again.
    m_sumValid = false;
    if (from < 0)
        from = 0;
    if (to >= m_count)
        to = m_count - 1;
    const bool ac = m_coding == dcPlain && m_stride == 3;
    const int mode = trace ? trace->m_mode : tmAnalog;
    const double x_shift = (trace ? trace->m_shift : 0) + shift;
    double prev_x = 0, prev_y = 0;
    for (int i = from; i <= to; ++i) {
        const double x = X(i) + x_shift;
        double y = Y(i);
        if (ac) {
            const double phase = Point(i)[2];
            const int out = trace ? trace->m_acOutput : acMagPhase;
            if (out == acReal)
                y *= std::cos(phase * kEnginePi / 180);
            else if (out == acImag)
                y *= std::sin(phase * kEnginePi / 180);
            if (i == from) {
                m_sumPhaseMin = m_sumPhaseMax = phase;
            } else {
                // fmin and fmax pass over a NaN operand, so one bad sample does not wipe out the
                // extremes.
                m_sumPhaseMin = std::fmin(m_sumPhaseMin, phase);
                m_sumPhaseMax = std::fmax(m_sumPhaseMax, phase);
            }
        } else if (mode == tmDigital) {
            y = y > trace->m_digThreshold ? 1 : 0;
        } else if (mode == tmBus) {
            // Rounds to the nearest integer with halves going up: 2.5 becomes 3 and -2.5 becomes
            // -2.
            y = std::floor(y + 0.5);
        }
        if (i == from) {
            m_sumMin = m_sumMax = y;
            m_sumIntegral = m_sumSquare = 0;
        } else {
            m_sumMin = std::fmin(m_sumMin, y);
            m_sumMax = std::fmax(m_sumMax, y);
            if (!ac) {
                const double dx = x - prev_x;
                if (mode == tmAnalog) {
                    m_sumIntegral += (prev_y + y) / 2 * dx;
                    // Exact integral of the squared line, not the square of its average: from 0 to
                    // 3 over a width of 1 it gives 9 / 3 = 3, where squaring the average would
                    // give 2.25.
                    m_sumSquare += (prev_y * prev_y + prev_y * y + y * y) / 3 * dx;
                } else {
                    m_sumIntegral += prev_y * dx;
                }
            }
        }
        prev_x = x;
        prev_y = y;
    }
    // A block that is still filling is summed again next time.
    if (whole && m_count == kBlockPoints)
        m_sumValid = true;
}

CDataBlock::SLineSums CDataBlock::SumLines(int from, int to) const
{
    SLineSums s;
    from = std::max(from, 0);
    to = std::min(to, m_count - 1);
    // An empty range returns all zeros, extremes included, which a caller cannot tell from real
    // data at zero.
    if (from > to)
        return s;
    double px = X(from), py = Y(from);
    s.min = s.max = py;
    for (int i = from + 1; i <= to; ++i) {
        const double x = X(i), y = Y(i), dx = x - px;
        s.min = std::fmin(s.min, y);
        s.max = std::fmax(s.max, y);
        s.integral += (py + y) / 2 * dx;
        s.square += (py * py + py * y + y * y) / 3 * dx;
        px = x;
        py = y;
    }
    return s;
}
