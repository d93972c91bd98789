/*
 * Keeps what a stop of transport lines knows: the lines that call, their passenger counts, and the
 * metajunctions where vehicles halt. RebuildMetaJunctions finds those junctions through the owner
 * component's entity or through the layout marker on a transport line, and it works only when a
 * line is entered and the junction list is empty. Attach also enters the stop in each sideway
 * junction, so the list has to be emptied in the way that fits whether the junctions still live.
 * After loading, CheckLoadedLinks has to vet the component pointers before they are used.
 */
#include "stRouteStop.h"

#include <algorithm>

#include "cbSave.h"
#include "ceEntity.h"
#include "ceSaveTag.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "sbCoBasePosition.h"
#include "sltLayoutMarker.h"
#include "smtMetaTrack.h"
#include "stCoTransportLine.h"
#include "stCoTransportRoute.h"
#include "stCoTransportRouteBuilding.h"
#include "stCoTransportRoutePortal.h"
#include "stConnectorBase.h"
#include "stConnectorLine.h"
#include "strJunctionTraffic.h"
#include "strPsTrack.h"
#include "strTrackPattern.h"

namespace
{
constexpr const char* kStopModule = "SimTransport";
constexpr s32 kBasePositionType = 26; // SBCOBASEPOSITION

// Whether a halting point takes the vehicle type: one of its lanes, or the
// line metatrack it lies on, carries it.
bool StopJunctionAccepts(const smtMetaJunction* junction, u32 vehicle)
{
    // The junction must not be null; RebuildMetaJunctions ensures this by testing AsSideway first.
    for (const smtMetaTrack* lane : junction->GetLanes())
        if (lane && lane->HasLaneForVehicle(vehicle))
            return true;
    if (junction->IsKindOf(smtMetaJunction::E_CLASS_TRAFFIC))
        if (const smtMetaTrack* track = static_cast<const strJunctionTraffic*>(junction)->GetMetaTrack())
            return track->HasLaneForVehicle(vehicle);
    return false;
}

// Whether one of the line's lanes is the one the marker calls in: the lanes of
// the line's pieces are scanned in order for one whose key is set and is the
// marker's key (its first tag). A lane is keyed by the objects its piece
// carries; without such a lane the line has no lane for the stop.
bool LineCarriesTarget(const stCoTransportLine& line, const sltLayoutMarker& target)
{
    // A marker without a first tag has no key, and lanes without a tag are passed over below, so
    // two missing keys never count as a match.
    if (!target.m_pFirstTag)
        return false;
    const strTrackPattern* scanned = nullptr;
    for (const stTransportSection& section : line.GetSections())
    {
        const strTrackPattern* pattern = section.GetTrackPattern();
        // Neighbouring sections often share a pattern, so a repeat of the one just scanned is
        // skipped; a pattern that returns after a different one is scanned again.
        if (!pattern || pattern == scanned)
            continue;
        scanned = pattern;
        for (const strPsTrack* track : pattern->GetTracks())
            if (track && track->GetTag() && track->GetTag() == target.m_pFirstTag)
                return true;
    }
    return false;
}

strJunctionTrafficSideway* AsSideway(smtMetaJunction* junction)
{
    return junction && junction->IsKindOf(smtMetaJunction::E_CLASS_TRAFFICSIDEWAY)
               ? static_cast<strJunctionTrafficSideway*>(junction)
               : nullptr;
}
} // namespace

bool stRouteStopLine::Serialize(oxStreamIO& stream, cbSave& save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const u16 version = tag.GetVersion();
    bool ok = true;
    if (version == 0)
    {
        // Version 0 begins with a value that is no longer kept; it is read to reach the line
        // pointer.
        u32 dropped = 0;
        ok = stream.SerializeU32(dropped) == 1;
    }
    // The pointer call below gives no result to test, so its 4 bytes are checked for beforehand.
    if (ok && stream.IsLoading() && tag.GetBytesLeft() < 4u)
        ok = false;
    if (ok)
        save.SerializePointer(m_pRoute, ceSaveTag::E_COMPONENT);
    // Versions below 2 hold no counts, and the entry keeps its own, 0 when freshly made.
    if (ok && version >= 2)
        ok = stream.SerializeU32(m_uAlighting) == 1 && stream.SerializeU32(m_uBoarding) == 1;
    // A newer entry is accepted: its known fields are taken and the rest is skipped. The stop's
    // own chunk is stricter and refuses a newer version.
    if (ok && stream.IsLoading() && version > E_CHUNK_VERSION)
        tag.Skip();
    return ok;
}

void stRouteStop::AddRoute(stCoTransportRoute* route)
{
    // Nothing checks for a line already entered, so a line added twice has two entries.
    // RemoveRoute drops both, FindRouteEntry gives the first and CollectRoutes names the line
    // once.
    m_vRoute.push_back(stRouteStopLine{route, 0, 0});
    RefreshOwnerManager();
}

void stRouteStop::RemoveRoute(stCoTransportRoute* route)
{
    m_vRoute.erase(std::remove_if(m_vRoute.begin(), m_vRoute.end(),
                                  [route](const stRouteStopLine& line) { return line.m_pRoute == route; }),
                   m_vRoute.end());
    // The cached manager stays: the stop clean-up still asks it about the
    // stop's section once no line calls.
}

stRouteStopLine* stRouteStop::GetRouteEntry(u32 index) { return index < m_vRoute.size() ? &m_vRoute[index] : nullptr; }

const stRouteStopLine* stRouteStop::GetRouteEntry(u32 index) const
{
    return index < m_vRoute.size() ? &m_vRoute[index] : nullptr;
}

s32 stRouteStop::FindRouteEntry(const stCoTransportRoute* route) const
{
    for (u32 i = 0; i < m_vRoute.size(); ++i)
        if (m_vRoute[i].m_pRoute == route)
            return (s32)i;
    return -1;
}

void stRouteStop::CollectRoutes(oxVector<stCoTransportRoute*>& out) const
{
    // Appends to what out already holds and leaves out lines found there, so one list can gather
    // the lines of several stops.
    for (const stRouteStopLine& line : m_vRoute)
        if (line.m_pRoute && std::find(out.begin(), out.end(), line.m_pRoute) == out.end())
            out.push_back(line.m_pRoute);
}

void stRouteStop::CountPassenger(const stCoTransportRoute* route, bool boarding)
{
    for (stRouteStopLine& line : m_vRoute)
        if (line.m_pRoute == route)
            ++(boarding ? line.m_uBoarding : line.m_uAlighting);
}

u32 stRouteStop::GetBoardingNumber(u32 lineId) const
{
    u32 total = 0;
    for (const stRouteStopLine& line : m_vRoute)
        if (line.m_pRoute && line.m_pRoute->GetLineId() == lineId)
            total += line.m_uBoarding;
    return total;
}

u32 stRouteStop::GetDetrainingNumber(u32 lineId) const
{
    u32 total = 0;
    for (const stRouteStopLine& line : m_vRoute)
        if (line.m_pRoute && line.m_pRoute->GetLineId() == lineId)
            total += line.m_uAlighting;
    return total;
}

void stRouteStop::ResetPassengerCounts()
{
    for (stRouteStopLine& line : m_vRoute)
        line.m_uBoarding = line.m_uAlighting = 0;
}

void stRouteStop::RefreshOwnerManager()
{
    // The first entry alone decides the manager, so an empty list or a first entry without a line
    // gives null.
    m_pOwnerManager = !m_vRoute.empty() && m_vRoute[0].m_pRoute ? m_vRoute[0].m_pRoute->GetOwnerManager() : nullptr;
}

bool stRouteStop::HasMetaJunction(const smtMetaJunction* junction) const
{
    return std::find(m_vpMetaJunction.begin(), m_vpMetaJunction.end(), junction) != m_vpMetaJunction.end();
}

void stRouteStop::Attach(smtMetaJunction* junction)
{
    // A sideway junction keeps its own list of stops, which DetachMetaJunctions must undo later.
    // The two static tests let the junction ask whether a portal or stop is still linked to it.
    if (strJunctionTrafficSideway* sideway = AsSideway(junction))
    {
        sideway->AddStopList(this);
        sideway->SetLinkTests(&stCoTransportRoutePortal::s_IsLinked, &stRouteStop::s_IsLinked);
    }
    // Duplicates are not checked for; RebuildMetaJunctions avoids them by starting from an empty
    // list.
    m_vpMetaJunction.push_back(junction);
}

s32 stRouteStop::GetTargetSection(ceComponent*& line) const
{
    line = nullptr;
    // Holding the locked marker keeps it alive during the search. The line is set only when a
    // section is found, so -1 goes with a null line.
    const std::shared_ptr<sltLayoutMarker> target = m_wpTarget.lock();
    if (!target || !target->m_pOwner)
        return -1;
    const s32 section = target->m_pOwner->FindSectionWithMarker(target.get(), true);
    if (section >= 0)
        line = target->m_pOwner;
    return section;
}

void stRouteStop::RebuildMetaJunctions()
{
    // A filled list is left as it is, so a rebuild needs one of the clearing methods to run first.
    if (!m_vpMetaJunction.empty() || m_vRoute.empty() || !m_vRoute[0].m_pRoute)
        return;
    // The vehicle type of the first line decides for the whole stop.
    const u32 vehicle = m_vRoute[0].m_pRoute->GetVehicleTypeId();
    // An owned stop takes its junctions from the connector of the owner entity's base position.
    // When that yields nothing the method ends here and does not fall back on the marker.
    if (m_pOwner)
    {
        const ceEntity* entity = m_pOwner->GetEntity();
        sbCoBasePosition* position =
            entity ? dynamic_cast<sbCoBasePosition*>(entity->GetComponent(kBasePositionType)) : nullptr;
        stConnectorBase* connector = position ? position->GetConnector() : nullptr;
        if (!connector)
            return;
        for (smtMetaJunction* junction : connector->GetMetaJunctions())
            if (AsSideway(junction) && StopJunctionAccepts(junction, vehicle))
                Attach(junction);
        return;
    }
    const std::shared_ptr<sltLayoutMarker> target = m_wpTarget.lock();
    stCoTransportLine* line = target ? target->m_pOwner : nullptr;
    if (!line)
        return;
    oxVector<s32> sections;
    line->FindSectionsWithMarker(target.get(), sections);
    stConnectorBase* connector = line->GetConnector();
    // Besides lying in a section with the marker, the stop needs a lane on the line that bears the
    // marker's key.
    if (sections.empty() || !connector || !LineCarriesTarget(*line, *target))
        return;
    for (smtMetaJunction* junction : connector->GetMetaJunctions())
    {
        // The sideway test comes first because it also rejects null. Junctions at a plug are left
        // out before their index is compared with section numbers.
        if (!AsSideway(junction) || junction->GetIndex() == smtMetaJunction::E_AT_PLUG)
            continue;
        // With the marker in section 3 alone, a junction of index 3 goes on to the vehicle test
        // and one of index 2 is passed over.
        if (std::find(sections.begin(), sections.end(), junction->GetIndex()) == sections.end())
            continue;
        if (StopJunctionAccepts(junction, vehicle))
            Attach(junction);
    }
}

void stRouteStop::DetachMetaJunctions()
{
    // Calls into each junction to take the stop off its list, so it may run only while the
    // junctions still exist.
    for (smtMetaJunction* junction : m_vpMetaJunction)
        if (strJunctionTrafficSideway* sideway = AsSideway(junction))
            sideway->RemoveStopList(this);
    m_vpMetaJunction.clear();
}

void stRouteStop::ForgetMetaJunction(const smtMetaJunction* junction)
{
    // Compares addresses without touching the junction, so it can serve for one that is being
    // destroyed. The junction's own stop list is not changed.
    m_vpMetaJunction.erase(std::remove(m_vpMetaJunction.begin(), m_vpMetaJunction.end(), junction),
                           m_vpMetaJunction.end());
}

void stRouteStop::OnComponentRemoved(const ceComponent* component)
{
    if (m_vpMetaJunction.empty() || !component)
        return;
    bool gone = false;
    // The component is recognised by asking its entity for it, so this has to run while the entity
    // still lists the component.
    if (m_pOwner && m_pOwner->GetEntity())
        gone = m_pOwner->GetEntity()->GetComponent(kBasePositionType) == component;
    if (!gone)
    {
        // Without a match through the owner, the stop may still depend on the line that its marker
        // lies on.
        const std::shared_ptr<sltLayoutMarker> target = m_wpTarget.lock();
        gone = target && static_cast<const ceComponent*>(target->m_pOwner) == component;
    }
    // The metajunctions are not told: they go with the component.
    if (gone)
        m_vpMetaJunction.clear();
}

void stRouteStop::OnEntityChanged(const ceEntity* entity)
{
    if (!entity || m_vpMetaJunction.empty())
        return;
    bool mine = m_pOwner && m_pOwner->GetEntity() == entity;
    if (!mine)
    {
        const std::shared_ptr<sltLayoutMarker> target = m_wpTarget.lock();
        mine = target && target->m_pOwner && target->m_pOwner->GetEntity() == entity;
    }
    // Here the junctions are still told, unlike after a component's removal. The emptied list is
    // what lets a later RebuildMetaJunctions fill it again.
    if (mine)
        DetachMetaJunctions();
}

bool stRouteStop::s_IsLinked(const void* holder, const smtMetaJunction* junction)
{
    // The holder arrives as an untyped pointer, so it has to be the address of a stRouteStop
    // itself.
    const stRouteStop* stop = static_cast<const stRouteStop*>(holder);
    if (!stop || !junction)
        return false;
    // A portal's junction counts as linked even when it is not in the stop's own list.
    if (const stCoTransportRoutePortal* portal = dynamic_cast<const stCoTransportRoutePortal*>(stop->m_pPortal))
        if (portal->GetMetaJunction() == junction)
            return true;
    return stop->HasMetaJunction(junction);
}

bool stRouteStop::Serialize(oxStreamIO& stream, cbSave& save)
{
    const bool loading = stream.IsLoading();
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
    {
        OX_ERROR(kStopModule, "Route stop: damaged chunk");
        return false;
    }
    const u16 version = tag.GetVersion();
    // Ends a failed read in one place: it logs the cause and, when loading, skips the rest of the
    // chunk. Whatever was read before the failure stays in the stop.
    auto fail = [&](const char* what) {
        OX_ERROR(kStopModule, "Route stop: %s", what);
        if (loading)
            tag.Skip();
        return false;
    };
    if (loading && version > E_CHUNK_VERSION)
        return fail("unknown chunk version");
    save.RegisterObject(this, E_SAVE_TAG);
    if (version == 0)
    {
        // Version 0 holds exactly one junction pointer, so the list gets one slot for it.
        if (loading)
            m_vpMetaJunction.assign(1, nullptr);
        if (loading && tag.GetBytesLeft() < 4u)
            return fail("the chunk is truncated");
        save.SerializePointer(m_vpMetaJunction[0], E_JUNCTION_SAVE_TAG);
    }
    else if (version <= 2)
    {
        u32 count = (u32)m_vpMetaJunction.size();
        // Each pointer takes 4 bytes, so a count of 1000 needs 4000 bytes left. The 64-bit product
        // cannot wrap, and a damaged count is refused before the list is sized. Chunks of version
        // 3 and later have no junction list, and RebuildMetaJunctions has to find the junctions.
        if (stream.SerializeU32(count) != 1 || (loading && (u64)count * 4u > tag.GetBytesLeft()))
            return fail("the metajunction list runs past the chunk");
        if (loading)
            m_vpMetaJunction.assign(count, nullptr);
        for (smtMetaJunction*& junction : m_vpMetaJunction)
            save.SerializePointer(junction, E_JUNCTION_SAVE_TAG);
    }
    u32 count = (u32)m_vRoute.size();
    if (stream.SerializeU32(count) != 1)
        return fail("the chunk is truncated");
    if (loading)
    {
        // Each entry holds at least a chunk header and a pointer.
        if ((u64)count * 8u > tag.GetBytesLeft())
            return fail("the line list runs past the chunk");
        // The list is sized once before the entries are read, so the pointer slots handed to the
        // save do not move while it fills.
        m_vRoute.assign(count, stRouteStopLine());
    }
    for (stRouteStopLine& line : m_vRoute)
        if (!line.Serialize(stream, save))
            return fail("a line entry cannot be read");
    // As with the other pointers, the bytes are checked beforehand because the call reports no
    // failure here.
    if (loading && tag.GetBytesLeft() < 4u)
        return fail("the chunk is truncated");
    save.SerializeWeakPointer(m_wpTarget);
    if (version >= 2)
    {
        if (loading && tag.GetBytesLeft() < 4u)
            return fail("the chunk is truncated");
        save.SerializePointer(m_pOwner, ceSaveTag::E_COMPONENT);
    }
    if (version >= 4)
    {
        if (loading && tag.GetBytesLeft() < 4u)
            return fail("the chunk is truncated");
        save.SerializePointer(m_pPortal, ceSaveTag::E_COMPONENT);
    }
    return true;
}

void stRouteStop::CheckLoadedLinks()
{
    // Junction pointers that are null after loading are dropped, since s_IsLinked and the other
    // users expect real junctions in the list.
    m_vpMetaJunction.erase(std::remove(m_vpMetaJunction.begin(), m_vpMetaJunction.end(), nullptr),
                           m_vpMetaJunction.end());
    // Component pointers of a save are ceComponent addresses.
    for (auto it = m_vRoute.begin(); it != m_vRoute.end();)
    {
        ceComponent* component = reinterpret_cast<ceComponent*>(it->m_pRoute);
        // The saved pointer may name a component of another type, so its real type is tested
        // before it serves as a line. An entry with a null line is kept, and the methods that call
        // into a line test for null.
        if (!component || dynamic_cast<stCoTransportRoute*>(component))
        {
            ++it;
            continue;
        }
        OX_ERROR(kStopModule, "Route stop: a line entry names a component that is no line; dropped");
        it = m_vRoute.erase(it);
    }
    // A portal of either type is accepted, though s_IsLinked asks only a route portal for its
    // junction.
    if (m_pPortal && !dynamic_cast<stCoTransportRoutePortal*>(m_pPortal) &&
        !dynamic_cast<stCoTransportRouteBuilding*>(m_pPortal))
    {
        OX_ERROR(kStopModule, "Route stop: its portal is no route portal or building; cleared");
        m_pPortal = nullptr;
    }
    // Has to come last: it calls into the first entry's line, which is known to be a line only
    // after the loop above.
    RefreshOwnerManager();
}
