#pragma once
// A ground on a sheet: a stand-in until the schematic editor is built.

#include "Pct.h"

class CGround : public CPct {
public:
    int GetPctType() override { return 7; }
};
