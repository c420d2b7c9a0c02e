/*
 * Checks how typed axis limits and transient times become numbers or are refused with a message,
 * and how magnitudes are shown and cursors placed. The frequency cases pair stored axes with typed
 * texts because the outcome depends on both: a typed left limit of 0 is repaired when the axis has
 * just been made logarithmic, but refused when the stored axis already was. Linear and Typed build
 * these inputs, and tests change just the fields they are about.
 */
#include "ScreenAccept.h"

#include "Doc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace screenaccept_test {

// Spans 0 to 1e6 across, 1 down to 0 in magnitude and 180 to -180 in phase. The flags hlog, vlog
// and db are not set here.
screenaccept::SFreqAxes Linear()
{
    screenaccept::SFreqAxes a;
    a.left = 0;
    a.right = 1e6;
    a.top = 1;
    a.bottom = 0;
    a.phaseTop = 180;
    a.phaseBottom = -180;
    return a;
}

screenaccept::SFreqTexts Typed(const char* left, const char* right, bool hlog, const char* top, const char* bottom,
                               bool vlog, bool db, const char* pt, const char* pb)
{
    screenaccept::SFreqTexts t;
    t.left = left;
    t.right = right;
    t.hlog = hlog;
    t.top = top;
    t.bottom = bottom;
    t.vlog = vlog;
    t.db = db;
    t.phaseTop = pt;
    t.phaseBottom = pb;
    return t;
}

}  // namespace screenaccept_test

TEST(ScreenAccept, FreqAxes)
{
    using screenaccept_test::Typed;
    screenaccept::SFreqAxes dB = screenaccept_test::Linear();
    dB.vlog = dB.db = true;
    dB.bottom = 1e-3;
    screenaccept::SFreqAxes logHor = screenaccept_test::Linear();
    logHor.hlog = true;
    logHor.left = 1;
    // Repair on a newly logarithmic axis takes the limit from the opposite one: left 0 with right
    // 1e6 becomes 1000, and bottom 0 with top 1 becomes 0.001. Limits of -5 and -1 have no
    // positive end to start from and are refused. In dB, a typed -60 is 10^(-60/20) = 0.001.
    struct Case {
        screenaccept::SFreqAxes stored;
        screenaccept::SFreqTexts typed;
        const char* error;
        double left, top, bottom;  // when accepted
    } cases[] = {
        {screenaccept_test::Linear(), Typed("0", "1e6", true, "1", "0", false, false, "180", "-180"), "", 1000, 1, 0},
        {screenaccept_test::Linear(), Typed("-5", "-1", true, "1", "0", false, false, "180", "-180"), "Left <= 0", 0, 0,
         0},
        // Already logarithmic: no silent repair.
        {logHor, Typed("0", "1e6", true, "1", "0", false, false, "180", "-180"), "Left <= 0", 0, 0, 0},
        {dB, Typed("1", "1e6", false, "0", "-60", true, true, "180", "-180"), "", 1, 1, 0.001},
        {screenaccept_test::Linear(), Typed("1", "10", false, "1", "0", true, false, "180", "-180"), "", 1, 1, 0.001},
        {screenaccept_test::Linear(), Typed("1", "10", false, "1", "0", false, false, "-180", "180"), "", 1, 1, 0},
        {screenaccept_test::Linear(), Typed("1", "10", false, "1", "0", false, false, "90", "90"),
         "Phase Top = Phase Bottom", 0, 0, 0},
        {screenaccept_test::Linear(), Typed("10", "10", false, "1", "0", false, false, "90", "0"), "Left >= Right", 0,
         0, 0},
        {screenaccept_test::Linear(), Typed("1", "10", false, "0", "0", false, false, "90", "0"), "Top <= Bottom", 0,
         0, 0},
        {screenaccept_test::Linear(), Typed("1", "1e308*10", false, "1", "0", false, false, "90", "0"),
         "Infinite value not allowed", 0, 0, 0},
        {screenaccept_test::Linear(), Typed("1", "10", false, "1", "0", false, false, "nosuch", "0"),
         "Invalid value\n", 0, 0, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n++);
        CDoc doc;
        screenaccept::SFreqAxes out;
        AnsiString error;
        const bool ok = screenaccept::ReadFreqAxes(c.typed, c.stored, doc, out, error);
        EXPECT_EQ(ok, c.error[0] == 0) << error.str();
        if (!ok) {
            // Finding the text at position 0 is a prefix test, so a message may carry more detail
            // after "Invalid value\n".
            EXPECT_EQ(error.str().rfind(c.error, 0), 0u) << error.str();
            continue;
        }
        EXPECT_DOUBLE_EQ(out.left, c.left);
        EXPECT_NEAR(out.top, c.top, 1e-12);
        EXPECT_NEAR(out.bottom, c.bottom, 1e-12);
    }
}

TEST(ScreenAccept, DbShownAndCursorsPlacedOnALogAxis)
{
    screenaccept::SFreqAxes a = screenaccept_test::Linear();
    a.vlog = a.db = true;
    EXPECT_NEAR(screenaccept::ShownMagnitude(a, 0.001), -60, 1e-9);
    a.db = false;
    EXPECT_EQ(screenaccept::ShownMagnitude(a, 0.001), 0.001);

    a.hlog = true;
    a.left = 1;
    a.right = 1000;
    // Zero has no place on a logarithmic axis, so both cursors are moved to a third and two thirds
    // of the three decades from 1 to 1000, which is 10 and 100.
    double c1 = 0, c2 = 50;
    ASSERT_TRUE(screenaccept::PlaceFreqCursors(a, c1, c2));
    EXPECT_NEAR(c1, 10, 1e-9);
    EXPECT_NEAR(c2, 100, 1e-9);
    c1 = 5;
    EXPECT_FALSE(screenaccept::PlaceFreqCursors(a, c1, c2));
    a.hlog = false;
    c1 = 0;
    EXPECT_FALSE(screenaccept::PlaceFreqCursors(a, c1, c2));
}

TEST(ScreenAccept, TranTime)
{
    CDoc doc;
    double s = 0, w = 0;
    AnsiString error;
    EXPECT_TRUE(screenaccept::ReadTranTime("-1m", "2m", doc, s, w, error));
    EXPECT_DOUBLE_EQ(s, -1e-3);
    EXPECT_DOUBLE_EQ(w, 2e-3);
    EXPECT_FALSE(screenaccept::ReadTranTime("0", "0", doc, s, w, error));
    EXPECT_EQ(error.str(), "Screen <= 0");
    EXPECT_FALSE(screenaccept::ReadTranTime("0", "1e308*10", doc, s, w, error));
    EXPECT_EQ(error.str(), "Infinite value not allowed");
    // The two refused calls leave the start time of the first one in place, even though their own
    // start text "0" was valid.
    EXPECT_DOUBLE_EQ(s, -1e-3);
}
