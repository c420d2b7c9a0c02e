#pragma once
// A table's lines, held once for its preview and its import, with what the
// analysis finds: the number of lines and the widest line's count of
// comma- or TAB-separated cells.

#include "AnsiString.h"
#include "TStringList.h"

struct STableLines {
    const TStringList* lines = nullptr;
    int lineCount = 0;
    int widest = 0;

    const AnsiString& Line(int i) const { return lines->Strings[i]; }
    // The header text of line row, cell col (both from 0): empty beyond the
    // table; quotes around it go with the blanks just inside them.
    AnsiString HeaderCell(int row, int col) const;
};

STableLines AnalyseTableLines(const TStringList& lines);

// Clipboard text cut into lines: a TAB becomes a comma, CR and LF end a
// line and empty lines are dropped.
void CutClipboardLines(const AnsiString& text, TStringList& lines);

// "There are  3  columns and  3  rows in the file."
AnsiString TableInfoText(const STableLines& table);
