#pragma once
// What the route tool keeps of one placement, in the state's tool data: the
// nodes (one per clicked point plus the cursor's), the segments between them,
// the checks Update runs, and the entities the preview highlights.
#include <memory>
#include <vector>

#include "dbHighlightDesc.h"
#include "mmPnt.h"
#include "oxEnumText.h"
#include "oxTypes.h"
#include "oxVector.h"
#include "sbNetworkChangeSet.h"
#include "strJunctionTraffic.h"
#include "vplPlacementState.h"

class ceEntity;
class smtMetaJunction;
class smtMetaTrack;
class stCoTransportLine;
class stCoTransportRouteBuilding;
class stCoTransportRoutePortal;
class stPath;
class stRouteStop;

// The highlight style of the preview is a building display's description.
using dbHighlightContext = dbHighlightDesc;

OX_ENUM(vplEPlacementRouteHighlight, vplEPlacementRouteHighlight_RESET = 0, vplEPlacementRouteHighlight_CURRENT = 1,
        vplEPlacementRouteHighlight_PAST = 2, vplEPlacementRouteHighlight_COUNT = 3)

// The kind of a route node.
OX_ENUM(vplERouteSnapType, vplERouteSnapType_NOSNAP = 0, vplERouteSnapType_SNAPBUILDING = 1,
        vplERouteSnapType_SNAPLINE = 2, vplERouteSnapType_TOREMOVE = 3)

// Where a node meets the network for one vehicle type: the stop junctions of a
// road section or of a building's connector, found on demand and let go after
// the search that needed them.
struct vplRouteTrackPosition
{
    oxVector<smtMetaJunction*> m_vpJunctions;
    bool IsSet() const { return !m_vpJunctions.empty(); }
    void Release() { m_vpJunctions.clear(); }
};

// A point the route tool registered on a line's metatrack for a road stop that has no halting
// point of its own. The route data owns it for as long as the preview paths that may pass it:
// it is let go only after the route entity's paths are cleared.
struct vplRouteTrackPoint
{
    std::unique_ptr<strJunctionTraffic> m_pPoint;
    // Its line's entity, kept to find out whether the line (and so the metatrack) still exists.
    const ceEntity* m_pLineEntity = nullptr;
    const stCoTransportLine* m_pLine = nullptr;
    smtMetaTrack* m_pTrack = nullptr;
    s32 m_iSection = -1;
    u32 m_uVehicle = 0;
    // Still registered on a metatrack of its line (false once that metatrack went).
    bool m_bRegistered = true;
};

struct vplRouteNode
{
    // Back to the reset node: no building, no line, no track position.
    void Reset();
    // The stop lies on a line (a road stop).
    bool IsOnLine() const { return m_Stop.m_pLine != nullptr; }
    // The same road stop position: the same line and section.
    bool SameStop(const vplRouteNode& other) const
    {
        return IsOnLine() && m_Stop.m_pLine == other.m_Stop.m_pLine && m_Stop.m_iSection == other.m_Stop.m_iSection;
    }

    P3f m_Position{0.f, 0.f, 0.f};
    s32 m_iTrackParam = -1;
    stCoTransportRouteBuilding* m_pStopBuilding = nullptr;
    // The stop's entity, kept to find out whether it still exists.
    ceEntity* m_pStopEntity = nullptr;
    sbRouteRecord m_Stop;
    vplRouteTrackPosition m_TrackPosition;
    bool m_bReverse = false;
    s32 m_iPlugIn = -1;
    s32 m_iPlugOut = -1;
    s32 m_eSnap = vplERouteSnapType_NOSNAP;
    bool m_bLoopMark = false;
};

// Where a route enters or leaves a station: the station's route-portal component and its entity
// (kept to find out whether the station still exists), the road the portal opens on and that
// road's section, the route it serves, and which way it goes (an exit runs the line back).
struct vplRoutePortal
{
    stCoTransportRoutePortal* m_pPortal = nullptr;
    ceEntity* m_pStation = nullptr;
    ceEntity* m_pRoad = nullptr;
    s32 m_iSection = 0;
    ceEntity* m_pRoute = nullptr;
    bool m_bExit = false;
};

struct vplRouteSegment
{
    // Horizontal length of the points (the x, y distances summed).
    f32 GetLength() const;

    // The vehicle path found between the two nodes, held by the route entity's
    // path component (null until one is found; looked up there before use).
    stPath* m_pPath = nullptr;
    oxVector<P3f> m_vPoints;
    bool m_bLast = false;
};

class vplRouteData : public vplPlacementStatePlugin
{
public:
    vplRouteData();
    ~vplRouteData() override;

    // Copies the colour, the enabled flag and the road colour and opacity.
    void SetResetHighlight(const dbHighlightContext& style);
    // The reset style on every listed entity, then both lists emptied.
    void ResetHighlights();
    // Appends the entity to the list unless it is there already.
    static void s_AddOnce(oxVector<ceEntity*>& list, ceEntity* entity);
    // The registered point of the line's section for the vehicle, made and registered on the
    // first metatrack of the line that carries the vehicle over that section when there is none
    // yet (or the one there was lost its metatrack); null when no metatrack carries it there.
    strJunctionTraffic* GetOrRegisterTrackPoint(stCoTransportLine& line, s32 section, u32 vehicle, const P3f& position);
    // The route entity's paths cleared (while it exists), then every registered point taken off
    // the metatrack it is still registered on and freed.
    void ReleaseTrackPoints();

    oxVector<vplRouteNode> m_vNodes;
    oxVector<vplRouteSegment> m_vSegments;
    // The stations' portals a route laid from outside runs through, in travel order (a route
    // without nodes commits them as its stops).
    oxVector<vplRoutePortal> m_vPortals;
    bool m_bCheckStart = true;
    bool m_bCheckPaths = true;
    bool m_bCheckDoubleStop = true;
    bool m_bCheckMaxStops = true;
    bool m_bCheckMaxLines = true;
    bool m_bAutoReturnPath = false;
    f32 m_fSnapRadius = 40.f;
    oxVector<ceEntity*> m_vPastHighlighted;
    oxVector<ceEntity*> m_vCurrentHighlighted;
    dbHighlightContext m_ResetHighlight;
    oxVector<stRouteStop*> m_vNearStops;
    f32 m_fCatchmentDistance = 300.f;
    f32 m_fNearStopDistance = 120.f;
    // The route preview's validity highlight, given by the preview refresh to the
    // route's display (read here while no display of routes takes it).
    dtHighlightState m_PreviewHighlight;
    bool m_bPreviewShown = false;
    // The route entity whose preview paths may pass the registered points.
    ceEntity* m_pRouteEntity = nullptr;
    std::vector<vplRouteTrackPoint> m_vTrackPoints;
};
