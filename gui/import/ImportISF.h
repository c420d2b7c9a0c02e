#pragma once
// Tektronix ISF waveform files: a preamble of "keyword value;" items and a
// binary curve block, read into one Data trace of block-coded samples.

#include "AnsiString.h"
#include "WaveReader.h"

class CByteSource;
class CImportSink;

// One ISF file from source into sink; false when refused (the sink was
// told why), true when read, also without points.
bool ImportISFFile(CByteSource& source, const AnsiString& path, CImportSink& sink, const ImportProgress& progress);
