#pragma once
// The zone tool that fills one block with buildings: the block's outline
// segments become strips, the strips are cut into plots of the footprints of
// the zone's building groups (largest first), the entity selector picks a
// prototype for each slot of a plot, and a building preview stands, turned to
// its road, wherever the building fits. Each pass starts from the same random
// state, so the same outline gives the same buildings.
#include <memory>
#include <vector>

#include "mmPnt.h"
#include "oxVector.h"
#include "ssfPlanarPart.h"
#include "vplzBuildingStrip.h"
#include "vplzMultiLinesGroup.h"
#include "vplzOutlineSegment.h"
#include "vplzPlotRegistry.h"
#include "vplzZoneSurfaceDesc.h"
#include "vplzZoneTool.h"

class ceEntity;
class ceEntityPrototype;
class sclCollisionShape;
class stCoTransportLine;
class vplzCoBuildingMapZone;
class vplzEntitySelector;
class vplzPlacementBuilding;
class vplzRoadmapInteriorBase;

class vplzBuildingMapZone : public vplzZoneTool
{
public:
    // Segments whose direction lies within 10 degrees of the start one
    // continue its straight side.
    static constexpr f32 s_fStraightCosine = 0.98480775f;
    // The smallest key width a building group may have.
    static constexpr f32 s_fMinKey = 0.01f;

    explicit vplzBuildingMapZone(vplzCoBuildingMapZone* component);
    ~vplzBuildingMapZone() override;

    ssfESurfaceType GetType() const override { return ssfESurfaceType_BUILDINGMAP; }
    bool IsKind(s32 type) const override { return type == ssfESurfaceType_BUILDINGMAP || vplzZoneTool::IsKind(type); }
    // The main pass: the previews of the last pass go back, then strips,
    // plots and previews again from the outline (the stored one when set).
    // False when the registry's traversal roads are all refused, or when no
    // plot was cut in a block that is not a line road map's band. The
    // descriptor's outline source serves this pass only (it lives while its
    // road map generates); later passes fill the outline alone. A line road
    // map's band (the outline-source marker with a line outline source) whose
    // strips hold no valid building runs UpdateAlongOutline instead.
    bool Update(const oxVector<P3f>& outline) override;
    bool Clear() override;
    vplzCoZone* GetComponent() const override;
    // Kept as it is while "Draw Unplaced Building" is on.
    bool RemoveSurface(vplzPlacementSurface* surface) override;
    // The second pass: buildings along the outline's edges, each standing on
    // the right of its edge and moved onto a road whose network passes near
    // its front; the largest group first over the edge, the smaller ones in
    // what is left at both ends. An edge with an undefined end (a separator
    // point) carries none. False when no building stands valid, unless
    // "TurnToIntern" is on.
    virtual bool UpdateAlongOutline(const oxVector<P3f>& outline);

    // A zone plot's entity that is a building-map zone takes the plot's
    // descriptor and its inner points as stored outline; nothing otherwise.
    static void s_TakePlot(ceEntity* entity, const vplzZoneSurfaceDesc& descriptor, const oxVector<P3f>& inner);
    // After the plot's pass: the block's interior goes with its road map, the
    // zone keeps no pointer to it.
    static void s_DropPlotSource(ceEntity* entity);
    // The outline the zone plot surface hands on; used instead of the given one.
    void SetStoredOutline(const oxVector<P3f>& points) { m_vStoredOutline = points; }
    void SetDescriptor(const vplzZoneSurfaceDesc& descriptor) { m_Descriptor = descriptor; }
    const vplzZoneSurfaceDesc& GetDescriptor() const { return m_Descriptor; }

    // The index of the first segment of the straight run that the segment
    // start continues, walking back over segments within 10 degrees of it.
    static u32 FindStraightRun(const oxVector<vplzOutlineSegment>& segments, u32 start);
    // Buildings in the slots of a plot (whole key widths of its front): per
    // slot the picks are tried until one stands valid.
    void PlacePlotBuildings(const vplzBuildingPlot& plot, stCoTransportLine* road,
                            std::vector<sclCollisionShape*>& objects, f32 offsetLimit);
    // A preview of the prototype at the centre, turned to ahead, moved onto
    // its road; null when it cannot stand there.
    vplzPlacementSurface* PlaceBuildingAt(P3f centre, P3f ahead, const P2f& footprint, ceEntityPrototype* prototype,
                                          stCoTransportLine* road, const std::vector<sclCollisionShape*>& objects,
                                          f32 offsetLimit, f32 minZ, f32 maxZ);
    // The first prototype of the smallest group at least that size, at the position along the direction.
    vplzPlacementSurface* PlaceBuildingOfSize(const P3f& position, const P3f& direction, const P2f& size);
    // The prototype with its own footprint at the position along the direction.
    vplzPlacementSurface* PlaceBuildingOfPrototype(const P3f& position, const P3f& direction,
                                                   ceEntityPrototype* prototype);
    // The range [from, to] along the edge narrowed for the key: an object
    // (neither the zone's own nor a SURFACE one) met by the key-sized probe at
    // the edge start moves from forward to where it crosses the lane of the
    // key's depth (0.2 inside each border), one met at the edge end moves to
    // back; only inside the current range.
    void FindFreeRange(const P3f& start, const P3f& end, const P2f& dir, const P2f& perp, const P2f& key, f32& from,
                       f32& to) const;
    // The group's buildings side by side over the free part of [from, to]; the
    // range becomes the slots that hold one. False when none does.
    bool FillEdgeRange(const P3f& start, const P3f& end, const P2f& dir, const P2f& perp,
                       const vplzMultiLinesGroup* group, f32& from, f32& to);
    // A preview of the prototype centred at A, turned from A towards B, moved
    // back from the nearest network point met by its front or side corners;
    // null when no point lies within footprint area x 0.5 squared, when the
    // zone's shape rejects A, or when it cannot stand there.
    vplzPlacementSurface* PlaceBuilding(P3f a, P3f b, const P2f& footprint, ceEntityPrototype* prototype);
    // The height on the road shape at the point: a junction's own height, a
    // road line's plus the pavement height less the road height offset.
    static bool GroundOnRoad(const sclCollisionShape* hit, P3f& point);

    const oxVector<vplzBuildingStrip>& GetStrips() const { return m_vStrips; }
    const vplzPlotRegistry& GetPlotRegistry() const { return m_PlotRegistry; }
    const vplzMultiLinesGroup& GetTraversalGroup() const { return *m_pTraversalGroup; }
    // The zone's own shape: the outline of the last pass.
    ssfPlanarPart& GetShape() { return m_Shape; }
    // The groups the last pass cut plots for, largest first.
    const std::vector<vplzMultiLinesGroup>& GetPassGroups() const { return m_vGroups; }
    // The order in which the last pass built the strips (segment indices).
    const oxVector<u32>& GetStripOrder() const { return m_vOrder; }

private:
    // The start both passes share: the previews of the last pass given back,
    // the outline (the stored one when set) taken with its shape, the
    // parameters read again and the picks reset. False (result true) for an
    // outline of two points or fewer.
    bool StartPass(const oxVector<P3f>& given, oxVector<P3f>& outline, bool& result);
    // The groups of the parameters that have a usable key, largest first.
    void TakeGroups();
    // Every preview of the previous pass withdrawn and given back.
    void ReleasePreviews();
    // Some child is a building preview whose placement state is valid.
    bool HasValidBuilding() const;
    // Whether a road line may snap a building: with "TurnToIntern" only the
    // roads the selector holds.
    bool IsRoadAllowed(const sclCollisionShape* line) const;
    vplzEntitySelector* GetSelector() const;
    // The creation of one preview on the control points; null (given back) on failure.
    vplzPlacementSurface* MakePreview(const P3f& centre, const P3f& ahead, ceEntityPrototype* prototype);

    vplzZoneSurfaceDesc m_Descriptor;
    oxVector<P3f> m_vStoredOutline;
    oxVector<vplzBuildingStrip> m_vStrips;
    vplzPlotRegistry m_PlotRegistry;
    std::unique_ptr<vplzMultiLinesGroup> m_pTraversalGroup;
    vplzCoBuildingMapZone* m_pComponent = nullptr;
    std::vector<vplzMultiLinesGroup> m_vGroups;
    oxVector<u32> m_vOrder;
    ssfPlanarPart m_Shape;
};
