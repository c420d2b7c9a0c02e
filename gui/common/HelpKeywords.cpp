/*
 * Finds the word at an editor's caret and maps it to a help topic. FindHelpWord cuts the word out
 * of the text, and GetHelpContext looks it up in kKeywords by a linear search. Dots count as word
 * characters, so that script commands such as "scope.on" reach the lookup whole.
 */
#include "HelpKeywords.h"

#include <algorithm>

namespace {

// Topic 638 has no keyword.
constexpr SHelpKeyword kKeywords[] = {
    {"abs", 218}, {"mag", 218},
    {"sign", 219},
    {"re", 224}, {"im", 224},
    {"phase", 223},
    {"sqrt", 212}, {"sqr", 212},
    {"sq", 213},
    {"lim", 227}, {"limit", 227},
    {"islow", 228}, {"ishigh", 228},
    {"sum", 221}, {"mean", 221}, {"average", 221}, {"min", 221}, {"max", 221},
    {"exp", 215},
    {"pow", 214}, {"pwr", 214},
    {"ln", 216}, {"log", 216}, {"log10", 216}, {"lg", 216}, {"log2", 216}, {"lb", 216},
    {"db", 220},
    {"par", 226},
    {"sin", 211}, {"cos", 211}, {"tan", 211}, {"tg", 211},
    {"asin", 217}, {"acos", 217}, {"atan", 217}, {"atan2", 217},
    {"rand", 225}, {"random", 225}, {"gauss", 225},
    {"round", 222}, {"floor", 222}, {"ceil", 222},
    {"bool", 230},
    {"int", 231},
    {"int64", 234},
    {"float", 232}, {"double", 232},
    {"complex", 233},
    {"if", 251}, {"else", 251},
    {"for", 252},
    {"while", 253},
    {"do", 254},
    {"switch", 255}, {"case", 255}, {"default", 255},
    {"continue", 256},
    {"break", 257},
    {"return", 258},
    {"open", 621}, {"save", 622}, {"close", 623}, {"logdata", 624}, {"tran", 625}, {"pause", 626},
    {"cont", 627}, {"stop", 628}, {"ac", 629}, {"ready", 630}, {"cursors", 631}, {"saveic", 632},
    {"export", 633}, {"savedata", 634}, {"clear", 635}, {"store", 636}, {"storetext", 637},
    {"sleep", 639}, {"exit", 640}, {"display", 641}, {"rununtil", 642}, {"traces", 643},
    {"scope.on", 644}, {"scope.off", 645}, {"scope.refresh", 646}, {"scope.getn", 647},
    {"scope.get", 648}, {"scope.select", 649}, {"scope.status", 650}, {"scope.update", 651},
    {"scope.run", 652}, {"scope.single", 653}, {"scope.stop", 654}, {"scope.read", 655},
    {"scope.log", 656}, {"scope.cmd", 657},
    {"cmd", 658},
    {"scope.image", 659},
    {"import", 660},
    {"silent", 661},
    {"show", 662},
};

// ASCII only: texts are UTF-8, and a byte of a multi-byte character is
// never part of a word.
bool IsWordChar(char c)
{
    // Bytes above 127 fail every range, whether char is signed or not.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.';
}

char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::span<const SHelpKeyword> HelpKeywords()
{
    return kKeywords;
}

// Grows outwards from the caret. In "a sin(x)" with caret 3, b moves back to 2 and e on to 5,
// which gives "sin".
AnsiString FindHelpWord(const AnsiString& text, int caret)
{
    const std::string& s = text.str();
    const int n = text.Length();
    // Positions count from 1: the word is the characters b + 1 to e.
    int b = std::min(caret, n);
    while (b > 0 && IsWordChar(s[b - 1]))
        --b;
    int e = caret;
    while (e >= 0 && e < n && IsWordChar(s[e]))
        ++e;
    // A caret past the end is cut back here, so a word that ends the text is still found. A
    // negative caret, or one that touches no word, leaves e <= b.
    e = std::min(e, n);
    if (e <= b)
        return AnsiString();
    return AnsiString(s.substr(b, e - b));
}

int GetHelpContext(const AnsiString& word)
{
    const std::string& w = word.str();
    for (const SHelpKeyword& k : kKeywords) {
        const std::string_view key(k.word);
        // Sizes are compared first, as std::equal reads key.size() characters of w. Only the given
        // word is lowered, so a table entry with a capital could not match it.
        if (key.size() == w.size() &&
            std::equal(key.begin(), key.end(), w.begin(), [](char a, char c) { return a == AsciiLower(c); }))
            return k.topic;
    }
    return -1;
}
