#pragma once
// The stop check of a running script: lets the program handle what is
// pending (the stop button among it), then ends the script with the stop
// request (an empty message) when a stop was asked for.

#include <functional>

class CScriptStop {
public:
    // Handles pending events; none: nothing to handle.
    std::function<void()> m_pump;
    // Whether the user asked the script to stop; none: never.
    std::function<bool()> m_requested;
    // Throws std::runtime_error("") on a stop request.
    void Check() const;
};
