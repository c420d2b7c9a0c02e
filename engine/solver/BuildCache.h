#pragma once
// CBuildCache: matrix builds of small circuits, kept by what decided them.
//
// Between switchings a converter's elements come back to the same states,
// and a build (every element's stamp, the flags, the node graph) then
// gives the same matrices again. Where every element can name the words
// its stamp depends on (CCmp::StampKey: its state, its values, the
// solver's flags), those words key the build: a hit copies the kept
// matrices back instead of building, and names the build for the
// elimination cache, so that no matrix is read to find its elimination.
//
// A fixed pool whose storage is reserved when the matrices are made, so
// that lookups and replacements allocate nothing during a run. Least
// recently used out.

#include "SolveCache.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct SOutOwner;
struct SYz;

class CBuildCache {
public:
    struct SEntry {
        uint64_t hash = 0;
        uint64_t used = 0;  // 0: empty
        // Places in the pool's one block, sized for the run's matrices.
        uint64_t* key = nullptr;
        size_t key_size = 0;
        // B then C and their flags, rows in order; vectors of the build.
        double* bc = nullptr;
        unsigned char* nz = nullptr;
        double* u = nullptr;
        unsigned char* x_zero = nullptr;
        unsigned char* y_signal = nullptr;
        SOutOwner* out_owner = nullptr;
        SYz* yz = nullptr;
        int* yz_order = nullptr;
        size_t yz_order_size = 0;
        // Eliminations made on this build: the solution kind, the C
        // multiple it added, the entry and its id when it was made.
        struct SLink {
            int kind = -1;
            uint64_t g = 0;
            CSolveCache::SEntry* entry = nullptr;
            uint64_t id = 0;
        };
        static constexpr int kLinks = 8;
        SLink links[kLinks];
        int next_link = 0;
        // The linked elimination of this kind and multiple that its entry
        // still holds, or null.
        CSolveCache::SEntry* Linked(int kind, uint64_t g) const
        {
            for (const SLink& l : links)
                if (l.kind == kind && l.g == g && l.entry && l.entry->kind == kind && l.entry->id == l.id)
                    return l.entry;
            return nullptr;
        }
        void Link(int kind, uint64_t g, CSolveCache::SEntry* entry)
        {
            SLink& l = links[next_link];
            next_link = (next_link + 1) % kLinks;
            l = {kind, g, entry, entry->id};
        }
    };

    static constexpr int kMaxSize = CSolveCache::kMaxSize;
    static constexpr int kEntries = 16;
    // Words of the key beyond the ones reserved: a key this long is not kept.
    static constexpr size_t kMaxKey = 1024;

    // Empties the pool and reserves it for n unknowns and m values (n of 0
    // or above kMaxSize: no caching).
    void Reset(int n, int m);
    bool Enabled() const { return m_enabled; }

    // The key is written by the caller into Key() and closed by KeyEnd.
    std::vector<uint64_t>& Key() { return m_key; }
    void KeyEnd();

    // The entry whose key equals Key(), or null.
    SEntry* Find();
    // The least recently used entry, taking Key(), for the caller to fill.
    SEntry* Insert();

    size_t Bytes() const;
    int64_t hits = 0;
    int64_t misses = 0;

private:
    bool m_enabled = false;
    uint64_t m_clock = 0;
    uint64_t m_hash = 0;
    std::vector<uint64_t> m_key;
    std::vector<SEntry> m_pool;
    SEntry* m_last = nullptr;  // found or inserted last: the likeliest next
    // Every entry's storage in one allocation, left uninitialised: a run
    // pays one allocation for the pool and touches what it stores.
    std::unique_ptr<uint64_t[]> m_block;
    size_t m_block_words = 0;
};
