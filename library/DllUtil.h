#pragma once
// Helpers of the library's operations.

#include "AnsiString.h"

#include <cstring>
#include <string>
#include <vector>

class CData;

// The buffer rule of the library: at most length - 1 characters and a NUL;
// the result is the size the whole text needs. The caller has checked the
// buffer and its length.

inline int dll_copy_text(const AnsiString& text, char* buffer, int length)
{
    const int n = text.Length();
    const int copied = n < length ? n : length - 1;
    std::memcpy(buffer, text.c_str(), static_cast<size_t>(copied));
    buffer[copied] = '\0';
    return n + 1;
}

// A NUL and the raw samples of the data sets, in order: what follows the
// XML text of a file with run data. False when they cannot be had.
bool dll_samples_tail(const std::vector<const CData*>& sets, std::string& tail);
