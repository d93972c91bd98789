#pragma once
// The slot of each layouts component's visibility record: an open-addressing table of
// (component, slot) pairs probed linearly from the component's hash, at most half full, whose
// erase shifts the following pairs back so that no probe ever meets a hole it must skip.
// One memory read finds most components, where a node-based map reads two.
#include <vector>

#include "oxTypes.h"

class sltCoLayouts;

class dltLayoutVisibilityIndex
{
public:
    static constexpr u32 k_uMissing = 0xFFFFFFFFu;

    // The component's slot, k_uMissing when absent.
    u32 Find(const sltCoLayouts* key) const;
    // The component's slot; when absent, slot is stored for it (added true).
    u32 FindOrAdd(const sltCoLayouts* key, u32 slot, bool& added);
    // The component's slot becomes slot (it must be present).
    void Set(const sltCoLayouts* key, u32 slot);
    void Erase(const sltCoLayouts* key);
    void Clear();
    u32 GetCount() const { return m_uCount; }

private:
    struct Pair
    {
        const sltCoLayouts* m_pKey = nullptr;
        u32 m_uSlot = 0;
    };
    u32 Home(const sltCoLayouts* key) const;
    // The position of the key, or of the empty pair where it would go.
    u32 Probe(const sltCoLayouts* key) const;
    void Grow();

    std::vector<Pair> m_vPairs;
    u32 m_uCount = 0;
};
