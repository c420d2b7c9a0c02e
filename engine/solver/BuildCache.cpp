/*
 * Stores matrix builds in a fixed pool and finds them again by comparing key words. After Reset
 * the caller writes the key, closes it with KeyEnd and calls Find; on a miss Insert hands out an
 * entry whose arrays the caller fills. Both use the hash left by KeyEnd, so the key must not
 * change in between. A rising clock marks each use and so decides which entry is replaced.
 */
#include "BuildCache.h"

#include "Calc.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

static_assert(std::is_trivially_copyable_v<SOutOwner> && std::is_trivially_copyable_v<SYz>,
              "kept builds copy their records as bytes");

void CBuildCache::Reset(int n, int m)
{
    hits = misses = 0;
    m_clock = 0;
    m_last = nullptr;
    m_enabled = n > 1 && n <= kMaxSize;
    if (!m_enabled) {
        // Swapping with an empty vector gives the memory back, which clear would not.
        std::vector<SEntry>().swap(m_pool);
        std::vector<uint64_t>().swap(m_key);
        m_block.reset();
        m_block_words = 0;
        return;
    }
    const size_t nn = static_cast<size_t>(n) * static_cast<size_t>(n);
    const size_t un = static_cast<size_t>(n), um = static_cast<size_t>(m);
    // Words of each array, rounded up to whole words.
    const auto words = [](size_t bytes) { return (bytes + sizeof(uint64_t) - 1) / sizeof(uint64_t); };
    // Sizes are in 64-bit words, so each array carved from the block starts aligned for doubles
    // and pointers. For n = 3 the 18 flag bytes of B and C take 3 words.
    const size_t w_key = kMaxKey, w_bc = 2 * nn, w_u = un, w_out = words(um * sizeof(SOutOwner)),
                 w_yz = words(um * sizeof(SYz)), w_nz = words(2 * nn), w_flags = words(un),
                 w_order = words(un * sizeof(int));
    const size_t per_entry = w_key + w_bc + w_u + w_out + w_yz + w_nz + 2 * w_flags + w_order;
    m_block_words = per_entry * kEntries;
    m_block.reset(new uint64_t[m_block_words]);
    m_key.clear();
    m_key.reserve(kMaxKey);
    m_pool.assign(kEntries, SEntry{});
    uint64_t* w = m_block.get();
    for (SEntry& e : m_pool) {
        const auto take = [&w](size_t count) {
            uint64_t* at = w;
            w += count;
            return at;
        };
        e.key = take(w_key);
        e.bc = reinterpret_cast<double*>(take(w_bc));
        e.u = reinterpret_cast<double*>(take(w_u));
        e.out_owner = reinterpret_cast<SOutOwner*>(take(w_out));
        e.yz = reinterpret_cast<SYz*>(take(w_yz));
        e.nz = reinterpret_cast<unsigned char*>(take(w_nz));
        e.x_zero = reinterpret_cast<unsigned char*>(take(w_flags));
        e.y_signal = reinterpret_cast<unsigned char*>(take(w_flags));
        e.yz_order = reinterpret_cast<int*>(take(w_order));
    }
}

void CBuildCache::KeyEnd()
{
    m_hash = CSolveCache::Hash(m_key.data(), m_key.size());
}

CBuildCache::SEntry* CBuildCache::Find()
{
    if (!m_enabled || m_key.size() > kMaxKey)
        return nullptr;
    // The cheap tests come first, but only the comparison of all words decides, since different
    // keys may share a hash.
    const auto matches = [this](const SEntry& e) {
        return e.used && e.hash == m_hash && e.key_size == m_key.size() &&
               std::memcmp(e.key, m_key.data(), m_key.size() * sizeof(uint64_t)) == 0;
    };
    // Keys are unique in the pool: the last entry, when it matches, is the
    // one the walk would find.
    SEntry* found = m_last && matches(*m_last) ? m_last : nullptr;
    for (size_t i = 0; !found && i < m_pool.size(); ++i)
        if (matches(m_pool[i]))
            found = &m_pool[i];
    if (!found) {
        ++misses;
        return nullptr;
    }
    found->used = ++m_clock;
    ++hits;
    m_last = found;
    return found;
}

CBuildCache::SEntry* CBuildCache::Insert()
{
    if (!m_enabled || m_key.size() > kMaxKey)
        return nullptr;
    // The key is not searched for here, so call this only after Find has missed, or the pool would
    // hold it twice.
    SEntry* victim = LeastRecentlyUsed(m_pool);
    victim->hash = m_hash;
    victim->used = ++m_clock;
    std::copy(m_key.begin(), m_key.end(), victim->key);
    victim->key_size = m_key.size();
    m_last = victim;
    // Links belong to the replaced build; kept, they would offer its eliminations for the new
    // matrices.
    for (SEntry::SLink& l : victim->links)
        l = {};
    victim->next_link = 0;
    return victim;
}

size_t CBuildCache::Bytes() const
{
    return (m_key.capacity() + m_block_words) * sizeof(uint64_t) + m_pool.capacity() * sizeof(SEntry);
}
