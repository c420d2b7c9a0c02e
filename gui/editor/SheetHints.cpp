// What the status line, the mouse pointer and the hover tip say a click
// would do.

#include "Sheet.h"

#include "Curs.h"
#include "GuiDoc.h"
#include "Pcts.h"
#include "VC.h"

void CSheet::UpdateMouseStatus(TPoint) {}
