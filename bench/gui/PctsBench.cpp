// The schematic editor's object list on a large sheet: 2 000 resistors in
// a 40 x 50 mesh joined by 10 000 wires. A cell at (x, y) holds a resistor
// from (x+1, y) to (x+3, y), three horizontal pieces and a vertical run in
// two pieces down to the next row, at x+4 in even rows and x+5 in odd ones.
// So every run starts and ends in a T-junction (a dot): half of them where
// wire ends meet, half on a wire's middle, which CompressLines must split,
// and collinear pieces are left for it to merge. Four-way meetings are
// avoided: they get no dot. Every iteration works on a fresh copy read
// back from a snapshot.

#include "Cmp.h"
#include "Cmps.h"
#include "Doc.h"
#include "Element.h"
#include "GuiDoc.h"
#include "Pct.h"
#include "Pcts.h"
#include "Preferences.h"
#include "xml.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

constexpr int kRows = 40;
constexpr int kCols = 50;

struct Sheet {
    CGuiDoc doc;
    CXMLNode raw{"Pcts"};        // as placed: collinear pieces not merged
    CXMLNode canonical{"Pcts"};  // after CompressLines, no dots yet
    CXMLNode dotted{"Pcts"};     // after one junction check: dots placed
    int placed = 0;

    Sheet()
    {
        SetDefaultPreferences(0, 0);
        SetDefaultPreferences(1, 0);
        CPcts pcts(&doc);
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c) {
                const int x = 6 * c, y = 4 * r;
                CCmp* cmp = doc.m_doc->m_cmps->AddCmp("R_R");
                auto* e = new CElement;
                e->m_cmp = cmp;
                e->m_id = cmp->m_id;
                e->m_elem_type = cmp->m_type;
                e->m_p = {x + 1, y};
                pcts.AddElement(e);
                pcts.AddLine({x, y}, {x + 1, y});
                pcts.AddLine({x + 3, y}, {x + 4, y});
                pcts.AddLine({x + 4, y}, {x + 6, y});
                const int v = x + 4 + r % 2;
                pcts.AddLine({v, y}, {v, y + 2});
                pcts.AddLine({v, y + 2}, {v, y + 4});
            }
        // Placed objects stay selected, and selected wires are not split.
        pcts.Select(nullptr, nullptr, false, -1);
        placed = pcts.GetSize();
        Write(pcts, raw);
        pcts.CompressLines();
        Write(pcts, canonical);
        pcts.DotsVerifyNodes(0, 1, 0, true);
        Write(pcts, dotted);
    }

    void Write(CPcts& pcts, CXMLNode& node)
    {
        node.ClearNode();
        node.m_store = true;
        pcts.SerializePcts(&node, doc.m_doc->m_cmps, false);
        node.m_store = false;
    }

    std::unique_ptr<CPcts> Copy(CXMLNode& node)
    {
        auto pcts = std::make_unique<CPcts>(&doc);
        node.m_store = false;
        pcts->SerializePcts(&node, doc.m_doc->m_cmps, false);
        for (int i = 0; i < doc.m_doc->m_cmps->GetCount(); ++i) {
            CCmp* cmp = doc.m_doc->m_cmps->GetAt(i);
            std::fill(cmp->m_nodes.begin(), cmp->m_nodes.end(), -1);
        }
        return pcts;
    }
};

// Null, with the benchmark skipped, when the sheet did not come out whole.
Sheet* TheSheet(benchmark::State& state)
{
    static Sheet sheet;
    if (sheet.placed != kRows * kCols * 6) {
        state.SkipWithError("the generated sheet is incomplete");
        return nullptr;
    }
    return &sheet;
}

// Arg 0: the first check after loading, every dot still to place; 1: the
// check after an edit, the dots already there.
void BM_DotsVerifyNodes(benchmark::State& state)
{
    Sheet* sheet = TheSheet(state);
    if (!sheet)
        return;
    CXMLNode& from = state.range(0) ? sheet->dotted : sheet->canonical;
    int objects = 0, dots = 0, next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<CPcts> pcts = sheet->Copy(from);
        state.ResumeTiming();
        next = pcts->DotsVerifyNodes(0, 1, 0, true);
        state.PauseTiming();
        objects = pcts->GetSize();
        dots = pcts->GetCount(PCT_DOT, -1);
        pcts.reset();
        state.ResumeTiming();
    }
    state.counters["objects"] = objects;
    state.counters["dots"] = dots;
    state.counters["nets"] = next - 1;
}
BENCHMARK(BM_DotsVerifyNodes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CompressLines(benchmark::State& state)
{
    Sheet* sheet = TheSheet(state);
    if (!sheet)
        return;
    int objects = 0, wires = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<CPcts> pcts = sheet->Copy(sheet->raw);
        state.ResumeTiming();
        pcts->CompressLines();
        state.PauseTiming();
        objects = pcts->GetSize();
        wires = pcts->GetCount(PCT_WIRE, -1);
        pcts.reset();
        state.ResumeTiming();
    }
    state.counters["objects"] = objects;
    state.counters["wires"] = wires;
}
BENCHMARK(BM_CompressLines)->Unit(benchmark::kMillisecond);

}  // namespace
