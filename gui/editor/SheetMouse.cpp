// Editing a sheet with the mouse: presses, moves, releases and double
// clicks of the left button, the right button, and the Ctrl and Shift
// state during a gesture.

#include "Sheet.h"

#include "Curs.h"
#include "GuiDoc.h"
#include "Pcts.h"
#include "VC.h"

void CSheet::OnLButtonDown(ui::TCanvas*, TPoint mouse)
{
    m_mouseGrid = m_vc->ScreenToGrid(mouse);
}

bool CSheet::OnMouseMove(ui::TCanvas*, TPoint mouse)
{
    m_mouseGrid = m_vc->ScreenToGrid(mouse);
    return false;
}

bool CSheet::OnLButtonUp(ui::TCanvas*, TPoint, bool)
{
    m_mouseMode = 0;
    return false;
}

void CSheet::OnRButtonDown(ui::TCanvas*, TPoint) {}

bool CSheet::OnDblClick(ui::TCanvas*, TPoint)
{
    return false;
}

void CSheet::SetCtrlKey(ui::TCanvas*, TPoint, bool ctrl, bool shift)
{
    m_ctrl = ctrl;
    m_shift = shift;
}
