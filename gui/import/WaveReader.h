#pragma once
// What the waveform readers share while they read one file: the file, the
// place its traces go, the refusal with the file's name, the traces still
// being filled (removed when the file fails under them) and the share of
// the file read for a progress display.

#include "AnsiString.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class CByteSource;
class CData;
class CImportSink;
class CTrace;

// The share of the file read, from 0 to 1, about a hundred times a file.
using ImportProgress = std::function<void(double share)>;

class CWaveReader {
public:
    CWaveReader(CByteSource& source, CImportSink& sink, const AnsiString& path, const char* caption,
                const char* traceText, const ImportProgress& progress);
    // The reading is over, whatever its end: the progress reaches 1.
    ~CWaveReader();
    CWaveReader(const CWaveReader&) = delete;
    CWaveReader& operator=(const CWaveReader&) = delete;

    CByteSource& m_source;
    CImportSink& m_sink;

    // Refuses the file: caption and path + ":\n" + reason to the sink, the
    // traces being filled removed; false.
    bool Fail(const AnsiString& reason);
    // "Unexpected end of file" when fewer than count bytes are left.
    bool Left(int64_t count) const;
    // A Data trace being filled, or null.
    CTrace* MakeTrace(const AnsiString& name);
    // The traces being filled are complete: a later refusal keeps them.
    void Complete() { m_filling.clear(); }
    // Exactly count bytes, reported to the progress.
    bool Read(void* out, size_t count);
    bool Skip(int64_t count);
    // Bytes to read at a time: at most 64 KiB, and small enough in a small
    // file that the progress moves in hundredths.
    size_t ChunkBytes(size_t sampleSize) const;
    // Reports the offset reached, when it moved on by a hundredth.
    void Tick();
    // The file's name without folder and extension.
    AnsiString Stem() const;
    // points raw samples of size bytes each into the coded data set, each
    // byte-reversed first when reversed; refuses a short file or a full
    // memory.
    bool ReadCoded(CData* data, int64_t points, int size, bool reversed);
    // A point the data set did not store ends the file (no memory left).
    bool Stored(const CData* data, int countBefore) const;

private:
    AnsiString m_path;
    const char* m_caption;
    const char* m_traceText;
    const ImportProgress& m_progress;
    int64_t m_nextTick = 0;
    std::vector<CTrace*> m_filling;
};

// Block coding of samples of a kind (dcInt8 ...) from time 0 at step:
// value (raw - yOffset) * yScale + yZero.
void SetImportCoding(CData* data, int coding, double step, double yScale, double yZero, double yOffset);
// The part of path after its last folder separator and before its last dot.
AnsiString ImportFileStem(const AnsiString& path);
// Decimal integers and floating-point numbers as "%d" ("%lld") and "%lg"
// read them in the C locale: false when none leads the text.
bool ScanImportInt(const char* text, int64_t& value);
bool ScanImportDouble(const char* text, double& value);
