/*
 * Checks how the texts typed for a transient run are parsed and then written to a document. A
 * table row goes through tranaccept::Read on a fresh CDoc, which fills SValues or sets an error
 * and leaves the document alone. Only tranaccept::Store, called after a successful Read, changes
 * the document, so the second test looks at runChanged first and at the stored fields afterwards.
 */
#include "TranAccept.h"

#include "Doc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace tranaccept_test {

tranaccept::STexts Typed(const char* start, const char* screen, const char* step)
{
    tranaccept::STexts t;
    t.start = start;
    t.screen = screen;
    t.step = step;
    return t;
}

}  // namespace tranaccept_test

TEST(TranAccept, RefusesBadFieldsAndStoresNothing)
{
    // 1e308*10 overflows a double to infinity. The row that combines it with a step of 0 expects
    // the infinity message, so that check outranks Step <= 0.
    struct Case {
        const char* start;
        const char* screen;
        const char* step;
        const char* error;  // empty: accepted; ends in LF: the evaluator's text follows
    } cases[] = {
        {"0", "5m", "2u", ""},
        {"-1", "5m", "2u", ""},
        {"0", "5m", "0", "Step <= 0"},
        {"0", "5m", "-1u", "Step <= 0"},
        {"0", "0", "1u", "Screen <= 0"},
        {"0", "1e308*10", "1u", "Infinite value not allowed"},
        {"1e308*10", "5m", "0", "Infinite value not allowed"},
        {"nosuch", "5m", "1u", "Invalid value\n"},
        {"0", "5m", "1+", "Invalid value\n"},
    };
    for (const Case& c : cases) {
        CDoc doc;
        tranaccept::SValues v;
        AnsiString error;
        const bool ok = tranaccept::Read(tranaccept_test::Typed(c.start, c.screen, c.step), doc, v, error);
        const std::string want = c.error;
        SCOPED_TRACE(std::string(c.start) + " " + c.screen + " " + c.step);
        EXPECT_EQ(ok, want.empty());
        if (!want.empty() && want.back() == '\n') {
            // Only the start of this message is fixed, so the prefix is compared and the length
            // shows that a reason was appended.
            EXPECT_EQ(error.str().rfind(want, 0), 0u) << error.str();
            EXPECT_GT(error.Length(), static_cast<int>(want.size())) << "the evaluator's reason is missing";
        } else if (!want.empty()) {
            EXPECT_EQ(error.str(), want);
        }
        // Read stores nothing; the defaults stay.
        EXPECT_EQ(doc.step, 0.001);
        EXPECT_EQ(doc.screen, 10);
    }
}

TEST(TranAccept, OnlyStepAndPauseConcernAContinuedRun)
{
    // The document starts with step 0.001 and screen 10, so 1m with screen 10 counts as unchanged
    // and 2m does not. A new start time or start trigger leaves runChanged false.
    struct Case {
        const char* start;
        const char* step;
        bool pause;
        const char* pauseText;
        const char* startText;
        bool runChanged;
    } cases[] = {
        {"0", "1m", false, "", "", false},
        {"-1", "1m", false, "", "V(C1)>1", false},
        {"0", "2m", false, "", "", true},
        {"0", "1m", true, "", "", true},
        {"0", "1m", false, "t>1", "", true},
    };
    for (const Case& c : cases) {
        CDoc doc;
        tranaccept::STexts t = tranaccept_test::Typed(c.start, "10", c.step);
        t.pauseTrigger = c.pause;
        t.pauseFormula = c.pauseText;
        t.startFormula = c.startText;
        t.startTrigger = c.startText[0] != 0;
        tranaccept::SValues v;
        AnsiString error;
        ASSERT_TRUE(tranaccept::Read(t, doc, v, error)) << error.str();
        EXPECT_EQ(v.runChanged, c.runChanged) << c.start << " " << c.step << " " << c.pauseText;
        tranaccept::Store(t, v, doc);
        EXPECT_EQ(doc.start, atof(c.start));
        EXPECT_EQ(doc.pause_trigger_f.str(), c.pauseText);
        EXPECT_EQ(doc.start_trigger_f.str(), c.startText);
        EXPECT_EQ(doc.start_trigger, c.startText[0] != 0);
    }
}
