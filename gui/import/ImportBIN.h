#pragma once
// Keysight .bin waveform files ("AG"): one Data trace per analog waveform
// and eight digital traces per logic waveform.

#include "AnsiString.h"
#include "WaveReader.h"

class CByteSource;
class CImportSink;

// low and high: the document's logic levels for the digital traces.
bool ImportBINFile(CByteSource& source, const AnsiString& path, CImportSink& sink, double low, double high,
                   const ImportProgress& progress);
