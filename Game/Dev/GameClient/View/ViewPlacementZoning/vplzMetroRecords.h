#pragma once
// What the metro tool lays a line with: one station record per path point (the station's
// building under the point, or an existing station, and its depth), one connection record per
// pair of consecutive stations (the metro road between them), and the line record (the metro
// route preview and the station portals it runs through).
#include <memory>

#include "mmPnt.h"
#include "oxVector.h"
#include "vplRouteData.h"

class ceEntity;
class ceEntityPrototype;
class vplzCoZone;
class vplzMultiMetro;
class vplzPlacementBuilding;
class vplzPlacementRoad;
class vplzPlacementRoute;
struct vplzRoadPortal;

// Where a metro line enters or leaves a station (the route state's portal record).
using vplzMetroPortal = vplRoutePortal;

// The route record a metro zone shares with its route preview: the route record with the longest
// times to a station building and to a connection (the portals the route runs through are the
// route record's own), the validity the line record gives it and the feedbacks its checks report.
class vplzMetroRouteData : public vplRouteData
{
public:
    struct Feedbacks
    {
        s32 m_iDoubleStop = 0;
        s32 m_iDiffBuildings = 0;
        s32 m_iInvalidStart = 0;
        s32 m_iInvalidStop = 0;
        s32 m_iMaxLines = 0;
        s32 m_iMaxStops = 0;
        s32 m_iMaxStopsAutoReturnPath = 0;
    };

    f32 m_fMaxTimeToBuilding = 300.f;
    f32 m_fMaxTimeToConnexion = 100.f;
    bool m_bValid = false;
    bool m_bPortalsValid = false;
    Feedbacks m_Feedbacks;
};

class vplzMetroConnection;

class vplzMetroStation
{
public:
    // Half side of the square searched for an existing station around a path point.
    static constexpr f32 s_fSearchHalfSide = 10.f;
    // Depth of a station below its path point, and the height of one level below that.
    static constexpr f32 s_fDepth = 60.f;
    static constexpr f32 s_fLevelStep = 20.f;

    vplzMetroStation() = default;
    virtual ~vplzMetroStation() = default;

    // A building preview from the zoning factory for the prototype; the prototype setter's answer.
    bool Init(vplzCoZone* component, ceEntityPrototype* prototype);
    // The station at the path point: an existing station whose shape holds the point, else a new
    // building (none when w lies outside 0 to the depth: the position is then the depth below).
    bool Place(const P4f& point);
    // The station sinks to the first level below its building that no portal of it uses.
    void Settle();
    void OrientStation(vplzMetroConnection* incoming, vplzMetroConnection* outgoing);
    // The entry and exit portals of the station's building handed to the tool.
    void FinishStation(vplzMultiMetro* tool, vplzMetroConnection* incoming, vplzMetroConnection* outgoing);
    // The building preview goes back to the zoning factory unless the tool holds it.
    void Release();

    // The first level, counted up from 0, that none of the levels uses.
    static u32 s_FreeLevel(oxVector<s32> levels);
    // The level of a portal at height z below a station based at base.
    static s32 s_LevelOf(f32 base, f32 z) { return (s32)((base - z) / s_fLevelStep + 0.5f); }

    const P3f& GetPosition() const { return m_Position; }
    vplzPlacementBuilding* GetBuilding() const { return m_pBuilding; }
    void SetHandedOver(bool handed) { m_bHandedOver = handed; }

private:
    vplzPlacementBuilding* m_pBuilding = nullptr;
    P3f m_Position{0.f, 0.f, 0.f};
    bool m_bHandedOver = false;
};

class vplzMetroConnection
{
public:
    static constexpr f32 s_fControlFactor = 0.9f;

    // Which road and section each portal of a station opens on.
    struct PortalPlan
    {
        bool m_bEntryOnIncoming = false;
        s32 m_iEntrySection = 0;
        bool m_bExitOnIncoming = false;
        s32 m_iExitSection = 0;
    };

    vplzMetroConnection() = default;
    virtual ~vplzMetroConnection() = default;

    bool Init(vplzCoZone* component, ceEntityPrototype* prototype);
    // False when a station is missing (nothing is kept then).
    bool Link(vplzMetroStation* start, vplzMetroStation* end, bool first, bool last);
    void SetStartDirection(const P2f& direction) { m_StartDirection = direction; }
    void SetEndDirection(const P2f& direction) { m_EndDirection = direction; }
    const P2f& GetStartDirection() const { return m_StartDirection; }
    const P2f& GetEndDirection() const { return m_EndDirection; }
    P2f GetDirection() const { return P2f(m_End.x - m_Start.x, m_End.y - m_Start.y); }
    // The road's four control points between the stations; the road's own answer.
    bool Build();
    // The four control points Build lays the road on.
    oxVector<P3f> GetControlPoints(f32 width) const;
    vplzPlacementRoad* GetRoad() const { return m_pRoad; }
    // The entity of the road's preview, and the count of its sections.
    ceEntity* GetRoadEntity() const;
    u32 GetSectionCount() const;
    // The road withdrawn, cleared and given back to the zoning factory; its preview leaves the
    // transport manager's pending placed lines.
    void Release();

    // The portals of a station with an incoming and an outgoing connection, or either alone; the
    // sections counted on the road they open on.
    static PortalPlan s_PlanPortals(bool incoming, bool outgoing, u32 incomingSections);
    // The width of a road prototype's line ("TransportLine/Dimension" x); 0 without one.
    static f32 s_GetLineDimension(const ceEntityPrototype* prototype);

private:
    vplzPlacementRoad* m_pRoad = nullptr;
    P3f m_Start{0.f, 0.f, 0.f};
    P3f m_End{0.f, 0.f, 0.f};
    vplzMetroStation* m_pStartStation = nullptr;
    vplzMetroStation* m_pEndStation = nullptr;
    bool m_bFirst = false;
    bool m_bLast = false;
    P2f m_StartDirection{0.f, 0.f};
    P2f m_EndDirection{0.f, 0.f};
};

class vplzMetroLine
{
public:
    // A route preview from the zoning factory for the line prototype, sharing the route record.
    bool Init(vplzCoZone* component, ceEntityPrototype* prototype,
              const std::shared_ptr<vplPlacementStatePlugin>& record);
    void Reset();
    // The record stamped with the route and kept as an exit or an entry portal.
    void AddPortal(vplzMetroPortal portal);
    // The connection roads joined into one road: the portals (entries in order, then exits in
    // reverse) go with the roads to its BuildFromRoads, and each portal keeps the road and section
    // they are renumbered to there, since the zone commits the joined road and gives the
    // connection previews back. False without a road or when it refuses the roads.
    bool JoinOnRoad(vplzPlacementRoad* joined, const oxVector<vplzPlacementRoad*>& roads);
    // The route's portals: the entries in order, then the exits in reverse; the record is valid.
    void Finish();
    // The route preview is the tool's now (the tool gives it back).
    void Forget() { m_pSurface = nullptr; }

    vplzPlacementRoute* GetSurface() const { return m_pSurface; }
    vplzMetroRouteData* GetRecord() const;
    const oxVector<vplzMetroPortal>& GetEntries() const { return m_vEntries; }
    const oxVector<vplzMetroPortal>& GetExits() const { return m_vExits; }
    void SetRecord(const std::shared_ptr<vplPlacementStatePlugin>& record) { m_pRecord = record; }

private:
    vplzPlacementRoute* m_pSurface = nullptr;
    std::shared_ptr<vplPlacementStatePlugin> m_pRecord;
    oxVector<vplzMetroPortal> m_vEntries;
    oxVector<vplzMetroPortal> m_vExits;
};
