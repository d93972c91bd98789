#pragma once
// What fills one piece of a zone with buildings: the zone's categories with their limits and
// placed counts, the prototype picked for each plot (missing minimums first, then by priority
// and plot size), the entities, roads and outline of the piece, and the refreshes the zoning
// manager asks for while the player edits.
#include "mmPnt.h"
#include "oxTypes.h"
#include "oxVector.h"
#include "vplzResultList.h"

class ceEntity;
class ceEntityPrototype;
class oxRandom;
class ssfCoSurfacePosition;

class vplzEntitySelector
{
public:
    vplzEntitySelector() = default;
    virtual ~vplzEntitySelector() = default;

    // The zone of the selector was committed: a fresh selector is wanted for the next one.
    virtual void SetZoneDone() { m_bZoneDone = true; }
    bool IsZoneDone() const { return m_bZoneDone; }
    // Before destruction: the selector lets its zone go.
    virtual void Release() { m_bZoneDone = true; }

    bool Init() { return true; }
    vplzResultList& GetResults() { return m_Results; }
    const vplzResultList& GetResults() const { return m_Results; }
    void ClearResults() { m_Results.Clear(); }
    void SetPolygon(const oxVector<P3f>& polygon) { m_vPolygon = polygon; }
    const oxVector<P3f>& GetPolygon() const { return m_vPolygon; }

    // Road ids of the piece, each once.
    void AddRoad(s32 id);
    void RemoveRoad(s32 id);
    bool HasRoad(s32 id) const;
    // Zone entities of the piece, each once; null is ignored.
    void AddZoneEntity(ceEntity* entity);
    // A building created for the piece: a zone entity too, and counted once in the first
    // category that is not full and lists its prototype.
    void AddEntity(ceEntity* entity);
    const oxVector<ceEntity*>& GetCreatedEntities() const { return m_vpCreatedEntities; }
    const oxVector<ceEntity*>& GetZoneEntities() const { return m_vpZoneEntities; }

    // The company building: once found, the one kept; else an entity of the first prototype
    // of the category "Company" (never the default one) taken from the zoning manager's
    // recycler. Null without such a category or prototype.
    ceEntity* GetCompany();
    // The company building (enabled when it is not) gives its company to every building and
    // zone entity of the piece that can join one; nothing without a company building.
    void AssignCompany();

    // No category misses buildings; false for an empty list.
    bool IsComplete() const;
    // Over the categories with a minimum above 0: placed (each up to its minimum) and required.
    void GetCounts(u32& placed, u32& required) const;

    // Before each plot: eligibility is worked out again at the next pick and every category
    // chooses its candidates again.
    void ResetSelection();
    // The prototype of the eligible category of highest priority (the first listed of equal
    // ones; -1 is never picked) for the plot; while a category misses buildings, those without
    // a minimum are not eligible. Null when none is eligible or its pick finds nothing.
    ceEntityPrototype* PickPrototype(const P2f& plot, oxRandom* random);

    // The company building alone (the piece's outline as its outline) when there is one, else
    // every zone entity with a surface position component (each its own outline again).
    virtual void RefreshEntities(bool preview);
    // The entity's expand operation grows again (its preview flag the preview's) with the zone's
    // expand sources and the placed objects around it, its outline set (the piece's with
    // usePolygon); its layouts refreshed (preview: only while carpets are previewed, without
    // furniture unless "Preview Furnitures" is on); its shape registered again when enabled, the
    // ground under it levelled and its surface queued with the placement manager, which is told
    // the entity changed. Its surface position component, or null.
    ssfCoSurfacePosition* UpdateEntity(ceEntity* entity, bool preview, bool usePolygon);

private:
    static constexpr u32 k_uNoRemaining = 0xFFFFFFFFu;

    bool m_bZoneDone = false;

    oxVector<P3f> m_vPolygon;
    vplzResultList m_Results;
    oxVector<ceEntity*> m_vpCreatedEntities;
    ceEntity* m_pCompany = nullptr;
    oxVector<s32> m_viRoads;
    oxVector<ceEntity*> m_vpZoneEntities;
    u32 m_uMaxRemaining = k_uNoRemaining;
    oxVector<u32> m_vuEligible;
};
