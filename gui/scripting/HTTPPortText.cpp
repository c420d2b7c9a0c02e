/*
 * Turns typed text into a port number and words the log lines for a listen that failed.
 */
#include "HTTPPortText.h"

#include <cerrno>
#include <system_error>

const char* const kHTTPPortRule = "Port must be a whole number from 1 to 65535";

bool ReadHTTPPort(const std::string& text, int& port)
{
    // A text that is empty or all blanks ends here, so last below is always a valid position.
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return false;
    const size_t last = text.find_last_not_of(" \t");
    const std::string digits = text.substr(first, last - first + 1);
    // More than five digits is out of range; leading zeros would still read.
    if (digits.size() > 5)
        return false;
    // Five digits give at most 99999, so value cannot overflow before the range is tested.
    int value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 65535)
        return false;
    port = value;
    return true;
}

std::vector<std::string> HTTPListenFailureLines(const std::string& address, int port, int err)
{
    // An err of 0 means the system named no cause, so a general reason takes its place.
    const std::string reason = err ? std::generic_category().message(err) : std::string("the address cannot be used");
    std::vector<std::string> lines{"Cannot connect:",
                                   "Cannot listen on " + address + ":" + std::to_string(port) + ": " + reason};
    // EACCES on port 80 adds this hint; the same error on port 8080 does not.
    if (err == EACCES && port < 1024)
        lines.push_back("Ports below 1024 need privileges on Linux; choose a port from 1024 on");
    lines.push_back("Address may be already in use");
    return lines;
}
