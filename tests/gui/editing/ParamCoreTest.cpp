// The parameter list's rules: what counts as a change, how typed text is
// stored and re-asked, the name=value lines, the picked file's stored
// name, and the list's geometry and key moves.

#include "ParamCore.h"

#include "Cmp.h"
#include "Cmps.h"
#include "Doc.h"
#include "ElemSet.h"
#include "FormulaValue.h"
#include "Param.h"
#include "SText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <string>
#include <vector>

namespace paramcore_test {

// A prompt that records what it was asked and answers from a script:
// each entry is the text entered, or give-up when empty.
struct Asker {
    // Answers are used in order, one for each call of the prompt; the two lists below grow by one
    // entry on every call, also when the answer is to give up.
    std::vector<std::string> answers;
    std::vector<std::string> errors;
    std::vector<std::string> captions;
    // The returned function keeps a pointer to this Asker, so the Asker has to outlive it and stay
    // where it is.
    paramcore::Prompt Prompt()
    {
        return [this](const AnsiString& caption, const AnsiString& error, const AnsiString& label, AnsiString& text) {
            EXPECT_EQ(label, AnsiString("Enter new expression :"));
            captions.push_back(caption.str());
            errors.push_back(error.str());
            // The error was pushed just above, so n is the number of this call counted from 0: the
            // first ask reads answers[0].
            const size_t n = errors.size() - 1;
            // A script that has run out gives up like an empty entry, so an Asker without answers
            // gives up at the first question and a wrong text can't loop for ever.
            if (n >= answers.size() || answers[n].empty())
                return false;
            text = answers[n].c_str();
            return true;
        };
    }
};

// A document with two resistors that formulas reach as R1 and R2, so a test can refer to another
// component's value or make a value refer to itself.
struct Doc {
    CDoc doc;
    CCmp* r1 = nullptr;
    CCmp* r2 = nullptr;
    Doc()
    {
        doc.m_cmps->m_elemset = &ElemSet;
        r1 = doc.m_cmps->AddCmp("R_R");
        r2 = doc.m_cmps->AddCmp("R_R");
    }
    // Returns the component's own value, not a copy: what a test writes here is what formulas in
    // the document read. The cast holds because the "R" parameter points at a CFormula.
    CFormula& R(CCmp* c) { return *static_cast<CFormula*>(c->GetParameter("R")->m_ptr); }
};

}  // namespace paramcore_test

TEST(ParamCore, StoringTypedNumbers)
{
    using paramcore_test::Asker;
    using paramcore_test::Doc;
    // One typed text and the state expected after it. The error column is looked at only when asks
    // is above zero.
    struct Case {
        const char* typed;
        std::vector<std::string> answers;
        bool stored;
        double value;
        const char* formula;
        const char* typedText;
        size_t asks;
        const char* error;  // part of the first re-ask's error line
    };
    // Three forms of success differ in what is kept. "2*3" leaves just the value 6, " 4.7k " is
    // trimmed and kept as typed text beside 4700, and "=2*3" is kept as a formula beside 6. A
    // refused text leaves the starting state, 1000 shown as "1k", unless a later answer is
    // accepted: "=nosuch*2" followed by "=3*2" ends as 6 after one question.
    const std::vector<Case> cases = {
        {"2*3", {}, true, 6, "", "", 0, ""},
        {" 4.7k ", {}, true, 4700, "", "4.7k", 0, ""},
        {"=2*3", {}, true, 6, "=2*3", "", 0, ""},
        {"=nosuch*2", {}, false, 1000, "", "1k", 1, "nosuch"},
        {"=nosuch*2", {"=3*2"}, true, 6, "=3*2", "", 1, "nosuch"},
        {"nosuch", {}, false, 1000, "", "1k", 1, "nosuch"},
        {"=R1.R", {}, false, 1000, "", "1k", 1, "ircular"},
        {"=R2.R*2", {}, true, 2000, "=R2.R*2", "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Doc d;
        CFormula& r = d.R(d.r1);
        r.m_text = "1k";
        r.m_value = 1000;
        r.m_invalid = false;
        // R2 holds 1000, which is where the 2000 expected from "=R2.R*2" comes from.
        d.R(d.r2).SetFormulaVal(1000);
        // A copy taken before the call, since r itself is changed by it.
        const CFormula before = r;
        // The row is a copy but still points at the resistor's value, so storing through it shows
        // up in r, while the flag set next changes on the copy alone.
        CParam row = *d.r1->GetParameter("R");
        // Set beforehand so that the check after the call proves AcceptParam clears it, whether
        // the text was stored or given up.
        row.m_formula_shown = true;
        Asker asker;
        asker.answers = c.answers;
        // The braces hold the typed text and the chosen index; -1 goes with rows that are edited
        // as text.
        EXPECT_EQ(paramcore::AcceptParam(row, {c.typed, -1}, &d.doc, asker.Prompt()), c.stored);
        EXPECT_FALSE(row.m_formula_shown);
        // This has to stop the test on a mismatch, because errors[0] and captions[0] are read next
        // and would not exist if nothing was asked.
        ASSERT_EQ(asker.errors.size(), c.asks);
        if (c.asks) {
            EXPECT_EQ(asker.captions[0], "Parameter");
            // Only a part of the message is compared. "ircular" leaves out the first letter, so it
            // matches with either letter case there.
            EXPECT_NE(asker.errors[0].find(c.error), std::string::npos) << asker.errors[0];
        }
        EXPECT_DOUBLE_EQ(r.m_value, c.value);
        EXPECT_EQ(r.m_formula, AnsiString(c.formula));
        EXPECT_EQ(r.m_text, AnsiString(c.typedText));
        if (!c.stored) {
            // Giving up puts back formula, typed text, value and error flag.
            EXPECT_EQ(r.m_invalid, before.m_invalid);
            EXPECT_EQ(r.m_formula, before.m_formula);
        } else {
            EXPECT_FALSE(r.m_invalid);
        }
    }
}

// The old state here has a formula, no typed text and a raised error flag. Simply clearing the
// fields after a refusal would pass for a plain number but fails here.
TEST(ParamCore, GivingUpRestoresAFormulaExactly)
{
    paramcore_test::Doc d;
    CFormula& r = d.R(d.r1);
    r.m_formula = "=R2.R/2";
    r.m_text = "";
    r.m_value = 500;
    r.m_invalid = true;
    CParam row = *d.r1->GetParameter("R");
    paramcore_test::Asker asker;
    // The asker has no answers, so the first question about "nosuch" already gives up.
    EXPECT_FALSE(paramcore::AcceptParam(row, {"=nosuch", -1}, &d.doc, asker.Prompt()));
    EXPECT_EQ(r.m_formula, AnsiString("=R2.R/2"));
    EXPECT_EQ(r.m_text, AnsiString(""));
    // An exact comparison is right because the old number is put back as it was.
    EXPECT_EQ(r.m_value, 500);
    EXPECT_TRUE(r.m_invalid);
}

TEST(ParamCore, AnEmptyTextEmptiesOnlyAValueThatMayBeEmpty)
{
    for (bool mayBeEmpty : {true, false}) {
        SCOPED_TRACE(mayBeEmpty);
        CFormula f;
        f.m_value = 3;
        f.m_formula = "=1+2";
        f.m_empty = mayBeEmpty;
        CParam row(pkFormula, "X", nullptr);
        row.m_ptr = &f;
        // Neither a document nor a prompt is passed: a text of blanks has to be settled without
        // evaluating or asking anything.
        EXPECT_TRUE(paramcore::AcceptParam(row, {"  ", -1}, nullptr, nullptr));
        // An emptied value is held as NaN. Where the value may not be empty, the old 3 stays.
        EXPECT_EQ(std::isnan(f.m_value), mayBeEmpty);
        // NaN is unequal to every number, itself included, so the plain comparison is made only
        // for the value that was kept.
        if (!mayBeEmpty) {
            EXPECT_EQ(f.m_value, 3);
        }
        // The old formula goes in both cases, even where its result 3 remains as a plain number.
        EXPECT_TRUE(f.m_formula.IsEmpty());
        EXPECT_TRUE(f.m_text.IsEmpty());
        EXPECT_FALSE(f.m_invalid);
    }
}

TEST(ParamCore, TextValuesRefuseFormulas)
{
    struct Case {
        int kind;
        const char* typed;
        std::vector<std::string> answers;
        bool stored;
        const char* value;
        size_t asks;
    };
    // Kinds 1 and 17 refuse a text that starts with "=", kind 3 takes it as it is. In the second
    // case "=x" and "=y" are both refused, which makes two questions before "done" is stored.
    const std::vector<Case> cases = {
        {1, "=x", {}, false, "old", 1},
        {1, "=x", {"=y", "done"}, true, "done", 2},
        {1, " plain ", {}, true, "plain", 0},
        {17, "=x", {}, false, "old", 1},
        {3, "=a=1", {}, true, "=a=1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Starts as "old" so that a refused text can be told from one that was stored.
        AnsiString text = "old";
        CParam row(c.kind, "Main", nullptr);
        row.m_ptr = &text;
        paramcore_test::Asker asker;
        asker.answers = c.answers;
        EXPECT_EQ(paramcore::AcceptParam(row, {c.typed, -1}, nullptr, asker.Prompt()), c.stored);
        EXPECT_EQ(text, AnsiString(c.value));
        ASSERT_EQ(asker.errors.size(), c.asks);
        for (const std::string& e : asker.errors)
            EXPECT_EQ(e, "Formula not allowed");
    }
}

TEST(ParamCore, ChangesAreFoundPerKind)
{
    AnsiString text = "abc";
    CFormula f;
    const char* const texts[] = {"A", "B", "C", nullptr};
    SText choice{1, texts, nullptr};
    int flag = 1;
    CParam t(1, "T", nullptr), n(pkFormula, "N", nullptr), c(pkChoice, "C", nullptr), o(pkOffOn, "O", nullptr),
        code(pkCode, "Code", nullptr);
    t.m_ptr = &text;
    n.m_ptr = &f;
    c.m_ptr = &choice;
    o.m_ptr = &flag;
    code.m_ptr = &text;
    // One row state serves all the calls below, so the order matters where codeChanged is set and
    // used up.
    paramcore::SRowState row;
    // A number row is compared with the text it showed, not with its value: "1k" is no change
    // although f was never given 1000.
    row.shownText = "1k";
    // Blanks around the text don't count as a change.
    EXPECT_FALSE(paramcore::CheckParam(t, row, {" abc ", -1}));
    EXPECT_TRUE(paramcore::CheckParam(t, row, {"ABC", -1})) << "letter case counts";
    EXPECT_FALSE(paramcore::CheckParam(n, row, {"1k", -1}));
    EXPECT_TRUE(paramcore::CheckParam(n, row, {"2k", -1}));
    // The choice already stands at index 1, so 1 is no change and 2 is one.
    EXPECT_FALSE(paramcore::CheckParam(c, row, {"", 1}));
    EXPECT_TRUE(paramcore::CheckParam(c, row, {"", 2}));
    EXPECT_FALSE(paramcore::CheckParam(o, row, {"", 1}));
    EXPECT_TRUE(paramcore::CheckParam(o, row, {"", 0}));
    // A code row goes by this flag and not by the text: the second call below still passes an
    // empty text against the stored "abc" and reports no change.
    row.codeChanged = true;
    EXPECT_TRUE(paramcore::CheckParam(code, row, {"", -1}));
    EXPECT_FALSE(paramcore::CheckParam(code, row, {"", -1})) << "the flag is taken once";
    CParam none(0, "none", nullptr);
    none.m_ptr = &text;
    // Kind 0 reports no change even though "x" differs from the stored "abc".
    EXPECT_FALSE(paramcore::CheckParam(none, row, {"x", -1}));
}

TEST(ParamCore, ChoicesStoreTheirIndex)
{
    const char* const texts[] = {"A", "B", "C", nullptr};
    SText choice{0, texts, nullptr};
    int flag = 0;
    CParam c(pkChoice, "C", nullptr), h(pkLowHigh, "H", nullptr);
    c.m_ptr = &choice;
    h.m_ptr = &flag;
    // The text is empty on purpose: for a choice only the index is stored.
    EXPECT_TRUE(paramcore::AcceptParam(c, {"", 2}, nullptr, nullptr));
    EXPECT_EQ(choice.Get(), 2);
    EXPECT_TRUE(paramcore::AcceptParam(h, {"", 1}, nullptr, nullptr));
    EXPECT_EQ(flag, 1);
}

TEST(ParamCore, NameValueItemsAsLines)
{
    struct Case {
        const char* text;
        std::vector<std::string> lines;
        const char* back;
    };
    // A comma inside quotes belongs to the value. Pieces without a name join the item before them,
    // so "a=1,2,3" is one line and is written back with quotes, while a leading "x" with no item
    // before it stays a line of its own.
    const std::vector<Case> cases = {
        {"a=1,b=\"x,y\"", {"a=1", "b=x,y"}, "a=1,b=\"x,y\""},
        {"a=1,2,3", {"a=1,2,3"}, "a=\"1,2,3\""},
        {"x,a=1", {"x", "a=1"}, "x,a=1"},
        {"", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> got;
        for (const AnsiString& l : paramcore::ItemsToLines(c.text))
            got.push_back(l.str());
        EXPECT_EQ(got, c.lines);
        std::vector<AnsiString> lines(c.lines.begin(), c.lines.end());
        // A blank line in front must not turn into an empty item or a stray comma.
        lines.insert(lines.begin(), "  ");
        EXPECT_EQ(paramcore::LinesToItems(lines), AnsiString(c.back)) << "blank lines are skipped";
    }
}

TEST(ParamCore, APickedFileIsStoredByNameInTheDocumentsOwnFolder)
{
    namespace fs = std::filesystem;
    // The process number keeps test runs at the same time out of each other's folders.
    const fs::path root = fs::temp_directory_path() / ("paramcore_" + std::to_string(::getpid()));
    fs::create_directories(root / "Proj");
    // The two folders differ only in letter case. The picked files themselves are not created, so
    // the result can't depend on their being there.
    fs::create_directories(root / "proj");
    const std::string upper = (root / "Proj").string();
    const std::string lower = (root / "proj").string();
    struct Case {
        std::string doc;
        std::string chosen;
        int kind;
        std::string value;
    };
    // In the document's own folder kind 8 loses its extension and kinds 9 and 10 keep theirs;
    // "/./" in the path still counts as the same folder. "proj" against "Proj" is another folder,
    // and so is any folder for a document without a path: both keep the full path.
    const std::vector<Case> cases = {
        {upper + "/main.zq9", upper + "/sub.zq9", 8, "sub"},
        {upper + "/main.zq9", upper + "/data.csv", 9, "data.csv"},
        {upper + "/main.zq9", upper + "/./lib.dll", 10, "lib.dll"},
        {lower + "/main.zq9", upper + "/sub.zq9", 8, upper + "/sub.zq9"},
        {lower + "/main.zq9", upper + "/data.csv", 9, upper + "/data.csv"},
        {"", upper + "/sub.zq9", 8, upper + "/sub.zq9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.doc + " " + c.chosen);
        EXPECT_EQ(paramcore::PickedFileValue(c.doc, c.chosen, c.kind), AnsiString(c.value));
    }
    fs::remove_all(root);
}

TEST(ParamCore, RowGeometryAndKeyMoves)
{
    using paramcore::EMove;
    EXPECT_EQ(paramcore::RowHeight(8), 19);
    EXPECT_EQ(paramcore::RowHeight(9), 20);
    EXPECT_EQ(paramcore::RowHeight(10), 22);
    EXPECT_EQ(paramcore::RowHeight(12), 25);
    EXPECT_EQ(paramcore::ClampSplit(5), 20);
    EXPECT_EQ(paramcore::ClampSplit(80), 80);
    EXPECT_TRUE(paramcore::NearSplit(57, 60));
    EXPECT_TRUE(paramcore::NearSplit(63, 60));
    // The band reaches 3 pixels to either side with both ends included: 57 and 63 are near 60, 64
    // is not.
    EXPECT_FALSE(paramcore::NearSplit(64, 60));
    EXPECT_EQ(paramcore::RowAt(0, 0, 3, 20), 0);
    // The arguments are the y position, the first row shown, the row count and the row height. 59
    // / 20 gives row 2; 60 / 20 gives 3, which is past the last of three rows.
    EXPECT_EQ(paramcore::RowAt(59, 0, 3, 20), 2);
    EXPECT_EQ(paramcore::RowAt(60, 0, 3, 20), -1) << "below the last row";
    // The first row shown is added: 2 + 5 / 20 = 2.
    EXPECT_EQ(paramcore::RowAt(5, 2, 3, 20), 2);
    struct Case {
        EMove move;
        int index, count, visible, to;
    };
    // A page moves by one row less than is visible, so one row stays in sight: PageDown from 2
    // with 3 visible goes to 4. The target stops at the ends, as from 8 to 9 in a list of 10. When
    // nothing would move, as with one visible row or at an end, the result is -1.
    const std::vector<Case> cases = {
        {EMove::Up, 0, 5, 3, -1},       {EMove::Up, 2, 5, 3, 1},         {EMove::Down, 4, 5, 3, -1},
        {EMove::Down, 1, 5, 3, 2},      {EMove::PageUp, 4, 10, 3, 2},    {EMove::PageUp, 1, 10, 3, 0},
        {EMove::PageDown, 8, 10, 3, 9}, {EMove::PageDown, 2, 10, 3, 4},  {EMove::PageUp, 4, 10, 1, -1},
        {EMove::PageDown, 4, 10, 1, -1}, {EMove::PageUp, 0, 10, 3, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(paramcore::MoveIndex(c.move, c.index, c.count, c.visible), c.to)
            << static_cast<int>(c.move) << " from " << c.index;
    EXPECT_EQ(paramcore::ScrollToShow(1, 3, 4), 1);
    // Rows 3 to 6 are shown, so row 9 becomes the last one when the list starts at 9 - 4 + 1 = 6.
    // A row above the start becomes the first, and a row already in view moves nothing.
    EXPECT_EQ(paramcore::ScrollToShow(9, 3, 4), 6);
    EXPECT_EQ(paramcore::ScrollToShow(4, 3, 4), 3);
}
