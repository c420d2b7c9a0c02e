#include "ImportSink.h"

#include "CLocale.h"

#include <cctype>
#include <string>

bool ReadCellNumber(const AnsiString& cell, double& value)
{
    const std::string head = cell.str().substr(0, 127);
    const char* start = head.c_str();
    while (*start && std::isspace(static_cast<unsigned char>(*start)))
        ++start;
    char* end = nullptr;
    const double v = zq9::c_strtod(start, &end);
    if (end == start)
        return false;
    value = v;
    return true;
}
