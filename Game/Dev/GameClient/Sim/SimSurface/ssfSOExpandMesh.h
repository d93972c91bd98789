#pragma once
// The planar mesh in which the expansion builder grows one region: a single
// face whose edges are sourced (they follow a collision border and carry its
// source segment) or free. Free edges are pushed onto the silhouette of the
// obstacles in front of them; the face then becomes a simplified 3-D outline,
// its length along sources measured for the coverage.
#include "ssfExpandMeshSurface.h"
#include "ssfExpandSegment.h"
#include "ssfMeshElement.h"
#include "ssfOrientedRect.h"
#include "ssfPlanarMesh.h"

class ceEntity;
class sclCollisionShape;
class ssfExpandMeshSurface;
class ssfSurfaceManager;
struct ssfExpandResult;

class ssfSOExpandMesh : public ssfPlanarMesh
{
public:
    // Elements come from the manager's pools and its planar-mesh factory.
    explicit ssfSOExpandMesh(ssfSurfaceManager* manager);
    ~ssfSOExpandMesh() override;

    void SetRegionRect(const ssfOrientedRect& rect)
    {
        m_RegionRect = rect;
        m_vRegionEdges.clear();
        m_vRegionShapes.clear();
        m_vpChangingShapes.clear();
        m_vKnownChanging.clear();
    }
    void SetIgnoredEntities(const oxVector<ceEntity*>& entities) { m_vpIgnoredEntities = entities; }
    bool IsIgnored(const ceEntity* entity) const;
    void SetFrame(const P3f& origin, const P3f& axisY, const P3f& axisX);
    ssfExpandPoint* AddPoint(const P3f& position);
    ssfPlanarVertex* AddVertexAt(ssfExpandPoint* point);
    ssfSourceSegment* AddSourceSegment(sclCollisionShape* shape, s32 index, ssfPlanarVertex* start,
                                       ssfPlanarVertex* end);
    static P3f GetPointPosition(const ssfExpandPoint* point);
    static P3f GetVertexPosition(const ssfPlanarVertex* vertex);
    static bool IsSourced(const ssfPlanarEdge* edge);
    ssfPlanarFace* GetFirstFace() const { return GetFace(0); }
    // False when the edge is too short or a probe stops in a shape; true when the
    // edge was replaced by the chain in front of it.
    bool GrowEdge(ssfPlanarEdge* edge, const oxVector<sclCollisionShape*>& obstacles);
    void MergeRuns(ssfPlanarVertex* start, ssfPlanarVertex* end);
    bool MergeEdges(ssfPlanarEdge* first, ssfPlanarEdge* last);
    bool ExtractOutline(oxVector<P3f>& points, ssfExpandResult& result);
    // The same outline; the lengths go to total and covered (added on success).
    bool ExtractOutline(oxVector<P3f>& points, f32& total, f32& covered);
    bool BuildVertexBuffer(ssfExpandResult& result);
    // The same, from the surface's outline when its last rebuild extracted it at
    // the current face revision.
    bool BuildVertexBuffer(ssfExpandResult& result, ssfExpandMeshSurface* surface);
    void Clear() override;

    // Counts the changes GrowEdge and MergeEdges make to the face or its edges'
    // segments: an outline extracted at one count is the same at that count.
    u32 GetFaceRevision() const { return m_uFaceRevision; }

    // The builder's lists of one growth: the edges still to grow and the walk of a grown edge's chain.
    oxVector<ssfPlanarEdge*>& GetWorkList() { return m_vpWork; }
    ssfMeshFaceWalk& GetGrowthWalk() { return m_GrowthWalk; }
    // The surface that mirrors the region's outline; the builder rebuilds it before
    // anything reads it, and it keeps its part and lists' room with the mesh.
    ssfExpandMeshSurface& GetRegionSurface() { return m_RegionSurface; }

    const ssfOrientedRect& GetFrontRect() const { return m_FrontRect; }
    u32 GetSegmentCount() const { return (u32)m_vpSegments.size(); }

private:
    ssfSourceSegment* NewSegment(s32 index, sclCollisionShape* shape, ssfExpandPoint* start, ssfExpandPoint* end);

    // An obstacle edge as the region sees it: its border raised to the floor and
    // the part inside the region rectangle, or not kept.
    struct RegionEdge
    {
        bool m_bKept = false;
        P3f m_A{0.0f, 0.0f, 0.0f};
        P3f m_B{0.0f, 0.0f, 0.0f};
        f32 m_aRegion[6] = {};
    };
    struct RegionShape
    {
        const sclCollisionShape* m_pShape = nullptr;
        u32 m_uFirst = 0;
        u32 m_uCount = 0;
    };
    // A growing region's edge as last read: its border and the floor, and what it gave.
    struct KnownEdge
    {
        f32 m_aKey[7] = {};
        RegionEdge m_Edge;
    };
    // The shape's count edges; kept for the region's growth unless the shape is a
    // growing region's own, whose outline changes: then each edge read as before
    // takes its earlier form.
    const RegionEdge* GetRegionEdges(sclCollisionShape* shape, u32 count);
    RegionEdge MakeRegionEdge(const sclSegment3D& border, f32 floor) const;
    // The mesh element of an obstacle record of the current GrowEdge, made when
    // an edge first takes it.
    ssfSourceSegment* TakeObstacleSegment(const ssfExpandSegment* record, u32 generation);

    // Scratch lists of one call each, kept to spare their allocations: GrowEdge's
    // obstacle segments, records, samples and hits; the walks of MergeRuns and of
    // the operations it calls.
    oxVector<RegionEdge> m_vRegionEdges;
    oxVector<RegionShape> m_vRegionShapes;
    oxVector<const sclCollisionShape*> m_vpChangingShapes; // the growing regions' shapes met so far
    oxVector<RegionEdge> m_vChangingEdges;
    oxVector<KnownEdge> m_vKnownChanging; // the edges of the last growing-region reading
    oxVector<KnownEdge> m_vReadChanging;
    oxVector<ssfExpandSegment> m_vRecords;
    oxVector<ssfFrontSample> m_vSamples;
    oxVector<ssfFrontSample> m_vHits;
    ssfMeshFaceWalk m_RunWalk;
    ssfMeshFaceWalk m_EdgeWalk;
    ssfMeshFaceWalk m_GrowthWalk;
    ssfExpandMeshSurface m_RegionSurface;
    oxVector<ssfPlanarEdge*> m_vpWork;

    ssfSurfaceManager* m_pManager;
    P3f m_Origin{0.0f, 0.0f, 0.0f};
    P3f m_AxisX{1.0f, 0.0f, 0.0f};
    P3f m_AxisY{0.0f, 1.0f, 0.0f};
    P3f m_AxisZ{0.0f, 0.0f, 1.0f};
    oxVector<ssfExpandPoint*> m_vpPoints;
    oxVector<ssfSourceSegment*> m_vpSegments;
    oxVector<ceEntity*> m_vpIgnoredEntities;
    ssfOrientedRect m_FrontRect;
    ssfOrientedRect m_RegionRect;
    u32 m_uFaceRevision = 0;
};

// Removes near-duplicate and (when asked) collinear points of a closed outline;
// true when more than 2 points remain.
bool SimplifyOutline3D(oxVector<P3f>& points);
bool SimplifyOutline3D(oxVector<P3f>& points, f32 tolerance, bool removeCollinear);
bool SimplifyOutline2D(oxVector<P2f>& points);
bool SimplifyOutline2D(oxVector<P2f>& points, f32 tolerance, bool removeCollinear);
