/*
 * Checks how typed trace settings become changes to CTrace objects. Common reduces a selection to
 * the values its traces share, Read turns typed texts into SFormatValues or an error text, and
 * Apply writes those values to one trace at a time while collecting flags in an SApplied. Read has
 * to succeed before its values are applied. The remaining tests cover name warnings, automatic
 * scaling and Reset.
 */
#include "TraceAccept.h"

#include "Doc.h"
#include "Trace.h"
#include "globals.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace traceaccept_test {

// The two traces differ in scale and middle but keep the constructor's colour and mode, so one
// selection offers both shared and differing values.
struct Pair {
    std::unique_ptr<CTrace> a{new CTrace(nullptr)};
    std::unique_ptr<CTrace> b{new CTrace(nullptr)};
    Pair()
    {
        a->m_scale = 1;
        b->m_scale = 2;
        a->m_mid = 0.5;
        b->m_mid = -3;
        a->m_cmpId = b->m_cmpId = 0;
    }
    // The pointers are borrowed and good only as long as the Pair lives.
    std::vector<const CTrace*> Selection() const { return {a.get(), b.get()}; }
};

}  // namespace traceaccept_test

TEST(TraceAccept, SelectionOfTwoTraces)
{
    traceaccept_test::Pair p;
    p.b->m_width = 3;
    const traceaccept::SShared s = traceaccept::Common(p.Selection(), false);
    EXPECT_FALSE(s.scale);
    EXPECT_FALSE(s.mid);
    EXPECT_FALSE(s.width);
    ASSERT_TRUE(s.color);
    EXPECT_EQ(*s.color, p.a->m_color);
    ASSERT_TRUE(s.mode);
    EXPECT_EQ(*s.mode, tmAnalog);

    struct Case {
        const char* field;  // "scale", "mid", "width"
        const char* text;
        const char* error;  // empty: accepted; ends in LF: the evaluator's text follows
    } cases[] = {
        {"scale", "5", ""},
        {"scale", "0", "Scale = 0"},
        {"scale", "1e308*10", "Scale = infinite"},
        {"scale", "nosuch", "Invalid value\n"},
        {"mid", "0", ""},
        {"mid", "1e308*10", "Mid = infinite"},
        {"width", "25", "Invalid width"},
        {"width", "0", "Invalid width"},
        {"width", "abc", ""},
    };
    for (const Case& c : cases) {
        traceaccept_test::Pair q;
        CDoc doc;
        traceaccept::SFormatTexts t;
        const std::string field = c.field;
        (field == "scale" ? t.scale : field == "mid" ? t.mid : t.width) = AnsiString(c.text);
        traceaccept::SFormatValues v;
        AnsiString error;
        const bool ok = traceaccept::Read(t, doc, v, error);
        SCOPED_TRACE(field + " " + c.text);
        const std::string want = c.error;
        EXPECT_EQ(ok, want.empty()) << error.str();
        if (!ok) {
            // rfind from position 0 is a prefix test: the message may go on after the expected
            // words, and after a line feed the length check demands that it does.
            EXPECT_EQ(error.str().rfind(want, 0), 0u) << error.str();
            if (want.back() == '\n') {
                EXPECT_GT(error.Length(), static_cast<int>(want.size()));
            }
            continue;
        }
        traceaccept::SApplied applied;
        for (CTrace* tr : {q.a.get(), q.b.get()})
            traceaccept::Apply(v, *tr, {}, applied);
        if (field == "scale") {
            EXPECT_EQ(q.a->m_scale, 5);
            EXPECT_EQ(q.b->m_scale, 5);
            EXPECT_EQ(q.a->m_mid, 0.5);
            EXPECT_EQ(q.b->m_mid, -3);
            // The history receives the scale that was replaced, 1 for this trace, not the new 5.
            EXPECT_EQ(q.a->m_scaleHistory.str(), "1");
        } else if (field == "width") {
            EXPECT_EQ(q.a->m_width, 1);
            EXPECT_EQ(q.b->m_width, 1);
        } else {
            // Zero is a real middle value and must not be taken for an empty text: -3 becomes 0,
            // while the scale, whose text was left empty, stays 2.
            EXPECT_EQ(q.b->m_mid, 0);
            EXPECT_EQ(q.b->m_scale, 2);
        }
    }
}

TEST(TraceAccept, ModeChangeKeepsThePreviousModeAndDataTracesLeaveTheDocument)
{
    traceaccept_test::Pair p;
    p.a->m_pane = 5;
    traceaccept::SFormatValues v;
    v.mode = tmDigital;
    // Apply judges the scale by the mode it is setting, not by the one it found. The first call
    // turns analog into digital and leaves 1; the second turns digital into analog and takes 7 at
    // once.
    v.scale = 7;
    traceaccept::SApplied applied;
    traceaccept::Apply(v, *p.a, {1, 2, 1}, applied);
    EXPECT_EQ(p.a->m_mode, tmDigital);
    EXPECT_EQ(p.a->m_prevMode, tmAnalog);
    EXPECT_TRUE(p.a->m_modeChanged);
    EXPECT_TRUE(applied.recalc);
    EXPECT_TRUE(applied.modified);
    // A digital trace keeps its analog scale.
    EXPECT_EQ(p.a->m_scale, 1);
    // Back to analog: a pane that is gone gives way to the active one.
    v.mode = tmAnalog;
    traceaccept::Apply(v, *p.a, {1, 2, 1}, applied);
    EXPECT_EQ(p.a->m_prevMode, tmDigital);
    EXPECT_EQ(p.a->m_pane, 1);
    EXPECT_EQ(p.a->m_scale, 7);
    // Outside the transient window the mode is not the page's to change.
    v.mode = tmBus;
    traceaccept::Apply(v, *p.b, {3, 1, 0}, applied);
    EXPECT_EQ(p.b->m_mode, tmAnalog);

    p.b->m_cmpId = -1;
    // A new record is needed here, since modified is already true in the one shared by the calls
    // above.
    traceaccept::SApplied data;
    v = {};
    v.width = 4;
    traceaccept::Apply(v, *p.b, {}, data);
    EXPECT_EQ(p.b->m_width, 4);
    EXPECT_FALSE(data.modified);
}

TEST(TraceAccept, NameWarnings)
{
    const std::vector<AnsiString> others = {"Out", "vin"};
    struct Case {
        const char* typed;
        traceaccept::ENameWarning warning;
    } cases[] = {
        {"out", traceaccept::nwUsed}, {" VIN ", traceaccept::nwUsed}, {"1abc", traceaccept::nwNotName},
        {"a b", traceaccept::nwNotName}, {"pi", traceaccept::nwReserved}, {"vout", traceaccept::nwNone},
        {"", traceaccept::nwNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(traceaccept::NameWarning(c.typed, others), c.warning) << c.typed;
    EXPECT_EQ(traceaccept::NameWarningColor(traceaccept::nwUsed), 0x0000FFu);
    EXPECT_EQ(traceaccept::NameWarningColor(traceaccept::nwNotName), 0x800080u);
}

TEST(TraceAccept, AutoScaleAndReset)
{
    // The scale is half the span and the middle its centre: -2 to 6 gives 4 and 2, and a negative
    // old scale passes on its sign, hence -4. With vertMode 2, ys divides the scale (4 / 2 = 2)
    // and ym moves the middle from 2 to 1; a ys of 0 does not divide.
    struct Case {
        double mn, mx, oldScale;
        int vertMode;
        double ys, ym;
        bool ok;
        double scale, mid;
    } cases[] = {
        {3, 3, 10, 0, 1, 0, true, 1, 3},
        // A trace flat at zero gets a drawable scale too.
        {0, 0, 10, 0, 1, 0, true, 1, 0},
        {-2, 6, -10, 0, 1, 0, true, -4, 2},
        {-2, 6, 10, 2, 2, 0.5, true, 2, 1},
        {-2, 6, 10, 2, 0, 0, true, 4, 2},
        {kNaN, 6, 10, 0, 1, 0, false, 0, 0},
        {6, 1, 10, 0, 1, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        double scale = 0, mid = 0;
        EXPECT_EQ(traceaccept::AutoScale(c.mn, c.mx, c.oldScale, c.vertMode, c.ys, c.ym, scale, mid), c.ok)
            << c.mn << " " << c.mx;
        // A NaN limit or a minimum above the maximum is refused, and the zeros in those table rows
        // are only fillers that are not compared.
        if (!c.ok)
            continue;
        EXPECT_DOUBLE_EQ(scale, c.scale) << c.mn << " " << c.mx;
        EXPECT_DOUBLE_EQ(mid, c.mid) << c.mn << " " << c.mx;
    }

    CTrace t(nullptr);
    t.m_scale = 0.5;
    t.m_mid = 3;
    EXPECT_TRUE(traceaccept::Reset(t, 1, 1.5));
    EXPECT_EQ(t.m_scale, 10);
    EXPECT_EQ(t.m_mid, 0);
    t.m_mode = tmDigital;
    EXPECT_TRUE(traceaccept::Reset(t, 1, 1.5));
    EXPECT_EQ(t.m_digThreshold, 1.5);
    t.m_mode = tmBus;
    // 2 differs from the 10 that an analog reset writes, so a change to the bus trace would show.
    t.m_scale = 2;
    EXPECT_FALSE(traceaccept::Reset(t, 1, 1.5));
    EXPECT_EQ(t.m_scale, 2);
}
