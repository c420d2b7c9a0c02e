/*
 * Keeps log lines oldest first, drops from the front when a bounded line comes in and joins them
 * into one text.
 */
#include "HTTPLogLines.h"

void CHTTPLogLines::Log(const std::string& line, int maxLines)
{
    // With maxLines 3 and five lines kept, three go before the new one is added, which leaves
    // three.
    const size_t keep = maxLines > 1 ? static_cast<size_t>(maxLines) : 1;
    while (m_lines.size() >= keep)
        m_lines.pop_front();
    m_lines.push_back(line);
}

void CHTTPLogLines::Add(const std::string& line)
{
    m_lines.push_back(line);
}

std::string CHTTPLogLines::Text() const
{
    std::string text;
    for (size_t i = 0; i < m_lines.size(); ++i)
        text += (i ? "\n" : "") + m_lines[i];
    return text;
}
