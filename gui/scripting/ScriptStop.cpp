/*
 * Handles pending events before asking, so a waiting click counts at once.
 */
#include "ScriptStop.h"

#include <stdexcept>

void CScriptStop::Check() const
{
    if (m_pump)
        m_pump();
    if (m_requested && m_requested())
        throw std::runtime_error("");
}
