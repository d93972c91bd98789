#pragma once
// An entry of the search's open lists and of its result list: a label of a
// metajunction with the cost it had when it was queued.
#include "oxTypes.h"

class smtMetaJunction;

struct stPFMetaNode
{
    static constexpr u16 E_NO_INDEX = 0xFFFF;

    f32 m_fPriority = 0.0f;
    f32 m_fCost = 0.0f;
    smtMetaJunction* m_pJunction = nullptr;
    u16 m_uIndex = E_NO_INDEX;
    // The junction's slot, so that the search reads its labels without the
    // junction (kept in the entry's padding).
    u32 m_uSlot = 0;

    f32 GetKey() const { return m_fPriority + m_fCost; }
};

// An entry of the cost-ordered open list: the search's priorities are all 0,
// so the pushed Cost is the key; the junction is read from its slot.
struct stPFOpenEntry
{
    f32 m_fCost = 0.0f;
    u32 m_uSlot = 0;
    u16 m_uIndex = stPFMetaNode::E_NO_INDEX;
};
