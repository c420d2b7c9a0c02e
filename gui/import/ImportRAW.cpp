/*
 * Reads a text header line by line, lets the caller choose variables, and then reads the binary
 * points into one trace per chosen variable. ImportRAWFile collects counts, names and marks in an
 * SRawHeader, and RawValues derives the record layout from it and does the storing. The variable
 * count must precede the list, and both the list and the point count must precede the "binary:"
 * line.
 */
#include "ImportRAW.h"

#include "ByteSource.h"
#include "Data.h"
#include "ImportSink.h"
#include "Trace.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

bool RawKey(const std::string& line, const char* key)
{
    const size_t n = std::strlen(key);
    return line.size() >= n && strncasecmp(line.c_str(), key, n) == 0;
}

// One header line, zero bytes of 16-bit text dropped; false at the end.
bool RawLine(CWaveReader& r, std::string& line, bool& wide)
{
    if (r.m_source.AtEnd())
        return false;
    const bool read = r.m_source.ReadLine(line, static_cast<size_t>(r.m_source.Size()));
    r.Tick();
    if (!read)
        return false;
    // ReadLine gives the line without its break. Putting one back marks where the text ends,
    // because dropping zero bytes leaves it shorter than the buffer; the resize below cuts off the
    // rest.
    line += '\n';
    // wide is only ever set, never cleared, so one 16-bit line marks the whole header.
    if (ConvertWide(line.data(), line.size()))
        wide = true;
    line.resize(line.find('\n'));
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

// names and ticked run in parallel without the independent variable, so file variable k is at
// index k - 1.
struct SRawHeader {
    int64_t variables = 0;
    int64_t points = 0;
    std::vector<AnsiString> names;  // variables 1 to n-1
    std::vector<bool> ticked;
    bool chosen = false;
};

bool RawValues(CWaveReader& r, const SRawHeader& h, bool tran, bool quick)
{
    const int64_t others = h.variables - 1;
    // Transient points hold an 8-byte time and 4-byte values, or 8-byte ones when quick. AC values
    // are complex, 16 bytes each, and the frequency takes 16 bytes or 8 when quick. Five variables
    // in a plain transient file make 8 + 4 * 4 = 24 bytes per point.
    const int64_t xBytes = tran || quick ? 8 : 16;
    const int64_t valueBytes = tran ? (quick ? 8 : 4) : 16;
    const int64_t pointBytes = xBytes + others * valueBytes;
    const int64_t left = r.m_source.Size() - r.m_source.Offset();
    // Dividing the bytes left avoids a product of points and point size that could overflow.
    if (h.points > left / pointBytes)
        return r.Fail("Unexpected end of file");
    // Variables not ticked keep a null entry; the loop below passes over their bytes without
    // storing them.
    std::vector<CData*> sets(static_cast<size_t>(others), nullptr);
    for (size_t k = 0; k < h.names.size(); ++k) {
        if (!h.ticked[k])
            continue;
        CTrace* trace = r.MakeTrace(h.names[k]);
        if (!trace)
            return r.Fail("Error creating trace");
        sets[k] = trace->GetData(-1);
        if (!sets[k])
            return true;
    }
    std::vector<unsigned char> point(static_cast<size_t>(pointBytes));
    for (int64_t i = 0; i < h.points; ++i) {
        if (!r.Read(point.data(), point.size()))
            return r.Fail("Unexpected end of file");
        // Only the first 8 bytes are used; where the frequency takes 16, the second half is
        // skipped through xBytes.
        double x = 0;
        std::memcpy(&x, point.data(), 8);
        const unsigned char* p = point.data() + xBytes;
        for (int64_t k = 0; k < others; ++k, p += valueBytes) {
            CData* data = sets[static_cast<size_t>(k)];
            if (!data)
                continue;
            bool stored = false;
            if (tran) {
                double v = 0;
                if (quick) {
                    std::memcpy(&v, p, 8);
                } else {
                    float f = 0;
                    std::memcpy(&f, p, 4);
                    v = f;
                }
                // The sign of the time is dropped: -2e-6 is stored at 2e-6.
                stored = data->AddDataPoint(std::fabs(x), v);
            } else {
                double re = 0, im = 0;
                std::memcpy(&re, p, 8);
                std::memcpy(&im, p + 8, 8);
                // Stored as magnitude and phase in degrees: re 0 and im 2 give 2 at 90 degrees.
                stored = data->AddFreqDataPoint(x, std::sqrt(re * re + im * im), std::atan2(im, re) * 180 / M_PI);
            }
            if (!stored)
                return r.Fail("No enough memory");
        }
    }
    // atan2 yields phases between -180 and 180 only; the adjustment runs once per set, when all
    // its points are in.
    if (!tran)
        for (CData* data : sets)
            if (data)
                data->AdjustPhase();
    r.Complete();
    return true;
}

}  // namespace

// The line "1 V(out) voltage" gives "V(out)". A quote counts only at the start of a field, and one
// that is never closed takes the rest of the line.
AnsiString RawVariableName(const std::string& line)
{
    int field = 0;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i >= line.size())
            break;
        std::string text;
        if (line[i] == '"') {
            const size_t close = line.find('"', i + 1);
            const size_t end = close == std::string::npos ? line.size() : close;
            text = line.substr(i + 1, end - i - 1);
            i = close == std::string::npos ? line.size() : close + 1;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t')
                text += line[i++];
        }
        if (++field == 2)
            return AnsiString(text);
    }
    return AnsiString();
}

bool ImportRAWFile(CByteSource& source, const AnsiString& path, CImportSink& sink, bool tran, bool quick,
                   const RawVariableChoice& choose, const ImportProgress& progress)
{
    CWaveReader r(source, sink, path, quick ? "Import QRAW" : "Import RAW", quick ? "QRAW import" : "RAW import",
                  progress);
    SRawHeader h;
    bool wide = false;
    std::string line;
    // Traces are made at the values, so a file refused on the way leaves none.
    while (RawLine(r, line, wide)) {
        int64_t n = 0;
        if (RawKey(line, "no. variables:")) {
            // The list read decides the values' layout; a later count does not.
            if (!h.names.empty())
                continue;
            if (!ScanImportInt(line.c_str() + 14, n) || n <= 1)
                return r.Fail("No traces to import");
            // Every variable has a line of its own in the file.
            if (n > source.Size())
                return r.Fail("Unexpected end of file");
            h.variables = n;
        } else if (RawKey(line, "no. points:")) {
            if (!ScanImportInt(line.c_str() + 11, n) || n <= 0)
                return r.Fail("No data points");
            if (n > INT_MAX)
                return r.Fail("Unexpected end of file");
            h.points = n;
        } else if (RawKey(line, "variables:")) {
            if (h.variables <= 1)
                return r.Fail("No traces to import");
            h.names.clear();
            for (int64_t k = 0; k < h.variables; ++k) {
                if (!RawLine(r, line, wide))
                    return r.Fail("Unexpected end of file");
                const AnsiString name = RawVariableName(line);
                // The first variable is the independent one: its name must suit the result set,
                // and it is not offered for choice.
                if (k == 0) {
                    if (tran && name.AnsiCompareIC("time") != 0)
                        return r.Fail("No transient data");
                    if (!tran && name.AnsiCompareIC("frequency") != 0)
                        return r.Fail("No AC data");
                    continue;
                }
                h.names.push_back(name);
            }
            h.ticked.assign(h.names.size(), false);
            // Cancelling, like ticking nothing below, ends the import as a success: no message and
            // no traces.
            if (!choose || !choose(h.names, h.ticked))
                return true;
            // Marks missing from a short answer count as not ticked, so RawValues can index ticked
            // by name.
            h.ticked.resize(h.names.size(), false);
            bool any = false;
            for (bool t : h.ticked)
                any = any || t;
            if (!any)
                return true;
            h.chosen = true;
        } else if (RawKey(line, "values:")) {
            return r.Fail("No support for ASCII raw files");
        } else if (RawKey(line, "binary:")) {
            if (h.variables <= 1)
                return r.Fail("No traces to import");
            if (h.points <= 0)
                return r.Fail("No data points");
            if (!h.chosen)
                return r.Fail("No traces to import");
            // In 16-bit text the line break is two bytes and reading stopped after the first; its
            // zero byte has to go, or every value would be shifted by one.
            if (wide && !r.Skip(1))
                return r.Fail("Unexpected end of file");
            return RawValues(r, h, tran, quick);
        }
    }
    // The header ended without a "binary:" line.
    return r.Fail("No data points");
}
