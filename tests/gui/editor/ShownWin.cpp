#include "ShownWin.h"

#include "CirWin.h"
#include "Cmps.h"
#include "Doc.h"
#include "Element.h"
#include "PaintBox.h"
#include "schematic/PctTestSupport.h"
#include "Pcts.h"
#include "Sheet.h"
#include "VC.h"

namespace pcttest {

ShownWin::ShownWin() : win(new TCirWinForm(nullptr, &doc))
{
    win->resize(640, 420);
    win->show();
    win->DrawCir();
}

ShownWin::~ShownWin()
{
    doc.m_cirWin = nullptr;
    delete win;
}

CSheet* ShownWin::Sheet()
{
    return doc.GetSheet(-1);
}

CVC& ShownWin::View()
{
    return *Sheet()->m_vc;
}

QRgb ShownWin::Pixel(TPoint p)
{
    return win->PaintBox->Image().pixel(p.x, p.y) & 0xFFFFFFu;
}

QRgb ShownWin::GridPixel(TPoint g, int dx, int dy)
{
    const TPoint p = View().GridToScreen(g);
    return Pixel({p.x + dx, p.y + dy});
}

CCmp* ShownWin::Resistor(TPoint p)
{
    CCmp* r = doc.m_doc->m_cmps->AddCmp("R_R");
    Sheet()->m_pcts->AddPct(Symbol(r, p));
    Sheet()->m_pcts->ArrangePcts();
    win->DrawCir();
    return r;
}

}  // namespace pcttest
