#pragma once
// A net label on a sheet: a stand-in until the schematic editor is built.
// Its component is the label component of its net.

#include "Pct.h"

class CLabelDot : public CPct {
public:
    int GetPctType() override { return 5; }
};
