/*
 * Hands out slots of a table that grows by whole chunks, taking the most recently released slot
 * before a new index. Release puts a slot at the head of the free chain and Acquire takes it off,
 * so a slot must be released only once. When the generation counter runs over, Wrap walks every
 * slot ever handed out.
 */
#include "smtJunctionSlot.h"

#include <cstdio>
#include <cstdlib>

smtJunctionSlot* smtJunctionSlots::s_apChunks[E_MAX_CHUNKS] = {};
u32 smtJunctionSlots::s_uHighWater = 0;
// Free slots are chained through m_uEdgeBegin; 0xFFFFFFFF ends the chain.
u32 smtJunctionSlots::s_uFreeHead = 0xFFFFFFFFu;

u32 smtJunctionSlots::Acquire(smtMetaJunction* junction)
{
    u32 slot = s_uFreeHead;
    if (slot != 0xFFFFFFFFu)
        s_uFreeHead = Get(slot).m_uEdgeBegin;
    else
    {
        slot = s_uHighWater;
        // Slot 1023 is the last of chunk 0, and slot 1024 opens chunk 1.
        const u32 chunk = slot >> E_CHUNK_BITS;
        if (chunk >= E_MAX_CHUNKS)
        {
            std::fputs("smtJunctionSlots: more metajunctions than the slot table holds\n", stderr);
            std::abort();
        }
        if (!s_apChunks[chunk])
            s_apChunks[chunk] = new smtJunctionSlot[E_CHUNK_SIZE];
        ++s_uHighWater;
    }
    smtJunctionSlot& record = Get(slot);
    // Also wipes the chain link, which is why the head was moved on first.
    record = smtJunctionSlot();
    record.m_pJunction = junction;
    return slot;
}

void smtJunctionSlots::Release(u32 slot)
{
    smtJunctionSlot& record = Get(slot);
    record = smtJunctionSlot();
    record.m_uEdgeBegin = s_uFreeHead;
    s_uFreeHead = slot;
}

void smtGraphGeneration::Wrap()
{
    // Records built a full cycle ago must not pass for current ones.
    for (u32 slot = 0; slot < smtJunctionSlots::GetHighWater(); ++slot)
        smtJunctionSlots::Get(slot).m_uGraphGeneration = 0;
    s_uValue = 1;
}
