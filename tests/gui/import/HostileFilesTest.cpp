// Broken and hostile waveform files for every reader: each truncation of
// the test files (sampled in large ones) and seeded mutations of counts,
// lengths and offsets end in the complete import or in one message naming
// the file, with no partly filled trace left and no allocation far beyond
// the file's size (this program's operator new keeps the largest while a
// reader runs).

#include "ImportBIN.h"
#include "ImportISF.h"
#include "ImportRAW.h"
#include "ImportTRC.h"
#include "ImportWFM.h"
#include "WaveReaderTest.h"
#include "WaveWriters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <new>
#include <random>
#include <string>
#include <vector>

namespace hostilefiles_test {

// Off while the tests build files and compare results, so that their own allocations are not
// measured.
bool g_watching = false;
// The largest single request, not a sum.
size_t g_largest = 0;

void* Allocate(std::size_t size)
{
    // Noted before malloc is tried, so a huge request counts even when it fails.
    if (g_watching)
        g_largest = std::max(g_largest, size);
    // operator new has to return a usable pointer for size 0, whereas malloc(0) may return null.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

}  // namespace hostilefiles_test

void* operator new(std::size_t size) { return hostilefiles_test::Allocate(size); }
void* operator new[](std::size_t size) { return hostilefiles_test::Allocate(size); }
// The nothrow form reports failure as null, so the exception must not leave it.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return hostilefiles_test::Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
// Memory comes from malloc in the forms above, so the matching deletes have to be replaced too and
// end in free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace hostilefiles_test {

// The data sets' first chunk of blocks and the readers' buffers.
constexpr size_t kAllowance = (3u << 20);

// One intact file with its reader. caption and path are the start that a refusal must have, and
// tran goes to the sink's constructor.
struct SFile {
    const char* caption;
    std::string path;
    std::string bytes;
    wavereadertest::Reader reader;
    bool tran = true;
};

// Ticks all the names offered and accepts, so a RAW import leaves no signal out.
bool TickAll(const std::vector<AnsiString>&, std::vector<bool>& ticked)
{
    std::fill(ticked.begin(), ticked.end(), true);
    return true;
}

wavereadertest::Reader RawReader(bool tran, bool quick)
{
    // Captured by value, because the returned reader outlives this call.
    return [tran, quick](CByteSource& s, const AnsiString& p, CImportSink& k, const ImportProgress& g) {
        return ImportRAWFile(s, p, k, tran, quick, TickAll, g);
    };
}

std::vector<SFile> Files()
{
    std::vector<SFile> files;
    // 255 needs the cast: it does not fit a signed char, and braces forbid narrowing.
    const std::string curve = {10, 11, 12, static_cast<char>(255)};
    files.push_back({"Import ISF", "/h/a.isf", wavewriters::Isf(wavewriters::IsfItems(1, "MSB", 4), curve), ImportISFFile});
    // 300 values of two bytes fill the 600 byte curve, against four one byte values in the first
    // file.
    files.push_back({"Import ISF", "/h/b.isf",
                     wavewriters::Isf(wavewriters::IsfItems(2, "LSB", 300), std::string(600, '\x03')), ImportISFFile});
    for (int version : {1, 3}) {
        wavewriters::SWfm w;
        w.version = version;
        w.big = version == 3;
        w.dataStart = 10;
        w.postStart = 410;
        w.curve = std::string(420, '\x21');
        files.push_back({"Import WFM", "/h/w.wfm", wavewriters::Wfm(w), ImportWFMFile});
    }
    wavewriters::SBinWave analog;
    analog.values = std::vector<float>(40, 1.25f);
    wavewriters::SBinWave logic;
    logic.type = 6;
    logic.bytes = std::vector<unsigned char>(30, 0x5A);
    // A logic waveform between two analog ones makes the reader change kinds in both directions.
    files.push_back({"Import BIN", "/h/s.bin", wavewriters::Bin({analog, logic, analog}),
                     [](CByteSource& s, const AnsiString& p, CImportSink& k, const ImportProgress& g) {
                         return ImportBINFile(s, p, k, 0, 5, g);
                     }});
    wavewriters::STrc t;
    t.samples = std::vector<int>(50, -3);
    t.userText = 6;
    files.push_back({"Import TRC", "/h/c.trc", wavewriters::Trc(t), ImportTRCFile});
    files.push_back({"Import WDF", "/h/w.wdf", wavewriters::Wdf(3), ImportWDFFile});
    wavewriters::SRaw r;
    r.names = {"time", "V(a)", "V(b)"};
    for (int i = 0; i < 12; ++i)
        r.points.push_back({i * 1e-6, 1.0 * i, -1.0 * i});
    files.push_back({"Import RAW", "/h/t.raw", wavewriters::Raw(r), RawReader(true, false)});
    // The same points again, in the quick and wide form.
    r.quick = true;
    r.wide = true;
    files.push_back({"Import QRAW", "/h/t.qraw", wavewriters::Raw(r), RawReader(true, true)});
    wavewriters::SRaw ac;
    ac.ac = true;
    ac.names = {"frequency", "V(o)"};
    // Three numbers for two names: V(o) takes two of them in an AC file.
    for (int i = 1; i <= 8; ++i)
        ac.points.push_back({i * 10.0, 0.5, -0.5});
    SFile acFile{"Import RAW", "/h/f.raw", wavewriters::Raw(ac), RawReader(false, false)};
    acFile.tran = false;
    files.push_back(acFile);
    return files;
}

// Names and point counts of what a run left (the test files' names are
// unique).
std::map<std::string, int> Left(importtest::StoreSink& sink)
{
    // Traces without points are listed too, with a count of 0.
    std::map<std::string, int> left;
    for (int i = 0; i < sink.Count(); ++i)
        left[sink.At(i)->m_name.str()] = sink.At(i)->GetData(-1)->m_count;
    return left;
}

// One run: either true without a message or false with one naming the
// file; the largest allocation within the file's size and the allowance.
bool RunFile(const SFile& f, const std::string& bytes, importtest::StoreSink& sink, std::string& why)
{
    g_largest = 0;
    // Watching covers just the reader's run; the messages put together below would otherwise count
    // as well.
    g_watching = true;
    const auto run = wavereadertest::RunReader(f.reader, bytes, sink, f.path);
    g_watching = false;
    // For a file of 1000 bytes the limit is 3146728. A reader that trusts a count of 2147483647
    // and reserves that much goes far beyond it.
    if (g_largest > bytes.size() + kAllowance)
        why = "allocation of " + std::to_string(g_largest);
    if (run.result && !run.refusals.empty())
        why = "true with a message";
    // rfind from position 0 tests for a prefix. The 4 stands for the two characters after the
    // caption and the two after the path, so a message with no reason behind them fails. why is
    // never cleared here, so callers pass it in empty.
    if (!run.result && (run.refusals.size() != 1 || run.refusals[0].rfind(std::string(f.caption) + ": " + f.path + ":\n", 0) != 0 ||
                        run.refusals[0].size() <= std::string(f.caption).size() + f.path.size() + 4))
        why = "false without its message";
    return run.result;
}

}  // namespace hostilefiles_test

TEST(HostileFiles, EveryTruncationEndsCompleteOrNamed)
{
    using namespace hostilefiles_test;
    for (const SFile& f : Files()) {
        importtest::StoreSink full(f.tran);
        std::string why;
        ASSERT_TRUE(RunFile(f, f.bytes, full, why)) << f.path << " " << full.refusals[0];
        ASSERT_TRUE(why.empty()) << f.path << why;
        // Traces complete in the full import, by name.
        const std::map<std::string, int> whole = Left(full);
        const size_t n = f.bytes.size();
        // Up to 2000 bytes all lengths are tried. Above that the step grows with the size: 5000
        // bytes give a step of 5 and 1000 cuts.
        const size_t stride = n > 2000 ? n / 1000 : 1;
        for (size_t cut = 0; cut < n; cut += stride) {
            importtest::StoreSink sink(f.tran);
            const bool read = RunFile(f, f.bytes.substr(0, cut), sink, why);
            ASSERT_TRUE(why.empty()) << f.path << " cut at " << cut << ": " << why;
            // After a refusal even an empty trace is compared, so one left with 0 points where the
            // full import has 12 fails. After a successful read a count of 0 is accepted, as the
            // cut may have taken all the points.
            for (const auto& [name, count] : Left(sink)) {
                const auto it = whole.find(name);
                // A trace that stays is whole, or a file without points there.
                if (!read || count != 0) {
                    // Has to stop the test, since the next line reads through the iterator.
                    ASSERT_NE(it, whole.end()) << f.path << " cut at " << cut << ": " << name;
                    EXPECT_EQ(count, it->second) << f.path << " cut at " << cut << ": " << name;
                }
            }
        }
    }
}

TEST(HostileFiles, SeededMutationsOfNumbersEndCompleteOrNamed)
{
    using namespace hostilefiles_test;
    // A fixed seed and plain remainders give the same mutations on each run. The order of the
    // draws is part of that: one more draw changes all the mutations after it.
    std::mt19937 random(98);
    // Zero, all bits set (-1 when signed), the largest signed 32 bit number, and one whose low
    // four bytes are zero. texts holds the same four in decimal.
    const uint64_t values[] = {0, 0xFFFFFFFFFFFFFFFFull, 0x7FFFFFFF, 0x100000000ull};
    const char* texts[] = {"0", "-1", "2147483647", "4294967296"};
    for (const SFile& f : Files()) {
        for (int k = 0; k < 300; ++k) {
            std::string bytes = f.bytes;
            const size_t at = random() % bytes.size();
            const uint64_t v = values[random() % 4];
            // One, two, four or eight bytes.
            const int width = 1 << (random() % 4);
            if (random() % 4 == 0) {
                // A number in the text of a header.
                const size_t digit = bytes.find_first_of("0123456789", at);
                // With no digit from here to the end, the file runs unchanged.
                if (digit != std::string::npos) {
                    // When the digits reach the end of the file the search gives npos, which min
                    // turns into the size.
                    const size_t end = std::min(bytes.find_first_not_of("0123456789", digit), bytes.size());
                    // The new number may differ in length, which also shifts what follows: 12
                    // replaced by 2147483647 moves the rest by 8 bytes.
                    bytes.replace(digit, end - digit, texts[random() % 4]);
                }
            } else {
                wavewriters::Put(bytes, at, &v, static_cast<size_t>(width));
            }
            importtest::StoreSink sink(f.tran);
            std::string why;
            // The result is not checked, because a mutation may hit a sample and leave a valid
            // file; what counts is that result, message and allocation agree.
            RunFile(f, bytes, sink, why);
            ASSERT_TRUE(why.empty()) << f.path << " mutation " << k << " at " << at << ": " << why;
        }
    }
}
