// The raw sample dump of data sets and trace lists: round trips bit for
// bit, refusals of codings without a rule and of short files.

#include "TracesTestUtil.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>

// Named: a fixture in an unnamed namespace warns in a combined build.
namespace data_file_test {

using namespace tracetest;

// Joins the filled part of the blocks in order, so the unused slots of a part-filled last block
// stay out of the comparison. Bytes are compared because values would mislead: a NaN never equals
// itself, and -0.0 equals 0.0, so a lost sign would pass.
std::string raw_bytes(const CData& d)
{
    std::string r;
    for (int i = 0; i < d.GetBlockCount(); ++i) {
        const CDataBlock* b = d.GetBlock(i);
        r.append(reinterpret_cast<const char*>(b->m_data), static_cast<size_t>(b->m_count) * b->m_pointSize);
    }
    return r;
}

std::string file_bytes(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

void write_file(const std::string& path, const std::string& bytes)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << bytes;
}

double from_bits(uint64_t bits)
{
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// Fills a data set with n points whose bytes run through many patterns:
// NaNs with payloads, negative zero, denormals, extremes.
void fill(CData& d, int n)
{
    if (d.m_coding == dcPlain) {
        for (int i = 0; i < n; ++i) {
            // x starts at the bits of 1.0 and gains a little with each point. For the 600 points
            // used here the amount added stays below 2^52, so the exponent is untouched and x
            // rises strictly inside [1, 2).
            const double x = from_bits(0x3FF0000000000000ull + static_cast<uint64_t>(i) * 0x0000001000000001ull);
            const double y = from_bits(0x7FF8000000000000ull + static_cast<uint64_t>(i) * 0x9E3779B97F4A7C15ull);
            // Three doubles per point means AC data. Its third value has the bits 0 at i = 0, a
            // negative denormal at i = 1 and a positive one at i = 2, as the top bit wraps out for
            // even i. Transient points get -0.0 at every third index instead.
            if (d.m_stride == 3)
                d.AddFreqDataPoint(x, y, from_bits(static_cast<uint64_t>(i) * 0x8000000000000001ull));
            else
                d.AddDataPoint(x, i % 3 == 0 ? -0.0 : y);
        }
        return;
    }
    std::vector<unsigned char> raw(static_cast<size_t>(d.m_pointSize));
    for (int i = 0; i < n; ++i) {
        // The i >> 3 term keeps whole blocks from looking alike: i * 31 repeats in its low byte
        // after 256 points. With the term the first byte is 0 for sample 0 but 32 for sample 256,
        // so blocks read back in the wrong order show up.
        for (size_t k = 0; k < raw.size(); ++k)
            raw[k] = static_cast<unsigned char>(i * 31 + k * 7 + (i >> 3));
        d.AddBlockData(raw.data());
    }
}

struct SCoding {
    bool transient;
    int coding;
};

// INSTANTIATE_TEST_SUITE_P registers the parameterised cases as Codings/DataDump, so the plain
// TESTs further down can share the name DataDump; they do not use this class and have no
// parameter.
class DataDump : public ::testing::TestWithParam<SCoding> {};

TEST_P(DataDump, SaveThenOpenReproducesEveryByte)
{
    const SCoding c = GetParam();
    SDocFixture f;
    f.doc.dc = false;
    CTrace* t = f.AddTrace(c.transient ? f.tran() : f.freq(), ttV, 1, "V(R1)");
    CData* src = t->CreateRunData(true);
    src->m_coding = c.coding;
    if (c.coding != dcPlain)
        src->m_pointSize = CDataBlock::SampleSize(c.coding);
    const int n = 600;  // two full blocks and a partial one
    fill(*src, n);
    ASSERT_EQ(src->m_count, n);

    CTempFile tmp;
    FILE* out = std::fopen(tmp.path().c_str(), "wb");
    ASSERT_TRUE(out);
    EXPECT_TRUE(src->Save(out));
    std::fclose(out);
    const std::string bytes = file_bytes(tmp.path());
    EXPECT_EQ(bytes.size(), static_cast<size_t>(n) * src->m_pointSize);
    EXPECT_EQ(bytes, raw_bytes(*src));

    CData back(t);
    // Besides the count n, the coding is all that is handed over, as the dump describes neither.
    // Open has to settle the sample size itself, or raw_bytes would measure these blocks
    // differently from the source.
    back.m_coding = c.coding;
    FILE* in = std::fopen(tmp.path().c_str(), "rb");
    ASSERT_TRUE(in);
    EXPECT_TRUE(back.Open(in, n));
    std::fclose(in);
    EXPECT_EQ(back.m_count, n);
    EXPECT_EQ(back.m_runId, -1);
    EXPECT_EQ(raw_bytes(back), raw_bytes(*src));
    EXPECT_EQ(back.GetBlockCount(), 3);
}

INSTANTIATE_TEST_SUITE_P(Codings, DataDump,
                         ::testing::Values(SCoding{true, dcPlain}, SCoding{false, dcPlain}, SCoding{true, dcInt8},
                                           SCoding{true, dcUInt8}, SCoding{true, dcInt16}, SCoding{true, dcUInt16},
                                           SCoding{true, dcFloat}),
                         [](const auto& info) {
                             return std::string(info.param.transient ? "tran" : "ac") + "_" +
                                    std::to_string(info.param.coding);
                         });

TEST(DataDump, AnEmptyDataSetWritesNothing)
{
    SDocFixture f;
    CTrace* t = f.AddTrace(f.tran(), ttV, 1, "V(R1)");
    CTempFile tmp;
    FILE* out = std::fopen(tmp.path().c_str(), "wb");
    EXPECT_TRUE(t->CreateRunData(true)->Save(out));
    std::fclose(out);
    EXPECT_EQ(file_bytes(tmp.path()), "");
}

TEST(DataDump, CodingsWithoutARuleAreRefusedUnread)
{
    SDocFixture f;
    CTrace* t = f.AddTrace(f.tran(), ttV, 1, "V(R1)");
    CTempFile tmp;
    // 64 bytes are enough for four points of 16 bytes, so a false from Open comes from the coding
    // and not from a short file.
    write_file(tmp.path(), std::string(64, '\x11'));
    for (int coding : {5, 6, 8, 9, -1}) {
        CData d(t);
        d.m_coding = coding;
        FILE* in = std::fopen(tmp.path().c_str(), "rb");
        EXPECT_FALSE(d.Open(in, 4)) << coding;
        // The position must not move on refusal, so that the caller still knows where the samples
        // start.
        EXPECT_EQ(std::ftell(in), 0) << coding;
        std::fclose(in);
        EXPECT_EQ(d.m_count, 0) << coding;
    }
}

TEST(DataDump, ShortDataKeepsWhatWasThereAndFails)
{
    SDocFixture f;
    CTrace* t = f.AddTrace(f.tran(), ttV, 1, "V(R1)");
    std::string bytes;
    for (int i = 0; i < 10; ++i) {
        const double p[2] = {static_cast<double>(i), 2.0 * i};
        bytes.append(reinterpret_cast<const char*>(p), sizeof p);
    }
    bytes += "\x01\x02\x03";  // part of an eleventh point
    CTempFile tmp;
    write_file(tmp.path(), bytes);
    CData d(t);
    FILE* in = std::fopen(tmp.path().c_str(), "rb");
    // Twenty points are asked for and 163 bytes are there: ten whole points of 16 bytes, with
    // three spare bytes dropped. The points read stay usable although the result is false.
    EXPECT_FALSE(d.Open(in, 20));
    std::fclose(in);
    ASSERT_EQ(d.m_count, 10);
    double x, y;
    EXPECT_TRUE(d.GetDataAt(9, &x, &y, false));
    EXPECT_EQ(y, 18);
    // A block that received nothing is given back with its chunk.
    EXPECT_EQ(d.GetBlockCount(), 1);
}

// ---- trace lists in a schematic file -----------------------------------------------

// A schematic file as the program writes it: the XML text, a NUL byte, the
// transient samples, then the AC samples.
std::string save_file(SDocFixture& f, const std::string& path)
{
    CXMLNode doc("Doc");
    f.tran()->SerializeTran(doc.CreateNode("Tran"), true);
    f.freq()->SerializeTran(doc.CreateNode("Freq"), true);
    std::string text = node_text(doc);
    // The NUL is built with a count because a "\0" literal would be taken as an empty C string and
    // append nothing. The samples are then appended, transient before AC, the order in which
    // open_file reads them.
    write_file(path, text + std::string(1, '\0'));
    FILE* out = std::fopen(path.c_str(), "ab");
    EXPECT_TRUE(f.tran()->m_traces->SaveTracesData(out));
    EXPECT_TRUE(f.freq()->m_traces->SaveTracesData(out));
    std::fclose(out);
    return text;
}

// Reads the descriptions back and then the samples; the result of the
// sample reading of both lists.
bool open_file(SDocFixture& f, const std::string& text, const std::string& path, AnsiString* errors = nullptr)
{
    // The descriptions must come first: they create the data sets and carry their counts and
    // codings, without which the raw samples cannot be divided up.
    auto doc = parsed_node(text);
    f.tran()->SerializeTran(doc->GetNode("Tran", 0), true);
    f.freq()->SerializeTran(doc->GetNode("Freq", 0), true);
    if (errors)
        *errors = doc->GetNodeError();
    // One offset serves both lists: the first call starts from 0 and leaves it behind the
    // transient samples, where the AC samples begin. Swapping the calls would read the wrong
    // bytes.
    int64_t offset = 0;
    const bool a = f.tran()->m_traces->OpenTraceData(path.c_str(), &offset);
    const bool b = f.freq()->m_traces->OpenTraceData(path.c_str(), &offset);
    // Both calls have been made by now, so a failure in the transient list does not skip the AC
    // list.
    return a && b;
}

void add_points(CData* d, int n, double k)
{
    for (int i = 0; i < n; ++i)
        d->AddDataPoint(i * 1e-3, k * i);
}

TEST(TraceFile, SamplesOfEveryTraceComeBackInPlace)
{
    SDocFixture f;
    f.doc.dc = false;
    CTrace* v = f.AddTrace(f.tran(), ttV, 3, "V(R1)");
    add_points(v->CreateRunData(true), 300, 1);
    CData* stored = v->CreateData(2);
    add_points(stored, 5, -1);
    // Math traces are computed again from their source: no samples.
    CTrace* math = f.AddTrace(f.tran(), ttMath, 0, "V(R1)");
    math->m_function = tfMean;
    add_points(math->CreateRunData(true), 7, 9);
    // A Math trace of no run keeps its samples and reads back as data.
    CTrace* orphan = f.AddTrace(f.tran(), ttMath, -1, "old");
    add_points(orphan->CreateData(-1), 4, 3);
    CTrace* coded = f.AddTrace(f.tran(), ttData, -1, "Data1");
    CData* cd = coded->CreateData(-1);
    cd->m_coding = dcInt16;
    cd->m_pointSize = 2;
    cd->m_xZero = 0.5;
    cd->m_xScale = 0.25;
    // 300 samples from -3 to 296 cover negative raw values and a second block; x runs from 0.5 to
    // 0.5 + 299 * 0.25 = 75.25.
    for (int16_t i = -3; i < 297; ++i)
        cd->AddBlockData(&i);
    CTrace* after = f.AddTrace(f.tran(), ttI, 3, "I(R1)");
    add_points(after->CreateRunData(true), 3, 100);
    CTrace* ac = f.AddTrace(f.freq(), ttV, 3, "V(R1)");
    CData* acd = ac->CreateRunData(true);
    for (int i = 1; i <= 20; ++i)
        acd->AddFreqDataPoint(i * 10.0, 1.0 / i, -i);

    CTempFile tmp;
    const std::string text = save_file(f, tmp.path());

    SDocFixture g;
    AnsiString errors;
    ASSERT_TRUE(open_file(g, text, tmp.path(), &errors));
    EXPECT_EQ(errors, AnsiString());
    CTraces& l = *g.tran()->m_traces;
    ASSERT_EQ(l.GetSize(), 5);
    EXPECT_EQ(points_of(*l.At(0)->GetData(0)), points_of(*v->GetData(0)));
    ASSERT_NE(l.At(0)->GetData(2), nullptr);
    EXPECT_EQ(points_of(*l.At(0)->GetData(2)), points_of(*stored));
    EXPECT_EQ(l.At(1)->GetDataSize(), 0);
    EXPECT_EQ(l.At(2)->m_type, ttData);
    EXPECT_EQ(points_of(*l.At(2)->GetData(-1)), points_of(*orphan->GetData(-1)));
    CData* cd2 = l.At(3)->GetData(-1);
    ASSERT_NE(cd2, nullptr);
    EXPECT_EQ(cd2->m_coding, dcInt16);
    EXPECT_EQ(raw_bytes(*cd2), raw_bytes(*cd));
    // Equal raw bytes prove the samples; equal points also need the zero and scale to have come
    // back through the XML.
    EXPECT_EQ(points_of(*cd2), points_of(*cd));
    // The trace after all of them is still aligned.
    EXPECT_EQ(points_of(*l.At(4)->GetData(0)), points_of(*after->GetData(0)));
    ASSERT_EQ(g.freq()->m_traces->GetSize(), 1);
    // points_of yields pairs and would leave the phase out, so AC data is compared by raw bytes.
    EXPECT_EQ(raw_bytes(*g.freq()->m_traces->At(0)->GetData(0)), raw_bytes(*acd));
}

TEST(TraceFile, SamplesFollowTheFileOrderWhateverTheDisplayOrder)
{
    SDocFixture f;
    f.doc.dc = false;
    CTrace* a = f.AddTrace(f.tran(), ttV, 3, "V(R1)");
    add_points(a->CreateRunData(true), 10, 1);
    CTrace* d = f.AddTrace(f.tran(), ttV, 4, "V(R2)");
    add_points(d->CreateRunData(true), 20, 2);
    // Made digital after it was placed: the list is no longer in display
    // order when it is saved, and reading arranges it.
    d->m_mode = tmDigital;
    CTempFile tmp;
    const std::string text = save_file(f, tmp.path());
    SDocFixture g;
    ASSERT_TRUE(open_file(g, text, tmp.path()));
    CTraces& l = *g.tran()->m_traces;
    // V(R2) now leads, but the file holds the 10 points of V(R1) first. Handing out samples in
    // display order would give V(R2) the bytes of V(R1).
    ASSERT_EQ(l.At(0)->m_expr, AnsiString("V(R2)"));
    EXPECT_EQ(points_of(*l.At(0)->GetData(0)), points_of(*d->GetData(0)));
    EXPECT_EQ(points_of(*l.At(1)->GetData(0)), points_of(*a->GetData(0)));
}

TEST(TraceFile, AFileShorterThanAnnouncedFails)
{
    SDocFixture f;
    f.doc.dc = false;
    CTrace* v = f.AddTrace(f.tran(), ttV, 3, "V(R1)");
    add_points(v->CreateRunData(true), 100, 1);
    CTempFile tmp;
    const std::string text = save_file(f, tmp.path());
    std::string bytes = file_bytes(tmp.path());
    // 100 points take 1600 bytes; 1580 remain after the cut, which is 98 whole points and 12 bytes
    // of the next. The AC list is empty, so the cut falls in the transient samples.
    bytes.resize(bytes.size() - 20);
    write_file(tmp.path(), bytes);
    SDocFixture g;
    EXPECT_FALSE(open_file(g, text, tmp.path()));
    EXPECT_EQ(g.tran()->m_traces->At(0)->GetData(0)->m_count, 98);
}

TEST(TraceFile, RefusedCodingsAreSkippedAndTheRestStaysAligned)
{
    // A data set of coding 5 (no decoding rule), three points of four
    // bytes, ahead of a plain data set of two points.
    std::string xml =
        "<Doc><Tran><Traces>"
        "<Trace id=\"-1\" name=\"s\" type=\"Data\" mode=\"analog\"><DataList>"
        "<Data id=\"-1\" size=\"3\" type=\"5\" x_zero=\"0\" x_scale=\"1\" y_zero=\"0\" y_scale=\"1\" y_offset=\"0\" />"
        "<Data id=\"-1\" size=\"2\" type=\"0\" />"
        "</DataList></Trace></Traces></Tran><Freq><Traces /></Freq></Doc>";
    std::string bytes = xml + std::string(1, '\0') + std::string(12, '\x7f');
    const double p[4] = {1, 2, 3, 4};
    bytes.append(reinterpret_cast<const char*>(p), sizeof p);
    CTempFile tmp;
    write_file(tmp.path(), bytes);
    SDocFixture g;
    AnsiString errors;
    EXPECT_TRUE(open_file(g, xml, tmp.path(), &errors));
    EXPECT_EQ(errors, AnsiString("s : unknown data type = 5"));
    CTrace* t = g.tran()->m_traces->At(0);
    // The refused set is gone from the trace, so the plain one is at position 0. Both sets have id
    // -1, hence the look-up by position.
    ASSERT_EQ(t->GetDataSize(), 1);
    EXPECT_EQ(points_of(*t->GetDataAt(0)), (std::vector<std::pair<double, double>>{{1, 2}, {3, 4}}));
}

TEST(TraceFile, ACodingOutsideTheTableStopsTheReading)
{
    std::string xml =
        "<Doc><Tran><Traces>"
        "<Trace id=\"-1\" name=\"s\" type=\"Data\" mode=\"analog\"><DataList>"
        "<Data id=\"-1\" size=\"3\" type=\"12\" />"
        "<Data id=\"-1\" size=\"1\" type=\"0\" />"
        "</DataList></Trace></Traces></Tran><Freq><Traces /></Freq></Doc>";
    CTempFile tmp;
    write_file(tmp.path(), xml + std::string(1, '\0') + std::string(64, '\0'));
    SDocFixture g;
    AnsiString errors;
    // Unlike coding 5, coding 12 gives no sample size to skip by, so the start of the next set is
    // unknown. Reading stops although 64 bytes are there, and the plain set stays in the trace
    // without points.
    EXPECT_FALSE(open_file(g, xml, tmp.path(), &errors));
    EXPECT_EQ(errors, AnsiString("s : unknown data type = 12"));
    CTrace* t = g.tran()->m_traces->At(0);
    ASSERT_EQ(t->GetDataSize(), 1);
    EXPECT_EQ(t->GetDataAt(0)->m_count, 0);
}

TEST(TraceFile, AnEmptyListReadsNothingAndAMissingFileFails)
{
    SDocFixture g;
    int64_t offset = 0;
    // An empty list succeeds without needing the file; one trace, even without data, is enough for
    // the missing file to count as a failure.
    EXPECT_TRUE(g.tran()->m_traces->OpenTraceData("/nonexistent/zq9", &offset));
    g.AddTrace(g.tran(), ttV, 1, "V(R1)");
    EXPECT_FALSE(g.tran()->m_traces->OpenTraceData("/nonexistent/zq9", &offset));
}

}  // namespace data_file_test
