/*
 * Keeps the pointers in one vector, so an insert or delete shifts the indexes after it.
 */
#include "TList.h"

#include <cassert>
#include <cstddef>
#include <utility>

int TList::Add(void* p)
{
    Items.m_v.push_back(p);
    return Count() - 1;
}

void TList::Insert(int i, void* p)
{
    assert(i >= 0 && i <= Count());
    Items.m_v.insert(Items.m_v.begin() + i, p);
}

void TList::Delete(int i)
{
    assert(i >= 0 && i < Count());
    Items.m_v.erase(Items.m_v.begin() + i);
}

void TList::Exchange(int i, int j)
{
    std::swap(Items[i], Items[j]);
}

int TList::IndexOf(const void* p) const
{
    for (size_t i = 0; i < Items.m_v.size(); ++i)
        if (Items.m_v[i] == p)
            return static_cast<int>(i);
    return -1;
}

// Drops just the first match and returns its former index, or -1.
int TList::Remove(const void* p)
{
    int i = IndexOf(p);
    if (i >= 0)
        Delete(i);
    return i;
}

void TList::Clear()
{
    Items.m_v.clear();
    // clear alone keeps the capacity; this asks for the memory back.
    Items.m_v.shrink_to_fit();
}
