// The sheet's commands that change the drawing without a gesture: placing,
// labels, dots and grounds, variants, views, turning and mirroring, the
// 45-degree drawing, enabling, pictures, formats, the AC source and zoom.

#include "Sheet.h"

#include "Curs.h"
#include "GuiDoc.h"
#include "Pcts.h"
#include "VC.h"

bool CSheet::Place(ui::TCanvas*)
{
    return false;
}

void CSheet::SetDefaultCmpValues(CCmp*) {}

bool CSheet::Label(ui::TCanvas*)
{
    return false;
}

bool CSheet::Connect(ui::TCanvas*)
{
    return false;
}

bool CSheet::Ground(ui::TCanvas*)
{
    return false;
}

bool CSheet::PlusMinus(ui::TCanvas*, int)
{
    return false;
}

bool CSheet::SheetNextView(bool, ui::TCanvas*)
{
    return false;
}

bool CSheet::Rotate(bool, ui::TCanvas*, int)
{
    return false;
}

bool CSheet::Mirror(bool, ui::TCanvas*, int)
{
    return false;
}

bool CSheet::RotateText(bool, ui::TCanvas*)
{
    return false;
}

bool CSheet::Set45degrees(bool doIt, ui::TCanvas*, bool* checked)
{
    if (doIt)
        m_calls.Record("Set45degrees");
    if (checked)
        *checked = false;
    return false;
}

bool CSheet::Enable(bool, ui::TCanvas*, bool)
{
    return false;
}

bool CSheet::EnterText(bool, ui::TCanvas*, int)
{
    return false;
}

bool CSheet::EnterImage(bool, ui::TCanvas*, int)
{
    return false;
}

bool CSheet::ShowVars(bool, ui::TCanvas*, int)
{
    return false;
}

bool CSheet::CirSheetFormat(bool, ui::TCanvas*)
{
    return false;
}

bool CSheet::SetSource(bool, bool* state)
{
    if (state)
        *state = false;
    return false;
}

bool CSheet::ZoomFitScreen(bool, ui::TCanvas*, int)
{
    return false;
}
