#include "ZeroedMemory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <sys/mman.h>

namespace {

constexpr size_t kHuge = size_t(2) << 20;

// The kept block: its mapping and where the zeroed storage starts in it.
struct SKept {
    void* map = nullptr;
    size_t map_bytes = 0;
    void* p = nullptr;
    size_t bytes = 0;
};
std::mutex g_kept_lock;
// A circuit's matrices and their flags: the two blocks of the last run.
SKept g_kept[2];

}  // namespace

bool CZeroedMemory::Make(size_t bytes)
{
    Release();
    if (bytes < kMapFrom) {
        m_p = std::calloc(bytes ? bytes : 1, 1);
        m_bytes = m_p ? bytes : 0;
        return m_p != nullptr;
    }
    {
        // A kept block of this size, or not much larger, is used whole.
        std::lock_guard<std::mutex> lock(g_kept_lock);
        for (SKept& k : g_kept)
            if (k.map && k.bytes >= bytes && k.bytes - bytes <= bytes / 4) {
                m_map = k.map;
                m_map_bytes = k.map_bytes;
                m_p = k.p;
                m_bytes = k.bytes;
                k = SKept{};
                return true;
            }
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

void CZeroedMemory::ReleaseZeroed()
{
    // A huge circuit's matrices are not worth their memory between runs.
    if (!m_map || m_bytes > kHugeLimit) {
        Release();
        return;
    }
    SKept old;
    {
        // Into a free place, else in place of the older block.
        std::lock_guard<std::mutex> lock(g_kept_lock);
        SKept* at = !g_kept[0].map ? &g_kept[0] : !g_kept[1].map ? &g_kept[1] : nullptr;
        if (!at) {
            old = g_kept[0];
            g_kept[0] = g_kept[1];
            at = &g_kept[1];
        }
        *at = {m_map, m_map_bytes, m_p, m_bytes};
    }
    if (old.map)
        munmap(old.map, old.map_bytes);
    m_p = m_map = nullptr;
    m_bytes = m_map_bytes = 0;
}

void CZeroedMemory::Zero()
{
    if (m_bytes)
        std::memset(m_p, 0, m_bytes);
}
