#pragma once
// Cells of a table line as the table imports read their numbers: blanks,
// TABs and control characters separate cells like a comma does, a cell in
// double quotes keeps its blanks and loses the quotes (a doubled quote
// inside stands for one), two commas in a row give an empty cell and a
// comma at the end a last empty one.

#include "AnsiString.h"

#include <vector>

void SplitCommaCells(const AnsiString& line, std::vector<AnsiString>& cells);
