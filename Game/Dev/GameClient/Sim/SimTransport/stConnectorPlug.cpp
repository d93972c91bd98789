/*
 * Manages how a connector's plugs are joined to their neighbours and to the traffic graph, and
 * reads and writes them. A plug reaches its neighbour through an attached connector or through a
 * facing plug, and the connector takes precedence when both are set. GatherConnections records
 * these links together with the metatrack under a traffic metajunction, and RestoreConnections
 * compares such a record with the present state and undoes the differences. Code that writes link
 * fields directly also calls stConnectorGeneration::Touch, as the setters do.
 */
#include "stConnectorPlug.h"

#include <cmath>

#include "cbSave.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "smtMetaJunction.h"
#include "smtMetaLane.h"
#include "smtMetaTrack.h"
#include "stCoHub.h"
#include "stConnectorBase.h"
#include "stConnectorSave.h"
#include "strJunctionTraffic.h"
#include "strTrackTypes.h"

namespace
{
const char* const kPlugChannel = "SimTransport";
constexpr f32 kConnectorPlugTwoPi = 6.2831855f;
} // namespace

// The side is the direction turned a quarter counterclockwise and scaled to length 1. For d = (3,
// 4) it is (-4, 3) with length 5, so (-0.8, 0.6). The length test avoids a division by zero.
void stConnectorPlug::SetSideFromDirection(const P2f& d)
{
    P2f side(-d.y, d.x);
    const f32 length = side.Length();
    if (length > 0.0f)
        side = side / length;
    m_Side = side;
}

stConnectorBase* stConnectorPlug::GetLinkedPlugOwner() const
{
    return m_pLinkedPlug ? m_pLinkedPlug->GetOwner() : nullptr;
}

stConnectorBase* stConnectorPlug::GetConnectedConnector() const
{
    if (m_pLinkedConnector)
        return m_pLinkedConnector;
    return GetLinkedPlugOwner();
}

// The plug does not clear its own link fields here; that is left to DetachPlug or UnlinkPlug on
// the other side. Without a connector or an owned partner plug nothing happens.
void stConnectorPlug::Disconnect()
{
    if (m_pLinkedConnector)
        m_pLinkedConnector->DetachPlug(this);
    else if (m_pLinkedPlug && m_pLinkedPlug->GetOwner())
        m_pLinkedPlug->GetOwner()->UnlinkPlug(this);
}

namespace
{
strJunctionTraffic* TrafficJunctionOf(smtMetaJunction* junction)
{
    return junction && junction->IsKindOf(smtMetaJunction::E_CLASS_TRAFFIC) ? static_cast<strJunctionTraffic*>(junction)
                                                                            : nullptr;
}
} // namespace

// Records are appended, so one list can gather many plugs. The metatrack stays null unless the
// metajunction is a traffic one.
void stConnectorPlug::GatherConnections(oxVector<stPlugConnection>& scratch)
{
    stPlugConnection gathered;
    gathered.m_pPlug = this;
    gathered.m_pLinkedConnector = m_pLinkedConnector;
    gathered.m_pLinkedPlug = m_pLinkedPlug;
    if (strJunctionTraffic* traffic = TrafficJunctionOf(m_pMetaJunction))
        gathered.m_pMetaTrack = traffic->GetMetaTrack();
    scratch.push_back(gathered);
}

stConnectorBase* stConnectorPlug::RestoreConnections(const stPlugConnection& gathered)
{
    stConnectorBase* left = nullptr;
    if (m_pLinkedConnector != gathered.m_pLinkedConnector || m_pLinkedPlug != gathered.m_pLinkedPlug)
    {
        // The neighbour is read before Disconnect, which may clear the links it is found through.
        // It is null if the plug was joined to nothing.
        left = GetConnectedConnector();
        Disconnect();
        if (gathered.m_pLinkedConnector)
            gathered.m_pLinkedConnector->AttachPlug(this);
        // The fields are written after the detach and attach calls, so they end up equal to the
        // record whatever those calls left in them.
        m_pLinkedConnector = gathered.m_pLinkedConnector;
        m_pLinkedPlug = gathered.m_pLinkedPlug;
        stConnectorGeneration::Touch();
    }
    // The metajunction is looked up only now, because reconnecting may have changed it. The
    // metatrack is compared separately, since it can differ even when the links do not.
    strJunctionTraffic* traffic = TrafficJunctionOf(m_pMetaJunction);
    smtMetaTrack* track = traffic ? traffic->GetMetaTrack() : nullptr;
    if (traffic && track != gathered.m_pMetaTrack)
    {
        if (track)
            track->RemoveIntermediate(traffic);
        traffic->SetMetaTrack(gathered.m_pMetaTrack);
        if (gathered.m_pMetaTrack)
            gathered.m_pMetaTrack->AddIntermediate(traffic);
    }
    return left;
}

bool stConnectorPlug::CarriesAnyVehicle(const oxVector<u32>& vehicleTypes) const
{
    for (const u32 type : vehicleTypes)
    {
        for (const smtMetaLane* lane : m_vpMetaLanes)
            if (lane && lane->CarriesVehicle(type))
                return true;
        if (m_pMetaJunction)
            for (const smtMetaTrack* track : m_pMetaJunction->GetLanes())
                if (track && track->HasLaneForVehicle(type))
                    return true;
    }
    return false;
}

void stConnectorPlug::AddMetaLane(smtMetaLane* lane)
{
    for (smtMetaLane* listed : m_vpMetaLanes)
        if (listed == lane)
            return;
    m_vpMetaLanes.push_back(lane);
}

void stConnectorPlug::RemoveMetaLane(smtMetaLane* lane)
{
    for (auto it = m_vpMetaLanes.begin(); it != m_vpMetaLanes.end(); ++it)
        if (*it == lane)
        {
            m_vpMetaLanes.erase(it);
            return;
        }
}

// atan2 gives negative angles for directions below the x axis, and a full turn is added to those.
// Direction (0, -1) gives about -1.571 and becomes 4.712.
f32 stConnectorPlug::GetAngle() const
{
    f32 angle = std::atan2(m_Direction.y, m_Direction.x);
    if (angle < 0.0f)
        angle += kConnectorPlugTwoPi;
    return angle;
}

// The comparison is strict, so plugs with equal angles are before each other in neither order, as
// std::sort requires of its predicate.
bool stConnectorPlug::IsBeforeByAngle(const stConnectorPlug* a, const stConnectorPlug* b)
{
    return b->GetAngle() > a->GetAngle();
}

// Only the graph side moves: the ps plug, the meta lanes and the metajunction. Position, direction
// and links of the new plug stay, and the old plug keeps its own pointers.
void stConnectorPlug::TakeOver(stConnectorPlug* newPlug, stConnectorPlug* oldPlug)
{
    newPlug->m_pPsPlug = oldPlug->m_pPsPlug;
    // RemoveMetaLane erases from the member list, so the loop needs a copy to walk.
    const oxVector<smtMetaLane*> previous = newPlug->m_vpMetaLanes;
    for (smtMetaLane* lane : previous)
        newPlug->RemoveMetaLane(lane);
    for (smtMetaLane* lane : oldPlug->m_vpMetaLanes)
        newPlug->AddMetaLane(lane);
    smtMetaJunction* junction = oldPlug->m_pMetaJunction;
    if (junction)
        junction->SetReference(newPlug, smtMetaJunction::E_AT_PLUG);
    newPlug->m_pMetaJunction = junction;
}

bool stConnectorPlug::Serialize(oxStreamIO& stream, cbSave& save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
    {
        OX_ERROR(kPlugChannel, "Connector plug: damaged chunk");
        return false;
    }
    const u16 version = tag.GetVersion();
    const bool loading = stream.IsLoading();
    save.RegisterObject(this, strESaveTag_CONNECTORPLUG);
    stream.SerializeF32(m_Position.x);
    stream.SerializeF32(m_Position.y);
    stream.SerializeF32(m_Position.z);
    stream.SerializeF32(m_Direction.x);
    stream.SerializeF32(m_Direction.y);
    if (version >= 3)
    {
        stream.SerializeF32(m_Side.x);
        stream.SerializeF32(m_Side.y);
    }
    else
    {
        // Chunks before version 3 hold a single u32 where the side now stands; it is read and
        // discarded to keep the following reads in place.
        u32 dropped = 0;
        stream.SerializeU32(dropped);
    }
    // A side missing from an older chunk is derived from the direction without scaling, so
    // direction (1, 0) gives side (0, 1).
    if (loading && version < 4 && m_Side.x == 0.0f && m_Side.y == 0.0f)
        m_Side.Set(-m_Direction.y, m_Direction.x);
    if (!loading || version >= 5)
        return true;
    if (version >= 2)
        save.SerializePointer(m_pPsPlug, strESaveTag_PLUG);
    // The owner reads ahead of its plugs; a plug never takes an unknown one.
    stConnectorGeneration::Touch();
    // The owner set before loading is the fallback when the saved one is unknown or null.
    stConnectorBase* const madeBy = m_pOwner;
    if (!stReadKnownPointer(save, m_pOwner, strESaveTag_CONNECTOR) || !m_pOwner)
        m_pOwner = madeBy;
    save.SerializePointer(m_pLinkedConnector, strESaveTag_CONNECTOR);
    save.SerializePointer(m_pLinkedPlug, strESaveTag_CONNECTORPLUG);
    if (version >= 1)
    {
        u32 count = 0;
        stream.SerializeU32(count);
        // Each entry is counted as 4 bytes. The product is taken in 64 bits, because a count of
        // 0x40000000 would wrap to 0 in 32 bits and pass the test.
        if ((u64)count * 4u > stream.GetBytesLeft())
        {
            OX_ERROR(kPlugChannel, "Connector plug: %u meta lanes run past the end of the save", count);
            return false;
        }
        // The list gets its full size before the loop, so the element addresses handed to the save
        // do not move while it runs.
        m_vpMetaLanes.assign(count, nullptr);
        for (u32 i = 0; i < count; ++i)
            save.SerializePointer(m_vpMetaLanes[i], strESaveTag_METALANE);
    }
    return true;
}

// The destructor does not call Disconnect, so a plug that is still joined has to be released
// beforehand. Meta lanes and the metajunction are not deleted with it.
stConnectorPlug::~stConnectorPlug()
{
    stConnectorGeneration::Touch();
    if (m_pHub)
        m_pHub->RemovePlug(this);
}
