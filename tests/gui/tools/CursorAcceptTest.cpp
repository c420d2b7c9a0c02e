/*
 * Checks the rules by which typed cursor positions, lock boxes and cursor moves are accepted.
 * AcceptLocks and CanMoveCursors are asked with plain state structs, while AcceptCursors also
 * takes a document, the stored cursors and the axis kind, and answers with a bool, new cursors and
 * an error text. Each test walks a table or a range of tags, so one row stands for one rule.
 */
#include "CursorAccept.h"

#include "Doc.h"

#include <gtest/gtest.h>

#include <string>

namespace cursoraccept_test {

// Builds the three typed texts with at most one marked as modified: 'l', 'r' or 'i' picks it, and
// another letter such as 'x' marks none.
cursoraccept::STexts Typed(const char* left, const char* right, const char* interval, char modified)
{
    cursoraccept::STexts t;
    t.left = left;
    t.right = right;
    t.interval = interval;
    t.leftModified = modified == 'l';
    t.rightModified = modified == 'r';
    t.intervalModified = modified == 'i';
    return t;
}

}  // namespace cursoraccept_test

TEST(CursorAccept, TheLockCheckedLastWins)
{
    using L = cursoraccept::SLocks;
    struct Case {
        L was;
        L boxes;
        L want;
    } cases[] = {
        {{true, false, false}, {true, false, true}, {false, false, true}},
        {{false, false, true}, {true, false, true}, {true, false, false}},
        {{false, true, false}, {false, true, false}, {false, true, false}},
        {{false, false, false}, {false, false, false}, {false, false, false}},
        {{true, false, false}, {false, false, false}, {false, false, false}},
    };
    // The winner is found by comparing the boxes with the earlier state: a lock that was already
    // on gives way to the one newly ticked. Clearing the boxes leaves no lock.
    for (const Case& c : cases) {
        const L got = cursoraccept::AcceptLocks(c.was, c.boxes);
        EXPECT_EQ(got.position, c.want.position);
        EXPECT_EQ(got.interval, c.want.interval);
        EXPECT_EQ(got.screen, c.want.screen);
    }
}

TEST(CursorAccept, TypedPositions)
{
    struct Case {
        const char* left;
        const char* right;
        const char* interval;
        char modified;
        bool lockInterval;
        bool logAxis;
        const char* error;
        double left1;
        double right1;
        bool firstActive1;
    } cases[] = {
        {"5", "2", "-3", 'l', false, false, "", 2, 5, false},  // swapped: the other cursor active
        {"3", "0", "1", 'l', true, false, "", 3, 4, true},     // the interval kept
        {"0", "3", "1", 'r', true, false, "", 2, 3, true},
        {"0", "3", "1", 'i', false, false, "", 2, 3, true},  // the active first cursor moves
        {"0", "3", "1", 'x', false, true, "Negative or zero cursor frequency not allowed", 0, 0, true},
        {"nosuch", "3", "1", 'l', false, false, "Invalid value\n", 0, 0, true},
        {"1", "1e308*10", "1", 'r', false, false, "Infinite value not allowed", 0, 0, true},
    };
    // With the interval locked, the edited cursor stays and the other follows: left 3 with
    // interval 1 gives right 4 whatever its text says, and right 3 gives left 2. Typing the
    // interval unlocked moves the active cursor, here the left one, to 3 - 1 = 2. Texts are
    // evaluated as expressions, so 1e308*10 becomes infinite.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.left) + " " + c.right + " " + c.interval);
        CDoc doc;
        cursoraccept::SLocks locks;
        locks.interval = c.lockInterval;
        // No accepted row expects -1, so finding it in out.left after a failure shows that the
        // result was left untouched.
        const cursoraccept::SCursors stored{-1, -1, true};
        cursoraccept::SCursors out = stored;
        AnsiString error;
        const bool ok = cursoraccept::AcceptCursors(cursoraccept_test::Typed(c.left, c.right, c.interval, c.modified),
                                                    locks, stored, c.logAxis, doc, out, error);
        const std::string want = c.error;
        EXPECT_EQ(ok, want.empty()) << error.str();
        if (!ok) {
            // Only the beginning of the message is compared, so further text may follow the
            // expected part.
            EXPECT_EQ(error.str().rfind(want, 0), 0u) << error.str();
            EXPECT_EQ(out.left, -1);
            continue;
        }
        EXPECT_EQ(out.left, c.left1);
        EXPECT_EQ(out.right, c.right1);
        EXPECT_EQ(out.firstActive, c.firstActive1);
    }
}

TEST(CursorAccept, TheTenMovesNeedTheirSelectionAndNoLock)
{
    cursoraccept::SMoveState free;
    free.bound = true;
    for (int tag = 0; tag < 10; ++tag) {
        SCOPED_TRACE(tag);
        const bool perTrace = tag < 8;
        for (int selected : {0, 1, 2}) {
            // Each pass starts from a fresh copy, and one lock is taken off before the other is
            // set, so that each is shown to refuse the move alone.
            cursoraccept::SMoveState s = free;
            s.selectedTraces = selected;
            EXPECT_EQ(cursoraccept::CanMoveCursors(tag, s), perTrace ? selected == 1 : true);
            s.positionLocked = true;
            EXPECT_FALSE(cursoraccept::CanMoveCursors(tag, s));
            s.positionLocked = false;
            s.screenLocked = true;
            EXPECT_FALSE(cursoraccept::CanMoveCursors(tag, s));
        }
        cursoraccept::SMoveState s = free;
        // One selected trace satisfies all ten tags, which leaves the running script as the only
        // reason to refuse.
        s.selectedTraces = 1;
        s.scriptRunning = true;
        EXPECT_FALSE(cursoraccept::CanMoveCursors(tag, s));
    }
    EXPECT_FALSE(cursoraccept::CanMoveCursors(10, free));
    cursoraccept::SMoveState tran = free;
    tran.selectedTraces = 1;
    tran.tranRun = true;
    for (int tag = 0; tag < 10; ++tag)
        EXPECT_EQ(cursoraccept::CanMoveCursors(tag, tran), tag != 6 && tag != 7) << "unity gain is the AC run's";
}
