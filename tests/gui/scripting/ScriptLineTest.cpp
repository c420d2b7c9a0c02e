/*
 * Checks how a script line is cut into word and arguments, how words are looked up, which tests a
 * command word passes before it may run, and when a trace query is too long. The checks are tables
 * of cases that call plain functions, so no window or document is needed. For the word tests,
 * Outcome folds the three ways TestCommandWord can end into one text that a table row can compare.
 */
#include "CommandWords.h"
#include "ScriptLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace script_line_test {

// The outcome of the word tests as one text: "go on", "reply: ..." or
// "fails: ...".
std::string Outcome(const char* word, int mode, bool doc, bool running, bool allowRun = false)
{
    // An unknown word becomes a text of its own, so a misspelled table row fails as a mismatch and
    // not through a null pointer.
    const SCommandWord* w = FindCommandWord(word);
    if (!w)
        return "no word";
    AnsiString reply;
    try {
        // The running state is passed as a callback, so this also checks the order: the document
        // must have been tested before the callback is called.
        const auto isRunning = [&] {
            EXPECT_TRUE(doc) << word << ": running asked without a document";
            return running;
        };
        // True means the word was already answered through reply, and false means the caller goes
        // on to execute it. A refusal arrives as an exception.
        if (TestCommandWord(*w, mode, doc, isRunning, allowRun, reply))
            return "reply: " + reply.str();
        return "go on";
    } catch (const std::runtime_error& e) {
        return std::string("fails: ") + e.what();
    }
}

}  // namespace script_line_test

TEST(ScriptLine, WordAndArgumentsSplitAlike)
{
    // One pair of brackets or quotes around the arguments is dropped together with the outer
    // blanks, but a lone "(" stays. "R1.R=2k" has no blank, so all of it is the word. In "x =
    // (1+2)" the word ends at the blank, and the brackets stay because the arguments begin with
    // "=".
    const struct {
        const char* line;
        bool word;
        const char* name;
        const char* args;
    } cases[] = {
        {"TRAN(1m)", true, "TRAN", "1m"},
        {"tran 1m", true, "tran", "1m"},
        {"Tran \"1m\"", true, "Tran", "1m"},
        {"  tran ( 10m, 1u )  ", true, "tran", "10m, 1u"},
        {"tran 10m, 1u", true, "tran", "10m, 1u"},
        {"tran(\"10m, 1u\")", true, "tran", "10m, 1u"},
        {"store \"a b\"", true, "store", "a b"},
        {"ready", true, "ready", ""},
        {"tran (", true, "tran", "("},
        {"R1.R=2k", true, "R1.R=2k", ""},
        {"x = (1+2)", true, "x", "= (1+2)"},
        {"   ", false, "", ""},
        {"", false, "", ""},
    };
    for (const auto& c : cases) {
        // Both outputs start with a wrong text, so the rows that expect "" prove that they are
        // overwritten, also when the result is false.
        AnsiString word = "stale", args = "stale";
        EXPECT_EQ(SplitCommandLine(c.line, word, args), c.word) << c.line;
        EXPECT_EQ(word, c.name) << c.line;
        EXPECT_EQ(args, c.args) << c.line;
    }
}

TEST(ScriptLine, WordTableHoldsEveryWordInOrder)
{
    // A word added to the table or removed from it needs a new count here.
    ASSERT_EQ(CommandWordCount(), 46);
    EXPECT_STREQ(CommandWordAt(0).word, "logdata");
    EXPECT_STREQ(CommandWordAt(CommandWordCount() - 1).word, "show");
    // This compares pointers: both spellings must lead to the same table entry, not just to equal
    // texts.
    EXPECT_EQ(FindCommandWord("TrAn"), FindCommandWord("tran"));
    EXPECT_STREQ(FindCommandWord("SCOPE.WG.SOURCE")->word, "scope.wg.source");
    // A word that only begins like an entry is not a match.
    EXPECT_EQ(FindCommandWord("tranx"), nullptr);
    EXPECT_EQ(FindCommandWord("R1.R"), nullptr);
}

TEST(ScriptLine, ModeDocumentAndRunTestsComeInThatOrder)
{
    using script_line_test::Outcome;
    // Where several tests would fail, the text shows which came first: "logdata" on the console
    // without a document reports the mode, and "tran" without a document reports the document.
    // "close" without a document is a reply, not a failure, and "cmd" from a remote caller passes
    // in the row that sets allowRun.
    const struct {
        const char* word;
        int mode;
        bool doc;
        bool running;
        bool allowRun;
        const char* outcome;
    } cases[] = {
        {"logdata", cmConsole, false, false, false, "fails: Command 'logdata' not allowed"},
        {"logdata", cmRemote, true, true, false, "fails: Command 'logdata' not allowed"},
        {"logdata", cmScript, false, false, false, "fails: No active document"},
        {"logdata", cmScript, true, true, false, "fails: Simulation is running"},
        {"logdata", cmScript, true, false, false, "go on"},
        {"sleep", cmRemote, false, false, false, "fails: Command 'sleep' is not allowed"},
        {"sleep", cmScript, false, false, false, "go on"},
        {"pause", cmScript, true, false, false, "fails: Command 'pause' not allowed"},
        {"pause", cmConsole, false, false, false, "fails: No active document"},
        {"pause", cmRemote, true, true, false, "go on"},
        {"ready", cmScript, true, false, false, "fails: Command 'ready' not allowed"},
        {"ready", cmRemote, true, true, false, "reply: 0"},
        {"ready", cmConsole, true, false, false, "go on"},
        {"close", cmConsole, false, false, false, "reply: No active document"},
        {"close", cmScript, true, true, false, "fails: Simulation is running"},
        {"clear", cmConsole, false, false, false, "fails: No document"},
        {"display", cmScript, false, false, false, "fails: No document"},
        {"silent", cmScript, true, true, false, "go on"},
        {"tran", cmConsole, false, false, false, "fails: No active document"},
        {"tran", cmScript, true, true, false, "fails: Simulation is running"},
        {"stop", cmRemote, true, true, false, "go on"},
        {"exit", cmRemote, false, false, false, "go on"},
        {"open", cmConsole, false, false, false, "go on"},
        {"cmd", cmRemote, false, false, false, "fails: Command 'cmd' is not allowed"},
        {"cmd", cmRemote, true, true, true, "go on"},
        {"cmd", cmConsole, false, false, false, "go on"},
        {"cmd", cmScript, false, false, false, "go on"},
        {"scope.get", cmRemote, false, false, false, "go on"},
        {"show", cmConsole, true, true, false, "fails: Simulation is running"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Outcome(c.word, c.mode, c.doc, c.running, c.allowRun), c.outcome)
            << c.word << " in mode " << c.mode;
}

TEST(ScriptLine, TraceQueriesAreBoundedForRemoteCallers)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // From 0 to 1 by 1e-4 gives one value more than 10 000 and is refused, while 0 to 0.999 gives
    // 9991 and passes. Infinite or NaN input counts as too long. A falling range with a negative
    // step is counted as well: 1, 0.5, 0.
    const struct {
        double from, to, step;
        bool tooLong;
    } cases[] = {
        {0, 1, 1e-4, true},       // 10 001 values
        {0, 0.999, 1e-4, false},
        {0, 1, 0.01, false},
        {0, 1e9, 1e-9, true},
        {0, inf, 1, true},
        {0, 1, nan, true},
        {0, 1, inf, true},
        {0, 1, 0, false},  // one value
        {1, 0, -0.5, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TraceQueryTooLong(c.from, c.to, c.step), c.tooLong) << c.from << " " << c.to << " " << c.step;
}
