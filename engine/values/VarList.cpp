/*
 * Converts tagged numbers between kinds and keeps the table of named variables. Every variable
 * owns at least one element, so a scalar is simply element 0. New variables go to the end and
 * lookup runs backward, so a later one hides an earlier one of the same name until SetSize cuts it
 * off. Adding, cutting and clearing draw a new generation, a sign that SVar pointers taken before
 * may no longer hold.
 */
#include "VarList.h"

#include "globals.h"

#include <atomic>
#include <new>
#include <stdexcept>

namespace {
// One sequence for all tables, so that a table made anew where an old one
// lived never repeats the old one's generation.
std::atomic<uint64_t> g_generation{0};
// The atomic increment gives each call its own number, even across threads. The first is 1, so 0
// is not handed out at the start.
uint64_t next_generation()
{
    return ++g_generation;
}
}  // namespace

namespace {

double real_of(const SNumber* n)
{
    switch (n->kind) {
    case nkComplex:
    case nkDouble: return n->value.d;
    case nkInt64: return static_cast<double>(n->value.i64);
    case nkInt: return static_cast<double>(n->value.i);
    case nkBool: return n->value.b ? 1.0 : 0.0;
    default: return 0.0;
    }
}

char ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Ignores case for ASCII letters only, independent of the locale; other bytes must match exactly.
bool same_name(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (ascii_upper(a[i]) != ascii_upper(b[i]))
            return false;
    return true;
}

SNumber zero_of_kind(int kind)
{
    SNumber n{};
    n.kind = kind;
    return n;
}

}  // namespace

// Converts in place and may lose information: a complex number keeps only its real part unless the
// target is nkBool.
void ConvertNumber(SNumber* n, int kind)
{
    if (!n || n->kind == kind)
        return;
    const int from = n->kind;
    // For a kind outside the numeric range only the tag changes; the stored value is not
    // translated.
    if (from < nkComplex || from > nkBool || kind < nkComplex || kind > nkBool) {
        n->kind = kind;
        return;
    }
    switch (kind) {
    case nkComplex:
        if (from != nkDouble)
            n->value.d = real_of(n);
        n->im = 0.0;
        break;
    case nkDouble:
        n->value.d = real_of(n);
        break;
    case nkInt64:
        if (from == nkComplex || from == nkDouble)
            n->value.i64 = DoubleToInt64(n->value.d);
        else if (from == nkInt)
            n->value.i64 = n->value.i;
        else
            n->value.i64 = n->value.b ? 1 : 0;
        break;
    // An int64 keeps its low 32 bits, so 4294967297 becomes 1.
    case nkInt:
        if (from == nkComplex || from == nkDouble)
            n->value.i = DoubleToInt(n->value.d);
        else if (from == nkInt64)
            n->value.i = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(n->value.i64)));
        else
            n->value.i = n->value.b ? 1 : 0;
        break;
    case nkBool: {
        bool b;
        if (from == nkComplex)
            b = n->value.d != 0.0 || n->im != 0.0;  // NaN counts as nonzero
        else if (from == nkDouble)
            b = n->value.d != 0.0;
        else if (from == nkInt64)
            b = n->value.i64 != 0;
        else
            b = n->value.i != 0;
        // b was worked out beforehand because the members of value share storage. Clearing i64
        // leaves no old bits next to the flag.
        n->value.i64 = 0;
        n->value.b = b ? 1 : 0;
        break;
    }
    }
    n->kind = kind;
}

void CopyNumber(SNumber* dst, const SNumber* src)
{
    *dst = *src;
}

// The target keeps its kind, and src itself is converted, so the caller's source may have another
// kind afterwards.
void AssignNumber(SNumber* dst, SNumber* src)
{
    ConvertNumber(src, dst->kind);
    *dst = *src;
}

void SetComplexNumber(SNumber* n, double re, double im)
{
    n->kind = nkComplex;
    n->value.d = re;
    n->im = im;
}

void SetDoubleNumber(SNumber* n, double v)
{
    // im keeps its old content; ConvertNumber sets it to 0 when the number turns complex.
    n->kind = nkDouble;
    n->value.d = v;
}

void SetInt64Number(SNumber* n, int64_t v)
{
    n->kind = nkInt64;
    n->value.i64 = v;
}

void SetIntNumber(SNumber* n, int v)
{
    n->kind = nkInt;
    n->value.i64 = 0;
    n->value.i = v;
}

void SetBoolNumber(SNumber* n, bool v)
{
    n->kind = nkBool;
    n->value.i64 = 0;
    n->value.b = v ? 1 : 0;
}

AnsiString OutNumber(const SNumber* n)
{
    switch (n->kind) {
    case nkComplex: {
        AnsiString s = sprintf3(n->value.d, 12);
        // The sign is written by hand, giving 1-2j and not 1+-2j. A zero imaginary part is left
        // out.
        if (n->im > 0)
            s += "+" + sprintf3(n->im, 12) + "j";
        else if (n->im < 0)
            s += "-" + sprintf3(-n->im, 12) + "j";
        return s;
    }
    case nkDouble: return sprintf3(n->value.d, 12);
    case nkInt64: return AnsiString(static_cast<long long>(n->value.i64));
    case nkInt: return AnsiString(static_cast<int>(n->value.i));
    case nkBool: return n->value.b ? "true" : "false";
    default: return AnsiString();
    }
}

// Only grows: a smaller n succeeds without change. New elements are zeros of the kind of element
// 0, and size is updated only after the resize has succeeded.
bool SVar::SetArraySize(int n)
{
    if (size >= n)
        return true;
    if (n > kMaxArraySize)
        return false;
    try {
        elements.resize(static_cast<size_t>(n), zero_of_kind(elements.empty() ? nkDouble : elements[0].kind));
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    size = n;
    return true;
}

SVar* CVarList::AddVar(const char* name, int kind, int size)
{
    if (!name || !*name || size > kMaxArraySize)
        return nullptr;
    try {
        SVar v;
        v.name = name;
        // Size 0 means a scalar but still gets one element, which SetFreqVarlist relies on when it
        // writes elements[0].
        v.elements.assign(static_cast<size_t>(size > 1 ? size : 1), zero_of_kind(kind));
        v.size = size;
        m_vars.push_back(std::move(v));
        m_generation = next_generation();
    } catch (const std::bad_alloc&) {
        return nullptr;
    } catch (const std::length_error&) {
        return nullptr;
    }
    return &m_vars.back();
}

// Searches from the newest entry down to lowest, so a caller can confine the search to the
// variables added from that index on.
SVar* CVarList::FindVar(const AnsiString& name, int lowest)
{
    if (lowest < 0)
        lowest = 0;
    for (int i = Count() - 1; i >= lowest; --i)
        if (same_name(m_vars[static_cast<size_t>(i)].name, name.str()))
            return &m_vars[static_cast<size_t>(i)];
    return nullptr;
}

void CVarList::SetSize(int n)
{
    // Only shortens the table. Any other n leaves both the variables and the generation alone.
    if (n >= 0 && n < Count()) {
        m_vars.erase(m_vars.begin() + n, m_vars.end());
        m_generation = next_generation();
    }
}

void CVarList::ClearVarList()
{
    m_vars.clear();
    m_vars.shrink_to_fit();
    m_generation = next_generation();
}

// The order matters, and the list should be empty before: SetFreqVarlist writes to positions 0 to
// 3 without looking at names.
void CVarList::CreateFreqVarlist()
{
    AddVar("f", nkDouble, 0);
    AddVar("w", nkDouble, 0);
    AddVar("s", nkComplex, 0);
    AddVar("p", nkComplex, 0);
}

void CVarList::SetFreqVarlist(double f)
{
    if (Count() < 4)
        return;
    // For f = 50, w is about 314.159, and both s and p become 0 + 314.159j.
    const double w = 2 * 3.14159265358 * f;
    SetDoubleNumber(&m_vars[0].elements[0], f);
    SetDoubleNumber(&m_vars[1].elements[0], w);
    SetComplexNumber(&m_vars[2].elements[0], 0.0, w);
    SetComplexNumber(&m_vars[3].elements[0], 0.0, w);
}
