/*
 * Feeds typed text to the readers behind the tool pages and checks both what they store and how
 * they refuse. A reader evaluates its texts against a CDoc and returns true, or returns false with
 * an error text and leaves the caller's earlier values alone. Tables of cases drive most tests,
 * with ExpectRefusal judging result and text together. The remaining tests cover plain helpers
 * that limit an exponent, wrap an offset or split and join a list.
 */
#include "ToolAccept.h"

#include "Doc.h"

#include <gtest/gtest.h>

#include <string>

namespace toolaccept_test {

// The refusal as the pages show it: empty for accepted; a text ending in
// a line feed only starts the box (the evaluator's reason follows).
void ExpectRefusal(bool ok, const AnsiString& error, const std::string& want)
{
    // One string states both expectations: an empty text means the call must succeed.
    EXPECT_EQ(ok, want.empty()) << error.str();
    // After a success the error text is not compared, so a caller may reuse one that still holds
    // an earlier refusal.
    if (want.empty())
        return;
    // Searching backwards from position 0 can match at the start alone, which makes this a
    // starts-with test.
    if (want.back() == '\n')
        EXPECT_EQ(error.str().rfind(want, 0), 0u) << error.str();
    else
        EXPECT_EQ(error.str(), want);
}

}  // namespace toolaccept_test

TEST(ToolAccept, AnalysisPagesStoreOrRefuseAsTyped)
{
    // For "dc" the texts are from, to and points, for "ah" from, to and bins. Counts are corrected
    // rather than refused on the dc page: 0 becomes 2, 20000 becomes 10000 and unreadable text
    // becomes 100. The ah page swaps reversed ends, so 1 and -1 are stored as -1 and 1, but
    // refuses equal ends and 0 bins.
    struct Case {
        const char* page;
        const char* a;
        const char* b;
        const char* c;
        const char* error;
        double storedA;  // what is stored when accepted
        double storedB;
        int storedCount;
    } cases[] = {
        {"dc", "0", "5", "0", "", 0, 5, 2},
        {"dc", "0", "5", "20000", "", 0, 5, 10000},
        {"dc", "0", "5", "1", "", 0, 5, 1},
        {"dc", "0", "5", "abc", "", 0, 5, 100},
        {"dc", "1e308*10", "5", "10", "Infinite value not allowed", 0, 0, 0},
        {"ah", "1", "-1", "abc", "", -1, 1, 10},
        {"ah", "2", "2", "10", "From = To", 0, 0, 0},
        {"ah", "0", "1", "0", "Bins <= 0", 0, 0, 0},
        {"ah", "0", "nosuch", "10", "Invalid value\n", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.page) + " " + c.a + " " + c.b + " " + c.c);
        CDoc doc;
        AnsiString error;
        if (std::string(c.page) == "dc") {
            toolaccept::SDcValues v;
            // No accepted case stores -7, so finding it afterwards proves that a refusal wrote
            // nothing.
            v.points = -7;
            const bool ok = toolaccept::ReadDc("1", c.a, c.b, c.c, doc, v, error);
            toolaccept_test::ExpectRefusal(ok, error, c.error);
            EXPECT_EQ(v.points, ok ? c.storedCount : -7);
            if (ok) {
                EXPECT_EQ(v.from, c.storedA);
                EXPECT_EQ(v.to, c.storedB);
            }
        } else {
            toolaccept::SAhValues v;
            v.bins = -7;
            const bool ok = toolaccept::ReadAh(c.a, c.b, c.c, doc, v, error);
            toolaccept_test::ExpectRefusal(ok, error, c.error);
            EXPECT_EQ(v.bins, ok ? c.storedCount : -7);
            if (ok) {
                EXPECT_EQ(v.from, c.storedA);
                EXPECT_EQ(v.to, c.storedB);
            }
        }
    }
}

TEST(ToolAccept, DcParameterThatDoesNotExistIsRefused)
{
    CDoc doc;
    toolaccept::SDcValues v;
    AnsiString error;
    EXPECT_FALSE(toolaccept::ReadDc("R9.R", "0", "1", "10", doc, v, error));
    EXPECT_EQ(error.str().rfind("Invalid value\n", 0), 0u);
    // The fixed first line is 14 characters with its line feed, so a longer text must carry a
    // reason.
    EXPECT_GT(error.Length(), 14) << "the evaluator's reason follows";
}

TEST(ToolAccept, IntervalSelectionChecksEndsAndOtherModesKeepThem)
{
    CDoc doc;
    // Mode 0 with ends -3 and 4 differs from what the cases type, which tells kept values from
    // newly read ones.
    const toolaccept::SInterval stored{0, -3, 4};
    // Mode 3 reads the typed ends and accepts equal ones. Mode 1 ignores them: 5 and 1 would be
    // refused in mode 3, yet here the stored -3 and 4 stay.
    struct Case {
        int mode;
        const char* left;
        const char* right;
        const char* error;
        double left1;
        double right1;
    } cases[] = {
        {3, "1", "5", "", 1, 5},
        {3, "2", "2", "", 2, 2},
        {3, "5", "1", "Left > Right", 0, 0},
        {3, "x?", "1", "Invalid value\n", 0, 0},
        {1, "5", "1", "", -3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.left) + " " + c.right);
        toolaccept::SInterval out = stored;
        AnsiString error;
        const bool ok = toolaccept::ReadInterval(c.mode, c.left, c.right, stored, doc, out, error);
        toolaccept_test::ExpectRefusal(ok, error, c.error);
        EXPECT_EQ(out.mode, ok ? c.mode : 0) << "a refusal keeps the stored mode";
        if (ok) {
            EXPECT_EQ(out.left, c.left1);
            EXPECT_EQ(out.right, c.right1);
        }
    }
}

TEST(ToolAccept, FftExponentAndWarning)
{
    // The exponent is held between 8 and 17: 20 comes down, 3 goes up and 10 passes unchanged.
    EXPECT_EQ(toolaccept::LimitFftPow(20), 17);
    EXPECT_EQ(toolaccept::LimitFftPow(3), 8);
    EXPECT_EQ(toolaccept::LimitFftPow(10), 10);
    // Padding counts towards the size: 2^15 points doubled once are as slow as 2^16 without
    // padding.
    EXPECT_TRUE(toolaccept::FftSlow(16, 0));   // 65536, no padding
    EXPECT_TRUE(toolaccept::FftSlow(15, 1));   // 32768, X 2
    EXPECT_FALSE(toolaccept::FftSlow(15, 0));  // 32768 alone
}

TEST(ToolAccept, PositiveFieldsAndScreenChecks)
{
    CDoc doc;
    double v = 7;
    AnsiString error;
    // The caller supplies the text for a value that is not above zero, so one reader serves
    // differently named fields.
    EXPECT_FALSE(toolaccept::ReadPositive("0", "Interval <= 0", doc, v, error));
    EXPECT_EQ(error.str(), "Interval <= 0");
    EXPECT_FALSE(toolaccept::ReadPositive("0", "Z0 <= 0", doc, v, error));
    EXPECT_EQ(error.str(), "Z0 <= 0");
    EXPECT_EQ(v, 7);
    EXPECT_TRUE(toolaccept::ReadPositive("1m", "Interval <= 0", doc, v, error));
    EXPECT_DOUBLE_EQ(v, 1e-3);

    // The members are indexes into the list of texts, so multipliers = {2} demands that the third
    // text be above zero. A check whose index is not set is skipped: the xy cases have equal or
    // falling first texts and are not refused for that.
    toolaccept::SScreenChecks dc;  // left, right, multiplier, offset
    dc.left = 0;
    dc.right = 1;
    dc.multipliers = {2};
    toolaccept::SScreenChecks xy;  // x multiplier, x offset, y multiplier, y offset
    xy.multipliers = {0, 2};
    toolaccept::SScreenChecks ah;
    ah.left = 0;
    ah.right = 1;
    ah.top = 2;
    ah.bottom = 3;
    toolaccept::SScreenChecks ny;
    ny.scale = 0;
    struct Case {
        const toolaccept::SScreenChecks* checks;
        std::vector<AnsiString> texts;
        const char* error;
    } cases[] = {
        {&dc, {"0", "1", "0", "0"}, "Multiplier <= 0"},
        {&dc, {"1", "1", "1", "0"}, "Left >= Right"},
        {&dc, {"nosuch", "1", "1", "0"}, "Invalid value\n"},
        {&dc, {"0", "1", "2", "0"}, ""},
        {&xy, {"1", "0", "0", "0"}, "Multiplier <= 0"},
        {&xy, {"0", "0", "1", "0"}, "Multiplier <= 0"},
        {&xy, {"1", "1e308*10", "1", "0"}, "Infinite value not allowed"},
        {&ah, {"0", "1", "0", "1"}, "Top <= Bottom"},
        {&ny, {"0", "0", "0"}, "Scale <= 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texts[0].str() + " " + c.texts[1].str() + " " + c.texts[2].str());
        // A fresh list for each case shows that success returns one number per text and a refusal
        // returns none.
        std::vector<double> out;
        const bool ok = toolaccept::ReadScreen(c.texts, *c.checks, doc, out, error);
        toolaccept_test::ExpectRefusal(ok, error, c.error);
        EXPECT_EQ(out.size(), ok ? c.texts.size() : 0u);
    }
}

TEST(ToolAccept, EyeOffsetWrapsIntoOnePeriod)
{
    struct Case {
        double offset;
        double period;
        double want;
    } cases[] = {
        {2.5e-3, 1e-3, 0.5e-3},
        {-0.25e-3, 1e-3, 0.75e-3},
        {1e6 * 1e-3 + 0.5e-3, 1e-3, 0.5e-3},  // a million periods at once
        {0, 1e-3, 0},
        {1000.5, 1e-3, 0},  // a whole number of periods
        {2.5e-3, 0, 2.5e-3},  // no period from a file: left as it is
        {2.5e-3, -1, 2.5e-3},
    };
    for (const Case& c : cases) {
        const double got = toolaccept::WrapEyeOffset(c.offset, c.period);
        EXPECT_NEAR(got, c.want, 1e-9) << c.offset << " " << c.period;
        // The tolerance above would accept a slightly negative result, so the half-open range from
        // 0 up to the period is checked exactly.
        if (c.period > 0) {
            EXPECT_GE(got, 0);
            EXPECT_LT(got, c.period);
        }
    }
}

TEST(ToolAccept, HistogramLogAxisRefusesBottomZero)
{
    CDoc doc;
    toolaccept::SFcsAxis stored;
    toolaccept::SFcsAxis out;
    AnsiString error;
    // A logarithmic axis has no place for 0, so the bottom must be above it.
    EXPECT_FALSE(toolaccept::ReadFcs("1", "0", true, false, stored, doc, out, error));
    EXPECT_EQ(error.str(), "Bottom <= 0");
    EXPECT_TRUE(toolaccept::ReadFcs("1", "0.01", true, true, stored, doc, out, error));
    EXPECT_FALSE(out.db) << "a linear stored axis keeps its dB flag";
    // With both flags stored the typed numbers are read as decibels: 10^(0/20) = 1 and 10^(-40/20)
    // = 0.01.
    stored.vlog = true;
    stored.db = true;
    ASSERT_TRUE(toolaccept::ReadFcs("0", "-40", true, true, stored, doc, out, error));
    EXPECT_NEAR(out.top, 1, 1e-12);
    EXPECT_NEAR(out.bottom, 0.01, 1e-12);
}

TEST(ToolAccept, VswrListChecksEachItemAndKeepsTheText)
{
    CDoc doc;
    AnsiString error;
    EXPECT_TRUE(toolaccept::CheckVswrList("1.5, 2 ,3", doc, error));
    EXPECT_TRUE(toolaccept::CheckVswrList("", doc, error));
    // A readable 0 gets the list's own refusal, while text that cannot be evaluated gets the
    // evaluator's.
    EXPECT_FALSE(toolaccept::CheckVswrList("1.5, 0, 3", doc, error));
    EXPECT_EQ(error.str(), "Wrong VSWR value");
    EXPECT_FALSE(toolaccept::CheckVswrList("2, nosuch", doc, error));
    EXPECT_EQ(error.str().rfind("Invalid value\n", 0), 0u);
    const std::vector<AnsiString> items = toolaccept::SplitVswrList("1.5, 2 ,3");
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1].str(), "2");
    // Splitting drops the blanks around items, so joining gives the list back without the spaces
    // typed.
    EXPECT_EQ(toolaccept::JoinVswrList(items).str(), "1.5,2,3");
}
