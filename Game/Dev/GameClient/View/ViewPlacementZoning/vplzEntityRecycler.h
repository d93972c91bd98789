#pragma once
// The preview entities of one prototype, reused from one zone preview to the
// next: handed out in creation order from the last rewind, created when the
// list runs out, released, rewound, flushed (the unused ones destroyed) or
// cleared.
#include "oxVector.h"

class ceEntity;
class ceEntityPrototype;

class vplzEntityRecycler
{
public:
    explicit vplzEntityRecycler(ceEntityPrototype* prototype) : m_pPrototype(prototype) {}
    virtual ~vplzEntityRecycler() = default;

    ceEntityPrototype* GetPrototype() const { return m_pPrototype; }
    // The entry at the cursor (created through the entity manager past the
    // list's end), marked in use; the cursor advances. Null when none is made.
    ceEntity* Take();
    // Clears the in-use flag of every entry holding the entity.
    void Release(ceEntity* entity);
    // Drops every entry holding the entity, which stays in the world, no
    // longer the recycler's (a committed preview is never handed out again).
    void Detach(ceEntity* entity);
    void Rewind() { m_uNext = 0; }
    // Destroys the entities not in use and empties the list; those in use stay
    // in the world, no longer the recycler's.
    void Flush();
    // Empties the list without destroying anything.
    void Clear();
    u32 GetEntityCount() const { return (u32)m_vpEntities.size(); }
    ceEntity* GetEntity(u32 index) const { return index < m_vpEntities.size() ? m_vpEntities[index] : nullptr; }
    bool IsInUse(u32 index) const { return index < m_vbInUse.size() && m_vbInUse[index]; }
    // Whether one of the recyclers has the entity out as a preview in use.
    static bool s_IsPreviewInUse(const oxVector<vplzEntityRecycler*>& recyclers, const ceEntity* entity);

private:
    u32 m_uNext = 0;
    oxVector<bool> m_vbInUse;
    ceEntityPrototype* m_pPrototype = nullptr;
    oxVector<ceEntity*> m_vpEntities;
};
