#pragma once
// The interior of one block of a road map: rings inset from the roads that
// surround the block by five kinds of road distance, a loop of internal roads
// with a child interior for the block it encloses when the block is deep
// enough, the traversal slots along that loop, and the zone surfaces the block
// becomes. Each outline road gets a road-distance record; the rings are
// computed on a one-face planar mesh whose edges carry those records.
#include <functional>

#include "mmPnt.h"
#include "oxTypes.h"
#include "oxVector.h"
#include "ssfPlanarMesh.h"
#include "vplzElementStamper.h"
#include "vplzMeshDivider.h"
#include "vplzRoadmap.h"

class ceEntityPrototype;
class ssfPlanarMeshFactory;
class vplzRoad;
class vplzRoadDistance;
class vplzRoadDistanceRing;
class vplzRoadmapInterior;
class vplzRoadsFilter;
class vplzEntitySelector;
class vplzOutlineSegment;
class vplzZoneSurface;
class vplzZoneTool;
class vplzZoningFactory;

// Where buildings along an internal ring road may be crossed by a traversal road.
class vplzTraversalSlot
{
public:
    virtual ~vplzTraversalSlot() = default;

    f32 m_fRoadWidth = 0.0f;
    f32 m_fStripDepth = 0.0f;
    P2f m_Start{0.0f, 0.0f};
    P2f m_End{0.0f, 0.0f};
    vplzRoad* m_pRingRoad = nullptr;
    vplzRoad* m_pFacingRoad = nullptr;
    // Moved onto where an inner block's traversal road ends: its plot keeps
    // that place instead of sliding along the strip to the nearest plot side.
    bool m_bSettled = false;
};

// The interior's divider: for every face edge whose record has a road, the
// line of that road moved inwards by the edge's road distance. It never
// chooses a ray to split along.
class vplzRoadDistanceDivider : public vplzCornerDivider
{
public:
    void CollectCandidates(oxVector<vplzCornerRay>& candidates) override;
    bool AcceptHit(const ssfPlanarHit& /*hit*/) override { return true; }
    s32 ChooseCandidate(const oxVector<vplzCornerRay>& /*candidates*/) override { return -1; }
    // Runs the roads filter, when one is set, over the face's edges.
    bool ApplyFilter();

    vplzERoadDistanceType m_eType = vplzERoadDistanceType_EXTERN_OUTLINE;
    vplzRoadmapInterior* m_pInterior = nullptr;
    vplzRoadsFilter* m_pRoadsFilter = nullptr;
    s32 m_iSideMode = 0;
};

// What the building-map zone reads of the outline it fills: road width and
// prototype, building depth, traversal slots and roads, the child, and the
// outline as segments.
class vplzRoadmapInteriorBase
{
public:
    virtual ~vplzRoadmapInteriorBase() = default;
    virtual f32 GetRoadWidth() const = 0;
    virtual ceEntityPrototype* GetRoadPrototype() const = 0;
    virtual f32 GetBuildingDepth() const = 0;
    // facing: the road the traversal road runs to, or null for the nearest one met forwards.
    virtual bool AddTraversalRoad(const P2f& start, const P2f& direction, vplzRoad* road, vplzRoad* facing) = 0;
    virtual const oxVector<vplzTraversalSlot>& GetTraversalSlots() const = 0;
    virtual vplzRoadmapInterior* GetChild() const = 0;
    // Appends one kind-1 segment per point of the outer ring (point i to the
    // next, with point i's road) and, with a child, one per point of the
    // inner ring the same way.
    virtual void CollectOutlineSegments(oxVector<vplzOutlineSegment>& segments) const;
    virtual void GetInnerRing(oxVector<P3f>& points, oxVector<vplzRoad*>& roads) const = 0;
    virtual void GetOuterRing(oxVector<P3f>& points, oxVector<vplzRoad*>& roads) const = 0;
};

class vplzRoadmapInterior : public vplzRoadmapInteriorBase
{
public:
    static constexpr u32 s_uMaxDepth = 5;
    static constexpr f32 s_fCornerRadius = 15.0f;
    static constexpr f32 s_fCornerAngle = 0.7853982f;
    // How far from a corner of the ring, in road widths, a traversal road may
    // meet the ring road: nearer, the ring road between the corner and the
    // junction is too short for the two.
    static constexpr f32 s_fCornerReach = 1.25f;
    // How near, in road widths, two junctions of traversal roads may lie on
    // one road unless they are one (each takes about half the crossing road's
    // width and its pavement of the road it meets).
    static constexpr f32 s_fJunctionReach = 1.4f;
    // Two junction points nearer than this are one.
    static constexpr f32 s_fCoincident = 0.5f;

    // Elements come from that factory, else from the zoning manager's, else
    // from the heap; mesh elements from that factory, else the surface
    // manager's.
    explicit vplzRoadmapInterior(vplzZoningFactory* factory = nullptr, ssfPlanarMeshFactory* meshFactory = nullptr);
    // Gives back what Clear has not.
    ~vplzRoadmapInterior() override;

    f32 GetRoadWidth() const override { return m_fRoadWidthCopy; }
    ceEntityPrototype* GetRoadPrototype() const override { return m_pRoadPrototype; }
    // Once for buildings on one side of a road, twice for both sides.
    f32 GetBuildingDepth() const override { return m_iSideMode != 0 ? m_fBuildingDepth : 2.0f * m_fBuildingDepth; }
    const oxVector<vplzTraversalSlot>& GetTraversalSlots() const override { return m_vTraversalSlots; }
    // Run by PlaceTraversalSlots: the block inside has laid its traversal roads
    // to the ring roads by then (its zones are filled while it is built). A slot whose road would meet
    // the ring road closer than the junction reach to where one of
    // those ends would leave the ring road between the two junctions too short
    // for either: the slot moves along its ring road onto that end, so that the
    // two roads cross the ring as one; a second slot near an end already taken
    // is dropped.
    // The slots as they stand after.
    const oxVector<vplzTraversalSlot>& SettleTraversalSlots();
    // Whether a traversal road may meet the road at that point: far enough
    // from the road's ends, which are corners of the ring, and, on this
    // interior's ring road, from where the inner block's traversal roads end
    // (unless it meets one of them there).
    bool LeavesRoomForJunction(const vplzRoad* road, const P2f& at, bool ring) const;
    vplzRoadmapInterior* GetChild() const override { return m_pChild; }
    // A traversal road from where the line through start, backwards along
    // direction, meets road to where that line meets the facing road (either
    // way along it); without a facing road, or when the line misses it, to the
    // nearest outline road met forwards. A start within s_fCoincident of
    // where an inner block's traversal road ends moves onto that end. Not
    // made (false, nothing announced) when it would run shorter than the
    // junction reach, or meet a road where LeavesRoomForJunction says no, or
    // lie nearer than the junction reach to one of this interior's traversal
    // roads on the same road at either end. Kept when the zone gives it a
    // valid zone road, else announced as removed and given back.
    bool AddTraversalRoad(const P2f& start, const P2f& direction, vplzRoad* road, vplzRoad* facing) override;
    // The building line, edges last to first along the ring roads; the road
    // edge ring forward along the outline roads. Both with separators.
    void GetInnerRing(oxVector<P3f>& points, oxVector<vplzRoad*>& roads) const override;
    void GetOuterRing(oxVector<P3f>& points, oxVector<vplzRoad*>& roads) const override;
    // The entities of the zone surfaces the zone took go to the selector.
    void AttachSelector(vplzEntitySelector* selector) const;
    const oxVector<vplzRoad*>& GetTraversalRoads() const { return m_vTraversalRoads; }

    void SetRoadCreatedCallback(const std::function<void(vplzRoad*)>& callback) { m_RoadCreated = callback; }
    void SetZoneSurfaceCreatedCallback(const std::function<void(vplzZoneSurface*)>& callback)
    {
        m_ZoneSurfaceCreated = callback;
    }
    // Both callbacks emptied, in the children too: nothing is announced after.
    void DropCallbacks()
    {
        m_RoadCreated = nullptr;
        m_ZoneSurfaceCreated = nullptr;
        if (m_pChild)
            m_pChild->DropCallbacks();
    }

    // The road map's entry: one outline point per run of edges of the face
    // that carry the same road, at the start of its first edge.
    bool BuildFromFace(const vplzRoadmapZoneParams* params, ssfPlanarFace* face, ssfPlanarMesh* mesh, u32 depth,
                       f32 tolerance, ssfPlanarMeshListener* chained);
    // One road per outline point: the road of the edge that starts there.
    bool BuildFromRoads(const vplzRoadmapZoneParams* params, const oxVector<P2f>& points, f32 tolerance,
                        const oxVector<vplzRoad*>& roads, u32 depth);
    // Rings, internal roads and zone surfaces of the outline; false past the
    // depth limit (reported once, nothing touched) or when the zone takes no
    // zone surface (everything made is given back).
    bool Compute(const vplzRoadmapZoneParams* params, const oxVector<P2f>& points, f32 tolerance, u32 depth,
                 ssfPlanarMeshListener* visitor);
    // Every ring, record, ring and traversal road and zone surface back.
    void Clear();
    // Everything back, the kept layout and the children included, with nothing
    // announced and the zones that took the blocks left as they are: the zone
    // keeps the roads and plots it was told of for its commit.
    void Release();

    void ReadParameters(const vplzRoadmapZoneParams* params);
    bool BuildRing(const oxVector<P2f>& points, f32 tolerance, vplzERoadDistanceType type,
                   ssfPlanarMeshListener* visitor);
    bool FinishRing(vplzERoadDistanceType type);

    // The outline inset edge by edge by the distances (edge i from point i to
    // i + 1, clockwise outline), each loop's corners passed; out gets the
    // clockwise loop inside the outline with the smallest signed area. False,
    // out empty, without one: a counter-clockwise loop is never used.
    static bool InsetLoop(const oxVector<P2f>& outline, const oxVector<f32>& distances, oxVector<P2f>& out);
    // How far the ring of that type stays from the record's road; the
    // internal road width without a record.
    f32 GetRoadDistance(vplzERoadDistanceType type, s32 sideMode, const vplzRoadDistance* record) const;
    // The record whose road, met from the point along the direction, has its
    // middle nearest to the point; the first of equals; null when none is met.
    vplzRoadDistance* FindNearestCrossingRoad(const P2f& point, const P2f& direction, P2f* hit = nullptr) const;
    // The ordering of candidate indices by the band of their values: at or
    // above high first, then from low, then below low, each in index order.
    static bool CompareByDistanceBand(const f32* values, u32 i, u32 j, f32 low, f32 high);

    // Internal roads: for each filter type of each pass and both side modes,
    // the internal ring and the building line are built, one road per run of
    // the ring and one short ring road per ring edge; pass 0 takes a layout
    // whose every ring road is valid, pass 1 one with a valid run road, later
    // passes none. A kept layout hands the loop to a child interior; true once
    // the child succeeds. anyValid tells whether the last layout had a valid
    // run road.
    bool TryInternalRoads(const vplzRoadmapZoneParams* params, const oxVector<P2f>& points, f32 tolerance, u32 depth,
                          ssfPlanarMeshListener* visitor, bool& anyValid);
    // The zone surface of a block with internal roads: the ring along the
    // road edges, with the road centre lines as inner ring.
    void AddMainZoneSurface();
    // The zone's dependencies on what a kept layout made: one of the
    // traversal roads, all of the internal roads.
    void AddPlacementDependencies();
    // Places along the internal ring where traversal roads may cross the
    // building strips: the road length is shared out at the traversal spacing,
    // long edges first, and each cut gets a slot reaching to its neighbours;
    // then the slots settle on the inner block's roads.
    void PlaceTraversalSlots();
    // Announces the ring, internal and traversal roads as removed and gives them back.
    void RetireRoads();
    // Every road of the list back (with its zone road when asked), list emptied.
    void DestroyRoads(oxVector<vplzRoad*>& roads, bool withSurfaces);
    void DeleteChild();
    // In place of the zoning manager's roads filters (the first of a type is used).
    void SetRoadsFilters(const oxVector<vplzRoadsFilter*>& filters) { m_vpFilters = filters; }
    static f32 GetRoadLength(const vplzRoad* road);
    const oxVector<vplzRoad*>& GetRingRoads() const { return m_vRingRoads; }
    const oxVector<vplzRoad*>& GetInternRoads() const { return m_vInternRoads; }
    s32 GetSideMode() const { return m_iSideMode; }

    const vplzRoadDistanceRing* GetRing(vplzERoadDistanceType type) const
    {
        return type < vplzERoadDistanceType_COUNT ? m_apRings[type] : nullptr;
    }
    const oxVector<vplzRoadDistance*>& GetRoadDistances() const { return m_vRoadDistances; }
    const oxVector<vplzZoneSurface*>& GetZoneSurfaces() const { return m_vZoneSurfaces; }
    const oxVector<P2f>& GetOutline2D() const { return m_vOutline2D; }
    const oxVector<P3f>& GetOutline3D() const { return m_vOutline3D; }
    vplzRoadDistanceDivider& GetDivider() { return m_Divider; }
    // Stamps the records onto the edges of the ring mesh, in outline order.
    ssfPlanarMeshListener* GetStamper() { return &m_Visitor; }
    u32 GetDepth() const { return m_uDepth; }

    vplzZoneTool* m_pOwner = nullptr;
    s32 m_iSideMode = 0;
    f32 m_fBuildingDepth = 60.0f;
    f32 m_fBuildingWidth = 0.0f;
    f32 m_fRoadExtension = 2.5f;
    f32 m_fRoadWidth = 20.0f;
    f32 m_fTraversalSpacing = 300.0f;
    f32 m_fRoadmapDepth = 30.0f;
    f32 m_fRoadWidthCopy = 20.0f;
    ceEntityPrototype* m_pRoadPrototype = nullptr;
    oxVector<oxVector<u32>> m_vvFilterPasses;

private:
    vplzRoadmapElement* TakeElement(s32 kind);
    // The ring of the first face cut along every offset line of the divider.
    bool FinishConvexRing(vplzERoadDistanceType type);
    static bool UseConvexClipping();
    void GiveElement(vplzRoadmapElement* element);
    void DestroyRing(vplzERoadDistanceType type);
    void ReleaseZoneSurfaces();
    vplzRoadsFilter* FindRoadsFilter(u32 type) const;
    vplzRoad* MakeRoad();
    void Announce(vplzRoad* road, bool removing);
    bool AnnounceZoneSurfaces();

    vplzZoningFactory* m_pFactory = nullptr;
    u32 m_uDepth = 0;
    oxVector<P2f> m_vOutline2D;
    oxVector<P3f> m_vOutline3D;
    vplzChainedElementStamper m_Visitor;
    vplzRoadDistanceRing* m_apRings[vplzERoadDistanceType_COUNT] = {};
    vplzRoadDistanceDivider m_Divider;
    ssfPlanarMesh m_Mesh;
    oxVector<vplzRoadDistance*> m_vRoadDistances;
    vplzElementStamper::Table m_vEdgeTable;
    std::function<void(vplzRoad*)> m_RoadCreated;
    oxVector<vplzRoad*> m_vInternRoads;
    oxVector<vplzRoad*> m_vRingRoads;
    vplzRoadmapInterior* m_pChild = nullptr;
    std::function<void(vplzZoneSurface*)> m_ZoneSurfaceCreated;
    oxVector<vplzZoneSurface*> m_vZoneSurfaces;
    oxVector<vplzTraversalSlot> m_vTraversalSlots;
    oxVector<vplzRoad*> m_vTraversalRoads;
    oxVector<vplzRoadsFilter*> m_vpFilters;
};
