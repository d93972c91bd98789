#pragma once
// The preview entities of one prototype, reused from one zone preview to the
// next: acquired in order from a cursor, created when the list runs out,
// released, rewound, purged (the unused ones destroyed) or forgotten.
#include "oxVector.h"

class ceEntity;
class ceEntityPrototype;

class vplzEntityRecycler
{
public:
    explicit vplzEntityRecycler(ceEntityPrototype* prototype) : m_pPrototype(prototype) {}
    ~vplzEntityRecycler() = default;

    ceEntityPrototype* GetPrototype() const { return m_pPrototype; }
    // The entry at the cursor (created through the entity manager past the
    // list's end), marked in use; the cursor advances. Null when none is made.
    ceEntity* AcquireEntity();
    void ReleaseEntity(ceEntity* entity);
    void Rewind() { m_uCursor = 0; }
    // Destroys the entities not in use and empties the list; those in use stay
    // with their new owner.
    void Purge();
    // Empties the list without destroying anything.
    void Forget();
    u32 GetEntityCount() const { return (u32)m_vpEntities.size(); }
    bool IsInUse(u32 index) const { return index < m_vbInUse.size() && m_vbInUse[index] != 0; }

private:
    ceEntityPrototype* m_pPrototype = nullptr;
    u32 m_uCursor = 0;
    oxVector<ceEntity*> m_vpEntities;
    oxVector<u8> m_vbInUse;
};
