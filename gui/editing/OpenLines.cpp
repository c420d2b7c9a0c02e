/*
 * Lets the user pick a text file and replaces the caller's lines with its content.
 */
#include "OpenLines.h"

#include "TStringList.h"
#include "Utils.h"
#include "globals.h"

bool OpenTextLines(ui::TOpenDialog& dialog, const char* caption, std::vector<std::string>& lines)
{
    // Pairs of label and mask split by bars; a semicolon joins two masks in one entry.
    dialog.Filter = "All text files (*.csv,*.txt)|*.csv;*.txt|CSV (*.csv)|*.csv|Text (*.txt)|*.txt|All files (*.*)|*.*";
    if (!dialog.Execute())
        return false;
    // Read whole first, so that a failure changes nothing.
    TStringList list;
    if (!LoadFromFile(&list, dialog.FileName.c_str())) {
        Err(caption, "Error: " + m_global_errstr);
        return false;
    }
    lines.clear();
    lines.reserve(static_cast<size_t>(list.Count()));
    for (int i = 0; i < list.Count(); ++i)
        lines.push_back(list.Strings[i].str());
    return true;
}
