// The run, log, sweep and check commands of the document's windows: each
// answers whether it is possible now, or acts by the same rule.
#include "GuiDoc.h"

#include "Calc.h"
#include "CirView.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Curs.h"
#include "Doc.h"
#include "DocViews.h"
#include "Event.h"
#include "GuiTran.h"
#include "Modal.h"
#include "Preferences.h"
#include "QtText.h"
#include "Sheet.h"
#include "Sheets.h"
#include "Utils.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QTabWidget>

namespace {

// The element types that work with the document's logic levels, among
// them the gates, flip-flops and the logic generator.
bool UsesLogicLevels(int typeNo)
{
    // The single types are listed one by one and the rest form one closed range, so 94 and 111
    // count while 93 and 112 do not. A new logic element outside that range needs its own case, or
    // TransientStart will not raise the reminder for it.
    switch (typeNo) {
    case 16:
    case 32:
    case 63:
    case 64:
    case 71:
    case 81:
        return true;
    default:
        return typeNo >= 94 && typeNo <= 111;
    }
}

// The strictest of the guards here: -1 has every bit set, so a run under any bit refuses the
// command, the transient one included.
bool RunGuard(CGuiDoc* doc)
{
    return !IsScriptRunning() && !doc->IsSimRunning(-1);
}

}  // namespace

// The mask is 14, which leaves bit 1 out, so the stop, pause, continue and mode commands stay
// possible during the transient run they control.
bool CGuiDoc::NoOtherRun()
{
    return !IsScriptRunning() && !IsSimRunning(2 | 4 | 8);
}

bool CGuiDoc::CirSettings(bool doIt)
{
    if (!RunGuard(this))
        return false;
    if (doIt)
        DocViews().CirSettingsModal(this, 0);
    return true;
}

bool CGuiDoc::CirSheets(bool doIt)
{
    if (!RunGuard(this))
        return false;
    // An element held by the active sheet's cursor refuses the command, while a document without
    // an active sheet passes.
    if (const CSheet* active = m_sheets->GetSheet(-1); active && active->m_curs->m_elem)
        return false;
    if (doIt)
        DocViews().CirSettingsModal(this, 1);
    return true;
}

bool CGuiDoc::CirCheck(bool doIt)
{
    if (!RunGuard(this))
        return false;
    // Stricter than CirSheets: besides holding no element, the cursor must be in mode 0.
    if (const CSheet* active = m_sheets->GetSheet(-1); active && (active->m_curs->m_mode != 0 || active->m_curs->m_elem))
        return false;
    if (!doIt)
        return true;
    CheckJunctions();
    ShowMessages(true);
    return true;
}

bool CGuiDoc::TransientStart(bool doIt)
{
    if (!RunGuard(this))
        return false;
    if (!doIt)
        return true;
    // The application preference, the document's own flag and an available settings dialog are all
    // needed before the elements are scanned.
    if (AppLogicalLevelsReminder && m_showReminder && DocViews().HasCirSettings()) {
        bool logic = false;
        // The scan ends at the first match, since one logic element is enough to ask.
        for (int i = 0; i < m_doc->m_cmps->GetCount() && !logic; ++i)
            logic = UsesLogicLevels(m_doc->m_cmps->GetAt(i)->m_type_no);
        if (logic) {
            DocViews().CirSettingsModal(this, 2);
            // Read once the dialog has returned, because its answer decides for the whole
            // application. The flag below silences only this document and is stored with it as
            // show_reminder.
            AppLogicalLevelsReminder = !DocViews().LogicLevelsReminderOff();
            m_showReminder = false;
        }
    }
    StartTran(0, true);
    return true;
}

bool CGuiDoc::TransientStop(bool doIt)
{
    if (!m_tranThread || !NoOtherRun())
        return false;
    if (doIt)
        StopTran(true);
    return true;
}

bool CGuiDoc::TransientPause(bool doIt)
{
    // A set pause event means that a pause is already requested, so a second one is refused even
    // while m_tranRunning still holds.
    if (!m_tranThread || !m_tranRunning || m_pauseEvent->IsSet() || !NoOtherRun())
        return false;
    if (doIt)
        PauseTran();
    return true;
}

bool CGuiDoc::TransientContinue(bool doIt)
{
    if (!m_tranThread || m_tranRunning || !NoOtherRun())
        return false;
    if (doIt)
        ContinueTran(true);
    return true;
}

bool CGuiDoc::TransientMode(bool doIt, int mode, bool* isMode)
{
    // Answered before the guard, so a caller learns the current mode even when changing it is
    // refused.
    if (isMode)
        *isMode = m_tranMode == mode;
    if (!NoOtherRun())
        return false;
    if (doIt)
        m_tranMode = mode;
    return true;
}

bool CGuiDoc::TransientSaveIC(bool doIt)
{
    // Both conditions together mean that the transient thread exists but no run is active.
    if (!RunGuard(this) || !m_tranThread)
        return false;
    if (doIt)
        SaveGuiDocIC();
    return true;
}

bool CGuiDoc::TransientLog(bool doIt)
{
    // Only a script blocks the logs, so they can be opened while a simulation is running.
    if (IsScriptRunning())
        return false;
    if (doIt)
        ShowLog(m_tranGuiTran, "Transient log");
    return true;
}

bool CGuiDoc::TransientSweep(bool doIt)
{
    if (!RunGuard(this))
        return false;
    if (doIt)
        ShowSweep(true);
    return true;
}

bool CGuiDoc::ACStart(bool doIt)
{
    if (!RunGuard(this))
        return false;
    if (doIt)
        StartFreq(0, true);
    return true;
}

bool CGuiDoc::ACStop(bool doIt)
{
    if (IsScriptRunning() || !IsFreqRunning())
        return false;
    if (doIt)
        StopFreq();
    return true;
}

bool CGuiDoc::ACLog(bool doIt)
{
    if (IsScriptRunning())
        return false;
    if (doIt)
        ShowLog(m_freqGuiTran, "AC log");
    return true;
}

bool CGuiDoc::ACSweep(bool doIt)
{
    if (!RunGuard(this))
        return false;
    if (doIt)
        ShowSweep(false);
    return true;
}

void CGuiDoc::ShowLog(CGuiTran* view, const char* caption)
{
    DocViews().ShowLog(view, caption);
}

void CGuiDoc::ShowSweep(bool tran)
{
    DocViews().ShowSweep(tran);
}
