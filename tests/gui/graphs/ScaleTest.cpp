/*
 * Checks how a CScale limits, zooms, scrolls, drags, remembers and stores the axis ranges of a
 * plot. The kind given to the constructor decides which fields are in use and which rules apply,
 * so most tests are tables that build a fresh scale of some kind, act on it and read a pair of
 * fields. History tests rely on PushScale being called before a change, since it records the state
 * to return to. The XML tests use one SerializeScale for both directions, chosen by the node's
 * m_store flag.
 */
#include "Scale.h"

#include "../TestNumbers.h"
#include "Traces.h"
#include "xml.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace scale_test {

using guitest::kInf;
using guitest::kNaN;

// Every value a scale shows, for "nothing changed" checks.
std::vector<double> Values(const CScale& s)
{
    // The vectors are compared exactly. A NaN that slipped into a field is unequal even to itself,
    // so it fails such a comparison as well.
    return {s.m_start.load(), s.m_screen.load(), s.m_ys, s.m_ym, double(s.m_vertMode), double(s.m_hlog),
            s.m_left, s.m_right, double(s.m_vlog), double(s.m_db), s.m_top, s.m_bot, s.m_pht, s.m_phb,
            s.m_xs, s.m_xm, s.m_s};
}

// Gives the scale as XML text. The characters are copied into the returned string before the local
// AnsiString goes away.
std::string Written(CScale& s)
{
    CXMLNode node("Scale");
    s.SerializeScale(&node);
    AnsiString text;
    node.WriteToString(text);
    return text.c_str();
}

std::vector<std::string> AttributeNames(CScale& s)
{
    CXMLNode node("Scale");
    s.SerializeScale(&node);
    std::vector<std::string> names;
    // The list alternates names and values, hence the step of 2. A node without attributes may
    // have no list at all, which then gives an empty result.
    if (node.m_attributes)
        for (int i = 0; i < node.m_attributes->Count(); i += 2)
            names.push_back(node.m_attributes->Strings[i].c_str());
    return names;
}

// The two ends an axis case looks at.
struct Range {
    // What a and b mean depends on the function that filled them: two ends for Hor, Vert and
    // Phase, start and width for Time, scale and offset for X and Y.
    double a, b;
};

Range Time(const CScale& s)
{
    return {s.m_start, s.m_screen};
}
Range Hor(const CScale& s)
{
    return {s.m_left, s.m_right};
}
Range Vert(const CScale& s)
{
    return {s.m_top, s.m_bot};
}
Range Phase(const CScale& s)
{
    return {s.m_pht, s.m_phb};
}
Range Y(const CScale& s)
{
    return {s.m_ys, s.m_ym};
}
Range X(const CScale& s)
{
    return {s.m_xs, s.m_xm};
}

// One row of the axis table: act runs on a new scale of the given kind, probe picks the two fields
// to look at, and a and b are their expected values. what is printed on failure to identify the
// row.
struct AxisCase {
    const char* what;
    int kind;
    std::function<void(CScale&)> act;
    std::function<Range(const CScale&)> probe;
    double a, b;
};

// Results worked by hand from the zoom and scroll rules; 1e-12 relative
// covers the rounding of a few products and logarithms.
TEST(ScaleAxes, LimitsZoomsAndScrolls)
{
    // A time width is at least 1e-9 of the start's size: 5 gives 5e-9, the limit 1e300 gives
    // 1e291, and 0 allows 0. An end past 1e300 moves the start back and keeps the width, 1e300 -
    // 5e299 = 5e299. One zoom step halves or doubles the span. For the XY and DC sweep zooms
    // (offset + pointer) x scale stays the same: (0 + 1) x 1 before, (1 + 1) x 0.5 after.
    const std::vector<AxisCase> cases = {
        {"tiny width from the start", 1, [](CScale& s) { s.SetTranTime(-5, 1e-12); }, Time, -5, 5e-9},
        {"zero width stays", 1, [](CScale& s) { s.SetTranTime(0, 0); }, Time, 0, 0},
        {"far start", 1, [](CScale& s) { s.SetTranTime(-2e300, 1); }, Time, -1e300, 1e291},
        {"end beyond the limit", 1, [](CScale& s) { s.SetTranTime(9e299, 5e299); }, Time, 5e299, 5e299},
        {"log left below the floor", 9, [](CScale& s) { s.SetFreqHor(-3, 10); }, Hor, 1e-30, 10},
        {"log right below left", 9, [](CScale& s) { s.SetFreqHor(100, 50); }, Hor, 100, 100 + 1e-7},
        {"linear not reordered", 9,
         [](CScale& s) {
             // The logarithmic flag has to be off before the call, because the setter applies the
             // floor and the ordering only to a logarithmic axis.
             s.m_hlog = false;
             s.SetFreqHor(100, 50);
         },
         Hor, 100, 50},
        {"magnitude as the frequency rule", 13, [](CScale& s) { s.SetFreqVert(10, -3); }, Vert, 10, 1e-30},
        {"phase limits", 9, [](CScale& s) { s.SetFreqPhase(5e6, -5e6); }, Phase, 1e6, -1e6},
        {"zoom in about the middle", 1, [](CScale& s) { s.HorZoom(true, 1, 0.5); }, Time, 0.25, 0.5},
        {"zoom in and out", 1,
         [](CScale& s) {
             // Zooming in gives 0.25 with width 0.5; zooming out about the same middle must return
             // exactly to the start.
             s.HorZoom(true, 1, 0.5);
             s.HorZoom(false, 1, 0.5);
         },
         Time, 0, 1},
        {"zoom about the left edge", 1, [](CScale& s) { s.HorZoom(true, 2, 0); }, Time, 0, 0.25},
        // ln 1 = 0, ln 1e6 = 13.8155; half the span about the middle.
        {"log frequency zoom", 9, [](CScale& s) { s.HorZoom(true, 1, 0.5); }, Hor, std::exp(std::log(1e6) / 4),
         std::exp(std::log(1e6) * 3 / 4)},
        {"histogram zoom about the centre", 5, [](CScale& s) { s.HorZoom(true, 1, 0); }, Hor, -0.5, 0.5},
        {"histogram zoom about the right edge", 5, [](CScale& s) { s.HorZoom(true, 1, 1); }, Hor, 0, 1},
        {"vertical histogram zoom out", 7, [](CScale& s) { s.VertZoom(false, 1, 0); }, Vert, 1.5, -0.5},
        {"XY zoom", 3, [](CScale& s) { s.HorZoom(true, 1, 1); }, X, 0.5, 1},
        {"DC sweep vertical zoom", 14, [](CScale& s) { s.VertZoom(true, 1, -1); }, Y, 0.5, -1},
        {"phase zoom about the bottom", 9, [](CScale& s) { s.PhaseZoom(true, 1, 0); }, Phase, 0, -180},
        {"eye: no horizontal zoom", 4, [](CScale& s) { s.HorZoom(true, 1, 0.5); }, Time, 0, 1},
        {"page right", 1, [](CScale& s) { s.HorScroll(scPageDown, 1); }, Time, 0.4, 1},
        {"line left", 1, [](CScale& s) { s.HorScroll(scLineUp, 2); }, Time, -0.2, 1},
        {"eye scroll wraps forward", 4,
         [](CScale& s) {
             // Each page moves 0.4 of a screen, so three reach 1.2, and the eye diagram brings the
             // start back into its one screen, at 0.2.
             for (int i = 0; i < 3; ++i)
                 s.HorScroll(scPageDown, 1);
         },
         Time, 0.2, 1},
        {"eye scroll wraps back", 4, [](CScale& s) { s.HorScroll(scLineUp, 1); }, Time, 0.9, 1},
        {"eye start far out", 4,
         [](CScale& s) {
             s.m_start = 1e18;  // far too many screens to step back one by one
             // A factor of 0 adds no movement, so the result shows the wrapping alone.
             s.HorScroll(scLineDown, 0);
         },
         Time, 0, 1},
        {"linear magnitude page up", 9,
         [](CScale& s) {
             s.m_vlog = false;
             s.SetFreqVert(10, 2);
             // The span is 8 and a vertical page is a quarter of it, so both ends rise by 2.
             s.VertScroll(scPageUp, 1);
         },
         Vert, 12, 4},
        {"log frequency page right: 0.4 decades of 6", 9, [](CScale& s) { s.HorScroll(scPageDown, 1); }, Hor,
         std::pow(10, 2.4), std::pow(10, 8.4)},
        {"phase line down", 6, [](CScale& s) { s.PhaseScroll(scLineDown, 1); }, Phase, 162, -198},
        {"end scroll moves nothing", 1, [](CScale& s) { s.HorScroll(scEndScroll, 1); }, Time, 0, 1},
        {"VertReset", 14,
         [](CScale& s) {
             s.m_ys = 4;
             s.m_ym = 2;
             s.VertReset();
         },
         Y, 1, 0},
    };
    for (const auto& c : cases) {
        CScale s(c.kind);
        c.act(s);
        const Range r = c.probe(s);
        // The relative part vanishes for an expected 0; the added 1e-300 then leaves practically
        // no room, so zeros are still checked strictly.
        EXPECT_NEAR(r.a, c.a, 1e-12 * std::fabs(c.a) + 1e-300) << c.what;
        EXPECT_NEAR(r.b, c.b, 1e-12 * std::fabs(c.b) + 1e-300) << c.what;
    }
}

TEST(ScaleAxes, SmithZoomKeepsThePointUnderThePointer)
{
    CScale s(11);
    const double x = 0.4, y = -0.2;
    // The point under the pointer, computed before the zoom from the offset and the scale. The
    // scale drops from 1.5 to 0.75, so x * s falls from 0.6 to 0.3 and the offset has to grow by
    // 0.3 to make up for it.
    const double px = s.m_xm + x * s.m_s, py = s.m_ym + y * s.m_s;
    s.Zoom(true, 1, x, y);
    EXPECT_DOUBLE_EQ(s.m_s, 0.75);
    EXPECT_NEAR(s.m_xm + x * s.m_s, px, 1e-15);
    EXPECT_NEAR(s.m_ym + y * s.m_s, py, 1e-15);
    // A hundred halvings would go far below any useful scale; the value stops at the lower limit
    // of 1e-6.
    for (int i = 0; i < 100; ++i)
        s.Zoom(true, 1, 0, 0);
    EXPECT_DOUBLE_EQ(s.m_s, 1e-6);
    // With a scale this large a single line step would carry the offset far away, which shows its
    // limit of 1000.
    s.m_s = 1e6;
    s.HorScroll(scLineDown, 1);
    EXPECT_DOUBLE_EQ(s.m_xm, 1000);
}

TEST(ScaleAxes, InputThatIsNotFiniteChangesNothing)
{
    // Some of these pass finite numbers that overflow on the way: 1e308 + 1e308 is beyond the
    // range of double, and so is 2 to the power of 5000. Checking the arguments alone would
    // therefore not be enough; the results count too.
    const std::vector<std::pair<const char*, std::function<void(CScale&)>>> acts = {
        {"SetTranTime nan", [](CScale& s) { s.SetTranTime(kNaN, 1); }},
        {"SetTranTime end inf", [](CScale& s) { s.SetTranTime(1e308, 1e308); }},
        {"SetFreqHor inf", [](CScale& s) { s.SetFreqHor(1, kInf); }},
        {"SetFreqVert nan", [](CScale& s) { s.SetFreqVert(kNaN, 1); }},
        {"SetFreqPhase -inf", [](CScale& s) { s.SetFreqPhase(0, -kInf); }},
        {"HorZoom steps nan", [](CScale& s) { s.HorZoom(true, kNaN, 0.5); }},
        {"HorZoom steps inf", [](CScale& s) { s.HorZoom(true, kInf, 0.5); }},
        {"HorZoom out by 2^-inf", [](CScale& s) { s.HorZoom(false, -kInf, 0.5); }},
        {"HorZoom x inf", [](CScale& s) { s.HorZoom(true, 1, kInf); }},
        {"VertZoom y nan", [](CScale& s) { s.VertZoom(false, 1, kNaN); }},
        {"VertZoom huge", [](CScale& s) { s.VertZoom(false, 5000, 0.5); }},
        {"PhaseZoom nan", [](CScale& s) { s.PhaseZoom(true, 1, kNaN); }},
        {"Zoom nan", [](CScale& s) { s.Zoom(true, 1, kNaN, 0); }},
        {"HorScroll k inf", [](CScale& s) { s.HorScroll(scPageDown, kInf); }},
        {"VertScroll k nan", [](CScale& s) { s.VertScroll(scPageUp, kNaN); }},
        {"PhaseScroll k inf", [](CScale& s) { s.PhaseScroll(scLineUp, kInf); }},
    };
    // The actions run on all kinds, including those that ignore the call anyway, so each of the
    // rules per kind is covered.
    for (int kind = 0; kind <= 14; ++kind)
        for (const auto& [what, act] : acts) {
            // A new scale for each action keeps damage done by one from hiding in the comparison
            // of the next.
            CScale s(kind);
            const auto before = Values(s);
            act(s);
            EXPECT_EQ(Values(s), before) << what << " kind " << kind;
        }
    // A histogram range of no width has no centre to zoom about.
    CScale flat(5);
    // Both ends are set directly so that the range is exactly empty.
    flat.m_left = flat.m_right = 2;
    const auto before = Values(flat);
    flat.HorZoom(true, 1, 0);
    EXPECT_EQ(Values(flat), before);
}

TEST(ScaleAxes, Pixels)
{
    CScale tran(1);
    tran.SetTranTime(1, 2);
    // Halfway across a screen that starts at 1 and is 2 wide: 1 + 2 x 50 / 100 = 2.
    EXPECT_DOUBLE_EQ(tran.GetT(50, 100), 2);
    // The way back adds half a pixel, so the value 2 lands at 50.5 and not at 50.
    EXPECT_DOUBLE_EQ(tran.GetCursX(2, 100), 50.5);
    EXPECT_DOUBLE_EQ(tran.GetT(50, 0), 1);  // no width: the left edge
    EXPECT_EQ(tran.GetCursX(kNaN, 100), 0);
    EXPECT_EQ(tran.GetCursX(kInf, 100), 0);

    CScale ac(9);  // 1 … 1e6, logarithmic
    // Half of six decades is three, so the middle pixel stands for 1e3.
    EXPECT_NEAR(ac.GetT(50, 100), 1e3, 1e-9);
    EXPECT_NEAR(ac.GetCursX(1e3, 100), 50.5, 1e-12);
    // Zero and negative values have no logarithm, and the answer is position 0 instead of an
    // infinity or NaN.
    EXPECT_EQ(ac.GetCursX(0, 100), 0);
    EXPECT_EQ(ac.GetCursX(-1, 100), 0);
    // Written directly into the field, because SetFreqHor would raise 0 to 1e-30 on a logarithmic
    // axis.
    ac.m_left = 0;
    EXPECT_EQ(ac.GetT(50, 100), 0);
    ac.m_hlog = false;
    ac.m_left = 0;
    ac.m_right = 100;
    EXPECT_DOUBLE_EQ(ac.GetT(25, 100), 25);
    // A value left of the axis gives a negative position, -10 + 0.5; the result is not cut off at
    // the window's edge.
    EXPECT_DOUBLE_EQ(ac.GetCursX(-10, 100), -9.5);

    CScale xy(3);
    // An XY plot (kind 3) has no horizontal axis of this sort, so both conversions answer 0.
    EXPECT_EQ(xy.GetT(50, 100), 0);
    EXPECT_EQ(xy.GetCursX(1, 100), 0);
}

// ---- thumb drags ------------------------------------------------------------------

TEST(ScaleTrack, MovesFromWhereTheDragBegan)
{
    CScale s(5);  // -1 … 1
    // The first argument tells whether a drag is already running, and the result is the flag to
    // pass with the next event. Position 500 is the middle of the bar and means no movement.
    EXPECT_TRUE(s.HorScrollTrack(false, 750));
    EXPECT_DOUBLE_EQ(s.m_left, -1 + 250 * 2.0 / 500);
    EXPECT_DOUBLE_EQ(s.m_right, 1 + 250 * 2.0 / 500);
    // Measured from the anchor, not from the previous event.
    EXPECT_TRUE(s.HorScrollTrack(true, 250));
    // 250 is as far left of the middle as 750 was to the right, so the range moves by -1 from the
    // original -1 … 1. Measured from the previous event it would have come back to -1 … 1.
    EXPECT_DOUBLE_EQ(s.m_left, -2);
    EXPECT_DOUBLE_EQ(s.m_right, 0);
    EXPECT_EQ(s.m_history->Count(), 1);  // one entry per drag

    CScale ac(9);
    // On a logarithmic axis the lower end of 0 would be raised to 1e-30, and the plain numbers
    // below would no longer hold.
    ac.m_vlog = false;
    ac.SetFreqVert(10, 0);
    EXPECT_TRUE(ac.VertScrollTrack(false, 500 + 125));  // m = 5 - 125·5/250
    EXPECT_DOUBLE_EQ(ac.m_top, 7.5);
    EXPECT_DOUBLE_EQ(ac.m_bot, -2.5);
    EXPECT_TRUE(ac.PhaseScrollTrack(false, 250));  // m = 0 + 250·180/250
    EXPECT_DOUBLE_EQ(ac.m_pht, 360);
    EXPECT_DOUBLE_EQ(ac.m_phb, 0);
    // The vertical and the phase drag each began with false, so each made its own entry, and the
    // undo below takes back only the phase.
    EXPECT_EQ(ac.m_history->Count(), 2);
    ac.UndoScale();
    EXPECT_DOUBLE_EQ(ac.m_pht, 180);

    CScale eye(4);
    // The start would reach 1.5 and wraps into the single screen of the eye diagram, at 0.5.
    eye.HorScrollTrack(false, 500 + 1500);  // 1.5 screens
    EXPECT_DOUBLE_EQ(eye.m_start, 0.5);
}

TEST(ScaleTrack, KindsWithoutTheirOwnBarKeepTheFlag)
{
    // For these kinds the horizontal thumb does nothing: the flag comes back as it was passed, and
    // neither the axes nor the history change.
    for (int kind : {1, 2, 7, 9, 13}) {
        CScale s(kind);
        const auto before = Values(s);
        EXPECT_FALSE(s.HorScrollTrack(false, 900)) << kind;
        EXPECT_TRUE(s.HorScrollTrack(true, 900)) << kind;
        EXPECT_EQ(Values(s), before) << kind;
        EXPECT_EQ(s.m_history->Count(), 0) << kind;
    }
    CScale tran(1);
    EXPECT_FALSE(tran.VertScrollTrack(false, 900));
    EXPECT_FALSE(tran.PhaseScrollTrack(false, 900));
}

// ---- zoom history -----------------------------------------------------------------

TEST(ScaleHistory, WheelStepsMakeOneEntry)
{
    CScale s(1);
    // Both pushes carry the same non-zero code, so the second joins the first and the entry keeps
    // the width of 1 from before any zoom.
    for (int i = 0; i < 2; ++i) {
        s.PushScale(7);
        s.HorZoom(true, 1, 0);
    }
    EXPECT_EQ(s.m_history->Count(), 1);
    EXPECT_DOUBLE_EQ(s.m_screen, 0.25);
    ASSERT_TRUE(s.CheckUndoScale());
    s.UndoScale();
    EXPECT_DOUBLE_EQ(s.m_screen, 1);
    EXPECT_FALSE(s.CheckUndoScale());
    // After an undo the same wheel code starts a new entry.
    s.PushScale(7);
    // The undone state is dropped in favour of the new branch, which leaves one entry. An index of
    // -1 means that the live scale is shown and not an entry of the history.
    EXPECT_EQ(s.m_history->Count(), 1);
    EXPECT_EQ(s.m_historyIndex, -1);
}

TEST(ScaleHistory, UndoRedoAndANewBranch)
{
    CScale s(9);
    // Each push comes before its change, so the entries hold 1e6, 1e5 and 1e4, while 1e3 exists
    // only in the live scale. Code 0 keeps the steps apart, unlike the wheel's code.
    for (double right : {1e5, 1e4, 1e3}) {
        s.PushScale(0);
        s.SetFreqHor(1, right);
    }
    EXPECT_EQ(s.m_history->Count(), 3);
    EXPECT_FALSE(s.CheckRedoScale());

    s.UndoScale();
    // The second step back shows 1e5, which now has older and newer neighbours.
    s.UndoScale();
    EXPECT_DOUBLE_EQ(s.m_right, 1e5);
    EXPECT_TRUE(s.CheckRedoScale());
    s.RedoScale();
    EXPECT_DOUBLE_EQ(s.m_right, 1e4);
    s.RedoScale();
    EXPECT_DOUBLE_EQ(s.m_right, 1e3);
    // Redoing up to the newest state leaves the history as it was before the undos: three entries
    // and no position inside it.
    EXPECT_EQ(s.m_historyIndex, -1);
    EXPECT_EQ(s.m_history->Count(), 3);
    EXPECT_FALSE(s.CheckRedoScale());

    const TList* list = s.m_history;
    s.UndoScale();
    s.UndoScale();  // shows 1e5
    // Pushing from the middle of the history starts a new branch, so 1e4 and 1e3 can no longer be
    // reached.
    s.PushScale(0);
    s.SetFreqHor(1, 10);
    EXPECT_EQ(s.m_history, list);  // the same list throughout
    EXPECT_FALSE(s.CheckRedoScale());
    ASSERT_EQ(s.m_history->Count(), 2);  // the shown 1e5 and the start
    // Item 0 is the newest entry; older ones follow behind it.
    EXPECT_DOUBLE_EQ(static_cast<CScale*>(s.m_history->Items[0])->m_right, 1e5);
    s.UndoScale();
    EXPECT_DOUBLE_EQ(s.m_right, 1e5);
    s.UndoScale();
    EXPECT_DOUBLE_EQ(s.m_right, 1e6);
    // At the oldest entry another undo has to leave the scale alone.
    s.UndoScale();  // nothing older
    EXPECT_DOUBLE_EQ(s.m_right, 1e6);

    s.ClearScaleList();
    EXPECT_EQ(s.m_history->Count(), 0);
    EXPECT_FALSE(s.CheckUndoScale());
    EXPECT_FALSE(s.CheckRedoScale());
}

TEST(ScaleHistory, EntriesOwnTheirTraceScales)
{
    CScale s(1);
    s.PushScale(0);
    auto* entry = static_cast<CScale*>(s.m_history->Items[0]);
    // The array is handed to the entry, which is responsible for it from here on. Its last element
    // has id 0 and serves as the end mark, as no length is given beside it.
    entry->m_traceScales = new STraceScale[2]{{5, 2.5, -1}, {0, 0, 0}};
    CScale* copy = entry->CopyScale();
    ASSERT_NE(copy->m_traceScales, nullptr);
    // Sharing one array would have both scales release it, so the copy must have its own, end mark
    // included.
    EXPECT_NE(copy->m_traceScales, entry->m_traceScales);
    EXPECT_EQ(copy->m_traceScales[0].id, 5);
    EXPECT_DOUBLE_EQ(copy->m_traceScales[0].scale, 2.5);
    EXPECT_EQ(copy->m_traceScales[1].id, 0);
    delete copy;
    // Undo shows the entry's axes but the live scale keeps no trace scales.
    s.m_start = 3;
    s.UndoScale();
    EXPECT_DOUBLE_EQ(s.m_start, 0);
    EXPECT_EQ(s.m_traceScales, nullptr);
    // A scale of kind 0 never gets a history list, so the check for an undo has to cope with a
    // null pointer.
    CScale none(0);
    none.PushScale(0);
    EXPECT_EQ(none.m_history, nullptr);
    EXPECT_FALSE(none.CheckUndoScale());
}

// ---- XML --------------------------------------------------------------------------

TEST(ScaleXml, AttributesPerKindAndRoundTrip)
{
    // Indexed by kind. The order of the names is compared too, so moving an attribute in
    // SerializeScale shows up here; an empty row means that the kind stores nothing.
    const std::vector<std::vector<std::string>> names = {
        {},
        {"start", "screen", "ys", "ym", "vert_mode"},
        {},
        {"xs", "xm", "ys", "ym"},
        {"ys", "ym", "start", "screen"},
        {"left", "right", "top", "bot"},
        {"top", "bot", "left", "right", "vlog", "db", "hlog", "pht", "phb"},
        {"top", "bot"},
        {},
        {"pht", "phb", "top", "bot", "left", "right", "vlog", "db", "hlog"},
        {},
        {"s", "xm", "ym"},
        {"s", "xm", "ym"},
        {"top", "bot", "vlog", "db"},
        {"left", "right", "ys", "ym"},
    };
    for (int kind = 0; kind <= 14; ++kind) {
        CScale s(kind);
        EXPECT_EQ(AttributeNames(s), names[kind]) << kind;
        // Values away from the defaults, within every limit.
        s.SetTranTime(-2.5e-3, 1.25e-6);
        s.m_ys = 3, s.m_ym = -0.5, s.m_vertMode = 2, s.m_xs = 7, s.m_xm = 0.125, s.m_s = 2;
        // Switched to linear before the range is set, since a logarithmic axis would turn the left
        // end of -10 into 1e-30. The vertical range stays positive because m_vlog is left as it
        // is.
        s.m_hlog = false, s.m_db = false;
        s.SetFreqHor(-10, 20);
        s.SetFreqVert(50, 0.5);
        s.SetFreqPhase(90, -45);
        const std::string text = Written(s);
        CXMLNode in("Scale");
        AnsiString source(text);
        // AnsiString counts its characters from 1, so parsing starts there.
        ASSERT_GT(in.ExecuteNode(source, 1), 0) << kind;
        // Turns the node from writing to reading; the same SerializeScale call then fills the
        // scale.
        in.m_store = false;
        CScale read(kind);
        EXPECT_TRUE(read.SerializeScale(&in));
        // The comparison goes through the text, because fields that a kind does not store were
        // changed in s but keep their defaults in read.
        EXPECT_EQ(Written(read), text) << kind;
        if (!names[kind].empty()) {
            // Shows that the stored values really differ from those of a new scale, so the equal
            // texts cannot come from defaults on both sides.
            EXPECT_NE(Values(read), Values(CScale(kind))) << kind;
        }
    }
    CScale s(1);
    EXPECT_FALSE(s.SerializeScale(nullptr));
}

TEST(ScaleXml, DamagedValuesReadFiniteAndLimited)
{
    // The attributes are given as text, just as a damaged document would hold them, and a and b
    // are what probe must find after reading.
    struct Case {
        int kind;
        std::vector<std::pair<const char*, const char*>> attributes;
        std::function<Range(const CScale&)> probe;
        double a, b;
    };
    // A value that is not finite leaves its default, and 1e400 counts as such because it
    // overflows. Finite values are taken and then limited: the -5 for left becomes 1e-30 while the
    // -inf beside it leaves right at 1e6. Start and width are also judged together, so 1e308 twice
    // keeps both defaults, as their sum overflows.
    const std::vector<Case> cases = {
        {1, {{"start", "nan"}, {"screen", "inf"}}, Time, 0, 1},
        {1, {{"start", "-1e305"}, {"screen", "1e-20"}}, Time, -1e300, 1e291},
        {1, {{"start", "1e308"}, {"screen", "1e308"}}, Time, 0, 1},  // end infinite: kept
        {4, {{"start", "-inf"}, {"screen", "2"}}, Time, 0, 2},
        {9, {{"left", "nan"}, {"right", "inf"}}, Hor, 1, 1e6},
        {9, {{"left", "-5"}, {"right", "-inf"}}, Hor, 1e-30, 1e6},
        {9, {{"top", "inf"}, {"bot", "0"}}, Vert, 100, 1e-30},
        {6, {{"pht", "1e9"}, {"phb", "nan"}}, Phase, 1e6, -180},
        {13, {{"top", "-inf"}, {"bot", "1e400"}}, Vert, 100, 0.0001},
        {11, {{"s", "0"}, {"xm", "1e9"}, {"ym", "nan"}}, [](const CScale& s) { return Range{s.m_s, s.m_xm}; },
         1e-6, 1000},
        {12, {{"s", "inf"}, {"ym", "-1e9"}}, [](const CScale& s) { return Range{s.m_s, s.m_ym}; }, 1.5, -1000},
        {5, {{"left", "nan"}, {"top", "inf"}}, [](const CScale& s) { return Range{s.m_left, s.m_top}; }, -1, 1},
        {3, {{"xs", "nan"}, {"ym", "-inf"}}, [](const CScale& s) { return Range{s.m_xs, s.m_ym}; }, 1, 0},
    };
    for (const auto& c : cases) {
        CXMLNode in("Scale");
        for (const auto& [name, value] : c.attributes)
            in.CreateAttribute(name, value);
        in.m_store = false;
        CScale s(c.kind);
        s.SerializeScale(&in);
        const Range r = c.probe(s);
        // No absolute slack is added here, so an expected 0 has to be met exactly.
        EXPECT_NEAR(r.a, c.a, 1e-12 * std::fabs(c.a)) << c.kind << " " << c.attributes[0].first;
        EXPECT_NEAR(r.b, c.b, 1e-12 * std::fabs(c.b)) << c.kind << " " << c.attributes[0].first;
        // Looks at the fields outside the probe as well, where a bad number could otherwise go
        // unnoticed.
        for (double v : Values(s))
            EXPECT_TRUE(std::isfinite(v)) << c.kind;
    }
}

}  // namespace scale_test
