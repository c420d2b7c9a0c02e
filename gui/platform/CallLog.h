#pragma once
// What a window that is not built yet was asked to do, in order, so that
// its callers can be tested before it exists.

#include <string>
#include <vector>

namespace ui {

class CCallLog {
public:
    void Record(const std::string& call) { m_calls.push_back(call); }
    const std::vector<std::string>& Calls() const { return m_calls; }
    bool Has(const std::string& call) const;
    void Clear() { m_calls.clear(); }

private:
    std::vector<std::string> m_calls;
};

}  // namespace ui
