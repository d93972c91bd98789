#pragma once
// An entry of the search's open lists and of its result list: a label of a
// metajunction with the cost it had when it was queued.
#include <cstring>

#include "oxTypes.h"

class smtMetaJunction;
struct smtJunctionSlot;

struct stPFMetaNode
{
    static constexpr u16 E_NO_INDEX = 0xFFFF;

    f32 m_fPriority = 0.0f;
    f32 m_fCost = 0.0f;
    smtMetaJunction* m_pJunction = nullptr;
    u16 m_uIndex = E_NO_INDEX;
    // The junction's slot, so that the search reads its labels without the
    // junction.
    smtJunctionSlot* m_pSlot = nullptr;

    f32 GetKey() const { return m_fPriority + m_fCost; }
};

// An entry of the cost-ordered open list: the search's priorities are all 0,
// so the pushed Cost is the key; the junction is read from its slot.
// The key is the cost's bits mapped so that unsigned order is float order
// (-0 taken as +0): the heap compares integers, whose answer the sift's next
// step waits for.
struct stPFOpenEntry
{
    u32 m_uKey = 0;
    u16 m_uIndex = stPFMetaNode::E_NO_INDEX;
    smtJunctionSlot* m_pSlot = nullptr;

    static u32 ToKey(f32 cost)
    {
        cost += 0.0f;
        u32 bits;
        std::memcpy(&bits, &cost, sizeof bits);
        return (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
    }
    static f32 FromKey(u32 key)
    {
        const u32 bits = (key & 0x80000000u) ? (key & 0x7FFFFFFFu) : ~key;
        f32 cost;
        std::memcpy(&cost, &bits, sizeof cost);
        return cost;
    }
    void SetCost(f32 cost) { m_uKey = ToKey(cost); }
    f32 GetCost() const { return FromKey(m_uKey); }
};
