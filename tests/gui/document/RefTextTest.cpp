/*
 * Checks the translation of component names in an expression into bracketed ids, and back. A small
 * document supplies names and ids; table rows go through RefToId and then IdToRef. What is no
 * reference, such as a call, an array index or a stray bracket, has to come through unchanged. A
 * last test passes no component list at all.
 */
#include "RefText.h"

#include "Cmp.h"
#include "Cmps.h"
#include "Doc.h"

#include <gtest/gtest.h>

namespace {

// R1 is the beginning of R10, and "R 1" needs quotes, so whole-name matching and quoting both get
// tested. X1 and Code1 are resistors too: the name decides, not the type.
struct Names {
    CDoc doc;
    Names()
    {
        for (auto [name, id] : {std::pair{"R1", 3}, {"R10", 9}, {"X1", 7}, {"R 1", 4}, {"Code1", 5}}) {
            CCmp* cmp = doc.m_cmps->AddCmp("R_R");
            cmp->m_name = name;
            cmp->m_id = id;
        }
    }
};

TEST(RefText, BothDirections)
{
    Names n;
    // keepBare leaves a text that is nothing but one name, so "R1" stays while "R1.V" becomes
    // "[3].V". The way back loses quotes and letter case: "r1" returns as "R1".
    const struct {
        const char* names;
        bool keepBare;
        const char* ids;
        const char* back;  // when it differs from names
    } cases[] = {
        {"2*R1+R10", false, "2*[3]+[9]", nullptr},
        {"=R1*2", false, "=[3]*2", nullptr},
        // A name directly followed by "(" is a call.
        {"sin(R1)", false, "sin([3])", nullptr},
        {"R1(2)", false, "R1(2)", nullptr},
        // Numbers run on into letters.
        {"1.5k*R1", false, "1.5k*[3]", nullptr},
        {"2R1", false, "2R1", nullptr},
        {"1e+R1", false, "1e+R1", nullptr},
        {"R1", true, "R1", nullptr},
        {"R1.V", true, "[3].V", nullptr},
        {"R1", false, "[3]", nullptr},
        {"X1.R2.I", false, "[7].R2.I", nullptr},
        {"\"R 1\".V", false, "[4].V", "R 1.V"},
        {"\"R 1\"", true, "\"R 1\"", nullptr},
        {"\"R 1", false, "\"R 1", nullptr},
        {"r1*Rx", false, "[3]*Rx", "R1*Rx"},
        // Array indices keep their brackets.
        {"Code1.buf[2]*R1", false, "[5].buf[2]*[3]", nullptr},
        {"Code1.buf[3]", false, "[5].buf[3]", nullptr},
        // Brackets RefToId cannot have written stay as they are.
        {"a]b+[3]", false, "a]b+[3]", "a]b+R1"},
        {"([3])+[[9]]", false, "([3])+[[9]]", "(R1)+[R10]"},
        {"x[3]+)[3]+][3]+.[3]+_[3]+\"[3]", false, "x[3]+)[3]+][3]+.[3]+_[3]+\"[3]", nullptr},
        {"[99]+[03]+[ 3]+[-3]+[]+[3", false, "[99]+[03]+[ 3]+[-3]+[]+[3", nullptr},
        {"]]][[[", false, "]]][[[", nullptr},
        {"", false, "", nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RefToId(n.doc.m_cmps, c.names, c.keepBare).str(), c.ids) << c.names;
        // Starts from the expected ids, not from RefToId's output, so a failure one way does not
        // cause one the other way.
        EXPECT_EQ(IdToRef(n.doc.m_cmps, c.ids).str(), c.back ? c.back : c.names) << c.ids;
    }
}

TEST(RefText, WithoutComponentsNothingChanges)
{
    EXPECT_EQ(RefToId(nullptr, "2*R1", false).str(), "2*R1");
    EXPECT_EQ(IdToRef(nullptr, "2*[3]").str(), "2*[3]");
}

}  // namespace
