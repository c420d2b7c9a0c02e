/*
 * Checks the text side of remote requests: splitting a line into items, decoding them, finding or
 * refusing the command, forming the reply, and looking up traces and stored runs. Tables of input
 * and expected result drive the larger tests. The number and trace lookups report failure through
 * a global error text, so Number and Found clear it before each call and turn it into a "fails: "
 * string. SFiveTraces supplies the traces for the two lookup tests.
 */
#include "RemoteFrame.h"

#include "Trace.h"
#include "Traces.h"
#include "Tran.h"
#include "globals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace remote_frame_test {

// A number argument's value, or "fails: " and the error text.
std::string Number(const char* text)
{
    // The error text is global and outlives a call, so it is cleared first; otherwise a failure
    // could carry the words of an earlier one.
    dll_set_error("");
    double value = 0;
    if (!GetHTTPNumber(text, value))
        return std::string("fails: ") + dll_error_text;
    return DoubleToStr(value).str();
}

// The lookup's result as its list index, or "fails: " and the error text.
std::string Found(CTraces* traces, const std::string& text)
{
    dll_set_error("");
    CTrace* t = FindHTTPTrace(traces, text.c_str());
    if (!t)
        return std::string("fails: ") + dll_error_text;
    return std::to_string(traces->IndexOfTrace(t));
}

// A run data store of five traces with the handles 101 ... 105, named
// t0 ... t4 unless names says otherwise.
struct SFiveTraces {
    CTran tran{nullptr, true};
    explicit SFiveTraces(const std::vector<const char*>& names = {})
    {
        for (int i = 0; i < 5; ++i) {
            auto* t = new CTrace(tran.m_traces);
            // Handles start at 101 so that none equals an index from 0 to 4, which lets a test
            // tell the two kinds of lookup apart.
            t->m_handle = 101 + i;
            // For a missing name, c_str() points into a temporary string that dies at the end of
            // this statement, so the text has to be taken over here.
            t->m_name = i < static_cast<int>(names.size()) ? names[static_cast<size_t>(i)] : ("t" + std::to_string(i)).c_str();
            tran.m_traces->Add(t);
        }
    }
};

}  // namespace remote_frame_test

TEST(RemoteFrame, ArgumentsDecodeHexPairs)
{
    // Pairs are decoded only after a 0x or 0X prefix, and a lone digit leaves the item as it came.
    // For 0x4g the sum is 4 * 16 + 255 = 319, cut to 63, a question mark; for 0xg4 it is 4084, cut
    // to 244.
    struct Case {
        const char* item;
        std::string text;
    } cases[] = {
        {"0x41", "A"},
        {"0x4", "0x4"},
        {"0x", ""},
        {"0X4142", "AB"},
        {"0x4131", "A1"},
        {"0x5", "0x5"},
        {"A1", "A1"},
        {"0x312c32", "1,2"},
        {"0x6a3d09", "j=\t"},
        // A non-hex character is 255 in its half, cut to 8 bits.
        {"0x4g", std::string(1, static_cast<char>((4 * 16 + 255) & 0xFF))},
        {"0xg4", std::string(1, static_cast<char>((255 * 16 + 4) & 0xFF))},
        // Zero bytes add nothing.
        {"0x410042", "AB"},
        {"0x00", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RemoteDecode(c.item).str(), c.text) << c.item;
}

TEST(RemoteFrame, NumbersAndWholeNumbers)
{
    using remote_frame_test::Number;
    // A leading number is enough, so 1k gives 1, and hex is decoded before parsing: 0x312e35
    // becomes 1.5. 1e999 overflows a double and is refused like inf. The empty argument has its
    // own message, but 0x, which decodes to nothing, gets the format message.
    struct Case {
        const char* text;
        const char* result;
    } cases[] = {
        {"1k", "1"},
        {"2.5abc", "2.5"},
        {"-1e-3", "-0.001"},
        {"0x312e35", "1.5"},
        {"inf", "fails: invalid value format"},
        {"-inf", "fails: invalid value format"},
        {"nan", "fails: invalid value format"},
        {"1e999", "fails: invalid value format"},
        {"abc", "fails: invalid value format"},
        {"0x", "fails: invalid value format"},
        {"", "fails: invalid value"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Number(c.text), c.result) << c.text;

    // Unlike above, the whole text must be a number that fits an int; the other texts give the
    // fallback 7, which no valid case uses. The lowest int is written as a subtraction because
    // 2147483648 is no int literal.
    struct IntCase {
        const char* text;
        int value;
    } ints[] = {
        {"12", 12}, {"-3", -3}, {"+4", 4}, {"", 7}, {"-", 7}, {"3abc", 7}, {" 3", 7}, {"2.5", 7},
        {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1}, {"2147483648", 7}, {"99999999999999999999", 7},
    };
    for (const IntCase& c : ints)
        EXPECT_EQ(RemoteInt(c.text, 7), c.value) << c.text;
}

TEST(RemoteFrame, RepliesNeverEndWithAComma)
{
    EXPECT_EQ(FormatHTTPReply(0, "").str(), "0");
    EXPECT_EQ(FormatHTTPReply(-1, "").str(), "-1");
    EXPECT_EQ(FormatHTTPReply(12, "a,b").str(), "12,a,b");
    // RemoteErrorReply takes its words from the global error text, so this check needs it empty.
    dll_set_error("");
    EXPECT_EQ(RemoteErrorReply().str(), "-1");
    dll_add_error("trace not found");
    EXPECT_EQ(RemoteErrorReply().str(), "-1,trace not found");
    EXPECT_EQ(RemoteInfo().str(), "0,Version 3.0.1.1, Date 12/16/2026");
}

TEST(RemoteFrame, LinesSplitOutsideBracketsAndQuotes)
{
    // A tab separates items just as a comma does, which makes x an item of its own. Raw keeps the
    // blank after 2k, and NameValue trims it.
    const CRemoteLine line("ZQ9_SetParam,R1.R = 2k ,\"a,b\",f(1,2)\tx,0x6e3d31");
    ASSERT_EQ(line.Count(), 6);
    EXPECT_EQ(line.Raw(0).str(), "ZQ9_SetParam");
    EXPECT_EQ(line.Raw(1).str(), "R1.R = 2k ");
    EXPECT_EQ(line.Raw(2).str(), "\"a,b\"");
    EXPECT_EQ(line.Raw(3).str(), "f(1,2)");
    EXPECT_EQ(line.Raw(4).str(), "x");
    EXPECT_EQ(line.Raw(9).str(), "");
    AnsiString name, value;
    line.NameValue(1, name, value);
    EXPECT_EQ(name.str(), "R1.R");
    EXPECT_EQ(value.str(), "2k");
    // A hex item is one text: its "=" is no separator.
    line.NameValue(5, name, value);
    EXPECT_EQ(name.str(), "");
    EXPECT_EQ(line.Arg(5).str(), "n=1");
    const CRemoteLine both("x,n=0x312c32");
    both.NameValue(1, name, value);
    EXPECT_EQ(value.str(), "1,2");
    EXPECT_EQ(CRemoteLine("").Count(), 0);
    EXPECT_EQ(CRemoteLine("  ").Count(), 0);
}

TEST(RemoteFrame, TheTableHoldsEveryNameOnce)
{
    const std::vector<SRemoteCommand>& rows = RemoteCommands();
    ASSERT_EQ(rows.size(), 35u);
    std::set<std::string> names;
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(static_cast<size_t>(rows[i].row), i + 1);
        for (const char* n : rows[i].names)
            if (n) {
                // The set tells names apart by case but the lookup does not, so two names
                // differing only in case would fail the row or variant check below.
                EXPECT_TRUE(names.insert(n).second) << n;
                int variant = -1;
                EXPECT_EQ(FindRemoteCommand(n, variant), &rows[i]) << n;
                EXPECT_EQ(rows[i].names[variant], std::string(n));
            }
    }
    EXPECT_EQ(names.size(), 50u);
    int variant = -1;
    EXPECT_EQ(FindRemoteCommand("zq9_getinfo", variant), &rows[0]);
    EXPECT_EQ(FindRemoteCommand("ZQ9_GETACTRACE", variant)->row, rrGetTrace);
    EXPECT_EQ(variant, 1);
    EXPECT_EQ(FindRemoteCommand("ZQ9_GetInfo ", variant), nullptr);
    EXPECT_EQ(FindRemoteCommand("ZQ9_", variant), nullptr);
}

TEST(RemoteFrame, RefusalsComeInTheirOrder)
{
    int asked = 0;
    const auto running = [&asked] {
        ++asked;
        return true;
    };
    const auto idle = [] { return false; };
    int v = 0;
    const SRemoteCommand& info = *FindRemoteCommand("ZQ9_GetInfo", v);
    const SRemoteCommand& save = *FindRemoteCommand("ZQ9_Save", v);
    const SRemoteCommand& trace = *FindRemoteCommand("ZQ9_GetTrace", v);
    const SRemoteCommand& pause = *FindRemoteCommand("ZQ9_Pause", v);
    EXPECT_EQ(RemoteRefusal(info, false, running).str(), "");
    EXPECT_EQ(RemoteRefusal(save, false, running).str(), "-1,no active document");
    // The document check comes first: the running callback has not been called for either command
    // so far.
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(RemoteRefusal(save, true, running).str(), "-1,simulation is running");
    EXPECT_EQ(RemoteRefusal(save, true, idle).str(), "");
    EXPECT_EQ(RemoteRefusal(trace, true, running).str(), "");
    EXPECT_EQ(RemoteRefusal(pause, true, idle).str(), "-1,simulation not running");
    EXPECT_EQ(RemoteRefusal(pause, true, running).str(), "");
}

TEST(RemoteFrame, TracesByNameThenIndexThenHandle)
{
    using remote_frame_test::Found;
    remote_frame_test::SFiveTraces five({"a", "b", "c", "d", "3"});
    CTraces* traces = five.tran.m_traces;
    // A name match wins, then a plain number is an index, and a negative number is a negated
    // handle: -102 finds handle 102 at index 1, whereas 102 is an index out of range. -2147483648
    // has no positive int counterpart and must simply miss.
    struct Case {
        std::string text;
        std::string found;
    } cases[] = {
        // The trace named 3 before the trace at index 3.
        {"3", "4"},
        {"0", "0"},
        {"c", "2"},
        {"C", "fails: trace not found"},
        {"-102", "1"},
        {"-105", "4"},
        {"102", "fails: trace not found"},
        {"5", "fails: trace not found"},
        {"-2147483648", "fails: trace not found"},
        {"", "fails: trace not found"},
        // A name from the request longer than the error text.
        {std::string(10000, 'x'), "fails: trace not found"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Found(traces, c.text), c.found) << c.text.substr(0, 20);
    traces->At(4)->m_name = "e";
    EXPECT_EQ(Found(traces, "3"), "3");
    EXPECT_EQ(FindHTTPTrace(nullptr, "0"), nullptr);
}

TEST(RemoteFrame, StoredRunsByIndex)
{
    remote_frame_test::SFiveTraces five;
    CTran& tran = five.tran;
    for (int id : {0, 4, 9})
        tran.AddStorage(new SStorage{id, "run"});
    const CTrace* trace = tran.m_traces->At(0);
    // The index counts the runs with a nonzero id: 0 gives id 4 and 1 gives id 9, while -1 and x
    // give id 0. Index 2 is past the end.
    struct Case {
        const char* value;
        bool ok;
        int id;
        const char* message;
    } cases[] = {
        {"0", true, 4, ""},
        {"1", true, 9, ""},
        {"-1", true, 0, ""},
        {"x", true, 0, ""},
        {"2", false, 0, "storage not found"},
        {"", false, 0, "invalid value"},
    };
    for (const Case& c : cases) {
        int id = -7;
        AnsiString message;
        EXPECT_EQ(RemoteStorageId(&tran, trace, c.value, id, message), c.ok) << c.value;
        EXPECT_EQ(message.str(), c.message) << c.value;
        if (c.ok) {
            EXPECT_EQ(id, c.id) << c.value;
        }
    }
}
