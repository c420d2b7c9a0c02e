// Value-or-formula holders and the parameter rows that read and write them.

#include "FormulaValue.h"
#include "Param.h"
#include "SText.h"
#include "globals.h"

#include "../TestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>

// Named: a fixture in an unnamed namespace warns in a combined build.
namespace param_test {

// Components reduced to named value-or-formula parameters ("R1.R").
class HolderCmps : public CExprCmps {
public:
    // Keys must be in upper case because find() converts the name it looks for but not the keys.
    // The pointers are not owned, so a holder has to live as long as formulas may look it up.
    std::map<std::string, CFormula*> holders;

    // Gives the value the holder has at this moment, without recalculating its formula. For an
    // unknown name it returns false and leaves value unwritten.
    bool GetCmpParamValue(const AnsiString& name, SNumber* value) override
    {
        CFormula* f = find(name);
        if (!f)
            return false;
        SetDoubleNumber(value, f->m_value);
        return true;
    }
    CCmp* GetCmpName(const AnsiString&) override { return nullptr; }
    SVar* GetCmpVar(const AnsiString&) override { return nullptr; }
    // Returns the registered holder itself, not a copy, together with its formula text. For an
    // unknown name it returns nullptr and text keeps what it had.
    CFormula* GetCmpFormula(const AnsiString& name, AnsiString& text) override
    {
        CFormula* f = find(name);
        if (f)
            text = f->m_formula;
        return f;
    }

private:
    // Makes lookup independent of case on the caller's side: "r1.r" finds the key "R1.R".
    CFormula* find(const AnsiString& name)
    {
        auto it = holders.find(name.UpperCase().str());
        return it == holders.end() ? nullptr : it->second;
    }
};

// The smallest document formulas can be evaluated against: names resolve through the holders map,
// there is no circuit, and the function list starts out empty. The logic levels are 0 and 5 with
// the threshold halfway.
class HolderDoc : public CExprDoc {
public:
    HolderCmps cmps;
    CFuncList funcs;

    CExprCmps* ExprCmps() override { return &cmps; }
    CExprCircuit* ExprCircuit() override { return nullptr; }
    double ExprLogicLow() override { return 0; }
    double ExprLogicHigh() override { return 5; }
    double ExprLogicThreshold() override { return 2.5; }
    CFuncList* ExprFuncList() override { return &funcs; }
};

// Binds the parameter p to the holder r and also registers r as "R1.R", so a formula typed into p
// can refer to p's own value. googletest builds a new fixture for each test, so no value carries
// over.
struct ParamFixture : ::testing::Test {
    HolderDoc doc;
    CFormula r;
    CParam p{pkFormula, "R", "Ohm"};

    void SetUp() override
    {
        // The parameter reads and writes through this pointer, so it must be set before use and
        // must point to the type its kind expects: a CFormula here, an SText for pkChoice, an int
        // for pkOffOn.
        p.m_ptr = &r;
        doc.cmps.holders["R1.R"] = &r;
    }
    // Returns the error text, empty on success. ok is set to true first, so a false seen
    // afterwards comes from SetParamText.
    AnsiString set(const char* text, bool& ok)
    {
        ok = true;
        return p.SetParamText(text, &doc, ok, nullptr);
    }
};

// nullptr ends the table; valid indexes are 0 to 2.
const char* const kModels[] = {"Linear", "Switch", "Device", nullptr};

TEST(FormulaValue, OutFormulaValFormats)
{
    // Format 1 is decimal, 2 binary, 3 octal and 4 hex; the other values tried, 0 and 9, give
    // engineering notation. The integer part is cut to the width in bits before printing: 300 in 8
    // bits is 300 - 256 = 44, 0x2C, and 70000 in 16 bits is 4464, 0x1170. A result of 0 has no
    // prefix, as with 256 in 8 bits.
    struct { int format; int bits; double value; const char* text; } cases[] = {
        {4, 8, 300, "0x2C"},
        {4, 32, 300, "0x12C"},
        {4, 16, 70000, "0x1170"},
        {4, 12, 70000, "0x11170"},  // another width counts as 32
        {2, 32, 5, "0b101"},
        {2, 8, 256 + 6, "0b110"},
        {3, 32, 8, "010"},
        {1, 32, -5, "-5"},
        {1, 32, 7.9, "7"},
        {1, 32, 0, "0"},
        {2, 32, 0, "0"},
        {4, 8, 256, "0"},
        {0, 32, 4700, "4.7e+3"},
        {9, 32, 0.5, "500e-3"},
    };
    for (const auto& c : cases) {
        CFormula f;
        f.m_format = c.format;
        f.m_bits = c.bits;
        f.SetFormulaVal(c.value);
        EXPECT_EQ(f.OutFormulaVal(), c.text) << c.format << "/" << c.bits << " " << c.value;
    }
    CFormula f;
    f.SetFormulaEmpty();
    EXPECT_TRUE(f.IsFormulaEmpty());
    EXPECT_EQ(f.OutFormulaVal(), "");
    f.SetFormulaVal(1);
    EXPECT_FALSE(f.IsFormulaEmpty());  // the mark stays, but a value is not empty
    // The invalid mark wins over the value just set.
    f.m_invalid = true;
    EXPECT_EQ(f.OutFormulaVal(), "#VAL");
}

TEST(FormulaValue, SetAndCalculate)
{
    CFormula f;
    // The typed text is kept beside the parsed value, so it can be shown again as typed.
    f.SetFormulaTxt("4k7");
    EXPECT_EQ(f.m_value, 4700.0);
    EXPECT_EQ(f.m_text, "4k7");
    // Unreadable text resets both value and text; the earlier 4700 does not survive.
    f.SetFormulaTxt("oops");
    EXPECT_EQ(f.m_value, 0.0);
    EXPECT_EQ(f.m_text, "");

    bool changed = true;
    f.m_formula = "=1/3";
    // Plain arithmetic needs no document, so nullptr is enough for the context arguments.
    ASSERT_TRUE(f.CalculateFormula(nullptr, nullptr, nullptr, changed));
    EXPECT_EQ(f.m_value, 0.333333333333);  // kept to 12 significant digits
    EXPECT_TRUE(changed);
    EXPECT_EQ(f.m_formula, "=1/3");        // a live formula stays
    // The same formula gives the same rounded value, so changed, still true from the first run,
    // must be written back to false.
    ASSERT_TRUE(f.CalculateFormula(nullptr, nullptr, nullptr, changed));
    EXPECT_FALSE(changed);

    f.m_formula = "2*3";  // without "=": evaluated once, then a plain value
    ASSERT_TRUE(f.CalculateFormula(nullptr, nullptr, nullptr, changed));
    EXPECT_EQ(f.m_value, 6.0);
    EXPECT_FALSE(f.IsFormula());

    f.m_formula = "=random(1)";  // a random value never counts as a change
    ASSERT_TRUE(f.CalculateFormula(nullptr, nullptr, nullptr, changed));
    EXPECT_FALSE(changed);
    // The flag is global; left set, it would carry over into later calculations.
    EXPECT_FALSE(random_function_used);

    f.SetFormulaVal(2);
    f.m_formula = "=1+";
    EXPECT_FALSE(f.CalculateFormula(nullptr, nullptr, nullptr, changed));
    EXPECT_EQ(f.m_value, 2.0);  // a failed formula keeps the old value

    // ClearFormula has to reset the invalid mark along with the value, or the holder would go on
    // showing #VAL.
    f.m_invalid = true;
    f.ClearFormula();
    EXPECT_EQ(f.m_value, 0.0);
    EXPECT_FALSE(f.m_invalid);
}

TEST_F(ParamFixture, NumbersExpressionsAndFormulas)
{
    bool ok;
    // The blanks around the text are trimmed before it is stored, as the text read back shows.
    EXPECT_EQ(set(" 4.7k ", ok), "");
    EXPECT_TRUE(ok);
    EXPECT_EQ(r.m_value, 4700.0);
    EXPECT_EQ(p.GetParamText(false), "4.7k");   // as typed
    EXPECT_EQ(p.GetParamText(true), "4.7e+3");

    EXPECT_EQ(set("2*2", ok), "");
    EXPECT_EQ(r.m_value, 4.0);
    EXPECT_FALSE(r.IsFormula());                // evaluated once
    EXPECT_EQ(p.GetParamText(false), "4");

    // The leading "=" keeps the formula alive. The text still shows its result, 4, until
    // m_formula_shown asks for the formula itself.
    EXPECT_EQ(set("=2*2", ok), "");
    EXPECT_TRUE(r.IsFormula());
    EXPECT_EQ(r.m_value, 4.0);
    EXPECT_EQ(p.GetParamText(false), "4");
    p.m_formula_shown = true;
    EXPECT_EQ(p.GetParamText(false), "=2*2");
    p.m_formula_shown = false;

    // AnsiString positions start at 1, so this takes the first 8 characters, just the fixed
    // prefix.
    EXPECT_EQ(set("2*", ok).SubString(1, 8), "Error : ");
    EXPECT_FALSE(ok);

    EXPECT_EQ(set("", ok), "");                 // the empty literal reads as 0
    EXPECT_EQ(r.m_value, 0.0);
    // The same empty input now ends differently: a holder already marked empty stays empty instead
    // of becoming 0.
    r.SetFormulaEmpty();
    EXPECT_EQ(set("", ok), "");
    EXPECT_TRUE(r.IsFormulaEmpty());
    EXPECT_EQ(p.GetParamText(false), "");
}

TEST_F(ParamFixture, SelfReferenceIsCircular)
{
    bool ok;
    // R1.R resolves through the document to r, the very holder being set.
    const AnsiString err = set("=R1.R*2", ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(err, "Error : " + m_global_errstr);
    EXPECT_GT(err.Pos("Circular reference"), 0);
    EXPECT_TRUE(r.m_invalid);
    EXPECT_EQ(p.GetParamText(true), "#VAL");
    EXPECT_EQ(p.GetParamDouble(), 0.0);
    double v = 1;
    // The library's error text starts as "OK" and messages are appended to it, so it is cleared
    // first to compare it in full.
    dll_clear_error();
    EXPECT_EQ(p.DLLGetParamValue(&v), -1);
    EXPECT_STREQ(dll_error_text, "OKformula error");

    // A formula on another parameter of the same component is fine.
    CFormula c;
    doc.cmps.holders["R1.C"] = &c;
    c.SetFormulaVal(3);
    // A good formula also lifts the invalid mark left by the circular one: 3 * 2 = 6.
    EXPECT_EQ(set("=R1.C*2", ok), "");
    EXPECT_EQ(r.m_value, 6.0);
    EXPECT_FALSE(r.m_invalid);
}

TEST(Param, ChoicesAndFlags)
{
    SText choice{0, kModels};
    CParam c(pkChoice, "Model", nullptr);
    c.m_ptr = &choice;
    bool ok = true;
    // Entry names match in any case; other text is evaluated as an expression and used as an
    // index. 2.9 is cut to 2, and an index outside the table, such as 7 or -1, selects entry 0.
    struct { const char* text; int index; } picks[] = {
        {"switch", 1}, {"DEVICE", 2}, {"1+0", 1}, {"7", 0}, {"-1", 0}, {"2.9", 2},
    };
    for (const auto& pk : picks) {
        EXPECT_EQ(c.SetParamText(pk.text, nullptr, ok, nullptr), "");
        EXPECT_EQ(choice.index, pk.index) << pk.text;
    }
    EXPECT_EQ(c.GetParamText(false), "Device");
    EXPECT_EQ(c.GetParamDouble(), 2.0);
    EXPECT_EQ(c.SetParamText("bogus", nullptr, ok, nullptr).SubString(1, 8), "Error : ");
    EXPECT_FALSE(ok);

    int flag = 0;
    CParam f(pkOffOn, "IC", nullptr);
    f.m_ptr = &flag;
    // The words of all three on/off kinds are accepted, whatever the kind of the parameter. Among
    // numbers, 3 switches on, while 0.5 and -2 switch off.
    struct { const char* text; int value; } sets[] = {
        {"on", 1}, {"OFF", 0}, {"Yes", 1}, {"low", 0}, {"high", 1}, {"0.5", 0}, {"3", 1}, {"-2", 0},
    };
    for (const auto& s : sets) {
        ok = true;
        EXPECT_EQ(f.SetParamText(s.text, nullptr, ok, nullptr), "");
        EXPECT_EQ(flag, s.value) << s.text;
    }
    const char* texts[][2] = {{"Off", "On"}, {"No", "Yes"}, {"Low", "High"}};
    // Relies on the three kinds having consecutive values from pkOffOn to pkLowHigh, since the
    // difference is the row in texts. The column is the flag.
    for (int kind = pkOffOn; kind <= pkLowHigh; ++kind) {
        f.m_kind = kind;
        flag = 1;
        EXPECT_STREQ(f.GetParamText(false).c_str(), texts[kind - pkOffOn][1]);
        flag = 0;
        EXPECT_STREQ(f.GetParamText(false).c_str(), texts[kind - pkOffOn][0]);
    }
}

TEST(Param, TextsAndCodePreview)
{
    AnsiString s;
    CParam t(1, "File", nullptr);
    t.m_ptr = &s;
    bool ok = true;
    EXPECT_EQ(t.SetParamText("  a.txt ", nullptr, ok, nullptr), "");
    EXPECT_EQ(t.GetParamText(false), "a.txt");

    AnsiString code;
    CParam c(pkCode, "Code", nullptr);
    c.m_ptr = &code;
    EXPECT_EQ(c.GetParamText(false), "<no code>");
    // Code without a line break previews as empty, so the samples below end in one.
    code = "x";
    EXPECT_EQ(c.GetParamText(false), "");
    code = "y=1;\r\n\tz=2;\n";
    EXPECT_EQ(c.GetParamText(false), "y=1;z=2;");
    code = std::string(40, 'a') + "\n";
    // The preview is cut to 33 characters. The dots appear as soon as 33 are reached, even when
    // nothing but the line break follows, as the next sample shows.
    EXPECT_EQ(c.GetParamText(false), std::string(33, 'a') + "...");
    code = std::string(33, 'b') + "\n";
    EXPECT_EQ(c.GetParamText(false), std::string(33, 'b') + "...");
    // Bytes above ASCII and byte 29 are dropped. The x and y after the escapes are not hex digits,
    // so they do not become part of them.
    code = "\xe4\xf6x\x1dy\x1e\n";
    EXPECT_EQ(c.GetParamText(false), "xy\x1e");  // 30 is the lowest byte kept
    AnsiString whole;
    EXPECT_EQ(c.DLLGetParamText(whole), 0);
    EXPECT_EQ(whole, code);  // the library reads the code itself

    // A parameter without kind or pointer reads as empty text on screen, but the library call
    // reports an error.
    CParam none;
    EXPECT_EQ(none.GetParamText(false), "");
    dll_clear_error();
    EXPECT_EQ(none.DLLGetParamText(whole), -1);
    EXPECT_STREQ(dll_error_text, "OKparameter type not supported");
}

TEST_F(ParamFixture, LibraryForms)
{
    bool ok;
    set("4.7k", ok);
    AnsiString text;
    EXPECT_EQ(p.DLLGetParamText(text), 0);
    // The library gets the number in engineering form, not the "4.7k" that was typed.
    EXPECT_EQ(text, "4.7e+3");

    // A new value replaces the typed text, so what shows and what is saved
    // is the new value.
    EXPECT_EQ(p.DLLSetParamText("1000", &doc), 1);
    // The setters return 1 for a change, 0 when the value was already there and -1 for an error.
    EXPECT_EQ(p.DLLSetParamText("1000", &doc), 0);
    EXPECT_EQ(p.GetParamText(false), "1e+3");

    EXPECT_EQ(p.DLLSetParamText("=5*2", &doc), 1);
    EXPECT_EQ(r.m_value, 10.0);
    EXPECT_EQ(p.DLLGetParamText(text), 0);
    // For a live formula the library gets the formula, not its result 10.
    EXPECT_EQ(text, "=5*2");

    // A refused formula leaves the parameter as it was.
    dll_clear_error();
    EXPECT_EQ(p.DLLSetParamText("=5*", &doc), -1);
    EXPECT_FALSE(r.m_invalid);
    EXPECT_EQ(r.m_formula, "=5*2");
    EXPECT_EQ(r.m_value, 10.0);
    EXPECT_EQ(AnsiString(dll_error_text).SubString(1, 25), "OKerror in formula =5* : ");

    // Setting a number replaces the formula, so the parameter is a plain value from here on.
    EXPECT_EQ(p.DLLSetParamValue(2.5), 1);
    EXPECT_FALSE(r.IsFormula());
    EXPECT_FALSE(r.m_invalid);
    EXPECT_EQ(p.DLLSetParamValue(2.5), 0);
    double v = 0;
    EXPECT_EQ(p.DLLGetParamValue(&v), 0);
    EXPECT_EQ(v, 2.5);
    dll_clear_error();
    EXPECT_EQ(p.DLLGetParamValue(nullptr), -1);
    EXPECT_STREQ(dll_error_text, "OKNULL pointer to value");

    int flag = 0;
    CParam f(pkOffOn, "IC", nullptr);
    f.m_ptr = &flag;
    // 0.95 counts as 1, and 1.95 below selects index 2, so values just under an integer are not
    // cut down as "2.9" is in SetParamText.
    EXPECT_EQ(f.DLLSetParamValue(0.95), 1);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(f.DLLSetParamValue(1), 0);
    EXPECT_EQ(f.DLLSetParamText("off", &doc), 1);
    EXPECT_EQ(flag, 0);
    dll_clear_error();
    EXPECT_EQ(f.DLLSetParamText("yes", &doc), -1);  // only the kind's own texts
    EXPECT_STREQ(dll_error_text, "OKtext yes not supported");

    SText choice{1, kModels};
    CParam c(pkChoice, "Model", nullptr);
    c.m_ptr = &choice;
    EXPECT_EQ(c.DLLSetParamValue(7), 1);  // outside the table: the first entry
    EXPECT_EQ(choice.index, 0);
    EXPECT_EQ(c.DLLSetParamValue(1.95), 1);
    EXPECT_EQ(choice.index, 2);
    EXPECT_EQ(c.DLLSetParamText("linear", &doc), 1);
    EXPECT_EQ(choice.index, 0);
    EXPECT_EQ(c.DLLSetParamText("1", &doc), -1);  // no expressions here
    // The error text is global, so it is cleared to keep the failure above out of later tests.
    dll_clear_error();
}

}  // namespace param_test
