/*
 * Checks the script compiler by turning its XML tree into one line of text and comparing that with
 * the expected shape. Compile runs a source through CreateScriptCode and hands the root's children
 * to the recursive Shape, or returns the message from the global error text. Further tests cover
 * the nesting limit, the partial tree left by a failed compile, and the positions used by the
 * expression search.
 */
#include "ScriptCompiler.h"

#include "TStringList.h"
#include "globals.h"
#include "xml.h"

#include <gtest/gtest.h>

#include <string>

namespace script_compiler_test {

// A node as name[attr=value;...](children), the children blank-separated.
std::string Shape(CXMLNode* node)
{
    std::string s = node->m_name.str();
    if (node->m_attributes && node->m_attributes->Count() > 0) {
        s += "[";
        // Attributes lie in one flat list as name, value, name, value, so the loop goes in steps
        // of two and the separator is due from index 2 on.
        for (int i = 0; i + 1 < node->m_attributes->Count(); i += 2) {
            const AnsiString name = node->m_attributes->Strings[i];
            if (i > 0)
                s += ";";
            s += name.str() + "=" + node->GetAttributeSafe(name, "").str();
        }
        s += "]";
    }
    if (node->GetNodeCount() > 0) {
        s += "(";
        for (int i = 0; i < node->GetNodeCount(); ++i)
            s += (i > 0 ? " " : "") + Shape(node->GetNode(i));
        s += ")";
    }
    return s;
}

// The root's children, or "error: " and the message.
std::string Compile(const std::string& source)
{
    CXMLNode root("C");
    if (!CreateScriptCode(&root, source.c_str()))
        return "error: " + m_global_errstr.str();
    std::string s;
    for (int i = 0; i < root.GetNodeCount(); ++i)
        s += (i > 0 ? " " : "") + Shape(root.GetNode(i));
    return s;
}

std::string Nested(int depth)
{
    return std::string(static_cast<size_t>(depth), '{') + "x=1;" + std::string(static_cast<size_t>(depth), '}');
}

}  // namespace script_compiler_test

TEST(ScriptCompiler, TextsCompileToTheirTrees)
{
    using script_compiler_test::Compile;
    // In the shapes, 0 is a plain statement with its text in v, 1 is a block, and v0 to v4 are
    // declarations numbered by type, where double and float share v1. Block comments nest, and
    // comment marks inside quotes are kept, yet a semicolon inside quotes still ends the
    // statement. The semicolon after a do loop leaves an empty statement. A for header without
    // semicolons becomes a foreach over a list.
    const struct {
        const char* source;
        const char* tree;
    } cases[] = {
        {"", ""},
        {"  // only a comment\r\n /* and a block */  ", ""},
        {"/* a /* b */ c */ x=1;", "0[v=x=1]"},
        {"s = \"a // b\";", "0[v=s = \"a // b\"]"},
        {"x=1; // the rest of the line\ny=2;", "0[v=x=1] 0[v=y=2]"},
        {"x=1; // to the end", "0[v=x=1]"},
        {"int a, b = 2, c[3] = {1, 2, 3};", "v3(v[v=a] v[v=b = 2] v[v=c[3] = {1, 2, 3}])"},
        {"complex z; double d; float f; int64 l; bool b;", "v0(v[v=z]) v1(v[v=d]) v1(v[v=f]) v2(v[v=l]) v4(v[v=b])"},
        {"int a,,b;", "v3(v[v=a] v[v=b])"},
        {"int64x = 1; doit;", "0[v=int64x = 1] 0[v=doit]"},
        {"double x", "error: Syntax error: ';' not found"},
        {"if x > 0 y=1;", "error: Syntax error: '(' not found"},
        {"if (a) x; else y;", "if[e=a](0[v=x] else(0[v=y]))"},
        {"if (a) x; else if (b) y;", "if[e=a](0[v=x] else(if[e=b](0[v=y])))"},
        {"while (i < (n)) { i = i + 1; }", "while[e=i < (n)](1(0[v=i = i + 1]))"},
        {"do { i=i+1; } while (i<5);", "do[e=i<5](1(0[v=i=i+1])) 0[v=]"},
        {"do{i=i+1;}while(i<5);", "do[e=i<5](1(0[v=i=i+1])) 0[v=]"},
        {"do x; y;", "error: Syntax error: 'while' not found"},
        {"for (k = 1, 2, 5) s;", "foreach[name=k](list(c[v=1] c[v=2] c[v=5]) 0[v=s])"},
        {"for (k = f(1, 2), 3) s;", "foreach[name=k](list(c[v=f(1, 2)] c[v=3]) 0[v=s])"},
        {"for (i=0; i<3; i+=1) s;", "for[e1=i=0;e2=i<3;e3=i+=1](0[v=s])"},
        {"for (;;) s;", "for[e1=;e2=;e3=](0[v=s])"},
        {"for (i=0; i<3) s;", "error: Syntax error: ';' not found"},
        {"for (k) s;", "error: Syntax error: '=' not found"},
        {"switch (n) { case 1: a; break; default: b; }", "switch[e=n](case[e=1] 0[v=a] break default 0[v=b])"},
        {"case 1 a;", "error: Syntax error: ':' not found"},
        {"Break; break; continue; return; return x;", "0[v=Break] break continue return 0[v=return x]"},
        {"echo \"a;b\";", "0[v=echo \"a] 0[v=b\"]"},
        {"{ x;", "error: Syntax error: '}' not found"},
        {"init (a) x; main() { y; }", "init(0[v=x]) main(1(0[v=y]))"},
        {"main x;", "error: Syntax error: '(' not found"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Compile(c.source), c.tree) << c.source;
}

TEST(ScriptCompiler, DeepNestingFailsInsteadOfOverflowing)
{
    using script_compiler_test::Compile;
    using script_compiler_test::Nested;
    // rfind with position 0 is a prefix test: the limit itself still compiles to a block, and one
    // level more is refused.
    EXPECT_EQ(Compile(Nested(kMaxScriptNesting)).rfind("1(", 0), 0u);
    EXPECT_EQ(Compile(Nested(kMaxScriptNesting + 1)), "error: Syntax error: nesting too deep");
    // Far beyond: still a message, not a crash.
    EXPECT_EQ(Compile(Nested(100000)), "error: Syntax error: nesting too deep");
    std::string ifs;
    // The loop includes the limit, so it writes one if more than allowed. Nested statements
    // without braces count towards the depth as well.
    for (int i = 0; i <= kMaxScriptNesting; ++i)
        ifs += "if (1) ";
    EXPECT_EQ(Compile(ifs + "x;"), "error: Syntax error: nesting too deep");
}

TEST(ScriptCompiler, FailedCompileKeepsTheNodesMadeSoFar)
{
    CXMLNode root("C");
    EXPECT_FALSE(CreateScriptCode(&root, "a; b; if c"));
    // The nodes of a and b were added before the error in the if, so a caller that gets false
    // holds a partial tree.
    EXPECT_EQ(root.GetNodeCount(), 2);
}

TEST(ScriptCompiler, ExpressionSearchLeavesPositionsOnFailure)
{
    const AnsiString text = "  (a (b) c) d";
    int pos = 1;
    int end = text.Length();
    ASSERT_TRUE(FindScriptExpression(text, pos, end, '(', ')'));
    // Positions are 1-based and inclusive: the inner text runs from 4 to 10, which is 10 - 4 + 1 =
    // 7 characters, and the inner brackets do not end it.
    EXPECT_EQ(text.SubString(pos, end - pos + 1), "a (b) c");
    // The successful search moved both positions, so they are set anew before the failing one.
    pos = 1;
    end = text.Length();
    EXPECT_FALSE(FindScriptExpression(text, pos, end, 0, ';'));
    EXPECT_EQ(pos, 1);
    EXPECT_EQ(end, text.Length());
    EXPECT_EQ(m_global_errstr, "Syntax error: ';' not found");
}
