/*
 * Turns the chosen part of a table into traces in two passes: one trace for each preview column
 * after the first, then the points, line by line. Preview column c and columns[c - 1] belong
 * together, so both passes must count columns alike.
 */
#include "TableImport.h"

#include "CommaCells.h"
#include "Data.h"
#include "ImportSink.h"
#include "TablePreview.h"
#include "Trace.h"
#include "Traces.h"

#include <vector>

AnsiString UniqueTraceName(CTraces* traces, const AnsiString& name)
{
    int part = 0;
    AnsiString unique = name;
    for (int k = 2; traces->FindTrace(unique, part, false); ++k)
        unique = name + "(" + AnsiString(k) + ")";
    return unique;
}

int ImportTableTraces(const STableLines& table, const STableSettings& settings, CImportSink& sink)
{
    const CTablePreview preview(table, settings);
    // The data set of each column's trace; null where none could be made.
    std::vector<CData*> columns;
    int made = 0;
    for (int c = 1; c < preview.ColumnCount(); ++c) {
        AnsiString name = preview.Cell(c, 0);
        if (name.IsEmpty())
            name = "trace" + AnsiString(c);
        name = UniqueTraceName(sink.Traces(), name);
        CTrace* trace = sink.NewDataTrace(name, false, name);
        // A null still takes its place, or later columns would shift into the wrong traces.
        columns.push_back(trace ? trace->GetData(-1) : nullptr);
        made += trace ? 1 : 0;
    }
    std::vector<AnsiString> cells;
    double t = 0;
    const int first = settings.firstRow - 1;
    for (int line = first, k = 0; line < table.lineCount && (settings.rowCount < 0 || k < settings.rowCount);
         ++line, ++k) {
        SplitCommaCells(table.Line(line), cells);
        const int size = static_cast<int>(cells.size());
        if (settings.timeColumn > 0) {
            // A row without a readable time gives no points but still counts towards rowCount.
            if (size < settings.timeColumn || !ReadCellNumber(cells[static_cast<size_t>(settings.timeColumn - 1)], t))
                continue;
        } else if (line > first) {
            // The first row is at 0; with a step of 0.001 the third is at 0.002. Rows too short
            // for the first column move the time on too.
            t += settings.timeStep;
        }
        if (size < settings.firstColumn)
            continue;
        for (int j = 0, index = settings.firstColumn - 1;
             index < size && (settings.columnCount < 0 || j < settings.columnCount); ++j, ++index) {
            double value = 0;
            if (j < static_cast<int>(columns.size()) && columns[static_cast<size_t>(j)] &&
                ReadCellNumber(cells[static_cast<size_t>(index)], value))
                columns[static_cast<size_t>(j)]->AddDataPoint(t, value);
        }
    }
    return made;
}
