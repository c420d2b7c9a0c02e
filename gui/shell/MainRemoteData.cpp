// The remote data commands: the samples of traces by index or by x, points
// added to Data traces, traces written to a CSV file, and the stored runs
// of the transient or AC result set.

#include "MainRemote.h"

#include "Data.h"
#include "FileName.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "RemoteScope.h"
#include "StoreLock.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"
#include "TranWin.h"
#include "globalsCipher.h"
#include "globals.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// Steps between from and to that one request may ask for.
constexpr double kRemoteMaxSteps = 10000;
// Points of one GetDataAt reply; a client asks again from start + n.
constexpr int kRemoteMaxPointsAt = 10000;

// The trace's data of stored-run index n (below 0 the current run); null
// with the reply in failed.
CData* remote_run_data(CTran* tran, CTrace* trace, int n, AnsiString& failed)
{
    // GetStorageId turns the client's index into the id the trace keeps its data under; -2 means
    // there is no such run. A run that exists can still lack data for this trace, hence the second
    // failure text.
    const int id = tran->GetStorageId(n, trace);
    if (id == -2) {
        failed = RemoteFailure("storage not found");
        return nullptr;
    }
    CData* data = trace->GetData(id);
    if (!data)
        failed = RemoteFailure("data not found");
    return data;
}

// A whole-number item's value; false with the reply when it is empty.
bool remote_whole(const AnsiString& value, int def, int& out, AnsiString& failed)
{
    // An item such as "storage=" is refused rather than read as the default, which applies only
    // when the item is left out altogether.
    if (value.IsEmpty()) {
        failed = RemoteFailure("invalid value");
        return false;
    }
    out = RemoteInt(value, def);
    return true;
}

// The storage=, from=, to= and step= items from item first on.
struct SRemoteRange {
    // Stays -1, the current run, when no storage item is given.
    int storage = -1;
    double from = 0;
    double to = 0;
    double step = 0;
};

// Fills r from the items up to the first empty one and returns an empty text on success, else the
// finished error reply. Fields without an item keep the values they had, and a repeated name
// overwrites the earlier value.
AnsiString remote_range_items(const CRemoteLine& line, int first, SRemoteRange& r)
{
    for (int i = first; !line.Raw(i).IsEmpty(); ++i) {
        AnsiString name, value, failed;
        line.NameValue(i, name, value);
        if (IsSame(name, "storage")) {
            if (!remote_whole(value, -1, r.storage, failed))
                return failed;
            continue;
        }
        double* target = IsSame(name, "from") ? &r.from : IsSame(name, "to") ? &r.to : IsSame(name, "step") ? &r.step
                                                                                                             : nullptr;
        if (!target)
            return RemoteFailure("invalid name");
        // GetHTTPNumber writes straight into the field of r, so r must not be used after a
        // failure.
        if (!GetHTTPNumber(value, *target))
            return RemoteErrorReply();
    }
    return AnsiString();
}

// Must pass before remote_positions is called. From 0 to 1 with step 0.001 gives a ratio of about
// 1000 and passes; step 0.00001 gives about 100000 and is refused. A step of 0 or less skips the
// ratio, since it asks for one position only.
AnsiString remote_range_check(const SRemoteRange& r)
{
    if (r.to < r.from)
        return RemoteFailure("from > to");
    if (r.step > 0 && (r.to - r.from) / r.step > kRemoteMaxSteps)
        return RemoteFailure("too many data points requested");
    return AnsiString();
}

// The sampling positions from + k * step, the last the first that reaches
// to; one at from without a step. at returns false to stop.
template <class F>
void remote_positions(const SRemoteRange& r, F at)
{
    if (r.step <= 0) {
        at(r.from);
        return;
    }
    // The checked ratio bounds k; the guard only stops a rounding surprise.
    for (long k = 0; k <= static_cast<long>(kRemoteMaxSteps) + 2; ++k) {
        // Each position is computed from k instead of adding up steps, so rounding errors do not
        // pile up. From 0 to 1 with step 0.4 visits 0, 0.4, 0.8 and 1.2: the end test comes after
        // the call, so the last position may lie beyond to.
        const double x = r.from + static_cast<double>(k) * r.step;
        if (!at(x) || !(x < r.to))
            return;
    }
}

// Storage 0, when present, is not counted as a stored run: a size of 4 including it gives 3.
int remote_stored_runs(CTran* tran)
{
    return tran->GetStorageSize() - (tran->GetStorage(0) ? 1 : 0);
}

AnsiString remote_data_size(CGuiTran* view, bool tran, const CRemoteLine& line)
{
    // Taken before the trace lookup and held until return, because the data pointer and its count
    // are used down to the reply.
    const CStoreLock lock(view->m_tran);
    CTrace* trace = FindHTTPTrace(view->m_traces, line.Arg(1));
    if (!trace)
        return RemoteErrorReply();
    int storage = -1;
    AnsiString failed;
    if (!line.Raw(2).IsEmpty()) {
        AnsiString name, value;
        line.NameValue(2, name, value);
        if (!IsSame(name, "storage"))
            return RemoteFailure("invalid name");
        if (!remote_whole(value, -1, storage, failed))
            return failed;
    }
    CData* data = remote_run_data(view->m_tran, trace, storage, failed);
    if (!data)
        return failed;
    const int n = data->m_count;
    // No points is a valid answer here, a count of 0 without an x, whereas GetDataAt and GetData
    // treat it as a failure.
    if (n == 0)
        return FormatHTTPReply(0, "");
    double x = 0, y = 0, phase = 0;
    // The points are indexed from 0, so n - 1 is the last one. The reply pairs the count with its
    // x, which tells a client how far the run has come.
    if (tran)
        data->GetDataAt(n - 1, &x, &y, false);
    else
        data->GetFreqDataAt(n - 1, &x, &y, &phase);
    return FormatHTTPReply(n, DoubleToStr(x));
}

// Replies with the number of points and their values in one comma-separated list: x and y per
// point for the transient side, three values per point for AC. The trace and the items are checked
// before the data is looked up.
AnsiString remote_data_at(CGuiTran* view, bool tran, const CRemoteLine& line)
{
    const CStoreLock lock(view->m_tran);
    CTrace* trace = FindHTTPTrace(view->m_traces, line.Arg(1));
    if (!trace)
        return RemoteErrorReply();
    int storage = -1, start = 0, points = 1;
    for (int i = 2; !line.Raw(i).IsEmpty(); ++i) {
        AnsiString name, value, failed;
        line.NameValue(i, name, value);
        // The pointer both selects the variable and identifies the item, so the default and the
        // limit checks below compare it with the addresses.
        int* target = IsSame(name, "storage") ? &storage : IsSame(name, "start") ? &start
                                                      : IsSame(name, "points")  ? &points
                                                                                : nullptr;
        if (!target)
            return RemoteFailure("invalid name");
        if (!remote_whole(value, target == &storage ? -1 : target == &start ? 0 : 1, *target, failed))
            return failed;
        if (target == &start && start < 0)
            return RemoteFailure("start < 0");
        if (target == &points && points <= 0)
            return RemoteFailure("points <= 0");
    }
    AnsiString failed;
    CData* data = remote_run_data(view->m_tran, trace, storage, failed);
    if (!data)
        return failed;
    const int count = data->m_count;
    if (count == 0)
        return RemoteFailure("no data");
    if (start >= count)
        return RemoteFailure("invalid start point");
    // The smallest limit wins. With 25000 points, start 20000 and points 15000, only 5000 are left
    // and n is 5000; from start 0 the cap gives 10000. Since start is below count and points is
    // above 0, n is at least 1.
    const int n = std::min({points, count - start, kRemoteMaxPointsAt});
    std::string text;
    for (int i = start; i < start + n; ++i) {
        double v[3] = {0, 0, 0};
        if (tran)
            data->GetDataAt(i, &v[0], &v[1], false);
        else
            data->GetFreqDataAt(i, &v[0], &v[1], &v[2]);
        for (int k = 0; k < (tran ? 2 : 3); ++k) {
            if (!text.empty())
                text += ',';
            text += DoubleToStr(v[k]).str();
        }
    }
    return FormatHTTPReply(n, AnsiString(std::move(text)));
}

// Samples the trace at x positions instead of stored indexes and replies with the number of pairs
// and the x,y list. The range is checked only after the data is found, so a missing run is
// reported before a bad range.
AnsiString remote_get_data(CGuiTran* view, const CRemoteLine& line)
{
    const CStoreLock lock(view->m_tran);
    CTrace* trace = FindHTTPTrace(view->m_traces, line.Arg(1));
    if (!trace)
        return RemoteErrorReply();
    SRemoteRange r;
    AnsiString failed = remote_range_items(line, 2, r);
    if (!failed.IsEmpty())
        return failed;
    CData* data = remote_run_data(view->m_tran, trace, r.storage, failed);
    if (!data)
        return failed;
    if (data->m_count == 0)
        return RemoteFailure("no data");
    failed = remote_range_check(r);
    if (!failed.IsEmpty())
        return failed;
    std::string text;
    int pairs = 0;
    remote_positions(r, [&](double x) {
        double y = 0;
        // The first position without a value ends the sampling. The pairs gathered so far are
        // still sent, so the count in the reply can be smaller than the range suggests, even 0.
        if (!data->GetDataPoint(x, &y, true))
            return false;
        if (!text.empty())
            text += ',';
        text += DoubleToStr(x).str() + "," + DoubleToStr(y).str();
        ++pairs;
        return true;
    });
    return FormatHTTPReply(pairs, AnsiString(std::move(text)));
}

AnsiString remote_add_data(CGuiDoc* doc, CGuiTran* view, const CRemoteLine& line)
{
    CTrace* trace = FindHTTPTrace(view->m_traces, line.Arg(1));
    if (!trace)
        return RemoteErrorReply();
    if (trace->m_type != ttData)
        return RemoteFailure("invalid trace type");
    CData* data = trace->GetData(-1);
    if (!data)
        data = trace->CreateData(-1);
    if (!data)
        return RemoteFailure("trace data error");
    // Items 0 and 1 are the command and the trace, the rest are x and y pairs. One point makes 4
    // items and two points make 6, so an odd count means half a pair.
    if (line.Count() % 2 != 0 || line.Count() < 4)
        return RemoteFailure("wrong number of data points");
    for (int i = 2; i + 1 < line.Count(); i += 2) {
        const double x = HexToDouble(line.Raw(i));
        const double y = HexToDouble(line.Raw(i + 1));
        // Values are checked pair by pair while inserting, so points placed before a bad one stay
        // in the trace.
        if (!IsGood(x) || !IsGood(y))
            return RemoteFailure("wrong data value");
        if (!data->InsertDataPoint(x, y))
            return RemoteFailure("error adding data point");
    }
    if (doc->m_tranWin)
        doc->m_tranWin->NewTrace();
    // This is the total number of points in the trace, not the number just added.
    return FormatHTTPReply(data->m_count, "");
}

// Resolves the file name, then the traces, then the range, and opens the file only after these
// have passed, because opening with "w+b" empties an existing file. The reply is the number of
// data rows, without the header.
AnsiString remote_export(CGuiTran* view, const CRemoteLine& line)
{
    AnsiString file = line.Arg(1);
    if (file.IsEmpty())
        return RemoteFailure("no file name");
    try {
        // The forced name is checked again: it may be a link out of the folder.
        file = CRemoteScope::FileName(ui::ReplaceExtension(CRemoteScope::FileName(file, false), ".csv"), false);
    } catch (const std::runtime_error& e) {
        return RemoteFailure(e.what());
    }
    // A running transient appends to the data meanwhile.
    const CStoreLock lock(view->m_tran);
    CTraces* traces = view->m_traces;
    std::vector<CTrace*> chosen;
    int first = 2;
    if (!RemoteChooseTraces(traces, line, 2, chosen, first))
        return RemoteErrorReply();
    if (chosen.empty())
        return RemoteFailure("no traces selected");
    SRemoteRange r;
    // The range items start where the trace list ended, which RemoteChooseTraces reports in first.
    AnsiString failed = remote_range_items(line, first, r);
    if (failed.IsEmpty())
        failed = remote_range_check(r);
    if (!failed.IsEmpty())
        return failed;
    // The columns in list order, each with its data or none.
    std::vector<std::pair<CTrace*, CData*>> columns;
    for (int k = 0; k < traces->GetSize(); ++k) {
        CTrace* trace = traces->At(k);
        if (std::find(chosen.begin(), chosen.end(), trace) == chosen.end())
            continue;
        // A run that is not found does not fail the export: the trace keeps its column, with empty
        // cells.
        const int id = view->m_tran->GetStorageId(r.storage, trace);
        CData* data = id == -2 ? nullptr : trace->GetData(id);
        columns.emplace_back(trace, data && data->m_count > 0 ? data : nullptr);
    }
    // Binary mode keeps the "\r\n" written below as it is; text mode on Windows would turn it into
    // "\r\r\n".
    std::FILE* f = std::fopen(file.c_str(), "w+b");
    if (!f)
        return RemoteFailure("cannot create file");
    std::string text = "time";
    for (const auto& c : columns)
        text += "," + c.first->GetTraceName().str();
    text += "\r\n";
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    int rows = 0;
    remote_positions(r, [&](double x) {
        text = sprintf3(x, 12).str();
        for (const auto& c : columns) {
            text += ',';
            double y = 0;
            // The comma is already written, so a missing value leaves an empty cell and the later
            // columns stay under their names.
            if (c.second && c.second->GetDataPoint(x, &y, true))
                text += sprintf3(y, 12).str();
        }
        text += "\r\n";
        ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
        rows += ok;
        // Returning false after a failed write stops the remaining rows, and rows counts only
        // those that fwrite accepted.
        return ok;
    });
    // What stdio still buffers fails only here on a full disk.
    ok = std::fflush(f) == 0 && ok;
    // The call stands before "&& ok" so that the file is closed even when an earlier step failed.
    ok = std::fclose(f) == 0 && ok;
    if (!ok)
        return RemoteFailure("error writing to file");
    return FormatHTTPReply(rows, "");
}

// Without an index it deletes all stored runs, otherwise the one named. Both ways reply with the
// number of runs left, counted again after the deletion.
AnsiString remote_delete_storage(CGuiTran* view, const CRemoteLine& line)
{
    CTran* store = view->m_tran;
    if (line.Raw(1).IsEmpty()) {
        if (!view->DeleteAllStorage(true, true))
            return RemoteFailure("error deleting storage");
        return FormatHTTPReply(remote_stored_runs(store), "");
    }
    const int n = RemoteInt(line.Arg(1), -1);
    // A negative index would mean the current run to GetStorageId, so it is turned into "not
    // found" first. The test below also refuses id 0, which remote_stored_runs does not count as a
    // stored run.
    const int id = n < 0 ? -2 : store->GetStorageId(n, nullptr);
    if (id <= 0)
        return RemoteFailure("invalid storage index");
    // RemoveStorage is given no run, so the choice has to be made through m_shownRun before the
    // call.
    view->m_shownRun = id;
    if (!view->RemoveStorage(true))
        return RemoteFailure("error deleting storage");
    return FormatHTTPReply(remote_stored_runs(store), "");
}

}  // namespace

// Picks the transient or AC result set once and passes it on, so the functions above work for
// either side. tran goes along only where the points are read differently, with a phase for AC.
// Rows of other families get the same -2 reply as an unknown command.
AnsiString RemoteDataCommand(CGuiDoc* doc, ERemoteRow row, bool tran, const CRemoteLine& line)
{
    CGuiTran* view = tran ? doc->m_tranGuiTran : doc->m_freqGuiTran;
    switch (row) {
    case rrGetDataSize:
        return remote_data_size(view, tran, line);
    case rrGetDataAt:
        return remote_data_at(view, tran, line);
    case rrGetData:
        return remote_get_data(view, line);
    case rrAddData:
        return remote_add_data(doc, view, line);
    case rrExport:
        return remote_export(view, line);
    case rrGetStorageSize:
        return FormatHTTPReply(remote_stored_runs(view->m_tran), "");
    case rrStore:
        if (view->AddRunToStorage(true, line.Arg(1), true) < 0)
            return RemoteFailure("error adding to storage");
        // The reply is the count less one, as run indexes start at 0: with three stored runs it is
        // 2.
        return FormatHTTPReply(remote_stored_runs(view->m_tran) - 1, "");
    case rrDeleteStorage:
        return remote_delete_storage(view, line);
    default:
        return FormatHTTPReply(-2, "function not found");
    }
}
