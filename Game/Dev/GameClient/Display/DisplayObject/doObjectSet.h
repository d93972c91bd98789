#pragma once
// A set of object addresses with open addressing (linear probing, deletion by shifting back):
// no allocation per insertion or removal, so a collection tells at once, and cheaply, whether it
// holds an object without ever reading the object.
#include <cstdint>
#include <vector>

#include "oxTypes.h"

class doObjectSet
{
public:
    bool Contains(const void* p) const;
    // False when it was there already.
    bool Insert(const void* p);
    // False when it was not there.
    bool Erase(const void* p);
    u32 Size() const { return m_uSize; }
    void Clear()
    {
        m_vSlots.clear();
        m_uSize = 0;
    }

private:
    static u64 Hash(const void* p) { return ((u64)(uintptr_t)p >> 4) * 0x9E3779B97F4A7C15ull; }
    u64 Home(const void* p) const { return Hash(p) >> m_uShift; }
    void Grow();

    std::vector<const void*> m_vSlots; // null: free; a power of two in size
    u32 m_uSize = 0;
    u32 m_uShift = 64;
};
