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
#include "ImportDispatch.h"
#include "ImportTraces.h"
#include "SettingsView.h"
#include "TableImport.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"
#include "Utils.h"
#include "globals.h"

#include <exception>
#include <string>

std::function<bool(const std::string& call)> CGuiDoc::s_readerStandIn;

namespace {

// Clears the selection marks of the store's traces; their number.
int UnselectTraces(CTran* store)
{
    CTraces* traces = store->m_traces;
    for (int i = 0; i < traces->GetSize(); ++i)
        traces->At(i)->m_selected = false;
    return traces->GetSize();
}

// A reader not built yet: its call is recorded, its answer false.
bool ReaderStandIn(CGuiDoc* doc, const std::string& call)
{
    doc->m_calls.Record(call);
    return CGuiDoc::s_readerStandIn && CGuiDoc::s_readerStandIn(call);
}

}  // namespace

void CGuiDoc::RotateBytes(void* p, int count)
{
    RotateByteOrder(p, count);
}

bool CGuiDoc::ImportTracesISF(const AnsiString& path)
{
    return ReaderStandIn(this, "ISF " + path.str());
}

bool CGuiDoc::ImportTracesWFM(const AnsiString& path)
{
    return ReaderStandIn(this, "WFM " + path.str());
}

bool CGuiDoc::ImportTracesBIN(const AnsiString& path)
{
    return ReaderStandIn(this, "BIN " + path.str());
}

bool CGuiDoc::ImportTracesTRC(const AnsiString& path)
{
    return ReaderStandIn(this, "TRC " + path.str());
}

bool CGuiDoc::ImportTracesWDF(const AnsiString& path)
{
    return ReaderStandIn(this, "WDF " + path.str());
}

bool CGuiDoc::ImportTracesRAW(const AnsiString& path, bool tran)
{
    return ReaderStandIn(this, std::string(tran ? "RAW tran " : "RAW AC ") + path.str());
}

bool CGuiDoc::ImportTracesQRAW(const AnsiString& path, bool tran)
{
    return ReaderStandIn(this, std::string(tran ? "QRAW tran " : "QRAW AC ") + path.str());
}

void CGuiDoc::ImportTraces(CTran* store)
{
    CDocHost* host = DocHost();
    if (!host)
        return;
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
    if (files.empty() && !dialog.FileName.IsEmpty())
        files.push_back(dialog.FileName);
    if (tran)
        OpenTran(true, false);
    else
        OpenFreq(true);
    const int before = UnselectTraces(store);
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
        Err("Import", AnsiString("Error: ") + e.what());
    } catch (...) {
        Err("Import", "Error");
    }
    if (CSettingsView* settings = DocViews().Settings())
        settings->SelectNewTraces();
    CGuiTran* view = tran ? m_tranGuiTran : m_freqGuiTran;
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
    const bool show = !noDialog && fileIndex <= 0;
    if (ImportTracesForm->Execute(lines, "Import data from: " + fileName, show) != ui::mrOk)
        return false;
    CDocTraceSink sink(this, m_doc->m_tran);
    return ImportTableTraces(ImportTracesForm->Table(), ImportTracesForm->Settings(), sink) > 0;
}

void CGuiDoc::ImportTracesFromClipboard(CTran* store)
{
    OpenTran(true, false);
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
        ImportACTracesForm->Release();
        return false;
    }
    CDocTraceSink sink(this, store);
    const SACImport result = ImportACTable(lines, ImportACTracesForm->Preview(), ImportACTracesForm->Choice(),
                                           fromFile ? fileName : AnsiString(), sink);
    ImportACTracesForm->Release();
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
