// The C-code parser: program text to a tree of CCNode.

#include "CNode.h"

#include "globals.h"

#include <cstring>
#include <exception>
#include <new>

namespace {

// Code comes from files; a statement nested deeper than this is refused
// rather than recursed into.
constexpr int kMaxNesting = 500;

// Only the message is stored here and C_error_position is left alone, so the position is the one
// the failing statement set. The constant false lets a caller fail with a single return.
bool node_fail(const char* message)
{
    m_global_errstr = message;
    return false;
}

// Index 15 is the blank between the two quotes of the template, so missing(';') gives "Syntax
// error: ';' not found".
bool missing(char c)
{
    char text[] = "Syntax error: ' ' not found";
    text[15] = c;
    m_global_errstr = text;
    return false;
}

// Whether word stands at position p and ends within end.
bool at(const AnsiString& text, int p, int end, const char* word)
{
    const int n = static_cast<int>(std::strlen(word));
    // Both bounds are checked before the compare, so the offset p - 1 stays inside the string.
    // With "else" at p = 5 the last character is 5 + 4 - 1 = 8, so end must be at least 8.
    const int last = end < text.Length() ? end : text.Length();
    if (p < 1 || p + n - 1 > last)
        return false;
    return text.str().compare(static_cast<size_t>(p - 1), static_cast<size_t>(n), word) == 0;
}

// word followed by one of the characters of next.
bool at_word(const AnsiString& text, int p, int end, const char* word, const char* next)
{
    if (!at(text, p, end, word))
        return false;
    const int q = p + static_cast<int>(std::strlen(word));
    // strchr also finds the terminating NUL of next, hence the separate test for '\0'. Requiring a
    // following character keeps "do" from matching the start of "double".
    return q <= end && q <= text.Length() && std::strchr(next, text[q]) != nullptr && text[q] != '\0';
}

// Positions are 1-based, so 0 is free to mean that c does not occur.
int find_char(const AnsiString& text, int from, int end, char c)
{
    const int last = end < text.Length() ? end : text.Length();
    for (int q = from < 1 ? 1 : from; q <= last; ++q)
        if (text[q] == c)
            return q;
    return 0;
}

// next decides what still counts as the keyword: "switch(" and "switch (" both match, while
// "int(x)" has no blank after the word and stays an ordinary statement.
struct SKeyword {
    const char* word;
    const char* next;  // the characters that may follow it
    int kind;
};

// In the order in which a statement's start is compared with them.
constexpr SKeyword kKeywords[] = {
    {"complex", " ", cnComplex}, {"double", " ", cnDouble}, {"float", " ", cnDouble},
    {"int64", " ", cnInt64},     {"int", " ", cnInt},       {"bool", " ", cnBool},
    {"switch", " (", cnSwitch},  {"case", " ", cnCase},     {"default", " :", cnDefault},
    {"while", " (", cnWhile},    {"do", " {", cnDo},        {"for", " (", cnFor},
    {"if", " (", cnIf},          {"init", " (", cnInit},    {"main", " (", cnMain},
};

}  // namespace

CCNode* CCNode::CreateCNode(int kind_, int position)
{
    // The root is never a child; it is the node the owner starts with.
    if (kind_ == cnRoot) {
        node_fail("Syntax error: unknown C keyword");
        return nullptr;
    }
    try {
        auto n = std::make_unique<CCNode>();
        n->kind = kind_;
        n->pos = position;
        n->cmps = cmps;
        n->calc = calc;
        nodes.push_back(std::move(n));
        // The vector owns the node through a unique_ptr, so this raw pointer stays valid when
        // later children make the vector grow.
        return nodes.back().get();
    } catch (const std::bad_alloc&) {
        node_fail("No enough memory");
        return nullptr;
    }
}

CCNode* CCNode::GetCNode(int i) const
{
    return i >= 0 && i < GetCNodeCount() ? nodes[static_cast<size_t>(i)].get() : nullptr;
}

// Looks at direct children only and returns the first match, or null; an init block nested inside
// another block is not found from the root.
CCNode* CCNode::GetCNodeType(int kind_) const
{
    for (const auto& n : nodes)
        if (n && n->kind == kind_)
            return n.get();
    return nullptr;
}

AnsiString CCNode::RemoveCComments(const AnsiString& text)
{
    enum { sNormal, sString, sLine, sBlock } state = sNormal;
    const std::string& s = text.str();
    const size_t n = s.size();
    std::string out;
    out.reserve(n + 3);
    long depth = 0;
    for (size_t i = 0; i < n; ++i) {
        const char c = s[i];
        const char next = i + 1 < n ? s[i + 1] : '\0';
        switch (state) {
        case sNormal:
            if (c == '\t' || c == '\n' || c == '\r') {
                out += ' ';
            } else if (c == '"') {
                out += c;
                state = sString;
            } else if (c == '/' && next == '/') {
                out += "  ";
                ++i;
                state = sLine;
            } else if (c == '/' && next == '*') {
                out += "  ";
                ++i;
                depth = 1;
                state = sBlock;
            } else {
                out += c;
            }
            break;
        case sString:
            out += c;
            if (c == '"')
                state = sNormal;
            break;
        case sLine:
            // Files here end their lines with LF alone as well as CR LF.
            out += ' ';
            if (c == '\r' || c == '\n')
                state = sNormal;
            break;
        case sBlock:
            if (c == '*' && next == '/') {
                out += "  ";
                ++i;
                if (--depth == 0)
                    state = sNormal;
            } else if (c == '/' && next == '*') {
                out += "  ";
                ++i;
                ++depth;
            } else {
                out += ' ';
            }
            break;
        }
    }
    out += "   ";
    return AnsiString(std::move(out));
}

bool CCNode::CreateCCode(const AnsiString& text)
{
    C_error_position = 0;
    try {
        const AnsiString code = RemoveCComments(text);
        return parse_list(code, 1, code.Length(), 0);
    } catch (const std::bad_alloc&) {
        // bad_alloc derives from std::exception, so it has to be caught first to get its own
        // message.
        return node_fail("No enough memory");
    } catch (const std::exception& e) {
        m_global_errstr = e.what();
        return false;
    }
}

// Unlike CreateCCode, this takes the text as it is: comments are not blanked, C_error_position is
// not reset, and exceptions from string work reach the caller.
bool CCNode::ParseC(const AnsiString& text, int start, int end)
{
    return parse_list(text, start, end, 0);
}

bool CCNode::ParseCStatement(const AnsiString& text, int& pos, int& end, bool no_block)
{
    // end is passed on by value, so only pos changes for the caller.
    return parse_statement(text, pos, end, no_block, 0);
}

bool CCNode::parse_list(const AnsiString& text, int start, int end, int depth)
{
    int p = start;
    for (;;) {
        p = skip_spaces(text, p, end);
        if (p > end)
            return true;
        // A successful call moves p past the statement, which is what ends the loop. Siblings
        // share one depth; only enclosed statements add to it.
        if (!parse_statement(text, p, end, false, depth))
            return false;
    }
}

// depth counts the statements that enclose this one.
bool CCNode::parse_statement(const AnsiString& text, int& pos, int end, bool no_block, int depth)
{
    const int s = skip_spaces(text, pos, end);
    // Nothing but blanks left is success without a node.
    if (s > end || s > text.Length()) {
        pos = s;
        return true;
    }
    // Set before anything can fail. Enclosed statements overwrite it, so an error inside a body is
    // reported at the innermost statement reached.
    C_error_position = pos;
    // A braced body costs two levels, one for the block and one for its statements. Each link of
    // an else-if chain costs one as well, since the next if is parsed as the body of the else.
    if (depth > kMaxNesting)
        return node_fail("Syntax error: nesting too deep");

    if (text[s] == '{') {
        int level = 1;
        int q = s + 1;
        // Finds the matching brace by counting levels. In "{a;{b;}}" the level is 2 at position 4,
        // 1 at 7 and 0 at 8, so the inner list is 2 to 7 and parsing goes on at 9.
        for (; q <= end; ++q) {
            if (text[q] == '{')
                ++level;
            else if (text[q] == '}' && --level == 0)
                break;
        }
        if (q > end)
            return node_fail("Syntax error: '}' not found");
        CCNode* target = this;
        // With no_block the statements go straight into this node; a switch uses this so that its
        // labels and statements become its own children.
        if (!no_block && !(target = CreateCNode(cnBlock, s)))
            return false;
        if (!target->parse_list(text, s + 1, q - 1, depth + 1))
            return false;
        pos = q + 1;
        return true;
    }

    const SKeyword* key = nullptr;
    for (const SKeyword& k : kKeywords)
        if (at_word(text, s, end, k.word, k.next)) {
            key = &k;
            break;
        }
    const int after = key ? s + static_cast<int>(std::strlen(key->word)) : s;
    CCNode* n = nullptr;
    // The node joins the tree before its parts are parsed, so a syntax error can leave it there
    // half filled. Plain statements get theirs only once the ';' is found.
    if (key && !(n = CreateCNode(key->kind, key->kind == cnFor ? after : s)))
        return false;

    // The parenthesised text that follows the keyword; q is right after ")".
    auto parens = [&](int from, AnsiString* inner, int& q) {
        int a = from, b = end;
        if (!FindCExpression(text, a, b, '(', ')'))
            return false;
        if (inner)
            *inner = text.SubString(a, b - a + 1).Trim();
        // b is the last position inside the parentheses and b + 1 the ")". In "if (a>b) x;" a is
        // 5, b is 7 and q is 9. Empty parentheses give b = a - 1, and the same sum holds.
        q = b + 2;
        return true;
    };

    switch (key ? key->kind : cnStatement) {
    case cnComplex:
    case cnDouble:
    case cnInt64:
    case cnInt:
    case cnBool: {
        const int semi = find_char(text, after, end, ';');
        if (!semi)
            return missing(';');
        // The blank after the type word belongs to the first declarator.
        for (int start = after;;) {
            // Limiting the search to semi - 1 makes "no comma found" come back as semi, which ends
            // the loop. For "int x, y=2;" the calls return 6 and 11, giving "x" and "y=2".
            const int q = FindCAssignment(text, start, semi - 1);
            const AnsiString piece = text.SubString(start, q - start).Trim();
            // An empty piece, as in "int a,,b;", makes no declarator.
            if (!piece.IsEmpty()) {
                CCNode* d = n->CreateCNode(cnDeclarator, q + 1);
                if (!d)
                    return false;
                d->text1 = piece;
            }
            if (q >= semi)
                break;
            start = q + 1;
        }
        pos = semi + 1;
        return true;
    }
    case cnSwitch: {
        int q;
        if (!parens(after, &n->text1, q) || !n->parse_statement(text, q, end, true, depth + 1))
            return false;
        pos = q;
        return true;
    }
    case cnCase:
    case cnDefault: {
        int a = after, b = end;
        // A ':' inside parentheses does not end the label, so "case (a ? 1 : 2):" keeps its whole
        // expression. The label node takes no body; the statements after it become its siblings.
        if (!FindCExpression(text, a, b, '\0', ':'))
            return false;
        if (key->kind == cnCase)
            n->text1 = text.SubString(a, b - a + 1).Trim();
        pos = b + 2;
        return true;
    }
    case cnWhile:
    case cnInit:
    case cnMain: {
        int q;
        // The parentheses of init and main must be there, but their content is dropped.
        if (!parens(after, key->kind == cnWhile ? &n->text1 : nullptr, q) ||
            !n->parse_statement(text, q, end, false, depth + 1))
            return false;
        pos = q;
        return true;
    }
    case cnDo: {
        int q = after;
        if (!n->parse_statement(text, q, end, false, depth + 1))
            return false;
        C_error_position = pos;  // the body's statements moved it
        const int w = skip_spaces(text, q, end);
        if (!at_word(text, w, end, "while", " ("))
            return node_fail("Syntax error: 'while' not found");
        if (!parens(w + 5, &n->text1, q))
            return false;
        pos = q;
        return true;
    }
    case cnFor: {
        AnsiString header;
        int q;
        if (!parens(after, &header, q))
            return false;
        // From here a and b count in header, not in text. For "i=0; i<3; i++" the first search
        // gives 1 to 3, the second starts at 5 and gives 6 to 8, and the step is taken from 10 on.
        // Both semicolons are required; "for (;;)" leaves all three texts empty.
        int a = 1, b = header.Length();
        if (!FindCExpression(header, a, b, '\0', ';'))
            return false;
        n->text1 = header.SubString(a, b - a + 1).Trim();
        const int second = b + 2;
        a = second;
        b = header.Length();
        if (!FindCExpression(header, a, b, '\0', ';'))
            return false;
        n->text2 = header.SubString(a, b - a + 1).Trim();
        n->text3 = header.SubString(b + 2, header.Length()).Trim();
        if (!n->parse_statement(text, q, end, false, depth + 1))
            return false;
        pos = q;
        return true;
    }
    case cnIf: {
        int q;
        if (!parens(after, &n->text1, q) || !n->parse_statement(text, q, end, false, depth + 1))
            return false;
        const int e = skip_spaces(text, q, end);
        // An inner if has already taken any else that follows it, so in "if (a) if (b) x; else y;"
        // the else belongs to the inner one. Without an else, pos merely moves past the blanks.
        if (!at_word(text, e, end, "else", " {")) {
            pos = e;
            return true;
        }
        // The else becomes a child of the if node, after the statement parsed above.
        CCNode* other = n->CreateCNode(cnElse, e);
        q = e + 4;
        if (!other || !other->parse_statement(text, q, end, false, depth + 1))
            return false;
        pos = q;
        return true;
    }
    default: {
        const int semi = find_char(text, s, end, ';');
        if (!semi)
            return missing(';');
        const AnsiString t = text.SubString(s, semi - s).Trim();
        // The whole trimmed text must equal the word, so "return x" stays an ordinary statement. A
        // lone ';' gives a statement with empty text.
        const int k = t == "break" ? cnBreak : t == "continue" ? cnContinue : t == "return" ? cnReturn : cnStatement;
        if (!(n = CreateCNode(k, s)))
            return false;
        if (k == cnStatement)
            n->text1 = t;
        pos = semi + 1;
        return true;
    }
    }
}

// start and end change only on success; on failure the message is set and they keep their values.
bool CCNode::FindCExpression(const AnsiString& text, int& start, int& end, char open, char close)
{
    const int last = end < text.Length() ? end : text.Length();
    int p = skip_spaces(text, start, last);
    if (p < 1)
        p = 1;
    if (open) {
        if (p > last || text[p] != open)
            return missing(open);
        ++p;
    }
    // Counting starts after the opening character, so its own ")" is met at depth 0. In
    // "((a+b)*c)" the ")" at 6 only lowers the depth, and the one at 9 ends the text, giving 2 to
    // 8.
    int depth = 0;
    for (int q = p; q <= last; ++q) {
        const char c = text[q];
        if (c == '(') {
            ++depth;
        } else if (c == ')' && depth > 0) {
            --depth;
        } else if (depth == 0 && c == close) {
            start = p;
            end = q - 1;
            return true;
        }
    }
    return missing(close);
}

// Commas inside braces or parentheses do not separate: for "a[3]={1,2}, b" the result is 11, not
// 8.
int CCNode::FindCAssignment(const AnsiString& text, int start, int end)
{
    // Reached when nothing follows the last comma, as in "int x,;", where start is already the
    // position of the ';'.
    if (start > end)
        return start;
    const int last = end < text.Length() ? end : text.Length();
    int depth = 0;
    for (int q = start < 1 ? 1 : start; q <= last; ++q) {
        const char c = text[q];
        if (c == '{') {
            // An initialiser list; braces do not nest in it.
            while (q < last && text[q] != '}')
                ++q;
            // An initialiser list that is not closed within the range takes all the rest as one
            // declarator.
            if (text[q] != '}')
                return end + 1;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && depth > 0) {
            --depth;
        } else if (depth == 0 && (c == ',' || c == ';')) {
            return q;
        }
    }
    return end + 1;
}
