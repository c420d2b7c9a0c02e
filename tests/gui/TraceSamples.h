#pragma once
// Traces with samples for the result-view tests, and the checks on them.

#include "Data.h"
#include "GuiTran.h"
#include "Trace.h"
#include "Traces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace guitest {

// A component trace (a Data trace for a negative id) at the end of the list.
inline CTrace* AddTrace(CGuiTran* view, const char* expr, int cmpId = 1)
{
    auto* t = new CTrace(view->m_traces);
    t->m_type = cmpId >= 0 ? ttV : ttData;
    t->m_cmpId = cmpId;
    t->m_expr = expr;
    view->m_traces->Add(t);
    return t;
}

// n points of a transient (x, y) or AC (f, mag, phase) curve, distinct
// values so that nothing merges.
inline void Fill(CData* d, int n, double seed)
{
    for (int i = 0; i < n; ++i) {
        if (d->m_stride == 2)
            d->AddDataPoint(i * 1e-5, std::sin(seed + i * 0.1) + seed);
        else
            d->AddFreqDataPoint(10.0 * (i + 1), 1.0 / (i + seed), -0.3 * i - seed);
    }
}

// Every point as Copy gives it: plain as stored, coded decoded to (x, y).
inline std::vector<double> Values(const CData* d)
{
    std::vector<double> v(static_cast<size_t>(d->m_count) * 2 * 3);
    d->Copy(v.data());
    v.resize(static_cast<size_t>(d->m_count) * static_cast<size_t>(d->m_coding == dcPlain ? d->m_stride : 2));
    return v;
}

// The (x, y) points of a transient curve.
inline std::vector<std::pair<double, double>> Samples(const CData* d)
{
    std::vector<std::pair<double, double>> p;
    for (int i = 0; d && i < d->m_count; ++i) {
        double x, y;
        d->GetDataAt(i, &x, &y, false);
        p.emplace_back(x, y);
    }
    return p;
}

inline std::vector<double> Doubles(const std::string& bytes)
{
    std::vector<double> v(bytes.size() / sizeof(double));
    std::memcpy(v.data(), bytes.data(), v.size() * sizeof(double));
    return v;
}

inline bool SameBits(const std::vector<double>& a, const std::vector<double>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

inline std::vector<std::string> Names(const CTraces* traces)
{
    std::vector<std::string> names;
    for (int i = 0; i < traces->GetSize(); ++i)
        names.push_back(traces->At(i)->GetTraceName().str());
    return names;
}

// s with its first from replaced by to; a missing from fails the test.
inline std::string Replace(std::string s, const std::string& from, const std::string& to)
{
    const size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        s.replace(at, from.size(), to);
    return s;
}

}  // namespace guitest
