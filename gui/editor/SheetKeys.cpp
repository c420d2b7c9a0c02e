// Editing a sheet with the keys: the cursor steps, wires drawn by arrow
// keys, moving a selection and the letter and command keys.

#include "Sheet.h"

#include "Curs.h"
#include "GuiDoc.h"
#include "Pcts.h"
#include "VC.h"

#include <string>

bool CSheet::Key(ui::TCanvas* canvas, int code)
{
    m_calls.Record("Key " + std::to_string(code));
    if (code != 27)
        return false;
    HideCurs(canvas);
    m_curs->ClearElem();
    m_curs->m_line_started = false;
    m_curs->m_mouse_line = false;
    if (m_mouseMode == 0)
        Select(canvas, false, -1);
    m_pcts->DeleteRubberLines();
    m_mouseMode = 0;
    ShowCurs(canvas);
    return false;
}

bool CSheet::SheetCursStep(ui::TCanvas*, int)
{
    return false;
}
