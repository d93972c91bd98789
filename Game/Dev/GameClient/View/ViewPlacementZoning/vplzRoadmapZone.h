#pragma once
// The tool of a road-map zone: every pass it throws away the previous previews,
// lets a road map of the zone's type fill the outline with roads, blocks and
// interiors, turns each road into a zone road and each block into a zone plot,
// and fills the component's feedback list with the slope, size and selection
// checks of the pass.
#include <vector>

#include "mmPnt.h"
#include "oxVector.h"
#include "vplzZoneTool.h"

class ceEntityPrototype;
class stCoTransportLine;
class vplzCoRoadmapZone;
class vplzEntitySelector;
class vplzPlacementRoad;
class vplzRoad;
class vplzRoadmap;
class vplzRoadmapInterior;
class vplzZoneSurface;

// What the road map reported to the zone in its last pass.
struct vplzRoadmapZonePass
{
    u32 m_auRoads[5] = {0, 0, 0, 0, 0}; // calls by place type (ADDING .. REMOVING)
    u32 m_uZoneSurfaces = 0;
    u32 m_uInteriors = 0;
};

class vplzRoadmapZone : public vplzZoneTool
{
public:
    // The distance within which an outline point of a radial or line road map
    // takes its height from the network road it touches.
    static constexpr f32 s_fNetworkHeightDistance = 1.0f;

    explicit vplzRoadmapZone(vplzCoRoadmapZone* component) : m_pComponent(component) {}
    // The previews must already be given back by Clear or Finish.
    ~vplzRoadmapZone() override;

    ssfESurfaceType GetType() const override { return ssfESurfaceType_ROADMAP; }
    bool IsKind(s32 type) const override { return type == ssfESurfaceType_ROADMAP || vplzZoneTool::IsKind(type); }

    // One zone pass over the player's outline; false when the zone cannot be
    // placed as it stands (its previews and feedbacks stay for the player).
    bool Update(const oxVector<P3f>& outline) override;
    // The testing roads and every child withdrawn and given back, the outline emptied.
    bool Clear() override;
    vplzCoZone* GetComponent() const override;
    // Whether outline point index lies on a road end touching the network.
    bool IsPointSnapped(u32 index) const override;

    // The road map's callbacks; roadmap is the map being generated.
    void OnRoad(vplzRoad* road, vplzRoadmap* roadmap);
    void OnZoneSurface(vplzZoneSurface* surface, vplzRoadmap* roadmap);
    void OnInterior(vplzEntitySelector* selector, vplzRoadmapInterior* interior, vplzRoadmap* roadmap);

    // A new zone road through start, end and the inner points, made a child;
    // null (nothing kept) when it cannot be built. Without prototype the
    // zone's "InternRoad".
    vplzPlacementRoad* CreateZoneRoad(const P3f& start, const P3f& end, const oxVector<P3f>& inner, u8 flag,
                                      ceEntityPrototype* prototype);
    // A zone road standing for that built network road, made a child; null for null.
    vplzPlacementRoad* CreateZoneRoadFromEntity(stCoTransportLine* line);
    // The ground point under p; next to a network road it takes that road's height.
    P3f ToWorld(vplzRoadmap* roadmap, const P2f& p) const;
    // The polygon's area less the footprints of the collision shapes lying wholly
    // inside it, never below 0.
    static f32 ComputeUsableArea(const oxVector<P2f>& polygon);
    // A slope feedback at the middle of every pair of points, neighbours or
    // not, steeper than the zone's InteriorMaxSlope (off at 0 or below); how many.
    u32 CheckOutlineSlope(const oxVector<P3f>& points);
    // The outline points stored again (the polygon rebuilt from them); true.
    bool StoreOutline();

    // The zone roads of the TESTING roads of the running pass (not children).
    const oxVector<vplzPlacementRoad*>& GetTestingRoads() const { return m_vpTesting; }
    const vplzRoadmapZonePass& GetLastPass() const { return m_LastPass; }

private:
    // Every child withdrawn and given back.
    void DropChildren();
    // Every testing zone road that did not become a child withdrawn and given back.
    void DropTestingRoads();
    // Withdrawn, cleared and given back; the pointer becomes null.
    static void GiveBack(vplzPlacementRoad*& road);

    std::vector<bool> m_vbOnRoad;
    vplzCoRoadmapZone* m_pComponent = nullptr;
    vplzRoadmap* m_pCurrentRoadmap = nullptr;
    oxVector<vplzPlacementRoad*> m_vpTesting;
    vplzRoadmapZonePass m_LastPass;
};
