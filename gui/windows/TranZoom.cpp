// The transient window's zooms, fits, scroll bars and zoom history.

#include "TranWin.h"

#include "AW.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Scale.h"
#include "Settings.h"
#include "StoreLock.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"

void TTranWinForm::FullRedraw()
{
    if (!m_tran || !m_traces) {
        TranFormPaint();
        return;
    }
    const CStoreLock lock(m_tran);
    m_traces->ClearTracesFastDisplay();
    m_previewHighT = 0;
    m_passPending = false;
    TranFormPaint();
    if (SettingsForm)
        SettingsForm->UpdateTranHor();
}

void TTranWinForm::PlainRedraw()
{
    if (!m_tran) {
        TranFormPaint();
        return;
    }
    const CStoreLock lock(m_tran);
    m_passPending = false;
    TranFormPaint();
    if (SettingsForm)
        SettingsForm->UpdateTranHor();
}

std::vector<CTrace*> TTranWinForm::TargetTraces() const
{
    std::vector<CTrace*> list;
    if (!m_traces || !m_doc || !m_scale)
        return list;
    const int pane = m_doc->m_activeAW;
    for (int i = 0; i < m_traces->GetSize(); ++i) {
        CTrace* t = m_traces->At(i);
        if (t->m_mode != tmAnalog || t->m_pane != pane)
            continue;
        if (m_scale->m_vertMode == 1 && !(t->m_plot && t->m_selected))
            continue;
        list.push_back(t);
    }
    return list;
}

void TTranWinForm::PushScale(int action)
{
    if (m_doc)
        m_doc->TranPushScale(action);
}

bool TTranWinForm::CheckPushScale(int action) const
{
    return action == 0 || !m_scale || action != m_scale->m_lastPush;
}

void TTranWinForm::HorFitScreen() {}
void TTranWinForm::VertFitScreen() {}
void TTranWinForm::HorZoom(bool) {}
void TTranWinForm::VertZoom(bool) {}
void TTranWinForm::HorScreenPosition(int) {}
void TTranWinForm::VertReset() {}
void TTranWinForm::HorZoomPoint(bool, TPoint, double) {}
void TTranWinForm::VertZoomPoint(bool, TPoint, double) {}
void TTranWinForm::UndoScale() {}
void TTranWinForm::RedoScale() {}
bool TTranWinForm::TranZoomHor(bool, int) { return false; }
bool TTranWinForm::TranZoomVert(bool, int) { return false; }
bool TTranWinForm::TranFitScreen(bool) { return false; }
bool TTranWinForm::TranHome(bool) { return false; }
bool TTranWinForm::TranScreenToCursors(bool) { return false; }
bool TTranWinForm::TranUndo(bool) { return false; }
bool TTranWinForm::TranRedo(bool) { return false; }
bool TTranWinForm::TranVertMode(bool, int, bool*) { return true; }
void TTranWinForm::HorScrollBarScroll(int, int&) {}
void TTranWinForm::AnalogScrollBarScroll(int, int&) {}
void TTranWinForm::DigitalScrollBarScroll(int, int&) {}
void TTranWinForm::EndScrollTracking() { m_scrollTracking = false; }
