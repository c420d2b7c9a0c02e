// The engine's string and list classes, including the behaviours that differ
// between the library build and the program build (ZQ9_PROGRAM_BUILD).

#include "AnsiString.h"
#include "TList.h"
#include "TStringList.h"
#include "Types.h"

#include "../TestUtil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

// Positions count from one, so Pos can return 0 for "not found", and SubString shortens a count
// that runs past the end.
TEST(AnsiString, IndexingAndSubString)
{
    AnsiString s("hello");
    EXPECT_EQ(s[1], 'h');
    EXPECT_EQ(s[5], 'o');
    EXPECT_EQ(s.SubString(2, 3), "ell");
    EXPECT_EQ(s.SubString(4, 100), "lo");    // fewer at the end
    EXPECT_EQ(s.SubString(6, 1), "");        // one past the end
    EXPECT_EQ(s.Pos("ll"), 3);
    EXPECT_EQ(s.Pos("x"), 0);
    EXPECT_EQ(*s.AnsiLastChar(), 'o');
    EXPECT_EQ(AnsiString().AnsiLastChar(), nullptr);
    // The length is given, so the constructor does not stop at the NUL: 'a', NUL and 'b' count as
    // 3.
    EXPECT_EQ(AnsiString("a\0b", 3).Length(), 3);  // NUL kept
}

// Trim strips only blanks in the library build. The program build also strips tabs and line ends,
// but in both a character between two others stays.
TEST(AnsiString, TrimByBuild)
{
    EXPECT_EQ(AnsiString("   ").Trim(), "");
    EXPECT_EQ(AnsiString(" a b ").Trim(), "a b");
#ifdef ZQ9_PROGRAM_BUILD
    EXPECT_EQ(AnsiString("\t\r\n a\tb \r\n").Trim(), "a\tb");
#else
    EXPECT_EQ(AnsiString("\t a \n").Trim(), "\t a \n");
#endif
}

// The number at the start is read and the rest ignored. Without a digit, as in a lone minus, ToInt
// gives 0 and ToIntDef its argument.
TEST(AnsiString, ToInt)
{
    EXPECT_EQ(AnsiString("12abc").ToInt(), 12);
    EXPECT_EQ(AnsiString("  -42").ToInt(), -42);
    EXPECT_EQ(AnsiString("abc").ToInt(), 0);
    EXPECT_EQ(AnsiString("xyz").ToIntDef(7), 7);
    EXPECT_EQ(AnsiString("-").ToIntDef(7), 7);
    EXPECT_EQ(AnsiString("99999999999999").ToInt(), 2147483647);  // saturates
}

TEST(AnsiString, EditsAndFormatting)
{
    AnsiString s("abcdef");
    // Taking 2 characters from position 2 of "abcdef" removes "bc"; Insert then puts "XY" in front
    // of position 2.
    s.Delete(2, 2);
    EXPECT_EQ(s, "adef");
    s.Insert("XY", 2);
    EXPECT_EQ(s, "aXYdef");
    EXPECT_EQ(AnsiString("AbC").AnsiCompareIC("aBc"), 0);
    EXPECT_LT(AnsiString("abc").AnsiCompareIC("abd"), 0);
    AnsiString f;
    f.sprintf("%d:%.2f", 3, 1.5);
    f.cat_sprintf("/%s", std::string(300, 'x').c_str());  // longer than the stack buffer
    EXPECT_EQ(f.SubString(1, 8), "3:1.50/x");
    // "3:1.50" has 6 characters, the slash is 1 and the text 300, together 307.
    EXPECT_EQ(f.Length(), 307);
    // Arguments may point into the string itself.
    AnsiString g("ab");
    // The argument is the string's own buffer, so the result must be complete before that buffer
    // is overwritten or freed.
    g.sprintf("<%s>", g.c_str());
    EXPECT_EQ(g, "<ab>");
    g.cat_sprintf("%s%0300d", g.c_str(), 1);
    EXPECT_EQ(g.Length(), 4 + 4 + 300);
    EXPECT_EQ(g.SubString(1, 8), "<ab><ab>");
}

// Indexes count from zero here, unlike string positions. Remove returns the index the item had, or
// -1 when it is not in the list.
TEST(TList, AddInsertDeleteFind)
{
    int a = 1, b = 2, c = 3;
    TList l;
    EXPECT_EQ(l.Add(&a), 0);
    EXPECT_EQ(l.Add(&c), 1);
    l.Insert(1, &b);
    ASSERT_EQ(l.Count(), 3);
    EXPECT_EQ(l.Items[1], &b);
    EXPECT_EQ(l.IndexOf(&c), 2);
    // The order becomes c, b, a; removing b and then index 0 leaves only a.
    l.Exchange(0, 2);
    EXPECT_EQ(l.Items[0], &c);
    EXPECT_EQ(l.Last(), &a);
    EXPECT_EQ(l.Remove(&b), 1);
    EXPECT_EQ(l.Remove(&b), -1);
    l.Delete(0);
    EXPECT_EQ(l.Count(), 1);
    l.Clear();
    EXPECT_EQ(l.Last(), nullptr);
}

// A separator at the end opens one more, empty item, so "a,b," gives three; an empty text gives
// none.
TEST(TStringList, SplitWithSeparator)
{
    TStringList l;
    l._SetText("a,b,", ',');
    EXPECT_EQ(bracketed(l), "[a][b][]");
#ifndef ZQ9_PROGRAM_BUILD
    EXPECT_EQ(l.CommaText(), "a,b,");
#endif
    // The LF after the CR is swallowed with it; otherwise the second item would begin with a line
    // feed.
    l._SetText("one\r\ntwo", '\r');
    EXPECT_EQ(bracketed(l), "[one][two]");
    l._SetText("one\rtwo", '\r');  // only a LF after the CR belongs to the break
    EXPECT_EQ(bracketed(l), "[one][two]");
    l._SetText("", ',');
    EXPECT_EQ(l.Count(), 0);
}

TEST(TStringList, TextForms)
{
    TStringList l;
    l.SetText("a\r\nb\nc\rd\n");
    EXPECT_EQ(bracketed(l), "[a][b][c][d]");
    EXPECT_EQ(l.Text(), "a\nb\nc\nd\n");
    // A semicolon follows every item, the last one too, while a comma stands only between items.
    EXPECT_EQ(l.DelimitedText(';'), "a;b;c;d;");
    EXPECT_EQ(l.DelimitedText(','), "a,b,c,d");
    l.SetText("x\n\ny");
    EXPECT_EQ(bracketed(l), "[x][][y]");
    EXPECT_EQ(l.IndexOf("y"), 2);
    EXPECT_EQ(l.IndexOf("Y"), -1);  // exact match
}

// The program build quotes items with blanks, quotes or commas and doubles inner quotes; the
// library build joins them as they are.
TEST(TStringList, CommaTextRoundTrip)
{
    TStringList l;
    l.Add("plain");
    l.Add("with blank");
    l.Add("say \"hi\"");
    l.Add("");
    const AnsiString text = l.CommaText();
#ifdef ZQ9_PROGRAM_BUILD
    EXPECT_EQ(text, "plain,\"with blank\",\"say \"\"hi\"\"\",");
    l.Clear();
    l.Add("a,b");
    l.Add("c");
    TStringList back;
    back.SetCommaText(l.CommaText());
    EXPECT_EQ(bracketed(back), "[a,b][c]");
#else
    EXPECT_EQ(text, "plain,with blank,say \"hi\",");
#endif
    TStringList back2;
    // Both builds must get the same four items back: blanks do not split, and the comma at the end
    // stands for the empty last item.
    back2.SetCommaText(text);
    EXPECT_EQ(bracketed(back2), "[plain][with blank][say \"hi\"][]");
}

TEST(TStringList, SaveToFile)
{
    char path[] = "/tmp/zq9_sl_XXXXXX";
    // mkstemp creates the file and leaves it open; only its name is needed, so the descriptor is
    // closed at once.
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    TStringList l;
    l.Add("a");
    l.Add("b");
    ASSERT_TRUE(l.SaveToFile(path));
    FILE* f = std::fopen(path, "rb");
    char buf[16] = {};
    size_t n = std::fread(buf, 1, sizeof buf, f);
    std::fclose(f);
    EXPECT_EQ(std::string(buf, n), "a\nb\n");
    EXPECT_TRUE(FileExists(path));
    std::remove(path);
    EXPECT_FALSE(FileExists(path));
    EXPECT_FALSE(l.SaveToFile("/nonexistent-folder/x.txt"));
    // Opening this Linux device succeeds and writing to it fails for lack of space, so checking
    // the open alone would not be enough.
    EXPECT_FALSE(l.SaveToFile("/dev/full"));  // a write that fails is reported
}

TEST(Types, ColoursAndRecords)
{
    constexpr uint32_t c = RGB(0x12, 0x34, 0x56);
    // Red is the lowest byte: 0x12 + (0x34 << 8) + (0x56 << 16) = 0x563412.
    static_assert(c == 0x563412);
    EXPECT_EQ(GetRValue(c), 0x12u);
    EXPECT_EQ(GetGValue(c), 0x34u);
    EXPECT_EQ(GetBValue(c), 0x56u);
    TRect r;
    EXPECT_EQ(r.left + r.top + r.right + r.bottom, 0);
    EXPECT_TRUE(FileExists("/tmp"));  // a folder counts
}
