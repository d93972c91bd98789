#pragma once
// The frame's collection of what the route display draws: the buildings the active route serves,
// the stop icons by anchor, the bus path pieces by road line and side, the metro links by station
// pair and the connections that join pieces on different roads. The route display components fill
// it every frame; the route display manager turns it into icons and line quads.
#include <map>

#include "mmPnt.h"
#include "mpColor.h"
#include "oxEnumText.h"
#include "oxTypes.h"
#include "oxVector.h"

class ceComponent;
class ceEntity;
class stCoTransportRoute;

// A higher value wins when several entries share one stop; the value also picks the icon size.
OX_ENUM(dtETransportRouteIconType, dtETransportRouteIconType_BUSSTOP = 0, dtETransportRouteIconType_TERMINUS,
        dtETransportRouteIconType_CONNECTION, dtETransportRouteIconType_PLACEMENT)

struct dtTransportRouteServedBuilding
{
    u32 m_uReachCount = 0;
    u32 m_uCapacity = 0;
    // The building's entity: its keys go when that entity's building display goes, so that no key
    // outlives its component.
    const ceEntity* m_pEntity = nullptr;
};

// The anchor of a stop icon: a road line with a section index, or a building's base position with
// index 0; the side value tells the two sides of a road apart (null when icons are not displayed by
// side). The direction flag takes no part in the order.
struct dtTransportRouteStopKey
{
    const ceComponent* m_pAnchor = nullptr;
    s32 m_iIndex = -1;
    const void* m_pSide = nullptr;
    u8 m_uDirection = 0;

    bool IsUsable() const { return m_pAnchor && m_iIndex != -1; }
    bool operator<(const dtTransportRouteStopKey& other) const;
};

struct dtTransportRouteStopEntry
{
    dtETransportRouteIconType m_eType = dtETransportRouteIconType_BUSSTOP;
    s32 m_iNumber = -1;
    mgColor m_Color;
    const stCoTransportRoute* m_pRoute = nullptr;
};

// The pieces of one road line, travelling one way (side 1: against the line while tracks are
// displayed by side).
struct dtTransportRoutePathKey
{
    const ceComponent* m_pLine = nullptr;
    u8 m_uSide = 0;

    bool operator<(const dtTransportRoutePathKey& other) const;
};

// Two stations in either order name one link. The first station is the lower of the two.
struct dtTransportRouteStationPair
{
    dtTransportRouteStationPair() = default;
    dtTransportRouteStationPair(const ceComponent* a, const ceComponent* b);

    const ceComponent* GetFirst() const { return m_pLow; }
    const ceComponent* GetSecond() const { return m_pHigh; }
    bool operator<(const dtTransportRouteStationPair& other) const;
    bool operator==(const dtTransportRouteStationPair& other) const
    {
        return m_pLow == other.m_pLow && m_pHigh == other.m_pHigh;
    }

private:
    const ceComponent* m_pLow = nullptr;
    const ceComponent* m_pHigh = nullptr;
};

struct dtTransportRoutePieceStyle
{
    u8 m_uAlpha = 0;
    f32 m_fTraffic = 0.0f;
};

struct dtTransportRoutePiece
{
    // Bus path: curvilinear positions on the line in travel order. Metro link: 1 then 0 when the
    // route travels from the first station to the second, else 0 then 1.
    f32 m_fFrom = 0.0f;
    f32 m_fTo = 0.0f;
    const stCoTransportRoute* m_pRoute = nullptr;
    dtTransportRoutePieceStyle m_Style;
    // Bus path: the sequence number of the leg; metro link: the route's line id.
    s32 m_iOrder = 0;
    s32 m_iOutgoing = -1;
    s32 m_iIncoming = -1;

    bool IsReversed() const { return m_fTo < m_fFrom; }
};

// Joins the end of a piece on one road to the start of the next piece on another.
struct dtTransportRouteConnection
{
    static constexpr f32 s_fUnset = 3.4028235e38f;

    const stCoTransportRoute* m_pRoute = nullptr;
    P3f m_Start{s_fUnset, s_fUnset, s_fUnset};
    P3f m_End{s_fUnset, s_fUnset, s_fUnset};
    dtTransportRoutePieceStyle m_StartStyle;
    dtTransportRoutePieceStyle m_EndStyle;
    f32 m_fSortWeight = 0.0f;

    // Every coordinate of both points was set.
    bool IsComplete() const;
};

// One preview of the route placement tool: the stops it shows, the pieces of its path and the
// three colours of the piece states 0, 1 and 2 (the second colour also colours its stops).
struct dtTransportRoutePlacementStop
{
    // A stop of a building: its base position. Else a stop on a road line's section.
    const ceComponent* m_pBuilding = nullptr;
    const ceComponent* m_pSecondBuilding = nullptr;
    const ceComponent* m_pLine = nullptr;
    s32 m_iSection = -1;
    const void* m_pSide = nullptr;
    u8 m_uDirection = 0;
};

struct dtTransportRoutePlacementPiece
{
    oxVector<P3f> m_vPoints;
    u8 m_uState = 0;
};

struct dtTransportRoutePlacementEntry
{
    // The keys of the existing stops the preview uses (their connector references).
    oxVector<dtTransportRouteStopKey> m_vExistingStops;
    oxVector<dtTransportRoutePlacementStop> m_vStops;
    oxVector<dtTransportRoutePlacementPiece> m_vPieces;
    mgColor m_aColors[3];
};

class dtTransportRouteDrawList
{
public:
    typedef std::map<const ceComponent*, dtTransportRouteServedBuilding> ServedBuildings;
    typedef std::map<dtTransportRouteStopKey, oxVector<dtTransportRouteStopEntry>> StopIcons;
    typedef std::map<dtTransportRoutePathKey, oxVector<dtTransportRoutePiece>> BusPaths;
    typedef std::map<dtTransportRouteStationPair, oxVector<dtTransportRoutePiece>> MetroLinks;

    // Served buildings, stop icons, bus paths, connections, metro links, in that order.
    void Clear();

    // The entry list of a usable key (made empty when missing); null for a key without anchor or
    // with index -1, which is never inserted. A key on a road line is stored under the section
    // across the road that holds its stop (stCoTransportLine::FindSectionAcross at half the road's
    // width), so that the keys of one stop made from different sections meet.
    oxVector<dtTransportRouteStopEntry>* GetStopEntries(const dtTransportRouteStopKey& key);
    void AddStop(const dtTransportRouteStopKey& key, const dtTransportRouteStopEntry& entry);
    void AddBusPiece(const dtTransportRoutePathKey& key, const dtTransportRoutePiece& piece);
    void AddMetroPiece(const dtTransportRouteStationPair& key, const dtTransportRoutePiece& piece);
    // The new connection's index.
    s32 AddConnection(const stCoTransportRoute* route);
    // The entry of the building (both counts 0 when new).
    dtTransportRouteServedBuilding& GetServedBuilding(const ceComponent* building);
    // Drops every served-building key of the entity (its components go away).
    void ForgetEntity(const ceEntity* entity);

    ServedBuildings& GetServedBuildings() { return m_mServedBuildings; }
    const ServedBuildings& GetServedBuildings() const { return m_mServedBuildings; }
    const StopIcons& GetStopIcons() const { return m_mStopIcons; }
    BusPaths& GetBusPaths() { return m_mBusPaths; }
    const BusPaths& GetBusPaths() const { return m_mBusPaths; }
    MetroLinks& GetMetroLinks() { return m_mMetroLinks; }
    const MetroLinks& GetMetroLinks() const { return m_mMetroLinks; }
    oxVector<dtTransportRouteConnection>& GetConnections() { return m_vConnections; }
    const oxVector<dtTransportRouteConnection>& GetConnections() const { return m_vConnections; }

private:
    ServedBuildings m_mServedBuildings;
    StopIcons m_mStopIcons;
    BusPaths m_mBusPaths;
    MetroLinks m_mMetroLinks;
    oxVector<dtTransportRouteConnection> m_vConnections;
};
