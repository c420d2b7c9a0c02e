/*
 * Stores the points of a trace's data set in blocks of 256, cut from larger chunks, and finds,
 * interpolates, edits, copies and files them. Point i is in block i >> 8 at slot i & 255, which
 * needs every block before the last to be full. Plain data hold two or three doubles per point,
 * while coded data hold raw samples whose x follows from their index. Lookups take the shift off x
 * and search the stored points, which must be in ascending x. Code that changes a y must also
 * renew its block's extent and clear m_sumValid. Chunk and FFT memory is counted in m_tran too.
 */
#include "Data.h"

#include "DocBase.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"
#include "globals.h"
#include "xml.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace {

// Magnitudes outside these limits are refused before a logarithm is taken. In dB the range runs
// from -600 to 6000, and a NaN fails both comparisons and is refused too.
constexpr double kMinMag = 1e-30;
constexpr double kMaxMag = 1e300;

void* malloc_chunk(size_t bytes)
{
    return std::malloc(bytes);
}

bool in_mag_range(double m)
{
    return m >= kMinMag && m <= kMaxMag;
}


}  // namespace

// Allocates the chunks and can be replaced, but FreeChunk hands them to std::free, so a
// replacement must return memory that free accepts.
void* (*CData::s_allocChunk)(size_t bytes) = malloc_chunk;

CData::CData(CTrace* trace)
    : m_trace(trace), m_tran(trace && trace->m_owner ? trace->m_owner->m_tran : nullptr)
{
    // Transient data, and data without a trace, hold x and y in 16 bytes per point; other data
    // hold frequency, magnitude and phase in 24.
    m_stride = !trace || trace->m_transient ? 2 : 3;
    m_pointSize = 8 * m_stride;
    std::fill(std::begin(m_vars), std::end(m_vars), kNaN);
    std::fill(std::begin(m_phaseVars), std::end(m_phaseVars), kNaN);
    m_annotations = new (std::nothrow) CAnnotations(this);
}

CData::~CData()
{
    // The current run's annotations outlive its data set in the trace.
    if (m_trace && m_trace->m_data == this && m_annotations && m_annotations->GetAnnotationsSize() > 0 &&
        m_trace->m_annotations)
        m_trace->m_annotations->CopyAnnotations(m_annotations);
    ClearData();
    delete m_annotations;
}

// ---- clearing -------------------------------------------------------------

void CData::FreeChunk(unsigned char* chunk)
{
    if (!chunk)
        return;
    // The size is worked out again from m_pointSize, so that must still be the value the chunk was
    // allocated with. Code that changes the point size therefore clears the data first.
    const int64_t bytes = static_cast<int64_t>(m_pointSize) * kBlockPoints * kChunkBlocks;
    std::free(chunk);
    m_memory -= bytes;
    if (m_tran)
        m_tran->m_memory -= bytes;
}

void CData::ClearData()
{
    m_fastDisplay.ClearFastDisplay();
    unsigned char* previous = nullptr;
    for (int i = 0; i < m_blocks.Count(); ++i) {
        CDataBlock* b = GetBlock(i);
        // Blocks of one chunk stand next to each other in the list, so comparing with the chunk
        // before is enough to free each chunk once.
        if (b->m_chunk != previous) {
            previous = b->m_chunk;
            FreeChunk(b->m_chunk);
        }
        delete b;
    }
    m_blocks.Clear();
    m_chunk = nullptr;
    m_chunkBlocks = 0;
    m_memory = 0;
    m_count = 0;
    m_merging = false;
    m_lastPoint = nullptr;
    m_xyCursValid = m_edCursValid = m_ahCursValid = m_nyCursValid = m_smithCursValid = false;
    ClearFFTData();
    ClearAHData();
}

void CData::ClearFFTData()
{
    if (m_fftMag) {
        // Magnitudes and phases share one array, so this delete frees both; the 16 bytes per entry
        // are the two doubles.
        delete[] m_fftMag;
        if (m_tran)
            m_tran->m_memory -= 16 * static_cast<int64_t>(m_fftSize);
    }
    m_fftMag = m_fftPhase = nullptr;
    m_fftSize = 0;
    m_fftStep = 0;
}

// Replaces any earlier spectrum by n zeroed entries, entry i standing for the frequency i * step.
// With n of 0 or less, or without memory, the set is left with no spectrum and the result is
// false.
bool CData::CreateFFTData(int n, double step)
{
    ClearFFTData();
    if (n <= 0)
        return false;
    m_fftMag = new (std::nothrow) double[2 * static_cast<size_t>(n)]();
    if (!m_fftMag)
        return false;
    m_fftPhase = m_fftMag + n;
    m_fftSize = n;
    m_fftStep = step;
    if (m_tran)
        m_tran->m_memory += 16 * static_cast<int64_t>(n);
    return true;
}

void CData::ClearAHData()
{
    // Swapping with an empty vector gives the memory back, which clear() would keep as capacity.
    std::vector<double>().swap(m_ahData);
}

void CData::ClearTranData()
{
    for (int i = 0; i < m_blocks.Count(); ++i)
        GetBlock(i)->m_sumValid = false;
}

// ---- blocks -----------------------------------------------------------------

unsigned char* CData::GetBlockData(int i) const
{
    CDataBlock* b = GetBlock(i);
    return b ? b->m_data : nullptr;
}

// For example, i = 700 gives block 2 and slot 188, as 2 * 256 + 188 = 700. Both are set even when
// the result is false, so the caller has to test it before using them.
bool CData::GetAdr(int i, int& block, int& slot) const
{
    block = i >> 8;
    slot = i & (kBlockPoints - 1);
    return i >= 0 && i < m_count;
}

// Appends an empty block, placed in the open chunk while it has room, else in a new chunk. With
// recycle, a failed allocation reuses the oldest chunk and sets recycled; without it, null is
// returned and the stored data stay as they were. m_count does not grow here, because points are
// counted as they are written.
CDataBlock* CData::NewBlock(bool recycle, bool* recycled)
{
    if (recycled)
        *recycled = false;
    CDataBlock* b = new (std::nothrow) CDataBlock(m_coding, m_stride, m_pointSize);
    if (!b)
        return nullptr;
    const size_t block_bytes = static_cast<size_t>(m_pointSize) * kBlockPoints;
    if (m_chunk) {
        b->m_data = m_chunk + static_cast<size_t>(m_chunkBlocks) * block_bytes;
        b->m_chunk = m_chunk;
        b->m_chunkIndex = m_chunkBlocks;
        // A chunk whose last place is taken is no longer open, and the next call has to find
        // another.
        if (++m_chunkBlocks == kChunkBlocks)
            m_chunk = nullptr;
    } else {
        const size_t chunk_bytes = block_bytes * kChunkBlocks;
        unsigned char* chunk = static_cast<unsigned char*>(s_allocChunk(chunk_bytes));
        if (chunk) {
            m_memory += static_cast<int64_t>(chunk_bytes);
            if (m_tran)
                m_tran->m_memory += static_cast<int64_t>(chunk_bytes);
        } else {
            if (!recycle || m_blocks.Count() == 0) {
                delete b;
                return nullptr;
            }
            // Out of memory during a run: the oldest chunk takes the new
            // points, and its 65,536 points are gone.
            chunk = GetBlock(0)->m_chunk;
            // Whole blocks leave from the front, so the index arithmetic still holds, but the
            // remaining points now have lower indices. The memory counters stay as they are,
            // because the chunk only changes its use.
            while (m_blocks.Count() > 0 && GetBlock(0)->m_chunk == chunk) {
                CDataBlock* old = GetBlock(0);
                m_count -= old->m_count;
                delete old;
                m_blocks.Delete(0);
            }
            if (m_count == 0)
                m_lastPoint = nullptr;
            if (recycled)
                *recycled = true;
        }
        b->m_data = chunk;
        b->m_chunk = chunk;
        b->m_chunkIndex = 0;
        m_chunk = chunk;
        m_chunkBlocks = 1;
    }
    m_blocks.Add(b);
    return b;
}

// Undoes the last NewBlock. The first block of a chunk takes the chunk with it; otherwise the
// chunk is opened again at that block's place. m_count is not corrected, so the block must hold no
// counted points.
void CData::ReturnLastBlock()
{
    const int n = m_blocks.Count();
    if (n == 0)
        return;
    CDataBlock* b = GetBlock(n - 1);
    if (b->m_chunkIndex == 0) {
        FreeChunk(b->m_chunk);
        m_chunk = nullptr;
        m_chunkBlocks = 0;
    } else {
        m_chunk = b->m_chunk;
        m_chunkBlocks = b->m_chunkIndex;
    }
    delete b;
    m_blocks.Delete(n - 1);
}

// ---- reading ----------------------------------------------------------------

double CData::XShift() const
{
    // The result is added to a stored x to get the x shown to callers; Find subtracts it again
    // before searching.
    double s = m_trace ? m_trace->m_shift : 0;
    if (m_tran && m_tran->m_storageShift)
        s += m_storageShift;
    return s;
}

double CData::StoredX(int i) const
{
    return GetBlock(i >> 8)->X(i & (kBlockPoints - 1));
}

double CData::Level(double y) const
{
    if (!m_trace)
        return y;
    // Bus values are rounded to the nearest whole number, halves upward: 2.5 gives 3 and -2.5
    // gives -2. A digital value is 1 strictly above the threshold, so a value equal to it, or a
    // NaN, is 0.
    if (m_trace->m_mode == tmBus)
        return std::floor(y + 0.5);
    if (m_trace->m_mode == tmDigital)
        return y > m_trace->m_digThreshold ? 1 : 0;
    return y;
}

bool CData::GetDataAt(int i, double* x, double* y, bool logic) const
{
    int block, slot;
    CDataBlock* b = GetAdr(i, block, slot) ? GetBlock(block) : nullptr;
    // Out-of-range reads give zeros along with false, so a caller that ignores the result still
    // gets defined numbers.
    if (!b || slot >= b->m_count) {
        if (x)
            *x = 0;
        if (y)
            *y = 0;
        return false;
    }
    if (x)
        *x = b->X(slot) + XShift();
    if (y)
        *y = logic ? Level(b->Y(slot)) : b->Y(slot);
    return true;
}

bool CData::GetFreqDataAt(int i, double* f, double* mag, double* phase) const
{
    const double* p = const_cast<CData*>(this)->GetPhaseDataPointer(i);
    if (f)
        *f = p ? p[0] : 0;
    if (mag)
        *mag = p ? p[1] : 0;
    if (phase)
        *phase = p ? p[2] : 0;
    return p != nullptr;
}

// Points straight into the block's memory, so the pointer holds until that chunk is freed or
// recycled. Coded data and data of two values per point have no phase and give null.
double* CData::GetPhaseDataPointer(int i)
{
    int block, slot;
    if (m_coding != dcPlain || m_stride != 3 || !GetAdr(i, block, slot))
        return nullptr;
    return GetBlock(block)->Point(slot);
}

double CData::GetLastTime() const
{
    // Coded and empty data give NaN. The trace's own shift is added, but not the storage shift
    // that XShift may include.
    if (m_coding != dcPlain || m_count == 0)
        return kNaN;
    return StoredX(m_count - 1) + (m_trace ? m_trace->m_shift : 0);
}

bool CData::GetFFTDataAt(int i, double* f, double* mag, double* phase) const
{
    if (i < 0 || i >= m_fftSize || !m_fftMag)
        return false;
    if (f)
        *f = i * m_fftStep;
    if (mag)
        *mag = m_fftMag[i];
    if (phase)
        *phase = m_fftPhase[i];
    return true;
}

int CData::Find(double x) const
{
    return FindStored(x - XShift());
}

// Returns the last point whose stored x is not above x, so among equal ones the last. The result
// is -1 for no data or an x before the first point, and the last index for an x beyond the end;
// callers that care must test for that themselves.
int CData::FindStored(double x) const
{
    const int nb = UsedBlocks();
    if (nb == 0 || m_count == 0)
        return -1;
    if (m_coding != dcPlain) {
        // Coded samples are evenly spaced, so the index is computed: with a start of 0, a scale of
        // 0.5 and x = 1.7, floor(3.4) gives point 3. The negated tests also catch NaN: a NaN x
        // gives -1, and a scale that is NaN or not positive gives the last point.
        if (!(x >= GetBlock(0)->m_xZero))
            return -1;
        const double d = x - m_xZero;
        const double last = m_count - 1.0;
        if (!(m_xScale > 0) || d > last * m_xScale)
            return m_count - 1;
        const double q = std::floor(d / m_xScale);
        return static_cast<int>(std::clamp(q, 0.0, last));
    }
    if (CompareValues(StoredX(0), x) == 1)
        return -1;
    // The last point not above x: the hint or the one after it, else a search.
    const int hint = m_findHint.load(std::memory_order_relaxed);
    for (int h = hint; h >= 0 && h <= hint + 1 && h < m_count; ++h) {
        if (CompareValues(StoredX(h), x) > 0)
            break;
        if (h + 1 == m_count || CompareValues(StoredX(h + 1), x) > 0) {
            m_findHint.store(h, std::memory_order_relaxed);
            return h;
        }
    }
    // Block lo starts at or below x, and hi is either past the end or a block starting above x.
    // The second search keeps the same rule for the points of block lo.
    int lo = 0, hi = nb;
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (CompareValues(GetBlock(mid)->X(0), x) > 0)
            hi = mid;
        else
            lo = mid;
    }
    const CDataBlock* b = GetBlock(lo);
    int plo = 0, phi = b->m_count;
    while (phi - plo > 1) {
        const int mid = (plo + phi) / 2;
        if (CompareValues(b->X(mid), x) > 0)
            phi = mid;
        else
            plo = mid;
    }
    m_findHint.store(plo + kBlockPoints * lo, std::memory_order_relaxed);
    return plo + kBlockPoints * lo;
}

bool CData::ValueAt(double x, double* y, bool logic) const
{
    *y = kNaN;
    const int i = Find(x);
    if (i < 0 || i >= m_count)
        return false;
    double xi, yi;
    GetDataAt(i, &xi, &yi, logic);
    // Digital and bus traces hold the level of point i until the next point when logic is asked
    // for; others are joined by a straight line. Between (1, 10) and (2, 20), x = 1.25 gives 12.5.
    // Two points at the same x are not divided by their zero distance, and the first of the pair's
    // values is kept.
    if (i < m_count - 1) {
        if (logic && m_trace && (m_trace->m_mode == tmDigital || m_trace->m_mode == tmBus)) {
            *y = yi;
            return true;
        }
        double xj, yj;
        GetDataAt(i + 1, &xj, &yj, logic);
        if (xj > xi)
            yi += (x - xi) / (xj - xi) * (yj - yi);
        *y = yi;
        return true;
    }
    // At the last point there is nothing to interpolate towards, so an x beyond it, by more than
    // CompareValues takes as equal, has no value.
    if (CompareValues(xi, x) == -1)
        return false;
    *y = yi;
    return true;
}

bool CData::GetFreqDataPoint(double f, double* value, double* dB, double* phase) const
{
    double v_out = kNaN, d_out = kNaN, p_out = kNaN;
    // Every exit passes through here, so a failure sets each requested output to NaN, even when a
    // point was already read.
    auto done = [&](bool ok) {
        if (value)
            *value = ok ? v_out : kNaN;
        if (dB)
            *dB = ok ? d_out : kNaN;
        if (phase)
            *phase = ok ? p_out : kNaN;
        return ok;
    };
    const int i = Find(f);
    if (i < 0 || i >= m_count)
        return done(false);
    const bool vlog = m_trace && m_trace->m_vlog;
    const bool hlog = m_trace && m_trace->m_hlog;
    const int out = m_trace ? m_trace->m_acOutput : acMagPhase;
    // Turns a magnitude and a phase in degrees into the part the trace shows. A real or imaginary
    // part can be zero or negative, and read then refuses it on a logarithmic magnitude axis.
    auto part = [out](double m, double p) {
        if (out == acReal)
            return m * std::cos(p * kEnginePi / 180);
        if (out == acImag)
            return m * std::sin(p * kEnginePi / 180);
        return m;
    };
    // Point k in the output part, and in dB on a logarithmic magnitude
    // axis, whose values must then lie in range.
    auto read = [&](int k, double& fk, double& vk, double& dk, double& pk) {
        double mk;
        GetFreqDataAt(k, &fk, &mk, &pk);
        vk = part(mk, pk);
        dk = kNaN;
        if (!vlog)
            return true;
        if (!in_mag_range(vk))
            return false;
        dk = 20 * std::log10(vk);
        return true;
    };
    double fi, vi, di, pi;
    if (!read(i, fi, vi, di, pi))
        return done(false);
    v_out = vi;
    d_out = di;
    p_out = pi;
    if (i == m_count - 1)
        return done(CompareValues(fi, f) != -1);
    double fj, vj, dj, pj;
    if (!read(i + 1, fj, vj, dj, pj))
        return done(false);
    // Interpolates along the line as the axes show it. From 10 to 1000 on a logarithmic frequency
    // axis, 100 lies at r = 0.5; between 0 and -40 dB that gives -20 dB, a value of 0.1. The phase
    // follows r linearly on either axis. Points of equal frequency leave the values of point i.
    if (fj > fi) {
        double r;
        if (hlog) {
            if (!(f > 0 && fi > 0 && fj > 0))
                return done(false);
            r = std::log10(f / fi) / std::log10(fj / fi);
        } else {
            r = (f - fi) / (fj - fi);
        }
        if (vlog) {
            d_out = di + r * (dj - di);
            v_out = std::pow(10.0, d_out / 20);
        } else {
            v_out = vi + r * (vj - vi);
        }
        p_out = pi + r * (pj - pi);
    }
    return done(true);
}

// Works on the stored magnitude and takes the kind of interpolation from linear, not from the
// trace's axes. With linear 0 both frequency and magnitude are interpolated logarithmically:
// halfway between magnitudes 1 and 100 is 10. That needs positive frequencies and both magnitudes
// within the limits at the top.
bool CData::GetFreqDataPointFormula(double f, double* mag, double* phase, int linear)
{
    *mag = *phase = kNaN;
    const int i = Find(f);
    double fi, mi, pi;
    if (i < 0 || !GetFreqDataAt(i, &fi, &mi, &pi))
        return false;
    const bool log_mode = linear == 0;
    if (log_mode && !(in_mag_range(mi) && fi > 0 && f > 0))
        return false;
    if (i == m_count - 1) {
        if (CompareValues(fi, f) == -1)
            return false;
        *mag = mi;
        *phase = pi;
        return true;
    }
    double fj, mj, pj;
    GetFreqDataAt(i + 1, &fj, &mj, &pj);
    if (fj <= fi) {
        *mag = mi;
        *phase = pi;
        return true;
    }
    if (!log_mode) {
        const double r = (f - fi) / (fj - fi);
        *mag = mi + r * (mj - mi);
        *phase = pi + r * (pj - pi);
        return true;
    }
    if (!in_mag_range(mj))
        return false;
    const double r = std::log10(f / fi) / std::log10(fj / fi);
    *mag = std::pow(10.0, std::log10(mi) + r * std::log10(mj / mi));
    *phase = pi + r * (pj - pi);
    return true;
}

bool CData::ExprLogFrequency()
{
    return m_trace && m_trace->m_hlog;
}

// ---- appending --------------------------------------------------------------

bool CData::AddDataPoint(double x, double y)
{
    if (m_coding != dcPlain)
        return true;
    const CDocBase* doc = m_tran ? m_tran->m_doc : nullptr;
    // In a DC run a flat stretch keeps two points, its start and its end. For y = 5 at x = 1, 2,
    // 3, 4, the point at 2 is appended and starts merging, then 3 and 4 move its x, leaving (1, 5)
    // and (4, 5). The y is not changed while merging, so a slow drift is measured against the same
    // value until it ends the stretch.
    if (doc && doc->dc && m_lastPoint && m_count > 0) {
        const bool equal = CompareValues(y, m_lastPoint[1]) == 0;
        if (m_merging) {
            if (equal) {
                m_lastPoint[0] = x;
                return true;
            }
            m_merging = false;
        } else if (equal) {
            // Equal within the resolution only: the stored value changes,
            // and so may its block's extent.
            m_lastPoint[1] = y;
            CDataBlock* b = GetBlock((m_count - 1) >> 8);
            b->Widen((m_count - 1) & 255, y);
            b->m_sumValid = false;
            m_merging = true;
        }
    }
    if (m_trace)
        ++m_trace->m_addedPoints;
    const double values[3] = {x, y, 0};
    bool recycled;
    double* p = Append(values, true, &recycled);
    if (!p)
        return false;
    m_lastPoint = p;
    // False here can also mean that the point was stored but the oldest chunk was given up for it.
    return !recycled;
}

bool CData::AddFreqDataPoint(double f, double mag, double phase)
{
    // Three doubles only fit the slots of plain AC data.
    if (m_coding != dcPlain || m_stride != 3)
        return false;
    if (m_trace)
        ++m_trace->m_addedPoints;
    const double values[3] = {f, mag, phase};
    bool recycled;
    return Append(values, true, &recycled) && !recycled;
}

// Moves the last point to index k and shifts the points from k on up by one, across block borders.
// With 5 points and k = 2, point 3 goes to 4, point 2 to 3 and the saved one to 2. It copies
// doubles, so the data must be plain. Each block from k's on has changed content, hence the new
// extents and sums.
void CData::MoveLastTo(int k)
{
    const int last = m_count - 1;
    double saved[3];
    std::memcpy(saved, GetBlock(last >> 8)->Point(last & 255), sizeof(double) * static_cast<size_t>(m_stride));
    for (int i = last; i > k; --i)
        std::memcpy(GetBlock(i >> 8)->Point(i & 255), GetBlock((i - 1) >> 8)->Point((i - 1) & 255),
                    sizeof(double) * static_cast<size_t>(m_stride));
    std::memcpy(GetBlock(k >> 8)->Point(k & 255), saved, sizeof(double) * static_cast<size_t>(m_stride));
    for (int b = k >> 8; b < m_blocks.Count(); ++b) {
        GetBlock(b)->CreateBlockFD();
        GetBlock(b)->m_sumValid = false;
    }
}

bool CData::Insert(const double* values)
{
    if (m_coding != dcPlain)
        return false;
    // The place is found among the points already in order.
    const int k = m_count > 0 ? FindStored(values[0]) + 1 : 0;
    // Without recycling, a lack of memory makes the insertion fail and leaves the oldest points in
    // place; recycling would also make k wrong.
    if (!Append(values, false))
        return false;
    if (k < m_count - 1)
        MoveLastTo(k);
    // After the shift the last slot may hold another point, so the next AddDataPoint must compare
    // with the new end and start no merge from the old state.
    m_merging = false;
    m_lastPoint = GetBlock((m_count - 1) >> 8)->Point((m_count - 1) & (kBlockPoints - 1));
    return true;
}

bool CData::InsertDataPoint(double x, double y)
{
    const double values[3] = {x, y, 0};
    return Insert(values);
}

bool CData::InsertFreqDataPoint(double f, double mag, double phase)
{
    const double values[3] = {f, mag, phase};
    return m_stride == 3 && Insert(values);
}

namespace {
// The coding parameters; data sets and blocks name them alike.
template <class To, class From> void copy_coding(To& to, const From& from)
{
    to.m_xZero = from.m_xZero;
    to.m_xScale = from.m_xScale;
    to.m_yZero = from.m_yZero;
    to.m_yScale = from.m_yScale;
    to.m_yOffset = from.m_yOffset;
}

// Block index of a coded data set: its axis starts 256 samples per block on.
void set_coding(CDataBlock* b, const CData& d, int index)
{
    copy_coding(*b, d);
    // Block 2 with a scale of 0.001 starts 2 * 256 * 0.001 = 0.512 after the data set, so a block
    // can compute x from its slot alone.
    b->m_xZero = d.m_xZero + static_cast<double>(index) * kBlockPoints * d.m_xScale;
}
}  // namespace

// Appends one raw sample of m_pointSize bytes to coded data. The call has no result: without
// memory for a new block the sample is dropped and the count stays.
void CData::AddBlockData(const void* sample)
{
    if (m_coding == dcPlain || !sample)
        return;
    const int block = m_count >> 8;
    const int slot = m_count & (kBlockPoints - 1);
    CDataBlock* b;
    if (block >= m_blocks.Count()) {
        b = NewBlock(false, nullptr);
        if (!b)
            return;
        set_coding(b, *this, block);
    } else {
        b = GetBlock(block);
    }
    std::memcpy(b->m_data + static_cast<size_t>(slot) * m_pointSize, sample, static_cast<size_t>(m_pointSize));
    ++b->m_count;
    ++m_count;
    // The bytes must be in place before this, because Y decodes them from the block.
    b->Widen(slot, b->Y(slot));
    b->m_sumValid = false;
}

bool CData::ReplaceDataPoint(double x, double y)
{
    if (m_coding != dcPlain || m_count == 0)
        return false;
    CDataBlock* b = GetBlock(0);
    double* p = b->Point(0);
    p[0] = x;
    p[1] = y;
    // The extent is rebuilt rather than widened, since the old y may have been the block's lowest
    // or highest value.
    b->CreateBlockFD();
    b->m_sumValid = false;
    return true;
}

// ---- whole set ----------------------------------------------------------------

void CData::Copy(double* dst) const
{
    if (!dst)
        return;
    // dst needs room for m_count points of m_stride doubles when the data are plain, and of two
    // doubles when they are coded.
    if (m_coding == dcPlain) {
        for (int i = 0; i < m_blocks.Count(); ++i) {
            const CDataBlock* b = GetBlock(i);
            const size_t n = static_cast<size_t>(b->m_count) * static_cast<size_t>(m_stride);
            std::memcpy(dst, b->m_data, n * sizeof(double));
            dst += n;
        }
        return;
    }
    // Coded samples as their values at their stored times: the copy takes
    // the trace's shift and logic levels with its settings, not twice.
    for (int i = 0; i < m_count; ++i) {
        const CDataBlock* b = GetBlock(i >> 8);
        const int slot = i & (kBlockPoints - 1);
        dst[2 * static_cast<size_t>(i)] = b->X(slot);
        dst[2 * static_cast<size_t>(i) + 1] = b->Y(slot);
    }
}

void CData::Paste(const double* src, int n)
{
    if (m_coding != dcPlain || !src)
        return;
    // Reads src with this set's own stride, so both must agree. It appends after what is there,
    // and without memory the points already taken stay.
    for (int i = 0; i < n; ++i)
        if (!Append(src + static_cast<size_t>(i) * static_cast<size_t>(m_stride), false))
            break;
    m_merging = false;
    // With no last point, AddDataPoint cannot merge into pasted data.
    m_lastPoint = nullptr;
    m_runId = -1;
}

void CData::Duplicate(const CData* src)
{
    if (!src || src == this)
        return;
    // This must come before the point size changes, as FreeChunk computes the sizes to give back
    // from it.
    ClearData();
    m_coding = src->m_coding;
    m_stride = src->m_stride;
    m_pointSize = src->m_pointSize;
    copy_coding(*this, *src);
    // Blocks come from this data set's own chunks, so that each data set
    // frees only what it allocated.
    for (int i = 0; i < src->UsedBlocks(); ++i) {
        const CDataBlock* s = src->GetBlock(i);
        CDataBlock* b = NewBlock(false, nullptr);
        // Without memory the copy keeps the leading blocks, which still form a valid, shorter data
        // set.
        if (!b)
            break;
        copy_coding(*b, *s);
        b->m_maxY = s->m_maxY;
        b->m_minY = s->m_minY;
        std::memcpy(b->m_data, s->m_data, static_cast<size_t>(m_pointSize) * kBlockPoints);
        b->m_count = s->m_count;
        m_count += s->m_count;
    }
    if (m_annotations)
        m_annotations->CopyAnnotations(src->m_annotations);
    m_runId = -1;
}

void CData::StoreCoding(CXMLNode* node) const
{
    node->CreateAttributeInt("type", m_coding);
    if (m_coding == dcPlain)
        return;
    node->CreateAttributeDouble("x_zero", m_xZero);
    node->CreateAttributeDouble("x_scale", m_xScale);
    node->CreateAttributeDouble("y_zero", m_yZero);
    node->CreateAttributeDouble("y_scale", m_yScale);
    node->CreateAttributeDouble("y_offset", m_yOffset);
}

// Writes the points as they lie in memory, block after block, with no count or coding. Open
// therefore has to be told the number of points and have the coding set beforehand.
bool CData::Save(FILE* file) const
{
    if (!file)
        return false;
    for (int i = 0; i < m_blocks.Count(); ++i) {
        const CDataBlock* b = GetBlock(i);
        if (b->m_count > 0 &&
            std::fwrite(b->m_data, static_cast<size_t>(b->m_pointSize), static_cast<size_t>(b->m_count), file) !=
                static_cast<size_t>(b->m_count))
            return false;
    }
    return true;
}

// Reads n points in the form Save writes; the coding, its parameters and the stride must be set
// before the call. A short file leaves the points that were read in the data set and returns
// false.
bool CData::Open(FILE* file, int n)
{
    if (!file || n < 0 || !CDataBlock::IsKnownCoding(m_coding))
        return false;
    if (m_count > 0 || m_blocks.Count() > 0)
        ClearData();
    m_pointSize = m_coding == dcPlain ? 8 * m_stride : CDataBlock::SampleSize(m_coding);
    int remaining = n;
    while (remaining > 0) {
        const int index = m_blocks.Count();
        CDataBlock* b = NewBlock(false, nullptr);
        if (!b)
            break;
        if (m_coding != dcPlain)
            set_coding(b, *this, index);
        const int want = std::min(remaining, kBlockPoints);
        const size_t got = std::fread(b->m_data, static_cast<size_t>(m_pointSize), static_cast<size_t>(want), file);
        // A block that received nothing is given back, so that no empty block stays at the end.
        if (got == 0) {
            ReturnLastBlock();
            break;
        }
        b->m_count = static_cast<int>(got);
        m_count += b->m_count;
        remaining -= b->m_count;
        b->CreateBlockFD();
        if (b->m_count < want)
            break;
    }
    m_merging = false;
    m_lastPoint = nullptr;
    m_runId = -1;
    return remaining == 0;
}

// The list owns the new annotation; the caller may change it but must not delete it. Null means
// there is no list or no memory.
CAnnotation* CData::Annotate(double x)
{
    if (!m_annotations)
        return nullptr;
    CAnnotation* a = new (std::nothrow) CAnnotation(this);
    if (!a)
        return nullptr;
    a->m_t = x;
    m_annotations->AddAnnotation(a);
    return a;
}

void CData::DeleteAnnotation(CAnnotation* annotation)
{
    // An annotation that is not in this data set's list is left alone.
    if (m_annotations && m_annotations->Extract(annotation))
        delete annotation;
}

void CData::PasteFFT(const CData* src)
{
    // Clearing drops the spectrum as well, so a data set cannot be its own source.
    if (src == this)
        return;
    ClearData();
    if (!src || !src->m_fftMag || m_coding != dcPlain || m_stride != 3)
        return;
    // Entry 0 is left out: it lies at frequency 0, which the logarithmic lookups cannot use.
    for (int i = 1; i < src->m_fftSize; ++i) {
        const double values[3] = {i * src->m_fftStep, src->m_fftMag[i], src->m_fftPhase[i]};
        if (!Append(values, false))
            break;
    }
    AdjustPhase();
}

void CData::AdjustPhase()
{
    if (m_coding != dcPlain || m_stride != 3)
        return;
    // Removes the jumps of a phase that wraps at 180 degrees by adding whole turns. 170 followed
    // by -170 raises the offset to 360 and is stored as 190. Both neighbours must lie beyond 90
    // degrees on opposite sides, so a step from 80 to -100 stays as it is.
    double offset = 0, previous = 0;
    for (int i = 0; i < m_count; ++i) {
        double* p = GetBlock(i >> 8)->Point(i & (kBlockPoints - 1));
        // fmod rather than repeated subtraction, which never ends on an
        // infinite phase.
        double phase = std::fmod(p[2], 360.0);
        if (phase > 180)
            phase -= 360;
        else if (phase < -180)
            phase += 360;
        if (previous > 90 && phase < -90)
            offset += 360;
        else if (previous < -90 && phase > 90)
            offset -= 360;
        p[2] = phase + offset;
        // The next point is compared with the wrapped phase, not the stored one, which may already
        // carry several turns.
        previous = phase;
    }
}
