/*
 * Builds the echo's lines, carrying the indentation from one call to the next.
 */
#include "ScriptConsole.h"

void CScriptConsoleLines::ConsoleOut(int delta, const AnsiString& text)
{
    // The indentation stops at 0: at 1, a delta of -2 gives 0, not -1.
    if (delta < 0)
        m_indent = m_indent + delta < 0 ? 0 : m_indent + delta;
    if (!text.IsEmpty())
        m_lines.push_back(std::string(static_cast<size_t>(m_indent), ' ') + text.str());
    if (delta > 0)
        m_indent += delta;
}
