#pragma once
// A label cut to fit a width: characters come off its end, replaced by
// "...", until it is narrower than the width or one character is left.

#include <functional>
#include <string>

// text is UTF-8; textWidth gives a text's pixel width. width receives the
// pixel width of the result.
std::string GetShortText(const std::string& text, int& width, const std::function<int(const std::string&)>& textWidth);
