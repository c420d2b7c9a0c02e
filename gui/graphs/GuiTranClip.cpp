// Trace commands of a result view: the trace clipboard, duplication,
// conversion and deletion. Every new trace is a Data trace holding one
// data set of run -1.

#include "GuiTran.h"

#include "Annotation.h"
#include "Clipboard.h"
#include "Data.h"
#include "DocViews.h"
#include "GuiDoc.h"
#include "Modal.h"
#include "QtText.h"
#include "Scale.h"
#include "SettingsView.h"
#include "TranCurs.h"
#include "Trace.h"
#include "Tran.h"
#include "Traces.h"
#include "Utils.h"
#include "xml.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// Trace settings travel as XML nodes and samples as one block of raw doubles in the same order, so
// pasting cuts the block up again by the size written in each node. Duplicating and converting
// bypass the clipboard: InsertCopy passes the settings through a temporary XML node, and the
// samples are then filled in separately. The commands with a doIt argument answer whether they are
// possible when it is false and run when it is true. They work on the selection in m_traces,
// change that list between Lock and Unlock of m_tran, and refresh the windows afterwards.
constexpr int kGuiTranClipAnyRun = 1 | 2 | 4 | 8;

// SerializeTrace both writes and reads, depending on m_store. Clearing the flag through the whole
// subtree turns a node that was just written into one that can be read back.
void SetLoad(CXMLNode* node)
{
    node->m_store = false;
    for (int i = 0; i < node->GetNodeCount(); ++i)
        SetLoad(node->GetNode(i));
}

CXMLNode* LastChild(CXMLNode* node, const char* name)
{
    // Looks at direct children only. With several of the same name the later one wins, and null
    // means there is none.
    CXMLNode* last = nullptr;
    for (int i = 0; i < node->GetNodeCount(); ++i)
        if (node->GetNode(i)->m_name == name)
            last = node->GetNode(i);
    return last;
}

bool AnySelected(const CTraces* traces)
{
    for (int i = 0; i < traces->GetSize(); ++i)
        if (traces->At(i)->m_selected)
            return true;
    return false;
}

// The data set a command takes from a trace: its opened or pasted data,
// else the selected run's.
CData* SourceData(CTrace* trace, int shownRun)
{
    // Run -1 is asked first, so a trace's own data takes precedence over the shown run. The result
    // is still null when neither exists, which callers must check.
    CData* d = trace->GetData(-1);
    return d ? d : trace->GetData(shownRun);
}

// What names a copy after its source: " of " the trace name, and ":" the
// run for a stored run.
AnsiString CopySuffix(const CTran* tran, CTrace* source, const CData* from)
{
    AnsiString suffix = " of " + source->GetTraceName();
    // Only positive run ids are looked up, so data of run -1 adds no run part. A trace V1 gives "
    // of V1", and its run stored as A gives " of V1:A".
    if (const SStorage* s = from->m_runId > 0 ? tran->GetStorage(from->m_runId) : nullptr)
        suffix += ":" + s->name;
    return suffix;
}

// A Data trace with the source's settings, named name, at position at.
CTrace* InsertCopy(CTraces* traces, CTrace* source, const AnsiString& name, int at)
{
    CXMLNode node("Trace");
    source->SerializeTrace(&node, false);
    // A copy's annotations come with its samples only.
    for (int k = node.GetNodeCount() - 1; k >= 0; --k)
        if (node.GetNode(k)->m_name == "Annotations")
            node.DeleteNode(k);
    SetLoad(&node);
    auto* copy = new CTrace(traces);
    copy->SerializeTrace(&node, false);
    // Both are deselected so that a loop over the selection does not take the source or its copy
    // again.
    source->m_selected = copy->m_selected = false;
    copy->m_new = true;
    copy->m_name = AnsiString();
    copy->m_expr = name;
    copy->m_type = ttData;
    // DeleteSelectedTraces takes an id of 0 or more as belonging to the schematic. With -1,
    // deleting the copy later does not mark the document as modified.
    copy->m_cmpId = -1;
    traces->InsertToTraces(at, copy);
    return copy;
}

}  // namespace

bool CGuiTran::CopyTraces(bool doIt, bool all)
{
    if (IsScriptRunning() || m_doc->IsSimRunning(kGuiTranClipAnyRun) || (!all && !AnySelected(m_traces)))
        return false;
    if (!doIt)
        return true;
    CXMLNode root(m_isTran ? "ZQ9_tran" : "ZQ9_freq");
    std::vector<std::pair<CData*, AnsiString>> sets;
    std::vector<CData*> copied;
    size_t values = 0;
    // Doubles per point in the sample block: 2 in a transient view, 3 in a frequency view.
    // PasteTraces must use the same numbers.
    const size_t perPoint = m_isTran ? 2 : 3;
    for (int i = 0; i < m_traces->GetSize(); ++i) {
        CTrace* trace = m_traces->At(i);
        if (!all && !trace->m_selected)
            continue;
        // One trace can give several data sets. Each becomes its own node, and copied records the
        // sets in node order, since that order is all that ties samples to nodes.
        SavedSets(trace, sets);
        for (const auto& [data, name] : sets) {
            SaveTranTrace(&root, trace, name, data);
            copied.push_back(data);
            values += static_cast<size_t>(data->m_count) * perPoint;
        }
    }
    AnsiString text;
    root.WriteToString(text);
    // The tree is no longer needed once its text exists, so it is emptied before the possibly
    // large sample block is allocated.
    root.ClearNode();
    std::string samples;
    try {
        samples.resize(values * sizeof(double));
    } catch (const std::bad_alloc&) {
        samples.clear();  // the traces still go, without samples
        // Emptying the list also keeps the loop below from writing into a buffer that was never
        // enlarged.
        copied.clear();
    }
    size_t at = 0;
    for (const CData* data : copied) {
        const size_t n = static_cast<size_t>(data->m_count) * perPoint;
        // A set that is not copied leaves its slot zero filled, and at still moves past it so that
        // later sets keep their place. Transient sets of 100 and 50 points take 300 doubles, the
        // second starting at double 200.
        if (data->m_coding == dcPlain || m_isTran)
            data->Copy(reinterpret_cast<double*>(samples.data()) + at);
        at += n;
    }
    ui::SetClipboardData(text.str(), samples);
    if (CSettingsView* settings = DocViews().Settings()) {
        settings->UpdateTraceCheckAll();
        settings->UpdateActive();
        settings->UpdateXY();
    }
    return true;
}

bool CGuiTran::PasteTraces(bool doIt)
{
    if (IsScriptRunning() || m_doc->IsSimRunning(kGuiTranClipAnyRun))
        return false;
    const AnsiString text = ui::GetClipboardText();
    // A view accepts only text copied from its own kind, because the two kinds differ in doubles
    // per point. The name is compared from index 1, where ExecuteNode also starts to parse.
    const std::string rootName = m_isTran ? "ZQ9_tran" : "ZQ9_freq";
    // An empty clipboard has no second character to compare from.
    if (text.str().size() < 1 + rootName.size() || text.str().compare(1, rootName.size(), rootName) != 0)
        return false;
    // The query rests on the root name alone; the full parse waits until the command runs.
    if (!doIt)
        return true;
    CXMLNode root("");
    if (root.ExecuteNode(text, 1) <= 0 || root.m_name.str() != rootName)
        return false;  // a text that does not parse pastes nothing
    const std::string block = ui::HasDataClip() ? ui::GetDataClip() : std::string();
    // Kept apart from the block's length: with no data clip the traces are added without a data
    // set, while a clip that is present but empty still gives them one.
    const bool withData = ui::HasDataClip();
    const size_t perPoint = m_isTran ? 2 : 3;
    const size_t available = block.size() / sizeof(double);
    size_t at = 0;
    m_tran->Lock();
    for (int i = 0; i < m_traces->GetSize(); ++i)
        m_traces->At(i)->m_selected = false;
    for (int i = 0; i < root.GetNodeCount(); ++i) {
        CXMLNode* node = root.GetNode(i);
        auto* trace = new CTrace(m_traces);
        trace->SerializeTrace(node, false);
        trace->m_type = ttData;
        trace->m_cmpId = -1;
        trace->m_new = true;
        // A negative size would turn into a huge unsigned count, so it is raised to 0.
        const size_t size = static_cast<size_t>(std::max(node->GetAttributeInt("size", 0), 0));
        m_doc->SetNewTraceScale(trace);
        m_traces->AddToTraces(trace);
        if (!withData)
            continue;
        const size_t want = size * perPoint;
        // Limits the read to what the block still holds. If a transient trace wants 200 doubles
        // and 150 are left, it takes 150, and the traces after it get none.
        const size_t take = std::min(want, available - std::min(at, available));
        if (CData* data = trace->CreateData(-1)) {
            // A block's worth at a time: no second copy of the samples.
            double points[kBlockPoints * 3];
            const size_t chunk = kBlockPoints * perPoint;
            for (size_t p = 0; p + perPoint <= take; p += chunk) {
                // Rounds down to whole points, and the loop condition drops a partial point at the
                // end. The chunk never exceeds the local array, which is sized for the larger case
                // of 3 doubles per point.
                const size_t n = std::min(chunk, take - p) / perPoint * perPoint;
                std::memcpy(points, block.data() + (at + p) * sizeof(double), n * sizeof(double));
                data->Paste(points, static_cast<int>(n / perPoint));
            }
            if (data->m_annotations)
                if (CXMLNode* a = LastChild(node, "Annotations"))
                    data->m_annotations->SerializeAnnotations(a);
        }
        // Advances by the wanted amount, not by what was pasted, so the next trace starts at its
        // own samples even if this one could not create its data.
        at = std::min(at + want, available);
    }
    m_tran->Unlock();
    if (CSettingsView* settings = DocViews().Settings())
        settings->SelectNewTraces();
    m_doc->SetTranContMode(2);
    DataChanged();
    m_doc->UpdateMemoryStatus();
    FitScreen();
    return true;
}

bool CGuiTran::DuplicateTraces(bool doIt)
{
    if (IsScriptRunning() || m_doc->IsSimRunning(kGuiTranClipAnyRun) || !AnySelected(m_traces))
        return false;
    if (!doIt)
        return true;
    m_tran->Lock();
    for (int i = 0; i < m_traces->GetSize(); ++i) {
        CTrace* source = m_traces->At(i);
        if (!source->m_selected)
            continue;
        // A selected trace without data is passed over and stays selected.
        CData* from = SourceData(source, m_shownRun);
        if (!from)
            continue;
        const AnsiString suffix = CopySuffix(m_tran, source, from);
        AnsiString name = "Copy" + suffix;
        int part = 0;
        // Counts up until the name is free: "Copy of V1", then "Copy(2) of V1", then "Copy(3) of
        // V1".
        for (int k = 2; m_traces->FindTrace(name, part, true); ++k)
            name = "Copy(" + AnsiString(k) + ")" + suffix;
        // The copy goes directly behind its source. With the source at 2 it lands at 3, and the
        // two increments of i continue at 4.
        CTrace* copy = InsertCopy(m_traces, source, name, i + 1);
        if (CData* data = copy->CreateData(-1))
            data->Duplicate(from);
        ++i;  // on after the copy
    }
    m_tran->Unlock();
    if (CSettingsView* settings = DocViews().Settings())
        settings->SelectNewTraces();
    m_doc->SetTranContMode(2);
    DataChanged();
    m_doc->UpdateMemoryStatus();
    m_doc->NewTrace(m_isTran);
    return true;
}

void CGuiTran::DeleteSelectedTraces()
{
    bool modified = false;
    m_tran->Lock();
    // The index is not advanced after a removal, because the next trace has moved into the same
    // position.
    for (int i = 0; i < m_traces->GetSize();) {
        CTrace* trace = m_traces->At(i);
        if (!trace->m_selected) {
            ++i;
            continue;
        }
        // Must be read before the removal, after which the trace may no longer be used.
        modified = modified || trace->m_cmpId >= 0;
        m_traces->RemoveTraceAt(i);
    }
    m_tran->Unlock();
    // Data traces are not part of the schematic.
    if (modified)
        m_doc->Modified();
}

bool CGuiTran::ConvertTraces(bool doIt)
{
    if (IsScriptRunning() || m_doc->IsSimRunning(kGuiTranClipAnyRun) || !AnySelected(m_traces) || !m_isTran)
        return false;
    if (!doIt)
        return true;
    int selected = 0;
    CTrace* only = nullptr;
    double first = NAN, last = NAN;
    for (int i = 0; i < m_traces->GetSize(); ++i) {
        CTrace* trace = m_traces->At(i);
        if (!trace->m_selected)
            continue;
        ++selected;
        only = trace;
        const CData* d = SourceData(trace, m_shownRun);
        double x, y;
        // The comparison is negated because it is false for NAN, so the first valid x replaces the
        // initial NAN. After that the smallest start and largest end win: traces over 0 to 1 and
        // 0.5 to 3 give 0 and 3.
        if (d && d->GetDataAt(0, &x, &y, false) && !(x >= first))
            first = x;
        if (d && d->GetDataAt(d->m_count - 1, &x, &y, false) && !(x <= last))
            last = x;
    }
    if (std::isnan(first) || std::isnan(last)) {
        Err("Convert traces", "No data in selected traces");
        return false;
    }
    SConvertChoice choice;
    // Fills the ranges offered by the dialog: index 0 the cursors, 1 the screen, 2 the extent of
    // the data. Index 3 is not set here.
    choice.left[0] = m_cursor1->m_pos;
    choice.right[0] = m_cursor2->m_pos;
    choice.left[1] = ScreenLeft();
    choice.right[1] = ScreenRight();
    choice.left[2] = first;
    choice.right[2] = last;
    const AnsiString caption = selected == 1 ? "Convert trace: " + only->GetTraceName()
                                             : "Convert " + AnsiString(selected) + " selected traces";
    if (DocViews().ConvertTracesModal(caption, m_doc->m_doc, choice) != ui::mrOk)
        return false;
    const int kind = choice.kind;
    // The clamp keeps the index inside the four pairs whatever kind the dialog returns.
    const double left = choice.left[std::clamp(kind, 0, 3)];
    const double right = choice.right[std::clamp(kind, 0, 3)];
    const bool timeBack = choice.timeOn && choice.timeScale < 0;

    m_tran->Lock();
    for (int i = 0; i < m_traces->GetSize(); ++i) {
        CTrace* source = m_traces->At(i);
        if (!source->m_selected)
            continue;
        CData* from = SourceData(source, m_shownRun);
        if (!from)
            continue;
        const AnsiString name = "Copy" + CopySuffix(m_tran, source, from);
        CTrace* copy = InsertCopy(m_traces, source, name, i + 1);
        // The samples are taken where the source shows them.
        copy->m_shift = 0;
        ++i;
        CData* data = copy->CreateData(-1);
        if (!data)
            continue;
        for (int k = 0; k < from->m_count; ++k) {
            double x, y;
            // A negative time scale reverses the order of the points, so they are read from the
            // end to be added with rising times. Times 1, 2, 3 scaled by -1 are added as -3, -2,
            // -1.
            from->GetDataAt(timeBack ? from->m_count - 1 - k : k, &x, &y, false);
            // The limits apply to the source's times, before shift and scale. Kind 2 means all
            // data and needs no test.
            if (kind != 2 && (x < left || x > right))
                continue;
            // Type 0 adds the offset before scaling, other types after it. For y = 2, offset 1 and
            // scale 3 that gives 9 or 7; time below follows the same rule.
            if (choice.valueOn)
                y = choice.valueType == 0 ? (y + choice.valueOffset) * choice.valueScale
                                        : y * choice.valueScale + choice.valueOffset;
            if (choice.timeOn)
                x = choice.timeType == 0 ? (x + choice.timeShift) * choice.timeScale : x * choice.timeScale + choice.timeShift;
            // A refused point ends this trace, which keeps the points added so far; the loop then
            // goes on with the next one.
            if (!data->AddDataPoint(x, y))
                break;
        }
    }
    m_tran->Unlock();
    if (CSettingsView* settings = DocViews().Settings())
        settings->SelectNewTraces();
    m_doc->SetTranContMode(2);
    DataChanged();
    m_doc->UpdateMemoryStatus();
    m_doc->NewTrace(m_isTran);
    return true;
}
