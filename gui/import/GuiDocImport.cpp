// The import command of the result views and the table imports: files to
// their readers by extension, tables and clipboard text through the column
// dialogs, and one refresh of the result set's windows at the end.
#include "GuiDoc.h"

#include "ACTable.h"
#include "ByteSource.h"
#include "Clipboard.h"
#include "Doc.h"
#include "Modal.h"
#include "DocHost.h"
#include "DocTraceSink.h"
#include "DocViews.h"
#include "FileDialogs.h"
#include "GuiTran.h"
#include "ImportACTraces.h"
#include "ImportBIN.h"
#include "ImportDispatch.h"
#include "ImportISF.h"
#include "ImportRAW.h"
#include "ImportTRC.h"
#include "ImportWFM.h"
#include "ImportTraces.h"
#include "SelectRAW.h"
#include "SettingsView.h"
#include "TableImport.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"
#include "Utils.h"
#include "globals.h"

#include <QLabel>
#include <QString>

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

// While this is set, the waveform and raw readers open no file: they pass it a text such as "RAW
// tran " plus the path and return its answer. The table imports do not ask it.
std::function<bool(const std::string& call)> CGuiDoc::s_readerStandIn;

namespace {

// Clears the selection marks of the store's traces; their number.
int UnselectTraces(CTran* store)
{
    // The callers keep the returned number: 0 means the store was empty before the import, and
    // only then is the view fitted to the new traces.
    CTraces* traces = store->m_traces;
    for (int i = 0; i < traces->GetSize(); ++i)
        traces->At(i)->m_selected = false;
    return traces->GetSize();
}

// Files above this size show the share read while the import command runs.
constexpr int64_t kShownImportSize = 16 * 1024 * 1024;

// The progress panel of the graph window the import command opened; null
// outside the command (scripts and the HTTP link show nothing).
QLabel* g_importPanel = nullptr;

// The import command's panel for the readers while the command runs.
struct CImportPanelScope {
    explicit CImportPanelScope(QLabel* panel) { g_importPanel = panel; }
    // Runs on an early return and on an exception too, so no later script import finds the panel
    // of a finished command. It sets null and does not restore an earlier panel, so scopes must
    // not be nested.
    ~CImportPanelScope() { g_importPanel = nullptr; }
    CImportPanelScope(const CImportPanelScope&) = delete;
    CImportPanelScope& operator=(const CImportPanelScope&) = delete;
};

// The share read as a percentage in the panel, its text put back after.
class CImportPanelProgress {
public:
    explicit CImportPanelProgress(int64_t size)
    {
        // Without a panel, or for a file of 16 MB or less, m_progress keeps its default value and
        // the destructor has no text to put back.
        if (!g_importPanel || size <= kShownImportSize)
            return;
        m_panel = g_importPanel;
        m_kept = m_panel->text();
        // The callback holds this object's address, which is why the class cannot be copied and
        // has to outlive the read.
        m_progress = [this](double share) {
            // The share is cut to a whole percent, so 0.457 shows as 45, and calls that stay at 45
            // draw nothing. Since m_shown starts at -1, a share of 0 is shown as well.
            const int percent = static_cast<int>(share * 100);
            if (percent == m_shown)
                return;
            m_shown = percent;
            m_panel->setText(QStringLiteral("Importing... %1%").arg(percent));
            // The read keeps the event loop from running, so the label is painted at once instead
            // of waiting for a paint event.
            m_panel->repaint();
        };
    }
    ~CImportPanelProgress()
    {
        if (m_panel)
            m_panel->setText(m_kept);
    }
    CImportPanelProgress(const CImportPanelProgress&) = delete;
    CImportPanelProgress& operator=(const CImportPanelProgress&) = delete;
    const ImportProgress& Progress() const { return m_progress; }

private:
    QLabel* m_panel = nullptr;
    QString m_kept;
    int m_shown = -1;
    ImportProgress m_progress;
};

// Tests that look at the dispatch alone: the call is recorded, the hook
// answers.
bool ReaderStandIn(CGuiDoc* doc, const std::string& call)
{
    // Recorded before the hook is asked, so the call is on record whatever the answer. The hook
    // must be set here: calling an empty std::function throws.
    doc->m_calls.Record(call);
    return CGuiDoc::s_readerStandIn(call);
}

// Opens the file and runs read over it; false without a message when the
// file cannot be opened.
template <class TRead>
bool ReadWaveFile(CGuiDoc* doc, CTran* store, const AnsiString& path, TRead read)
{
    // The source, the sink and the progress live only until read returns, so a reader must not
    // keep references to them. The result is false both for a file that does not open and for a
    // reader that answers false.
    CFileByteSource source;
    if (!source.Open(path.c_str()))
        return false;
    CDocTraceSink sink(doc, store);
    CImportPanelProgress shown(source.Size());
    return read(source, sink, shown.Progress());
}

// The variables of a raw file ticked in the dialog; false when cancelled.
bool ChooseRawVariables(const std::vector<AnsiString>& names, std::vector<bool>& ticked)
{
    // A dialog that does not exist counts as cancelled.
    return SelectRAWForm && SelectRAWForm->Choose(names, ticked);
}

}  // namespace

void CGuiDoc::RotateBytes(void* p, int count)
{
    RotateByteOrder(p, count);
}

bool CGuiDoc::ImportTracesISF(const AnsiString& path)
{
    if (s_readerStandIn)
        return ReaderStandIn(this, "ISF " + path.str());
    // There is no store to choose here: the traces go to m_tran, as they do for WFM, BIN, TRC and
    // WDF.
    return ReadWaveFile(this, m_doc->m_tran, path, [&](CByteSource& source, CImportSink& sink, const ImportProgress& p) {
        return ImportISFFile(source, path, sink, p);
    });
}

bool CGuiDoc::ImportTracesWFM(const AnsiString& path)
{
    if (s_readerStandIn)
        return ReaderStandIn(this, "WFM " + path.str());
    return ReadWaveFile(this, m_doc->m_tran, path, [&](CByteSource& source, CImportSink& sink, const ImportProgress& p) {
        return ImportWFMFile(source, path, sink, p);
    });
}

bool CGuiDoc::ImportTracesBIN(const AnsiString& path)
{
    if (s_readerStandIn)
        return ReaderStandIn(this, "BIN " + path.str());
    // This reader also takes the document's low and high, copied before the file is opened.
    const double low = m_doc->low;
    const double high = m_doc->high;
    return ReadWaveFile(this, m_doc->m_tran, path, [&](CByteSource& source, CImportSink& sink, const ImportProgress& p) {
        return ImportBINFile(source, path, sink, low, high, p);
    });
}

bool CGuiDoc::ImportTracesTRC(const AnsiString& path)
{
    if (s_readerStandIn)
        return ReaderStandIn(this, "TRC " + path.str());
    return ReadWaveFile(this, m_doc->m_tran, path, [&](CByteSource& source, CImportSink& sink, const ImportProgress& p) {
        return ImportTRCFile(source, path, sink, p);
    });
}

bool CGuiDoc::ImportTracesWDF(const AnsiString& path)
{
    if (s_readerStandIn)
        return ReaderStandIn(this, "WDF " + path.str());
    return ReadWaveFile(this, m_doc->m_tran, path, [&](CByteSource& source, CImportSink& sink, const ImportProgress& p) {
        return ImportWDFFile(source, path, sink, p);
    });
}

bool CGuiDoc::ImportTracesRAW(const AnsiString& path, bool tran)
{
    if (s_readerStandIn)
        return ReaderStandIn(this, std::string(tran ? "RAW tran " : "RAW AC ") + path.str());
    // One flag picks the store and tells the reader which kind of result to expect, so the two
    // cannot disagree.
    return ReadWaveFile(this, tran ? m_doc->m_tran : m_doc->m_freq, path,
                        [&](CByteSource& source, CImportSink& sink, const ImportProgress& p) {
                            return ImportRAWFile(source, path, sink, tran, false, ChooseRawVariables, p);
                        });
}

bool CGuiDoc::ImportTracesQRAW(const AnsiString& path, bool tran)
{
    if (s_readerStandIn)
        return ReaderStandIn(this, std::string(tran ? "QRAW tran " : "QRAW AC ") + path.str());
    return ReadWaveFile(this, tran ? m_doc->m_tran : m_doc->m_freq, path,
                        [&](CByteSource& source, CImportSink& sink, const ImportProgress& p) {
                            // The same reader as for RAW; the true after tran is what sets this
                            // format apart.
                            return ImportRAWFile(source, path, sink, tran, true, ChooseRawVariables, p);
                        });
}

void CGuiDoc::ImportTraces(CTran* store)
{
    CDocHost* host = DocHost();
    if (!host)
        return;
    // A store other than m_tran is handled as the frequency one. The filter, the window, the raw
    // readers and the refresh below all follow this flag.
    const bool tran = store == m_doc->m_tran;
    ui::TOpenDialog& dialog = host->ImportTracesDialog();
    dialog.Filter = ImportFilter(tran);
    // A fresh choice: the last import's file is not offered again.
    dialog.FileName = AnsiString();
    if (!dialog.Execute())
        return;
    std::vector<AnsiString> files;
    for (int i = 0; i < dialog.Files.Count(); ++i)
        files.push_back(dialog.Files.Strings[i]);
    // The single name is used only when the list of chosen files came back empty.
    if (files.empty() && !dialog.FileName.IsEmpty())
        files.push_back(dialog.FileName);
    // The window is opened before its progress panel is asked for below.
    if (tran)
        OpenTran(true, false);
    else
        OpenFreq(true);
    // Counted before the first file is read, since the number decides about the fit at the end.
    // Clearing the marks also keeps older traces from staying selected beside the new ones.
    const int before = UnselectTraces(store);
    QLabel* panel = DocViews().ProgressPanel(this, tran);
    const CImportPanelScope showProgress(panel);
    try {
        for (size_t i = 0; i < files.size(); ++i) {
            const AnsiString& path = files[i];
            const EImportReader reader = ImportReaderOf(path);
            AnsiString caption, text;
            if (!tran && ACRefusal(reader, caption, text)) {
                Err(caption, text);
                return;
            }
            bool read = true;
            switch (reader) {
            case EImportReader::ISF: read = ImportTracesISF(path); break;
            case EImportReader::WFM: read = ImportTracesWFM(path); break;
            case EImportReader::BIN: read = ImportTracesBIN(path); break;
            case EImportReader::TRC: read = ImportTracesTRC(path); break;
            case EImportReader::RAW: read = ImportTracesRAW(path, tran); break;
            case EImportReader::QRAW: read = ImportTracesQRAW(path, tran); break;
            case EImportReader::WDF:
                ImportTracesWDF(path);
                return;
            case EImportReader::Table:
                // A table that fails still lets the next file come in.
                if (tran)
                    ImportTracesTran(store, path, false, static_cast<int>(i));
                else
                    ImportTracesAC(store, path, true);
                break;
            }
            if (!read)
                return;
        }
    } catch (const std::exception& e) {
        // After the message control goes on to the refresh below, so traces from files read before
        // the exception still show up.
        Err("Import", AnsiString("Error: ") + e.what());
    } catch (...) {
        Err("Import", "Error");
    }
    if (CSettingsView* settings = DocViews().Settings())
        settings->SelectNewTraces();
    CGuiTran* view = tran ? m_tranGuiTran : m_freqGuiTran;
    // With 0 traces before, the view is fitted to what came in; with 3 there before, the scale in
    // use stays. The fit comes before the redraw.
    if (before == 0 && (tran ? m_tranWin != nullptr : m_freqWin != nullptr))
        DocViews().FitScreen(this, tran);
    view->DrawTran(true);
    view->DataChanged();
    NewTrace(tran);
    Modified();
    SetTranContMode(2);
    UpdateMemoryStatus();
}

bool CGuiDoc::ImportTracesTran(CTran* store, const AnsiString& fileName, bool noDialog, int fileIndex)
{
    (void)store;
    TStringList lines;
    // The reason for a failed load is taken from m_global_errstr.
    if (!LoadFromFile(&lines, fileName.c_str())) {
        Err("Import", "Error: " + m_global_errstr);
        return false;
    }
    if (lines.Count() == 0) {
        Err("Import", "No data in the selected file");
        return false;
    }
    if (!ImportTracesForm)
        return false;
    // In a batch of three tables the dialog shows for index 0 only; Execute still runs for 1 and
    // 2, with show false, and has to answer mrOk for their import to go on.
    const bool show = !noDialog && fileIndex <= 0;
    if (ImportTracesForm->Execute(lines, "Import data from: " + fileName, show) != ui::mrOk)
        return false;
    CDocTraceSink sink(this, m_doc->m_tran);
    return ImportTableTraces(ImportTracesForm->Table(), ImportTracesForm->Settings(), sink) > 0;
}

void CGuiDoc::ImportTracesFromClipboard(CTran* store)
{
    OpenTran(true, false);
    // Taken after the window is opened and before the import, as in ImportTraces.
    const int before = UnselectTraces(store);
    TStringList lines;
    CutClipboardLines(ui::GetClipboardText(), lines);
    if (lines.Count() == 0) {
        Err("Import from clipboard", "No data in the clipboard");
        return;
    }
    if (!ImportTracesForm || ImportTracesForm->Execute(lines, "Import data from clipboard", true) != ui::mrOk)
        return;
    CDocTraceSink sink(this, store);
    // The number of traces made is not looked at: once the dialog is accepted, the refresh below
    // runs even for none.
    ImportTableTraces(ImportTracesForm->Table(), ImportTracesForm->Settings(), sink);
    if (CSettingsView* settings = DocViews().Settings())
        settings->SelectNewTraces();
    if (before == 0 && m_tranWin)
        DocViews().FitScreen(this, true);
    m_tranGuiTran->DrawTran(true);
    m_tranGuiTran->DataChanged();
    NewTrace(true);
    Modified();
    UpdateMemoryStatus();
}

bool CGuiDoc::ImportTracesAC(CTran* store, const AnsiString& fileName, bool fromFile)
{
    // Works in two modes. From a file, ImportTraces has already opened the window and does the
    // refresh after its last file; from the clipboard, this method does both itself.
    TStringList lines;
    AnsiString caption;
    int before = store->m_traces->GetSize();
    if (fromFile) {
        if (!LoadFromFile(&lines, fileName.c_str())) {
            Err("Import", "Error: " + m_global_errstr);
            return false;
        }
        caption = "Import data from: " + fileName;
    } else {
        OpenFreq(true);
        before = UnselectTraces(store);
        const AnsiString text = ui::GetClipboardText();
        // An empty clipboard ends the command silently, while text that yields no lines gets the
        // message below.
        if (text.IsEmpty())
            return false;
        CutClipboardLines(text, lines);
        caption = "Import data from clipboard";
    }
    if (lines.Count() == 0) {
        Err("Import", "No data to import");
        return false;
    }
    if (!ImportACTracesForm)
        return false;
    if (ImportACTracesForm->Execute(lines, caption) != ui::mrOk) {
        // The form keeps a pointer to lines, a local of this method, so it has to let go before
        // the return here and after the import below.
        ImportACTracesForm->Release();
        return false;
    }
    CDocTraceSink sink(this, store);
    // The import reads the form's preview, which Release destroys, so Release can come only after
    // this call.
    const SACImport result = ImportACTable(lines, ImportACTracesForm->Preview(), ImportACTracesForm->Choice(),
                                           fromFile ? fileName : AnsiString(), sink);
    ImportACTracesForm->Release();
    // An error does not undo the traces made before it: they are still refreshed and returned as a
    // success, so one finished trace and an error give a message and true.
    if (!result.error.IsEmpty())
        Err("Import", result.error);
    if (!fromFile) {
        if (CSettingsView* settings = DocViews().Settings())
            settings->SelectNewTraces();
        if (before == 0 && m_freqWin)
            DocViews().FitScreen(this, false);
        m_freqGuiTran->DrawTran(true);
        m_freqGuiTran->DataChanged();
        NewTrace(false);
        Modified();
        UpdateMemoryStatus();
    }
    return !result.traces.empty();
}
