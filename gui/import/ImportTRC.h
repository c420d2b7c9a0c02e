#pragma once
// LeCroy TRC waveform files into one Data trace of plain points, and the
// walk over files beginning "%WDF", which make no trace.

#include "AnsiString.h"
#include "WaveReader.h"

class CByteSource;
class CImportSink;

bool ImportTRCFile(CByteSource& source, const AnsiString& path, CImportSink& sink, const ImportProgress& progress);
// True when the file is a whole "%WDF" walk up to its end.
bool ImportWDFFile(CByteSource& source, const AnsiString& path, CImportSink& sink, const ImportProgress& progress);
