// Symbol drawing programs decode into the drawing commands they stand for.

#include "PictProgram.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes every call as one line of text.
class CRecorder : public CPictTarget {
public:
    std::vector<std::string> calls;

    void MoveTo(int x, int y) override { add("m", {x, y}); }
    void LineTo(int x, int y) override { add("l", {x, y}); }
    void Circle(int x, int y, int r) override { add("c", {x, y, r}); }
    void Disc(int x, int y, int r) override { add("e", {x, y, r}); }
    void Rect(int x1, int y1, int x2, int y2) override { add("r", {x1, y1, x2, y2}); }
    void Fill(int x1, int y1, int x2, int y2) override { add("f", {x1, y1, x2, y2}); }
    void Box(int x1, int y1, int x2, int y2) override { add("b", {x1, y1, x2, y2}); }
    void Char(int x, int y, int size, char c) override { add(std::string("s ") + c, {x, y, size}); }
    void Text(int x, int y, int size, int rot, const AnsiString& text) override
    {
        add("t " + text.str(), {x, y, size, rot});
    }

private:
    void add(const std::string& what, std::initializer_list<int> args)
    {
        std::string s = what;
        for (int a : args)
            s += " " + std::to_string(a);
        calls.push_back(s);
    }
};

}  // namespace

TEST(ElemSetPicture, EveryCommandDecodes)
{
    // A resistor-like body with a fill, a dot, a letter and a text.
    const int program[] = {
        'f', 16, -8, 48, 8,        //
        'm', 0, 0,                 //
        'l', 16, 0,                //
        'r', 16, -8, 48, 8,        //
        'c', 32, 0, 5,             //
        'e', 64, 0, 3,             //
        'b', -4, -4, 4, 4,         //
        's', 40, -20, 12, '+',     //
        't', 8, 20, 10, 1, 'R', '1', 0,  //
        'x', 1, 2, 3, 4,           // unknown: four operands, nothing drawn
        'l', 64, 0,                //
        0,                         //
        'l', 99, 99,               // after the end: never read
    };
    CRecorder rec;
    EXPECT_TRUE(PictDecode(program, rec));
    const std::vector<std::string> expected = {
        "f 16 -8 48 8", "m 0 0", "l 16 0", "r 16 -8 48 8", "c 32 0 5", "e 64 0 3", "b -4 -4 4 4",
        "s + 40 -20 12", "t R1 8 20 10 1", "l 64 0",
    };
    EXPECT_EQ(rec.calls, expected);
}

TEST(ElemSetPicture, CharacterIsTheLowByte)
{
    const int program[] = {'s', 1, 2, 3, 0x100 + 'A', 't', 0, 0, 8, 0, 0x200 + 'o', 'k', 0, 0};
    CRecorder rec;
    EXPECT_TRUE(PictDecode(program, rec));
    const std::vector<std::string> expected = {"s A 1 2 3", "t ok 0 0 8 0"};
    EXPECT_EQ(rec.calls, expected);
}

TEST(ElemSetPicture, NullAndEmptyProgramsDrawNothing)
{
    CRecorder rec;
    EXPECT_TRUE(PictDecode(nullptr, rec));
    const int empty[] = {0};
    EXPECT_TRUE(PictDecode(empty, rec));
    EXPECT_TRUE(rec.calls.empty());
}

// A built program knows its length: a command cut short by it is not drawn
// and nothing past the length is read.
TEST(ElemSetPicture, LengthBoundsTheReading)
{
    struct Case {
        std::vector<int> program;
        bool ok;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {{'m', 1, 2, 'l', 3}, false, {"m 1 2"}},
        {{'m', 1, 2, 'l', 3, 4}, true, {"m 1 2", "l 3 4"}},
        {{'f', 1, 2, 3}, false, {}},
        {{'t', 1, 2, 3, 4, 'a', 'b'}, false, {}},
        {{'t', 1, 2, 3}, false, {}},
        {{'c', 1, 2, 3, 0, 'l', 5, 5}, true, {"c 1 2 3"}},
    };
    for (const Case& c : cases) {
        CRecorder rec;
        EXPECT_EQ(PictDecode(c.program.data(), rec, static_cast<int>(c.program.size())), c.ok);
        EXPECT_EQ(rec.calls, c.calls);
    }
}
