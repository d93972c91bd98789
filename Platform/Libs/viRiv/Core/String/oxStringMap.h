#pragma once
// Containers keyed by oxString: the engine's string hash, case-sensitive key
// equality, and the hash map and list types on the core container allocator.
#include <list>
#include <unordered_map>
#include <utility>

#include "oxSTLAllocator.h"
#include "oxString.h"

class oxStringMap
{
public:
    // h = c XOR (h * 2) over the characters taken as signed bytes; a key without
    // text asserts and hashes to 0.
    static u32 HashKey(const oxString& key);
};

struct oxStringHash
{
    size_t operator()(const oxString& key) const { return oxStringMap::HashKey(key); }
};

// Case-sensitive; a side without text compares without case (null equals empty).
struct oxStringEqual
{
    bool operator()(const oxString& a, const oxString& b) const { return a == b; }
};

template <class V, u32 N = E_OX_STL_ALLOCATOR>
using oxStringHashMapOf =
    std::unordered_map<oxString, V, oxStringHash, oxStringEqual, oxSTLAllocator<std::pair<const oxString, V>, N>>;

typedef oxStringHashMapOf<oxString> oxStringHashMap;

class oxStringList : public std::list<oxString, oxSTLAllocator<oxString, E_OX_STL_ALLOCATOR>>
{
public:
    void Clear() { clear(); }
};
