// Measurements of a data set over an interval, AC margins, measurement
// keywords and cursor searches. Transient data is y over x, read with
// logic levels; AC data is the trace's output part (and phase) over
// frequency. Block summaries spare long intervals a visit of every point.

#include "Data.h"

#include "Trace.h"
#include "Traces.h"
#include "Tran.h"
#include "globals.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {


// Guards the conversion to decibels: zero, negative and NaN magnitudes fail the comparisons, so
// log10 never sees them.
bool in_mag_range_datameasure(double m)
{
    return m >= 1e-30 && m <= 1e300;
}

// Widens [lo, hi] by v; a NaN bound is unset.
void widen(double& lo, double& hi, double v)
{
    if (std::isnan(v))
        return;
    if (std::isnan(lo) || v < lo)
        lo = v;
    if (std::isnan(hi) || v > hi)
        hi = v;
}

// Amplitude ratio in decibels: 10 gives 20 and 0.5 gives about -6. Zero would give minus infinity
// and a negative value NaN, so callers test the magnitude first.
double db(double m)
{
    return 20 * std::log10(m);
}

}  // namespace

// The -1 ends the list, so it can be walked without a count.
const int CData::VarTran[] = {mvLeft, mvRight, mvDelta, mvMin,    mvMax,      mvPP, mvMean,
                              mvRMS,  mvSD,    mvFreq,  mvPeriod, mvIntegral, -1};
const int CData::VarFreq[] = {mvLeft, mvRight, mvDelta, mvMin, mvMax, mvPP, mvSlope, mvMargin, mvMarginF, -1};

// ---- transient ------------------------------------------------------------------

CData::SIntervalSums CData::SumInterval(double left, double right, bool straight) const
{
    // Splits the interval into a partial segment at the left, whole blocks with the joins between
    // them, and a partial segment at the right. The early returns for missing data hand back s
    // with nothing but its ends set.
    SIntervalSums s;
    s.left = left;
    s.right = right;
    if (m_count == 0)
        return s;
    // Straight reading ignores the trace's mode and treats the stored values as joined by lines.
    const int mode = straight || !m_trace ? tmAnalog : m_trace->m_mode;
    const bool analog = mode == tmAnalog;
    const bool logic = !straight;
    auto X = [this](int i) {
        double x, y;
        GetDataAt(i, &x, &y, false);
        return x;
    };
    auto Y = [this, logic](int i) {
        double x, y;
        GetDataAt(i, &x, &y, logic);
        return y;
    };
    if (m_count == 1) {
        s.kind = SIntervalSums::kOnePoint;
        s.min = s.max = s.value = Y(0);
        return s;
    }
    // The ends' values as the trace reads them (levels held for logic).
    double yLeft, yRight;
    ValueAt(left, &yLeft, logic);
    ValueAt(right, &yRight, logic);
    int il, ir;
    // Two points at one x have no segment to search. Setting il above ir sends them to the last
    // branch with a = 0, which reports the value of point 1.
    if (m_count == 2 && X(0) == X(1)) {
        il = 1;
        ir = 0;
    } else {
        const int i0 = Find(left);
        if (i0 >= m_count - 1)
            return s;
        // il is the first point after left and ir the last one not after right. With points at x =
        // 0, 1, 2, 3 and the interval 0.5 to 2.5, il is 1 and ir is 2; with 1.2 to 1.8, il is 2
        // and ir is 1, so no point lies inside.
        il = i0 + 1;
        if (i0 == -1) {
            left = X(0);
            il = 0;
        }
        ir = Find(right);
        if (ir == -1)
            return s;
        // Clipping right to the last point, like left to the first, keeps the stretch without data
        // out of both the integral and the width it is divided by.
        if (ir >= m_count - 1) {
            ir = m_count - 1;
            right = X(ir);
        }
    }
    // The clipped ends go back to the caller, which needs them as the divisor for the mean.
    s.left = left;
    s.right = right;
    s.first = il;
    // Partial segment from xa (value ya) to xb (value yb): the trapezoid and
    // the exact square integral of the line; a logic trace holds ya.
    double I = 0, Q = 0;
    auto segment = [&](double ya, double yb, double dx) {
        if (analog) {
            I += (ya + yb) / 2 * dx;
            Q += (ya * ya + ya * yb + yb * yb) / 3 * dx;
        } else {
            I += ya * dx;
        }
    };
    auto interpolate = [&](int a, double x) {
        const double xa = X(a), xb = X(a + 1), ya = Y(a), yb = Y(a + 1);
        // Points sharing an x would divide by zero; the earlier one's value is used instead.
        return xb > xa ? ya + (x - xa) / (xb - xa) * (yb - ya) : ya;
    };
    double& vmin = s.min;
    double& vmax = s.max;
    if (il <= ir) {
        vmin = vmax = Y(il);
        widen(vmin, vmax, yLeft);
        widen(vmin, vmax, yRight);
        // If left was clipped to the first point, X(il) equals left and there is no partial
        // segment to add.
        if (X(il) > left && il > 0)
            segment(analog ? interpolate(il - 1, left) : Y(il - 1), Y(il), X(il) - left);
        const double shift = m_tran && m_tran->m_storageShift ? m_storageShift : 0;
        // The high bits of an index select the block and the low eight the slot: point 300 is slot
        // 44 of block 1.
        const int b0 = il >> 8, b1 = ir >> 8;
        for (int b = b0; b <= b1; ++b) {
            CDataBlock* blk = GetBlock(b);
            const int from = b == b0 ? il & (kBlockPoints - 1) : 0;
            const int to = b == b1 ? ir & (kBlockPoints - 1) : kBlockPoints - 1;
            if (straight) {
                const CDataBlock::SLineSums sums = blk->SumLines(from, to);
                widen(vmin, vmax, sums.min);
                widen(vmin, vmax, sums.max);
                I += sums.integral;
                Q += sums.square;
            } else {
                // The block's summary is a cache of its points in the
                // trace's own form.
                blk->CalcBlock(from, to, m_trace, shift);
                widen(vmin, vmax, blk->m_sumMin);
                widen(vmin, vmax, blk->m_sumMax);
                I += blk->m_sumIntegral;
                Q += blk->m_sumSquare;
            }
            // A block sums only the segments between its own points. The one from its last point
            // to the next block's first, such as 255 to 256, belongs to neither and would be lost
            // without this step.
            if (b < b1) {
                const int last = (b << 8) + kBlockPoints - 1;
                segment(Y(last), Y(last + 1), X(last + 1) - X(last));
            }
        }
        if (right > X(ir) && ir < m_count - 1)
            segment(Y(ir), analog ? interpolate(ir, right) : Y(ir), right - X(ir));
    } else {
        const int a = ir;  // the segment that holds both ends
        if (X(a) == X(a + 1)) {
            // A step of no width: its value is all there is to measure.
            s.kind = SIntervalSums::kNoWidth;
            s.min = s.max = s.value = Y(a + 1);
            return s;
        }
        // Within one segment the trace is a line or a held level, so its extremes are at the two
        // ends.
        widen(vmin, vmax, yLeft);
        widen(vmin, vmax, yRight);
        segment(analog ? interpolate(a, left) : Y(a), analog ? interpolate(a, right) : Y(a), right - left);
    }
    s.kind = SIntervalSums::kSums;
    s.integral = I;
    s.square = Q;
    return s;
}

// Fills m_vars for GetDataVar to read. Every entry starts as NaN, which stands for "not
// available", so a measurement that an early return skips is reported as missing rather than left
// over from an earlier interval.
void CData::CalcTranData(bool withFrequency, double left, double right)
{
    std::fill(std::begin(m_vars), std::end(m_vars), kNaN);
    std::fill(std::begin(m_phaseVars), std::end(m_phaseVars), kNaN);
    GetDataPoint(left, &m_vars[mvLeft], true);
    GetDataPoint(right, &m_vars[mvRight], true);
    // This must come before the crossing search: the CalcBlock calls behind it leave the block
    // summaries that let the search skip whole blocks.
    const SIntervalSums s = SumInterval(left, right, false);
    const int mode = m_trace ? m_trace->m_mode : tmAnalog;
    const bool analog = mode == tmAnalog;
    switch (s.kind) {
    case SIntervalSums::kNone: return;
    case SIntervalSums::kOnePoint:
        m_vars[mvMin] = m_vars[mvMax] = m_vars[mvMean] = s.value;
        if (analog)
            m_vars[mvRMS] = m_vars[mvSD] = 0;
        return;
    case SIntervalSums::kNoWidth:
        m_vars[mvMin] = m_vars[mvMax] = m_vars[mvMean] = s.value;
        m_vars[mvIntegral] = 0;
        if (analog) {
            m_vars[mvRMS] = std::fabs(s.value);
            m_vars[mvSD] = 0;
        }
        return;
    default: break;
    }
    // From here on the interval is the part covered by data. If data start at 2 and the request
    // was 0 to 10, the mean is taken over 8.
    left = s.left;
    right = s.right;
    m_vars[mvMin] = s.min;
    m_vars[mvMax] = s.max;
    const int il = s.first;
    m_vars[mvIntegral] = right == left ? 0 : s.integral;
    // Zero or reversed width leaves mean, RMS, deviation and frequency unavailable; the negated
    // test also catches NaN ends.
    if (!(right > left))
        return;
    double mean = s.integral / (right - left);
    const double meanSquare = s.square / (right - left);
    const int fp = m_trace ? m_trace->m_busFp : 0;
    if (mode == tmBus && fp > 0)
        mean = std::ldexp(mean, -fp);
    m_vars[mvMean] = mean;
    if (analog) {
        m_vars[mvRMS] = meanSquare > 0 ? std::sqrt(meanSquare) : 0;
        // The variance is the mean square less the squared mean: a line from 0 to 3 has 3 - 1.5 *
        // 1.5 = 0.75, so a deviation of about 0.87. For a constant signal rounding can push it
        // just below zero, hence the test before the root.
        const double var = meanSquare - mean * mean;
        m_vars[mvSD] = var > 0 ? std::sqrt(var) : 0;
    }
    if (!withFrequency)
        return;
    // Crossings of the mean, rising and falling counted apart.
    int nRise = 0, nFall = 0;
    double firstRise = 0, lastRise = 0, firstFall = 0, lastFall = 0;
    double xp, dp;
    GetDataAt(il, &xp, &dp, true);
    dp -= mean;
    // The point (x, y - mean = d) after (xp, dp).
    auto next = [&](double x, double d) {
        // A value equal to the mean counts as above it, so touching the mean from above is no
        // crossing, while reaching it from below is a rising one.
        if ((dp >= 0) != (d >= 0)) {
            // Linear interpolation to zero: from d = -1 at x = 1 to d = 3 at x = 2 the crossing is
            // at 1 + 1 * 1 / 4 = 1.25.
            const double xc = d != dp ? xp + (x - xp) * (0 - dp) / (d - dp) : x;
            if (d >= 0) {
                if (nRise++ == 0)
                    firstRise = xc;
                lastRise = xc;
            } else {
                if (nFall++ == 0)
                    firstFall = xc;
                lastFall = xc;
            }
        }
        xp = x;
        dp = d;
    };
    for (int i = il + 1; i < m_count; ++i) {
        double x, d;
        GetDataAt(i, &x, &d, true);
        // Written as a negation so that a NaN x ends the walk as well.
        if (!(x <= right))
            break;
        d -= mean;
        next(x, d);
        // A whole block on one side of the mean, with no NaN in it, has no
        // crossing after its first point: on to its last.
        if ((i & (kBlockPoints - 1)) != 0 || i + kBlockPoints > m_count)
            continue;
        const CDataBlock* blk = GetBlock(i >> 8);
        // The summary's extremes pass over NaN samples, so they cannot show that one is present;
        // the NaN that Widen leaves in m_minY and m_maxY can. Without a valid summary the block is
        // walked point by point.
        if (!blk->m_sumValid || std::isnan(blk->m_minY) || std::isnan(blk->m_maxY) ||
            !(blk->m_sumMin - mean >= 0 || blk->m_sumMax - mean < 0))
            continue;
        double xl, dl;
        // The skip is allowed only if the block ends inside the interval; otherwise the
        // point-by-point walk has to find where right falls.
        if (!GetDataAt(i + kBlockPoints - 1, &xl, &dl, true) || !(xl <= right))
            continue;
        // The block's last point becomes the previous one, so a crossing into the next block is
        // still seen. From i = 256 the index goes to 511, and the loop's increment moves on to
        // 512.
        xp = xl;
        dp = dl - mean;
        i += kBlockPoints - 1;
    }
    // One period needs two crossings in the same direction.
    if (nRise < 2 && nFall < 2)
        return;
    const int nr = nRise - 1, nf = nFall - 1;
    // The direction with more full periods gives the better average, rising on a tie: 3 rises and
    // 4 falls use the falls, divided by 3. The test above ensures that the chosen divisor is at
    // least 1.
    const double period = nr < nf ? (lastFall - firstFall) / nf : (lastRise - firstRise) / nr;
    m_vars[mvPeriod] = period;
    if (period > 0)
        m_vars[mvFreq] = 1 / period;
}

// Apart from the cursor, which reads the data at x, this serves what CalcTranData last stored, so
// that must have run for the wanted interval. On false, a stored measurement leaves *value
// untouched.
bool CData::GetDataVar(int index, double x, double* value)
{
    if (index < 0 || index > mvCursor)
        return false;
    if (index == mvCursor)
        return GetDataPoint(x, value, true);
    double v;
    // Differences are formed on reading, so a NaN in either operand carries through to the test
    // below and makes the result unavailable.
    if (index == mvDelta || index == mvPP) {
        v = index == mvDelta ? m_vars[mvRight] - m_vars[mvLeft] : m_vars[mvMax] - m_vars[mvMin];
        const int fp = m_trace ? m_trace->m_busFp : 0;
        if (m_trace && m_trace->m_mode == tmBus && fp > 0)
            v = std::ldexp(v, -fp);
    } else {
        v = m_vars[index];
    }
    if (std::isnan(v))
        return false;
    *value = v;
    return true;
}

// ---- AC ----------------------------------------------------------------------------

void CData::CalcFreqData(bool, double left, double right)
{
    std::fill(std::begin(m_vars), std::end(m_vars), kNaN);
    std::fill(std::begin(m_phaseVars), std::end(m_phaseVars), kNaN);
    GetFreqDataPoint(left, &m_vars[mvLeft], nullptr, &m_phaseVars[mvLeft]);
    GetFreqDataPoint(right, &m_vars[mvRight], nullptr, &m_phaseVars[mvRight]);
    // Margins, extremes and slope need the magnitude and phase of each point, which only plain
    // data with three doubles per point holds.
    if (m_count == 0 || m_coding != dcPlain || m_stride != 3)
        return;
    const int out = m_trace ? m_trace->m_acOutput : acMagPhase;
    // The slope is a ratio of magnitudes in decibels per decade, so real and imaginary parts,
    // which may be negative, and VSWR traces get none.
    const bool slopeWanted = out == acMagPhase && !(m_trace && m_trace->m_type == ttVSWR);
    auto point = [&](int i, double& f, double& v, double& p) {
        double m;
        GetFreqDataAt(i, &f, &m, &p);
        v = out == acReal ? m * std::cos(p * kEnginePi / 180) : out == acImag ? m * std::sin(p * kEnginePi / 180) : m;
    };
    // These are references into the result arrays, so widening them stores the measurement
    // directly.
    double& vmin = m_vars[mvMin];
    double& vmax = m_vars[mvMax];
    double& pmin = m_phaseVars[mvMin];
    double& pmax = m_phaseVars[mvMax];
    auto slope = [](double m1, double m2, double f1, double f2) {
        // A fall from 10 to 1 between 100 and 1000 gives 20 / -1 = -20 dB per decade. The bounds
        // keep both logarithms finite, and equal frequencies would divide by zero.
        if (m1 > 1e-30 && m2 > 1e-30 && f1 > 1e-30 && f2 > 1e-30 && f1 != f2)
            return db(m1 / m2) / std::log10(f1 / f2);
        return kNaN;
    };
    double f, v, p;
    if (m_count == 1) {
        point(0, f, v, p);
        vmin = vmax = v;
        pmin = pmax = p;
        return;
    }
    const int i0 = Find(left);
    // ends stays true only if the interval overlaps the data: left must lie before the last point
    // and right not before the first.
    bool ends = i0 < m_count - 1;
    int il = i0 + 1, ir = -1;
    if (ends) {
        if (i0 == -1) {
            // point writes the first frequency into left, which clips the interval; v and p are
            // just scratch here. The right end is treated the same way below.
            point(0, left, v, p);
            il = 0;
        }
        ir = Find(right);
        ends = ir != -1;
        if (ir >= m_count - 1) {
            ir = m_count - 1;
            point(ir, right, v, p);
        }
    }
    if (ends && il <= ir) {
        point(il, f, v, p);
        vmin = vmax = v;
        pmin = pmax = p;
        widen(vmin, vmax, m_vars[mvLeft]);
        widen(vmin, vmax, m_vars[mvRight]);
        widen(pmin, pmax, m_phaseVars[mvLeft]);
        widen(pmin, pmax, m_phaseVars[mvRight]);
        const int b0 = il >> 8, b1 = ir >> 8;
        for (int b = b0; b <= b1; ++b) {
            CDataBlock* blk = GetBlock(b);
            // AC summaries give extremes alone, so unlike in SumInterval no segment has to be
            // added between blocks.
            blk->CalcBlock(b == b0 ? il & (kBlockPoints - 1) : 0, b == b1 ? ir & (kBlockPoints - 1) : kBlockPoints - 1,
                           m_trace, 0);
            widen(vmin, vmax, blk->m_sumMin);
            widen(vmin, vmax, blk->m_sumMax);
            widen(pmin, pmax, blk->m_sumPhaseMin);
            widen(pmin, pmax, blk->m_sumPhaseMax);
        }
    } else if (ends) {
        double f1, v1, p1, f2, v2, p2;
        point(ir, f1, v1, p1);
        point(ir + 1, f2, v2, p2);
        if (f1 == f2) {
            // For two points at one frequency the later one counts, as for a step of no width in
            // transient data.
            vmin = vmax = v2;
            pmin = pmax = p2;
        } else {
            widen(vmin, vmax, m_vars[mvLeft]);
            widen(vmin, vmax, m_vars[mvRight]);
            widen(pmin, pmax, m_phaseVars[mvLeft]);
            widen(pmin, pmax, m_phaseVars[mvRight]);
            // The slope of the enclosing segment is a fallback. It remains when left equals right,
            // where the slope between the ends computed below is NaN.
            if (slopeWanted)
                m_vars[mvSlope] = slope(v1, v2, f1, f2);
        }
    }
    if (slopeWanted) {
        const double s = slope(m_vars[mvLeft], m_vars[mvRight], left, right);
        if (!std::isnan(s))
            m_vars[mvSlope] = s;
    }
    // Margins of an open-loop response over the whole data: the gain at the
    // -180 degree crossing and the phase at the unity-gain crossing.
    double f0, m0, p0;
    GetFreqDataAt(0, &f0, &m0, &p0);
    // Without a gain above 1 at the first point there is no unity crossing to look for from there,
    // and both margins stay NaN. The search uses the stored magnitude, whatever output part the
    // trace shows.
    if (!(m0 > 1))
        return;
    bool phaseCross = false, gainCross = false;
    for (int i = 1; i < m_count && !(phaseCross && gainCross); ++i) {
        double f1, m1, p1;
        GetFreqDataAt(i, &f1, &m1, &p1);
        if (p0 >= -180 && p1 < -180) {
            // From -170 to -190 degrees r is 0.5; with magnitudes 0.6 and 0.4 the gain there is
            // 0.5, a margin of about 6 dB. A gain below 1 thus gives a positive margin.
            const double r = (-180 - p0) / (p1 - p0);
            const double mc = m0 + r * (m1 - m0);
            if (mc != 0) {
                m_vars[mvMargin] = mc > 0 ? -db(mc) : db(-mc);
                m_vars[mvMarginF] = f0 + r * (f1 - f0);
                phaseCross = true;
            }
        }
        if (m0 >= 1 && m1 < 1) {
            const double r = (1 - m0) / (m1 - m0);
            // The unity crossing goes into the phase array, its frequency included. Magnitudes 1.5
            // and 0.5 give r = 0.5, and phases -120 and -140 then give -130 + 180 = 50 degrees.
            m_phaseVars[mvMargin] = p0 + r * (p1 - p0) + 180;
            m_phaseVars[mvMarginF] = f0 + r * (f1 - f0);
            gainCross = true;
        }
        f0 = f1;
        m0 = m1;
        p0 = p1;
    }
}

bool CData::GetFreqDataVar(int index, double f, double* value, bool dB)
{
    if (index < 0 || index > mvCursor)
        return false;
    double v;
    if (index == mvCursor) {
        if (!GetFreqDataPoint(f, &v, nullptr, nullptr))
            return false;
        if (dB) {
            // A magnitude that has no usable decibel value makes the reading unavailable instead
            // of returning an infinity.
            if (!in_mag_range_datameasure(v))
                return false;
            v = db(v);
        }
        *value = v;
        return true;
    }
    if (dB) {
        auto dbOf = [this](int i, double& out) {
            if (!in_mag_range_datameasure(m_vars[i]))  // NaN is out of range too
                return false;
            out = db(m_vars[i]);
            return true;
        };
        double a, b;
        switch (index) {
        case mvLeft:
        case mvRight:
        case mvMin:
        case mvMax:
            if (!dbOf(index, v))
                return false;
            break;
        case mvDelta:
        case mvPP:
            if (!dbOf(index == mvDelta ? mvLeft : mvMin, a) || !dbOf(index == mvDelta ? mvRight : mvMax, b))
                return false;
            // Subtracting decibels gives the ratio of the two values: 10 and 100 yield 40 - 20 =
            // 20 dB, not the decibels of their difference 90.
            v = b - a;
            break;
        // Slope and gain margin are already in decibels and the margin frequency is no magnitude,
        // so none of them is converted.
        default: v = m_vars[index]; break;
        }
    } else if (index == mvDelta) {
        v = m_vars[mvRight] - m_vars[mvLeft];
    } else if (index == mvPP) {
        v = m_vars[mvMax] - m_vars[mvMin];
    } else {
        v = m_vars[index];
    }
    if (std::isnan(v))
        return false;
    *value = v;
    return true;
}

bool CData::GetFreqDataVarPhase(int index, double f, double* value)
{
    if (index < 0 || index > mvCursor)
        return false;
    double v;
    switch (index) {
    case mvDelta:
        // A phase is offered only where the matching magnitude measurement exists.
        if (std::isnan(m_vars[mvLeft]) || std::isnan(m_vars[mvRight]))
            return false;
        v = m_phaseVars[mvRight] - m_phaseVars[mvLeft];
        break;
    case mvPP:
        if (std::isnan(m_vars[mvMin]) || std::isnan(m_vars[mvMax]))
            return false;
        v = m_phaseVars[mvMax] - m_phaseVars[mvMin];
        break;
    case mvMargin:
    // The margins skip that check because the unity crossing can exist without a -180 degree
    // crossing, and the other way round.
    case mvMarginF: v = m_phaseVars[index]; break;
    case mvCursor:
        if (!GetFreqDataPoint(f, nullptr, nullptr, &v))
            return false;
        break;
    default:
        if (std::isnan(m_vars[index]))
            return false;
        v = m_phaseVars[index];
        break;
    }
    if (std::isnan(v))
        return false;
    *value = v;
    return true;
}

// ---- keywords -------------------------------------------------------------------------

bool CData::GetTraceDataValue(const AnsiString& key_in, double* value, bool* found)
{
    *found = false;
    // The return value tells whether the key was understood, and *found whether there is a value
    // for it. The key is tried as the last point, then as a number to read the data at, then as a
    // measurement name.
    const bool transient = !m_trace || m_trace->m_transient;
    auto starts_ic = [](const AnsiString& text, const char* prefix) {
        const int n = static_cast<int>(std::strlen(prefix));
        return text.Length() >= n && text.SubString(1, n).AnsiCompareIC(prefix) == 0;
    };
    if (key_in.IsEmpty() || starts_ic(key_in, "last")) {
        if (m_count > 0) {
            double x;
            if (transient)
                GetDataAt(m_count - 1, &x, value, false);
            else
                GetFreqDataAt(m_count - 1, &x, value, nullptr);
            *found = true;
        }
        // "last" is a valid key even for an empty data set, so this is true with *found still
        // false.
        return true;
    }
    AnsiString key = key_in;
    bool phaseKey = false;
    if (starts_ic(key, "phase")) {
        phaseKey = true;
        // Positions count from 1, so this drops "phase" and the one character after it: "phase
        // min" leaves "min".
        key = key.SubString(7, key.Length());
    }
    const bool dB = m_trace && m_trace->m_vlog && m_trace->m_db;
    double x = 0;
    bool isX = false;
    if (key.Length() >= 2 && key[1] == '(' && key[key.Length()] == ')') {
        // Brackets promise a number, so anything else inside them is rejected rather than tried as
        // a name.
        if (!indig(key.SubString(2, key.Length() - 2), x))
            return false;
        isX = true;
    } else {
        isX = !key.IsEmpty() && indig(key, x);
    }
    if (isX) {
        if (transient) {
            *found = GetDataPoint(x, value, false);
            return true;
        }
        double v, d, p;
        *found = GetFreqDataPoint(x, &v, &d, &p);
        *value = phaseKey ? p : dB ? d : v;
        return true;
    }
    int index = -1;
    for (int i = 0; i < kMeasureCount && index < 0; ++i)
        if (key.AnsiCompareIC(::VarNames[i]) == 0)
            index = i;
    // Names are compared without regard to case; a key that matches none is left to the caller as
    // not understood.
    if (index < 0)
        return false;
    const CTraces* list = m_trace ? m_trace->m_owner : nullptr;
    // A trace without an owning list has no interval, so both ends fall back to 0.
    const double left = list ? list->m_left : 0;
    const double right = list ? list->m_right : 0;
    if (transient) {
        // The measurements are computed afresh for each request and overwrite m_vars and
        // m_phaseVars, so results held there for another interval are lost.
        CalcTranData(true, left, right);
        *found = GetDataVar(index, 0, value);
    } else {
        CalcFreqData(true, left, right);
        *found = phaseKey ? GetFreqDataVarPhase(index, 0, value) : GetFreqDataVar(index, 0, value, dB);
    }
    return true;
}

// ---- cursor searches --------------------------------------------------------------------

bool CData::FindMax(double* x, bool right, bool max)
{
    if (m_count == 0)
        return false;
    const bool transient = !m_trace || m_trace->m_transient;
    const int out = m_trace ? m_trace->m_acOutput : acMagPhase;
    auto at = [&](int i, double& xi, double& vi) {
        if (transient) {
            GetDataAt(i, &xi, &vi, true);
        } else {
            double m, p;
            GetFreqDataAt(i, &xi, &m, &p);
            vi = out == acReal ? m * std::cos(p * kEnginePi / 180) : out == acImag ? m * std::sin(p * kEnginePi / 180) : m;
        }
        // Negating the values turns the search for a minimum into one for a maximum, so a single
        // loop serves both.
        if (!max)
            vi = -vi;
    };
    // A position before the data gives -1 and is moved to the first point. The empty case has to
    // be gone by now, as clamp needs a valid range.
    const int start = std::clamp(Find(*x), 0, m_count - 1);
    const int step = right ? 1 : -1;
    int i = start;
    double xi, vi;
    at(i, xi, vi);
    // A fall counts only after a rise, so a search that starts on a peak goes on to the next one.
    // Values 5, 3, 4, 2 searched rightwards from the 5 stop at the 4.
    bool risen = false;
    for (int j = i + step; j >= 0 && j < m_count; j += step) {
        double xj, vj;
        at(j, xj, vj);
        // Points at the same x form a vertical step and are not judged, but the walk still moves
        // on to the later one.
        if (xj != xi) {
            if (!risen && vj > vi) {
                risen = true;
            } else if (risen && vj < vi) {
                *x = xi;
                return true;
            }
        }
        i = j;
        xi = xj;
        vi = vj;
    }
    // Data that still rise at the edge make the edge point the result; with no rise at all, *x
    // settles on the starting point. Both count as success.
    if (risen) {
        *x = xi;
    } else {
        double v;
        at(start, *x, v);
    }
    return true;
}

bool CData::FindGain(double* f, bool right)
{
    if (m_count == 0 || m_coding != dcPlain || m_stride != 3)
        return false;
    const int start = std::clamp(Find(*f), 0, m_count - 1);
    double fs, m0, p;
    GetFreqDataAt(start, &fs, &m0, &p);
    // At exactly unity gain *f is left as the caller gave it, not moved to the point's frequency.
    if (m0 == 1)
        return true;
    if (right) {
        for (int i = start + 1; i < m_count - 1; ++i) {
            double fi, mi;
            GetFreqDataAt(i, &fi, &mi, &p);
            // The side of 1 that the start lies on decides the test. The result is the first
            // sample at or beyond unity, without interpolation: 3, 1.5, 0.8 gives the frequency of
            // 0.8.
            if (m0 > 1 ? mi <= 1 : mi >= 1) {
                *f = fi;
                return true;
            }
        }
    } else {
        for (int i = start - 1; i > 0; --i) {
            double fi, mi;
            GetFreqDataAt(i, &fi, &mi, &p);
            if (m0 > 1 ? mi <= 1 : mi >= 1) {
                *f = fi;
                return true;
            }
        }
    }
    *f = fs;
    // A search without a crossing also succeeds, with *f set to the frequency of the starting
    // point.
    return true;
}
