#pragma once
// Tektronix WFM waveform files of the versions 1 to 3, in either byte
// order, read into one Data trace of block-coded samples.

#include "AnsiString.h"
#include "WaveReader.h"

class CByteSource;
class CImportSink;

bool ImportWFMFile(CByteSource& source, const AnsiString& path, CImportSink& sink, const ImportProgress& progress);
