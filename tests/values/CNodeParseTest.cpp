// The C-code parser: comments, the tree of every construct, syntax errors
// with their lines, positions, line ends and the nesting bound.

#include "CNodeTestUtil.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace cnode_parse_test {

using namespace cnode_test;

struct CommentCase {
    const char* text;
    const char* blanked;  // without the three blanks always appended
};

TEST(CNodeParse, RemoveCommentsKeepsEveryPosition)
{
    const CommentCase cases[] = {
        {"x=1;", "x=1;"},
        {"a\tb\nc\rd", "a b c d"},
        {"x=1; // note\r\ny=2;", "x=1;          y=2;"},
        // A line comment ends at a line feed alone too.
        {"x=1; // c\ny=2;", "x=1;      y=2;"},
        {"a // b\rc", "a      c"},
        // Block comments nest.
        {"/* a /* b */ c */x", "                 x"},
        {"x/**/y", "x    y"},
        {"/* open", "       "},
        {"/* a */ */", "        */"},
        // Quoted text is kept, comment marks and tabs in it too.
        {"s=\"//no\";", "s=\"//no\";"},
        {"s=\"a\tb\";t", "s=\"a\tb\";t"},
        {"s=\"open // x", "s=\"open // x"},
        {"", ""},
    };
    for (const CommentCase& c : cases) {
        const AnsiString r = CCNode::RemoveCComments(AnsiString(c.text));
        EXPECT_EQ(r.str(), std::string(c.blanked) + "   ") << c.text;
        // The extra 3 are the appended blanks. Any other difference would shift the positions of
        // the code behind a comment.
        EXPECT_EQ(r.Length(), AnsiString(c.text).Length() + 3) << c.text;
    }
}

// In a dump, a node's texts stand in angle brackets, divided by "|" where there are several, and
// its children in braces, divided by blanks. So "for (i = 0; i < 3; i++) s += i;" gives for<i =
// 0|i < 3|i++>{stmt<s += i>}.
struct TreeCase {
    const char* program;
    const char* tree;  // dump() of the root
};

TEST(CNodeParse, TreeOfEveryConstruct)
{
    // Some trees are easy to get wrong. An else is the last child of its if. The ";" after "do ...
    // while (...)" becomes an empty statement of its own, and without it there is none. A switch
    // without braces takes just the case label as its body, so the statement after the label
    // becomes a sibling of the switch. "return 0" is a plain statement, unlike a bare "return".
    // Keywords count only as whole words, so "format" and "elsewhere" are ordinary names.
    const TreeCase cases[] = {
        {"", ""},
        {"   /* only */ // comment\n  ", ""},
        {"/* a /* b */ c */ x=1;", "stmt<x=1>"},
        {"x=1; // note\r\ny=2;", "stmt<x=1> stmt<y=2>"},
        {"x=1; // note\ny=2;", "stmt<x=1> stmt<y=2>"},
        {"x=1; // note\ry=2;", "stmt<x=1> stmt<y=2>"},
        {"{ }", "block"},
        {"{ x=1; { y=2; } }", "block{stmt<x=1> block{stmt<y=2>}}"},
        {"do {x++;} while (x<3);", "do<x<3>{block{stmt<x++>}} stmt"},
        {"do{x++;}while(x<3);", "do<x<3>{block{stmt<x++>}} stmt"},
        {"do x++; while (x<3)", "do<x<3>{stmt<x++>}"},
        {"int a,b,c=2;", "int{decl<a> decl<b> decl<c=2>}"},
        {"double v[]={1,2,3}, w;", "double{decl<v[]={1,2,3}> decl<w>}"},
        {"int x = f(1, 2), y;", "int{decl<x = f(1, 2)> decl<y>}"},
        {"int a=1,\n b=2;", "int{decl<a=1> decl<b=2>}"},
        {"int\tx;", "int{decl<x>}"},
        {"int a,;", "int{decl<a>}"},
        {"float f = 1.5;", "double{decl<f = 1.5>}"},
        {"complex z; int64 k; bool b;", "complex{decl<z>} int64{decl<k>} bool{decl<b>}"},
        {"for(;;) {x++;}", "for<||>{block{stmt<x++>}}"},
        {"for (i = 0; i < 3; i++) s += i;", "for<i = 0|i < 3|i++>{stmt<s += i>}"},
        {"for (i = f(1;2); ; ) ;", "for<i = f(1;2)||>{stmt}"},
        {"if (a) x=1; else if (b) x=2; else x=3;", "if<a>{stmt<x=1> else{if<b>{stmt<x=2> else{stmt<x=3>}}}}"},
        {"if(a){x=1;}else{x=2;}", "if<a>{block{stmt<x=1>} else{block{stmt<x=2>}}}"},
        {"if (a) x=1; elsewhere=2;", "if<a>{stmt<x=1>} stmt<elsewhere=2>"},
        {"switch (n) { case 1: x=1; break; default: x=0; }",
         "switch<n>{case<1> stmt<x=1> break default stmt<x=0>}"},
        {"switch(n){case (a?1:2): x=1;}", "switch<n>{case<(a?1:2)> stmt<x=1>}"},
        {"switch (n) case 1: x=1;", "switch<n>{case<1>} stmt<x=1>"},
        {"while (x < (y + 1)) x++;", "while<x < (y + 1)>{stmt<x++>}"},
        {"while(1){}", "while<1>{block}"},
        {"return; return 0; break; continue;", "return stmt<return 0> break continue"},
        {"init() { int n; } main(x) { n++; }", "init{block{int{decl<n>}}} main{block{stmt<n++>}}"},
        {"int n; main () { n++; y1 = n; }", "int{decl<n>} main{block{stmt<n++> stmt<y1 = n>}}"},
        {"format=1; do_it=2; interval=3; integer=4;", "stmt<format=1> stmt<do_it=2> stmt<interval=3> stmt<integer=4>"},
        {"x = y = 5;", "stmt<x = y = 5>"},
        // Quotes are passed through, but the scanner does not skip them.
        {"s = \"a;b\";", "stmt<s = \"a> stmt<b\">"},
    };
    for (const TreeCase& c : cases) {
        const Parsed p = parse(c.program);
        // Ends the test at the first program that does not parse, so only complete trees are
        // compared below.
        ASSERT_TRUE(p.ok) << c.program << ": " << p.error;
        EXPECT_EQ(dump(*p.root), c.tree) << c.program;
    }
}

struct ErrorCase {
    const char* program;
    const char* error;  // the message, then the line of the error position
};

TEST(CNodeParse, SyntaxErrorsNameTheirLine)
{
    const ErrorCase cases[] = {
        {"while x<3) x++;", "Syntax error: '(' not found\nLine 1 : while x<3) x++;"},
        {"int a=1", "Syntax error: ';' not found\nLine 1 : int a=1"},
        {"x = 1;\ny = 2\n", "Syntax error: ';' not found\nLine 2 : y = 2"},
        {"x = 1;\r\ny = 2\r\n", "Syntax error: ';' not found\nLine 2 : y = 2"},
        {"x=1;\n{ y=2;\n", "Syntax error: '}' not found\nLine 2 : { y=2;"},
        {"do x++; until (x);", "Syntax error: 'while' not found\nLine 1 : do x++; until (x);"},
        {"x = 0;\ndo {\n  x++;\n}\n", "Syntax error: 'while' not found\nLine 2 : do {"},
        {"for (i=0; i<3) x++;", "Syntax error: ';' not found\nLine 1 : for (i=0; i<3) x++;"},
        {"for (i=0) x++;", "Syntax error: ';' not found\nLine 1 : for (i=0) x++;"},
        {"for i=0;i<3;i++) x++;", "Syntax error: '(' not found\nLine 1 : for i=0;i<3;i++) x++;"},
        {"if (a x=1;", "Syntax error: ')' not found\nLine 1 : if (a x=1;"},
        {"if a) x=1;", "Syntax error: '(' not found\nLine 1 : if a) x=1;"},
        {"switch n { }", "Syntax error: '(' not found\nLine 1 : switch n { }"},
        {"case 1 x=1;", "Syntax error: ':' not found\nLine 1 : case 1 x=1;"},
        {"default x=1;", "Syntax error: ':' not found\nLine 1 : default x=1;"},
        {"init { }", "Syntax error: '(' not found\nLine 1 : init { }"},
        {"main x;", "Syntax error: '(' not found\nLine 1 : main x;"},
        {"do x++; while x;", "Syntax error: '(' not found\nLine 1 : do x++; while x;"},
        {"do x++; while (x;", "Syntax error: ')' not found\nLine 1 : do x++; while (x;"},
        {"x=1;\n{ y=2; // }\n}\nz", "Syntax error: ';' not found\nLine 4 : z"},
        // A line comment ends at the line feed, so the line after it is code.
        {"x=1; // c\ny=2", "Syntax error: ';' not found\nLine 2 : y=2"},
        // The innermost statement may begin at the blank after ")".
        {"if (a)\n  x = 1\n", "Syntax error: ';' not found\nLine 1 : if (a)"},
        {"{ while (1) { int n; }", "Syntax error: '}' not found\nLine 1 : { while (1) { int n; }"},
    };
    for (const ErrorCase& c : cases) {
        const Parsed p = parse(c.program);
        EXPECT_FALSE(p.ok) << c.program;
        EXPECT_EQ(p.error, c.error) << c.program;
    }
}

// Parsing adds nodes to the root as it goes and does not take them back on failure. The two
// finished statements stay and "z" leaves no node, so a caller must look at the result and not at
// whether the tree is empty.
TEST(CNodeParse, FailedParseKeepsTheStatementsBefore)
{
    const Parsed p = parse("x=1; y=2; z");
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(dump(*p.root), "stmt<x=1> stmt<y=2>");
}

// A second call adds its statements after those of the first instead of replacing them. Code that
// wants a fresh program needs a fresh node.
TEST(CNodeParse, ParsingAppendsToTheNode)
{
    CCNode root;
    ASSERT_TRUE(root.CreateCCode("x=1;"));
    ASSERT_TRUE(root.CreateCCode("y=2;"));
    EXPECT_EQ(dump(root), "stmt<x=1> stmt<y=2>");
}

struct PositionCase {
    const char* program;
    // {0, 1} means the second child of the root's first child; the empty path would be the root
    // itself.
    std::vector<int> path;  // child indexes from the root
    int kind;
    int pos;
};

// Positions count from 1 in the original text, with comments and both characters of a CR LF
// included: in "// c\r\nx=1;" four characters and the line end come first, so the statement is at
// 7. The position is not in every case the first letter of the construct: "while" has its own
// first letter, but "for" in "for (;;);" has 4, just behind the keyword. In the switch cases the
// empty statement after "case 1:" is child 1, which makes the default child 2.
TEST(CNodeParse, PositionsCountInTheTextAsWritten)
{
    const PositionCase cases[] = {
        {"/* c */ x=1;", {0}, cnStatement, 9},
        {"// c\r\nx=1;", {0}, cnStatement, 7},
        {"for (;;);", {0}, cnFor, 4},
        {"  while (1) ;", {0}, cnWhile, 3},
        {"int a,b;", {0}, cnInt, 1},
        {"int a,b;", {0, 0}, cnDeclarator, 7},
        {"int a,b;", {0, 1}, cnDeclarator, 9},
        {"if(a)x;else y;", {0, 1}, cnElse, 8},
        {"if(a)x;else y;", {0, 1, 0}, cnStatement, 13},
        {"switch (n) {\n case 1: ;\n default: ;\n}", {0, 0}, cnCase, 15},
        {"switch (n) {\n case 1: ;\n default: ;\n}", {0, 2}, cnDefault, 26},
        {"{\n\tbreak;\n}", {0, 0}, cnBreak, 4},
    };
    for (const PositionCase& c : cases) {
        const Parsed p = parse(c.program);
        ASSERT_TRUE(p.ok) << c.program << ": " << p.error;
        const CCNode* n = p.root.get();
        for (int i : c.path) {
            n = n->GetCNode(i);
            // GetCNode() returns null for an index out of range, so a wrong path must stop here
            // before the next step uses the pointer.
            ASSERT_NE(n, nullptr) << c.program;
        }
        EXPECT_EQ(n->kind, c.kind) << c.program;
        EXPECT_EQ(n->pos, c.pos) << c.program;
    }
}

TEST(CNodeParse, ChildrenAndTheirLookup)
{
    CCNode root;
    EXPECT_EQ(root.GetCNodeCount(), 0);
    EXPECT_EQ(root.GetCNode(0), nullptr);

    FakeCodeCalc calc;
    root.calc = &calc;
    // The error text is shared and outlives a call, so it is emptied first to show that the
    // message comes from the call below.
    error_text() = "";
    // A root cannot be made as a child. The call returns null, sets the message and leaves the
    // list of children as it was.
    EXPECT_EQ(root.CreateCNode(cnRoot, 1), nullptr);
    EXPECT_EQ(error_text(), "Syntax error: unknown C keyword");
    EXPECT_EQ(root.GetCNodeCount(), 0);

    CCNode* a = root.CreateCNode(cnStatement, 3);
    CCNode* b = root.CreateCNode(cnMain, 7);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(root.GetCNodeCount(), 2);
    EXPECT_EQ(root.GetCNode(1), b);
    EXPECT_EQ(root.GetCNode(2), nullptr);
    EXPECT_EQ(root.GetCNode(-1), nullptr);
    EXPECT_EQ(root.GetCNodeType(cnMain), b);
    EXPECT_EQ(root.GetCNodeType(cnInit), nullptr);
    // The child has taken over the solver that was set on its parent before the child was made.
    EXPECT_EQ(b->calc, &calc);
    EXPECT_EQ(b->pos, 7);
}

TEST(CNodeParse, NodesTakeSolverAndComponentsFromTheRoot)
{
    FakeCodeCalc calc;
    formula_test::FakeCmps cmps;
    CCNode root;
    // Both pointers are set before parsing, as the nodes get them from their parent while the tree
    // is built.
    root.calc = &calc;
    root.cmps = &cmps;
    ASSERT_TRUE(root.CreateCCode("while (1) { if (a) { x = 1; } else y = 2; }"));
    // The steps lead through the while, its block, the if, the else and the statement "y = 2". The
    // else has index 1 because the if's own block is child 0.
    const CCNode* deepest = root.GetCNode(0)->GetCNode(0)->GetCNode(0)->GetCNode(1)->GetCNode(0);
    ASSERT_NE(deepest, nullptr);
    EXPECT_EQ(deepest->text1, "y = 2");
    EXPECT_EQ(deepest->calc, &calc);
    EXPECT_EQ(deepest->cmps, &cmps);
}

// FindCExpression() takes the range to search in start and end and returns the bounds of the
// expression in them, both inclusive and counted from 1. In "  (a(b)c) x" the inner pair is passed
// over, giving 4 to 8. Without an opening character the expression begins at the first character
// that is not blank: " x ? (1:2) : y" gives 2 to 11, because the ":" in parentheses does not
// count. Square brackets do not protect a terminator, so "a[1;2];" ends at 3, before the first
// ";".
TEST(CNodeParse, FindExpressionAndDeclaratorEnd)
{
    struct Case {
        const char* text;
        char open, close;
        bool ok;
        int start, end;  // on success
        const char* error;
    };
    const Case cases[] = {
        {"  (a(b)c) x", '(', ')', true, 4, 8, ""},
        {"(a", '(', ')', false, 0, 0, "Syntax error: ')' not found"},
        {"  a)", '(', ')', false, 0, 0, "Syntax error: '(' not found"},
        {"   ", '(', ')', false, 0, 0, "Syntax error: '(' not found"},
        {" x ? (1:2) : y", '\0', ':', true, 2, 11, ""},
        {"  ", '\0', ':', false, 0, 0, "Syntax error: ':' not found"},
        {"a[1;2];", '\0', ';', true, 1, 3, ""},
    };
    for (const Case& c : cases) {
        const AnsiString text(c.text);
        // Set anew for each case, since a successful call overwrites both.
        int start = 1, end = text.Length();
        error_text() = "";
        EXPECT_EQ(CCNode::FindCExpression(text, start, end, c.open, c.close), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(start, c.start) << c.text;
            EXPECT_EQ(end, c.end) << c.text;
        } else {
            EXPECT_EQ(error_text(), c.error) << c.text;
        }
    }

    struct End {
        const char* text;
        int start, end, result;
    };
    // The result is the position of the comma or semicolon that ends the declarator; those inside
    // braces or parentheses are passed over. In "a={1,2},b;" that is the comma at 8. If there is
    // none, the result is end + 1, as for "abc" with 4, and a start beyond the end comes back
    // unchanged.
    const End ends[] = {
        {"a,b;", 1, 4, 2},
        {"a={1,2},b;", 1, 10, 8},
        {"a=f(1,2);", 1, 9, 9},
        {"a={1,2", 1, 6, 7},
        {"abc", 1, 3, 4},
        {"abc", 5, 3, 5},
    };
    for (const End& e : ends)
        EXPECT_EQ(CCNode::FindCAssignment(AnsiString(e.text), e.start, e.end), e.result) << e.text;
}

std::string read_fixture(const char* name)
{
    // Binary mode keeps the line ends as stored. In text mode Windows would turn CR LF into LF and
    // the two fixtures would read alike.
    std::ifstream f(std::string(ZQ9_TEST_DATA) + "/" + name, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

TEST(CNodeParse, LfAndCrLfFilesGiveTheSameProgram)
{
    const std::string lf = read_fixture("cnode_pi_lf.txt");
    const std::string crlf = read_fixture("cnode_pi_crlf.txt");
    // These three checks guard the fixtures themselves. If a tool had converted their line ends,
    // both files would hold the same text and the comparison below would prove nothing.
    ASSERT_FALSE(lf.empty());
    ASSERT_EQ(lf.find('\r'), std::string::npos);
    ASSERT_NE(crlf.find("\r\n"), std::string::npos);

    const Parsed a = parse(lf);
    const Parsed b = parse(crlf);
    ASSERT_TRUE(a.ok) << a.error;
    ASSERT_TRUE(b.ok) << b.error;
    EXPECT_EQ(dump(*a.root), dump(*b.root));
    // Two empty trees would also be equal, so the dump must contain the main part as well.
    EXPECT_NE(dump(*a.root).find("main{"), std::string::npos);

    // A syntax error after the program is reported on the same line.
    const Parsed ea = parse(lf + "oops\n");
    // Each text gets the faulty line with its own kind of line end. Equal messages then show that
    // CR LF counts as one line and that no CR slips into the quoted text.
    const Parsed eb = parse(crlf + "oops\r\n");
    EXPECT_FALSE(ea.ok);
    EXPECT_EQ(ea.error.substr(0, 28), "Syntax error: ';' not found\n");
    EXPECT_EQ(ea.error, eb.error);
    EXPECT_NE(ea.error.find(" : oops"), std::string::npos) << ea.error;
}

// For n = 2 this gives "{{x=1;}}", so n is exactly the number of open blocks around the statement.
std::string nested_blocks(int n)
{
    return std::string(static_cast<size_t>(n), '{') + "x=1;" + std::string(static_cast<size_t>(n), '}');
}

// For n = 2 this gives "if (a) x=1; else if (a) x=1; else x=2;". Each if sits inside the else
// before it, so the chain nests n deep without a single brace.
std::string else_if_chain(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += "if (a) x=1; else ";
    return s + "x=2;";
}

// The bound lies between 500 levels, which parse, and 501, which fail. One link of an else-if
// chain counts as one level, although it adds both an if and an else node to the tree.
TEST(CNodeParse, NestingIsBoundedAt500)
{
    EXPECT_TRUE(parse(nested_blocks(500)).ok);
    const Parsed deep = parse(nested_blocks(501));
    EXPECT_FALSE(deep.ok);
    // The 31 characters are the message and its line feed; the quoted program after them is left
    // out of the comparison.
    EXPECT_EQ(deep.error.substr(0, 31), "Syntax error: nesting too deep\n");

    EXPECT_TRUE(parse(else_if_chain(500)).ok);
    EXPECT_EQ(parse(else_if_chain(501)).error.substr(0, 30), "Syntax error: nesting too deep");

    // Loops without braces nest too: each while is the body of the one before, and the final ";"
    // is the body of the innermost.
    std::string loops;
    for (int i = 0; i < 501; ++i)
        loops += "while (1) ";
    EXPECT_EQ(parse(loops + ";").error.substr(0, 30), "Syntax error: nesting too deep");

    // Far past the bound the parser neither recurses on nor crashes.
    const Parsed huge = parse(nested_blocks(20000));
    EXPECT_FALSE(huge.ok);
    EXPECT_EQ(huge.error, "Syntax error: nesting too deep\nLine 1 : " + nested_blocks(20000));
}

}  // namespace cnode_parse_test
