/*
 * Reads the text preamble item by item into an SIsfState until the curve keyword appears, then
 * reads the binary block that follows it. ImportISFFile splits the items, IsfItem applies each one
 * or refuses the file, and IsfCurve checks the block's length against the collected state before
 * it makes the single trace. Items count only when they come before the curve, since the import
 * ends with it.
 */
#include "ImportISF.h"

#include "ByteSource.h"
#include "Data.h"
#include "DataBlock.h"
#include "ImportSink.h"
#include "Trace.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

constexpr size_t kIsfItemLimit = 255;
constexpr size_t kIsfSampleChunk = 1 << 16;

// The defaults stand for items the preamble leaves out: two-byte little-endian samples, 1 ns
// apart, unscaled. Without a point count only an empty curve passes the length check.
struct SIsfState {
    int64_t points = 0;
    int64_t bytes = 2;
    bool bigEndian = false;
    double step = 1e-9;
    double scale = 1;
    double offset = 0;
};

// Compares only the beginning, in any letter case, so "BYT_N" matches both "BYT_NR" and "byt_n".
bool IsfStarts(const std::string& text, const char* head)
{
    const size_t n = std::strlen(head);
    return text.size() >= n && strncasecmp(text.c_str(), head, n) == 0;
}

// Bytes up to the stop byte (dropped); 1 at the end of the file, 2 when
// longer than the item limit, 0 when read.
int IsfReadUntil(CWaveReader& r, char stop, std::string& out)
{
    out.clear();
    char c = 0;
    for (;;) {
        if (!r.Read(&c, 1))
            return 1;
        if (c == stop)
            return 0;
        // Tested after the stop byte and before appending: an item of exactly 255 bytes is
        // accepted, a longer one is not.
        if (out.size() >= kIsfItemLimit)
            return 2;
        out += c;
    }
}

const char kIsfContact[] = "\nPlease contact us to add this option";

// An item's effect; false with the reason when it refuses the file.
bool IsfItem(SIsfState& s, const std::string& key, const std::string& value, AnsiString& reason)
{
    const char* v = value.c_str();
    int64_t n = 0;
    // Keys that match no branch are ignored and accepted. A number that cannot be read leaves the
    // point count or byte width at its earlier value.
    if (IsfStarts(key, "NR_P")) {
        if (ScanImportInt(v, n))
            s.points = n;
    } else if (IsfStarts(key, "BYT_N")) {
        if (ScanImportInt(v, n))
            s.bytes = n;
        // IsfCurve relies on this: the width picks the sample coding there and keeps the length
        // product small.
        if (s.bytes != 1 && s.bytes != 2 && s.bytes != 4) {
            reason = AnsiString("No support for number of bytes: ") + AnsiString(std::to_string(s.bytes)) + kIsfContact;
            return false;
        }
    } else if (IsfStarts(key, "ENC")) {
        if (!IsfStarts(value, "BIN")) {
            reason = AnsiString("No support for data encoding: ") + AnsiString(value) + kIsfContact;
            return false;
        }
    } else if (IsfStarts(key, "BN_F")) {
        if (!IsfStarts(value, "RI")) {
            reason = AnsiString("No support for data format: ") + AnsiString(value) + kIsfContact;
            return false;
        }
    } else if (IsfStarts(key, "BYT_O")) {
        if (IsfStarts(value, "LSB")) {
            s.bigEndian = false;
        } else if (IsfStarts(value, "MSB")) {
            s.bigEndian = true;
        } else {
            reason = AnsiString("Wrong byte order: ") + AnsiString(value);
            return false;
        }
    } else if (IsfStarts(key, "PT_F")) {
        if (!IsfStarts(value, "Y")) {
            reason = AnsiString("No support for point format: ") + AnsiString(value) + kIsfContact;
            return false;
        }
    } else if (IsfStarts(key, "XIN")) {
        ScanImportDouble(v, s.step);
    } else if (IsfStarts(key, "YMU")) {
        ScanImportDouble(v, s.scale);
    } else if (IsfStarts(key, "YOF")) {
        ScanImportDouble(v, s.offset);
    }
    return true;
}

bool IsfCurve(CWaveReader& r, const SIsfState& s)
{
    unsigned char head[2] = {0, 0};
    if (!r.Read(head, 2))
        return r.Fail("Unexpected end of file");
    if (head[1] < '1' || head[1] > '9')
        return r.Fail("Wrong curve length");
    char digits[10] = {};
    // The second byte tells how many digits the length has: "#42000" means four digits and 2000
    // bytes, which at two bytes per sample needs a point count of 1000.
    const size_t d = static_cast<size_t>(head[1] - '0');
    if (!r.Read(digits, d))
        return r.Fail("Unexpected end of file");
    int64_t length = 0;
    for (size_t i = 0; i < d; ++i) {
        if (digits[i] < '0' || digits[i] > '9')
            return r.Fail("Wrong curve length");
        length = length * 10 + (digits[i] - '0');
    }
    // Both are at most 10^9 in magnitude: the product fits.
    if (s.points < 0 || s.points > INT_MAX || s.points * s.bytes != length)
        return r.Fail("Wrong curve length");
    // Checked before the trace is made, so a truncated curve leaves none behind.
    if (!r.Left(length))
        return r.Fail("Unexpected end of file");
    CTrace* trace = r.MakeTrace(r.Stem());
    if (!trace)
        return r.Fail("Error creating trace");
    CData* data = trace->GetData(-1);
    if (!data)
        return true;
    const int size = static_cast<int>(s.bytes);
    if (size != 4) {
        // One- and two-byte samples stay in their raw coding, with step, scale and offset handed
        // to the data set instead of being applied here.
        SetImportCoding(data, size == 1 ? dcInt8 : dcInt16, s.step, s.scale, 0, s.offset);
        if (!r.ReadCoded(data, s.points, size, s.bigEndian))
            return false;
        r.Complete();
        return true;
    }
    // Whole 32-bit values as plain points: no sample kind holds them.
    unsigned char buffer[kIsfSampleChunk];
    for (int64_t i = 0; i < s.points;) {
        // Dividing by four turns bytes into samples, so a read never splits a value.
        const int64_t n = std::min<int64_t>(s.points - i, static_cast<int64_t>(r.ChunkBytes(4)) / 4);
        if (!r.Read(buffer, static_cast<size_t>(n * 4)))
            return r.Fail("Unexpected end of file");
        for (int64_t k = 0; k < n; ++k, ++i) {
            unsigned char* p = buffer + k * 4;
            if (s.bigEndian)
                RotateByteOrder(p, 4);
            int32_t raw = 0;
            std::memcpy(&raw, p, 4);
            // The offset is in raw units and comes off before scaling: raw 100, offset 20 and
            // scale 0.5 give 40.
            if (!data->AddDataPoint(static_cast<double>(i) * s.step, (raw - s.offset) * s.scale))
                return r.Fail("No enough memory");
        }
    }
    r.Complete();
    return true;
}

}  // namespace

bool ImportISFFile(CByteSource& source, const AnsiString& path, CImportSink& sink, const ImportProgress& progress)
{
    CWaveReader r(source, sink, path, "Import ISF", "ISF import", progress);
    SIsfState s;
    std::string keyword, value;
    for (;;) {
        int got = IsfReadUntil(r, ' ', keyword);
        if (got == 1)
            return r.Fail("Unexpected end of file");
        if (got == 2)
            return r.Fail("Item too long");
        // Only the part after the last colon counts: ":WFMPRE:NR_PT" becomes "NR_PT".
        const size_t colon = keyword.find_last_of(':');
        const std::string key = colon == std::string::npos ? keyword : keyword.substr(colon + 1);
        // Must come before the value is read: the curve is binary and may contain a ';' byte
        // anywhere. The reader now stands right behind the blank, at the block's length prefix.
        if (IsfStarts(key, "CURV"))
            return IsfCurve(r, s);
        got = IsfReadUntil(r, ';', value);
        if (got == 1)
            return r.Fail("Unexpected end of file");
        if (got == 2)
            return r.Fail("Item too long");
        AnsiString reason;
        if (!IsfItem(s, key, value, reason))
            return r.Fail(reason);
    }
}
