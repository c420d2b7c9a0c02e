// Expressions evaluated through a cache of their scanned form give, round
// after round, exactly what a fresh reading gives: values, errors and the
// increments they apply to variables, also when the variables change
// between rounds, when a variable is added and when a scalar becomes an
// array.

#include "FormulaTestUtil.h"

#include "Formula.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace formula_cache_test {

using namespace formula_test;

struct Outcome {
    bool ok;
    std::string err;
    SNumber n;
    double r;
};

Outcome run(FormulaWorld& w, CFormulaCache* cache, const std::string& text, unsigned parts)
{
    Outcome o{false, "", {}, 0};
    error_text() = "";
    CExprDoc* doc = (parts & kDoc) ? &w.doc : nullptr;
    CExprCmps* cmps = (parts & kCmps) ? &w.cmps : nullptr;
    const AnsiString t(text);
    o.ok = cache ? formula(*cache, t, o.r, doc, &w.vars, cmps, true, nullptr, &o.n, false, 0, false, nullptr)
                 : formula(t, o.r, doc, &w.vars, cmps, true, nullptr, &o.n, false, 0, false, nullptr);
    o.err = error_text().str();
    return o;
}

// Bit for bit: the kind, the value and the result.
void expect_same_outcome(const Outcome& a, const Outcome& b, const std::string& what)
{
    ASSERT_EQ(a.ok, b.ok) << what << ": " << a.err << " / " << b.err;
    if (!a.ok) {
        EXPECT_EQ(a.err, b.err) << what;
        return;
    }
    EXPECT_EQ(a.n.kind, b.n.kind) << what;
    if (a.n.kind != nkArray) {
        EXPECT_EQ(std::memcmp(&a.n.value, &b.n.value, sizeof a.n.value), 0) << what;
        EXPECT_EQ(a.n.im, b.n.im) << what;
    }
    EXPECT_EQ(std::memcmp(&a.r, &b.r, sizeof a.r), 0) << what;
}

void expect_same_vars(FormulaWorld& a, FormulaWorld& b, const std::string& what)
{
    ASSERT_EQ(a.vars.Count(), b.vars.Count()) << what;
    for (int i = 0; i < a.vars.Count(); ++i) {
        const SVar* x = a.vars.GetVar(i);
        const SVar* y = b.vars.GetVar(i);
        ASSERT_EQ(x->elements.size(), y->elements.size()) << what << " " << x->name;
        for (size_t k = 0; k < x->elements.size(); ++k)
            EXPECT_EQ(OutNumber(&x->elements[k]).str(), OutNumber(&y->elements[k]).str())
                << what << " " << x->name << "[" << k << "]";
    }
}

TEST(FormulaCache, ReplaysGiveWhatAFreshReadingGives)
{
    const struct {
        const char* text;
        unsigned parts;
    } cases[] = {
        {"x*x+1", 0},
        {"x++ + ++n", 0},
        {"n > 5 ? x-- : n++", 0},       // increments only in the branch taken
        {"arr[1]++ + arr[n%3]", 0},     // postfix on an element, index from a variable
        {"arr[n-4]", 0},                // out of range in some rounds
        {"sqrt(x-3)", 0},               // fails while x < 3
        {"int(x)/(n-6)", 0},            // division by zero when n = 6
        {"min(arr) + max(x, n)", 0},
        {"1 ? 2 : 3 ? 4 : 5", 0},
        {"flag && x > 2 || !flag", 0},
        {"~n ^ 0x0F", 0},
        {"z*z + complex(x)", 0},
        {"double(n)/3 + pi*t - rad", 0},
        {"-(x - (n))", 0},
        {"2k * t + 1e-3", 0},
        {"", 0},
        {"y + x", 0},                   // unknown until y is added
        {"R1.R * x", kCmps},            // component parameters are read afresh
        {"high - x", kDoc},
        {"x +", 0},                     // a syntax error every round
    };
    FormulaWorld fresh, cached, shared;
    std::vector<CFormulaCache> caches(std::size(cases));
    CFormulaCache one;  // one cache for every text in turn
    for (int round = 0; round < 6; ++round) {
        for (FormulaWorld* w : {&fresh, &cached, &shared}) {
            SetDoubleNumber(&w->var("x"), 1.5 + round);
            SetIntNumber(&w->var("n"), 3 + round);
            if (round == 3)
                SetDoubleNumber(&w->vars.AddVar("y", nkDouble, 0)->elements[0], 0.25);
            if (round == 5)
                w->vars.FindVar("x")->SetArraySize(2);
        }
        for (size_t i = 0; i < std::size(cases); ++i) {
            const std::string what = std::string(cases[i].text) + " round " + std::to_string(round);
            const Outcome a = run(fresh, nullptr, cases[i].text, cases[i].parts);
            expect_same_outcome(a, run(cached, &caches[i], cases[i].text, cases[i].parts), what);
            expect_same_outcome(a, run(shared, &one, cases[i].text, cases[i].parts), what + " (shared)");
        }
        expect_same_vars(fresh, cached, "round " + std::to_string(round));
        expect_same_vars(fresh, shared, "round " + std::to_string(round) + " (shared)");
    }
}

// A changed text is read anew, not replayed from the old one.
TEST(FormulaCache, FollowsItsText)
{
    FormulaWorld w;
    CFormulaCache cache;
    double r = 0;
    ASSERT_TRUE(formula(cache, "x*2", r, nullptr, &w.vars, nullptr, true, nullptr, nullptr, false, 0, false, nullptr));
    EXPECT_EQ(r, 5);
    ASSERT_TRUE(formula(cache, "x*3", r, nullptr, &w.vars, nullptr, true, nullptr, nullptr, false, 0, false, nullptr));
    EXPECT_EQ(r, 7.5);
    CVarList other;
    SetDoubleNumber(&other.AddVar("x", nkDouble, 0)->elements[0], 10);
    ASSERT_TRUE(formula(cache, "x*3", r, nullptr, &other, nullptr, true, nullptr, nullptr, false, 0, false, nullptr));
    EXPECT_EQ(r, 30);
}

}  // namespace formula_cache_test
