// Mutated and random programs: the parser and the interpreter never crash
// or hang, and every failure comes with a message and a position in the
// text. Deterministic (a fixed seed) and bounded in size and cycles.

#include "CNodeTestUtil.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace cnode_fuzz_test {

using namespace cnode_test;

// A linear congruential generator. The state depends on the seed and the number of draws alone, so
// a run with the same seed builds the same programs in the same order and a failure can be
// repeated.
class Random {
public:
    explicit Random(uint64_t seed) : m_state(seed) {}
    uint32_t next()
    {
        // Unsigned 64-bit arithmetic wraps, so the overflow here is well defined and gives the
        // same sequence on every platform.
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The low bits of such a generator repeat after short periods, so the top 31 bits are
        // returned.
        return static_cast<uint32_t>(m_state >> 33);
    }
    // Gives 0 to n - 1. For n = 0 it returns 0 and draws nothing, which avoids a division by zero.
    size_t below(size_t n) { return n ? next() % n : 0; }

private:
    uint64_t m_state;
};

const char* const kPieces[] = {
    "{",  "}",     "(",     ")",    ";",       ",",      "=",      "==",     "[",    "]",    "+",    "-",  "*",
    "/",  "%",     "<",     ">",    "!",       "&",      "|",      "^",      "?",    ":",    "\"",   "'",  " ",
    "\n", "\r\n",  "\r",    "\t",   "//",      "/*",     "*/",     "x",      "a",    "i",    "n",    "0",  "1",
    "2",  "++",    "--",    "+=",   "<<=",     "/= 0",   "int ",   "double ", "bool ", "if (", "else ", "while (",
    "do ", "for (", "switch (", "case ", "default:", "break;", "continue;", "return;", "init() ", "main() ",
};

const char* const kSeeds[] = {
    "double s; int i; for (i=0; i<3; i++) { if (i==1) continue; s+=i; }",
    "int a; switch (2) { case 1: a=1; case 2: a=2; case 3: a=3; default: a=4; }",
    "int x = 1; { int x = 2; y = x; }",
    "int a[3] = {1, 2, 3}; int i; for (i = 0; i < 3; i++) a[i] *= 2;",
    "int n; do { n++; if (n == 2) continue; } while (n < 4);",
    "int n = 10; init() { n = 1; } main() { n++; if (n > 5) return; }",
    "double x, y; x = y = 2; x /= y; y %= 3;",
    "int b = 12; b |= 3; b &= 10; b ^= 1; b <<= 2; b >>= 1;",
    "if (a) x=1; else if (b) x=2; else x=3;",
    "int k; while (k < 5) { k++; /* c */ } // end\n",
};

std::string mutate(const std::string& seed, Random& rnd)
{
    std::string s = seed;
    const size_t edits = 1 + rnd.below(4);
    for (size_t e = 0; e < edits; ++e) {
        // The position may equal s.size(): insert and replace then append the piece, and erase
        // removes nothing. Anything larger would make these string calls throw, so the size is
        // read afresh for each edit.
        const size_t at = rnd.below(s.size() + 1);
        const std::string piece = kPieces[rnd.below(std::size(kPieces))];
        switch (rnd.below(3)) {
        case 0: s.insert(at, piece); break;
        case 1: s.erase(at, 1 + rnd.below(4)); break;
        default: s.replace(at, 1, piece); break;
        }
    }
    return s;
}

std::string soup(Random& rnd)
{
    std::string s;
    const size_t n = rnd.below(60);
    for (size_t i = 0; i < n; ++i)
        s += kPieces[rnd.below(std::size(kPieces))];
    return s;
}

// Parses the program and, if that succeeds, runs it in four passes over one variable list. The
// first failure ends the check, once its message and position have been tested.
void check(const std::string& program)
{
    SCOPED_TRACE(program);
    CVarList vars;
    vars.AddVar("t", nkDouble, 0);
    vars.AddVar("y", nkDouble, 0);
    vars.AddVar("a", nkInt, 0);
    vars.AddVar("b", nkBool, 0);
    FakeCodeCalc calc;
    calc.timeout_at_check = 5;
    calc.time_limit = std::chrono::milliseconds(200);
    // Positions count from 1, so a valid one lies in 1 to length. An empty program therefore has
    // to parse and run without error, as no position could meet both bounds.
    const int length = static_cast<int>(program.size());

    Parsed p = parse(program, &calc);
    if (!p.ok) {
        EXPECT_FALSE(error_text().IsEmpty());
        EXPECT_GE(p.position, 1);
        EXPECT_LE(p.position, length);
        return;
    }
    for (int mode : {emList, emInit, emMain, emMain}) {
        // Emptied before each pass, so that a message found afterwards belongs to this pass.
        calc.error.clear();
        calc.Restart();
        // The list is cut back to this count after an init or main pass, while variables added by
        // the list pass stay for the passes that follow.
        const int k = vars.Count();
        const int r = p.root->ExecuteCCode(0, &vars, mode == emList ? 0 : k, mode);
        EXPECT_GE(r, erError);
        EXPECT_LE(r, erReturn);
        if (r == erError) {
            EXPECT_FALSE(calc.error.empty());
            EXPECT_GE(error_position(), 1);
            EXPECT_LE(error_position(), length);
            return;
        }
        if (mode != emList)
            vars.SetSize(k);
    }
}

TEST(CNodeFuzz, MutatedProgramsNeitherCrashNorHang)
{
    Random rnd(17);
    std::vector<std::string> seeds(std::begin(kSeeds), std::end(kSeeds));
    std::ifstream in(std::string(ZQ9_TEST_DATA) + "/cnode_pi_lf.txt", std::ios::binary);
    std::stringstream file;
    file << in.rdbuf();
    seeds.push_back(file.str());

    // The seed's index is drawn before mutate() makes its own draws from the same generator, so
    // each program depends on all the draws before it.
    for (int i = 0; i < 6000; ++i)
        check(mutate(seeds[rnd.below(seeds.size())], rnd));
}

TEST(CNodeFuzz, RandomTokenSoupNeitherCrashesNorHangs)
{
    Random rnd(22);
    for (int i = 0; i < 3000; ++i)
        check(soup(rnd));
}

}  // namespace cnode_fuzz_test
