#pragma once
// The search state of every metajunction in one dense table: its label stamp,
// first label, owner and the path finder's compact adjacency record. The
// search visits junctions in a moving band; reading neighbours from this
// table touches a few cache lines where separate allocations missed each.
#include "oxTypes.h"
#include "stPFMetaValue.h"

class smtMetaJunction;
class stConnectorBase;

struct alignas(64) smtJunctionSlot
{
    u32 m_uStamp = 0;
    u16 m_uLabelCount = 0;
    // Adjacency entries of the path finder, valid while m_uGraphGeneration
    // equals the graph's generation; E_OWN_EXPANSION: the junction expands itself.
    u16 m_uEdgeCount = 0;
    u32 m_uGraphGeneration = 0;
    u32 m_uEdgeBegin = 0;
    smtMetaJunction* m_pJunction = nullptr;
    stConnectorBase* m_pOwner = nullptr;
    stPFMetaValue m_FirstLabel;

    static constexpr u16 E_OWN_EXPANSION = 0xFFFF;
};

// Slots are handed out by junctions on construction and returned on
// destruction; records never move, so label pointers stay valid while the
// table grows.
class smtJunctionSlots
{
public:
    static constexpr u32 E_CHUNK_BITS = 10;
    static constexpr u32 E_CHUNK_SIZE = 1u << E_CHUNK_BITS;
    static constexpr u32 E_MAX_CHUNKS = 1u << 16;

    static u32 Acquire(smtMetaJunction* junction);
    static void Release(u32 slot);
    static smtJunctionSlot& Get(u32 slot) { return s_apChunks[slot >> E_CHUNK_BITS][slot & (E_CHUNK_SIZE - 1)]; }
    static u32 GetHighWater() { return s_uHighWater; }

private:
    static smtJunctionSlot* s_apChunks[E_MAX_CHUNKS];
    static u32 s_uHighWater;
    static u32 s_uFreeHead;
};

// Counts every change of what the path finder's adjacency records copy:
// lane lists of junctions, ends, lengths and lanes of metatracks, and the
// lane states the default crossing cost reads. Never 0, so that a record
// of generation 0 is never current. Loads (lane counts and capacity
// factors) change often and only the crossing costs: they have a count of
// their own, so that the records' structure outlives them.
class smtGraphGeneration
{
public:
    static u32 Get() { return s_uValue; }
    static void Touch()
    {
        if (++s_uValue == 0)
            Wrap();
    }
    static u32 GetLoad() { return s_uLoadValue; }
    static void TouchLoad()
    {
        if (++s_uLoadValue == 0)
        {
            s_uLoadValue = 1;
            Touch();
        }
    }

private:
    static void Wrap();
    static inline u32 s_uValue = 1;
    static inline u32 s_uLoadValue = 1;
};
