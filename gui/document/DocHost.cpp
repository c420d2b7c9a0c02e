/*
 * Finds the host through a replaceable function, called afresh each time.
 */
#include "DocHost.h"

namespace {

CDocHost* (*s_source)() = nullptr;

}  // namespace

CDocHost* DocHost()
{
    return s_source ? s_source() : nullptr;
}

void SetDocHostSource(CDocHost* (*source)())
{
    s_source = source;
}
