#include "BuildCache.h"

#include "Calc.h"

#include <cstring>

void CBuildCache::Reset(int n, int m)
{
    hits = misses = 0;
    m_clock = 0;
    m_enabled = n > 1 && n <= kMaxSize;
    if (!m_enabled) {
        std::vector<SEntry>().swap(m_pool);
        std::vector<uint64_t>().swap(m_key);
        return;
    }
    const size_t nn = static_cast<size_t>(n) * static_cast<size_t>(n);
    const size_t un = static_cast<size_t>(n), um = static_cast<size_t>(m);
    m_key.clear();
    m_key.reserve(kMaxKey);
    m_pool.resize(kEntries);
    for (SEntry& e : m_pool) {
        e.used = 0;
        e.key.reserve(kMaxKey);
        e.bc.resize(2 * nn);
        e.nz.resize(2 * nn);
        e.u.resize(un);
        e.x_zero.resize(un);
        e.y_signal.resize(un);
        e.out_owner.resize(um);
        e.yz.resize(um);
        e.yz_order.reserve(un);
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
    for (SEntry& e : m_pool) {
        if (!e.used || e.hash != m_hash || e.key.size() != m_key.size() ||
            std::memcmp(e.key.data(), m_key.data(), m_key.size() * sizeof(uint64_t)) != 0)
            continue;
        e.used = ++m_clock;
        ++hits;
        return &e;
    }
    ++misses;
    return nullptr;
}

CBuildCache::SEntry* CBuildCache::Insert()
{
    if (!m_enabled || m_key.size() > kMaxKey)
        return nullptr;
    SEntry* victim = &m_pool[0];
    for (SEntry& e : m_pool)
        if (e.used < victim->used)
            victim = &e;
    victim->hash = m_hash;
    victim->used = ++m_clock;
    victim->key.assign(m_key.begin(), m_key.end());
    for (SEntry::SLink& l : victim->links)
        l = {};
    victim->next_link = 0;
    return victim;
}

size_t CBuildCache::Bytes() const
{
    size_t b = m_key.capacity() * sizeof(uint64_t);
    for (const SEntry& e : m_pool)
        b += e.key.capacity() * sizeof(uint64_t) + e.bc.capacity() * sizeof(double) + e.nz.capacity() +
             e.u.capacity() * sizeof(double) + e.x_zero.capacity() + e.y_signal.capacity() +
             e.out_owner.capacity() * sizeof(SOutOwner) + e.yz.capacity() * sizeof(SYz) +
             e.yz_order.capacity() * sizeof(int);
    return b;
}
