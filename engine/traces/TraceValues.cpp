// The read side of a trace: measurement values for formulas, bus texts,
// value lists for scripts and remote commands, extents for automatic
// scaling, the scale history and annotation queries.

#include "Trace.h"

#include "TStringList.h"
#include "globals.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

constexpr int kMaxScaleHistory = 10;
constexpr int kMaxACPoints = 10000;

void widen_tracevalues(double& lo, double& hi, double v)
{
    if (std::isnan(lo) || v < lo)
        lo = v;
    if (std::isnan(hi) || v > hi)
        hi = v;
}

// The whole text (blanks around it aside) as a decimal integer.
bool read_int(const AnsiString& text, int& value)
{
    const AnsiString t = text.Trim();
    const char* b = t.c_str();
    const char* e = b + t.Length();
    if (b != e && *b == '+')
        ++b;
    const auto r = std::from_chars(b, e, value);
    return r.ec == std::errc() && r.ptr == e;
}

}  // namespace

CData* CTrace::ValuesData() const
{
    if (m_data)
        return m_data;
    for (int id : {0, -1})
        for (int i = 0; i < m_dataList.Count(); ++i)
            if (GetDataAt(i)->m_runId == id)
                return GetDataAt(i);
    return nullptr;
}

bool CTrace::GetTraceValue(const AnsiString& name, int run, double* value, bool* ok)
{
    CData* d = run > 0 ? GetData(run) : nullptr;
    if (!d)
        d = ValuesData();
    if (!d)
        return true;
    return d->GetTraceDataValue(name, value, ok);
}

// ---- bus text ------------------------------------------------------------------

AnsiString CTrace::GetBusNumberString(int value, int prefix) const
{
    const int bits = m_busBits != 0 ? m_busBits : m_autoBusBits;
    uint32_t masked = static_cast<uint32_t>(value);
    if (bits >= 1 && bits <= 31)
        masked &= (1u << bits) - 1;
    // A fixed point beyond the 32 bits of a value (from a damaged file)
    // would shift past the width.
    const int fp = std::clamp(m_busFp, 0, 31);
    const uint32_t fracMask = fp > 0 ? (1u << fp) - 1 : 0;
    AnsiString s;
    switch (m_busFormat) {
    case bfBin: {
        bool started = false;
        for (int b = 31; b >= 0; --b) {
            const bool one = (masked >> b) & 1u;
            if (!started && (one || b == fp))
                started = true;
            if (!started)
                continue;
            s += one ? "1" : "0";
            if (b == fp && fp > 0)
                s += ".";
        }
        if (prefix && s.Length() > 1)
            s = (prefix == 2 ? "0B" : "0b") + s;
        return s;
    }
    case bfOct:
        if (fp == 0)
            s.sprintf("%o", masked);
        else
            s.sprintf("%o.%0*o", masked >> fp, (fp + 2) / 3, (masked & fracMask) << (2 - (fp - 1) % 3));
        if (prefix && s != "0")
            s = "0" + s;
        return s;
    case bfHex:
        if (fp == 0)
            s.sprintf("%X", masked);
        else
            s.sprintf("%X.%0*X", masked >> fp, (fp + 3) / 4, (masked & fracMask) << (3 - (fp - 1) % 4));
        if (prefix && s != "0")
            s = (prefix == 2 ? "0X" : "0x") + s;
        return s;
    case bfDec:
        if (fp == 0)
            s.sprintf("%d", value);
        else
            s.sprintf("%.*f", fp, std::ldexp(static_cast<double>(value), -fp));
        return s;
    case bfTxt: {
        TStringList lines;
        lines.SetText(m_busText);
        for (int i = 0; i < lines.Count(); ++i) {
            const AnsiString& line = lines.Strings[i];
            const int comma = line.Pos(",");
            int v = 0;
            if (comma > 0 && read_int(line.SubString(1, comma - 1), v) && v == value)
                return line.SubString(comma + 1, line.Length());
        }
        return AnsiString();
    }
    default: return "n/a";
    }
}

// ---- values over a range ----------------------------------------------------------

AnsiString CTrace::GetTraceString(double from, double to, double step, int count, int linear, int part)
{
    CData* d = ValuesData();
    if (!d)
        return "No data";
    AnsiString s;
    if (m_transient) {
        int n = step > 0 ? DoubleToInt((to - from) / step + 1.1) : 1;
        if (n < 1)
            n = 1;
        for (int i = 0; i < n; ++i) {
            const double x = n == 1 ? from : from + i * step;
            double y;
            if (!d->GetDataPoint(x, &y, true))
                return "No data at t=" + sprintf3(x, 12);
            if (i > 0)
                s += ",";
            s += sprintf3(y, 12);
        }
        return s;
    }
    if (from <= 0 && linear == 0)
        return "Invalid range";
    if (count > kMaxACPoints)
        return "Number of points > 10000";
    const int n = from >= to || count <= 0 ? 1 : count;
    for (int i = 0; i < n; ++i) {
        double f = from;
        if (n > 1)
            f = linear ? from + i * (to - from) / (n - 1)
                       : from * std::exp(i * (std::log(to) - std::log(from)) / (n - 1));
        double v, dB, phase;
        if (!d->GetFreqDataPoint(f, &v, &dB, &phase))
            return "No data or invalid data at f=" + sprintf3(f, 12);
        if (m_vlog && m_db)
            v = dB;
        if (i > 0)
            s += ",";
        if (part == 0)
            s += sprintf3(v, 12);
        else if (part == 1)
            s += sprintf3(phase, 12);
    }
    return s;
}

// ---- extents ----------------------------------------------------------------------

void CTrace::CalcTraceMinMaxY(CData* data, double x1, double x2, bool scaled, bool levels)
{
    if (!data || !IsGood(x1) || !IsGood(x2) || data->m_count == 0)
        return;
    const int start = std::max(data->Find(x1), 1) - 1;
    if (!m_transient) {
        for (int i = start; i < data->m_count; ++i) {
            double f, m, p;
            if (!data->GetFreqDataAt(i, &f, &m, &p))
                break;
            const double v = m_acOutput == acReal   ? m * std::cos(p * kEnginePi / 180)
                             : m_acOutput == acImag ? m * std::sin(p * kEnginePi / 180)
                                                    : m;
            if (!m_vlog || v >= 1e-30)
                widen_tracevalues(m_minY, m_maxY, v);
            widen_tracevalues(m_minPhase, m_maxPhase, p);
            if (f >= x2)
                break;
        }
        return;
    }
    // Transient: the points of the end blocks one by one, with x1 and x2
    // interpolated; the blocks between by their recorded extent.
    auto offer = [&](double v) { widen_tracevalues(m_minY, m_maxY, scaled ? (v - m_mid) / m_scale : v); };
    // Levels keep order, so a block's extent maps to the extent of its
    // levels.
    auto level = [&](double y) { return levels ? data->Level(y) : y; };
    double xp = 0, yp = 0;
    // One point of the walk; false once it reached x2.
    auto step = [&](int i) {
        double x, y;
        data->GetDataAt(i, &x, &y, levels);
        if (i > start && x > xp) {
            if (xp < x1 && x1 < x)
                offer(yp + (x1 - xp) / (x - xp) * (y - yp));
            if (xp < x2 && x2 < x)
                offer(yp + (x2 - xp) / (x - xp) * (y - yp));
        }
        if (x >= x1 && x <= x2)
            offer(y);
        xp = x;
        yp = y;
        return !(x >= x2);
    };
    const int n = data->m_count;
    const int blocks = data->UsedBlocks();
    // One past the last point of block k, without overflow at the top.
    auto block_end = [&](int k) { return k + 1 < blocks ? (k + 1) * kBlockPoints : n; };
    auto first_x = [&](int k) {
        double x;
        data->GetDataAt(k * kBlockPoints, &x, nullptr, false);
        return x;
    };
    auto last_x = [&](int k) {
        double x;
        data->GetDataAt(block_end(k) - 1, &x, nullptr, false);
        return x;
    };
    // Inner blocks start at or after x1 and end before x2: the walk would
    // offer each of their points, interpolate nowhere inside and not stop
    // there. The first and the last such block by binary search over blocks;
    // x keeps its order, so a run of them needs its two ends checked only.
    int lo = 0, hi = blocks;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (first_x(mid) < x1)
            lo = mid + 1;
        else
            hi = mid;
    }
    const int innerFirst = lo;
    lo = innerFirst;
    hi = blocks;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (last_x(mid) < x2)
            lo = mid + 1;
        else
            hi = mid;
    }
    const int innerLast = lo - 1;
    const bool endInside = innerLast >= innerFirst && last_x(innerLast) < x2;
    // A block taken by its extent whose last point the walk reads as the
    // point before, when it goes on point by point.
    int taken = -1;
    for (int i = start; i < n;) {
        const int k = i / kBlockPoints;
        const CDataBlock* b = data->GetBlock(k);
        // A NaN extent stands for a sample without value (or without x).
        bool inner = endInside && i % kBlockPoints == 0 && k >= innerFirst && k <= innerLast && b &&
                     b->m_count == block_end(k) - i && !std::isnan(b->m_minY) && !std::isnan(b->m_maxY);
        if (inner && taken < 0) {
            // A run of inner blocks starts here; its first point may
            // interpolate at x1 from the point before.
            inner = first_x(k) >= x1;
            if (inner)
                step(i);
        }
        if (inner) {
            offer(level(b->m_minY));
            offer(level(b->m_maxY));
            taken = k;
            i = block_end(k);
            continue;
        }
        if (taken >= 0) {
            data->GetDataAt(block_end(taken) - 1, &xp, &yp, levels);
            taken = -1;
        }
        if (!step(i))
            break;
        ++i;
    }
}

double CTrace::GetMinT() const
{
    double best = kNaN;
    for (int i = 0; i < m_dataList.Count(); ++i) {
        const CData* d = GetDataAt(i);
        double x, y;
        if (!d->GetDataAt(0, &x, &y, true))
            continue;
        if (m_hlog && x <= 0) {
            double x1;
            if (!d->GetDataAt(1, &x1, &y, true) || !(x1 > 0))
                continue;
            x = x1;
        }
        if (std::isnan(best) || x < best)
            best = x;
    }
    return best;
}

double CTrace::GetMaxT() const
{
    double best = kNaN;
    for (int i = 0; i < m_dataList.Count(); ++i) {
        const CData* d = GetDataAt(i);
        double x, y;
        if (!d->GetDataAt(d->m_count - 1, &x, &y, true) || (m_hlog && x <= 0))
            continue;
        if (std::isnan(best) || x > best)
            best = x;
    }
    return best;
}

// ---- scale history and annotations ----------------------------------------------------

void CTrace::AddScaleHistory()
{
    const AnsiString t = sprintf3(m_scale, 12);
    TStringList list;
    SetStringListCommaText(&list, m_scaleHistory);
    for (int i = list.Count() - 1; i >= 0; --i)
        if (list.Strings[i].AnsiCompareIC(t) == 0)
            list.Delete(i);
    // A history from a file may be longer than this one keeps.
    while (list.Count() >= kMaxScaleHistory)
        list.Delete(list.Count() - 1);
    list.Insert(0, t);
    m_scaleHistory = GetStringListCommaText(&list);
}

bool CTrace::TraceAnnotateDeleteAll(bool doIt)
{
    if (!doIt) {
        for (int i = 0; i < m_dataList.Count(); ++i) {
            const CAnnotations* a = GetDataAt(i)->m_annotations;
            if (a && a->GetAnnotationsSize() > 0)
                return true;
        }
        return false;
    }
    for (int i = 0; i < m_dataList.Count(); ++i)
        if (CAnnotations* a = GetDataAt(i)->m_annotations)
            a->ClearAnnotations();
    // The trace's own copy would bring them back with the next current
    // data set.
    if (m_annotations)
        m_annotations->ClearAnnotations();
    return true;
}

bool CTrace::UpdateAnnotations() const
{
    return m_data && m_data->m_annotations && m_data->m_annotations->GetAnnotationsSize() > 0;
}
