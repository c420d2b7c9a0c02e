// The library's operations on components, traces and data sets: the save
// of the component list, run-data files and the bounded data of a run that
// the caller advances without end.

#include "Cmp.h"
#include "Cmps.h"
#include "Data.h"
#include "DllUtil.h"
#include "ElemSet.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"
#include "globals.h"
#include "xml.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// Rewrites node from the list, one "Cmp" child per component, and returns false only for a null
// node. A subcircuit's attachment is parsed, its inner "Cmps" node is rewritten by a recursive
// call, and the text goes back into the attachment before the component itself is written.
bool CCmps::SerializeDllCmps(CXMLNode* node)
{
    if (!node)
        return false;
    node->ClearNode();
    for (int i = 0; i < GetCount(); ++i) {
        CCmp* cmp = GetAt(i);
        CXMLNode* child = node->CreateNode("Cmp");
        if (!child)
            continue;
        // An embedded subcircuit keeps the parameters set through it.
        if (cmp->m_model == mn_SubCir && !cmp->m_attachment.IsEmpty() && cmp->m_subcir.m_cmps) {
            CXMLNode tree("ZQ9");
            if (tree.ExecuteNode(cmp->m_attachment, CXMLNode::FindNode(cmp->m_attachment, "ZQ9")) > 0) {
                CXMLNode* doc = tree.GetNode("Doc", 0);
                CXMLNode* cir = doc ? doc->GetNode("Cir", 0) : nullptr;
                CXMLNode* cmps = cir ? cir->GetNode("Cmps", 0) : nullptr;
                // A run renumbers the inner nodes; the attachment keeps its own.
                cmp->m_subcir.SwapLoadedNodes();
                const bool written = cmps && cmp->m_subcir.m_cmps->SerializeDllCmps(cmps);
                cmp->m_subcir.SwapLoadedNodes();
                // An attachment that cannot be parsed, or has no Doc/Cir/Cmps path, keeps its old
                // text.
                if (written) {
                    tree.m_store = true;
                    AnsiString text;
                    tree.WriteToString(text);
                    cmp->m_attachment = text;
                }
            }
        }
        cmp->SerializeCmp(child, false, true);
        if (cmp->m_encrypted || cmp->m_encrypt)
            child->M(nullptr);
    }
    return true;
}

// ---- data sets ------------------------------------------------------------------

bool CData::GetDLLLastData(double* x, double* y)
{
    return GetDataAt(m_count - 1, x, y, true);
}

// Overwrites a point within the present count and never extends the set. The shift by 8 picks the
// block and the mask picks the slot, so the two agree only with 256 points a block: i = 600 gives
// block 2, slot 88.
bool CData::SetDLLData(int i, double x, double y)
{
    if (i < 0 || i >= m_count || m_coding != dcPlain)
        return false;
    CDataBlock* b = GetBlock(i >> 8);
    if (!b || !b->m_data)
        return false;
    const int slot = i & (kBlockPoints - 1);
    double* p = b->Point(slot);
    p[0] = x;
    p[1] = y;
    b->Widen(slot, y);
    ++b->m_count;
    b->m_sumValid = false;
    return true;
}

// Drops the points before the last one that is not after t. With x = 0, 1, 2, 3, 4 and t = 2.5, k
// goes back from 4 to 2, and points 2, 3, 4 become 0, 1, 2. The point at 2 stays, so the data
// still reaches back to t.
void CData::ClearDLLDataLessThan(double t)
{
    if (m_count < 2 || m_coding != dcPlain || m_stride != 2)
        return;
    int k = m_count - 1;
    while (k > 0 && CompareValues(GetBlock(k >> 8)->X(k & (kBlockPoints - 1)), t) >= 1)
        --k;
    if (k <= 0)
        return;  // nothing before the point to keep
    // The points move within the same blocks, so they are copied out before the block counts are
    // zeroed.
    std::vector<double> kept;
    kept.reserve(2 * static_cast<size_t>(m_count - k));
    for (int i = k; i < m_count; ++i) {
        const double* p = GetBlock(i >> 8)->Point(i & (kBlockPoints - 1));
        kept.push_back(p[0]);
        kept.push_back(p[1]);
    }
    m_merging = false;
    m_lastPoint = nullptr;
    m_fastDisplay.ClearFastDisplay();
    for (int b = 0; b < m_blocks.Count(); ++b) {
        GetBlock(b)->m_count = 0;
        GetBlock(b)->m_sumValid = false;
    }
    const int n = static_cast<int>(kept.size() / 2);
    // Must be set before the loop, since SetDLLData refuses an index at or above m_count. The loop
    // also counts the blocks up again from zero.
    m_count = n;
    for (int i = 0; i < n; ++i)
        SetDLLData(i, kept[2 * static_cast<size_t>(i)], kept[2 * static_cast<size_t>(i) + 1]);
}

// ---- run-data files -----------------------------------------------------------------

void CTrace::SaveDLLTraceData(CXMLNode* root)
{
    if (!root || !m_data)
        return;
    // The trace is written under a changed expression and an empty name, then gets its own back.
    // GetTraceName is asked before m_name is emptied.
    const AnsiString expr = m_expr, name = m_name;
    m_expr = "Copy of " + GetTraceName();
    m_name = AnsiString();
    CXMLNode* node = root->CreateNode("Trace");
    SerializeTrace(node, false);
    m_expr = expr;
    m_name = name;
    node->CreateAttributeInt("size", m_data->m_count);
    m_data->StoreCoding(node->CreateNode("Data"));
    if (m_data->m_annotations)
        m_data->m_annotations->SerializeAnnotations(node->CreateNode("Annotations"));
}

bool CTran::SaveDLLData(const AnsiString& name, AnsiString* reason)
{
    CXMLNode root(m_transient ? "ZQ9_tran" : "ZQ9_freq");
    std::vector<const CData*> sets;
    for (int i = 0; i < m_traces->GetSize(); ++i) {
        CTrace* t = m_traces->At(i);
        if (!t->m_data)
            continue;
        // Node and data set are added together, so the samples in the tail follow the order of the
        // trace nodes.
        t->SaveDLLTraceData(&root);
        sets.push_back(t->m_data);
    }
    std::string tail;
    if (!dll_samples_tail(sets, tail))
        return false;
    if (root.WriteToFile(name, tail))
        return true;
    // A reason is given only when writing the file fails, not when the samples cannot be
    // collected.
    if (reason)
        *reason = root.m_error;
    return false;
}

bool dll_samples_tail(const std::vector<const CData*>& sets, std::string& tail)
{
    char* buffer = nullptr;
    size_t size = 0;
    FILE* mem = open_memstream(&buffer, &size);
    if (!mem)
        return false;
    bool ok = true;
    for (const CData* d : sets)
        ok = ok && d->Save(mem);
    // The stream is closed even after a failed Save, and before buffer and size are used, because
    // closing is what brings them up to date. The buffer is then ours to free.
    ok = std::fclose(mem) == 0 && ok;
    tail.assign(1, '\0');
    if (buffer)
        tail.append(buffer, size);
    std::free(buffer);
    return ok;
}
