#pragma once
// The points where a zone outline or a line meets the existing network: a
// plain snap point and the one of a station building. They live in the zoning
// factory's pools, chosen by the type each one reports.
#include <vector>

#include "mmPnt.h"
#include "oxEnumText.h"
#include "oxTypes.h"
#include "oxVector.h"

OX_ENUM(vplzEMultiLinesType, vplzEMultiLinesType_NORMAL = 0, vplzEMultiLinesType_BUILDING = 1,
        vplzEMultiLinesType_COUNT = 2)

class ceEntityPrototype;
class stConnectorPlug;
class stCoTransportLine;
class vplzPlacementBuilding;
class vplzPlacementSurface;
class vplzPsMultiLines;
class sclCollisionShape;

// The record every search of a snap point's update reads and writes.
struct vplzSnapQuery
{
    P2f Point{0.0f, 0.0f};     // point to place
    P2f Origin{0.0f, 0.0f};    // previous snap point, or the point itself
    P2f Direction{0.0f, 0.0f}; // unit direction from Origin when Mode is not 0
    f32 Along = 0.0f;          // distance of Point from Origin along Direction
    s32 Mode = 0;              // 0 free, 1 angle-snapped direction, 2 axis-snapped direction
    P3f Result{0.0f, 0.0f, 0.0f};
    stCoTransportLine* ResultRoad = nullptr;
    s32 ResultSegment = -1;
    P2f AxisDirection{0.0f, 0.0f};
};

// Optional switches of a placement, owned by the caller.
struct vplzSnapOptions
{
    bool SnapToBuildings = true;
    bool AllowFree = true;
    P2f Direction{0.0f, 0.0f}; // written back by the placement
};

// A section crossing found by TestSectionCrossing.
struct vplzSectionCrossing
{
    P2f Point{0.0f, 0.0f};
    f32 Height = 0.0f;
    bool bFromCircle = false;
    f32 DistanceSq = 0.0f; // to the query's Point
};

// Number of representable floats between a and b (0 for equal values, +0 and
// -0 included).
s64 vplzUlpDistance(f32 a, f32 b);

class vplzSnapPoint
{
public:
    // The base-position component kind (SBCOBASEPOSITION) whose connector
    // holds an entity's plugs.
    static constexpr s32 E_BASE_POSITION_TYPE = 26;
    // Half the side of the square searched around a point.
    static constexpr f32 kSearchHalfSize = 40.0f;
    // At most this many axes are offered by what a point rests on.
    static constexpr u32 kMaxAxes = 16;

    virtual ~vplzSnapPoint() = default;

    // Rests the point on the connector with its position and direction and
    // keeps the line prototype it accepted; false for no connector.
    virtual bool Attach(stConnectorPlug* connector, ceEntityPrototype* prototype);
    virtual bool SetPosition(const P3f& position);
    // Copies x and y; z becomes 0.
    virtual bool SetGroundPosition(const P3f& position);
    virtual bool ReleaseUnusedPreview();
    virtual vplzEMultiLinesType GetType() const { return vplzEMultiLinesType_NORMAL; }
    virtual bool IsSnapped() const { return m_bSnapped; }
    // A zone road preview from `from` to `to`, its inner control points on the
    // end directions at 0.9 of the chord, taken from the zoning factory with
    // the given prototype, else the point's own, else (with params) the first
    // default line prototype. Null when there is none (nothing is taken then)
    // or when the road cannot be built (the surface is withdrawn and given
    // back).
    virtual vplzPlacementSurface* CreatePreview(const vplzPsMultiLines* params, const P3f& from, const P3f& to,
                                                const P2f& fromDirection, const P2f& toDirection,
                                                ceEntityPrototype* prototype);
    vplzPlacementSurface* CreatePreview(const P3f& from, const P3f& to, const P2f& fromDirection,
                                        const P2f& toDirection, ceEntityPrototype* prototype)
    {
        return CreatePreview(nullptr, from, to, fromDirection, toDirection, prototype);
    }
    // One cursor move: PlaceFromPrevious with the default line prototype;
    // previous is already placed. next and lineFlag are not read here.
    virtual bool Update(const vplzPsMultiLines* params, const vplzSnapPoint* previous, const vplzSnapPoint* next,
                        bool snapToAngle, bool lineFlag, bool keepDirection);
    // The line prototype a point offers: with preferOwner the connector's
    // building when the first-stop list holds it, else that list's first;
    // otherwise the first default line prototype. Null for an empty list.
    static ceEntityPrototype* SelectPrototype(const stConnectorPlug* connector, const vplzPsMultiLines* params,
                                              bool preferOwner);

    // Places the point from what lies around it, the point before it
    // (previous, already placed) giving the direction: with snapToAngle the
    // point first moves onto the 45-degree ray from previous; otherwise see
    // Place. The height offset above the ground adds the prototype's default
    // one when the foundation manager's mode is not 0.
    void PlaceFromPrevious(ceEntityPrototype* prototype, const vplzSnapPoint* previous, bool snapToAngle,
                           bool keepDirection, vplzSnapOptions* options);
    // In order: a free plug; the axes of previous (unless keepDirection); the
    // nearest road, slid to where a building side or the grid crosses it;
    // building edges; the grid. The result stays inside the scene.
    void Place(ceEntityPrototype* prototype, const vplzSnapPoint* previous, bool keepDirection, f32 heightOffset,
               vplzSnapOptions* options);
    // The point at that distance from previous toward the current position
    // ((1, 0) when they are 0.001 or less apart), on an axis of previous when
    // one fits, then onto a junction ahead or a road crossing.
    void PlaceAtDistance(ceEntityPrototype* prototype, const vplzSnapPoint* previous, f32 distance,
                         vplzSnapOptions* options);
    // The axes previous rests on (its road, the other lines of its junction,
    // its plug, else its own direction) turned by multiples of 45 degrees:
    // the best one for Origin -> Point fills AxisDirection and Result.
    static bool SnapToAxes(const vplzSnapPoint* previous, vplzSnapQuery& query, f32 heightOffset);

    const P3f& GetPosition() const { return m_Position; }
    const P2f& GetDirection() const { return m_Direction; }
    void SetDirection(const P2f& direction) { m_Direction = direction; }
    stConnectorPlug* GetConnector() const { return m_pConnector; }
    bool IsUnoriented() const { return m_bUnoriented; }
    void SetPreviewContext(void* context) { m_pPreviewContext = context; }

    // The direction this point offers the next point's axis snapping when it
    // rests on neither a road nor a plug: its stored direction, or (1, 0) when
    // that has no length.
    P2f GetFallbackAxis() const;

    // Unit vector from previous to current, or (1, 0) when they are 0.001 or
    // less apart.
    static P2f DirectionFromPrevious(const P2f& previous, const P2f& current);

    // Picks among the eight 45-degree turns of each axis the direction that
    // best continues Origin -> Point while Point stays within 60 units of its
    // line; fills AxisDirection and Result (x, y). False when none is within
    // the 0.995 dot product, or when Point and Origin coincide.
    static bool ChooseAxis(const P2f* axes, u32 count, vplzSnapQuery& query);

    // True when a plug lies on the query line through Origin along Direction
    // (its lateral offset at most 8 ulps from 0).
    static bool IsOnQueryLine(const vplzSnapQuery& query, const P2f& plug);

    // The crossing of a section segment near the query: first where it meets
    // the circle of radius Along around Origin, else where it crosses the
    // query line within tolerance of Along. snapLineDistance is the placement
    // rules' value; the overload without it reads the running ruler.
    static bool TestSectionCrossing(const P3f& start, const P3f& end, f32 tolerance, const vplzSnapQuery& query,
                                    f32 snapLineDistance, vplzSectionCrossing& candidate);
    static bool TestSectionCrossing(const P3f& start, const P3f& end, f32 tolerance, const vplzSnapQuery& query,
                                    vplzSectionCrossing& candidate);

    // The nearest snappable road segment among the candidates' lines: in
    // Mode 0 the point's projection on it, otherwise where the query line
    // crosses it. Looked for only when the point is outside the nearest
    // outline edge or within half the snap distance of it; fills Result,
    // ResultRoad and ResultSegment.
    static bool FindNearestRoad(const ceEntityPrototype* prototype, const std::vector<sclCollisionShape*>& candidates,
                                vplzSnapQuery& query);
    // The central plug of a junction ahead on the query line (lateral offset
    // below 0.5, the smallest wins), looked at only when the point is inside
    // the junction's nearest outline edge or within half the prototype's
    // width (the grid step without prototype) of it. Null when none.
    static stConnectorPlug* FindJunctionAhead(const ceEntityPrototype* prototype,
                                              const std::vector<sclCollisionShape*>& candidates,
                                              const vplzSnapQuery& query);
    // The free placement: in Mode 0 the point rounded to the grid, otherwise
    // the grid crossing of Origin -> Point nearest to Point, else Point itself;
    // z is the ground height plus the offset. Without a running ruler the
    // point is not moved onto the grid.
    static void PlaceFree(vplzSnapQuery& query, f32 heightOffset);
    // The nearest free plug within the snap distance that takes a line of the
    // prototype (ending there when previous is given); none without a
    // prototype. A junction counts only when the point is inside it or within
    // half the snap distance of its outline; in Mode 1 only plugs on the
    // query line count.
    static stConnectorPlug* FindNearestPlug(const ceEntityPrototype* prototype,
                                            const std::vector<sclCollisionShape*>& candidates,
                                            const vplzSnapQuery& query, const vplzSnapPoint* previous);
    // The best TestSectionCrossing over the sections of snappable crossable
    // lines and of the lines inside junctions; fills Result, ResultRoad and
    // ResultSegment. fromCircle tells whether the circle test gave it.
    static bool FindRoadCrossing(const ceEntityPrototype* prototype, const std::vector<sclCollisionShape*>& candidates,
                                 vplzSnapQuery& query, bool& fromCircle);
    // The nearest side of a building footprint (grown by half the prototype's
    // width) that allows snapping around it: along the query line in Mode 1
    // and 2, else its near corner, its grid crossing or the nearest point.
    static bool SnapToBuildingEdges(const ceEntityPrototype* prototype,
                                    const std::vector<sclCollisionShape*>& candidates, vplzSnapQuery& query,
                                    f32 heightOffset);
    // The line's polyline (its non-full sections) and the index of its first
    // crossing-end section, where snapping segments start.
    static u32 GetSectionPolyline(const stCoTransportLine* line, oxVector<P3f>& out);
    // The placement rules' snap distance (its default without a ruler).
    static f32 SnapLineDistance();
    // Keeps Origin -> Point inside the playable rectangle (the scene's size
    // less the prototype's line size pair and the terrain border, centred on
    // the origin): true with Result at the clipped end when the segment
    // leaves it. Never clamps while the view state manager's flag is set.
    static bool ClampToScene(const ceEntityPrototype* prototype, vplzSnapQuery& query, f32 heightOffset);

protected:
    // The shapes the placement manager files in the search square.
    static void CollectCandidates(const P2f& centre, std::vector<sclCollisionShape*>& out);
    f32 ComputeHeightOffset(const ceEntityPrototype* prototype, bool addDefault) const;
    void ResetAttachment();
    void Detach();
    void AttachToPlug(stConnectorPlug* plug, ceEntityPrototype* prototype);
    u32 CollectAxes(P2f (&out)[kMaxAxes]) const;
    void SlideToBuildingSide(const ceEntityPrototype* prototype, const std::vector<sclCollisionShape*>& candidates,
                             const vplzSnapQuery& query);
    void FinishPlacement(const ceEntityPrototype* prototype, vplzSnapQuery& query, f32 heightOffset);

public:
    P3f m_Position{0.f, 0.f, 0.f};
    P2f m_Direction{0.f, 0.f};
    bool m_bUnoriented = true;
    bool m_bPreviewUsed = false;
    bool m_bSnapped = false;
    stConnectorPlug* m_pConnector = nullptr;
    ceEntityPrototype* m_pPrototype = nullptr;
    void* m_pPreviewContext = nullptr;
    stCoTransportLine* m_pRoad = nullptr;
    s32 m_iRoadSegment = -1;
    bool m_bAxisSnapped = false;
};

class vplzBuildingSnapPoint : public vplzSnapPoint
{
public:
    // Gives its station preview back to the zoning factory.
    ~vplzBuildingSnapPoint() override;
    // z becomes the ground height (water included) at (x, y).
    bool SetGroundPosition(const P3f& position) override;
    // The base update; unless that found a plug, a station building of the
    // last-stop list (for the last point, when it has one) or the first-stop
    // list is previewed at the point, facing its neighbour, and the point
    // rests on the free plug of the building that faces the neighbour best.
    bool Update(const vplzPsMultiLines* params, const vplzSnapPoint* previous, const vplzSnapPoint* next,
                bool snapToAngle, bool lineFlag, bool keepDirection) override;
    // Drops the station preview when nobody asked for it since the last call.
    bool ReleaseUnusedPreview() override;
    vplzEMultiLinesType GetType() const override { return vplzEMultiLinesType_BUILDING; }
    // The station preview when there is one, else the base road preview.
    vplzPlacementSurface* CreatePreview(const vplzPsMultiLines* params, const P3f& from, const P3f& to,
                                        const P2f& fromDirection, const P2f& toDirection,
                                        ceEntityPrototype* prototype) override;
    using vplzSnapPoint::CreatePreview;
    vplzPlacementBuilding* GetPreview() const { return m_pPreview; }
    // The preview becomes its taker's (a tool that keeps it as its own child); the point
    // forgets it.
    void DetachPreview() { m_pPreview = nullptr; }

    vplzPlacementBuilding* m_pPreview = nullptr;

private:
    void DiscardPreview();
};
