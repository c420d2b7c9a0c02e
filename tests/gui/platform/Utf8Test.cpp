/*
 * Checks how text is told apart as UTF-8 or 8-bit, and how it is cut to a number of characters
 * without splitting one.
 */
#include "Utf8.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8, TellsUtf8FromEightBitText)
{
    const struct {
        const char* text;
        bool utf8;
    } cases[] = {
        {"plain", true},
        {"\xC3\xA9t\xC3\xA9", true},            // été
        {"\xF0\x9F\x98\x80", true},             // a four-byte character
        {"caf\xE9", false},                     // Latin-1 é
        {"\xC3", false},                        // cut short
        {"\xC0\xAF", false},                    // overlong "/"
        {"\xED\xA0\x80", false},                // a surrogate
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui::IsUtf8(c.text), c.utf8) << c.text;
}

TEST(Utf8, CutsAtWholeCharacters)
{
    // The maximum counts characters: 2 of "a€b" keeps four bytes, one for the letter and three for
    // the sign. The literal is split before "b" because that letter would be read as part of the
    // hex escape.
    const struct {
        const char* text;
        int max;
        const char* cut;
    } cases[] = {
        {"abc", 5, "abc"},
        {"abc", 2, "ab"},
        {"a\xE2\x82\xAC" "b", 2, "a\xE2\x82\xAC"},
        {"a\xE2\x82\xAC" "b", 1, "a"},
        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80", 1, "\xF0\x9F\x98\x80"},
        {"caf\xE9s", 4, "caf\xE9"},  // 8-bit: one byte, one character
        {"abc", 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui::CutChars(c.text, c.max), c.cut) << c.text << " " << c.max;
}

}  // namespace
