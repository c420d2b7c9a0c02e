#pragma once
// A junction dot on a sheet: a stand-in until the schematic editor is
// built.

#include "Pct.h"

class CDot : public CPct {
public:
    int GetPctType() override { return 6; }
};
