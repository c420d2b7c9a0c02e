#include "SolveCache.h"

#include <cstring>

uint64_t CSolveCache::Bits(double v)
{
    uint64_t u = 0;
    std::memcpy(&u, &v, sizeof u);
    return u;
}

uint64_t CSolveCache::Hash(const uint64_t* w, size_t n)
{
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < n; ++i)
        h = (h ^ w[i]) * 1099511628211ull;
    return h ^ (h >> 31);
}

void CSolveCache::Reset(int n)
{
    Clear();
    m_enabled = n > 1 && n <= kMaxSize;
    if (!m_enabled) {
        std::vector<SEntry>().swap(m_pool);
        m_key = nullptr;
        m_key_room = 0;
        m_keys.reset();
        m_ops.reset();
        m_ints.reset();
        m_vals.reset();
        m_block_n = 0;
        return;
    }
    // Worst cases: a key word per entry of B and C plus a word per row and
    // a few scalars; an operation per entry of B, one per row for swaps,
    // scalings and outputs, and as many again for the prepared back
    // substitution; a packed entry per entry of C.
    const size_t nn = static_cast<size_t>(n) * static_cast<size_t>(n);
    const size_t un = static_cast<size_t>(n);
    const size_t w_key = 4 * nn + 2 * un + 8, w_ops = 2 * nn + 4 * un, w_ints = un + 1 + nn;
    m_key_size = 0;
    if (m_block_n < n) {
        // Left uninitialised: only what an elimination records is touched.
        m_keys.reset(new uint64_t[w_key * (kEntries + 1)]);
        m_ops.reset(new SOp[w_ops * kEntries]);
        m_ints.reset(new int[w_ints * kEntries]);
        m_vals.reset(new double[nn * kEntries]);
        m_block_n = n;
    }
    m_key = m_keys.get() + w_key * kEntries;
    m_key_room = w_key;
    m_pool.resize(kEntries);
    for (size_t i = 0; i < m_pool.size(); ++i) {
        SEntry& e = m_pool[i];
        e.key.Place(m_keys.get() + i * w_key, w_key);
        e.ops.Place(m_ops.get() + i * w_ops, w_ops);
        e.prep_start.Place(m_ints.get() + i * w_ints, un + 1);
        e.prep_col.Place(m_ints.get() + i * w_ints + un + 1, nn);
        e.prep_val.Place(m_vals.get() + i * nn, nn);
    }
}

void CSolveCache::Clear()
{
    for (SEntry& e : m_pool) {
        e.kind = -1;
        e.used = 0;
    }
    hits = misses = 0;
}

void CSolveCache::KeyEnd(const uint64_t* end)
{
    m_key_size = static_cast<size_t>(end - m_key);
    m_hash = Hash(m_key, m_key_size);
}

CSolveCache::SEntry* CSolveCache::Find(int kind)
{
    if (!m_enabled)
        return nullptr;
    for (SEntry& e : m_pool) {
        if (e.kind != kind || e.hash != m_hash || e.key.size() != m_key_size)
            continue;
        if (std::memcmp(e.key.data(), m_key, m_key_size * sizeof(uint64_t)) != 0)
            continue;
        e.used = ++m_clock;
        ++hits;
        return &e;
    }
    ++misses;
    return nullptr;
}

CSolveCache::SEntry* CSolveCache::Insert(int kind)
{
    if (!m_enabled)
        return nullptr;
    SEntry* victim = LeastRecentlyUsed(m_pool);
    victim->kind = kind;
    victim->id = ++m_ids;
    victim->hash = m_hash;
    victim->used = ++m_clock;
    victim->key.assign(m_key, m_key + m_key_size);  // fits: the same room
    victim->ops.clear();
    victim->prep_start.clear();
    victim->prep_col.clear();
    victim->prep_val.clear();
    return victim;
}

void CSolveCache::Drop(SEntry* e)
{
    e->kind = -1;
    e->used = 0;
}

const CSolveCache::SEntry* CSolveCache::Touch(SEntry* e)
{
    if (!m_enabled || !e)
        return nullptr;
    e->used = ++m_clock;
    ++hits;
    return e;
}

size_t CSolveCache::Bytes() const
{
    size_t b = m_key_room * sizeof(uint64_t);
    for (const SEntry& e : m_pool)
        b += e.key.capacity() * sizeof(uint64_t) + e.ops.capacity() * sizeof(SOp) +
             (e.prep_start.capacity() + e.prep_col.capacity()) * sizeof(int) +
             e.prep_val.capacity() * sizeof(double);
    return b;
}
