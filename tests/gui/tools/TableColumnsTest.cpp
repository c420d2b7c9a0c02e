/*
 * Checks how a table's docked and floating boxes settle on one winner when both arrive checked,
 * and how a check-all box turns a count into a state and a state into a target.
 */
#include "TableColumns.h"

#include <gtest/gtest.h>

TEST(TableColumns, TheTableBoxCheckedLastWins)
{
    using F = tablecolumns::STableFlags;
    // With the table box cleared neither view is shown, whatever was stored.
    struct Case {
        F stored;
        bool table;
        bool floating;
        bool docked1;
        bool floating1;
    } cases[] = {
        {{true, false}, true, true, false, true},   // floating checked last
        {{true, true}, true, true, true, false},    // docked checked last
        {{false, false}, true, false, true, false},
        {{true, true}, false, false, false, false},
    };
    for (const Case& c : cases) {
        const F got = tablecolumns::AcceptTableBoxes(c.stored, c.table, c.floating);
        EXPECT_EQ(tablecolumns::ShowsDocked(got), c.docked1);
        EXPECT_EQ(tablecolumns::ShowsFloating(got), c.floating1);
    }
}

TEST(TableColumns, CheckAllGoesFromPartlyToAllToNone)
{
    EXPECT_EQ(tablecolumns::CheckAllState(0, 5), 0);
    EXPECT_EQ(tablecolumns::CheckAllState(3, 5), 1);
    EXPECT_EQ(tablecolumns::CheckAllState(5, 5), 2);
    // Partly checked (1) still leads to checking everything, while 0 clears.
    EXPECT_TRUE(tablecolumns::CheckAllTarget(1));
    EXPECT_TRUE(tablecolumns::CheckAllTarget(2));
    EXPECT_FALSE(tablecolumns::CheckAllTarget(0));
}
