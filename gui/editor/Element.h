#pragma once
// A component symbol on a sheet: a stand-in until the schematic editor is
// built. It keeps the view and element type it is drawn from and draws
// nothing.

#include "Pct.h"

struct SElemType;

class CElement : public CPct {
public:
    // The view while the symbol has no component (the cursor's element).
    int m_view = 0;
    // The element type whose drawing is used; not owned.
    SElemType* m_elem_type = nullptr;

    int GetPctType() override { return 4; }
};
