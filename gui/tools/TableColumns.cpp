#include "TableColumns.h"

namespace tablecolumns {

STableFlags AcceptTableBoxes(const STableFlags& stored, bool tableBox, bool floatingBox)
{
    STableFlags r;
    r.shown = tableBox || floatingBox;
    if (tableBox && floatingBox)
        r.floating = !stored.floating;
    else
        r.floating = floatingBox;
    return r;
}

bool ShowsDocked(const STableFlags& flags)
{
    return flags.shown && !flags.floating;
}

bool ShowsFloating(const STableFlags& flags)
{
    return flags.shown && flags.floating;
}

int CheckAllState(int checked, int total)
{
    if (checked <= 0)
        return 0;
    return checked >= total ? 2 : 1;
}

bool CheckAllTarget(int newState)
{
    return newState != 0;
}

}  // namespace tablecolumns
