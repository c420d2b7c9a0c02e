#pragma once
// Typed numbers of the expression language and the variable tables that
// expressions and C code read and write.
//
// Kind numbers order the kinds from widest to narrowest: an operation that
// needs one kind for several operands takes the smallest kind number.

#include "AnsiString.h"

#include <cstdint>
#include <string>
#include <vector>

enum NumberKind {
    nkComplex = 0,
    nkDouble = 1,
    nkInt64 = 2,
    nkInt = 3,
    nkBool = 4,
    nkArray = 5,  // a whole array named in an expression; value.var is the SVar
};

struct SVar;

struct SNumber {
    int kind;
    union {
        double d;       // complex real part, double
        int64_t i64;
        int32_t i;
        uint8_t b;      // bool: nonzero is true
        SVar* var;      // array reference
    } value;
    double im;          // complex imaginary part
};

// Conversions of the table in the number conversion rules; a null number is
// ignored. A kind above 4 only changes the kind.
void ConvertNumber(SNumber* n, int kind);
void CopyNumber(SNumber* dst, const SNumber* src);
// Converts src in place to dst's kind, then copies it into dst.
void AssignNumber(SNumber* dst, SNumber* src);
void SetComplexNumber(SNumber* n, double re, double im);
void SetDoubleNumber(SNumber* n, double v);
void SetInt64Number(SNumber* n, int64_t v);
void SetIntNumber(SNumber* n, int v);
void SetBoolNumber(SNumber* n, bool v);
AnsiString OutNumber(const SNumber* n);

// The largest array a table takes (24 bytes an element): a size typed in a
// script or C code must fail with a message, never exhaust the machine.
constexpr int kMaxArraySize = 1 << 24;

struct SVar {
    std::string name;
    std::vector<SNumber> elements;  // always at least one
    int size = 0;                   // 0 or less: scalar; n > 0: array of n

    // Grows the array to at least n elements (new ones zero, of element 0's
    // kind); false above kMaxArraySize or when memory runs out, the
    // variable then unchanged.
    bool SetArraySize(int n);
};

class CVarList {
public:
    CVarList() = default;
    CVarList(const CVarList&) = delete;
    CVarList& operator=(const CVarList&) = delete;
    virtual ~CVarList() { ClearVarList(); }

    int Count() const { return static_cast<int>(m_vars.size()); }
    // Changes whenever entries are added or dropped, so that a parsed
    // expression knows its variable pointers still hold.
    uint64_t Generation() const { return m_generation; }
    SVar* GetVar(int i) { return (i >= 0 && i < Count()) ? &m_vars[static_cast<size_t>(i)] : nullptr; }

    // Pointers returned stay valid until the table next grows, shrinks or is
    // cleared. Null for an empty name, a size above kMaxArraySize or when
    // memory runs out.
    SVar* AddVar(const char* name, int kind, int size);
    // Newest match (case-insensitive) from the last entry down to lowest.
    SVar* FindVar(const AnsiString& name, int lowest = 0);
    // Drops the entries from n on (block and call ends).
    void SetSize(int n);
    void ClearVarList();

    // f (double), w (double), s (complex), p (complex): entries 0 to 3.
    void CreateFreqVarlist();
    void SetFreqVarlist(double f);

private:
    std::vector<SVar> m_vars;
    uint64_t m_generation = 0;
};
