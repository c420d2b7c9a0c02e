#include "ShortText.h"

#include <gtest/gtest.h>

#include <string>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace short_text_test {

// Ten pixels a character, counting UTF-8 characters rather than bytes.
int Width(const std::string& s)
{
    int n = 0;
    for (const unsigned char c : s)
        n += (c & 0xC0) != 0x80;
    return 10 * n;
}

TEST(ShortText, CutsFromTheEndUntilItFitsOrOneCharacterIsLeft)
{
    struct Case {
        const char* text;
        int width;
        const char* result;
        int resultWidth;
    };
    const Case cases[] = {
        {"abcdef", 100, "abcdef", 60},
        {"abcdef", 61, "abcdef", 60},
        {"abcdef", 60, "ab...", 50},    // not below: cut until below
        {"abcdef", 55, "ab...", 50},
        {"abcdef", 10, "a...", 40},     // one character is the least
        {"a", 5, "a", 10},
        {"", 0, "", 0},
        {"\xC3\xA4\xC3\xB6\xC3\xBC", 30, "\xC3\xA4...", 40},  // whole characters come off
    };
    for (const Case& c : cases) {
        int w = c.width;
        EXPECT_EQ(GetShortText(c.text, w, Width), c.result) << c.text << " " << c.width;
        EXPECT_EQ(w, c.resultWidth) << c.text << " " << c.width;
    }
}

}  // namespace short_text_test
