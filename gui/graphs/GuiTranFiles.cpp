// Run-data files of a result view: the XML text of the saved traces, one 0
// byte, then the samples of every saved data set in the order of the
// "Trace" nodes.

#include "GuiTran.h"

#include "Annotation.h"
#include "Data.h"
#include "DocViews.h"
#include "GuiDoc.h"
#include "SettingsView.h"
#include "Trace.h"
#include "Tran.h"
#include "Traces.h"
#include "xml.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

// The last "Annotations" child: the data set's own, after the one the
// trace's settings carry.
CXMLNode* LastAnnotations(CXMLNode* node)
{
    CXMLNode* last = nullptr;
    for (int i = 0; i < node->GetNodeCount(); ++i)
        if (node->GetNode(i)->m_name == "Annotations")
            last = node->GetNode(i);
    return last;
}

// Lets a unique_ptr hold the stream, so each early return of OpenTraces closes it.
struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

// What one "Trace" node of a file promises, checked before anything is added.
struct SFileSet {
    // Points into the XML tree parsed by OpenTraces and is not owned, so it is valid only while
    // that tree lives.
    CXMLNode* node;
    int size;
    int coding;
    int64_t bytes;  // the samples' share of the file
};

}  // namespace

// Picks which data sets of a trace go to the file and under what name. A set opened from a file,
// kept under run -1, wins over the runs. Otherwise the storage mode decides between the runs
// marked as shown and the single shown run. The list is cleared first because the caller reuses it
// from trace to trace.
void CGuiTran::SavedSets(CTrace* trace, std::vector<std::pair<CData*, AnsiString>>& sets) const
{
    sets.clear();
    const AnsiString name = "Copy of " + trace->GetTraceName();
    if (CData* opened = trace->GetData(-1)) {
        sets.emplace_back(opened, name);
        return;
    }
    if (m_storageMode != smSelected) {
        // A run without a storage entry, or with one that is not shown, is left out. Runs above 0
        // get their name appended, so trace V1 with a run named R2 is saved as "Copy of V1:R2",
        // while run 0 stays "Copy of V1".
        for (int i = 0; i < trace->GetDataSize(); ++i) {
            CData* d = trace->GetDataAt(i);
            const SStorage* s = m_tran->GetStorage(d->m_runId);
            if (s && s->shown)
                sets.emplace_back(d, d->m_runId > 0 ? name + ":" + s->name : name);
        }
        return;
    }
    if (CData* d = trace->GetData(m_shownRun))
        sets.emplace_back(d, name);
}

// Writes one node for one data set by renaming the live trace for the length of the serialization.
// The name goes into m_expr and m_name is emptied; both must be put back before returning, or the
// trace on screen would keep the copy's name.
void CGuiTran::SaveTranTrace(CXMLNode* root, CTrace* trace, const AnsiString& name, CData* data)
{
    const AnsiString keptName = trace->m_name;
    const AnsiString keptExpr = trace->m_expr;
    trace->m_expr = name;
    trace->m_name = AnsiString();
    CXMLNode* node = root->CreateNode("Trace");
    trace->SerializeTrace(node, false);
    trace->m_name = keptName;
    trace->m_expr = keptExpr;
    // The settings carry the current run's annotations; the node gets the
    // saved data set's instead.
    for (int i = node->GetNodeCount() - 1; i >= 0; --i)
        if (node->GetNode(i)->m_name == "Annotations")
            node->DeleteNode(i);
    // OpenTraces multiplies this count by the sample width to find where the next set starts, so
    // it must match the number of samples that Save writes.
    node->CreateAttributeInt("size", data->m_count);
    data->StoreCoding(node->CreateNode("Data"));
    if (data->m_annotations && data->m_annotations->GetAnnotationsSize() > 0)
        data->m_annotations->SerializeAnnotations(node->CreateNode("Annotations"));
}

// Nodes and sample blocks are matched by order alone, as the file holds no offsets. Each node is
// therefore created together with its entry in the saved list, and the blocks are later written
// from that list.
bool CGuiTran::SaveTranTraces(const AnsiString& fileNameIn, bool all, AnsiString* error)
{
    CXMLNode root(m_isTran ? "ZQ9_tran" : "ZQ9_freq");
    std::vector<CData*> saved;
    std::vector<std::pair<CData*, AnsiString>> sets;
    for (int i = 0; i < m_traces->GetSize(); ++i) {
        CTrace* trace = m_traces->At(i);
        if (!all && !trace->m_save)
            continue;
        SavedSets(trace, sets);
        for (const auto& [data, name] : sets) {
            SaveTranTrace(&root, trace, name, data);
            saved.push_back(data);
        }
    }
    AnsiString text;
    root.WriteToString(text);
    root.ClearNode();

    AnsiString fileName = fileNameIn;
    const std::string& f = fileName.str();
    // A dot counts as an extension only after the last slash: "runs.d/out" gets a suffix,
    // "runs.d/out.dat" keeps its own.
    const size_t slash = f.find_last_of('/');
    const size_t dot = f.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        fileName += m_isTran ? ".zqt" : ".zqf";
    AnsiString reason;
    // A new file renamed over the old one only when every block was written.
    const bool ok = ReplaceFileWith(
        fileName,
        [&](FILE* file) {
            // The extra byte is the string's terminating zero, the mark by which OpenTraces finds
            // the end of the text.
            if (std::fwrite(text.c_str(), 1, text.Length() + 1, file) != static_cast<size_t>(text.Length()) + 1)
                return false;
            for (const CData* data : saved)
                if (!data->Save(file))
                    return false;
            return true;
        },
        reason);
    if (!ok && error)
        *error = reason;
    return ok;
}

bool CGuiTran::OpenTraces(const AnsiString& fileName)
{
    std::unique_ptr<FILE, FileCloser> file(std::fopen(fileName.c_str(), "rb"));
    if (!file)
        return false;
    std::string text;
    bool ended = false;
    char chunk[4096];
    while (!ended) {
        // The last chunk usually reaches past the zero byte into the samples, so the stream
        // position is of no use afterwards and the start of the samples is sought explicitly.
        const size_t n = std::fread(chunk, 1, sizeof chunk, file.get());
        if (n == 0)
            break;
        const void* nul = std::memchr(chunk, 0, n);
        const size_t take = nul ? static_cast<size_t>(static_cast<const char*>(nul) - chunk) : n;
        text.append(chunk, take);
        ended = nul != nullptr;
    }
    if (!ended)
        return false;  // no end of the text: nothing after it can be found
    if (fseeko(file.get(), 0, SEEK_END) != 0)
        return false;
    const int64_t end = ftello(file.get());
    // One past the zero byte: a text of 1000 bytes puts the first sample at offset 1001.
    const int64_t start = static_cast<int64_t>(text.size()) + 1;
    if (fseeko(file.get(), start, SEEK_SET) != 0)
        return false;

    const AnsiString rootName = m_isTran ? "ZQ9_tran" : "ZQ9_freq";
    const AnsiString all(text);
    const int at = CXMLNode::FindNode(all, rootName);
    if (at <= 0)
        return false;
    CXMLNode root("");
    if (root.ExecuteNode(all, at) <= 0 || root.m_name != rootName)
        return false;

    // Every node checked before anything is added: a damaged file adds nothing.
    std::vector<SFileSet> sets;
    int64_t bytes = 0;
    for (int i = 0; i < root.GetNodeCount(); ++i) {
        CXMLNode* node = root.GetNode(i);
        const int size = node->GetAttributeInt("size", 0);
        const CXMLNode* coding = node->GetNode("Data", 0);
        const int code = coding ? coding->GetAttributeInt("type", 0) : 0;
        if (size < 0 || code < 0 || code > dcCode8)
            return false;
        // Plain samples take 16 bytes in a transient file and 24 in an AC file; other codings have
        // their own width. The product is formed in 64 bits, as a large count times the width
        // would overflow an int.
        const int width = code == dcPlain ? (m_isTran ? 16 : 24) : CDataBlock::SampleSize(code);
        const int64_t need = static_cast<int64_t>(size) * width;
        bytes += need;
        if (bytes > end - start)
            return false;
        sets.push_back({node, size, code, need});
    }

    m_tran->Lock();
    for (int i = 0; i < m_traces->GetSize(); ++i)
        m_traces->At(i)->m_selected = false;
    int64_t position = start;
    for (const SFileSet& set : sets) {
        auto* trace = new CTrace(m_traces);
        // The new trace is marked and typed after its settings were read, so those cannot override
        // it. The m_cmpId of -1 makes RecalcMath pass over it.
        trace->m_new = true;
        trace->SerializeTrace(set.node, false);
        trace->m_type = ttData;
        trace->m_cmpId = -1;
        m_traces->AddToTraces(trace);
        // Run -1 is the id SavedSets asks for first, so an opened trace can be saved again from
        // this set.
        CData* data = trace->CreateData(-1);
        // Codes without a decoding rule keep the trace and skip its samples.
        if (data && CDataBlock::IsKnownCoding(set.coding)) {
            data->m_coding = set.coding;
            // Coded samples need their width and scaling before Open; an attribute missing from
            // the node leaves the data set's present value.
            if (set.coding != dcPlain) {
                const CXMLNode* c = set.node->GetNode("Data", 0);
                data->m_pointSize = CDataBlock::SampleSize(set.coding);
                data->m_xZero = c->GetAttributeDouble("x_zero", data->m_xZero);
                data->m_xScale = c->GetAttributeDouble("x_scale", data->m_xScale);
                data->m_yZero = c->GetAttributeDouble("y_zero", data->m_yZero);
                data->m_yScale = c->GetAttributeDouble("y_scale", data->m_yScale);
                data->m_yOffset = c->GetAttributeDouble("y_offset", data->m_yOffset);
            }
            data->Open(file.get(), set.size);
            if (data->m_annotations)
                if (CXMLNode* a = LastAnnotations(set.node))
                    data->m_annotations->SerializeAnnotations(a);
        }
        // Advances by the checked size and not from where reading stopped, so a skipped or partly
        // read set cannot shift the ones after it.
        position += set.bytes;
        if (fseeko(file.get(), position, SEEK_SET) != 0)
            break;
    }
    m_tran->Unlock();
    if (CSettingsView* settings = DocViews().Settings())
        settings->CreateTraceList();
    FitScreen();
    return true;
}
