#pragma once
// CListedBuilds: matrix builds of large circuits, kept by what decided them.
//
// The large circuits' matrices are tracked through the lists of the
// places a build wrote, so a build is kept as those places and their
// values, the flagged places and the vectors of the build: restoring it
// costs what the stamps wrote, not the matrices' size. A run start builds
// the same dynamic matrices several times over, and a converter comes
// back to the matrices of its few switch states. Least recently used out;
// an entry's storage is kept for the next one, so once the states of a
// run were seen, restoring and replacing allocate nothing.

#include <cstddef>
#include <cstdint>
#include <vector>

class CListedBuilds {
public:
    struct SEntry {
        std::vector<uint64_t> key;
        uint64_t hash = 0;
        uint64_t used = 0;  // 0: empty
        uint64_t id = 0;    // new at every Insert
        // Written places of B and C with their values after the build,
        // the flagged places (by rows) and the rows flagged in column 0.
        std::vector<uint32_t> tb, tc, nzb, nzc, rows_b, rows_c;
        std::vector<double> vb, vc;
        bool col0_dirty = false;
        std::vector<double> u;
        std::vector<unsigned char> x_zero, y_signal;
        // The output owners and node records as bytes (both are plain data).
        std::vector<unsigned char> out_owner, yz;
        std::vector<int> yz_order;
        // The right-hand side's terms of a step through kept factors, made
        // at the first such step: for each row (rhs_start by row), the
        // listed columns not forced to 0 with B's value, and C's where C
        // flags the entry (rhs_in_c). A step then reads no dense row.
        std::vector<int> rhs_start, rhs_col;
        std::vector<double> rhs_b, rhs_c;
        std::vector<unsigned char> rhs_in_c;
        bool rhs_made = false;
    };

    static constexpr size_t kEntries = 8;
    int64_t hits = 0;

    static uint64_t Hash(const std::vector<uint64_t>& key);
    // The entry of this key, marked used; null when none.
    SEntry* Find(const std::vector<uint64_t>& key, uint64_t hash);
    // The least recently used entry, now holding this key.
    SEntry& Insert(const std::vector<uint64_t>& key, uint64_t hash);
    // Every entry empty, the count of hits 0; their storage stays.
    void Clear();
    void Release();
    size_t Bytes() const;

private:
    std::vector<SEntry> m_entries;
    uint64_t m_clock = 0;
    uint64_t m_ids = 0;
};
