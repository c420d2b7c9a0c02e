#pragma once
// The HTTP link's log: the lines its window shows. Requests are logged
// with a bound on the lines kept; the server's own start and stop lines
// are added whatever the bound and count with the others later.

#include <deque>
#include <string>

class CHTTPLogLines {
public:
    // A request's line: while maxLines or more are kept the first goes,
    // then line is added (at least one line is kept).
    void Log(const std::string& line, int maxLines);
    // A line of the server's own, kept without trimming.
    void Add(const std::string& line);
    void Clear() { m_lines.clear(); }
    const std::deque<std::string>& Lines() const { return m_lines; }
    // The lines joined by line feeds.
    std::string Text() const;

private:
    std::deque<std::string> m_lines;
};
