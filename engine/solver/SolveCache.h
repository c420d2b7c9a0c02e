#pragma once
// CSolveCache: eliminations of small dense matrices, kept by the matrix
// they were made on and replayed when the same matrix comes back.
//
// A switching converter cycles through a few states, so the same backward
// or prepared trapezoidal matrix is eliminated again and again. Which row
// swaps, scalings and multipliers an elimination applies depends only on
// the matrix (its flagged entries, the rows forced to zero, the zero
// tolerance, the step), never on the right-hand side. The cache keeps those
// operations with the exact matrix as key; a hit runs the same operations,
// in the same order, on the new right-hand side alone, so its result is bit
// for bit the one a full elimination gives.
//
// Entries live in a fixed pool whose storage is one block taken when the
// matrices are made, so that lookups, replays and replacements allocate
// nothing during a run. Least recently used out.

#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

// The least recently used entry of a pool (an empty one, used 0, first).
template <class Entry>
Entry* LeastRecentlyUsed(std::vector<Entry>& pool)
{
    Entry* victim = &pool[0];
    for (Entry& e : pool)
        if (e.used < victim->used)
            victim = &e;
    return victim;
}

class CSolveCache {
public:
    enum EKind : int { k_gauss = 0, k_prepare = 1 };
    enum EOp : int {
        op_swap = 0,  // exchange x[a] and x[b]
        op_div = 1,   // x[a] /= f
        op_mul = 2,   // x[a] *= f
        op_elim = 3,  // x[a] -= x[b]·f, summed with the zero rule
        op_out = 4,   // (gauss) y[a] = -x[a]
        op_zero = 5,  // (gauss) x[a] is 0, or the elimination does not apply
    };
    struct SOp {
        int op;
        int a;
        int b;
        double f;
    };
    // An array of fixed room in the pool's block. Filling past the room
    // fails rather than grows: the caller then drops the entry.
    template <class T>
    class CRoom {
    public:
        void Place(T* at, size_t room)
        {
            m_data = at;
            m_room = room;
            m_size = 0;
        }
        bool push_back(const T& v)
        {
            if (m_size == m_room)
                return false;
            m_data[m_size++] = v;
            return true;
        }
        template <class It>
        bool assign(It first, It last)
        {
            const size_t count = static_cast<size_t>(last - first);
            if (count > m_room)
                return false;
            std::copy(first, last, m_data);
            m_size = count;
            return true;
        }
        void clear() { m_size = 0; }
        size_t size() const { return m_size; }
        size_t capacity() const { return m_room; }
        const T* data() const { return m_data; }
        const T* begin() const { return m_data; }
        const T* end() const { return m_data + m_size; }

    private:
        T* m_data = nullptr;
        size_t m_size = 0;
        size_t m_room = 0;
    };
    struct SEntry {
        int kind = -1;
        uint64_t id = 0;  // new at every Insert
        uint64_t hash = 0;
        uint64_t used = 0;
        CRoom<uint64_t> key;
        CRoom<SOp> ops;
        size_t back = 0;  // (gauss) the first operation of the back substitution
        // k_prepare: the prepared matrix as packed rows.
        CRoom<int> prep_start;
        CRoom<int> prep_col;
        CRoom<double> prep_val;
    };

    // Caches only for matrices of at most this size: beyond it the key and
    // the operations of one entry grow as n², and a dense elimination is
    // no longer what a step costs most.
    static constexpr int kMaxSize = 48;
    // Entries at kMaxSize; smaller matrices get as many as the same bytes
    // hold, up to kMaxEntries: a converter whose states and step lengths
    // cycle through more eliminations than the pool holds would find none
    // of them again, least recently used out.
    static constexpr int kEntries = 16;
    static constexpr int kMaxEntries = 32;
    // The entries of the pool for matrices of size n.
    static int EntriesFor(int n);

    // Empties the pool and sizes its block for matrices of size n (0 or
    // above kMaxSize: no caching). A block already large enough is kept.
    void Reset(int n);
    void Clear();
    bool Enabled() const { return m_enabled; }

    // The key is written by the caller as words of the matrix, from
    // KeyBegin() (room for the largest key of the size given to Reset) to
    // the end it passes to KeyEnd.
    uint64_t* KeyBegin() { return m_key; }
    size_t KeyRoom() const { return m_key_room; }
    void KeyEnd(const uint64_t* end);
    static uint64_t Bits(double v);
    // The hash that keys compare by first.
    static uint64_t Hash(const uint64_t* w, size_t n);

    // The entry of this kind whose key equals Key(), or null.
    SEntry* Find(int kind);
    // The pool entry that takes Key() for kind (the least recently used
    // one); its operations and rows are emptied for the caller to fill.
    SEntry* Insert(int kind);
    // Drops an entry whose filling failed.
    static void Drop(SEntry* e);

    // e, found another way than by key (a link kept by the caller): counted
    // and kept as recently used as Find does.
    const SEntry* Touch(SEntry* e);

    size_t Bytes() const;
    int64_t hits = 0;
    int64_t misses = 0;
    int64_t refused = 0;  // replays that found a variable taken as 0 not 0

private:
    bool m_enabled = false;
    uint64_t m_clock = 0;
    uint64_t m_ids = 0;
    uint64_t m_hash = 0;
    size_t m_key_size = 0;
    uint64_t* m_key = nullptr;  // in m_keys, after the entries' keys
    size_t m_key_room = 0;      // the largest key
    std::vector<SEntry> m_pool;
    // The entries' arrays and the key being made, each type in one
    // allocation.
    size_t m_keys_room = 0, m_ops_room = 0, m_ints_room = 0, m_vals_room = 0;
    std::unique_ptr<uint64_t[]> m_keys;
    std::unique_ptr<SOp[]> m_ops;
    std::unique_ptr<int[]> m_ints;
    std::unique_ptr<double[]> m_vals;
};
