#pragma once
// Where a running script echoes its statements: each line with an
// indentation change (delta), and an empty text that only changes it.

#include "AnsiString.h"

#include <string>
#include <vector>

class IScriptConsole {
public:
    virtual ~IScriptConsole() = default;
    virtual void ConsoleOut(int delta, const AnsiString& text) = 0;
};

// The echo as lines of text, each indented by the blanks in force when it
// came; a line with a positive delta is written before the indentation
// grows, so that a loop's keyword stands left of its body.
class CScriptConsoleLines : public IScriptConsole {
public:
    void ConsoleOut(int delta, const AnsiString& text) override;
    void ResetIndent() { m_indent = 0; }
    int Indent() const { return m_indent; }
    std::vector<std::string> m_lines;

private:
    int m_indent = 0;
};
