#pragma once
// The tool that draws a public-transport route as a chain of stops. Each
// clicked point snaps to a stop building of the route's company, to a stop
// position on a road, or stays a free point; between consecutive nodes the
// network is searched for the vehicle path. The route is complete once the
// cursor rests on a stop building after at least one click; the next click
// commits it, registering its stops with the transport simulation. The
// placement's nodes, segments and highlight lists live in a vplRouteData held
// by the state's tool data.
#include "oxVector.h"
#include "vplPlacement.h"
#include "vplRouteData.h"

class ceEntity;
class scnFeedbackDefinition;
class stCoPath;
class stCoTransportRoute;
class stPsTransportRoute;

// Indices into the tool's feedback definitions.
enum vplERouteFeedback : u32
{
    vplERouteFeedback_DOUBLE_STOP = 0,
    vplERouteFeedback_DIFF_BUILDINGS,
    vplERouteFeedback_INVALID_START,
    vplERouteFeedback_INVALID_STOP,
    vplERouteFeedback_MAX_LINES,
    vplERouteFeedback_MAX_STOPS,
    vplERouteFeedback_MAX_STOPS_AUTORETURNPATH,
    vplERouteFeedback_AUTORETURNPATH_COMPUTED,
    vplERouteFeedback_COUNT,
};

class vplPlacementRoute : public vplPlacement
{
    MP_DECLARE_PROPERTY_SET(vplPlacementRoute)
public:
    // The search budget of a segment's vehicle path.
    static constexpr f32 s_fSegmentMaxCost = 3600.f;
    // A returned segment may differ in length from its mirror by less than this fraction.
    static constexpr f32 s_fReturnTolerance = 0.25f;
    // Segment points are raised this much above the track.
    static constexpr f32 s_fPointLift = 1.f;
    // At most this many points are taken from a path given from outside.
    static constexpr u32 s_uMaxPathPoints = 256;

    vplPlacementRoute();
    ~vplPlacementRoute() override;

    mpIterator& GetIterator(mpIterator& out) override;
    mpProperty* GetProperty(const char* path) override;
    bool Init() override { return true; }
    bool Exit() override { return true; }
    bool Open(vplPlacementState* state) override;
    void Close(vplPlacementState* state) override;
    void UpdateCursor(vplPlacementState* state, const vplPlacementRay& ray) override;
    void ComputeCost(vplPlacementState* state) override;
    bool OnPointAdded(vplPlacementState* state) override;
    bool SetPath(vplPlacementState* state, const oxVector<P3f>& points) override;
    bool Update(vplPlacementState* state) override;
    bool Validate(vplPlacementState* state) override;
    // Commits a state laid from outside (a zone's route): the checks run again with
    // their feedbacks, and a route that passes them is registered as a click's commit
    // registers it. A route of station portals (no nodes) registers its portals that
    // still open on a road of a standing station as its stops, in the list's order;
    // false when none does. A state without entity is committed already: true, nothing done.
    bool Commit(vplPlacementState* state) override;

    // A returned segment of that length may mirror one of the mirrored length:
    // any length when the mirrored one is 0, else one within the tolerance.
    static bool s_IsReturnLengthAccepted(f32 mirrored, f32 length)
    {
        return !(mirrored > 0.f) ||
               (length - mirrored < 0.f ? mirrored - length : length - mirrored) / mirrored < s_fReturnTolerance;
    }

    void SetLoopRequired(bool required) { m_bLoopRequired = required; }
    bool IsLoopRequired() const { return m_bLoopRequired; }
    // The kind a fresh first node at the position snaps to.
    vplERouteSnapType GetSnapType(const P3f& position, vplPlacementState* state);
    void CopyResetHighlight(dbHighlightContext& out) const;
    const dbHighlightContext& GetHighlight(vplEPlacementRouteHighlight which) const { return m_vHighlights[which]; }
    dbHighlightContext& GetHighlight(vplEPlacementRouteHighlight which) { return m_vHighlights[which]; }

    // Route paths and highlights (vplPlacementRoutePaths.cpp).
    bool ComputeSegment(vplRouteNode& from, vplRouteNode& to, vplRouteSegment& segment, stCoPath* paths, s32 plugIndex);
    bool ComputeTrackPosition(vplRouteNode& node, u32 vehicleType);
    void ReleaseTrackPosition(vplRouteNode& node);
    void SetStopTags(vplRouteNode& node, stCoPath* paths);
    bool CheckStopSections(vplPlacementState* state);
    bool CollectCatchment(f32 distance, const oxVector<vplRouteNode*>& nodes, oxVector<ceEntity*>& out);
    bool CollectCarCatchment(f32 distance, vplRouteNode& node, oxVector<ceEntity*>& out);
    bool CollectNearStops(f32 distance, vplRouteNode& node, oxVector<stRouteStop*>& out);
    void ApplyHighlight(const oxVector<ceEntity*>& entities, vplEPlacementRouteHighlight which);
    void ClearHighlights(vplPlacementState* state);
    // The manager's preview refresh of a ROUTE placement: the entity shown green
    // while valid, red otherwise (the pass does not matter).
    void ShowPreviewValidity(vplPlacementState* state, s32 pass);

    // The route data of the placement an update of the tool works on, while that update runs:
    // the points registered on metatracks for its road stops are that data's own.
    vplRouteData* GetPointOwner() const { return m_pPointOwner; }
    struct PointOwnerScope
    {
        PointOwnerScope(vplPlacementRoute& tool, vplRouteData* data) : m_Tool(tool), m_pPrevious(tool.m_pPointOwner)
        {
            tool.m_pPointOwner = data;
        }
        ~PointOwnerScope() { m_Tool.m_pPointOwner = m_pPrevious; }
        PointOwnerScope(const PointOwnerScope&) = delete;
        PointOwnerScope& operator=(const PointOwnerScope&) = delete;
        vplPlacementRoute& m_Tool;
        vplRouteData* m_pPrevious;
    };

    // Settings used when the route's prototype carries no TRANSPORTROUTE section.
    u32 m_uStopCount = 10;
    u32 m_uSectionCount = 2;
    u32 m_uLineCount = 3;
    f32 m_fRoutePointConstructionCost = 0.f;

    static vplRouteData* s_GetData(const vplPlacementState* state);
    static stCoTransportRoute* s_GetRoute(ceEntity* entity);
    static stCoPath* s_GetPaths(ceEntity* entity);

private:
    // Registers the route's stops with the transport simulation and hands the entity to
    // the city (the state keeps no entity); false without a route entity or data.
    bool CommitRoute(vplPlacementState* state);
    void SnapNode(vplRouteNode& node, const P3f& position, vplPlacementState* state, u32 count);
    // Drops nodes whose stop building or line no longer exists (they become TOREMOVE).
    void DropVanishedStops(vplRouteData& data);
    // Drops (logged) the portals whose station or road no longer exists, or whose section lies
    // off the road's line.
    void DropVanishedPortals(vplRouteData& data);
    bool AutoReturnPath(s32 from, vplPlacementState* state);
    void AddFeedback(vplERouteFeedback which, const P3f* at, ceEntity* entity, const vplPlacementState* state);
    void RecomputeHighlights(vplPlacementState* state, vplRouteData& data, stCoTransportRoute& route);
    // The limits of the route's prototype, or the tool's settings.
    u32 StopCountOf(ceEntity* entity) const;
    u32 SectionCountOf(ceEntity* entity) const;
    f32 PointCostOf(ceEntity* entity) const;
    u32 LineCountOf(const vplRouteNode& node) const;
    u32 VehicleTypeOf(stCoPath* paths) const;

    bool m_bLoopRequired = false;
    vplRouteData* m_pPointOwner = nullptr;
    oxVector<dbHighlightContext> m_vHighlights;
    scnFeedbackDefinition* m_apFeedbacks[vplERouteFeedback_COUNT] = {};
};
