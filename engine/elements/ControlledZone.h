#pragma once
// The zone check of the controlled capacitors and inductors: their present
// segment's value (C or L) is taken from a control quantity, and a change of
// segment must keep the stored quantity (charge C·V, flux L·I), so the
// element's voltage or current takes the ratio of the old value to the new.

#include "PWL.h"

// Checks the control against the characteristic and marks changed when it
// lies in another segment; with apply the owner moves there. True when it
// moved to a segment of non-zero value: ratio then holds old / new.
inline bool CheckControlledZone(CPWL& pwl, double control, bool apply, bool& changed, double& ratio)
{
    if (!apply) {
        if (pwl.CheckPWL(control, false))
            changed = true;
        return false;
    }
    double before = 0;
    pwl.GetKU(&before, nullptr);
    if (!pwl.CheckPWL(control, true))
        return false;
    changed = true;
    double after = 0;
    pwl.GetKU(&after, nullptr);
    if (after == 0)
        return false;
    ratio = before / after;
    return true;
}
