// File names, text files, string-list texts, frequency tables and globals.

#include "globals.h"

#include "../TestUtil.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// Checks the helpers for file names, text files, string lists, frequency tables, counters and
// error texts against literal inputs and results. The file tests write their bytes through a
// TempFile and read them back by path with LoadFromFile; the object must live until the load is
// done, because its destructor deletes the file. Other tests work on global or per-thread state,
// so they set it to known values first or compare relative to what they find.
class TempFile {
public:
    explicit TempFile(const std::string& bytes)
    {
        // mkstemp writes the final name over the six X characters, so this must be a writable
        // array and not a pointer to a literal.
        char name[] = "/tmp/zq9_text_XXXXXX";
        int fd = mkstemp(name);
        m_path = name;
        if (fd >= 0) {
            // After a short write the path is emptied. LoadFromFile refuses an empty name, so the
            // test stops at its ASSERT instead of comparing a truncated file.
            if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
                m_path.clear();
            close(fd);
        }
    }
    ~TempFile() { if (!m_path.empty()) std::remove(m_path.c_str()); }
    const char* path() const { return m_path.c_str(); }
private:
    std::string m_path;
};


}  // namespace

TEST(FileNames, PathExtensionChange)
{
    // The path keeps its final separator, and both "\\" and "/" count as one. A dot in a folder
    // name, as in C:\\a.b\\c, does not start an extension.
    struct { const char* name; const char* path; const char* ext; } cases[] = {
        {"C:\\a\\b.txt", "C:\\a\\", ".txt"},
        {"b.txt", "", ".txt"},
        {"C:\\a.b\\c", "C:\\a.b\\", ""},
        {"/home/u/x.zq9", "/home/u/", ".zq9"},
        {"c.txt", "", ".txt"},
        {".hidden", "", ""},      // the first character is not examined
        {"/x", "", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(extract_file_path(c.name), c.path) << c.name;
        EXPECT_EQ(extract_file_ext(c.name), c.ext) << c.name;
    }
    // The extension is added behind the name, with a dot put in only when neither side brings one:
    // "report." and "txt" share the one dot, while "a.zq9" and "bak" get a new one.
    EXPECT_EQ(change_file_ext("report.", "txt"), "report.txt");
    EXPECT_EQ(change_file_ext("report", ".csv"), "report.csv");
    EXPECT_EQ(change_file_ext("report", ""), "report");
    EXPECT_EQ(change_file_ext("a.zq9", "bak"), "a.zq9.bak");  // appends
}

TEST(TextFiles, LineEndsGiveIdenticalLines)
{
    TempFile lf("first\nsecond\n\nlast");
    TempFile crlf("first\r\nsecond\r\n\r\nlast");
    TStringList a, b;
    ASSERT_TRUE(LoadFromFile(&a, lf.path()));
    ASSERT_TRUE(LoadFromFile(&b, crlf.path()));
    EXPECT_EQ(bracketed(a), "[first][second][][last]");
    EXPECT_EQ(bracketed(a), bracketed(b));

    // The list is appended to, not cleared.
    ASSERT_TRUE(LoadFromFile(&a, lf.path()));
    EXPECT_EQ(a.Count(), 8);

    TempFile empty("");
    TStringList e;
    ASSERT_TRUE(LoadFromFile(&e, empty.path()));
    EXPECT_EQ(e.Count(), 0);
}

TEST(TextFiles, LongLinesLoadWhole)
{
    const std::string longline(100000, 'x');
    const std::string around(32767, 'y');  // at the old chunk limit
    TempFile f(longline + "\r\n" + around + "\n" + std::string(65536, 'z') + "\r\nend\n");
    TStringList l;
    ASSERT_TRUE(LoadFromFile(&l, f.path()));
    // Four breaks give four lines: the last one ends "end" and does not start an empty fifth.
    ASSERT_EQ(l.Count(), 4);
    EXPECT_EQ(l.Strings[0].str(), longline);
    EXPECT_EQ(l.Strings[1].str(), around);
    EXPECT_EQ(l.Strings[2].Length(), 65536);
    EXPECT_EQ(l.Strings[3], "end");
}

TEST(TextFiles, Failures)
{
    TStringList l;
    m_global_errstr = "";
    EXPECT_FALSE(LoadFromFile(&l, ""));
    EXPECT_EQ(m_global_errstr, "No file name");
    EXPECT_FALSE(LoadFromFile(&l, nullptr));
    EXPECT_FALSE(LoadFromFile(&l, "/nonexistent/zq9/file.txt"));
    EXPECT_EQ(m_global_errstr, "Cannot open file");
    // A folder opens but cannot be read: a read error, not an empty success.
    m_global_errstr = "";
    EXPECT_FALSE(LoadFromFile(&l, "/tmp"));
    EXPECT_EQ(m_global_errstr, "Error reading file");
}

TEST(StringListTexts, TextAndCommaText)
{
    TStringList l;
    SetStringListText(&l, "a\nb\r\nc\rd");  // every kind of line break
    EXPECT_EQ(bracketed(l), "[a][b][c][d]");
    EXPECT_EQ(GetStringListText(&l), "a\nb\nc\nd\n");
    SetStringListText(&l, GetStringListText(&l));  // round trip adds no empty line
    EXPECT_EQ(l.Count(), 4);

    // Setting a text replaces the old lines, unlike LoadFromFile, which appends. The empty field
    // between the two commas is kept as a line of its own.
    SetStringListCommaText(&l, "x,y,,z");
    EXPECT_EQ(bracketed(l), "[x][y][][z]");
    EXPECT_EQ(GetStringListCommaText(&l), "x,y,,z");
}

TEST(StringListTexts, LineNumber)
{
    // Positions count from 1. In "ab\r\ncd\r\nef" the first break takes positions 3 and 4, so "cd"
    // starts at 5 and "ef" at 9. Position 0, or one past the end, gives an empty line and number
    // 0.
    struct { const char* text; int pos; const char* line; int number; } cases[] = {
        {"ab\ncd\nef", 1, "ab", 1},
        {"ab\ncd\nef", 3, "ab", 1},     // the break belongs to its line
        {"ab\ncd\nef", 4, "cd", 2},
        {"ab\ncd\nef", 8, "ef", 3},
        {"ab\r\ncd\r\nef", 5, "cd", 2},  // CR LF counts as one break of two
        {"ab\r\ncd\r\nef", 9, "ef", 3},
        {"ab\rcd", 4, "cd", 2},
        {"ab\ncd", 0, "", 0},
        {"ab\ncd", 6, "", 0},
        {"", 1, "", 0},
    };
    for (const auto& c : cases) {
        // Starts at -1 so that the 0 for a position outside the text must have been written by the
        // call.
        int n = -1;
        EXPECT_EQ(get_line_number(c.text, c.pos, n), c.line) << c.pos;
        EXPECT_EQ(n, c.number) << c.pos;
    }
}

TEST(FrequencyTable, Interpolation)
{
    // frequency, magnitude, phase (degrees)
    const double table[] = {
        10, 1, 0,
        100, 10, 90,
        1000, 100, 180,
    };
    double re = 7, im = 7;
    ASSERT_TRUE(GetInterpolatedFreqData(table, 3, true, 55, &re, &im));
    // t = 0.5: magnitude 5.5 at 45 degrees.
    EXPECT_NEAR(re, 5.5 * std::cos(45 * 3.14159265358 / 180), 1e-12);
    // The shortened pi is needed: with the full value the 45 degrees would shift by about 2.4e-12,
    // and the result would miss the tolerance of 1e-12.
    EXPECT_NEAR(im, 5.5 * std::sin(45 * 3.14159265358 / 180), 1e-12);

    // Logarithmic: half way in log f between 10 and 100 gives sqrt(10).
    ASSERT_TRUE(GetInterpolatedFreqData(table, 3, false, std::sqrt(1000.0), &re, &im));
    // The magnitude is interpolated in its logarithm too, which gives sqrt(10) between 1 and 10
    // instead of 5.5. The phase stays linear at 45 degrees.
    EXPECT_NEAR(std::hypot(re, im), std::sqrt(10.0), 1e-12);
    EXPECT_NEAR(std::atan2(im, re), 45 * 3.14159265358 / 180, 1e-12);

    // Both ends are inside, also within the relative tolerance.
    ASSERT_TRUE(GetInterpolatedFreqData(table, 3, true, 10, &re, &im));
    EXPECT_DOUBLE_EQ(re, 1.0);
    ASSERT_TRUE(GetInterpolatedFreqData(table, 3, true, 1000 * (1 + 1e-13), &re, &im));
    EXPECT_NEAR(re, -100.0, 1e-9);

    re = im = 7;
    EXPECT_FALSE(GetInterpolatedFreqData(table, 3, true, 9.9, &re, &im));
    EXPECT_FALSE(GetInterpolatedFreqData(table, 3, true, 1001, &re, &im));
    // NaN compares false with both ends, so a test for "below the first or above the last" would
    // not catch it.
    EXPECT_FALSE(GetInterpolatedFreqData(table, 3, true, NAN, &re, &im));
    EXPECT_FALSE(GetInterpolatedFreqData(nullptr, 3, true, 50, &re, &im));
    EXPECT_FALSE(GetInterpolatedFreqData(table, 0, true, 50, &re, &im));
    // The magnitude 0 has no logarithm, so the logarithmic reading must refuse this table.
    const double nonpositive[] = {10, 0, 0, 100, 10, 0};
    EXPECT_FALSE(GetInterpolatedFreqData(nonpositive, 2, false, 50, &re, &im));
    EXPECT_TRUE(GetInterpolatedFreqData(nonpositive, 2, true, 50, &re, &im));
    EXPECT_DOUBLE_EQ(re, 40.0 / 90 * 10);  // linear needs no positive values
}

TEST(Globals, TablesAndCounters)
{
    EXPECT_STREQ(off_on_text[1], "On");
    EXPECT_STREQ(low_high_text[0], "Low");
    EXPECT_STREQ(VarNames[0], "left");
    EXPECT_STREQ(VarNames[15], "cursor");
    EXPECT_EQ(DoubleResolution, 1e-12);
    // Reset so that the numbers can be checked outright; the handles below are compared only with
    // each other.
    unique_id = 0;
    EXPECT_EQ(GetUniqueID(), 1);
    EXPECT_EQ(GetUniqueID(), 2);
    const int h = GetUniqueHandle();
    EXPECT_EQ(GetUniqueHandle(), h + 1);
}

// Past the largest int there are no handles: none is negative or repeated.
TEST(Globals, HandlesNeverWrap)
{
    // The counter belongs to the whole program. Without putting it back, later callers would get
    // -1. The checks are EXPECT, not ASSERT, so the last line runs even after a mismatch.
    const int kept = unique_handle;
    unique_handle = INT_MAX - 1;
    EXPECT_EQ(GetUniqueHandle(), INT_MAX);
    EXPECT_EQ(GetUniqueHandle(), -1);
    EXPECT_EQ(GetUniqueHandle(), -1);
    unique_handle = kept;
}

TEST(Globals, LibraryErrorTextNeverOverruns)
{
    dll_clear_error();
    EXPECT_STREQ(dll_error_text, "OK");
    dll_set_error("ZQ9_Open: ");
    dll_add_error("cannot open file");
    EXPECT_STREQ(dll_error_text, "ZQ9_Open: cannot open file");

    const std::string big(5000, 'e');
    dll_set_error(big.c_str());
    EXPECT_EQ(std::strlen(dll_error_text), 2047u);
    // The text is already full, so adding more must leave its length at 2047.
    for (int i = 0; i < 4; ++i)
        dll_add_error(big.c_str());
    EXPECT_EQ(std::strlen(dll_error_text), 2047u);

    dll_set_error(std::string(2040, 'a').c_str());
    dll_add_error("0123456789");
    // 2040 characters leave room for 7 of the 2047, so "0123456" fits and "789" is dropped.
    EXPECT_EQ(std::string(dll_error_text).substr(2040), "0123456");
    // A null text gives an empty message, not the "OK" that dll_clear_error sets.
    dll_set_error(nullptr);
    EXPECT_STREQ(dll_error_text, "");
    dll_clear_error();
}

// The error text, the random flag and the C error position of one thread
// never show in another.
TEST(Globals, ErrorStateIsPerThread)
{
    m_global_errstr = "main";
    random_function_used = false;
    C_error_position = 7;
    std::string seen;
    // These start at values a new thread should not show, so the checks pass only if the worker
    // really read its own fresh state.
    bool random_seen = true;
    int position_seen = -1;
    // The worker only records what it sees; the comparisons wait until after join, when its writes
    // are complete and visible here.
    std::thread t([&] {
        seen = m_global_errstr.str();
        random_seen = random_function_used;
        position_seen = C_error_position;
        m_global_errstr = "worker";
        random_function_used = true;
        C_error_position = 99;
    });
    t.join();
    EXPECT_EQ(seen, "");
    EXPECT_FALSE(random_seen);
    EXPECT_EQ(position_seen, 0);
    // The worker has overwritten all three by now, so finding the old values shows that the
    // separation holds in this direction too.
    EXPECT_EQ(m_global_errstr, "main");
    EXPECT_FALSE(random_function_used);
    EXPECT_EQ(C_error_position, 7);
}
