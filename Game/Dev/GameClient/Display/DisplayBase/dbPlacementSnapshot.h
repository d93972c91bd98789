#pragma once
// The placement in progress as the display sees it: what the placement code (a layer above) hands
// to the placement cursor display each frame through the display links. It carries the manager's
// state, the placement context, the state of the current tool that the previews read, the points
// of the current terraforming operation and the feedback report.
#include <memory>
#include <string>
#include <vector>

#include "mmPnt.h"
#include "oxTypes.h"

class ceComponent;
class ceEntity;
class ssfSurface;

// The placement tool types, in the placement code's order (its own enumeration, same values).
enum : s32
{
    dbPlacementType_NONE = -1,
    dbPlacementType_BUILDING = 0,
    dbPlacementType_ROAD,
    dbPlacementType_EDITORELEMENT,
    dbPlacementType_EARTHVIEW,
    dbPlacementType_SURFACE,
    dbPlacementType_FOREST,
    dbPlacementType_PROJECT,
    dbPlacementType_ROUTE,
    dbPlacementType_PLAZA,
    dbPlacementType_TERRAFORM,
    dbPlacementType_BULLDOZER,
    dbPlacementType_PARTICLE,
    dbPlacementType_ENTITY_PARTICLE,
    dbPlacementType_COUNT,
};

// The feedback report's types (the placement code's values).
enum : s32
{
    dbPlacementFeedback_NONE = -1,
    dbPlacementFeedback_INFO = 0,
    dbPlacementFeedback_READY = 1,
    dbPlacementFeedback_WARNING = 2,
    dbPlacementFeedback_ERROR = 3,
};

// One feedback of the report: the icon its definition names (empty: none) and where it points.
struct dbPlacementFeedbackItem
{
    std::string m_sIcon;
    std::vector<P3f> m_vPositions;
};

// One influence segment of the terraforming manager.
struct dbPlacementSegment
{
    P3f m_Start{0.f, 0.f, 0.f};
    P3f m_End{0.f, 0.f, 0.f};
};

// One stop of the route being placed: a stop building (its base position component), or a road
// line's section with the stop's side value (its marker) and direction byte.
struct dbPlacementRouteStop
{
    const ceComponent* m_pBuilding = nullptr;
    const ceComponent* m_pLine = nullptr;
    s32 m_iSection = -1;
    const void* m_pSide = nullptr;
    u8 m_uDirection = 0;
};

// One leg of the route being placed: its points and its state (0 an earlier leg, 1 the leg to the
// cursor, 2 a leg of the automatic way back).
struct dbPlacementRoutePiece
{
    std::vector<P3f> m_vPoints;
    u8 m_uState = 0;
};

// A PLACEMENTZONE surface of the preview whose owner component is a zone component, with the
// sub-surfaces of that zone's placement (the placement code's, alive for the frame).
struct dbPlacementZoneSurfaces
{
    const ssfSurface* m_pSurface = nullptr;
    std::vector<ssfSurface*> m_vSubSurfaces;
};

struct dbPlacementSnapshot
{
    // The manager.
    bool m_bActive = false;
    bool m_bBusy = false;
    // The current tool's type (dbPlacementType_*).
    s32 m_iType = dbPlacementType_NONE;
    // Whether the manager's own (main) context is valid; the route preview reads it.
    bool m_bManagerValid = false;

    // The placement context.
    ceEntity* m_pEntity = nullptr; // the preview entity, null when none
    bool m_bValid = false;
    bool m_bReady = false;
    // The road tool's control points: its path (the snapped cursor; after the first click the
    // start and the cursor; after the second the start, its two control points and the end).
    std::vector<P3f> m_vControlPoints;
    P3f m_Cursor{0.f, 0.f, 0.f};
    P3f m_Centre{0.f, 0.f, 0.f};
    std::vector<P3f> m_vPath; // the route being placed
    // The route tool's stops and legs, in the order the route takes them.
    std::vector<dbPlacementRouteStop> m_vRouteStops;
    std::vector<dbPlacementRoutePiece> m_vRoutePieces;
    // The stops of the simulation that other routes already call at and the route's stops reuse:
    // a stop building by its base position, a road-side stop by its line, its full section and
    // its marker.
    std::vector<dbPlacementRouteStop> m_vRouteUsedStops;

    // The current tool's state: the road tool's step, its drawing mode (2 the three-click curve).
    s32 m_iRoadStep = 0;
    // The forest tool's selection bit (kind, tree) per tree kind 0 to 3.
    std::vector<bool> m_avForestSelection[4];
    // The particle tools' preview state (0 nothing, 1 refresh first, 2 drawn) and bounds.
    s32 m_iParticleState = 0;
    P3f m_ParticleMin{0.f, 0.f, 0.f};
    P3f m_ParticleMax{0.f, 0.f, 0.f};
    // A project's current sub-placement (its tool's type and context), null when none.
    std::shared_ptr<dbPlacementSnapshot> m_pSubPlacement;
    // The zone placements among the preview's surfaces: only PLACEMENTZONE surfaces owned by a
    // zone component are listed, each once.
    std::vector<dbPlacementZoneSurfaces> m_vZoneSurfaces;
    // When the preview's current surface is a ZONE: the placements of its child surfaces that a
    // tool of their own drives, in child order, each with that tool's type and its own context.
    std::vector<dbPlacementSnapshot> m_vChildPlacements;
    // For a child placement: the child surface it belongs to; null for the manager's own.
    const ssfSurface* m_pSurface = nullptr;

    // The terraforming manager: the grid points of the current operation; for the influence view
    // whether it has a landscape, the centre of the cell under its position at the lowest height
    // its operations give there, and its influence segments (what drew the height of that cell
    // towards each landscape update that gives it one).
    std::vector<P3f> m_vTerraformPoints;
    bool m_bInfluence = false;
    P3f m_InfluenceCell{0.f, 0.f, 0.f};
    std::vector<dbPlacementSegment> m_vInfluenceSegments;

    // The feedback report.
    s32 m_iFeedbackType = dbPlacementFeedback_NONE;
    std::vector<dbPlacementFeedbackItem> m_vFeedbacks;
    std::string m_sMessage;
};
