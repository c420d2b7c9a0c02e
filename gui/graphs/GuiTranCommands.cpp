// The commands both graph windows share: the data commands, how stored
// runs are shown, annotating, and the annotation, cursor, table and legend
// switches. Each answers whether it is possible with doIt false; a checked
// out-parameter is filled before that decision, so a disabled item still
// shows the state.

#include "GuiTran.h"

#include "Clipboard.h"
#include "DocViews.h"
#include "GuiDoc.h"
#include "SettingsView.h"
#include "StoreLock.h"
#include "Tran.h"
#include "Traces.h"
#include "Utils.h"
#include "WinSettings.h"

#include <exception>

namespace {

enum DataCommand : int { dcSave = 0, dcViewExport = 1, dcOpen = 2, dcImportFile = 3, dcImportClipboard = 4 };

// Every analysis of the document.
constexpr int kGuiTranCommandsAnyRun = -1;
// The AC sweep and chirp analyses.
constexpr int kSweepOrChirp = 4;

// Plain text on the clipboard; a clipboard that cannot be asked holds none.
bool ClipboardHoldsText()
{
    try {
        return !ui::GetClipboardText().IsEmpty();
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

bool CGuiTran::TranData(bool doIt, int command)
{
    if (IsScriptRunning() || m_doc->IsSimRunning(kGuiTranCommandsAnyRun))
        return false;
    switch (command) {
    case dcSave:
    case dcViewExport: {
        const bool hasForm = command == dcSave ? DocViews().HasSaveTraces() : DocViews().HasViewExportTraces();
        if (m_traces->GetSize() == 0 || !hasForm)
            return false;
        if (!doIt)
            return true;
        if (command == dcSave) {
            DocViews().SaveTracesModal(this);
        } else {
            ViewExport();
        }
        return true;
    }
    case dcOpen:
        if (doIt)
            m_doc->OpenTraces(m_tran, "");
        return true;
    case dcImportFile:
        if (doIt)
            m_doc->ImportTraces(m_tran);
        return true;
    case dcImportClipboard:
        if (!ClipboardHoldsText())
            return false;
        if (doIt) {
            if (m_isTran)
                m_doc->ImportTracesFromClipboard(m_tran);
            else
                m_doc->ImportTracesAC(m_tran, "", false);
        }
        return true;
    default:
        return true;
    }
}

bool CGuiTran::TranShowStorage(bool doIt, int mode, bool* checked)
{
    if (checked)
        *checked = m_storageMode == mode;
    if (IsScriptRunning())
        return false;
    if (!doIt)
        return true;
    CStoreLock lock(m_tran);
    ShowStorage(mode);
    return true;
}

bool CGuiTran::TranAnnotate(bool doIt, int which)
{
    if (IsScriptRunning() || m_doc->IsSimRunning(kSweepOrChirp))
        return false;
    if (which == 1 && m_traces->GetSelectedCount(-1) == 0)
        return false;
    if (!doIt)
        return true;
    CStoreLock lock(m_tran);
    if (!m_winSettings->m_annotations) {
        m_winSettings->m_annotations = true;
        if (CSettingsView* settings = DocViews().Settings())
            settings->UpdateTranScreen();
    }
    AnnotateTraces(which != 1);
    return true;
}

bool CGuiTran::FlipShownFlag(bool doIt, bool& flag, bool* checked)
{
    if (checked)
        *checked = flag;
    if (IsScriptRunning())
        return false;
    if (!doIt)
        return true;
    CStoreLock lock(m_tran);
    flag = !flag;
    DrawTran(true);
    if (CSettingsView* settings = DocViews().Settings())
        m_isTran ? settings->UpdateTranScreen() : settings->UpdateFreqScreen();
    return true;
}

bool CGuiTran::TranAnnotateShow(bool doIt, bool* checked)
{
    return FlipShownFlag(doIt, m_winSettings->m_annotations, checked);
}

bool CGuiTran::TranShowCursors(bool doIt, bool* checked)
{
    if (checked)
        *checked = m_winSettings->m_cursors;
    if (IsScriptRunning())
        return false;
    if (!doIt)
        return true;
    CStoreLock lock(m_tran);
    // Flips the attribute through the settings window, rebuilds the table
    // and propagates the cursors when they came on, else the screen.
    Cursors(0);
    return true;
}

bool CGuiTran::TranShowTable(bool doIt, bool separate, bool* checked)
{
    if (checked)
        *checked = m_tableShown && m_tableSeparate == separate;
    if (IsScriptRunning())
        return false;
    if (!doIt)
        return true;
    CStoreLock lock(m_tran);
    // The columns as the user left them, before the table moves.
    DocViews().GetTableSettings(m_doc, m_isTran);
    m_tableShown = separate == m_tableSeparate ? !m_tableShown : true;
    m_tableSeparate = separate;
    if (CSettingsView* settings = DocViews().Settings())
        settings->UpdateTable();
    DocViews().ShowTable(m_doc, m_isTran);
    DrawTran(true);
    return true;
}

bool CGuiTran::TranShowLegend(bool doIt, bool* checked)
{
    return FlipShownFlag(doIt, m_winSettings->m_legend, checked);
}
