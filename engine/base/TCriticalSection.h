#pragma once
// A lock that the owning thread may take more than once.

#include <mutex>

class TCriticalSection {
public:
    void Acquire() { m_m.lock(); }
    void Release() { m_m.unlock(); }
    void Enter() { Acquire(); }
    void Leave() { Release(); }
private:
    std::recursive_mutex m_m;
};
