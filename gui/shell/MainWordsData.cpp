// The executor's run data words: the run data file and the CSV table of
// the active run view, waveform and table imports, the data log of
// measured values, and the stored runs.
#include "MainWords.h"

#include "Doc.h"
#include "FileName.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "ImportTraces.h"
#include "Main.h"
#include "Preferences.h"
#include "RemoteScope.h"
#include "ScriptFileNames.h"
#include "Settings.h"
#include "TStringList.h"
#include "TableSettings.h"
#include "Trace.h"
#include "Traces.h"
#include "ViewExportTraces.h"
#include "globals.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <vector>

namespace {

// A written name: completed with the script's folder, its extension
// forced, then under the link's folder rule while a request is served (the
// forced name is the one that must stay inside the folder).
AnsiString DataFileName(const mainwords::SCommandContext& c, const AnsiString& name, const char* ext)
{
    return CRemoteScope::FileName(ui::ReplaceExtension(CompleteScriptFileName(name, c.scriptFile), ext), false);
}

// The table import's settings from the word's eight items.
STableSettings ImportSettingsOf(const mainwords::SCommandContext& c)
{
    STableSettings s;
    // Any count but eight gives the default settings. Item 0 is the file name, so the settings
    // start at item 1, and an item that is no integer falls back to the default beside it.
    if (c.Count() != 8)
        return s;
    s.firstColumn = c.Item(1).ToIntDef(2);
    s.columnCount = c.Item(2).ToIntDef(-1);
    s.firstRow = c.Item(3).ToIntDef(2);
    s.rowCount = c.Item(4).ToIntDef(-1);
    s.headerRow = c.Item(5).ToIntDef(1);
    s.timeColumn = c.Item(6).ToIntDef(1);
    s.timeStep = StrToDouble(c.Item(7));
    return s;
}

// The reader of the file's extension; false when it could not import.
bool ImportOneFile(CGuiDoc* doc, CGuiTran* view, const AnsiString& name)
{
    // Lower case first, so that ".ISF" and ".isf" reach the same reader.
    const AnsiString ext = extract_file_ext(name).LowerCase();
    if (ext == ".isf")
        return doc->ImportTracesISF(name);
    if (ext == ".wfm")
        return doc->ImportTracesWFM(name);
    if (ext == ".bin")
        return doc->ImportTracesBIN(name);
    if (ext == ".trc")
        return doc->ImportTracesTRC(name);
    // Every other extension, or none, ends here and is read into the view's m_tran.
    return doc->ImportTracesTran(view->m_tran, name, true, 0);
}

// One line into the log, flushed; false when the stream took it not.
bool WriteLogLine(std::FILE* file, const AnsiString& line)
{
    if (!file)
        return false;
    // The line end is tried only when the text went in.
    const bool written = std::fputs(line.c_str(), file) >= 0 && std::fputc('\n', file) != EOF;
    // The flush comes first in the condition, so it runs even after a failed write, and an error
    // that shows only on flushing still counts.
    return std::fflush(file) == 0 && written && !std::ferror(file);
}

// Starts a log from the items: an optional "+", the file name, then the quantities. Items "+",
// "run", "left", "right" give first = 1, the file run.csv and the header "left,right".
AnsiString OpenDataLog(TMainForm& main, const mainwords::SCommandContext& c)
{
    int first = 0;
    bool append = false;
    if (c.Count() >= 1 && c.Item(0) == "+") {
        append = true;
        first = 1;
    }
    // A file name and at least one quantity.
    if (c.Count() - first < 2)
        mainwords::CommandFails("No log parameters");
    const AnsiString name = ui::ReplaceExtension(CompleteScriptFileName(c.Item(first), c.scriptFile), ".csv");
    // A "+" for a file that is not there yet counts as a new log, so it still gets its header.
    const bool appending = append && ui::FileNameExists(name);
    // "w+" empties an existing file, while "a+" puts every write at its end.
    std::FILE* file = std::fopen(name.c_str(), appending ? "a+" : "w+");
    if (!file)
        mainwords::CommandFails("Error opening log file " + name);
    AnsiString quantities;
    for (int i = first + 1; i < c.Count(); ++i)
        quantities += AnsiString(i > first + 1 ? "," : "") + c.Item(i);
    if (!appending && !WriteLogLine(file, quantities)) {
        // A log whose header did not go in stays closed.
        std::fclose(file);
        mainwords::CommandFails("Error writing to log file");
    }
    // Set only once the header is in, because a non-null m_logFile is what makes the next
    // WordLogData write values instead of opening a log. The main window holds the stream until
    // CloseDataLog.
    main.m_logFile = file;
    main.m_logExpressions = quantities;
    return "OK";
}

// The value of one logged quantity now.
double LoggedValue(const mainwords::SCommandContext& c, const AnsiString& quantity)
{
    // These three names, in any letter case, are taken from the traces directly; everything else
    // is evaluated as an expression.
    const bool left = quantity.AnsiCompareIC("left") == 0;
    const bool right = quantity.AnsiCompareIC("right") == 0;
    const bool delta = quantity.AnsiCompareIC("delta") == 0;
    CTraces* traces = c.Traces();
    if ((left || right || delta) && !traces)
        mainwords::CommandFails("No active window");
    if (left)
        return traces->m_left;
    if (right)
        return traces->m_right;
    if (delta)
        return traces->m_right - traces->m_left;
    return mainwords::CommandDouble(quantity, c.Doc(), c.vars, traces);
}

// Needs a non-null c.view, which both callers check first. A negative result from AddRunToStorage
// means failure.
AnsiString StoreRun(mainwords::SCommandContext& c, const AnsiString& label)
{
    if (c.view->AddRunToStorage(true, label, true) < 0)
        mainwords::CommandFails("Error writing to storage");
    return "OK";
}

}  // namespace

void TMainForm::DataLogLine(const AnsiString& line)
{
    // With no log open the stream is null and WriteLogLine drops the line.
    WriteLogLine(m_logFile, line);
}

// Can be called with no log open or twice in a row. Clearing both members makes the next
// WordLogData start a new log.
void TMainForm::CloseDataLog()
{
    if (m_logFile)
        std::fclose(m_logFile);
    m_logFile = nullptr;
    m_logExpressions = AnsiString();
}

namespace mainwords {

AnsiString WordSaveData(TMainForm&, SCommandContext& c)
{
    CGuiTran* view = c.view;
    if (!view)
        CommandFails("No active window");
    AnsiString name = c.args.Trim();
    // Without an argument the data file is named after the running script; only its extension
    // differs.
    if (name.IsEmpty())
        name = c.scriptFile;
    if (name.IsEmpty())
        CommandFails("No file name");
    name = DataFileName(c, name, view->m_isTran ? ".zqt" : ".zqf");
    if (!view->SaveTranTraces(name, true))
        CommandFails("Error writing to the file " + name);
    return "OK";
}

// Optional items replace the defaults in order: file, from, to, step or point count, and frequency
// scale. A missing view is answered with a reply text, not through CommandFails.
AnsiString WordExport(TMainForm&, SCommandContext& c)
{
    CGuiTran* view = c.view;
    if (!view)
        return "No active window";
    CTraces* traces = view->m_traces;
    double from = traces->m_left, to = traces->m_right;
    // A hundred steps over the range. With left 0 and right 2 the step is 0.02; items from 1 and
    // to 5 later make it 0.04.
    double step = (to - from) / 100;
    int points = view->m_isTran ? 100 : c.Doc()->points;
    bool linear = true;
    const AnsiString given = c.Count() == 0 ? c.scriptFile : c.Item(0);
    if (given.IsEmpty())
        CommandFails("No file name");
    const AnsiString name = DataFileName(c, given, ".csv");
    if (c.Count() >= 2)
        from = ItemDouble(c, 1);
    if (c.Count() >= 3) {
        to = ItemDouble(c, 2);
        step = (to - from) / 100;
    }
    // The fourth item is a step for a transient view but a number of points for a frequency view.
    if (c.Count() >= 4) {
        if (view->m_isTran)
            step = ItemDouble(c, 3);
        else
            points = DoubleToInt(ItemDouble(c, 3));
    }
    // A transient view ignores a fifth item; a frequency view accepts only "log" or "lin", in any
    // letter case.
    if (c.Count() >= 5 && !view->m_isTran) {
        const AnsiString scale = c.Item(4);
        if (scale.AnsiCompareIC("log") == 0)
            linear = false;
        else if (scale.AnsiCompareIC("lin") == 0)
            linear = true;
        else
            CommandFails("Wrong frequency scale");
    }
    if (!ViewExportTracesForm)
        CommandFails("Error exporting to the file " + name);
    ViewExportTracesForm->m_guiTran = view;
    AppDelimiter = 0;
    if (!ViewExportTracesForm->DoScriptExport(name, from, to, step, points, linear))
        CommandFails("Error exporting to the file " + name);
    return "OK";
}

AnsiString WordImport(TMainForm&, SCommandContext& c)
{
    if (c.Count() == 0)
        CommandFails("No file name");
    if (c.Count() != 1 && c.Count() != 8)
        CommandFails("Wrong number of parameters");
    const AnsiString name = CRemoteScope::FileName(c.Item(0), false);
    // Set on every import, so a call with the name alone puts back the defaults instead of reusing
    // the settings of an earlier one.
    if (ImportTracesForm)
        ImportTracesForm->SetSettings(ImportSettingsOf(c));
    CGuiDoc* doc = c.guiDoc;
    // Must come before m_tranGuiTran is read, since the import needs that view.
    doc->OpenTran(true, false);
    CGuiTran* view = doc->m_tranGuiTran;
    // Remembers the traces present before the import, so that those added by it can be told apart
    // afterwards. Their selection is cleared so that it does not mix with the new ones.
    std::vector<CTrace*> before;
    for (int i = 0; i < view->m_traces->GetSize(); ++i) {
        view->m_traces->At(i)->m_selected = false;
        before.push_back(view->m_traces->At(i));
    }
    bool imported = false;
    // An exception from a reader is turned into the same failure as a false result.
    try {
        imported = ImportOneFile(doc, view, name);
    } catch (const std::exception&) {
        imported = false;
    } catch (...) {
        imported = false;
    }
    if (!imported)
        CommandFails("Error importing transient data from  " + name);
    // The table import does not mark its traces new; the word selects what
    // any reader added.
    for (int i = 0; i < view->m_traces->GetSize(); ++i) {
        CTrace* trace = view->m_traces->At(i);
        if (std::find(before.begin(), before.end(), trace) == before.end())
            trace->m_new = true;
    }
    if (SettingsForm)
        SettingsForm->SelectNewTraces();
    view->DrawTran(true);
    view->DataChanged();
    doc->NewTrace(true);
    doc->Modified();
    doc->SetTranContMode(2);
    doc->UpdateMemoryStatus();
    return "OK";
}

// The first call opens the log and writes the header; each later call ignores its own items and
// appends one row of the stored quantities' present values.
AnsiString WordLogData(TMainForm& main, SCommandContext& c)
{
    if (!main.m_logFile)
        return OpenDataLog(main, c);
    TStringList quantities;
    parse_params(main.m_logExpressions, &quantities);
    // The row is built in full before anything is written, so a quantity that fails leaves no
    // partial row in the file.
    AnsiString line;
    for (int i = 0; i < quantities.Count(); ++i)
        line += AnsiString(i > 0 ? "," : "") + sprintf3(LoggedValue(c, quantities.Strings[i].Trim()), 12);
    if (!WriteLogLine(main.m_logFile, line))
        CommandFails("Error writing to log file");
    return line;
}

AnsiString WordStore(TMainForm&, SCommandContext& c)
{
    if (!c.view)
        return "No active window";
    // The label is the value of the argument as an expression; an empty argument skips the
    // evaluation and stays an empty label.
    const AnsiString label = c.args.IsEmpty() ? c.args : CommandValueText(c.args, c.Doc(), c.vars, c.Traces());
    return StoreRun(c, label);
}

AnsiString WordStoreText(TMainForm&, SCommandContext& c)
{
    if (!c.view)
        return "No active window";
    // Unlike WordStore, the argument is the label as written, with no evaluation.
    return StoreRun(c, c.args);
}

AnsiString WordClear(TMainForm&, SCommandContext& c)
{
    if (!c.view)
        return "No active window";
    if (!c.view->DeleteAllStorage(true, true))
        CommandFails("Error deleting storage");
    return "OK";
}

}  // namespace mainwords
