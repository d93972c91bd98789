#pragma once
// The service hub of the zoning tools: the zone being placed with the entity
// selectors that fill it, pools of preview entities per prototype, the road
// filters, the zoning feedback definitions, the tag rules of "PlacementTags"
// in "Data/Config/PlacementRules.cfg", and the debug switches the zoning
// classes read.
#include <memory>
#include <utility>

#include "ceComponentManager.h"
#include "cmManagerInstance.h"
#include "mmPnt.h"
#include "oxSignalsFwd.h"
#include "oxString.h"
#include "oxVector.h"
#include "vplzRoadmap.h"
#include "vplzRoadsFilter.h"

struct cbSettingTable;
class ceComponent;
class ceEntity;
class ceEntityPrototype;
class ctTagContainer;
class oxXMLElement;
class scnFeedback;
class scnFeedbackDefinition;
class ssfSurface;
class ssfSurfaceWorkMemory;
class vplPlacementState;
class vplzCoZone;
class vplzEntityRecycler;
class vplzEntitySelector;
class vplzZone;
class vplzZoningFactory;

class vplzZoningManager : public ceComponentManager, public cmManagerInstance<vplzZoningManager>
{
public:
    static constexpr const char* s_szInstanceName = "vplzZoningManager";
    static constexpr const char* s_szInstanceModule = "VIEWPLACEMENTZONING";
    static constexpr const char* s_szRulesFile = "Data/Config/PlacementRules.cfg";

    enum : u32
    {
        // Entries indexed by the standard feedback values; the debug record follows.
        E_FEEDBACK_COUNT = 61,
        E_ROAD_COLLISION = 7,
        E_ZONING_NOTREACHED = 21,
        // Sent when an applied network computation changed the city.
        E_NOTIFY_NETWORK_APPLIED = 31,
        // The zone kind whose end of placement and grid shape the manager handles.
        E_ZONE_KIND_PLACED = 1,
        // The zone kind whose shape stays out of the collision grid.
        E_ZONE_KIND_NO_GRID = 9,
    };

    vplzZoningManager(); // name "vplzZoningManager"
    ~vplzZoningManager() override;

    CM_DECLARE_MANAGER_PROPERTIES(vplzZoningManager)
    // "Render/Surface/Preview", the preview carpet switch read at Ignite.
    static cbSettingTable s_GetSettings();

    bool Init() override;
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;
    // Only the GAME scene frees the pools and selectors.
    bool Reset(s32 sceneType) override;
    bool Exit() override;
    // Type 31: every selector refreshed without carpet.
    void OnNotify(s32 type, s32 param, void* data) override;
    void OnComponentAdded(ceEntity* entity, ceComponent* component) override;
    void OnComponentRemoved(ceEntity* entity, ceComponent* component) override;

    // The "PlacementTags" element of a placement rules document: the two tag
    // lists (their defaults when absent) and the additional tag rules; without
    // the element the lists are empty and there is no rule.
    void ReadPlacementTags(const oxXMLElement* root);
    // Every rule whose find tags the container all holds adds its missing tags.
    void ApplyAdditionalTags(ctTagContainer& container) const;
    u32 GetTagRuleCount() const { return (u32)m_vTagRules.size(); }

    vplzZoningFactory* GetZoningFactory() const { return m_pFactory.get(); }
    ssfSurfaceWorkMemory* GetSurfacePools() const { return m_pSurfacePools.get(); }
    // The surface manager's callback: every followed surface position recomputes
    // its surface at its next update.
    void MarkSurfacesStale();
    bool HasSurfaceCallback() const;
    const oxString* GetUnoptionalTags() const { return &m_UnoptionalTags; }
    const oxString* GetOptionalTags() const { return &m_OptionalTags; }

    // False when a surface is already being edited (or for null); else that one
    // is, and the zone placement is active.
    bool SetEditedSurface(ssfSurface* surface);
    // Only the surface being edited lets the slot go; the edit state goes with
    // it: the zone placement is no longer active and the placement manager's
    // snap height is 0 again.
    void ReleaseEditedSurface(ssfSurface* surface);
    ssfSurface* GetEditedSurface() const { return m_pEditedSurface; }
    // The component's zone is the current zone and the zone placement is active.
    bool IsActiveZone(const vplzCoZone* zone) const;
    void SetActiveZone(bool active) { m_bActiveZone = active; }
    bool IsZonePlacementActive() const { return m_bActiveZone; }
    // False when a zone is already current; else the zone becomes current and
    // its placement active.
    bool SetCurrentZone(vplzZone* zone);
    vplzZone* GetCurrentZone() const { return m_pCurrentZone; }
    bool HidesInvalidRoads(const vplzZone* zone) const { return zone && zone == m_pCurrentZone && m_bHideInvalidRoads; }
    // For the current zone: no zone, no active placement, the pools rewound, the
    // placement's pending shapes emptied.
    void EndZone(vplzZone* zone);
    // Releases every selector, then ends the current zone.
    void ResetPlacement();
    // The last selector, or a new one when there is none or, with newIfDone, when the last one's
    // zone was committed or its categories are complete.
    vplzEntitySelector* GetEntitySelector(bool newIfDone);
    u32 GetEntitySelectorCount() const { return (u32)m_vpSelectors.size(); }
    // False only for the current zone when its one selector still misses a category minimum
    // (a selector with no categories misses nothing).
    bool IsZoneReached(const vplzZone* zone) const;
    // (placed, required) of that selector when it misses buildings; (0, 0) otherwise.
    void GetUnreached(const vplzZone* zone, P2s32& out) const;
    // For the current zone, unless carpet is asked while "Preview Carpet" is off.
    void RefreshSelectors(const vplzZone* zone, bool carpet);
    // For the current zone: an unfinished only selector makes the state
    // incomplete with a not-reached warning; then a PLACEMENT section of the
    // zone entity's own prototype that asks for a ground or a layer is checked
    // by the zone.
    void CheckZone(vplzCoZone* zone, vplPlacementState& state);
    // A new road map of that type; null for any other value.
    vplzRoadmap* CreateRoadmap(s32 type) const;
    void DestroyRoadmap(vplzRoadmap* roadmap) const;
    vplzRoadsFilter* FindRoadFilter(vplzERoadsFilterType type) const;
    // An instance of the stored definition at that value at (0, 0, 0); null without one.
    scnFeedback* CreateFeedback(u32 value) const;
    scnFeedback* CreateDebugFeedback(const P3f& position) const;
    const scnFeedbackDefinition* GetFeedbackDefinition(u32 index) const;

    vplzEntityRecycler* GetEntityPool(ceEntityPrototype* prototype);
    u32 GetEntityPoolCount() const { return (u32)m_vpPools.size(); }
    const oxVector<vplzEntityRecycler*>& GetEntityPools() const { return m_vpPools; }
    // Whether one of the recyclers has the entity out as a preview in use.
    bool IsPreviewInUse(const ceEntity* entity) const;
    ceEntity* TakeEntity(ceEntityPrototype* prototype);
    void ReleaseEntity(ceEntity* entity);
    // The entity leaves its prototype's recycler for good (it became the city's).
    void KeepEntity(ceEntity* entity);
    void RewindEntityPools();
    // Every recycler none of whose entities is in use starts again from its first entity.
    void RewindIdleEntityPools();
    void PurgeEntityPools();
    const oxVector<ceComponent*>& GetSurfaceComponents() const { return m_vpSurfaces; }

    bool IsPreviewCarpet() const { return m_bPreviewCarpet; }
    void SetPreviewCarpet(bool on) { m_bPreviewCarpet = on; }
    bool IsUseConvexClipping() const { return m_bUseConvexClipping; }
    void SetUseConvexClipping(bool on) { m_bUseConvexClipping = on; }
    // "Preview Furnitures": a carpet preview shows the furniture of the zone's layouts too.
    bool IsPreviewFurnitures() const { return m_bPreviewFurnitures; }
    void SetPreviewFurnitures(bool on) { m_bPreviewFurnitures = on; }
    // "Use Section Collision Range": a joined zone road collides only along the
    // sections of its last road.
    bool IsUseSectionCollisionRange() const { return m_bUseSectionCollisionRange; }
    void SetUseSectionCollisionRange(bool on) { m_bUseSectionCollisionRange = on; }
    // The building-map zone's debug switches.
    bool IsDrawUnplacedBuilding() const { return m_bDrawUnplacedBuilding; }
    void SetDrawUnplacedBuilding(bool on) { m_bDrawUnplacedBuilding = on; }
    bool IsUseFakeGauges() const { return m_bUseFakeGauges; }
    void SetUseFakeGauges(bool on) { m_bUseFakeGauges = on; }
    bool IsDrawZoneLimitsDebug() const { return m_bDrawZoneLimitsDebug; }
    void SetDrawZoneLimitsDebug(bool on) { m_bDrawZoneLimitsDebug = on; }
    bool IsDrawZoneDebug() const { return m_bDrawZoneDebug; }
    bool IsDrawBuildingDebug() const { return m_bDrawBuildingDebug; }
    void SetDrawBuildingDebug(bool on) { m_bDrawBuildingDebug = on; }

private:
    void ForgetPools();
    void DisconnectSurfaceCallback();
    void ReleaseSelectors();

    bool m_bDrawUnplacedBuilding = false;
    bool m_bUseFakeGauges = false;
    bool m_bDrawZoneLimitsDebug = false;
    bool m_bDrawZoneDebug = false;
    bool m_bDrawBuildingDebug = false;
    bool m_bHideInvalidRoads = true;
    bool m_bUseSectionCollisionRange = true;
    bool m_bPreviewFurnitures = false;
    bool m_bUseConvexClipping = false;
    oxVector<ceComponent*> m_vpSurfaces;
    oxVector<std::pair<std::unique_ptr<ctTagContainer>, std::unique_ptr<ctTagContainer>>> m_vTagRules;
    oxVector<vplzEntityRecycler*> m_vpPools;
    vplzZone* m_pCurrentZone = nullptr;
    ssfSurface* m_pEditedSurface = nullptr;
    bool m_bActiveZone = false;
    oxVector<scnFeedbackDefinition*> m_vpFeedbacks;
    oxVector<vplzEntitySelector*> m_vpSelectors;
    oxVector<vplzRoadsFilter*> m_vpRoadFilters;
    std::unique_ptr<ssfSurfaceWorkMemory> m_pSurfacePools;
    std::unique_ptr<vplzZoningFactory> m_pFactory;
    std::unique_ptr<boost::signals2::scoped_connection> m_pSurfaceCallback;
    scnFeedbackDefinition* m_pRoadCollisionFeedback = nullptr;
    bool m_bPreviewCarpet = false;
    oxString m_UnoptionalTags;
    oxString m_OptionalTags;
};
