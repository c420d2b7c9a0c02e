#include "SolveCache.h"

#include <algorithm>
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

namespace {

// Words of one entry's arrays (and of the key being made) for matrices of
// size n. Worst cases: a key word per entry of B and C plus a word per row
// and a few scalars; an operation per entry of B, one per row for swaps,
// scalings, outputs and checks, and as many again for the prepared back
// substitution; a packed entry per entry of C.
struct SRooms {
    size_t key, ops, ints, vals;
    explicit SRooms(int n)
    {
        const size_t un = static_cast<size_t>(n), nn = un * un;
        key = 4 * nn + 2 * un + 8;
        ops = 2 * nn + 4 * un;
        ints = un + 1 + nn;
        vals = nn;
    }
    size_t Bytes() const
    {
        return key * sizeof(uint64_t) + ops * sizeof(CSolveCache::SOp) + ints * sizeof(int) + vals * sizeof(double);
    }
};

// Grows a block to room elements, left uninitialised: only what an
// elimination records is touched.
template <class T>
void Ensure(std::unique_ptr<T[]>& block, size_t& held, size_t room)
{
    if (held >= room)
        return;
    block.reset(new T[room]);
    held = room;
}

}  // namespace

int CSolveCache::EntriesFor(int n)
{
    const size_t budget = SRooms(kMaxSize).Bytes() * kEntries;
    const size_t fit = budget / SRooms(n).Bytes();
    return static_cast<int>(std::clamp<size_t>(fit, kEntries, kMaxEntries));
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
        m_keys_room = m_ops_room = m_ints_room = m_vals_room = 0;
        return;
    }
    const SRooms w(n);
    const size_t un = static_cast<size_t>(n), nn = un * un;
    const size_t entries = static_cast<size_t>(EntriesFor(n));
    m_key_size = 0;
    Ensure(m_keys, m_keys_room, w.key * (entries + 1));
    Ensure(m_ops, m_ops_room, w.ops * entries);
    Ensure(m_ints, m_ints_room, w.ints * entries);
    Ensure(m_vals, m_vals_room, w.vals * entries);
    m_key = m_keys.get() + w.key * entries;
    m_key_room = w.key;
    m_pool.resize(entries);
    for (size_t i = 0; i < m_pool.size(); ++i) {
        SEntry& e = m_pool[i];
        e.key.Place(m_keys.get() + i * w.key, w.key);
        e.ops.Place(m_ops.get() + i * w.ops, w.ops);
        e.prep_start.Place(m_ints.get() + i * w.ints, un + 1);
        e.prep_col.Place(m_ints.get() + i * w.ints + un + 1, nn);
        e.prep_val.Place(m_vals.get() + i * w.vals, nn);
    }
}

void CSolveCache::Clear()
{
    for (SEntry& e : m_pool) {
        e.kind = -1;
        e.used = 0;
    }
    hits = misses = refused = 0;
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
    victim->back = 0;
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
