#pragma once
// The bounded set of actors kept for reuse. A registered actor holds a slot (its pool index);
// a released one is hidden, its display taken out of its collection's scene, and parked at the
// end of the free list, from which a later request for the same prototype takes the oldest
// match. Only released actors are ever destroyed by the pool: an actor still in use when the
// pool is cleared leaves it (index -1) and is destroyed by whoever releases it.
#include <list>
#include <vector>

#include "lsnEActorClass.h"
#include "oxTypes.h"

class lsnActor;
class lsnPrototype;

class lsnActorPool
{
public:
    static constexpr u32 s_uDefaultLimit = 2048;
    static constexpr u32 s_uReserveCap = 65536;
    static constexpr const char* s_szSizeSetting = "Live/PoolSize";

    explicit lsnActorPool(u32 limit = s_uDefaultLimit);
    // Clear: released actors destroyed, actors in use let go.
    ~lsnActorPool();
    lsnActorPool(const lsnActorPool&) = delete;
    lsnActorPool& operator=(const lsnActorPool&) = delete;

    // The oldest released actor of that prototype (and class, when one is given) that still has
    // a display object, taken off the free list with its display back in its collection's
    // scene (a hit); null otherwise (a miss).
    lsnActor* Acquire(const lsnPrototype* prototype, const lsnEActorClass* actorClass);
    // Parks an actor of the pool: hidden with its children, its display out of the scene, at
    // the end of the free list. False for an actor without a slot (the caller destroys it);
    // true without change for one already released.
    bool Release(lsnActor* actor);
    // A slot for a new actor: appended below the limit; at the limit, the oldest released
    // actor's slot, that actor taken off the free list and then destroyed; false when the pool
    // is full (the actor stays outside it). True for an actor that already has a slot.
    bool Register(lsnActor* actor);
    // Released actors destroyed, actors in use let go (index -1); counters and limit kept.
    void Clear();
    // Every slot taken and nothing released.
    bool IsFull() const;
    // 0 when full, else limit + released - slots.
    u32 GetAvailableCount() const;
    // The limit from "Live/PoolSize" when that setting exists (a negative value is refused with
    // an Error), then room reserved for that many slots.
    void ReadSize();

    void SetLimit(u32 limit) { m_uLimit = limit; }
    u32 GetLimit() const { return m_uLimit; }
    u32 GetSlotCount() const { return (u32)m_vSlots.size(); }
    u32 GetFreeCount() const { return (u32)m_lFree.size(); }
    u32 GetMisses() const { return m_uMisses; }
    u32 GetHits() const { return m_uHits; }
    // Whether the actor holds a slot of this pool.
    bool Holds(const lsnActor* actor) const;
    bool IsReleased(const lsnActor* actor) const;

private:
    // The display of a pedestrian or vehicle out of (false) or back into (true) its
    // collection's scene; other classes have no collection step.
    static void LinkDisplay(lsnActor& actor, bool link);

    u32 m_uMisses = 0;
    u32 m_uHits = 0;
    std::vector<lsnActor*> m_vSlots;
    // Per slot: whether its actor is in the free list (so a second release cannot list it twice).
    std::vector<bool> m_vReleased;
    u32 m_uLimit;
    std::list<lsnActor*> m_lFree;
};
