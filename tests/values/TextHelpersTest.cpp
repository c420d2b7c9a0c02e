// Comma lists, summaries, command lines, statements and names.

#include "globals.h"

#include "../TestUtil.h"

#include <gtest/gtest.h>

#include <string>

// Tables of short inputs pin how text is cut into pieces: comma lists, command words, parameters,
// assignments, and names inside expressions. The pieces fit together, since the summary builders
// write lists in the form that get_csv splits, with braces protecting inner commas. Quotes and
// brackets decide whether a separator counts, and much of the tables is about unbalanced ones.
// Text positions start at 1, while item indexes start at 0.
TEST(CommaList, CountAndItems)
{
    // Commas inside quotes, brackets or braces do not separate, so the fourth row has 4 items.
    // Blank text has none, but a trailing comma adds an empty item.
    struct { const char* text; int count; } counts[] = {
        {"", 0},
        {"   ", 0},
        {"a", 1},
        {"a,", 2},
        {"a,b(c,d),{e,f},\"g,h\"", 4},
        {"f(a\tb)", 2},        // a TAB separates at any depth
        {"a),b,c", 1},         // depth below 0: commas no longer separate
        {"{a,b", 1},           // unclosed brace: the rest is one item
        {"\"a,b", 1},
    };
    for (const auto& c : counts)
        EXPECT_EQ(get_csv_count(c.text), c.count) << c.text;

    const AnsiString t = "a,\"x,y\", {p,q} ,b(c,d)";
    EXPECT_EQ(get_csv(t, 0), "a");
    EXPECT_EQ(get_csv(t, 1), "\"x,y\"");
    EXPECT_EQ(get_csv(t, 2), " {p,q} ");  // untrimmed
    EXPECT_EQ(get_csv(t, 3), "b(c,d)");
    // An index out of range gives the same empty text as an empty item, so only get_csv_count can
    // tell them apart.
    EXPECT_EQ(get_csv(t, 4), "");
    EXPECT_EQ(get_csv(t, -1), "");
    EXPECT_EQ(get_csv("a,", 1), "");
}

TEST(CommaList, CountTrimsByBuild)
{
#ifdef ZQ9_PROGRAM_BUILD
    EXPECT_EQ(get_csv_count("\ta"), 1);  // the program's trim drops the TAB
#else
    // The TAB stays here and separates an empty first item from "a".
    EXPECT_EQ(get_csv_count("\ta"), 2);
#endif
}

TEST(Summary, Builders)
{
    static const char* const kinds[] = {"Linear", "Switch", nullptr};
    SText choice{1, kinds};
    AnsiString s;
    // Each call appends to s, with a comma first when s already holds something. Braces keep "1,2"
    // one item, and an empty name leaves out the "=".
    add_csv_double(s, "R", 1000);
    add_csv_offon(s, "IC", false);
    add_csv_list(s, "L", "1,2");
    add_csv_text(s, "Model", &choice);
    add_csv(s, "", "x");
    add_csv_offon(s, "On", true);
    EXPECT_EQ(s, "R=1e+3,IC=Off,L={1,2},Model=Switch,x,On=On");
    // Index 5 lies outside the table of two, so the name is written with an empty value.
    SText bad{5, kinds};
    AnsiString t;
    add_csv_text(t, "M", &bad);
    EXPECT_EQ(t, "M=");
}

TEST(Commands, ExtractCmd)
{
    // The command ends at a blank, "=" or ",". A leading quoted word is taken without its quotes,
    // up to the end if unclosed; with plain set the quotes stay.
    struct { const char* text; bool plain; const char* cmd; } cases[] = {
        {"  run 1,2", false, "run"},
        {"set=5", false, "set"},
        {"a,b", false, "a"},
        {"=x", false, ""},
        {",x", false, ""},
        {"word", false, "word"},
        {"\"my cmd\" x", false, "my cmd"},
        {"\"open", false, "open"},
        {"\"\" x", false, ""},
        {"\"q\" x", true, "\"q\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(extract_cmd(c.text, c.plain), c.cmd) << c.text;
}

TEST(Commands, ParseParams)
{
    // A single "=" separates like a comma, but the pairs <=, ==, != and >= stay inside their item.
    // Blanks before an item are skipped while those before "=" stay, so "a = b" gives "a " and
    // "b".
    struct { const char* text; const char* items; } cases[] = {
        {"name=value, x=\"a b\", f(1, 2)", "[name][value][x][a b][f(1, 2)]"},
        {"  ", ""},
        {"a<=b, c==d, e!=f, g>=h", "[a<=b][c==d][e!=f][g>=h]"},
        {"a = b", "[a ][b]"},
        {"\"\",x", "[][x]"},
        {"\"open", "[open]"},
        {"f(a=1),b", "[f(a][1)][b]"},    // a single "=" ends the item at any depth
        {"x)(,y", "[x)(,y]"},            // depth never drops below 0
        {"p\tq", "[p][q]"},
        {"a\t\tb", "[a][][b]"},          // an empty cell between TABs stays
        {"x,\ty", "[x][][y]"},
    };
    // One list serves every row, so parse_params has to empty it first; otherwise the items would
    // pile up.
    TStringList l;
    for (const auto& c : cases) {
        parse_params(c.text, &l);
        EXPECT_EQ(bracketed(l), c.items) << c.text;
    }
    AnsiString n, v;
    parse_name_value(" a = b c ", n, v);
    EXPECT_EQ(n, "a");
    EXPECT_EQ(v, "b c");
    // Without "=" both results become empty, although they still held the pair from the call
    // before.
    parse_name_value("novalue", n, v);
    EXPECT_EQ(n, "");
    EXPECT_EQ(v, "");
}

TEST(Commands, FindEqualSign)
{
    // The index is the text between the first "[" and the last "]", so m[i+1][j] gives "i+1][j";
    // empty brackets give the marker -100. An "=" inside quotes or with nothing to its left is no
    // assignment. Brackets are split off even without one, as in a[3].
    struct { const char* stmt; int code; const char* target; const char* value; const char* index; } cases[] = {
        {"x = 5", acAssign, "x", "5", ""},
        {"a == b", acNone, "a == b", "", ""},
        {"a != b", acNone, "a != b", "", ""},
        {"a <= b", acNone, "a <= b", "", ""},
        {"a >= b", acNone, "a >= b", "", ""},
        {"a[2] += 1", acAdd, "a", "1", "2"},
        {"v[] = 3", acAssign, "v", "3", "-100"},
        {"m[i+1][j] = 0", acAssign, "m", "0", "i+1][j"},
        {"s = \"t=1\"", acAssign, "s", "\"t=1\"", ""},
        {"b |= 4", acOr, "b", "4", ""},
        {"b ^= 4", acXor, "b", "4", ""},
        {"b &= 4", acAnd, "b", "4", ""},
        {"n -= 1", acSub, "n", "1", ""},
        {"n *= 2", acMul, "n", "2", ""},
        {"n /= 2", acDiv, "n", "2", ""},
        {"n %= 2", acMod, "n", "2", ""},
        {"n <<= 2", acShl, "n", "2", ""},
        {"n >>= 2", acShr, "n", "2", ""},
        {"=5", acNone, "=5", "", ""},
        {"a[3]", acNone, "a", "", "3"},
        {"plain", acNone, "plain", "", ""},
    };
    for (const auto& c : cases) {
        AnsiString t, v, i;
        EXPECT_EQ(find_equal_sign(c.stmt, t, v, i), c.code) << c.stmt;
        EXPECT_EQ(t, c.target) << c.stmt;
        EXPECT_EQ(v, c.value) << c.stmt;
        EXPECT_EQ(i, c.index) << c.stmt;
    }
}

TEST(Commands, SpacesAndControlCharacters)
{
    const AnsiString s = "ab   c";
    // The blanks are at positions 3 to 5 and c is at 6, so the search stops at 6.
    EXPECT_EQ(skip_spaces(s, 3, 6), 6);
    EXPECT_EQ(skip_spaces(s, 3, 5), 6);   // to + 1 when all blank
    EXPECT_EQ(skip_spaces(s, 5, 2), 5);   // from when from > to
    EXPECT_EQ(skip_spaces(s, 1, 6), 1);
    AnsiString t = "a\tb\r\nc";
    remove_cr_lf_tab(t);
    // Each control character becomes one blank, so CR LF leaves two and the length is unchanged.
    EXPECT_EQ(t, "a b  c");
}

TEST(Names, ParseNameAndValidity)
{
    // The split is at the first dot, so "a.b.c" leaves "b.c". A quoted name loses its quotes; an
    // unclosed one gives two empty parts.
    struct { const char* text; const char* name; const char* rest; } parts[] = {
        {"R1.V", "R1", "V"},
        {"R1", "R1", ""},
        {"a.b.c", "a", "b.c"},
        {"\"R 1\".I", "R 1", "I"},
        {"\"R 1\"", "R 1", ""},
        {"\"open", "", ""},
    };
    for (const auto& p : parts) {
        AnsiString n, r;
        parse_name(p.text, n, r);
        EXPECT_EQ(n, p.name) << p.text;
        EXPECT_EQ(r, p.rest) << p.text;
    }
    // 1 marks a reserved word in any case, 0 a usable name and -1 a malformed one. The whole word
    // has to match, so "pix" is usable although it starts with "pi".
    struct { const char* text; int v; } names[] = {
        {"PI", 1}, {"inf", 1}, {"True", 1}, {"FALSE", 1}, {"high", 1}, {"Low", 1}, {"rad", 1},
        {"_x1", 0}, {"R12", 0}, {"pix", 0},
        {"1x", -1}, {"", -1}, {"a-b", -1}, {"a.b", -1},
    };
    for (const auto& n : names)
        EXPECT_EQ(is_valid_name(n.text), n.v) << n.text;
    EXPECT_EQ(is_valid_name(nullptr), -1);
    EXPECT_TRUE(IsSame("AbC", "aBc"));
    EXPECT_FALSE(IsSame("abc", "abcd"));
}

TEST(Names, FindName)
{
    // A word followed by "(" is a function and is skipped, so sin(x) gives x at position 5. Quotes
    // stay part of the name found, and the position is -1 when there is none.
    struct { const char* text; int from; const char* name; int pos; } cases[] = {
        {"2*R1.V+sin(x)", 1, "R1.V", 3},
        {"2*R1.V+sin(x)", 4, "x", 12},     // from a digit, 1.V reads as a number
        {"sin(x)", 1, "x", 5},
        {"10k*Rload", 1, "Rload", 5},      // unit letters belong to the number
        {"1e-3*gain", 1, "gain", 6},       // the exponent sign belongs to the number
        {"\"R 1\".V+1", 1, "\"R 1\".V", 1},
        {"3+4", 1, "", -1},
        {"f(", 1, "", -1},
        {"x", 1, "x", 1},                  // the end counts as a blank
        {"a+\"open", 3, "\"open", 3},
    };
    for (const auto& c : cases) {
        int pos = -1;
        EXPECT_EQ(find_name(c.text, c.from, pos), c.name) << c.text;
        EXPECT_EQ(pos, c.pos) << c.text;
    }
}
