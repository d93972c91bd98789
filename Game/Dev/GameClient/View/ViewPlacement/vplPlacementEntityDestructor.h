#pragma once
// The list of entities a placement removes from the city when it is placed, and
// the questions the tools ask about an entity they overlap: may it be destroyed,
// does it stop the placement, what does removing it cost, which entity stands
// for a collision shape, and how it leaves the city.
#include "oxTypes.h"
#include "oxVector.h"

class ceEntity;
class sclCollisionShape;
class ssfSurface;

class vplPlacementEntityDestructor
{
public:
    virtual ~vplPlacementEntityDestructor() = default;

    // Adds the entity once; null is ignored.
    virtual void AddEntity(ceEntity* entity);
    void ClearEntities() { m_vpEntities.clear(); }
    const oxVector<ceEntity*>& GetEntities() const { return m_vpEntities; }

    // False for null or flagged entities, levels, transport junctions, members of
    // a company that has a head entity and entities being destroyed; else true.
    virtual bool CanDestroy(ceEntity* entity) const;
    // Whether the entity stops a placement over it: never in free-build mode or
    // without construction state, else when its construction is not destroyable.
    virtual bool IsBlocking(ceEntity* entity) const;
    // For a company's head (an entity with a company component), each member's
    // destruction cost (through this operation, so a subclass prices members too);
    // plus the cost the entity's placement tool gives when its PLACEMENT section
    // names one, else its CONDITIONS DestructionCost. An entity met again while
    // its own cost is summed (a company cycle of a damaged save) costs nothing
    // more, logged once per question.
    virtual f64 GetDestructionCost(ceEntity* entity) const;
    // The entity to destroy for a shape: null for forest, junction and terrain
    // border shapes and for flagged entities, the company head for its members.
    ceEntity* ResolveTarget(const sclCollisionShape* shape) const;
    // The entity to destroy for a surface: null for placement previews (zone plot,
    // building and road previews), for a surface without entity and for a flagged
    // entity; the company head for its members.
    ceEntity* ResolveTarget(const ssfSurface* surface) const;
    // A transport line is queued for removal by the transport manager, a junction
    // is left alone, any other entity is deleted through a type-0 simulation message.
    virtual void Destroy(ceEntity* entity) const;

    // The head entity of the entity's company (its company component's entity), or null.
    static ceEntity* s_GetCompanyHead(ceEntity* entity);
    // The view state manager's free-build flag (false without the manager).
    static bool s_IsFreeBuild();

    // Every listed entity that may be destroyed is destroyed, in order; then the
    // list is emptied.
    void DestroyEntities();

private:
    f64 GetOwnCost(ceEntity* entity) const;
    // The head entity for an entity, or the entity itself; null for null or flagged.
    static ceEntity* TargetOf(ceEntity* entity);

    oxVector<ceEntity*> m_vpEntities;
    // The entities whose cost is being summed, outermost first.
    mutable oxVector<ceEntity*> m_vpCosting;
    mutable bool m_bCycleLogged = false;
};

// Destroys and frees a destructor made with OX_NEW; the deleter of a shared pointer holding one.
void vplDeleteEntityDestructor(vplPlacementEntityDestructor* destructor);
