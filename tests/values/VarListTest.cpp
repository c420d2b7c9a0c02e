// Typed numbers, their conversions and text, and variable tables.

#include "VarList.h"
#include "globals.h"

#include "../TestUtil.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

// These helpers build table entries in one expression. The number is zeroed first, so a field the
// setter does not write is 0 and not garbage.
SNumber dbl(double v) { SNumber n{}; SetDoubleNumber(&n, v); return n; }
SNumber cpx(double re, double im) { SNumber n{}; SetComplexNumber(&n, re, im); return n; }
SNumber i64(int64_t v) { SNumber n{}; SetInt64Number(&n, v); return n; }
SNumber i32(int v) { SNumber n{}; SetIntNumber(&n, v); return n; }
SNumber bln(bool v) { SNumber n{}; SetBoolNumber(&n, v); return n; }

}  // namespace

TEST(SNumber, ConversionsToBool)
{
    // Anything but zero is true, NaN included, and either part of a complex number is enough. 2^40
    // has 32 zero low bits, so it would turn false if it were narrowed to int first.
    struct { SNumber n; bool expected; } cases[] = {
        {dbl(NAN), true},
        {dbl(0.0), false},
        {dbl(-0.5), true},
        {cpx(0.0, NAN), true},
        {cpx(0.0, 0.0), false},
        {cpx(0.0, 2.0), true},
        {i64(int64_t(1) << 40), true},
        {i32(0), false},
    };
    // A non-const reference, because ConvertNumber changes the number in place.
    for (auto& c : cases) {
        ConvertNumber(&c.n, nkBool);
        EXPECT_EQ(c.n.kind, nkBool);
        EXPECT_EQ(c.n.value.b != 0, c.expected);
    }
}

TEST(SNumber, ConversionsToIntegers)
{
    SNumber n = dbl(-2.7);
    ConvertNumber(&n, nkInt);
    // The fraction is cut toward zero: -2.7 gives -2, not -3.
    EXPECT_EQ(n.value.i, -2);

    n = i64((int64_t(1) << 32) + 5);
    ConvertNumber(&n, nkInt);
    EXPECT_EQ(n.value.i, 5);  // the low 32 bits

    n = i32(-7);
    ConvertNumber(&n, nkInt64);
    EXPECT_EQ(n.value.i64, -7);  // sign-extended

    n = cpx(3.9, 8.0);
    ConvertNumber(&n, nkInt64);
    EXPECT_EQ(n.value.i64, 3);

    // Out of range and NaN are defined: the most negative value of the width.
    struct { double v; int as_int; int64_t as_int64; } edges[] = {
        {NAN, INT_MIN, INT64_MIN},
        {1e10, INT_MIN, 10000000000},
        {-1e300, INT_MIN, INT64_MIN},
        {9.3e18, INT_MIN, INT64_MIN},
        {2147483647.9, INT_MAX, 2147483647},
        {-2147483648.9, INT_MIN, -2147483648LL},
    };
    for (const auto& e : edges) {
        // Two copies, since the first conversion overwrites its number. The range applies after
        // the fraction is cut, so 2147483647.9 still gives INT_MAX, while 1e10 fits only the
        // 64-bit form.
        SNumber a = dbl(e.v), b = dbl(e.v);
        ConvertNumber(&a, nkInt);
        ConvertNumber(&b, nkInt64);
        EXPECT_EQ(a.value.i, e.as_int) << e.v;
        EXPECT_EQ(b.value.i64, e.as_int64) << e.v;
    }
}

TEST(SNumber, ConversionsToFloating)
{
    SNumber n = bln(true);
    ConvertNumber(&n, nkComplex);
    EXPECT_EQ(n.value.d, 1.0);
    EXPECT_EQ(n.im, 0.0);

    n = cpx(1.5, 9.0);
    ConvertNumber(&n, nkDouble);
    EXPECT_EQ(n.value.d, 1.5);

    n = dbl(2.5);
    // A stale imaginary part, to show that the conversion clears it.
    n.im = 7;
    ConvertNumber(&n, nkComplex);
    EXPECT_EQ(n.im, 0.0);

    // Kinds above bool only change the kind, and back again.
    n = dbl(4.25);
    ConvertNumber(&n, nkArray);
    EXPECT_EQ(n.kind, nkArray);
    ConvertNumber(&n, nkDouble);
    EXPECT_EQ(n.value.d, 4.25);
    ConvertNumber(nullptr, nkInt);  // ignored
}

TEST(SNumber, AssignConvertsSourceToDestinationKind)
{
    SNumber dst = i32(0);
    SNumber src = dbl(2.9);
    // The source itself is converted, not a temporary copy: src ends up as the integer 2 and its
    // .9 is lost. Pass a copy if the original is still needed.
    AssignNumber(&dst, &src);
    EXPECT_EQ(dst.kind, nkInt);
    EXPECT_EQ(dst.value.i, 2);
    EXPECT_EQ(src.kind, nkInt);
    EXPECT_EQ(src.value.i, 2);
}

TEST(SNumber, OutNumber)
{
    // Both parts use engineering notation. An imaginary part of 0 or NaN is left out, but a real
    // part of 0 is kept, as in "0+2e+3j".
    struct { SNumber n; const char* text; } cases[] = {
        {cpx(1.5, 2.0), "1.5+2j"},
        {cpx(1.5, -2.0), "1.5-2j"},
        {cpx(1.5, 0.0), "1.5"},
        {cpx(1.5, NAN), "1.5"},
        {cpx(0.0, 2000.0), "0+2e+3j"},
        {dbl(0.0047), "4.7e-3"},
        {i64(-9000000000LL), "-9000000000"},
        {i32(-12), "-12"},
        {bln(true), "true"},
        {bln(false), "false"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OutNumber(&c.n), c.text);
    // An array has no text form and gives an empty string.
    SNumber arr{};
    arr.kind = nkArray;
    EXPECT_EQ(OutNumber(&arr), "");
}

TEST(CVarList, AddAndFindNewestFirst)
{
    CVarList l;
    // An empty name is refused and adds nothing, which the index checks below depend on.
    EXPECT_EQ(l.AddVar("", nkDouble, 0), nullptr);
    SVar* x = l.AddVar("x", nkDouble, 0);
    ASSERT_NE(x, nullptr);
    // Size 0 means a plain variable, which still has one element to hold its value.
    EXPECT_EQ(x->elements.size(), 1u);
    l.AddVar("X", nkInt, 3);
    // The search ignores case and runs from the newest entry back, so "x" finds the later "X".
    SVar* found = l.FindVar("x");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->name, "X");
    EXPECT_EQ(found->size, 3);
    EXPECT_EQ(found->elements.size(), 3u);
    EXPECT_EQ(found->elements[2].kind, nkInt);
    EXPECT_EQ(l.FindVar("x", 2), nullptr);       // lowest == count
    // The second argument is the lowest index searched; "X" is at index 1 and is still found.
    EXPECT_EQ(l.FindVar("x", 1)->name, "X");
    EXPECT_EQ(l.FindVar("y"), nullptr);

    // A block's variables go when the block ends; inner names hide outer ones.
    const int mark = l.Count();
    l.AddVar("x", nkBool, 0);
    EXPECT_EQ(l.FindVar("x")->elements[0].kind, nkBool);
    l.SetSize(mark + 5);  // not below count: nothing changes
    EXPECT_EQ(l.Count(), mark + 1);
    l.SetSize(mark);
    EXPECT_EQ(l.FindVar("x")->name, "X");
    l.SetSize(0);
    EXPECT_EQ(l.Count(), 0);
    // A list cut to 0 can be filled again.
    EXPECT_NE(l.AddVar("z", nkDouble, 0), nullptr);
    l.ClearVarList();
    EXPECT_EQ(l.Count(), 0);
}

TEST(CVarList, ArraySize)
{
    CVarList l;
    SVar* v = l.AddVar("a", nkInt, 3);
    v->elements[0].value.i = 9;
    // Growing keeps the old elements and adds zeroed ones of the same kind.
    ASSERT_TRUE(v->SetArraySize(5));
    EXPECT_EQ(v->size, 5);
    ASSERT_EQ(v->elements.size(), 5u);
    EXPECT_EQ(v->elements[4].kind, nkInt);
    EXPECT_EQ(v->elements[4].value.i, 0);
    EXPECT_EQ(v->elements[0].value.i, 9);
    // Asking for less succeeds but does not shrink the array, so the size stays 5.
    ASSERT_TRUE(v->SetArraySize(2));
    EXPECT_EQ(v->size, 5);
    // A huge size is refused before anything is allocated.
    EXPECT_FALSE(v->SetArraySize(kMaxArraySize + 1));
    EXPECT_EQ(v->size, 5);
    // AddVar refuses an excessive size as well, and the list keeps its single entry.
    EXPECT_EQ(l.AddVar("huge", nkDouble, 500000000), nullptr);
    EXPECT_EQ(l.Count(), 1);
}

TEST(CVarList, FrequencyTable)
{
    CVarList l;
    // Creates the four entries that SetFreqVarlist then fills: the frequency, 2 * pi * f as a real
    // number, and twice the same value as the imaginary part of a complex number.
    l.CreateFreqVarlist();
    ASSERT_EQ(l.Count(), 4);
    EXPECT_EQ(l.GetVar(0)->name, "f");
    EXPECT_EQ(l.GetVar(3)->name, "p");
    l.SetFreqVarlist(1000);
    const double w = 6283.18530716;
    EXPECT_EQ(l.GetVar(0)->elements[0].value.d, 1000.0);
    // The tolerance is tight enough to tell the shortened pi from the full one: at 1000 the
    // results differ by about 2e-8.
    EXPECT_NEAR(l.GetVar(1)->elements[0].value.d, w, 1e-8);
    EXPECT_EQ(l.GetVar(1)->elements[0].value.d, 2 * 3.14159265358 * 1000);  // not full-precision pi
    for (int i : {2, 3}) {
        const SNumber& s = l.GetVar(i)->elements[0];
        EXPECT_EQ(s.kind, nkComplex);
        EXPECT_EQ(s.value.d, 0.0);
        EXPECT_NEAR(s.im, w, 1e-8);
    }
}
