#pragma once
// The road maps of the zoning tools. A road map is a planar mesh of the roads
// and blocks a zone will build: its outline points snap to the existing
// network, the roads between them follow existing sections where the outline
// runs along them and are new elsewhere, and every road and junction it makes
// comes from the zoning factory and goes back there on Reset. Each kind
// (radial, oriented box, line) generates its own network on this base.
#include <functional>
#include <vector>

#include "mmPnt.h"
#include "oxEnumText.h"
#include "oxTypes.h"
#include "oxVector.h"
#include "ssfPlanarMesh.h"

OX_ENUM(vplzERoadmapType, vplzERoadmapType_RADIAL = 0, vplzERoadmapType_OBB = 1, vplzERoadmapType_LINE = 2,
        vplzERoadmapType_COUNT = 3)

OX_ENUM(vplzERoadDistanceType, vplzERoadDistanceType_EXTERN_OUTLINE = 0, vplzERoadDistanceType_INTERN_ROAD_TESTING = 1,
        vplzERoadDistanceType_INTERN_ROAD_VALIDATED = 2, vplzERoadDistanceType_INTERN_OUTLINE = 3,
        vplzERoadDistanceType_EXTERN_BACKBONE = 4, vplzERoadDistanceType_COUNT = 5)

class ceEntity;
class ceEntityPrototype;
class sbCoBasePosition;
class sclCollisionShape;
class stCoTransportJunction;
class stCoTransportLine;
class vplzCoRoadmapZone;
class vplzEntitySelector;
class vplzRoad;
class vplzRoadmap;
class vplzRoadmapElement;
class vplzRoadmapInterior;
class vplzRoadmapJunction;
class vplzRoadmapZoneParams;
class vplzSnapPoint;
class vplzZoneSurface;
class vplzZoningFactory;

// What one generation is given; the callbacks are emptied before Generate returns.
struct vplzRoadmapGenerateArgs
{
    oxVector<P3f> m_vPoints; // the clicked points, in click order
    u8 m_aFlags[4] = {0, 0, 0, 0};
    std::function<void(vplzRoad*)> OnRoad;
    std::function<void(vplzZoneSurface*)> OnZoneSurface;
    std::function<void(vplzEntitySelector*, vplzRoadmapInterior*)> OnInterior;
    const vplzRoadmapZoneParams* m_pParams = nullptr;
};

// A point of the network near a clicked point: none has no object and distance 0.
struct vplzNetworkPoint
{
    f32 m_fDistance2 = 0.0f; // squared; a junction's counts a quarter
    P3f m_Point{0.0f, 0.0f, 0.0f};
    sclCollisionShape* m_pObject = nullptr;
};

// The network sections that join two snapped points, in order from the first.
class vplzSectionPath
{
public:
    enum EMode : s32
    {
        E_MODE_CHAIN = 0,    // stops at a section whose end junction reaches the target
        E_MODE_SHORTEST = 1, // always searches on for a shorter chain
    };
    // No path is searched deeper than this many sections past the first.
    static constexpr s32 s_iMaxDepth = 4;

    explicit vplzSectionPath(EMode mode = E_MODE_CHAIN) : m_eMode(mode) {}

    // The shortest valid chain from any start section of one object to any
    // end section of the other (a section stands for itself, a junction for
    // the road sections at its plugs). False when there is none.
    bool Search(sbCoBasePosition* from, sbCoBasePosition* to);

    // The sections of the chain (lines), and after each but the last the
    // junction that joins it to the next.
    u32 GetSectionCount() const { return (u32)m_vpSections.size(); }
    stCoTransportLine* GetSection(u32 i) const { return i < m_vpSections.size() ? m_vpSections[i] : nullptr; }
    stCoTransportJunction* GetJunction(u32 i) const { return i < m_vpJunctions.size() ? m_vpJunctions[i] : nullptr; }
    f32 GetLength() const { return m_fLength; }
    void Clear();

    bool SearchFrom(stCoTransportLine* section, stCoTransportLine* target, s32 depth);
    bool IsValid() const;

private:
    EMode m_eMode;
    oxVector<stCoTransportLine*> m_vpSections;
    oxVector<stCoTransportJunction*> m_vpJunctions;
    f32 m_fLength = 0.0f;
};

// The road map's own mesh listener: moves a vertex being added onto a
// network junction close enough and tags it with the junction's element, and
// remembers the first vertex added and the first edge ending there.
class vplzRoadmapMeshListener : public ssfPlanarMeshListener
{
public:
    explicit vplzRoadmapMeshListener(vplzRoadmap& owner) : m_rOwner(owner) {}

    virtual bool OnVertexEvent(s32 event, ssfPlanarVertex* vertex);
    virtual bool OnEdgeEvent(s32 event, ssfPlanarEdge* edge);
    virtual bool OnFaceEvent(s32 event, ssfPlanarFace* face);

    bool OnVertex(s32 code, ssfPlanarVertex* vertex) final { return OnVertexEvent(code, vertex); }
    bool OnEdge(s32 code, ssfPlanarEdge* edge) final { return OnEdgeEvent(code, edge); }
    bool OnFace(s32 code, ssfPlanarFace* face) final { return OnFaceEvent(code, face); }

    // Forgets the remembered vertex and edge.
    void Reset(f32 snapDistance);
    f32 GetSnapDistance() const { return m_fSnapDistance; }
    void SetSnapDistance(f32 distance) { m_fSnapDistance = distance; }
    ssfPlanarVertex* GetFirstVertex() const { return m_pFirstVertex; }
    ssfPlanarEdge* GetFirstEdge() const { return m_pFirstEdge; }
    ssfPlanarMeshListener* GetNext() const { return m_pNext; }
    void SetNext(ssfPlanarMeshListener* next) { m_pNext = next; }

private:
    vplzRoadmap& m_rOwner;
    f32 m_fSnapDistance = 0.0f;
    ssfPlanarVertex* m_pFirstVertex = nullptr;
    ssfPlanarEdge* m_pFirstEdge = nullptr;
    ssfPlanarMeshListener* m_pNext = nullptr;
};

class vplzRoadmap : public ssfPlanarMesh
{
public:
    // Mesh elements from the surface manager's factory and road-map elements
    // from the zoning manager's, each unless given.
    explicit vplzRoadmap(ssfPlanarMeshFactory* meshFactory = nullptr, vplzZoningFactory* elements = nullptr);
    // Gives back whatever Reset has not.
    ~vplzRoadmap() override;

    // Every road and junction element back to the zoning factory (each road's
    // network link cleared first), the listener's memory and the mesh cleared.
    virtual bool Reset();
    virtual bool Generate(vplzRoadmapGenerateArgs args) = 0;

    // Roads between outline points (vplzRoadmapRoads.cpp).
    virtual bool AddRoad(const P2f& a, const P2f& b, bool closing, ceEntityPrototype* prototype);
    virtual bool AddRoadAt(u32 index, bool closing, ceEntityPrototype* prototype);
    // The sections from one snapped object to the other; false without.
    virtual bool FindExistingSections(vplzSectionPath& out, const vplzNetworkPoint& from, const vplzNetworkPoint& to);
    virtual void FindNetworkPoints(oxVector<vplzNetworkPoint>& out, const P2f& a, const P2f& b);
    virtual void GetSnapPath(oxVector<vplzNetworkPoint>& out, const vplzSnapPoint* previous, const vplzSnapPoint* next);
    // A point placed on the network object when it snaps there (snapped set),
    // else on the grid through its neighbours.
    virtual void SnapPoint(P3f& out, const vplzNetworkPoint& network, const P2f& point, const P2f* previous,
                           const P2f* next, bool& snapped);
    virtual void SnapPointNoFlag(P3f& out, const vplzNetworkPoint& network, const P2f& point, const P2f* previous,
                                 const P2f* next);
    vplzNetworkPoint FindNearestNetworkPoint(const P2f& point);
    vplzRoad* CreateRoad(const P2f& a, const P2f& b, ceEntityPrototype* prototype);
    // The road of this map on that network line with both ends within 1e-6 of
    // a and b, in either order; null without.
    vplzRoad* FindDuplicateRoad(const stCoTransportLine* line, const P2f& a, const P2f& b) const;
    // One EXISTING road per section of the path from start to end, each ending
    // at the next junction's centre (the last at end), appended to made; with
    // skipDuplicates a piece the map already has (FindDuplicateRoad, only on a
    // path of two sections or more) is left out. Whether such a piece was met.
    bool MakeSectionRoads(vplzSectionPath& path, const P2f& start, const P2f& end, bool skipDuplicates,
                          oxVector<vplzRoad*>& made);
    vplzRoadmapJunction* GetJunctionElement(ceEntity* junction);

    // Checks the zone reads.
    virtual bool IsComplete() const;
    virtual void GetType(vplzERoadmapType& out) const { out = vplzERoadmapType_RADIAL; }
    vplzERoadmapType GetType() const
    {
        vplzERoadmapType type = vplzERoadmapType_RADIAL;
        GetType(type);
        return type;
    }
    virtual bool IsType(vplzERoadmapType type) const { return type == vplzERoadmapType_RADIAL; }
    // The road of the boundary edge that ends, along its face, at the first
    // vertex the listener saw added; null without.
    vplzRoad* GetStartRoad() const;
    bool StartsOnExistingRoad() const;
    bool AreRoadsValid() const;
    bool IsStartRoadValid() const;
    // A road on a network line is valid while that line is long enough to
    // stand; one without a network line only when it is an existing one.
    static bool IsRoadValid(const vplzRoad* road);
    bool IsOutlinePointOnRoad(u32 i) const { return i < m_vOutlineOnRoad.size() && m_vOutlineOnRoad[i] != 0; }
    // The zone's water check switch; off without parameters.
    bool CheckWater() const;

    // The mesh tolerance is a distance; the mesh compares squared distances.
    f32 GetTolerance() const { return m_fTolerance; }
    void SetTolerance(f32 distance) { m_fTolerance = distance; }
    bool AddOutlinePolygon(const oxVector<P2f>& points, ssfPlanarMeshListener* listener);

    // One interior per face of the mesh, built from the roads on the face's
    // edges with the generation's road and zone-surface callbacks; an interior
    // the zone takes no zone surface from is cleared and deleted, each kept one
    // is handed to the interior callback with a selector of the zoning
    // manager. The number kept; the kept faces' area into keptArea when given.
    u32 BuildInteriors(const vplzRoadmapGenerateArgs& args, f32* keptArea = nullptr);
    // The common build after the outline roads exist (vplzRoadmapRadial.cpp):
    // outline and flags from the roads, existing roads cut into pieces, the
    // outline inserted into the mesh, the faces divided, every face edge's
    // road reported, then the interiors unless the area limit forbids them.
    virtual bool Build(vplzRoadmapGenerateArgs& args);
    // Each EXISTING outline road cut into v + 1 equal pieces of at most
    // length (v = its length / length, truncated); nothing for a length not positive.
    void SplitExistingRoads(f32 length);
    // The snap point is replaced by one placed at the clicked point without a
    // previous point when that lands on a road nearer the click.
    void ReplaceByNetworkRoad(u32 index, const P3f& clicked, ceEntityPrototype* prototype);
    // Reports the road on the edge once for the run of face edges carrying it.
    void ReportEdgeRoad(u32 index, const oxVector<ssfPlanarEdge*>& edges, oxVector<u8>& visited,
                        const ssfPlanarFace* face, const std::function<void(vplzRoad*)>& onRoad);
    // The longest piece an existing outline road keeps; 0 keeps them whole.
    void SetSegmentLength(f32 length) { m_fSegmentLength = length; }
    f32 GetSegmentLength() const { return m_fSegmentLength; }
    const oxVector<u32>& GetOutlineOnRoad() const { return m_vOutlineOnRoad; }
    const oxVector<vplzRoadmapInterior*>& GetInteriors() const { return m_vInteriors; }

    // The collision shapes in the square of that half side around the point:
    // the placement manager's, else the collision grid's.
    virtual void CollectShapes(const P2f& centre, f32 halfSide, std::vector<sclCollisionShape*>& out) const;

    vplzZoningFactory* GetElementFactory() const { return m_pElements; }
    vplzRoadmapMeshListener& GetListener() { return m_Listener; }
    const oxVector<vplzRoad*>& GetRoads() const { return m_vRoads; }
    const oxVector<vplzRoadmapJunction*>& GetJunctions() const { return m_vJunctions; }
    oxVector<vplzSnapPoint*>& GetSnapPoints() { return m_vSnapPoints; }
    const oxVector<P2f>& GetOutline() const { return m_vOutline; }
    bool GetCompleteFlag() const { return m_bComplete; }
    f32 GetMergeDistance() const { return m_fMergeDistance; }
    void SetMergeDistance(f32 distance) { m_fMergeDistance = distance; }
    void SetFlags(const u8 (&flags)[4]);
    const u8* GetFlags() const { return m_aFlags; }
    void SetParams(const vplzRoadmapZoneParams* params) { m_pParams = params; }

    f32 m_fArea = 0.0f;
    f32 m_fMaxArea = -1.0f;
    f32 m_fMinArea = -1.0f;
    f32 m_fGridStep = 20.0f;
    vplzCoRoadmapZone* m_pZone = nullptr;

protected:
    // Steps shared by AddRoad and AddRoadAt once the side's ends are known:
    // the closing rule, then existing roads along the network or one new road.
    bool AddSide(const P2f& start, const P2f& end, bool startOnNetwork, bool endOnNetwork, bool closing,
                 bool closingWhateverNetwork, const vplzNetworkPoint& from, const vplzNetworkPoint& to,
                 bool axisSnapped, ceEntityPrototype* prototype);
    void ReleaseElement(vplzRoadmapElement* element);

    f32 m_fTolerance = 0.0f;
    oxVector<P2f> m_vOutline;
    bool m_bComplete = false;
    oxVector<u32> m_vOutlineOnRoad;
    vplzRoadmapMeshListener m_Listener;
    oxVector<vplzRoad*> m_vRoads;
    oxVector<vplzRoadmapJunction*> m_vJunctions;
    u8 m_aFlags[4] = {0, 0, 0, 0};
    f32 m_fMergeDistance = 5.0f;
    oxVector<vplzSnapPoint*> m_vSnapPoints;
    const vplzRoadmapZoneParams* m_pParams = nullptr;
    vplzZoningFactory* m_pElements = nullptr;
    oxVector<vplzRoadmapInterior*> m_vInteriors;
    f32 m_fSegmentLength = 0.0f;
};

// The free-form kind: every clicked side becomes a road (vplzRoadmapRadial.cpp).
class vplzRadialRoadmap : public vplzRoadmap
{
public:
    using vplzRoadmap::vplzRoadmap;
    bool Generate(vplzRoadmapGenerateArgs args) override;
};

// One planned straight road of the oriented-box grid: it runs past a row of
// equal blocks (the last one may be longer), between the crossing roads at
// both ends, and may reach further out onto an existing road.
struct vplzGridRoad
{
    P2f m_Origin{0.0f, 0.0f};
    P2f m_Direction{1.0f, 0.0f}; // unit
    f32 m_fBefore = 0.0f;        // how far before the origin it may reach
    f32 m_fAfter = 0.0f;         // how far past the far end it may reach
    u32 m_uBlockCount = 0;
    f32 m_fBlockSize = 0.0f;
    f32 m_fLastBlockSize = 0.0f;
    f32 m_fFirstCrossWidth = 0.0f;
    f32 m_fInnerWidth = 0.0f;
    f32 m_fLastCrossWidth = 0.0f;
    f32 m_fWidth = 0.0f; // of the road itself
    ceEntityPrototype* m_pPrototype = nullptr;
};

// The oriented-box kind (vplzRoadmapObb.cpp): the first click is a corner, the
// second gives the front direction, the third the opposite corner. The box is
// snapped to whole blocks, its sides and grid lines become roads (split where
// existing roads cross them sharply) and every cell becomes a building block.
class vplzObbRoadmap : public vplzRoadmap
{
public:
    // No box is ever divided into more blocks than this along a side.
    static constexpr u32 s_uMaxBlocks = 10;
    // Roads stop and start this far past the crossing they meet.
    static constexpr f32 s_fCutOverlap = 0.02f;
    // An existing section that far from a grid line at most, and parallel to it, runs along it.
    static constexpr f32 s_fCoverTolerance = 0.5f;
    // Beside an existing line that a grid line follows, a piece shorter than this (the overlap past
    // the line's end) is not laid: a zone's road that short is refused.
    static constexpr f32 s_fMinPiece = 5.0f;

    using vplzRoadmap::vplzRoadmap;
    ~vplzObbRoadmap() override;

    // The number of blocks (1 to 10) of size blockSize, with inner roads of
    // innerWidth between them and margins at both ends, that best fits the
    // length; snapped gets the length they fill.
    static u32 ComputeBlockCount(f32 length, f32 startMargin, f32 endMargin, f32 innerWidth, f32 blockSize,
                                 f32& snapped);

    // Its zone-surface blocks go back to the factory before the base reset.
    bool Reset() override;
    // The box's road between two free points: both ends placed without the
    // snapped flag; with both on the network, one EXISTING road per section of
    // the shortest path (a piece the map already has skipped), else one new
    // road. No closing rule and no end flags. The widest road added is kept.
    bool AddRoad(const P2f& a, const P2f& b, bool closing, ceEntityPrototype* prototype) override;
    f32 GetWidestRoad() const { return m_fWidestRoad; }
    bool Generate(vplzRoadmapGenerateArgs args) override;
    // The box builds everything in Generate: only the callbacks are emptied.
    bool Build(vplzRoadmapGenerateArgs& args) override;
    // The roads of one grid line: one per run of blocks that no sharp
    // crossing interrupts, each 0.02 past its run at both ends; where an
    // existing line runs along the run, that line is its EXISTING road there.
    void AddGridRoad(const vplzGridRoad& road);
    // Road ends snapped and joined, isolated roads dropped, the roads and
    // then the blocks handed to the callbacks.
    void BuildGrid(vplzRoadmapGenerateArgs& args);

    using vplzRoadmap::GetType;
    void GetType(vplzERoadmapType& out) const override { out = vplzERoadmapType_OBB; }
    bool IsType(vplzERoadmapType type) const override { return type == vplzERoadmapType_OBB; }
    bool IsComplete() const override { return m_bComplete; }

    u32 GetFrontCount() const { return m_uFrontCount; }
    u32 GetDepthCount() const { return m_uDepthCount; }
    const P2f& GetFrontDirection() const { return m_FrontDirection; }
    const P2f& GetPerpendicular() const { return m_Perpendicular; }
    f32 GetFrontLength() const { return m_fFrontLength; }
    f32 GetDepth() const { return m_fDepth; }
    const P2f& GetCorner(u32 i) const { return m_aCorners[i < 4 ? i : 3]; }
    const oxVector<vplzZoneSurface*>& GetZoneSurfaces() const { return m_vZoneSurfaces; }

protected:
    // Block length along the front and block depth: the building map's widest
    // footprint times the tiles, and twice its deepest footprint.
    virtual void GetBlockSize(const vplzRoadmapZoneParams& params, f32& length, f32& depth) const;

private:
    u32 m_uFrontCount = 0;
    u32 m_uDepthCount = 0;
    P2f m_FrontDirection{1.0f, 0.0f};
    P2f m_Perpendicular{0.0f, -1.0f};
    f32 m_fFrontLength = 0.0f;
    f32 m_fDepth = 0.0f;
    P2f m_aCorners[4] = {P2f(0.0f, 0.0f), P2f(0.0f, 0.0f), P2f(0.0f, 0.0f), P2f(0.0f, 0.0f)};
    f32 m_fFrontMargin = 0.0f;
    f32 m_fDepthMargin = 0.0f;
    f32 m_fFrontEndWidth = 0.0f;
    f32 m_fDepthEndWidth = 0.0f;
    f32 m_fInnerWidth = 0.0f;
    f32 m_fBlockLength = 0.0f;
    f32 m_fBlockDepth = 0.0f;
    f32 m_fWidestRoad = 0.0f;
    oxVector<vplzZoneSurface*> m_vZoneSurfaces;
};

OX_ENUM(vplzELinemapBuildingSide, vplzELinemapBuildingSide_RIGHT = 0, vplzELinemapBuildingSide_LEFT = 1,
        vplzELinemapBuildingSide_BOTH = 2)

class vplzLineOutlineSource;
class vplzMultiLines;
class vplzZoneTool;

// The shared object a line zone keeps in its component between passes: how the
// multi-line's pieces make their placement entities (the zoning manager's
// preview entities).
struct vplzLineHelper
{
    std::function<ceEntity*(ceEntityPrototype*)> m_CreateEntity;
};

// The line kind (vplzRoadmapLine.cpp): the clicked polyline becomes a
// multi-lines zone, whose lines it mirrors as EXISTING roads, and a band of
// building-map zone around those lines on the chosen sides. It lays no road.
class vplzLineRoadmap : public vplzRoadmap
{
public:
    // The band reaches this far from the lines.
    static constexpr f32 s_fBandDistance = 70.0f;

    using vplzRoadmap::vplzRoadmap;
    ~vplzLineRoadmap() override;

    // Both zone elements back to the factory, the outline source destroyed,
    // every line road unlinked and destroyed; then the base reset.
    bool Reset() override;
    bool Generate(vplzRoadmapGenerateArgs args) override;
    bool IsComplete() const override { return m_bComplete; }
    using vplzRoadmap::GetType;
    void GetType(vplzERoadmapType& out) const override { out = vplzERoadmapType_LINE; }
    // A line road map also answers as a radial one.
    bool IsType(vplzERoadmapType type) const override
    {
        return type == vplzERoadmapType_LINE || type == vplzERoadmapType_RADIAL;
    }
    // The band around the multi-lines surface's road lines; always true.
    bool BuildBandOutline(oxVector<P2f>& band);
    // The same over those lines: one EXISTING road per line (kept in
    // m_vLineRoads), each line's side polylines framed by separators on the
    // sides that take buildings, handed to the outline source; the band at 70
    // around all the lines' points. True.
    bool BuildBandFromLines(const oxVector<stCoTransportLine*>& lines, oxVector<P2f>& band);
    // The zone tools of the two elements' entities; null while an element holds
    // none of the right kind.
    vplzMultiLines* GetMultiLinesSurface() const;
    vplzZoneTool* GetBuildingMapSurface() const;

    vplzELinemapBuildingSide GetBuildingSide() const { return m_eBuildingSide; }
    void SetBuildingSide(vplzELinemapBuildingSide side) { m_eBuildingSide = side; }
    const oxVector<vplzRoad*>& GetLineRoads() const { return m_vLineRoads; }
    vplzLineOutlineSource* GetOutlineSource() const { return m_pOutlineSource; }
    vplzZoneSurface* GetMultiLinesZone() const { return m_pMultiLinesZone; }
    vplzZoneSurface* GetBuildingMapZone() const { return m_pBuildingMapZone; }

private:
    void ReleaseLineElements();

    vplzZoneSurface* m_pMultiLinesZone = nullptr;
    vplzZoneSurface* m_pBuildingMapZone = nullptr;
    vplzLineOutlineSource* m_pOutlineSource = nullptr; // owned
    oxVector<vplzRoad*> m_vLineRoads;                  // owned, not pooled
    vplzELinemapBuildingSide m_eBuildingSide = vplzELinemapBuildingSide_BOTH;
};
