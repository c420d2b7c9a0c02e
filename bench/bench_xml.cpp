// XML text form and the cipher: what opening, saving, copying and undo cost
// for a schematic of many components.

#include "globalsCipher.h"
#include "xml.h"

#include <benchmark/benchmark.h>

namespace {

// Times text conversions on a generated schematic. The tree built here is written to text by three
// benchmarks: one measures the writing, one parses the text into a new node, and one parses it and
// then calls M and N on that node. The last benchmark needs no tree and converts a single string
// to its escaped form and back.
void fill_schematic(CXMLNode& root, int components)
{
    CXMLNode* cmps = root.CreateNode("Doc")->CreateNode("Cir")->CreateNode("Cmps");
    for (int i = 0; i < components; ++i) {
        CXMLNode* c = cmps->CreateNode("Cmp");
        c->CreateAttribute("type", "R_R");
        c->CreateAttributeInt("id", i);
        c->CreateAttributeSafe("name", "R" + AnsiString(i));
        c->CreateAttributeSafe("descr", "A resistor, 1% tolerance");
        // Neighbours share a node, i and i + 1, so the components form one chain. The id, name and
        // resistance also differ from one component to the next.
        c->CreateAttributeInt("node0", i);
        c->CreateAttributeInt("node1", i + 1);
        c->CreateAttributeDouble("r", 4700.0 + i);
        c->CreateNode("Signal")->CreateAttributeDouble("p", 1e-3);
    }
}

}  // namespace

static void BM_XmlWriteToString(benchmark::State& state)
{
    CXMLNode root("ZQ9");
    fill_schematic(root, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // A new string for each pass, so no pass reuses the text or the buffer of the one before.
        AnsiString s;
        root.WriteToString(s);
        benchmark::DoNotOptimize(s.c_str());
    }
}
BENCHMARK(BM_XmlWriteToString)->Arg(100)->Arg(5000);

static void BM_XmlExecuteNode(benchmark::State& state)
{
    CXMLNode root("ZQ9");
    fill_schematic(root, static_cast<int>(state.range(0)));
    AnsiString text;
    root.WriteToString(text);
    for (auto _ : state) {
        CXMLNode n;
        benchmark::DoNotOptimize(n.ExecuteNode(text, 1));
    }
    // The cast comes before the multiplication, so the product is formed in 64 bits.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * text.Length());
}
BENCHMARK(BM_XmlExecuteNode)->Arg(100)->Arg(5000);

static void BM_XmlEncipherDecipher(benchmark::State& state)
{
    CXMLNode source("Cmp");
    fill_schematic(source, 20);
    AnsiString text;
    source.WriteToString(text);
    for (auto _ : state) {
        CXMLNode n;
        // Parsing is inside the timed loop, so the figure includes reading 20 components as well
        // as M and N.
        n.ExecuteNode(text, 1);
        n.M(nullptr);
        benchmark::DoNotOptimize(n.N(nullptr));
    }
}
BENCHMARK(BM_XmlEncipherDecipher);

static void BM_StrToSafe(benchmark::State& state)
{
    // Quotes, angle brackets, a percent sign and a line break give the conversion more than plain
    // letters to handle.
    const AnsiString text("Line one of a comment, with \"quotes\" <brackets> and 100% more.\n");
    for (auto _ : state)
        benchmark::DoNotOptimize(SafeToStr(StrToSafe(text)).c_str());
}
BENCHMARK(BM_StrToSafe);
