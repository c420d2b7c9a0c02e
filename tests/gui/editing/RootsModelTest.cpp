/*
 * Checks how zeros and poles travel between their text form, the list in memory, the rows of an
 * editing table and the plot. The text holds a count and re, im values for the zeros, then the
 * same for the poles. A complex root takes two neighbouring places in a list, the first marked
 * pairFirst and the second its conjugate, and a list holds at most five members. Parsed builds
 * lists from text and Show prints them, so that most checks compare plain strings. Refused input
 * has to leave an edited list as it was.
 */
#include "RootsModel.h"

#include "RecordingCanvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace roots_model_test {

using editroots::CRootList;
using editroots::SRoot;
using editroots::SRow;
using Rows = std::vector<SRow>;

// A list as "re im pairFirst; ..." for readable failures.
std::string Show(const CRootList& l)
{
    std::string s;
    for (int i = 0; i < l.count; ++i) {
        char buf[96];
        // %g prints six digits, so two lists that look the same here may still differ further on.
        std::snprintf(buf, sizeof buf, "%s%g %g %d", i ? "; " : "", l.roots[i].re, l.roots[i].im,
                      l.roots[i].pairFirst);
        s += buf;
    }
    return s;
}

// Reads a text that holds both lists and returns one of them, the zeros unless poles is set. A
// text that can't be read is reported as a failure, but the test goes on with the list it got.
CRootList Parsed(const char* text, bool poles = false)
{
    CRootList z, p;
    std::string error;
    EXPECT_TRUE(editroots::ParseRoots(text, z, p, error)) << text << ": " << error;
    return poles ? p : z;
}

TEST(RootsModel, ParsesCountsPairsAndRefusesWhatTheEngineCannotRead)
{
    // Reading a list stops once it has at least as many members as its count. So "1,-1,2,-1,-2"
    // gives both members of a pair although the count is 1, and "0,2,-1,2,..." reads one pair, not
    // two. The second member must be present but is made from the first: after "-1,2" the values
    // "7,7" are passed over and -1 -2 is stored.
    const struct {
        const char* text;
        bool ok;
        std::string zeros, poles;
    } cases[] = {
        {"0,1, -1, 0", true, "", "-1 0 0"},
        {"0,2, -1.1030, 0.6368, -1.1030, -0.6368", true, "", "-1.103 0.6368 1; -1.103 -0.6368 0"},
        {"1,-1,2,-1,-2,1,-3,0", true, "-1 2 1; -1 -2 0", "-3 0 0"},
        // The second member is written but not read.
        {"0,2,-1,2,7,7", true, "", "-1 2 1; -1 -2 0"},
        // Fewer than three items: nothing, and no message.
        {"", true, "", ""},
        {"0,1", true, "", ""},
        {"5,1,0,2,0,3,0,4,0,5,0,0", true, "1 0 0; 2 0 0; 3 0 0; 4 0 0; 5 0 0", ""},
        {"6,1,0,2,0,3,0,4,0,5,0,6,0,0", false, "", ""},
        {"0,6,1,0,2,0,3,0,4,0,5,0,6,0", false, "", ""},
        // A fifth root that is complex would be the sixth.
        {"5,1,0,2,0,3,0,4,0,5,1,5,-1,0", false, "", ""},
        {"0,2,-1,2", false, "", ""},
        {"1,a,0,0", false, "", ""},
        {"1,1,0", false, "", ""},
        {"0,1,-1", false, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CRootList z, p;
        // A leftover count shows that parsing empties the list first, also when the text is too
        // short or is refused.
        z.count = 1;
        std::string error;
        EXPECT_EQ(editroots::ParseRoots(c.text, z, p, error), c.ok);
        EXPECT_EQ(error, c.ok ? "" : "Wrong roots data");
        EXPECT_EQ(Show(z), c.zeros);
        EXPECT_EQ(Show(p), c.poles);
        EXPECT_EQ(z.sel, -1);
        EXPECT_EQ(p.sel, -1);
    }
}

TEST(RootsModel, TableRowsHaveEightDigitsAndAnEntryRowWhileThereIsRoom)
{
    EXPECT_EQ(editroots::ListRows(Parsed("0,1, -1, 0", true)), (Rows{{"-1", "0"}, {"", ""}}));
    // Eight digits are shown, so -1.123456789 becomes "-1.1234568", and small values get an
    // exponent in steps of three, as 0.25 does in "250e-3".
    EXPECT_EQ(editroots::ListRows(Parsed("1,-1.123456789,0.25,-1.123456789,-0.25,0")),
              (Rows{{"-1.1234568", "250e-3"}, {"-1.1234568", "-250e-3"}, {"", ""}}));
    // Five roots fill the list, so the empty row for a new entry is missing.
    EXPECT_EQ(editroots::ListRows(Parsed("5,1,0,2,0,3,0,4,0,5,0,0")).size(), 5u);
    EXPECT_EQ(editroots::ListRows(CRootList()), (Rows{{"", ""}}));
}

TEST(RootsModel, AcceptReadsEditsAndTheEntryRow)
{
    // Changing either member changes the pair: Im -3 in the second row gives 3 and -3. An Im of 0
    // or an empty one turns the pair into a single real root. A new entry is selected, for a pair
    // its second member, so sel is 1 there. A complex entry into four roots would make 4 + 2 = 6
    // and is refused, as are three real roots made complex, 3 * 2 = 6. With five roots there is no
    // room for a pair, so an Im typed beside a real root is ignored.
    const struct {
        const char* what;
        const char* zeros;  // the list before, as a zeros text
        Rows rows;
        std::string after;
        int sel;
        std::string error;
    } cases[] = {
        {"a pair typed into the entry row", "0", {{"0.5", "2"}}, "0.5 2 1; 0.5 -2 0", 1, ""},
        {"a real root typed", "0", {{"3", ""}}, "3 0 0", 0, ""},
        {"an empty entry row adds nothing", "1,-1,0", {{"-1", "0"}, {"", ""}}, "-1 0 0", -1, ""},
        {"one Im of a pair set to 0", "1,-1,2,-1,-2", {{"-1", "2"}, {"-1", "0"}, {"", ""}}, "-1 0 0", -1, ""},
        {"the first Im emptied", "1,-1,2,-1,-2", {{"-1", ""}, {"-1", "-2"}, {"", ""}}, "-1 0 0", -1, ""},
        {"the second row's Im to -3", "1,-1,2,-1,-2", {{"-1", "2"}, {"-1", "-3"}, {"", ""}}, "-1 3 1; -1 -3 0", -1, ""},
        {"the first row's Im to 5", "1,-1,2,-1,-2", {{"-1", "5"}, {"-1", "-2"}, {"", ""}}, "-1 5 1; -1 -5 0", -1, ""},
        {"the second row's Re", "1,-1,2,-1,-2", {{"-1", "2"}, {"-4", "-2"}, {"", ""}}, "-4 2 1; -4 -2 0", -1, ""},
        {"a real root made complex", "1,-1,0", {{"-1", "1"}, {"", ""}}, "-1 1 1; -1 -1 0", -1, ""},
        {"units and blanks", "1,-1,0", {{" -2k ", ""}, {"", ""}}, "-2000 0 0", -1, ""},
        {"an empty Re cell", "1,-1,0", {{"", "0"}, {"", ""}}, "-1 0 0", -1, "Empty cell"},
        {"a Re that is no number", "1,-1,0", {{"abc", "0"}, {"", ""}}, "-1 0 0", -1, "abc: invalid number"},
        {"an Im that is no number", "1,-1,0", {{"-1", "1+"}, {"", ""}}, "-1 0 0", -1, "1+: invalid number"},
        {"an entry that is no number", "0", {{"x", ""}}, "", -1, "x: invalid number"},
        {"a complex entry into four roots", "4,1,0,2,0,3,0,4,0", {{"1", ""}, {"2", ""}, {"3", ""}, {"4", ""}, {"5", "1"}},
         "1 0 0; 2 0 0; 3 0 0; 4 0 0", -1, "Too many roots"},
        {"three real roots made complex", "3,1,0,2,0,3,0", {{"1", "1"}, {"2", "1"}, {"3", "1"}, {"", ""}},
         "1 0 0; 2 0 0; 3 0 0", -1, "Too many roots"},
        {"five roots: Im of real roots ignored", "5,1,0,2,0,3,0,4,0,5,0",
         {{"1", "9"}, {"2", "9"}, {"3", "9"}, {"4", "9"}, {"6", "9"}}, "1 0 0; 2 0 0; 3 0 0; 4 0 0; 6 0 0", -1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CRootList z, p;
        std::string error;
        // Adds an empty list of poles, because the parser expects both lists in one text.
        const std::string text = std::string(c.zeros) + ",0";
        ASSERT_TRUE(editroots::ParseRoots(text.c_str(), z, p, error)) << error;
        error.clear();
        EXPECT_EQ(editroots::AcceptList(z, c.rows, error), c.error.empty());
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(Show(z), c.after);
        // Parsing left sel at -1, so it stays there unless a new root was added.
        EXPECT_EQ(z.sel, c.sel);
        EXPECT_LE(z.count, editroots::kMaxRoots);
    }
}

TEST(RootsModel, RemovingAMemberOfAPairRemovesBoth)
{
    // The selection moves to the member before the removed root. Removing either half of the pair
    // at 1 and 2 therefore selects 0, and removing the first root leaves none selected.
    const struct {
        int sel;
        std::string after;
        int selAfter;
    } cases[] = {
        {0, "-1 2 1; -1 -2 0; 3 0 0", -1},
        {1, "7 0 0; 3 0 0", 0},
        {2, "7 0 0; 3 0 0", 0},
        {3, "7 0 0; -1 2 1; -1 -2 0", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sel);
        CRootList z = Parsed("4,7,0,-1,2,-1,-2,3,0,0");
        z.sel = c.sel;
        EXPECT_TRUE(editroots::RemoveSelected(z));
        EXPECT_EQ(Show(z), c.after);
        EXPECT_EQ(z.sel, c.selAfter);
    }
    // A parsed list has no selection, so there is nothing to remove and the list stays whole.
    CRootList none = Parsed("1,7,0,0");
    EXPECT_FALSE(editroots::RemoveSelected(none));
    EXPECT_EQ(none.count, 1);
}

TEST(RootsModel, TextHasBothCountsAndEveryMember)
{
    EXPECT_EQ(editroots::RootsText(CRootList(), Parsed("0,1, -2, 0", true)).str(), "0,1,-2,0");
    // The count written is the number of members: the pair read with a count of 1 goes out with a
    // count of 2.
    EXPECT_EQ(editroots::RootsText(Parsed("1,0.5,2,0.5,-2,0"), Parsed("0,2, -1.1030, 0.6368, -1.1030, -0.6368", true)).str(),
              "2,500e-3,2,500e-3,-2,2,-1.103,636.8e-3,-1.103,-636.8e-3");
    EXPECT_EQ(editroots::RootsText(CRootList(), CRootList()).str(), "0,0");
    // What is written reads back as it was.
    CRootList z, p;
    std::string error;
    ASSERT_TRUE(editroots::ParseRoots(editroots::RootsText(Parsed("1,-1.123456789,3,-1.123456789,-3,0"), CRootList()), z, p, error));
    EXPECT_EQ(Show(z), "-1.12346 3 1; -1.12346 -3 0");
}

TEST(RootsModel, PlotPutsZerosAndPolesAtTheScaledPixel)
{
    // 200 x 100: the origin at (100, 50); R = 4, I = 1 give
    // k = 1.2 * max(4 / 100, 1 / 50) = 0.048.
    CRootList z = Parsed("1,2,1,2,-1,0");
    CRootList p = Parsed("0,1,-4,0", true);
    const editroots::SPlotScale s = editroots::PlotScale(z, p, 200, 100);
    EXPECT_EQ(s.cx, 100);
    EXPECT_EQ(s.cy, 50);
    EXPECT_DOUBLE_EQ(s.k, 0.048);
    ui::RecordingCanvas canvas;
    editroots::DrawRootsPlot(&canvas, 200, 100, z, p);
    const std::vector<std::string>& calls = canvas.Calls();
    // Compares only the start of each recorded call, so whatever follows the pen is left open.
    auto has = [&](const std::string& start) {
        for (const std::string& c : calls)
            if (c.rfind(start, 0) == 0)
                return true;
        return false;
    };
    // (2 / 0.048 + 100, 50 - 1 / 0.048) = (141, 29); its conjugate at 70.
    EXPECT_TRUE(has("Ellipse 136,24,146,34 pen=0000FF/2/Solid"));
    // The pixel positions are cut, not rounded: 50 + 1 / 0.048 = 70.8 becomes 70. The circle
    // reaches 5 pixels to each side, from 65 to 75.
    EXPECT_TRUE(has("Ellipse 136,65,146,75 pen=0000FF/2/Solid"));
    // (-4 / 0.048 + 100, 50) = (16, 50).
    EXPECT_TRUE(has("LineTo 21,45 pen=FF0000/2/Solid"));
    // The pole is a cross with arms of 5 pixels around (16, 50); its two strokes end at the upper
    // corners, 21 and 11 at y = 45.
    EXPECT_TRUE(has("LineTo 11,45 pen=FF0000/2/Solid"));
    // Without roots the scale is 1.2.
    EXPECT_DOUBLE_EQ(editroots::PlotScale(CRootList(), CRootList(), 50, 50).k, 1.2);
}

}  // namespace roots_model_test
