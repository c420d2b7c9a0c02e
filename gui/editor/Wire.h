#pragma once
// A wire on a sheet: a stand-in until the schematic editor is built. It
// keeps its first end only.

#include "Pct.h"

class CWire : public CPct {
public:
    int GetPctType() override { return 8; }
};
