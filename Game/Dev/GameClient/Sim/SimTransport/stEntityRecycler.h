#pragma once
// Entities kept for reuse by prototype: a placement preview takes one each
// frame and hands it back instead of making and destroying entities.
#include "oxVector.h"

class ceEntity;
class ceEntityPrototype;

class stEntityRecycler
{
public:
    // The simulation message telling an entity it was taken (flag byte 0 set)
    // or handed back (both flag bytes 0).
    static constexpr s32 E_MESSAGE_RECYCLED = 9;

    struct Entry
    {
        bool m_bInUse = false;
        ceEntity* m_pEntity = nullptr;
    };

    // A free entity of that prototype, else a new one made from it; null when
    // none can be made.
    ceEntity* Acquire(ceEntityPrototype* prototype);
    // Hands a listed entity back: its line or junction leaves the network.
    void Release(ceEntity* entity);
    // Forgets every entity without destroying it.
    void Clear() { m_vEntries.clear(); }

    const oxVector<Entry>& GetEntries() const { return m_vEntries; }

private:
    oxVector<Entry> m_vEntries;
};
