// The run, log, sweep and check commands of the document's windows: each
// answers whether it is possible now, or acts by the same rule.
#include "GuiDoc.h"

#include "Calc.h"
#include "CirSettings.h"
#include "CirView.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Curs.h"
#include "Doc.h"
#include "Event.h"
#include "GuiTran.h"
#include "Modal.h"
#include "Preferences.h"
#include "QtText.h"
#include "Script.h"
#include "Sheet.h"
#include "Sheets.h"
#include "TranLog.h"
#include "Utils.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QTabWidget>

namespace {

// The element types that work with the document's logic levels, among
// them the gates, flip-flops and the logic generator.
bool UsesLogicLevels(int typeNo)
{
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

bool RunGuard(CGuiDoc* doc)
{
    return !IsScriptRunning() && !doc->IsSimRunning(-1);
}

}  // namespace

bool CGuiDoc::NoOtherRun()
{
    return !IsScriptRunning() && !IsSimRunning(2 | 4 | 8);
}

bool CGuiDoc::CirSettings(bool doIt)
{
    if (!RunGuard(this))
        return false;
    if (doIt && CirSettingsForm) {
        CirSettingsForm->m_doc = this;
        CirSettingsForm->ShowModal();
    }
    return true;
}

bool CGuiDoc::CirSheets(bool doIt)
{
    if (!RunGuard(this))
        return false;
    if (const CSheet* active = m_sheets->GetSheet(-1); active && active->m_curs->m_elem)
        return false;
    if (doIt && CirSettingsForm) {
        CirSettingsForm->m_doc = this;
        CirSettingsForm->m_showSheets = true;
        CirSettingsForm->ShowModal();
    }
    return true;
}

bool CGuiDoc::CirCheck(bool doIt)
{
    if (!RunGuard(this))
        return false;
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
    if (AppLogicalLevelsReminder && m_showReminder && CirSettingsForm) {
        bool logic = false;
        for (int i = 0; i < m_doc->m_cmps->GetCount() && !logic; ++i)
            logic = UsesLogicLevels(m_doc->m_cmps->GetAt(i)->m_type_no);
        if (logic) {
            CirSettingsForm->m_doc = this;
            CirSettingsForm->m_showLogicalLevels = true;
            CirSettingsForm->ShowModal();
            AppLogicalLevelsReminder = !CirSettingsForm->LogicalLevelsReminderCheckBox->isChecked();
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
    if (!RunGuard(this) || !m_tranThread)
        return false;
    if (doIt)
        SaveGuiDocIC();
    return true;
}

bool CGuiDoc::TransientLog(bool doIt)
{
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
    TTranLogForm* form = TranLogForm;
    if (!form)
        return;
    if (form->isVisible())
        form->close();
    form->ReopenBtn->show();
    const AnsiString shown = view->GetLog();
    form->SetLogText(shown);
    form->setWindowTitle(QString::fromLatin1(caption));
    const int result = form->ShowModal();
    // Only "Clear" changes the view's log: writing the memo back would drop
    // the lines a running simulation added meanwhile.
    if (form->Cleared())
        view->ClearShownLog(shown);
    if (result == ui::mrOther) {
        form->ReopenBtn->hide();
        form->show();
    }
}

void CGuiDoc::ShowSweep(bool tran)
{
    TScriptForm* form = ScriptForm;
    if (!form)
        return;
    form->show();
    form->PageControl->setCurrentWidget(form->SweepTabSheet);
    form->SweepPageControl->setCurrentWidget(form->SweepLoopTabSheet);
    form->SweepClearStorageCheckBox->setChecked(true);
    form->SweepTranCheckBox->setChecked(tran);
    form->SweepFreqCheckBox->setChecked(!tran);
}
