#include "ShortText.h"

#include <cstddef>

namespace {

// The length of s without its last UTF-8 character.
std::size_t ShortTextDropLast(const std::string& s)
{
    std::size_t n = s.size();
    if (n == 0)
        return 0;
    --n;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
        --n;
    return n;
}

// Two characters or more.
bool ShortTextHasTwo(const std::string& s)
{
    return !s.empty() && ShortTextDropLast(s) > 0;
}

}  // namespace

std::string GetShortText(const std::string& text, int& width, const std::function<int(const std::string&)>& textWidth)
{
    std::string work = text, result = text;
    int w = textWidth(result);
    // Each turn drops a character, so the loop ends.
    while (w >= width && ShortTextHasTwo(work)) {
        work.resize(ShortTextDropLast(work));
        result = work + "...";
        w = textWidth(result);
    }
    width = w;
    return result;
}
