#pragma once
// The HTTP link's port text and the lines a start that cannot listen logs.

#include <string>
#include <vector>

extern const char* const kHTTPPortRule;  // "Port must be a whole number from 1 to 65535"

// The port of a text of digits (blanks around it allowed) from 1 to 65535;
// false for anything else, port unchanged.
bool ReadHTTPPort(const std::string& text, int& port);

// The log lines of a bind or listen on address:port that failed with the
// system's error number err, as read right after the failure.
std::vector<std::string> HTTPListenFailureLines(const std::string& address, int port, int err);
