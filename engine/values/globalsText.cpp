// Comma lists, parameter summaries, command lines, statements and names.
// Positions are 1-based, as in AnsiString.

#include "globals.h"

#include <cstring>

namespace {

// Walks a comma list and calls item(text) for every item, in order.
template <typename F>
void walk_csv(const std::string& s, F&& item)
{
    std::string cur;
    int depth = 0;
    size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        // A braced or quoted run is copied whole with its delimiters, so a={1,2},b=3 is two items.
        // The first closing mark ends the run, which means braces do not nest; without one the run
        // reaches to the end of the text.
        if (c == '{' || c == '"') {
            const char close = c == '{' ? '}' : '"';
            size_t j = s.find(close, i + 1);
            size_t stop = j == std::string::npos ? s.size() : j + 1;
            cur.append(s, i, stop - i);
            i = stop;
            continue;
        }
        if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
        // Parentheses protect commas but not tabs: f(x,y),z is split once, after the closing
        // parenthesis, while a tab splits at any depth.
        if ((c == ',' && depth == 0) || c == '\t') {
            item(cur);
            cur.clear();
        } else {
            cur += c;
        }
        ++i;
    }
    // The last item has no separator after it. It is reported even when empty, so a text ending in
    // a comma has an empty last item.
    item(cur);
}

}  // namespace

// Blank text has to be caught before the walk, which would report one empty item for it.
int get_csv_count(const AnsiString& text)
{
    const AnsiString t = text.Trim();
    if (t.IsEmpty())
        return 0;
    int n = 0;
    walk_csv(t.str(), [&](const std::string&) { ++n; });
    return n;
}

// The index starts at 0, unlike the text positions. An index past the end gives the same empty
// text as an empty item; get_csv_count tells the two apart.
AnsiString get_csv(const AnsiString& text, int index)
{
    std::string found;
    int n = 0;
    if (index < 0 || text.IsEmpty())
        return AnsiString();
    walk_csv(text.str(), [&](const std::string& item) {
        if (n++ == index)
            found = item;
    });
    return AnsiString(std::move(found));
}

// Starts an item: a comma unless the summary is still empty, then name= unless the name is empty.
// The caller appends the value directly after it.
void add_csv_name(AnsiString& summary, const AnsiString& name)
{
    if (!summary.IsEmpty())
        summary += ',';
    if (!name.IsEmpty()) {
        summary += name;
        summary += '=';
    }
}

// The value is appended as it is. One with a bare comma would be split again by walk_csv, so lists
// go through add_csv_list instead.
void add_csv(AnsiString& summary, const AnsiString& name, const AnsiString& value)
{
    add_csv_name(summary, name);
    summary += value;
}

// Uses the engineering notation of sprintf3, so 4700 is added as name=4.7e+3 and a NaN leaves
// nothing after the equal sign.
void add_csv_double(AnsiString& summary, const AnsiString& name, double value)
{
    add_csv(summary, name, sprintf3(value, 12));
}

// The braces make walk_csv keep the whole list as one item. The list must not contain a closing
// brace of its own, since the first one ends the run.
void add_csv_list(AnsiString& summary, const AnsiString& name, const AnsiString& list)
{
    add_csv_name(summary, name);
    summary += '{';
    summary += list;
    summary += '}';
}

void add_csv_offon(AnsiString& summary, const AnsiString& name, bool flag)
{
    add_csv(summary, name, flag ? "On" : "Off");
}

void add_csv_text(AnsiString& summary, const AnsiString& name, const SText* text)
{
    add_csv(summary, name, text ? text->GetText() : "");
}

// Takes the first word, up to a blank, an equal sign or a comma: from R1=5 it returns R1. A quoted
// first word comes without its quotes and may contain those characters; with plain set, the quote
// is an ordinary character.
AnsiString extract_cmd(const AnsiString& text, bool plain)
{
    const std::string s = text.Trim().str();
    if (s.empty())
        return AnsiString();
    if (!plain && s[0] == '"') {
        size_t q = s.find('"', 1);
        // An unclosed quote takes the rest of the text.
        return AnsiString(s.substr(1, q == std::string::npos ? std::string::npos : q - 1));
    }
    size_t e = s.find_first_of(" =,");
    return AnsiString(s.substr(0, e));
}

// Replaces the content of the list. Names and values land as separate entries, one after the
// other: w=1u, l=2u gives w, 1u, l, 2u. Blanks are skipped only in front of an entry; inside one
// they are kept and do not separate.
void parse_params(const AnsiString& text, TStringList* list)
{
    list->Clear();
    const std::string s = text.Trim().str();
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] == ' ' || s[i] == ',') {
            ++i;
            continue;
        }
        if (s[i] == '"') {
            size_t q = s.find('"', i + 1);
            if (q == std::string::npos) {
                list->Add(AnsiString(s.substr(i + 1)));
                return;
            }
            list->Add(AnsiString(s.substr(i + 1, q - i - 1)));
            i = q + 1;
            continue;
        }
        const size_t start = i;
        int depth = 0;
        while (i < s.size()) {
            const char c = s[i];
            // Comparison operators are stepped over as a pair, so that their equal sign does not
            // split: a<=b stays one entry.
            if ((c == '<' || c == '>' || c == '!' || c == '=') && i + 1 < s.size() && s[i + 1] == '=') {
                i += 2;
                continue;
            }
            if (c == '=')
                break;
            // Commas inside parentheses belong to the entry. A closing parenthesis without an
            // opening one is ignored, which keeps depth from going negative and later commas
            // separating.
            if (c == '(')
                ++depth;
            else if (c == ')' && depth > 0)
                --depth;
            else if (depth == 0 && (c == ',' || c == '\t'))
                break;
            ++i;
        }
        list->Add(AnsiString(s.substr(start, i - start)));
        if (i < s.size())
            ++i;  // the separator or the "="
    }
}

// Splits at the first equal sign, so x=a=b gives the name x and the value a=b. Without an equal
// sign both results are empty and the text is not returned as a name.
void parse_name_value(const AnsiString& text, AnsiString& name, AnsiString& value)
{
    const int p = text.Pos("=");
    if (p == 0) {
        name = AnsiString();
        value = AnsiString();
        return;
    }
    name = text.SubString(1, p - 1).Trim();
    value = text.SubString(p + 1, text.Length()).Trim();
}

// Splits a statement into target, operator code, value and index. Only the first equal sign is
// looked at, so a=b==c assigns b==c to a. A text without an equal sign returns 0 but still has its
// index split off: x[3] gives the target x and the index 3.
int find_equal_sign(const AnsiString& statement, AnsiString& target, AnsiString& value, AnsiString& index)
{
    target = statement;
    value = AnsiString();
    index = AnsiString();
    const std::string& s = statement.str();
    int code = 0;
    const size_t eq = s.find('=');
    if (eq != std::string::npos && !(eq + 1 < s.size() && s[eq + 1] == '=')) {
        size_t op = eq;  // first character of the operator
        if (eq + 1 < s.size() && s[eq + 1] == '"') {
            code = acAssign;
        } else if (eq > 0) {
            switch (s[eq - 1]) {
            case '!': code = acNone; break;
            case '|': code = acOr; break;
            case '^': code = acXor; break;
            case '&': code = acAnd; break;
            case '+': code = acAdd; break;
            case '-': code = acSub; break;
            case '*': code = acMul; break;
            case '/': code = acDiv; break;
            case '%': code = acMod; break;
            case '<':
            case '>':
                // A doubled < or > before the equal sign is a shift assignment; a single one is
                // the comparison <= or >=.
                code = (eq >= 2 && s[eq - 2] == s[eq - 1]) ? (s[eq - 1] == '<' ? acShl : acShr) : acNone;
                break;
            default: code = acAssign; break;
            }
            // The target ends where the operator begins: one character before the equal sign in
            // a+=1, two before it in a<<=2.
            if (code != acAssign && code != acNone)
                op = (code == acShl || code == acShr) ? eq - 2 : eq - 1;
        }
        if (code != acNone) {
            target = AnsiString(s.substr(0, op)).Trim();
            value = AnsiString(s.substr(eq + 1)).Trim();
        }
    }
    if (code == acNone && eq != std::string::npos)
        return code;  // a comparison, not an assignment
    const std::string& t = target.str();
    const size_t lb = t.find('[');
    // Brackets count only at the end of the target. The index runs from the first [ to the last ],
    // so x[a[1]] gives the index a[1].
    if (!t.empty() && t.back() == ']' && lb != std::string::npos) {
        index = AnsiString(t.substr(lb + 1, t.size() - lb - 2));
        // Marks empty brackets, as in x[], so that they differ from a target without brackets,
        // whose index stays empty.
        if (index.IsEmpty())
            index = "-100";
        target = AnsiString(t.substr(0, lb)).Trim();
    }
    return code;
}

// Returns the first position from from to to that holds no blank, or to + 1 if there are only
// blanks. The range test comes before the subscript, so a position outside the text ends the
// search too. Tabs do not count as blanks.
int skip_spaces(const AnsiString& text, int from, int to)
{
    if (from > to)
        return from;
    for (int p = from; p <= to; ++p)
        if (p < 1 || p > text.Length() || text[p] != ' ')
            return p;
    return to + 1;
}

// Replaces one character by one blank, so the length and the positions in the text stay valid.
void remove_cr_lf_tab(AnsiString& text)
{
    for (char& c : text.str())
        if (c == '\r' || c == '\n' || c == '\t')
            c = ' ';
}

// Splits off the first part of a dotted name: X1.R2.v gives X1 and R2.v. name must not be the same
// object as text, because it is assigned while text is still needed for rest.
void parse_name(const AnsiString& text, AnsiString& name, AnsiString& rest)
{
    const std::string& s = text.str();
    if (!s.empty() && s[0] == '"') {
        const size_t q = s.find('"', 1);
        if (q == std::string::npos) {
            name = AnsiString();
            rest = AnsiString();
            return;
        }
        name = AnsiString(s.substr(1, q - 1));
        // q + 2 steps over the closing quote and the dot behind it, so a quoted first part may
        // itself contain dots.
        rest = q + 2 < s.size() ? AnsiString(s.substr(q + 2)) : AnsiString();
        return;
    }
    const size_t dot = s.find('.');
    if (dot == std::string::npos) {
        name = text;
        rest = AnsiString();
        return;
    }
    name = AnsiString(s.substr(0, dot));
    rest = AnsiString(s.substr(dot + 1));
}

// Not a yes or no: 0 is a usable name, 1 a well-formed but reserved word, -1 no name at all. A dot
// is refused here, although find_name accepts it inside a name.
int is_valid_name(const char* text)
{
    if (!text || !*text)
        return -1;
    const unsigned char c0 = static_cast<unsigned char>(text[0]);
    if (!is_letter(c0) && !is_underscore(c0))
        return -1;
    for (const char* p = text + 1; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (!is_letter(c) && !is_digit(c) && !is_underscore(c))
            return -1;
    }
    static const char* const reserved[] = {"inf", "true", "false", "high", "low", "pi", "rad"};
    for (const char* r : reserved)
        if (IsSame(text, r))
            return 1;
    return 0;
}

// Returns the next name at or after from and sets position to its 1-based start; when none is left
// it returns empty text and does not touch position. A word directly followed by ( is taken for a
// function and passed over: in sin(x)+y the first name found is x at position 5.
AnsiString find_name(const AnsiString& text, int from, int& position)
{
    enum { idle, in_name, in_quote, in_number } state = idle;
    const std::string& s = text.str();
    size_t start = 0;
    size_t i = from > 1 ? static_cast<size_t>(from - 1) : 0;
    // One step past the end, where a blank is assumed.
    for (; i <= s.size(); ++i) {
        const unsigned char c = i < s.size() ? static_cast<unsigned char>(s[i]) : ' ';
        switch (state) {
        case idle:
            if (is_letter(c) || is_underscore(c)) {
                start = i;
                state = in_name;
            } else if (is_digit(c) || c == '.') {
                state = in_number;
            } else if (c == '"') {
                start = i;
                state = in_quote;
            }
            break;
        case in_name:
            if (is_letter(c) || is_digit(c) || is_underscore(c) || c == '.')
                break;
            // Quoted parts and dots belong to the name, so X1."a b".v comes back as one name with
            // its quotes.
            if (c == '"') {
                state = in_quote;
            } else if (c == '(') {
                state = idle;
            } else {
                position = static_cast<int>(start) + 1;
                return AnsiString(s.substr(start, i - start));
            }
            break;
        case in_quote:
            // This test must come first, since the blank assumed at the end would otherwise pass
            // as one more quoted character and the text would be lost.
            if (i == s.size()) {
                // An unclosed quote: what there is, up to the end.
                position = static_cast<int>(start) + 1;
                return AnsiString(s.substr(start));
            }
            if (c == '"')
                state = in_name;
            break;
        case in_number:
            if (is_digit(c) || c == '.')
                break;
            // The sign of an exponent is skipped together with the e, so that it does not end the
            // number. Other letters keep this state as well, which stops the k7 in 4k7 from being
            // found as a name.
            if (c == 'e' || c == 'E') {
                if (i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-'))
                    ++i;
                break;
            }
            if (!is_letter(c))
                state = idle;
            break;
        }
    }
    return AnsiString();
}

bool IsSame(const AnsiString& a, const AnsiString& b)
{
    return a.AnsiCompareIC(b) == 0;
}
