/*
 * Maps a file extension to its reader and answers the questions that depend on the format: its
 * name, whether an AC result set refuses it, and the dialog filters. The first three lookups share
 * kImportRows; the filter strings are written out separately and have to be kept in step with it
 * by hand.
 */
#include "ImportDispatch.h"

#include <string>

namespace {

struct SImportRow {
    const char* ext;
    EImportReader reader;
    const char* name;
    bool acRefused;
};

// Table has no row here, so it falls through every loop: its name is "table" and AC does not
// refuse it.
const SImportRow kImportRows[] = {
    {".isf", EImportReader::ISF, "ISF", true},   {".wfm", EImportReader::WFM, "WFM", true},
    {".bin", EImportReader::BIN, "BIN", true},   {".raw", EImportReader::RAW, "RAW", false},
    {".qraw", EImportReader::QRAW, "QRAW", false}, {".trc", EImportReader::TRC, "TRC", true},
    {".wdf", EImportReader::WDF, "WDF", true},
};

}  // namespace

EImportReader ImportReaderOf(const AnsiString& path)
{
    const std::string& s = path.str();
    const size_t slash = s.find_last_of('/');
    const size_t dot = s.find_last_of('.');
    // A dot before the last slash belongs to a directory: "/data.raw/run" is a table, not RAW.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return EImportReader::Table;
    const AnsiString ext(s.substr(dot));
    for (const SImportRow& row : kImportRows)
        if (ext.AnsiCompareIC(row.ext) == 0)
            return row.reader;
    return EImportReader::Table;
}

const char* ImportReaderName(EImportReader reader)
{
    for (const SImportRow& row : kImportRows)
        if (row.reader == reader)
            return row.name;
    return "table";
}

// caption and text are left untouched when the result is false.
bool ACRefusal(EImportReader reader, AnsiString& caption, AnsiString& text)
{
    for (const SImportRow& row : kImportRows) {
        if (row.reader != reader || !row.acRefused)
            continue;
        caption = AnsiString("Import ") + row.name;
        text = AnsiString(row.name) + " file format is not supported for AC";
        return true;
    }
    return false;
}

// Pairs of label and pattern, split by "|". "All files" still lets the user pick a format that AC
// does not take, so the filter does not replace ACRefusal.
const char* ImportFilter(bool tran)
{
    return tran ? "All formats (*.csv,*.txt,*.isf,*.wfm,*.bin,*.raw,*.qraw,*.trc)|"
                  "*.csv;*.txt;*.isf;*.wfm;*.bin;*.raw;*.qraw;*.trc|Comma Separated Values (*.csv)|*.csv|"
                  "Text (*.txt)|*.txt|ISF (*.isf)|*.isf|WFM (*.wfm)|*.wfm|BIN (*.bin)|*.bin|RAW (*.raw)|*.raw|"
                  "QRAW (*.qraw)|*.qraw|TRC (*.trc)|*.trc|All files (*.*)|*.*"
                : "All formats (*.csv,*.txt,*.raw,*.qraw)|*.csv;*.txt;*.raw;*.qraw|Comma Separated Values (*.csv)|"
                  "*.csv|Text (*.txt)|*.txt|RAW (*.raw)|*.raw|QRAW (*.qraw)|*.qraw|All files (*.*)|*.*";
}
