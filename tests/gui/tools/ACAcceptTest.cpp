/*
 * Checks how the texts of the AC analysis box are turned into a CDoc: the frequency interval, the
 * method's fields and the frequency list. Accept takes the texts and either stores them and
 * returns true, or returns false with a message. Some fields are stored before a later one is
 * refused, and the tests pin down which.
 */
#include "ACAccept.h"

#include "Doc.h"
#include "FreqListCore.h"
#include "globals.h"

#include <gtest/gtest.h>

#include <string>

namespace acaccept_test {

// The fields not passed in get values that are accepted, so a refusal comes from what the test
// varies.
acaccept::STexts Interval(const char* from, const char* to, const char* points, int scale)
{
    acaccept::STexts t;
    t.from = from;
    t.to = to;
    t.points = points;
    t.scale = scale;
    t.maxError = "10";
    t.tStart = "0";
    t.minPeriods = "2";
    t.sweepAmplitude = "0.1";
    t.chirpAmplitude = "0.1";
    return t;
}

// Each line is closed by a bar, so an empty line would show as two bars in a row.
std::string Joined(const acaccept::Lines& lines)
{
    std::string s;
    for (const AnsiString& l : lines)
        s += l.str() + "|";
    return s;
}

}  // namespace acaccept_test

// Scale 0 refuses a start of 0 or less, while scale 1 takes 0. Equal ends are accepted. Points
// that are no number become 100, and numbers below 1 become 1. 1e308*10 overflows a double and is
// refused as infinite.
TEST(ACAccept, IntervalChecks)
{
    struct Case {
        const char* from;
        const char* to;
        const char* points;
        int scale;
        const char* error;
        int storedPoints;  // when accepted
    } cases[] = {
        {"0", "1k", "500", 0, "From <= 0", 0},
        {"0", "1k", "500", 1, "", 500},
        {"10", "10", "500", 0, "", 500},
        {"100", "10", "500", 0, "To < From", 0},
        {"-10", "-1", "5", 0, "From <= 0", 0},
        {"1", "1e308*10", "5", 1, "Infinite value not allowed", 0},
        {"1", "10", "abc", 0, "", 100},
        {"1", "10", "0", 0, "", 1},
        {"1", "10", "-5", 0, "", 1},
        {"nosuch", "10", "5", 0, "Invalid value\n", 0},
    };
    for (const Case& c : cases) {
        // A new document for each case, so the start values 0.001 and 500 below prove that nothing
        // was stored.
        CDoc doc;
        AnsiString error;
        const bool ok = acaccept::Accept(acaccept_test::Interval(c.from, c.to, c.points, c.scale), doc, error);
        SCOPED_TRACE(std::string(c.from) + " " + c.to + " " + c.points);
        const std::string want = c.error;
        EXPECT_EQ(ok, want.empty()) << error.str();
        if (ok) {
            EXPECT_EQ(doc.points, c.storedPoints);
            EXPECT_EQ(doc.scale, c.scale);
        } else {
            // Only the beginning is compared, since a message may go on after the expected text.
            EXPECT_EQ(error.str().rfind(want, 0), 0u) << error.str();
            // Nothing of the interval is stored after a refusal.
            EXPECT_EQ(doc.from, 0.001);
            EXPECT_EQ(doc.points, 500);
        }
    }
}

// Each case calls Accept twice on one document: first with a bad start, then with a good one, so
// that the method's own fields decide the second result.
TEST(ACAccept, MethodFieldsAndWhatStaysStoredAfterARefusal)
{
    struct Case {
        int method;
        const char* minPeriods;
        const char* maxError;
        const char* tStart;
        const char* error;
        int fchmin;
        double fmr;
    } cases[] = {
        {2, "1", "10", "0", "Min periods < 2", 2, 10},
        {2, "257", "10", "0", "Min periods > 256", 2, 10},
        {2, "abc", "10", "0", "", 2, 10},
        {2, "256", "10", "0", "", 256, 10},
        {1, "2", "0", "0", "Error <= 0", 2, 10},
        // The accepted error limit stays when t start is refused.
        {1, "2", "5", "-1", "t start < 0", 2, 5},
        {1, "2", "5", "1m", "", 2, 5},
    };
    for (const Case& c : cases) {
        CDoc doc;
        acaccept::STexts t = acaccept_test::Interval("1", "10", "5", 0);
        t.type = 0;
        t.method = c.method;
        t.minPeriods = c.minPeriods;
        t.maxError = c.maxError;
        t.tStart = c.tStart;
        t.from = "0";  // refused under Log: the kind and the method are stored before
        AnsiString error;
        EXPECT_FALSE(acaccept::Accept(t, doc, error));
        EXPECT_EQ(error.str(), "From <= 0");
        EXPECT_EQ(doc.alg, c.method);
        t.from = "1";
        const bool ok = acaccept::Accept(t, doc, error);
        EXPECT_EQ(ok, c.error[0] == 0) << c.error;
        if (!ok) {
            EXPECT_EQ(error.str(), c.error);
        }
        // A refused number leaves the former value: "1" periods keeps 2, and an error of "0" keeps
        // 10. "abc" is accepted and gives 2.
        EXPECT_EQ(doc.fchmin, c.fchmin);
        EXPECT_EQ(doc.fmr, c.fmr);
    }
}

TEST(ACAccept, FrequencyListSortsKeepsDuplicatesAndRefusesBadLines)
{
    CDoc doc;
    acaccept::Lines lines = {"1000", "10", "", " 100 ", "10"};
    AnsiString error;
    // The lines are rewritten in place: blanks are trimmed, the empty line is dropped, and the
    // order is by number with both tens kept.
    ASSERT_TRUE(acaccept::SortList(lines, doc, error));
    EXPECT_EQ(acaccept_test::Joined(lines), "10|10|100|" + sprintf3(1000, 12).str() + "|");

    acaccept::Lines bad = {"1000", "1k+", "10"};
    EXPECT_FALSE(acaccept::SortList(bad, doc, error));
    EXPECT_EQ(error.str().rfind("Frequency list:\n1k+\n", 0), 0u) << error.str();
    // After a refusal the lines stand as they were typed, so the user can correct them.
    EXPECT_EQ(acaccept_test::Joined(bad), "1000|1k+|10|");

    // Type 1 reads the list. The interval given here would be refused under type 0, so accepting
    // it shows that the interval is not checked.
    acaccept::STexts t = acaccept_test::Interval("0", "0", "x", 0);
    t.type = 1;
    t.list = {"1000", "10", "", "100"};
    ASSERT_TRUE(acaccept::Accept(t, doc, error)) << error.str();
    EXPECT_EQ(doc.type, 1);
    EXPECT_EQ(acaccept_test::Joined(freqlist::ListLines(doc.list)), "10|100|" + sprintf3(1000, 12).str() + "|");
    const AnsiString kept = doc.list;
    // The first line is good and the second is not; the stored list must stay whole, without the
    // 5.
    t.list = {"5", "oops("};
    EXPECT_FALSE(acaccept::Accept(t, doc, error));
    EXPECT_EQ(doc.list, kept);
}
