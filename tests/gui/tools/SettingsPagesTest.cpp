// The settings panel's pages by window kind, the window it binds and its
// caption.

#include "SettingsPages.h"

#include <gtest/gtest.h>

#include <string>

namespace settingspages_test {

// The shown pages of a kind in tab order, by their hints' first word or
// the sheet's name where the hint is empty.
std::string Shown(int kind)
{
    // Page numbers run in tab order, so walking them from 0 gives the names in the order the user
    // sees. A kind that shows no page gives an empty string.
    std::string s;
    for (int p = 0; p < settingspages::kPageCount; ++p) {
        if (!settingspages::PageShown(p, kind))
            continue;
        if (!s.empty())
            s += ",";
        s += settingspages::PageName(p);
    }
    return s;
}

// Kinds 1 and 9 carry the add, cursor and table pages. The other kinds with pages have one of
// their own, a traces page and a screen page, and 11, 12 and 13 share the frequency traces page
// with 9.
TEST(SettingsPages, EachWindowKindShowsItsPagesInTabOrder)
{
    const struct {
        int kind;
        const char* pages;
    } cases[] = {
        {1, "TranTabSheet,AddTabSheet,TranTracesTabSheet,TranScreenTabSheet,CursorsTabSheet,TableTabSheet,"
            "StorageTabSheet"},
        {9, "FreqTabSheet,AddTabSheet,FreqTracesTabSheet,FreqScreenTabSheet,CursorsTabSheet,TableTabSheet,"
            "StorageTabSheet"},
        {3, "XYTabSheet,TranTracesTabSheet,XYScreenTabSheet,StorageTabSheet"},
        {4, "EDTabSheet,TranTracesTabSheet,EDScreenTabSheet,StorageTabSheet"},
        {5, "AHTabSheet,TranTracesTabSheet,AHScreenTabSheet,StorageTabSheet"},
        {6, "FFTTabSheet,TranTracesTabSheet,FFTScreenTabSheet,StorageTabSheet"},
        {7, "CSTabSheet,TranTracesTabSheet,CSScreenTabSheet,StorageTabSheet"},
        {11, "SmithTabSheet,FreqTracesTabSheet,SmithScreenTabSheet,StorageTabSheet"},
        {12, "NyTabSheet,FreqTracesTabSheet,NyScreenTabSheet,StorageTabSheet"},
        {13, "FCSTabSheet,FreqTracesTabSheet,FCSScreenTabSheet,StorageTabSheet"},
        // The DC sweep keeps no stored runs.
        {14, "DCTabSheet,TranTracesTabSheet,DCScreenTabSheet"},
        // Never bound themselves, and the unbound panel.
        {0, ""}, {2, ""}, {8, ""}, {10, ""}, {-1, ""}, {15, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Shown(c.kind), c.pages) << c.kind;
}

// Unknown names give -1 and numbers out of range give an empty string, so a failed lookup can be
// passed on to PageName without a check.
TEST(SettingsPages, NamesAndHintsFollowTheSheets)
{
    EXPECT_EQ(settingspages::PageByName("TranTracesTabSheet"), settingspages::pgTranTraces);
    EXPECT_EQ(settingspages::PageByName("StorageTabSheet"), settingspages::pgStorage);
    EXPECT_EQ(settingspages::PageByName("Nothing"), -1);
    EXPECT_EQ(settingspages::PageByName(""), -1);
    // The round trip also proves the names unique: two pages with one name could not both map back
    // to their own number.
    for (int p = 0; p < settingspages::kPageCount; ++p)
        EXPECT_EQ(settingspages::PageByName(settingspages::PageName(p)), p);
    EXPECT_STREQ(settingspages::PageName(-1), "");
    EXPECT_STREQ(settingspages::PageName(settingspages::kPageCount), "");
    EXPECT_STREQ(settingspages::PageHint(settingspages::pgXY), "");
    EXPECT_STREQ(settingspages::PageHint(settingspages::pgFFTScreen), "");
    EXPECT_STREQ(settingspages::PageHint(settingspages::pgSmithScreen), " - Screen");
}

// The two flags matter just for -1 and 0. For example, kind 0 with wasTran false gives 9 when the
// AC window exists and 1 when it does not.
TEST(SettingsPages, TheBoundWindowFollowsTheKindAsked)
{
    const struct {
        int kind;
        bool wasTran, hasFreqWin;
        int bound;
    } cases[] = {
        // None or the schematic: the run shown before, the AC one only with its window.
        {-1, true, true, 1}, {-1, false, true, 9}, {-1, false, false, 1},
        {0, true, true, 1}, {0, false, true, 9}, {0, false, false, 1},
        // The tables and the power window edit their main window's settings.
        {2, false, true, 1}, {8, false, true, 1}, {10, true, false, 9},
        {1, false, true, 1}, {9, true, false, 9}, {3, false, true, 3}, {14, true, true, 14}, {13, true, true, 13},
    };
    for (const auto& c : cases)
        EXPECT_EQ(settingspages::BoundKind(c.kind, c.wasTran, c.hasFreqWin), c.bound)
            << c.kind << " " << c.wasTran << " " << c.hasFreqWin;
    for (int k : {9, 11, 12, 13})
        EXPECT_TRUE(settingspages::FreqRunKind(k)) << k;
    // Kind 10 is no frequency run here although BoundKind maps it to 9, so the answer for a table
    // window depends on mapping its kind first.
    for (int k : {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 14})
        EXPECT_FALSE(settingspages::FreqRunKind(k)) << k;
}

// The first flag decides before the second: while it is false the caption stays "Settings" even
// with the script flag set. Otherwise a running script replaces the whole caption, and without one
// the page's hint is appended to the window's name. A page of -1 adds nothing.
TEST(SettingsPages, CaptionNamesDocumentWindowAndPage)
{
    using settingspages::Caption;
    EXPECT_EQ(Caption(false, false, "rlc", "Transient", settingspages::pgTran), "Settings");
    EXPECT_EQ(Caption(false, true, "rlc", "Transient", settingspages::pgTran), "Settings");
    EXPECT_EQ(Caption(true, true, "rlc", "Transient", settingspages::pgTran),
              "...Not available while script is running");
    EXPECT_EQ(Caption(true, false, "rlc", "Transient", settingspages::pgTranTraces),
              "rlc - Transient settings - Format traces");
    EXPECT_EQ(Caption(true, false, "rlc", "XY diagram", settingspages::pgXY), "rlc - XY diagram settings");
    EXPECT_EQ(Caption(true, false, "rlc", "AC", -1), "rlc - AC settings");
}

}  // namespace settingspages_test
