#pragma once
// What a window was asked to do, in order, so that its callers can be
// tested (also before the window exists). Only the latest calls are kept:
// a built window records as it paints, and a long session must not grow
// the log without end.

#include <cstddef>
#include <string>
#include <vector>

namespace ui {

class CCallLog {
public:
    void Record(const std::string& call)
    {
        if (m_calls.size() >= kKept)
            m_calls.erase(m_calls.begin(), m_calls.begin() + kKept / 2);
        m_calls.push_back(call);
    }
    const std::vector<std::string>& Calls() const { return m_calls; }
    bool Has(const std::string& call) const;
    void Clear() { m_calls.clear(); }

private:
    static constexpr size_t kKept = 4096;
    std::vector<std::string> m_calls;
};

}  // namespace ui
