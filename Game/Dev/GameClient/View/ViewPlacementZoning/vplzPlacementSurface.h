#pragma once
// The previews a zone generates inside its outline: a placement surface whose
// state one placement tool of the placement manager drives. Each kind reports
// its surface type, which picks its pool in the zoning factory; they are made
// and given back only through the factory.
#include "ssfPlacementSurface.h"
#include "ssfPlanarPart.h"
#include "ssfPolygon.h"
#include "vplzZoneSurfaceDesc.h"

class ceComponent;
class ceEntity;
class ceEntityPrototype;
class sbCoEntityPosition;
class sclCollisionShape;
class ssfCoSurfacePosition;
class ssfRoadSurface;
class stCoTransportLine;
class vplPSPlacement;
class vplzZoneTool;

class vplzPlacementSurface : public ssfPlacementSurface
{
public:
    explicit vplzPlacementSurface(void* owner) : ssfPlacementSurface(owner) {}
    ~vplzPlacementSurface() override;

    // The outline the surface covers.
    bool Create(const oxVector<P3f>& outline) override;
    // The outline is forgotten.
    bool Destroy() override;
    const oxVector<ssfSurfacePart*>& GetParts() override { return m_vpParts; }
    const ssfPolygon& GetOutline() override { return m_Polygon; }
    const oxVector<P3f>& GetVertices() override { return m_vPoints; }
    // A preview is never stored: nothing is written or read.
    bool Serialize(oxStreamIO&, cbSave*) override { return true; }
    // The placement manager's tool of the kind's placement type; null without one.
    vplPlacement* GetTool() override;

    // Drops the preview the surface shows (the base has none to drop).
    virtual bool Withdraw() { return true; }
    // After the tool committed the surface's state: what the preview lent to
    // the placement becomes the city's (nothing here).
    virtual void OnCommitted() {}
    // The surface's own test against a zone's PLACEMENT section (none here).
    virtual bool CheckGround(const vplPSPlacement&) { return true; }

    // A surface that stands for an already built entity: neither withdrawn nor checked.
    bool IsExisting() const { return IsDone(); }
    void SetExisting(bool existing) { SetDone(existing); }

protected:
    // vplEPlacementType of the tool that drives the kind.
    virtual s32 GetPlacementType() const = 0;

private:
    oxVector<P3f> m_vPoints;
    ssfPolygon m_Polygon;
    oxVector<ssfSurfacePart*> m_vpParts;
};

// A building preview: one preview entity of a building prototype laid by the
// building tool on two control points (or at a point, turned from a direction,
// optionally moved in front of the nearest terrain border), its footprint
// rectangle kept as the surface's shape. It can also stand for a building that
// exists already (BuildFromExisting), which Withdraw then leaves alone.
class vplzPlacementBuilding : public vplzPlacementSurface
{
public:
    enum : u16
    {
        E_CHUNK_VERSION = 0,
    };
    // The search radius that a negative setting stands for.
    static constexpr f32 s_fDefaultBorderSearchRadius = 500.f;

    explicit vplzPlacementBuilding(void* owner);
    ~vplzPlacementBuilding() override;
    ssfESurfaceType GetType() const override { return ssfESurfaceType_PLACEMENTBUILDING; }
    bool IsKindOf(s32 type) const override
    {
        return type == ssfESurfaceType_PLACEMENTBUILDING || type == ssfESurfaceType_PLACEMENTSURFACE;
    }
    // The preview laid on exactly two control points (position, a point ahead).
    bool Create(const oxVector<P3f>& points) override { return UpdateBuilding(points); }
    // False without prototype, without ENTITYPOSITION section or with a point
    // count other than two (the state untouched); else the state is valid, or
    // invalid previews are not hidden. A valid preview's layouts merge the
    // surface's tags.
    bool UpdateBuilding(const oxVector<P3f>& points);
    bool Destroy() override { return true; }
    const oxVector<ssfSurfacePart*>& GetParts() override { return m_vpShapes; }
    const ssfPolygon& GetOutline() override { return m_Shape.GetOutline(); }
    const oxVector<P3f>& GetVertices() override { return m_Shape.GetVertices(); }
    // An empty chunk of version 0, then the footprint shape's own chunk. A
    // damaged chunk is reported and leaves no footprint: false.
    bool Serialize(oxStreamIO& stream, cbSave* save) override;
    // True for a prototype.
    bool SetPrototype(ceEntityPrototype* prototype);
    ceEntityPrototype* GetPrototype() const { return m_pPrototype; }
    // The preview's collision shape leaves the placement's lists, its path is
    // emptied and its entity goes back to the zoning manager; nothing for a
    // surface that stands for an existing building. True.
    bool Withdraw() override;
    // The committed preview entity is no longer the surface's nor the zoning
    // manager's to recycle: its shape leaves the placement's pending list and
    // its recycler forgets it.
    void OnCommitted() override;
    // The building at the first point, its path turned a quarter turn clockwise
    // from the direction to the second; false on an empty list, or when invalid
    // while invalid previews are hidden.
    bool PlaceAlongPoints(const oxVector<P3f>& points);
    // Wraps an existing building: valid from the start, never withdrawn. True
    // for a component with an entity.
    bool BuildFromExisting(ceComponent* component);
    // The building tool's footprint check of the collision footprint, shrunk by
    // the placement's collision tolerance; true without entity or without an
    // entity-position collision shape.
    bool CheckGround(const vplPSPlacement& section) override;
    // The building tool turns the preview entity by its plugs; nothing without entity.
    void Refresh();
    // Moves the path's first point in front of the nearest terrain border
    // within the search radius and sets its second point one unit further;
    // false (the path untouched) without such a border.
    bool SnapToTerrainBorder(oxVector<P3f>& path);

    void SetHideInvalid(bool hide) { m_bHideInvalid = hide; }
    void SetTrySnapToBorder(bool snap) { m_bTrySnapToBorder = snap; }
    // x: the border search radius, y: the distance kept from the border; a
    // negative value takes its default.
    void SetSnapToBorderDist(const P2f& settings);
    void SetCheckCollisions(bool check) { m_bCheckCollisions = check; }
    // The radius and distance SnapToTerrainBorder uses, the defaults applied
    // (the distance: the x of the prototype's footprint).
    f32 GetBorderSearchRadius() const;
    f32 GetBorderDistance() const;
    const P2f& GetFootprint() const { return m_Footprint; }
    sbCoEntityPosition* GetPositionComponent() const;
    sclCollisionShape* GetCollisionObject() const;

    // The four footprint corners of a building at p0 facing the unit direction
    // d (footprint x along d, y across it), in the surface's order.
    static void s_FootprintCorners(const P3f& p0, const P3f& d, const P2f& footprint, oxVector<P3f>& out);
    // The point h in front of the segment (a, b), on its left, beside the point
    // of the segment nearest p; normal is the segment's left unit normal.
    static P2f s_BorderSnap(const P2f& a, const P2f& b, const P2f& p, f32 h, P2f& normal);

protected:
    s32 GetPlacementType() const override;

private:
    // The state from a fresh preview entity of the prototype, the tool's Open
    // run on it; a preview still held is given back first.
    bool PrepareState();
    void ReleasePreview();
    // The prototype's "EntityPosition/CollisionShape/Dimension"; false without section.
    bool ReadFootprint(P2f& out) const;

    P2f m_Footprint = P2f(0.f, 0.f);
    ceEntityPrototype* m_pPrototype = nullptr;
    oxVector<ssfSurfacePart*> m_vpShapes;
    ssfPlanarPart m_Shape;
    bool m_bHideInvalid = false;
    bool m_bTrySnapToBorder = false;
    bool m_bCheckCollisions = true;
    // The building tool fits the first point's height to the preview's
    // placement dummies before the footprint is laid.
    bool m_bFitHeight = true;
    f32 m_fBorderSearchRadius = -1.f;
    f32 m_fBorderDistance = -1.f;
    ceEntity* m_pHeldEntity = nullptr;
};

// Where a station opens on a road: the road's entity and the index of its section.
struct vplzRoadPortal
{
    ceEntity* m_pRoad = nullptr;
    s32 m_iSection = 0;
};

// A road preview of a zone: one transport line drawn by the road tool through
// control points, with a road surface mirroring its line for the surface
// queries, its own layout check (length, overlap with placed objects, junction
// angles with the zone's other roads) and a section slope check.
class vplzPlacementRoad : public vplzPlacementSurface
{
public:
    enum : u16
    {
        E_CHUNK_VERSION = 0,
    };
    // Road lengths and junction arms: up to s_fPointLength a point, below
    // s_fMinLength too short, from it on a road.
    static constexpr f32 s_fPointLength = 1.0f;
    static constexpr f32 s_fMinLength = 5.0f;
    // Side of the square test areas around the road's ends.
    static constexpr f32 s_fEndAreaSize = 20.0f;
    // The smallest angle two neighbouring arms of a junction may make.
    static constexpr f32 s_fMinJunctionAngle = 0.7853982f;

    explicit vplzPlacementRoad(void* owner) : vplzPlacementSurface(owner) {}
    // The road surface must be released by Destroy before.
    ~vplzPlacementRoad() override;
    ssfESurfaceType GetType() const override { return ssfESurfaceType_PLACEMENTROAD; }
    bool IsKindOf(s32 type) const override
    {
        return type == ssfESurfaceType_PLACEMENTROAD || type == ssfESurfaceType_PLACEMENTSURFACE;
    }
    // Build without owner.
    bool Create(const oxVector<P3f>& points) override { return Build(points, nullptr); }
    using vplzPlacementSurface::Update;
    // Build with the zone object that owns the road.
    bool Update(const oxVector<P3f>& points, vplzZoneTool* owner) { return Build(points, owner); }
    // The road surface released; true.
    bool Destroy() override;
    // The road surface's parts, outline and points; asked only of a built road.
    const oxVector<ssfSurfacePart*>& GetParts() override;
    const ssfPolygon& GetOutline() override;
    const oxVector<P3f>& GetVertices() override;
    // An empty chunk of version 0; false (reported) for a damaged one.
    bool Serialize(oxStreamIO& stream, cbSave* save) override;
    void SetPrototype(ceEntityPrototype* prototype) { m_pPrototype = prototype; }
    ceEntityPrototype* GetPrototype() const { return m_pPrototype; }

    // Builds the road through the control points (two points: p0, p1, p0, p1)
    // with the road tool, checks it unless the second or third flag passes it
    // unchecked, and mirrors its line in the road surface. False without
    // prototype or with fewer than two points (the state untouched).
    bool Build(const oxVector<P3f>& points, vplzZoneTool* owner);
    // One road joined from the roads in order: the first one's sections, then
    // each next one's appended, its end the last one's; the portals on a
    // joined road then open on this road, their sections counted from where
    // that road's sections begin. False for no road or without prototype.
    bool BuildFromRoads(const oxVector<vplzPlacementRoad*>& roads, oxVector<vplzRoadPortal>* portals);
    // The road surface rebuilt on the line; with `existing` the surface stands
    // for that built road (valid, never withdrawn). False for null.
    bool UpdateFromEntity(stCoTransportLine* line, bool existing);
    // The preview's collision shape leaves the placement's lists, the road tool
    // closes the state and the entity goes back to the zoning manager; nothing
    // for a surface that stands for an existing road. True.
    bool Withdraw() override;
    // The section slope test (unless the first flag is set or there is no
    // maximum), then the road tool's check; nothing for an existing road or one
    // with the second or third flag. True: the answer is the state's validity.
    virtual bool CheckSlope();
    // The state's validity from the road's length, its overlap with placed
    // objects and its junctions with the owner's other roads.
    void CheckLayout(vplzZoneTool* owner);
    // The road tool's ground and layer check of the road's line against the
    // zone's PLACEMENT section, with feedbacks; true without entity, line or
    // road tool.
    bool CheckGround(const vplPSPlacement& section) override;

    // The preview's line leaves the lines the next network update places: the
    // network neither joins nor checks a road given up or passed unchecked.
    void LeaveNetworkUpdate();

    void SetFlag1(bool on) { m_bFlag1 = on; }
    void SetFlag2(bool on) { m_bFlag2 = on; }
    void SetFlag3(bool on) { m_bFlag3 = on; }
    bool IsFlag1() const { return m_bFlag1; }
    bool IsFlag2() const { return m_bFlag2; }
    bool IsFlag3() const { return m_bFlag3; }
    void SetPreviewContext(void* context) { m_pPreviewContext = context; }
    void* GetPreviewContext() const { return m_pPreviewContext; }
    // A tangent; 0 or less: no limit. Every Build resets it.
    void SetMaxSlope(f32 slope) { m_fMaxSlope = slope; }
    f32 GetMaxSlope() const { return m_fMaxSlope; }
    void SetAxisSnapped(bool snapped) { m_bAxisSnapped = snapped; }
    bool IsAxisSnapped() const { return m_bAxisSnapped; }
    // The state's entity's transport line; null without.
    stCoTransportLine* GetLine() const;
    ssfRoadSurface* GetRoadSurface() const { return m_pRoadSurface; }

    // The junction test of a road (start, end) with another road (q0, q1) whose
    // collision object meets the square at the road's start (atStart) or end
    // (atEnd); polyline is the other road's 2-D section polyline. False when an
    // arm is too short or two neighbouring arms make too small an angle; true
    // also when the road's line crosses no segment of the polyline.
    static bool s_CheckJunction(const P2f& start, const P2f& end, bool atStart, bool atEnd, const P2f& q0,
                                const P2f& q1, const oxVector<P2f>& polyline);
    // The junction point of that test; false when the two roads are not
    // parallel and the road's line crosses no segment of the polyline.
    static bool s_FindJunction(const P2f& start, const P2f& end, const P2f& q0, const P2f& q1,
                               const oxVector<P2f>& polyline, P2f& out);

    // Held back: left out of the network update unless the zone is invalid.
    bool m_bFlag1 = false;
    // Finished elsewhere: withdrawn at commit, never committed by the zone.
    bool m_bFlag2 = false;
    // Kept out of the zone's checks and commit.
    bool m_bFlag3 = false;

protected:
    s32 GetPlacementType() const override;
    // The positions of the line's two end plugs; false without line or plug.
    virtual bool ReadEnds(P3f& start, P3f& end) const;
    // The road's footprint polygon (the road surface's outline); null before a build.
    virtual const ssfPolygon* GetFootprint() const;

private:
    // The preview entity this surface took and has not given back yet, given back.
    void ReleasePreview();
    void ReleaseRoadSurface();
    // The road tool's check of the state: its answer sets the validity.
    void Evaluate();
    // Whether a placed object overlapping the road's footprint blocks it.
    bool OverlapsPlaced(vplzZoneTool* owner, const P2f& start, const P2f& end);

    ceEntityPrototype* m_pPrototype = nullptr;
    ssfRoadSurface* m_pRoadSurface = nullptr;
    bool m_bAxisSnapped = false;
    void* m_pPreviewContext = nullptr;
    f32 m_fMaxSlope = 0.f;
    ceEntity* m_pHeldEntity = nullptr;
};

// A zone plot: one block outline of a road-map zone laid by the surface tool
// on a preview entity whose surface may be a zone of its own (a nested zone,
// e.g. a building-map zone), with the block's descriptor handed on to it.
class vplzPlacementZone : public vplzPlacementSurface
{
public:
    // The plot prototype used when none was set.
    static constexpr const char* s_szDefaultPrototype = "Data/Design/Debug/Surface/buildingmapzone.class";

    explicit vplzPlacementZone(void* owner) : vplzPlacementSurface(owner) {}
    ~vplzPlacementZone() override;
    ssfESurfaceType GetType() const override { return ssfESurfaceType_PLACEMENTZONE; }
    bool IsKindOf(s32 type) const override
    {
        return type == ssfESurfaceType_PLACEMENTZONE || type == ssfESurfaceType_PLACEMENTSURFACE;
    }
    // The outline without inner points.
    bool Create(const oxVector<P3f>& outline) override { return UpdatePlot(outline, oxVector<P3f>()); }
    // Lays the closed outline with the surface tool (with its default
    // snapping, altitude only, unless the block is a multi-line) and checks
    // it, the entity's layouts merging the surface's tags; true when the state
    // is valid and the entity has a surface position, which is then kept.
    bool UpdatePlot(const oxVector<P3f>& outline, const oxVector<P3f>& inner);
    // The descriptor cleared; true.
    bool Destroy() override;
    // The nested zone's shapes, outline and points; empty without one.
    const oxVector<ssfSurfacePart*>& GetParts() override;
    const ssfPolygon& GetOutline() override;
    const oxVector<P3f>& GetVertices() override;
    // The descriptor reset, the nested zone's previews dropped and the
    // preview entity given back. True.
    bool Withdraw() override;
    // The AND of the nested zone's children's answers; true without nested zone.
    bool CheckGround(const vplPSPlacement& section) override;
    void SetPrototype(ceEntityPrototype* prototype) { m_pPrototype = prototype; }
    ceEntityPrototype* GetPrototype() const { return m_pPrototype; }
    // The plot entity's surface position, kept by the last successful update.
    ssfCoSurfacePosition* GetSurfacePosition() const { return m_pSurfacePosition; }
    // The zone nested in the plot; null without one.
    vplzZoneTool* GetNestedZone() const;

    vplzZoneSurfaceDesc m_Desc;

protected:
    s32 GetPlacementType() const override;

private:
    void ReleasePreview();
    // The descriptor hands on a line road map's band (its outline source is the map's).
    bool IsLineBand() const;

    ssfCoSurfacePosition* m_pSurfacePosition = nullptr;
    ceEntityPrototype* m_pPrototype = nullptr;
    ceEntity* m_pHeldEntity = nullptr;
};
