#pragma once
// Shared by the tests of the delay buffers and the elements that use them:
// a scope in which the buffers' allocator fails.

#include "Delay.h"

#include <cstdlib>

// Makes CDelay::s_alloc (the allocator of delay blocks and lossy-line
// arrays) fail after `left` more allocations, for the life of the object.
class CDelayAllocLimit {
public:
    explicit CDelayAllocLimit(int left)
    {
        s_left = left;
        m_saved = CDelay::s_alloc;
        CDelay::s_alloc = [](size_t bytes) -> void* { return s_left-- > 0 ? std::malloc(bytes) : nullptr; };
    }
    ~CDelayAllocLimit() { CDelay::s_alloc = m_saved; }
    CDelayAllocLimit(const CDelayAllocLimit&) = delete;
    CDelayAllocLimit& operator=(const CDelayAllocLimit&) = delete;

private:
    static inline int s_left = 0;
    void* (*m_saved)(size_t);
};
