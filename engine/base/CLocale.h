#pragma once
// Number conversions that never depend on the process locale: files, replies
// and parameter texts always use "." as the decimal point, also when the GUI
// toolkit has switched the process to the user's locale.

#include <cstdarg>
#include <string>

namespace zq9 {

// strtod with the C99 rules in the "C" locale.
double c_strtod(const char* s, char** end);

// vsnprintf in the "C" locale, appended to out.
void c_vappendf(std::string& out, const char* fmt, va_list ap);

}  // namespace zq9
