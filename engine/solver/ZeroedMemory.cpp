#include "ZeroedMemory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <sys/mman.h>

namespace {

constexpr size_t kHuge = size_t(2) << 20;

}  // namespace

bool CZeroedMemory::Make(size_t bytes)
{
    Release();
    if (bytes < kMapFrom) {
        m_p = std::calloc(bytes ? bytes : 1, 1);
        m_bytes = m_p ? bytes : 0;
        return m_p != nullptr;
    }
    // One huge page more, to start on a huge-page boundary.
    const size_t length = bytes + kHuge;
    void* map = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED)
        return false;
    const uintptr_t start = (reinterpret_cast<uintptr_t>(map) + kHuge - 1) & ~(uintptr_t(kHuge) - 1);
    m_map = map;
    m_map_bytes = length;
    m_p = reinterpret_cast<void*>(start);
    m_bytes = bytes;
#ifdef MADV_HUGEPAGE
    if (bytes <= kHugeLimit)
        madvise(m_p, (bytes + kHuge - 1) & ~(kHuge - 1), MADV_HUGEPAGE);
#endif
    return true;
}

void CZeroedMemory::Release()
{
    if (m_map)
        munmap(m_map, m_map_bytes);
    else
        std::free(m_p);
    m_p = m_map = nullptr;
    m_bytes = m_map_bytes = 0;
}

void CZeroedMemory::Zero()
{
    if (m_bytes)
        std::memset(m_p, 0, m_bytes);
}
