/*
 * Measures a table's lines and cuts clipboard text into lines. The analysis keeps a pointer to the
 * caller's list, not a copy, so that list must outlive the STableLines.
 */
#include "TableLines.h"

#include "globals.h"

#include <string>

STableLines AnalyseTableLines(const TStringList& lines)
{
    STableLines table;
    table.lines = &lines;
    table.lineCount = lines.Count();
    for (int i = 0; i < table.lineCount; ++i) {
        const int count = get_csv_count(lines.Strings[i]);
        if (count > table.widest)
            table.widest = count;
    }
    return table;
}

AnsiString STableLines::HeaderCell(int row, int col) const
{
    if (row < 0 || row >= lineCount || col < 0)
        return AnsiString();
    const AnsiString& line = Line(row);
    if (get_csv_count(line) <= col)
        return AnsiString();
    AnsiString text = get_csv(line, col);
    // Positions count from 1. Nested pairs go one by one, while a bare pair of quotes, being only
    // two long, stays.
    while (text.Length() >= 3 && text[1] == '"' && text[text.Length()] == '"')
        text = text.SubString(2, text.Length() - 2).Trim();
    return text;
}

void CutClipboardLines(const AnsiString& text, TStringList& lines)
{
    std::string line;
    for (char c : text.str()) {
        // CR LF ends a line twice; the second time it is empty and is dropped.
        if (c == '\r' || c == '\n') {
            if (!line.empty())
                lines.Add(AnsiString(std::move(line)));
            line.clear();
        } else {
            line += c == '\t' ? ',' : c;
        }
    }
    // The last line may lack an ending.
    if (!line.empty())
        lines.Add(AnsiString(std::move(line)));
}

AnsiString TableInfoText(const STableLines& table)
{
    return "There are  " + AnsiString(table.widest) + "  columns and  " + AnsiString(table.lineCount) +
           "  rows in the file.";
}
