// The remote ZQ9_ commands of the HTTP link and the script console.

#include "Main.h"

AnsiString TMainForm::ExecuteHTTPFunction(const AnsiString& line)
{
    m_calls->Record("ExecuteHTTPFunction " + line.str());
    return "-2,function not found";
}
