#pragma once
// Text and CSV files opened by the editors of lines (the text list, list
// and trace data editors).

#include "FileDialogs.h"

#include <string>
#include <vector>

// The open dialog with the text and CSV filters, then the chosen file's
// lines. False when the user cancels, or when the file cannot be read:
// then the error box under caption says why and lines stay as they were.
bool OpenTextLines(ui::TOpenDialog& dialog, const char* caption, std::vector<std::string>& lines);
