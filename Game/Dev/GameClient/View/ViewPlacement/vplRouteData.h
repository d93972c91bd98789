#pragma once
// What the route tool keeps of one placement, in the state's tool data: the
// nodes (one per clicked point plus the cursor's), the segments between them,
// the checks Update runs, and the entities the preview highlights.
#include "dbHighlightDesc.h"
#include "mmPnt.h"
#include "oxEnumText.h"
#include "oxTypes.h"
#include "oxVector.h"
#include "sbNetworkChangeSet.h"
#include "vplPlacementState.h"

class ceEntity;
class smtMetaJunction;
class stCoTransportRouteBuilding;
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

    oxVector<vplRouteNode> m_vNodes;
    oxVector<vplRouteSegment> m_vSegments;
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
};
