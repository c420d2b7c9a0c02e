// The remote trace commands: count, add, delete, describe, read one value
// and restyle the traces of the transient or AC result set.

#include "MainRemote.h"

#include "GuiDoc.h"
#include "GuiTran.h"
#include "Settings.h"
#include "StoreLock.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"
#include "WinSettings.h"
#include "globals.h"

#include <QListWidget>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// index,-handle,name
AnsiString remote_trace_text(CTraces* traces, CTrace* trace)
{
    return AnsiString(std::to_string(traces->IndexOfTrace(trace))) + "," + AnsiString(std::to_string(-trace->m_handle)) +
           "," + trace->GetTraceName();
}

// The settings window acts on the document and trace list it was last bound to. Commands that
// tick, select or delete through its lists have to call this first, or they would work on another
// list.
void remote_bind_settings(CGuiDoc* doc, CGuiTran* view, bool tran)
{
    SettingsForm->InitSettings(doc, view->m_winSettings,
                               tran ? SettingsForm->TranTracesTabSheet : SettingsForm->FreqTracesTabSheet);
}

// "on" 1, "off" 0, else -1.
int remote_on_off(const AnsiString& value)
{
    if (IsSame(value, "on"))
        return 1;
    if (IsSame(value, "off"))
        return 0;
    return -1;
}

// Takes a colour word or a hexadecimal number, both with blue in the high byte and red in the low
// one: FF0000 is blue, just like the word. On false, color is left as it was.
bool remote_color(const AnsiString& value, TColor& color)
{
    struct SColorWord {
        const char* word;
        TColor color;
    };
    static const SColorWord words[] = {
        {"aqua", 0xFFFF00},  {"black", 0x000000}, {"blue", 0xFF0000},  {"gray", 0x808080},
        {"green", 0x008000}, {"lime", 0x00FF00},  {"navy", 0x800000},  {"olive", 0x008080},
        {"purple", 0x800080}, {"red", 0x0000FF},  {"white", 0xFFFFFF}, {"yellow", 0x00FFFF},
    };
    if (value.IsEmpty())
        return false;
    // The words have to be tried before the number: %x would take the leading "b" of "blue" as the
    // hex digit 11 and report success.
    for (const SColorWord& w : words)
        if (IsSame(value, w.word)) {
            color = w.color;
            return true;
        }
    unsigned int read = 0;
    if (std::sscanf(value.c_str(), "%x", &read) != 1)
        return false;
    color = read;
    return true;
}

// What one SetTrace command changed, for the refresh at its end.
struct SRemoteStyleChanges {
    bool shown = false;
    bool color = false;
};

// One attribute item on trace; empty when it applied, else the reply.
AnsiString remote_trace_attribute(CGuiDoc* doc, CGuiTran* view, CTrace* trace, bool tran, const AnsiString& name,
                                  const AnsiString& value, SRemoteStyleChanges& changes)
{
    // Names that do not suit the result set fall through to the "invalid name" reply at the end:
    // type, analog, scale, mid and shift need a transient, phase_width needs AC.
    if (IsSame(name, "show")) {
        const int on = remote_on_off(value);
        if (on < 0)
            return RemoteFailure("invalid value");
        if ((on == 1) != view->m_winSettings->ShowTrace(trace)) {
            // The trace itself is not written. Its index is also its row in the settings window's
            // check list, so the box there is ticked, and remote_set_trace calls GetTraceCheckList
            // once after its loop.
            const int row = view->m_traces->IndexOfTrace(trace);
            if (QListWidgetItem* item = SettingsForm->TracesCheckListBox->item(row))
                item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
            changes.shown = true;
        }
        return AnsiString();
    }
    if (tran && IsSame(name, "type")) {
        // The place in this table is the mode number given to SetMode, so "digital" sets 1.
        // Reordering the words would change their meaning.
        static const char* const modes[] = {"analog", "digital", "bus"};
        for (int m = 0; m < 3; ++m)
            if (IsSame(value, modes[m])) {
                trace->SetMode(m);
                trace->m_modeChanged = true;
                return AnsiString();
            }
        return RemoteFailure("invalid value");
    }
    if (tran && IsSame(name, "analog")) {
        if (value.IsEmpty())
            return RemoteFailure("invalid value");
        // Clients count panes from 1: analog=2 means pane index 1, while analog=0 gives -1 and is
        // refused.
        const int pane = RemoteInt(value, 0) - 1;
        if (pane < 0 || !doc->GetAW(pane))
            return RemoteFailure("invalid analog section");
        // Besides moving the trace, the item makes the named pane the active one and turns a
        // digital or bus trace into an analog one.
        doc->SetActiveWin(pane);
        trace->SetMode(tmAnalog);
        trace->m_pane = pane;
        SettingsForm->UpdateAWList();
        return AnsiString();
    }
    if (tran && (IsSame(name, "scale") || IsSame(name, "mid") || IsSame(name, "shift"))) {
        double number = 0;
        if (!GetHTTPNumber(value, number))
            return RemoteErrorReply();
        if (IsSame(name, "scale")) {
            // Zero is the only scale refused; a negative one is accepted.
            if (number == 0)
                return RemoteFailure("scale = 0");
            trace->m_scale = number;
        } else if (IsSame(name, "mid")) {
            trace->m_mid = number;
        } else {
            trace->m_shift = number;
        }
        return AnsiString();
    }
    if (IsSame(name, "color")) {
        TColor color = 0;
        if (!remote_color(value, color))
            return RemoteFailure("invalid color");
        // The flag is raised only for a real change, so setting the present colour again does not
        // rebuild the trace list.
        if (color != trace->m_color) {
            trace->m_color = color;
            changes.color = true;
        }
        return AnsiString();
    }
    const bool width = IsSame(name, "width");
    // Both widths share the range from 1 to 20; only the field written and the error text differ.
    if (width || (!tran && IsSame(name, "phase_width"))) {
        if (value.IsEmpty())
            return RemoteFailure("invalid value");
        const int w = RemoteInt(value, 1);
        if (w < 1 || w > 20)
            return RemoteFailure(width ? "invalid width" : "invalid phase width");
        (width ? trace->m_width : trace->m_phaseWidth) = w;
        return AnsiString();
    }
    const bool line = IsSame(name, "line");
    if (line || IsSame(name, "dp")) {
        const int on = remote_on_off(value);
        if (on < 0)
            return RemoteFailure("invalid value");
        (line ? trace->m_simpleLine : trace->m_simpleDataPoints) = on == 1;
        return AnsiString();
    }
    if (IsSame(name, "name")) {
        // A single space clears the name. A value that opens with a quote loses its first and last
        // character: "Vout" with its quotes has length 6, and SubString(2, 4), counted from 1,
        // leaves Vout.
        AnsiString text = value;
        if (text == " ")
            text = AnsiString();
        else if (text.Length() >= 2 && text[1] == '"')
            text = text.SubString(2, text.Length() - 2);
        trace->m_name = text;
        return AnsiString();
    }
    return RemoteFailure("invalid name");
}

// Takes no lock itself; the caller has to hold the store lock for the whole command.
AnsiString remote_set_trace(CGuiDoc* doc, CGuiTran* view, bool tran, const CRemoteLine& line)
{
    CTraces* traces = view->m_traces;
    std::vector<CTrace*> marked;
    int first = 1;
    // Fills marked with the chosen traces and sets first to the item where the attributes begin.
    if (!RemoteChooseTraces(traces, line, 1, marked, first))
        return RemoteErrorReply();
    remote_bind_settings(doc, view, tran);
    SRemoteStyleChanges changes;
    // Walks the list and not marked, so traces are handled in list order, whatever order the
    // client named them in.
    for (int k = 0; k < traces->GetSize(); ++k) {
        CTrace* trace = traces->At(k);
        if (std::find(marked.begin(), marked.end(), trace) == marked.end())
            continue;
        // The attribute items are read anew for each chosen trace and applied from left to right,
        // so a repeated name ends with its last value.
        for (int j = first; !line.Raw(j).IsEmpty(); ++j) {
            AnsiString name, value;
            line.NameValue(j, name, value);
            // The first item that fails ends the command; what earlier items and traces received
            // stays set.
            const AnsiString failed = remote_trace_attribute(doc, view, trace, tran, name, value, changes);
            if (!failed.IsEmpty())
                return failed;
        }
    }
    if (changes.shown)
        SettingsForm->GetTraceCheckList();
    if (changes.color)
        SettingsForm->CreateTraceList();
    // Left until the loop is over: it may reorder the list, and the loop walks by index while the
    // show item uses that index as its row.
    if (traces->ArrangeTraces()) {
        SettingsForm->CreateTraceList();
        SettingsForm->UpdateTranTraces();
    }
    doc->NewTrace(tran);
    SettingsForm->UpdateTraceNames();
    if (tran)
        SettingsForm->UpdateTranTraces();
    else
        SettingsForm->UpdateFreqTraces();
    return "0";
}

// Item 1 names the trace, item 2 the value wanted, and an optional item 3, storage=, picks the
// stored run.
AnsiString remote_trace_value(CGuiTran* view, const CRemoteLine& line)
{
    CTraces* traces = view->m_traces;
    CTrace* trace = FindHTTPTrace(traces, line.Arg(1));
    if (!trace)
        return RemoteErrorReply();
    // The run to read when no storage item is given; RemoteStorageId replaces it otherwise.
    int run = view->m_tran->GetStorageId(-1, trace);
    if (!line.Raw(3).IsEmpty()) {
        AnsiString name, value, message;
        line.NameValue(3, name, value);
        if (!IsSame(name, "storage"))
            return RemoteFailure("invalid name");
        if (!RemoteStorageId(view->m_tran, trace, value, run, message))
            return RemoteFailure(message);
    }
    if (!trace->GetData(run))
        return RemoteFailure("data not found");
    // Hands the window's interval limits to the trace list before the value is read, so that a
    // value taken between them uses the present ones.
    if (view->m_winSettings) {
        traces->m_left = view->m_winSettings->m_left;
        traces->m_right = view->m_winSettings->m_right;
    }
    double value = 0;
    bool valid = false;
    // Both the return value and the flag have to confirm the result, so a number that was not
    // properly computed is never sent.
    if (!trace->GetTraceValue(line.Arg(2), run, &value, &valid) || !valid)
        return RemoteFailure("value not available");
    return FormatHTTPReply(0, DoubleToStr(value));
}

}  // namespace

// Reads trace items until the list ends, "all" is met or a name=value item appears. With from 1
// and the items 0, 1, color=red, it chooses two traces and sets first to 3. On false, an item
// matched no trace, and chosen may already hold the ones before it.
bool RemoteChooseTraces(CTraces* traces, const CRemoteLine& line, int from, std::vector<CTrace*>& chosen, int& first)
{
    first = from;
    for (int i = from;; ++i) {
        const AnsiString item = line.Arg(i);
        if (item.IsEmpty()) {
            // An empty item closes the trace part, so attributes are looked for one place after
            // it.
            first = i + 1;
            return true;
        }
        if (IsSame(item, "all")) {
            // Traces named before "all" are dropped first, otherwise they would be in the result
            // twice.
            chosen.clear();
            for (int k = 0; k < traces->GetSize(); ++k)
                chosen.push_back(traces->At(k));
            first = i + 1;
            return true;
        }
        AnsiString name, value;
        parse_name_value(item, name, value);
        if (!name.IsEmpty()) {
            // Not advanced past this item: it is the first attribute, and the caller still has to
            // read it.
            first = i;
            return true;
        }
        CTrace* trace = FindHTTPTrace(traces, item);
        if (!trace)
            return false;
        // The same trace may be named in more than one way; it is kept once.
        if (std::find(chosen.begin(), chosen.end(), trace) == chosen.end())
            chosen.push_back(trace);
    }
}

AnsiString RemoteTraceCommand(CGuiDoc* doc, ERemoteRow row, bool tran, const CRemoteLine& line)
{
    CGuiTran* view = tran ? doc->m_tranGuiTran : doc->m_freqGuiTran;
    CTraces* traces = view->m_traces;
    switch (row) {
    case rrGetTracesSize: {
        // A running analysis appends to the list's data meanwhile.
        const CStoreLock lock(view->m_tran);
        // The count travels as the reply's code, so an empty list answers 0, which is no error;
        // the unknown function below answers -2.
        return FormatHTTPReply(traces->GetSize(), "");
    }
    case rrAddTrace: {
        CTrace* trace = doc->HTTPAddTrace(line.Arg(1), line.Arg(2), tran);
        if (!trace)
            return RemoteErrorReply();
        // The new trace's index is the reply's code; its negated handle and its name follow as
        // text.
        return FormatHTTPReply(traces->IndexOfTrace(trace),
                               AnsiString(std::to_string(-trace->m_handle)) + "," + trace->GetTraceName());
    }
    case rrDeleteTrace: {
        const AnsiString which = line.Arg(1);
        if (which.IsEmpty())
            return RemoteFailure("no trace specified");
        const bool all = IsSame(which, "all");
        CTrace* trace = all ? nullptr : FindHTTPTrace(traces, which);
        // For "all" the pointer is null on purpose, so a null counts as a failed lookup only when
        // a single trace was asked for.
        if (!all && !trace)
            return RemoteErrorReply();
        remote_bind_settings(doc, view, tran);
        // The settings window has no delete-all of its own: all of them
        // selected, then the selection deleted, asks nothing.
        if (all) {
            for (int k = 0; k < traces->GetSize(); ++k)
                traces->At(k)->m_selected = true;
            // Rebuilt after the marking, so that the window's list shows the selection that
            // TracesMinus then deletes.
            SettingsForm->CreateTraceList();
        } else {
            SettingsForm->SelectOneTrace(traces->IndexOfTrace(trace), false, -1, -1);
        }
        // The window refuses while a script runs: no success for nothing.
        if (!SettingsForm->TracesMinus(true) && traces->GetSize() > 0)
            return RemoteFailure("traces not deleted");
        return "0";
    }
    case rrGetTrace: {
        // Held until the reply text is built, so the index, handle and name belong to the same
        // state of the list.
        const CStoreLock lock(view->m_tran);
        CTrace* trace = FindHTTPTrace(traces, line.Arg(1));
        if (!trace)
            return RemoteErrorReply();
        return FormatHTTPReply(0, remote_trace_text(traces, trace));
    }
    case rrGetTraceValue:
        return remote_trace_value(view, line);
    case rrSetTrace: {
        const CStoreLock lock(view->m_tran);
        return remote_set_trace(doc, view, tran, line);
    }
    default:
        return FormatHTTPReply(-2, "function not found");
    }
}
