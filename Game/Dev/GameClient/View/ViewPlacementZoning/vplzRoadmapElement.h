#pragma once
// The records a road map hangs on the edges and faces of its planar mesh: a
// road, a junction of the existing network, the distance rule of an outline
// edge, a road across a building strip, a block that becomes a zone. They live
// in the zoning factory's pools, chosen by the kind each one reports.
#include "mmPnt.h"
#include "oxEnumText.h"
#include "oxTypes.h"
#include "oxVector.h"
#include "vplzZoneSurfaceDesc.h"

class ceEntity;
class ceEntityPrototype;
class stCoTransportLine;
class vplzCoZone;
class vplzPlacementRoad;
class vplzRoad;

OX_ENUM(vplzEMeshUserDataType, vplzEMeshUserDataType_PLACEMENT_ROAD = 0, vplzEMeshUserDataType_ROADMAP_ROAD = 1,
        vplzEMeshUserDataType_ROADMAP_JUNCTION = 2, vplzEMeshUserDataType_ROAD_DISTANCE = 3,
        vplzEMeshUserDataType_TRAVERSAL_ROAD = 4, vplzEMeshUserDataType_ROADMAP_ZONE = 5)

OX_ENUM(vplzERoadPlaceType, vplzERoadPlaceType_ADDING = 0, vplzERoadPlaceType_EXISTING = 1,
        vplzERoadPlaceType_CONTINUING = 2, vplzERoadPlaceType_TESTING = 3, vplzERoadPlaceType_REMOVING = 4)

class vplzRoadmapElement
{
public:
    virtual ~vplzRoadmapElement() = default;
    virtual bool IsKind(s32 kind) const = 0;
    virtual vplzEMeshUserDataType GetKind() const = 0;
};

class vplzRoad : public vplzRoadmapElement
{
public:
    bool IsKind(s32 kind) const override { return kind == vplzEMeshUserDataType_ROADMAP_ROAD; }
    vplzEMeshUserDataType GetKind() const override { return vplzEMeshUserDataType_ROADMAP_ROAD; }

    void SetAdding(const P2f& start, const P2f& end, ceEntityPrototype* prototype);
    // EXISTING on that line; its entity's prototype and the positions of its
    // plugs 0 and 1 (each only when the plug exists). Whether a line was given.
    bool SetExistingFromLine(stCoTransportLine* line);
    void SetExisting(const P2f& start, const P2f& end, stCoTransportLine* line);
    void SetContinuing(ceEntityPrototype* prototype);
    void SetTesting(const P2f& start, const P2f& end);
    // False (nothing changes) for fewer than two points.
    bool SetFromPolyline(const oxVector<P2f>& points, bool testing, ceEntityPrototype* prototype);
    void MarkAdding() { m_ePlaceType = vplzERoadPlaceType_ADDING; }
    void SetRemoving() { m_ePlaceType = vplzERoadPlaceType_REMOVING; }
    bool ClearLine()
    {
        m_pLine = nullptr;
        return true;
    }

    vplzERoadPlaceType GetPlaceType() const { return m_ePlaceType; }
    const P2f& GetStart() const { return m_Start; }
    const P2f& GetEnd() const { return m_End; }
    void SetStart(const P2f& start) { m_Start = start; }
    void SetEnd(const P2f& end) { m_End = end; }
    ceEntityPrototype* GetPrototype() const { return m_pPrototype; }
    vplzPlacementRoad* GetZoneRoad() const { return m_pZoneRoad; }
    void SetZoneRoad(vplzPlacementRoad* road) { m_pZoneRoad = road; }
    stCoTransportLine* GetLine() const { return m_pLine; }
    // The road this one lies along (a ring road on its internal road): without
    // a line or zone road of its own, this one answers that road's network
    // road. Cleared by SetAdding.
    void SetAlong(vplzRoad* road) { m_pAlong = road; }
    vplzRoad* GetAlong() const { return m_pAlong; }

    bool IsStartOnNetwork() const { return m_bStartOnNetwork; }
    bool IsEndOnNetwork() const { return m_bEndOnNetwork; }
    void SetOnNetwork(bool start, bool end)
    {
        m_bStartOnNetwork = start;
        m_bEndOnNetwork = end;
    }
    bool IsAxisSnapped() const { return m_bAxisSnapped; }
    void SetAxisSnapped(bool on) { m_bAxisSnapped = on; }
    bool IsNotClosing() const { return m_bNotClosing; }
    void SetNotClosing(bool on) { m_bNotClosing = on; }
    bool GetStateFlag1() const { return m_bStateFlag1; }
    void SetStateFlag1(bool on) { m_bStateFlag1 = on; }
    bool GetStateFlag2() const { return m_bStateFlag2; }
    void SetStateFlag2(bool on) { m_bStateFlag2 = on; }
    oxVector<P2f>& GetNetworkPolyline() { return m_vNetworkPolyline; }
    oxVector<P2f>& GetRoadPolyline() { return m_vRoadPolyline; }

    // The line when set; else the transport line of the zone road's placed
    // entity; else the network road of the road it lies along; else null.
    stCoTransportLine* GetNetworkRoad() const;
    // The TRANSPORTLINE width of the network road's prototype, else of the own
    // prototype; 0 without either.
    f32 GetLineWidth() const;
    bool IsNetworkRoadStraight() const;
    // Where the line through origin along direction first crosses the road:
    // its start-end segment when the network polyline has two points, else
    // that polyline's segments in order (filled first, when empty, with the
    // two ends and the network road's points between them). Parallel
    // segments are never met; with forwardOnly a crossing behind the origin
    // does not count.
    bool IntersectLine(const P2f& origin, const P2f& direction, P2f& out, bool forwardOnly);

private:
    vplzPlacementRoad* m_pZoneRoad = nullptr;
    ceEntityPrototype* m_pPrototype = nullptr;
    P2f m_Start{0.f, 0.f};
    P2f m_End{0.f, 0.f};
    bool m_bStartOnNetwork = false;
    bool m_bEndOnNetwork = false;
    bool m_bAxisSnapped = false;
    bool m_bNotClosing = false;
    bool m_bStateFlag1 = false;
    bool m_bStateFlag2 = false;
    oxVector<P2f> m_vNetworkPolyline;
    oxVector<P2f> m_vRoadPolyline;
    stCoTransportLine* m_pLine = nullptr;
    vplzRoad* m_pAlong = nullptr;
    vplzERoadPlaceType m_ePlaceType = vplzERoadPlaceType_ADDING;
};

class vplzRoadmapJunction : public vplzRoadmapElement
{
public:
    bool IsKind(s32 kind) const override { return kind == vplzEMeshUserDataType_ROADMAP_JUNCTION; }
    vplzEMeshUserDataType GetKind() const override { return vplzEMeshUserDataType_ROADMAP_JUNCTION; }
    ceEntity* GetJunction() const { return m_pJunction; }
    void SetJunction(ceEntity* junction) { m_pJunction = junction; }

private:
    ceEntity* m_pJunction = nullptr;
};

// The distance rule of one outline edge of an interior.
class vplzRoadDistance : public vplzRoadmapElement
{
public:
    bool IsKind(s32 kind) const override { return kind == vplzEMeshUserDataType_ROAD_DISTANCE; }
    vplzEMeshUserDataType GetKind() const override { return vplzEMeshUserDataType_ROAD_DISTANCE; }
    f32 GetDistance() const { return m_fDistance; }
    void SetDistance(f32 distance) { m_fDistance = distance; }
    // Set: the inner outline does not step back from this edge's road.
    bool GetNoOffset() const { return m_bNoOffset; }
    void SetNoOffset(bool noOffset) { m_bNoOffset = noOffset; }
    // The road this edge was offset from, and the internal road built along the edge.
    vplzRoad* GetRoad() const { return m_pRoad; }
    void SetRoad(vplzRoad* road) { m_pRoad = road; }
    vplzRoad* GetRingRoad() const { return m_pRingRoad; }
    void SetRingRoad(vplzRoad* road) { m_pRingRoad = road; }
    // The distance of a ring of that type from the road: half the road's
    // line width, plus depth and halves of the road width as the type asks;
    // without the road's half width and the margins when the no-offset flag
    // is set (the testing line still adds the depth once). 0 without a road.
    f32 GetRoadDistance(s32 type, const f32& depth, const f32& roadWidth) const;

private:
    f32 m_fDistance = 0.f;
    bool m_bNoOffset = false;
    vplzRoad* m_pRoad = nullptr;
    vplzRoad* m_pRingRoad = nullptr;
};

// A road across a building strip, from an internal ring road to the outline
// road it faces; it also answers as a road.
class vplzTraversalRoad : public vplzRoad
{
public:
    bool IsKind(s32 kind) const override
    {
        return kind == vplzEMeshUserDataType_TRAVERSAL_ROAD || kind == vplzEMeshUserDataType_ROADMAP_ROAD;
    }
    vplzEMeshUserDataType GetKind() const override { return vplzEMeshUserDataType_TRAVERSAL_ROAD; }

    f32 GetValue() const { return m_fValue; }
    void SetValue(f32 value) { m_fValue = value; }
    vplzRoad* GetStartRoad() const { return m_pStartRoad; }
    vplzRoad* GetEndRoad() const { return m_pEndRoad; }
    void SetRoads(vplzRoad* start, vplzRoad* end)
    {
        m_pStartRoad = start;
        m_pEndRoad = end;
    }

private:
    f32 m_fValue = 0.f;
    vplzRoad* m_pStartRoad = nullptr;
    vplzRoad* m_pEndRoad = nullptr;
};

// A block of the road map that becomes a zone.
class vplzZoneSurface : public vplzRoadmapElement
{
public:
    bool IsKind(s32 kind) const override { return kind == vplzEMeshUserDataType_ROADMAP_ZONE; }
    vplzEMeshUserDataType GetKind() const override { return vplzEMeshUserDataType_ROADMAP_ZONE; }

    vplzCoZone* GetPlacement() const { return m_pPlacement; }
    void SetPlacement(vplzCoZone* zone) { m_pPlacement = zone; }
    ceEntityPrototype* GetPrototype() const { return m_pPrototype; }
    void SetPrototype(ceEntityPrototype* prototype) { m_pPrototype = prototype; }
    vplzZoneSurfaceDesc& GetDesc() { return m_Desc; }
    const oxVector<P2f>& GetOuterPoints() const { return m_vOuter; }
    const oxVector<P2f>& GetInnerPoints() const { return m_vInner; }
    bool SetOutlines(const oxVector<P2f>& outer, const oxVector<P2f>& inner)
    {
        m_vOuter = outer;
        m_vInner = inner;
        return true;
    }

private:
    vplzCoZone* m_pPlacement = nullptr;
    vplzZoneSurfaceDesc m_Desc;
    oxVector<P2f> m_vOuter;
    oxVector<P2f> m_vInner;
    ceEntityPrototype* m_pPrototype = nullptr;
};
