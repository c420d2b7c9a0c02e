/*
 * Finds a recorded call by exact, whole-string comparison, oldest first.
 */
#include "CallLog.h"

#include <algorithm>

namespace ui {

bool CCallLog::Has(const std::string& call) const
{
    return std::find(m_calls.begin(), m_calls.end(), call) != m_calls.end();
}

}  // namespace ui
