// Kept builds of large circuits.

#include "ListedBuilds.h"

#include <algorithm>

namespace {

template <class T>
size_t VecBytes(const std::vector<T>& v)
{
    // Capacity counts, not size, as reused entries hold on to storage beyond their present
    // contents.
    return v.capacity() * sizeof(T);
}

}  // namespace

// Four interleaved chains: a key holds some words per element of a large
// circuit, and one chain's multiplications would bound the loop.
uint64_t CListedBuilds::Hash(const std::vector<uint64_t>& key)
{
    constexpr uint64_t kPrime = 1099511628211ull;
    uint64_t h[4] = {1469598103934665603ull, 1, 2, 3};
    const size_t n = key.size();
    size_t k = 0;
    for (; k + 4 <= n; k += 4)
        for (size_t c = 0; c < 4; ++c)
            h[c] = (h[c] ^ key[k + c]) * kPrime;
    // Left-over words all go to chain 0: of six words, the last two follow word 0 there.
    for (; k < n; ++k)
        h[0] = (h[0] ^ key[k]) * kPrime;
    return ((h[0] * kPrime ^ h[1]) * kPrime ^ h[2]) * kPrime ^ h[3] ^ n;
}

CListedBuilds::SEntry* CListedBuilds::Find(const std::vector<uint64_t>& key, uint64_t hash)
{
    for (SEntry& e : m_entries)
        if (e.used != 0 && e.hash == hash && e.key == key) {
            e.used = ++m_clock;
            ++hits;
            return &e;
        }
    return nullptr;
}

CListedBuilds::SEntry& CListedBuilds::Insert(const std::vector<uint64_t>& key, uint64_t hash)
{
    if (m_entries.size() < kEntries)
        m_entries.resize(kEntries);
    // Empty entries have used 0 and go first, since the clock gives live ones at least 1.
    SEntry& e = *std::min_element(
        m_entries.begin(), m_entries.end(), [](const SEntry& a, const SEntry& b) { return a.used < b.used; });
    e.key.assign(key.begin(), key.end());
    e.hash = hash;
    e.used = ++m_clock;
    e.id = ++m_ids;
    // Apart from this flag, the build's fields still hold the replaced entry's data until the
    // caller fills them.
    e.rhs_made = false;
    return e;
}

void CListedBuilds::Clear()
{
    hits = 0;
    for (SEntry& e : m_entries)
        e.used = 0;
}

void CListedBuilds::Release()
{
    // The swap frees the storage, which clear() would keep. Pointers from Find and Insert end
    // here.
    std::vector<SEntry>().swap(m_entries);
}

size_t CListedBuilds::Bytes() const
{
    // Covers the entries themselves; the loop adds what their vectors hold, empty entries
    // included.
    size_t b = VecBytes(m_entries);
    for (const SEntry& e : m_entries)
        b += VecBytes(e.key) + VecBytes(e.tb) + VecBytes(e.tc) + VecBytes(e.nzb) + VecBytes(e.nzc) +
             VecBytes(e.rows_b) + VecBytes(e.rows_c) + VecBytes(e.vb) + VecBytes(e.vc) + VecBytes(e.u) +
             VecBytes(e.x_zero) + VecBytes(e.y_signal) + VecBytes(e.out_owner) + VecBytes(e.yz) +
             VecBytes(e.yz_order) + VecBytes(e.rhs_start) + VecBytes(e.rhs_col) + VecBytes(e.rhs_b) +
             VecBytes(e.rhs_c) + VecBytes(e.rhs_in_c);
    return b;
}
