#pragma once
// Zeroed storage for the solver's dense matrices. Small blocks come from
// calloc; large ones straight from mmap, so that pages no entry touches
// stay unmapped, or from a block kept by ReleaseZeroed. Large blocks up to
// kHugeLimit also ask for transparent huge pages: the scattered stamps of
// a circuit of a few thousand unknowns touch most 2 MB regions of its
// matrices anyway, and one fault per region instead of one per 4 KB page
// is most of what its set-up costs. Beyond the limit the untouched 4 KB
// pages are what keeps a huge circuit's matrices within the machine's
// memory.

#include <cstddef>

class CZeroedMemory {
public:
    static constexpr size_t kMapFrom = size_t(4) << 20;
    static constexpr size_t kHugeLimit = size_t(160) << 20;

    CZeroedMemory() = default;
    CZeroedMemory(const CZeroedMemory&) = delete;
    CZeroedMemory& operator=(const CZeroedMemory&) = delete;
    ~CZeroedMemory() { Release(); }

    // False, holding nothing, when the memory cannot be had.
    bool Make(size_t bytes);
    void Release();
    // Release of a block the caller has zeroed again: a mapped one up to
    // kHugeLimit is kept
    // for the next Make of the process that fits it, so that a circuit run
    // again (a sweep, a benchmark, the next start) takes its pages without
    // the kernel's clearing. Two blocks are kept (a circuit's matrices and
    // their flags); a newer one replaces the older.
    void ReleaseZeroed();
    void Zero();
    void* data() const { return m_p; }

private:
    void* m_p = nullptr;
    size_t m_bytes = 0;
    void* m_map = nullptr;  // the mapping, when the block is one
    size_t m_map_bytes = 0;
};
