/*
 * Cuts a line into cells in one pass, an index moving over gaps, one cell and at most one comma
 * per round. A blank line gives no cells, and a quoted cell that is never closed runs to the end
 * of the line.
 */
#include "CommaCells.h"

#include <string>

namespace {

bool IsCellGap(char c)
{
    // Without the cast, bytes above 127 could be negative where char is signed and would split
    // cells.
    return static_cast<unsigned char>(c) <= ' ';
}

}  // namespace

void SplitCommaCells(const AnsiString& line, std::vector<AnsiString>& cells)
{
    cells.clear();
    const std::string& s = line.str();
    const size_t n = s.size();
    size_t i = 0;
    while (i < n && IsCellGap(s[i]))
        ++i;
    while (i < n) {
        std::string cell;
        if (s[i] == '"') {
            ++i;
            while (i < n) {
                if (s[i] == '"') {
                    if (i + 1 < n && s[i + 1] == '"') {
                        cell += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                cell += s[i++];
            }
        } else {
            while (i < n && s[i] != ',' && !IsCellGap(s[i]))
                cell += s[i++];
        }
        cells.emplace_back(std::move(cell));
        while (i < n && IsCellGap(s[i]))
            ++i;
        if (i < n && s[i] == ',') {
            ++i;
            while (i < n && IsCellGap(s[i]))
                ++i;
            if (i >= n)
                cells.emplace_back();
        }
    }
}
