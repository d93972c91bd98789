#pragma once
// Where a connector meets the rest of the network: a line end, a junction's
// centre, a building access or an inner plug of a line's pattern. A plug may
// be attached to another connector or linked to a facing plug, and holds the
// metajunction in which the lanes ending at it join the traffic graph.
#include "mmPnt.h"
#include "stConnectorGeneration.h"
#include "oxVector.h"

class cbSave;
class oxStreamIO;
class smtMetaJunction;
class smtMetaLane;
class smtMetaTrack;
class stCoHub;
class stConnectorBase;
class stConnectorPlug;
class strPsPlug;

// Sent to every manager when a connector lets its plugs go.
constexpr s32 kPlugReleasedNotification = 12;

// What a plug was joined to when gathered: the connector it is attached to,
// its partner plug and the metatrack its traffic metajunction sits on.
struct stPlugConnection
{
    stConnectorPlug* m_pPlug = nullptr;
    stConnectorBase* m_pLinkedConnector = nullptr;
    stConnectorPlug* m_pLinkedPlug = nullptr;
    smtMetaTrack* m_pMetaTrack = nullptr;
};

// Squared distance in the ground plane from q to the segment a-b (a point when they meet).
f32 stSegmentDistanceSq(const P2f& q, const P2f& a, const P2f& b);

class stConnectorPlug
{
public:
    static constexpr u16 E_CHUNK_VERSION = 5;

    stConnectorPlug() { stConnectorGeneration::Touch(); }
    // A plug served by a hub leaves the hub's list when it goes.
    ~stConnectorPlug();
    stConnectorPlug(const stConnectorPlug&) = delete;
    stConnectorPlug& operator=(const stConnectorPlug&) = delete;

    const P3f& GetPosition() const { return m_Position; }
    void SetPosition(const P3f& position) { m_Position = position; }
    const P2f& GetDirection() const { return m_Direction; }
    void SetDirection(const P2f& direction) { m_Direction = direction; }
    const P2f& GetSide() const { return m_Side; }
    void SetSide(const P2f& side) { m_Side = side; }
    // The unit vector across d; a zero d gives a zero side.
    void SetSideFromDirection(const P2f& d);

    stConnectorBase* GetOwner() const { return m_pOwner; }
    void SetOwner(stConnectorBase* owner)
    {
        m_pOwner = owner;
        stConnectorGeneration::Touch();
    }
    stConnectorBase* GetLinkedConnector() const { return m_pLinkedConnector; }
    void SetLinkedConnector(stConnectorBase* connector)
    {
        m_pLinkedConnector = connector;
        stConnectorGeneration::Touch();
    }
    stConnectorPlug* GetLinkedPlug() const { return m_pLinkedPlug; }
    void SetLinkedPlug(stConnectorPlug* plug)
    {
        m_pLinkedPlug = plug;
        stConnectorGeneration::Touch();
    }
    strPsPlug* GetPsPlug() const { return m_pPsPlug; }
    void SetPsPlug(strPsPlug* plug) { m_pPsPlug = plug; }
    smtMetaJunction* GetMetaJunction() const { return m_pMetaJunction; }
    void SetMetaJunction(smtMetaJunction* junction) { m_pMetaJunction = junction; }
    stCoHub* GetHub() const { return m_pHub; }
    void SetHub(stCoHub* hub) { m_pHub = hub; }

    stConnectorBase* GetLinkedPlugOwner() const;
    // The attached connector, else the owner of the linked plug, else null.
    stConnectorBase* GetConnectedConnector() const;
    // Leaves the connector or plug it is joined to, through that side's own release.
    void Disconnect();
    // For a computation on a preview: appends what the plug is joined to now.
    void GatherConnections(oxVector<stPlugConnection>& scratch);
    // Leaves what it was joined to since the gathering (its connector, its
    // place on a metatrack) and takes the gathered links back. The connector
    // it left, null when nothing changed.
    stConnectorBase* RestoreConnections(const stPlugConnection& gathered);

    const oxVector<smtMetaLane*>& GetMetaLanes() const { return m_vpMetaLanes; }
    void AddMetaLane(smtMetaLane* lane);
    void RemoveMetaLane(smtMetaLane* lane);
    void ClearMetaLanes() { m_vpMetaLanes.clear(); }
    // One of its meta lanes, or a metatrack at its metajunction, carries one
    // of the vehicle types.
    bool CarriesAnyVehicle(const oxVector<u32>& vehicleTypes) const;

    // Angle of the direction in [0, 2pi); the order of plugs around a junction.
    f32 GetAngle() const;
    static bool IsBeforeByAngle(const stConnectorPlug* a, const stConnectorPlug* b);
    // The new plug takes the old one's place in the traffic graph.
    static void TakeOver(stConnectorPlug* newPlug, stConnectorPlug* oldPlug);

    // Only the geometry is written; older chunks also carry the links. False
    // (logged) for a chunk that cannot be right.
    bool Serialize(oxStreamIO& stream, cbSave& save);

private:
    P3f m_Position{0.0f, 0.0f, 0.0f};
    P2f m_Direction{0.0f, 0.0f};
    P2f m_Side{0.0f, 0.0f};
    stConnectorBase* m_pOwner = nullptr;
    stConnectorBase* m_pLinkedConnector = nullptr;
    stConnectorPlug* m_pLinkedPlug = nullptr;
    strPsPlug* m_pPsPlug = nullptr;
    oxVector<smtMetaLane*> m_vpMetaLanes;
    smtMetaJunction* m_pMetaJunction = nullptr;
    stCoHub* m_pHub = nullptr;
};
