/*
 * Turns script source text into a tree of XML nodes. CreateScriptCode first blanks comments and
 * line breaks, then statements are parsed one after another: ParseScriptStatement picks a
 * construct from its first word, adds a node under the parent and recurses through ParseScriptBody
 * for nested code. Positions are 1-based and ends inclusive, and each parser moves pos just past
 * what it consumed. A failure returns false with the message in m_global_errstr and leaves the
 * nodes built so far in the tree. The nesting count is shared by the recursion on one thread and
 * bounds its depth.
 */
#include "ScriptCompiler.h"

#include "globals.h"
#include "xml.h"

#include <cstring>

namespace {

// The character at p, or NUL outside the text.
char ScriptCharAt(const AnsiString& text, int p)
{
    return p >= 1 && p <= text.Length() ? text[p] : '\0';
}

bool ScriptStartsWith(const AnsiString& text, int p, const char* prefix)
{
    const size_t n = std::strlen(prefix);
    // The p >= 1 test comes before the cast, since p - 1 would wrap for zero, and the size test
    // comes before compare, which throws for a start beyond the text.
    return p >= 1 && static_cast<size_t>(p - 1) + n <= text.str().size() &&
           text.str().compare(static_cast<size_t>(p - 1), n, prefix) == 0;
}

// Characters from..to (1-based, inclusive), trimmed; empty when to < from.
AnsiString ScriptPiece(const AnsiString& text, int from, int to)
{
    // Empty pieces are normal: in "for(;;)" all three header parts arrive here with to one less
    // than from.
    if (to < from)
        return AnsiString();
    return text.SubString(from, to - from + 1).Trim();
}

// The result is false on each call, so a parser can report and fail in one return statement.
bool ScriptNotFound(char c)
{
    m_global_errstr = AnsiString("Syntax error: '") + AnsiString(c) + "' not found";
    return false;
}

// Statements nested inside the one being parsed; reset by each compile.
thread_local int script_nesting = 0;

// Counts one level for as long as the object lives, so every return path gives the level back.
// Copying is deleted because a copy would decrement without having incremented.
class CNestingStep {
public:
    CNestingStep() { ++script_nesting; }
    ~CNestingStep() { --script_nesting; }
    CNestingStep(const CNestingStep&) = delete;
    CNestingStep& operator=(const CNestingStep&) = delete;
    // The level just entered is already counted, so exactly kMaxScriptNesting levels pass and the
    // next one fails.
    bool TooDeep() const { return script_nesting > kMaxScriptNesting; }
};

// Statement after statement from pos to end into parent.
bool ParseScriptStatements(CXMLNode* parent, const AnsiString& text, int pos, int end)
{
    for (;;) {
        pos = skip_spaces(text, pos, end);
        if (pos > end)
            return true;
        if (!ParseScriptStatement(parent, text, pos, end, false))
            return false;
    }
}

// One statement as the body of a construct: one level deeper.
bool ParseScriptBody(CXMLNode* parent, const AnsiString& text, int& pos, int& end, bool inline_block)
{
    // The level is held during the whole recursive call. A braced body takes a second level for
    // its block, so b in "if (a) { b; }" is parsed at level 2.
    CNestingStep step;
    if (step.TooDeep()) {
        m_global_errstr = "Syntax error: nesting too deep";
        return false;
    }
    return ParseScriptStatement(parent, text, pos, end, inline_block);
}

// "(" ... ")" from p; the trimmed piece into header and p after the ")".
bool ScriptParenthesis(const AnsiString& text, int& p, int end, AnsiString& header)
{
    // The search works on copies, so a failure leaves the caller's p where it was.
    int a = p;
    int b = end;
    if (!FindScriptExpression(text, a, b, '(', ')'))
        return false;
    header = ScriptPiece(text, a, b);
    // b is the last character inside the parentheses, so b + 1 is the ")". For "(x>0) y" from p =
    // 1, a = 2 and b = 4, the header is "x>0" and p becomes 6.
    p = b + 2;
    return true;
}

// keyword is the length of the type word with its space, and kind becomes part of the node name.
// "int a=1,b=f(2,3);" gives a node "v3" with two "v" children, "a=1" and "b=f(2,3)"; the comma
// inside the parentheses does not split.
bool ParseScriptDeclaration(CXMLNode* parent, const AnsiString& text, int& pos, int end, int keyword, int kind)
{
    int semi = 0;
    for (int p = pos + keyword; p <= end; ++p)
        if (ScriptCharAt(text, p) == ';') {
            semi = p;
            break;
        }
    if (semi == 0)
        return ScriptNotFound(';');
    CXMLNode* node = parent->CreateNode(AnsiString("v") + AnsiString(kind));
    int start = pos + keyword;
    for (;;) {
        const int close = FindScriptAssignment(text, start, semi);
        const AnsiString item = ScriptPiece(text, start, close - 1);
        // Empty items are dropped, so "int a,,b;" declares two items.
        if (!item.IsEmpty())
            node->CreateNode("v")->CreateAttributeSafe("v", item);
        // Reaching semi means the item just added was the last. With a comma right before the
        // semicolon, start equals semi, the search returns it at once and the loop still ends.
        if (close >= semi)
            break;
        start = close + 1;
    }
    pos = semi + 1;
    return true;
}

bool ParseScriptPlain(CXMLNode* parent, const AnsiString& text, int& pos, int end)
{
    int semi = 0;
    for (int p = pos; p <= end; ++p)
        if (ScriptCharAt(text, p) == ';') {
            semi = p;
            break;
        }
    if (semi == 0)
        return ScriptNotFound(';');
    const AnsiString statement = ScriptPiece(text, pos, semi - 1);
    // These words become the node's own name only when they are the entire statement; everything
    // else is kept as text in a "0" node, an empty statement included.
    if (statement == "break" || statement == "continue" || statement == "return")
        parent->CreateNode(statement);
    else
        parent->CreateNode("0")->CreateAttributeSafe("v", statement);
    pos = semi + 1;
    return true;
}

// Handles two forms, told apart by a ";" outside nested parentheses in the header. Finding none,
// it reads the header as a name, "=" and a list of values. That probe sets m_global_errstr even
// when the parse then succeeds, so success has to be judged by the return value.
bool ParseScriptFor(CXMLNode* parent, const AnsiString& text, int& pos, int& end)
{
    int p = pos + 3;
    AnsiString header;
    if (!ScriptParenthesis(text, p, end, header))
        return false;
    const int length = header.Length();
    int a = 1;
    int b = length;
    CXMLNode* node;
    if (FindScriptExpression(header, a, b, 0, ';')) {
        node = parent->CreateNode("for");
        node->CreateAttributeSafe("e1", ScriptPiece(header, 1, b));
        // b + 1 is the first ";", so the second part starts at b + 2. In "i=0;i<3;i++", b = 3, the
        // second part spans 5 to 7 and the third starts at 9.
        int c = b + 2;
        int d = length;
        if (!FindScriptExpression(header, c, d, 0, ';'))
            return ScriptNotFound(';');
        node->CreateAttributeSafe("e2", ScriptPiece(header, c, d));
        node->CreateAttributeSafe("e3", ScriptPiece(header, d + 2, length));
    } else {
        a = 1;
        b = length;
        if (!FindScriptExpression(header, a, b, 0, '='))
            return ScriptNotFound('=');
        node = parent->CreateNode("foreach");
        node->CreateAttributeSafe("name", ScriptPiece(header, 1, b));
        CXMLNode* list = node->CreateNode("list");
        int depth = 0;
        int start = b + 2;
        // Running to length + 1, where the character reads as NUL, closes the last item without a
        // comma. "x=1,f(2,3),5" gives the items "1", "f(2,3)" and "5".
        for (int q = start; q <= length + 1; ++q) {
            const char c = ScriptCharAt(header, q);
            if (c == '(')
                ++depth;
            else if (c == ')' && depth > 0)
                --depth;
            else if ((c == ',' && depth == 0) || q == length + 1) {
                list->CreateNode("c")->CreateAttributeSafe("v", ScriptPiece(header, start, q - 1));
                start = q + 1;
            }
        }
    }
    pos = p;
    return ParseScriptBody(node, text, pos, end, false);
}

}  // namespace

// Narrows pos and end to the text before the first close character outside nested parentheses;
// open = 0 means no opening character is required. The result is untrimmed at its end and may be
// empty, with end = pos - 1. Both arguments stay unchanged on failure.
bool FindScriptExpression(const AnsiString& text, int& pos, int& end, char open, char close)
{
    int p = skip_spaces(text, pos, end);
    if (open != 0) {
        if (p > end || ScriptCharAt(text, p) != open)
            return ScriptNotFound(open);
        ++p;
    }
    if (p > end)
        return ScriptNotFound(open != 0 ? open : close);
    int depth = 0;
    for (int q = p; q <= end; ++q) {
        const char c = ScriptCharAt(text, q);
        if (c == '(') {
            ++depth;
        } else if (c == ')' && depth > 0) {
            // A ")" at depth zero does not match this branch and falls through to the comparison
            // below, which is how close = ')' finds its partner.
            --depth;
        } else if (depth == 0 && c == close) {
            pos = p;
            end = q - 1;
            return true;
        }
    }
    return ScriptNotFound(close);
}

// Returns the position of the next "," or ";" outside parentheses and braces, or to when there is
// none; to itself is not examined. In "a={1,2},b" the search from 1 returns 8, past the comma
// inside the braces.
int FindScriptAssignment(const AnsiString& text, int from, int to)
{
    if (from >= to)
        return from;
    int depth = 0;
    int p = from;
    while (p < to) {
        if (ScriptCharAt(text, p) == '{' && p < to) {
            int q = p + 1;
            while (q < to && ScriptCharAt(text, q) != '}')
                ++q;
            // Continues with the character after "}" in the same pass, so a comma directly behind
            // the braces is still seen as the separator.
            p = q + 1;
            if (p >= to)
                return to;
        }
        const char c = ScriptCharAt(text, p);
        if (c == '(')
            ++depth;
        else if (depth <= 0 && (c == ',' || c == ';'))
            return p;
        else if (depth > 0 && c == ')')
            --depth;
        ++p;
    }
    return to;
}

// Tries a block, then declarations, then keywords, and takes the rest as a plain statement. Only
// spaces up to end count as success and add no node. With inline_block a braced block puts its
// statements straight into parent instead of a "1" node. end is passed by reference but keeps its
// value.
bool ParseScriptStatement(CXMLNode* parent, const AnsiString& text, int& pos, int& end, bool inline_block)
{
    pos = skip_spaces(text, pos, end);
    if (pos > end)
        return true;
    if (ScriptCharAt(text, pos) == '{') {
        int depth = 1;
        int close = pos + 1;
        for (; close <= end; ++close) {
            const char c = ScriptCharAt(text, close);
            if (c == '{')
                ++depth;
            else if (c == '}' && --depth == 0)
                break;
        }
        if (close > end)
            return ScriptNotFound('}');
        CXMLNode* target = inline_block ? parent : parent->CreateNode("1");
        {
            CNestingStep step;
            if (step.TooDeep()) {
                m_global_errstr = "Syntax error: nesting too deep";
                return false;
            }
            // The inner range stops before the matching brace, so a statement lacking its ";"
            // fails inside the block instead of reading on past it.
            if (!ParseScriptStatements(target, text, pos + 1, close - 1))
                return false;
        }
        pos = close + 1;
        return true;
    }

    // The trailing space belongs to each prefix: it keeps "integer=1;" from being a declaration
    // and "int " from matching "int64 ". "double" and "float" share one kind.
    static const struct {
        const char* prefix;
        int kind;
    } declarations[] = {{"complex ", 0}, {"double ", 1}, {"float ", 1}, {"int64 ", 2}, {"int ", 3}, {"bool ", 4}};
    for (const auto& d : declarations)
        if (ScriptStartsWith(text, pos, d.prefix))
            return ParseScriptDeclaration(parent, text, pos, end, static_cast<int>(std::strlen(d.prefix)), d.kind);

    // Requires one of two given characters after the word, so a name that merely begins with a
    // keyword, such as "format=1;", stays a plain statement.
    const auto keyword = [&](const char* word, char next1, char next2) {
        const int n = static_cast<int>(std::strlen(word));
        if (!ScriptStartsWith(text, pos, word))
            return false;
        const char c = ScriptCharAt(text, pos + n);
        return c == next1 || c == next2;
    };

    if (keyword("switch", ' ', '(')) {
        int p = pos + 6;
        AnsiString e;
        if (!ScriptParenthesis(text, p, end, e))
            return false;
        CXMLNode* node = parent->CreateNode("switch");
        node->CreateAttributeSafe("e", e);
        pos = p;
        // The inline block makes the case markers and their statements direct children of the
        // switch node.
        return ParseScriptBody(node, text, pos, end, true);
    }
    if (keyword("case", ' ', ' ')) {
        int a = pos + 4;
        int b = end;
        if (!FindScriptExpression(text, a, b, 0, ':'))
            return false;
        // The node is only a marker. The statements after the colon become its siblings: "case 2:
        // x=1;" gives "case" with e = "2", followed by a "0" node.
        parent->CreateNode("case")->CreateAttributeSafe("e", ScriptPiece(text, a, b));
        pos = b + 2;
        return true;
    }
    if (keyword("default", ' ', ':')) {
        int a = pos + 7;
        int b = end;
        if (!FindScriptExpression(text, a, b, 0, ':'))
            return false;
        parent->CreateNode("default");
        pos = b + 2;
        return true;
    }
    if (keyword("if", ' ', '(')) {
        int p = pos + 2;
        AnsiString e;
        if (!ScriptParenthesis(text, p, end, e))
            return false;
        CXMLNode* node = parent->CreateNode("if");
        node->CreateAttributeSafe("e", e);
        pos = p;
        if (!ParseScriptBody(node, text, pos, end, false))
            return false;
        const int q = skip_spaces(text, pos, end);
        // The following space or brace is part of the test, so "elsewhere=1;" starts a new
        // statement. "else if" nests the second if inside the "else" node, and each further link
        // of such a chain adds a nesting level.
        if (q <= end && (ScriptStartsWith(text, q, "else ") || ScriptStartsWith(text, q, "else{"))) {
            pos = q + 4;
            return ParseScriptBody(node->CreateNode("else"), text, pos, end, false);
        }
        pos = q;
        return true;
    }
    if (keyword("while", ' ', '(')) {
        int p = pos + 5;
        AnsiString e;
        if (!ScriptParenthesis(text, p, end, e))
            return false;
        CXMLNode* node = parent->CreateNode("while");
        node->CreateAttributeSafe("e", e);
        pos = p;
        return ParseScriptBody(node, text, pos, end, false);
    }
    if (keyword("do", ' ', '{')) {
        CXMLNode* node = parent->CreateNode("do");
        pos += 2;
        if (!ParseScriptBody(node, text, pos, end, false))
            return false;
        int q = skip_spaces(text, pos, end);
        if (q > end || !(ScriptStartsWith(text, q, "while ") || ScriptStartsWith(text, q, "while("))) {
            m_global_errstr = "Syntax error: 'while' not found";
            return false;
        }
        q += 5;
        AnsiString e;
        if (!ScriptParenthesis(text, q, end, e))
            return false;
        // The condition follows the body in the text, so this attribute is set after the child
        // nodes exist. A ";" behind the ")" is not consumed here and is parsed next as an empty
        // plain statement.
        node->CreateAttributeSafe("e", e);
        pos = q;
        return true;
    }
    if (keyword("for", ' ', '('))
        return ParseScriptFor(parent, text, pos, end);
    // Both sections need a parenthesized header, but its content is discarded and only the body is
    // kept.
    for (const char* section : {"init", "main"}) {
        if (keyword(section, ' ', '(')) {
            int p = pos + 4;
            AnsiString ignored;
            if (!ScriptParenthesis(text, p, end, ignored))
                return false;
            CXMLNode* node = parent->CreateNode(section);
            pos = p;
            return ParseScriptBody(node, text, pos, end, false);
        }
    }
    return ParseScriptPlain(parent, text, pos, end);
}

bool CreateScriptCode(CXMLNode* root, const AnsiString& source)
{
    AnsiString text = source + "   ";
    // A reference into text, so the edits below change what is parsed. Characters are replaced one
    // for one and positions do not shift.
    std::string& s = text.str();
    enum { kNormal, kString, kLine, kBlock } state = kNormal;
    int depth = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        const char next = i + 1 < s.size() ? s[i + 1] : '\0';
        switch (state) {
        case kNormal:
            if (c == '\t' || c == '\n' || c == '\r') {
                // The keyword and type tests look for a space, so a tab or line break after a word
                // has to become one first.
                s[i] = ' ';
            } else if (c == '"') {
                state = kString;
            } else if (c == '/' && next == '/') {
                s[i] = s[i + 1] = ' ';
                ++i;
                state = kLine;
            } else if (c == '/' && next == '*') {
                s[i] = s[i + 1] = ' ';
                ++i;
                ++depth;
                state = kBlock;
            }
            break;
        case kString:
            if (c == '"')
                state = kNormal;
            break;
        case kLine:
            // Ends at either line break, so that LF-only files work too.
            if (c == '\r' || c == '\n')
                state = kNormal;
            s[i] = ' ';
            break;
        case kBlock:
            if (c == '/' && next == '*') {
                s[i] = s[i + 1] = ' ';
                ++i;
                ++depth;
            } else if (c == '*' && next == '/') {
                s[i] = s[i + 1] = ' ';
                ++i;
                if (--depth == 0)
                    state = kNormal;
            } else {
                s[i] = ' ';
            }
            break;
        }
    }
    script_nesting = 0;
    return ParseScriptStatements(root, text, 1, text.Length());
}
