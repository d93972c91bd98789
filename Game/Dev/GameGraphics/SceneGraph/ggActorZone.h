#pragma once
// The actor zone: the vehicles and characters of one area under one box, so that the cull and
// the pick query take or skip the whole area with one test. Each kind has its own slot table,
// blocks of 32 slots appended as the table fills, with the next free slot kept; the tables
// change only under the zone's lock.
#include "ggNodeKinds.h"
#include "oxCriticalSection.h"
#include "oxVector.h"

class sgAction;
class sgActionCtrl;

class ggActorZone : public ggTGraphicKind<ggEClassID_ACTOR_ZONE, false>
{
public:
    static constexpr u32 k_uBlockSize = 32;
    struct Block
    {
        sgNodePtr m_apSlots[k_uBlockSize];
    };
    struct Table
    {
        oxVector<Block> m_vBlocks;
        u32 m_uNextFree = 0;
    };

    // One empty block in each table; the zone casts shadows.
    ggActorZone();
    oxString& GetTypeName(oxString& out) const override;

    // Sets the kind's cull and pick handlers.
    static void s_RegisterHandlers(sgActionCtrl& controller);
    // The zone's own view test, then, while it is visible, every vehicle and character it holds
    // visited by the cull under the lock; false: the traversal does not descend by itself.
    static bool s_Cull(const sgNodePtr& node, void* param, sgAction& action);
    // Nothing while actor picking is off (false); a ray that misses the zone's box answers true;
    // otherwise each vehicle, then each character of copies of the tables takes its pick step.
    static bool s_Pick(const sgNodePtr& node, void* param, sgAction& action);

    // A vehicle goes to the vehicle table, a character to the character table, at the next free
    // slot; the next free slot then moves to the next empty one, a block appended when the scan
    // runs past the last. Another kind is not taken (false).
    bool Add(const sgNodePtr& node);
    // Every slot of the node's table holding it is cleared and the next free slot lowered to it;
    // whether a slot was cleared.
    bool Remove(const sgNodePtr& node);

    u32 GetActorCount() const { return m_uActors; }
    // Copies taken under the lock.
    Table GetVehicles() const;
    Table GetCharacters() const;

    // The actor-picking switch (off at start): the cursor commands turn it on around their pick.
    static void SetPickingEnabled(bool on) { s_bPickingEnabled = on; }
    static bool IsPickingEnabled() { return s_bPickingEnabled; }

private:
    // The table of the node's kind, null for another kind.
    Table* TableOf(const sgNode& node);

    Table m_Vehicles;
    Table m_Characters;
    u32 m_uActors = 0;
    mutable oxCriticalSection m_Lock;
    static bool s_bPickingEnabled;
};
typedef oxRefPtr<ggActorZone> ggActorZonePtr;
