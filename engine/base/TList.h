#pragma once
// A growable list of untyped pointers. The list never owns what its items
// point to. Indexes must lie in range; they are asserted, not tested.

#include <cassert>
#include <cstddef>
#include <vector>

class TList {
public:
    class _CItems {
    public:
        // Inline: tree walks, registry lookups and per-point paths index in loops.
        void*& operator[](int i)
        {
            assert(i >= 0 && static_cast<size_t>(i) < m_v.size());
            return m_v[static_cast<size_t>(i)];
        }
        void* operator[](int i) const
        {
            assert(i >= 0 && static_cast<size_t>(i) < m_v.size());
            return m_v[static_cast<size_t>(i)];
        }
    private:
        friend class TList;
        std::vector<void*> m_v;
    };

    TList() = default;
    TList(const TList&) = delete;
    TList& operator=(const TList&) = delete;
    virtual ~TList() { Clear(); }

    _CItems Items;

    int Count() const { return static_cast<int>(Items.m_v.size()); }
    int Add(void* p);
    void Insert(int i, void* p);
    void Delete(int i);
    void Exchange(int i, int j);
    void* Last() const { return Items.m_v.empty() ? nullptr : Items.m_v.back(); }
    int IndexOf(const void* p) const;
    int Find(const void* p) const { return IndexOf(p); }
    int Remove(const void* p);
    void Clear();
};
