/*
 * Helpers for import sinks and table imports: one parses a cell's leading number, the other
 * prepares a trace that the caller owns until it is listed.
 */
#include "ImportSink.h"

#include "CLocale.h"
#include "Trace.h"

#include <cctype>
#include <new>
#include <string>

// "12.5 mV" gives 12.5; without a leading number value stays unchanged.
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

CTrace* NewImportTrace(CTraces* list, const AnsiString& name, bool newMark)
{
    auto* trace = new (std::nothrow) CTrace(list);
    if (!trace)
        return nullptr;
    // The data set first: a trace that cannot hold points is not added.
    if (!trace->CreateData(-1)) {
        delete trace;
        return nullptr;
    }
    trace->m_name = name;
    trace->m_new = newMark;
    return trace;
}
