#pragma once
// What the AC analysis tests share: Lib_rc driven by V1 with V(C1) traced,
// a run to its end and the points of an AC trace.

#include "GuiTest.h"

#include "Data.h"
#include "Doc.h"
#include "GuiDoc.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace actest {

constexpr double kPi = 3.14159265358979;
// Lib_rc: 1 kOhm, 1 uF.
inline const double kFc = 1 / (2 * kPi * 1e3 * 1e-6);

// Lib_rc with V1 as the AC source of the method alg and V(C1) traced.
inline void RcDoc(CGuiDoc& doc, int alg)
{
    ASSERT_TRUE(guitest::ReadEngine(doc, guitest::Fixture("Lib_rc.zq9")));
    doc.m_doc->id = 1;
    doc.m_doc->alg = alg;
    ASSERT_NE(doc.HTTPAddTrace("V", "C1", false), nullptr);
}

// Starts the AC run (by default as a script over the link would) and
// waits until it ends; false when it does not end within a minute.
inline bool RunToTheEnd(CGuiDoc& doc, int mode = 3, bool show = false)
{
    doc.StartFreq(mode, show);
    return QTest::qWaitFor([&] { return !doc.IsFreqRunning(); }, 60000);
}

struct SPoint {
    double f, mag, phase;
};

inline std::vector<SPoint> Points(CData* d)
{
    std::vector<SPoint> r;
    for (int i = 0; d && i < d->m_count; ++i) {
        SPoint p{};
        d->GetFreqDataAt(i, &p.f, &p.mag, &p.phase);
        r.push_back(p);
    }
    return r;
}

// The points of the AC trace at a position.
inline std::vector<SPoint> Points(CGuiDoc& doc, int trace)
{
    return Points(doc.m_doc->m_freq->m_traces->At(trace)->m_data);
}

// Five points from a decade below the corner to a decade above it, the
// interval the accuracy tests measure.
inline void FiveAroundTheCorner(CDoc* d)
{
    d->type = 0;
    d->from = kFc / 10;
    d->to = kFc * 10;
    d->points = 5;
    d->scale = 0;
}

// The points against 1 / (1 + j f/fc): magnitude within magRel, phase
// within phaseDeg degrees.
inline void ExpectLowPass(const std::vector<SPoint>& p, double magRel, double phaseDeg)
{
    for (const SPoint& q : p) {
        const double x = q.f / kFc;
        SCOPED_TRACE(x);
        const double mag = 1 / std::sqrt(1 + x * x);
        EXPECT_NEAR(q.mag, mag, magRel * mag);
        EXPECT_NEAR(q.phase, -std::atan(x) * 180 / kPi, phaseDeg);
    }
}

}  // namespace actest
