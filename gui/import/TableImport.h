#pragma once
// The transient table import: one Data trace per column of the preview,
// named from its name row and made unique among the result set's traces
// ("a", then "a(2)", "a(3)" ...), and the points of the selected rows.

#include "TableLines.h"
#include "TableSettings.h"

class CImportSink;
class CTraces;

// The number of traces made.
int ImportTableTraces(const STableLines& table, const STableSettings& settings, CImportSink& sink);

// name, or name(2), name(3) ... : the first that no trace of traces shows.
AnsiString UniqueTraceName(CTraces* traces, const AnsiString& name);
