#pragma once
// Binary SPICE raw files and their quick variant (values as doubles): a
// text header in 8-bit or 16-bit text, the variables the user ticks, then
// the values of every point, into transient or AC Data traces.

#include "AnsiString.h"
#include "WaveReader.h"

#include <functional>
#include <vector>

class CByteSource;
class CImportSink;

// Offers the names of the variables after the independent one; false when
// cancelled, else ticked holds one mark per name.
using RawVariableChoice = std::function<bool(const std::vector<AnsiString>& names, std::vector<bool>& ticked)>;

// quick: the quick variant's value widths; tran: into a transient result set.
bool ImportRAWFile(CByteSource& source, const AnsiString& path, CImportSink& sink, bool tran, bool quick,
                   const RawVariableChoice& choose, const ImportProgress& progress);

// The second field of a variable line: fields split at tabs and blanks,
// a field in double quotes holding them; empty when there is none.
AnsiString RawVariableName(const std::string& line);
