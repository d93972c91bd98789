/*
 * Builds and maintains the graph node of a building: a plug with its metajunction for each plug of
 * the pattern, and metatracks that group the pattern's metalanes by their two ends.
 * BuildFromPattern needs the owner and the pattern and only appends, so objects of an earlier
 * build must be deleted first; the plugs are then placed from the building's position. Load,
 * connection and alert queries start at the plugs and look at what their metajunctions lead to.
 * Plugs, meta objects and layer values are owned here and go on Exit or destruction.
 */
#include "stConnectorBuilding.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "cbSave.h"
#include "ceEntity.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxStreamIO.h"
#include "saCoSimAlert.h"
#include "sgmCoCompanyAgent.h"
#include "sgmCompany.h"
#include "sgmGemManager.h"
#include "sbCoEntityPosition.h"
#include "slaTransportValues.h"
#include "smtMetaJunction.h"
#include "smtMetaLane.h"
#include "smtMetaTrack.h"
#include "smtPsMetaLane.h"
#include "stConnectorLine.h"
#include "stConnectorPlug.h"
#include "stTransportRouteManager.h"
#include "strJunctionTraffic.h"
#include "strPsJunction.h"
#include "strPsPlug.h"
#include "strTrackManager.h"
#include "strTrackPattern.h"

namespace
{
const char* const kBuildingChannel = "SimTransport";
constexpr u32 kBuildingAllocator = 14;
// A saved count above this is taken as damage, before any plug is allocated.
constexpr u32 kBuildingMaxPlugs = 4096;

bool BuildingLeadsToType(const smtMetaTrack* track, s32 vehicleType)
{
    if (!track)
        return false;
    // A negative type asks for any vehicle, so one lane of whatever kind is enough.
    if (vehicleType < 0)
        return track->GetLaneCount() > 0;
    return track->HasLaneForVehicle((u32)vehicleType);
}
} // namespace

stConnectorBuilding::~stConnectorBuilding()
{
    // What the building built goes with it; other connectors' metatracks
    // were let go by the reset that comes before.
    stConnectorBase::DeleteMetaObjects();
    FreePlugs();
    OX_DELETE(m_pLayerValues);
}

bool stConnectorBuilding::Init(ceComponent* owner)
{
    stConnectorBase::Init(owner);
    return true;
}

bool stConnectorBuilding::Exit()
{
    // The base calls DeleteMetaObjects virtually, so the override below runs and the plugs are
    // freed along with the meta objects.
    const bool done = stConnectorBase::Exit();
    OX_DELETE(m_pLayerValues);
    // The object outlives Exit: the destructor deletes this pointer again, and UpdateLayerValues
    // tests it before making new values.
    m_pLayerValues = nullptr;
    stConnectorGeneration::Touch();
    return done;
}

sbCoEntityPosition* stConnectorBuilding::GetPositionComponent() const
{
    // Null when the owner is another kind of component; callers must test it.
    return dynamic_cast<sbCoEntityPosition*>(m_pOwner);
}

bool stConnectorBuilding::PlaceEntrance(const strPsPlug& prototype, const P3f& origin, const P2f& forward,
                                        P3f& position, P2f& direction)
{
    // Local x runs along the building's forward direction and local y to its left. With origin
    // (100, 50, 5), forward (0, 1) and local point (10, 2, 0), left is (-1, 0) and the entrance
    // lands at (98, 60, 5).
    const P2f left(-forward.y, forward.x);
    const P3f& p = prototype.GetLocalPos();
    position.Set(origin.x + forward.x * p.x + left.x * p.y, origin.y + forward.y * p.x + left.y * p.y, origin.z + p.z);
    const P3f& d = prototype.GetLocalDir();
    const P2f world(forward.x * d.x + left.x * d.y, forward.y * d.x + left.y * d.y);
    const f32 length = std::sqrt(world.x * world.x + world.y * world.y);
    // A direction without length in the plane stays zero instead of being divided by zero.
    direction = length > 0.0f ? P2f(world.x / length, world.y / length) : P2f(0.0f, 0.0f);
    return true;
}

bool stConnectorBuilding::UpdatePlugTransform(const stConnectorPlug& plug, P3f& position, P2f& direction) const
{
    const strPsPlug* prototype = plug.GetPsPlug();
    const sbCoEntityPosition* owner = GetPositionComponent();
    if (!prototype || !owner)
        return false;
    return PlaceEntrance(*prototype, owner->GetPosition(), owner->GetDirection(), position, direction);
}

void stConnectorBuilding::UpdatePlugTransforms() { PlacePlugs(false); }

void stConnectorBuilding::UpdateFreePlugTransforms() { PlacePlugs(true); }

// With skipPartnered, linked plugs keep their place, since AttachPlugTo gave them the position of
// their partner. A plug without a prototype, or a building without a position component, changes
// nothing.
void stConnectorBuilding::PlacePlugs(bool skipPartnered)
{
    for (stConnectorPlug* plug : m_aPlugs)
    {
        P3f position;
        P2f direction;
        if (plug && !(skipPartnered && plug->GetLinkedPlug()) && UpdatePlugTransform(*plug, position, direction))
        {
            plug->SetPosition(position);
            plug->SetDirection(direction);
            plug->SetSideFromDirection(direction);
        }
    }
}

stConnectorPlug* stConnectorBuilding::FindPlugByPrototype(const strPsPlug* prototype) const
{
    for (stConnectorPlug* plug : m_aPlugs)
        if (plug && plug->GetPsPlug() == prototype)
            return plug;
    return nullptr;
}

s32 stConnectorBuilding::IndexOfPlug(const stConnectorPlug* plug) const
{
    for (u32 i = 0; i < m_aPlugs.size(); ++i)
        if (m_aPlugs[i] == plug)
            return (s32)i;
    return -1;
}

void stConnectorBuilding::BuildFromPattern()
{
    if (!m_pOwner || !m_pTrackPattern)
        return;
    // Plugs come first, one per pattern plug and in the same order, because the metalanes below
    // look their ends up among them. Each gets its metajunction at once, even if no lane ever
    // reaches it.
    for (strPsPlug* prototype : m_pTrackPattern->GetPlugs())
    {
        auto* plug = new stConnectorPlug();
        plug->SetOwner(this);
        plug->SetPsPlug(prototype);
        m_aPlugs.push_back(plug);
        auto* junction = new smtMetaJunction();
        junction->Init(plug, smtMetaJunction::E_AT_PLUG, this);
        plug->SetMetaJunction(junction);
        AddMetaJunction(junction);
    }
    for (smtPsMetaLane* prototype : m_pTrackPattern->GetMetaLanes())
    {
        if (!prototype)
            continue;
        smtMetaJunction* ends[2] = {nullptr, nullptr};
        for (u32 k = 0; k < 2; ++k)
        {
            const smtPsMetaLane::End& end = prototype->GetResolvedEnd(k);
            stConnectorPlug* plug = end.m_pPlug ? FindPlugByPrototype(end.m_pPlug) : nullptr;
            // An end is identified by our plug when it has one, otherwise by the pattern junction.
            // The index keeps the two kinds of reference apart.
            void* reference = plug ? static_cast<void*>(plug) : static_cast<void*>(end.m_pJunction);
            const s32 index = plug ? smtMetaJunction::E_AT_PLUG : 0;
            // A metajunction made for a plug or for an earlier lane is used again, so lanes that
            // meet at a point share one.
            for (smtMetaJunction* existing : m_vpMetaJunctions)
                if (existing && existing->Serves(reference, index))
                    ends[k] = existing;
            if (ends[k])
                continue;
            // Only an end at a pattern junction gets the metajunction class that fits it; plug
            // ends use the plain class, which is also the substitute when the manager creates
            // none.
            smtMetaJunction* junction =
                plug || !end.m_pJunction
                    ? new smtMetaJunction()
                    : strTrackManager::CreateMetaJunctionForJunctionClass(end.m_pJunction->GetClassType());
            if (!junction)
                junction = new smtMetaJunction();
            junction->Init(reference, index, this);
            if (plug)
                plug->SetMetaJunction(junction);
            AddMetaJunction(junction);
            ends[k] = junction;
        }
        // Lanes with the same two ends share one metatrack. A new one is entered in both
        // metajunctions, so that it can be reached from either side, and is then owned by this
        // connector.
        smtMetaTrack* track = FindMetaTrack(ends[0], ends[1]);
        if (!track)
        {
            track = new smtMetaTrack();
            track->SetOwner(this);
            track->SetEnds(ends[0], ends[1]);
            ends[0]->AddLane(track);
            ends[1]->AddLane(track);
            AddMetaTrack(track);
        }
        track->AddLane(prototype, 0);
        // The lane just added is the last one. Its length is added up from its pattern tracks, so
        // pieces of 12 and 8 give 20.
        smtMetaLane* lane = track->GetLane(track->GetLaneCount() - 1);
        for (const smtPsMetaLane::TrackEntry& entry : prototype->GetTracks())
            lane->AddLength(GetPieceLength(entry.m_pTrack, 0));
    }
    // Done after all lanes are in, as a later lane may join an earlier track. The track takes its
    // longest lane: 20 and 23 give 23.
    for (smtMetaTrack* track : m_vpMetaTracks)
    {
        f32 longest = 0.0f;
        for (const smtMetaLane& lane : track->GetLanes())
            longest = std::max(longest, lane.GetLength());
        track->SetLength(longest);
    }
}

void stConnectorBuilding::RebuildFromPattern()
{
    BuildFromPattern();
    // Must follow the build, which creates the plugs without a position.
    UpdatePlugTransforms();
}

void stConnectorBuilding::FreePlugs()
{
    for (stConnectorPlug* plug : m_aPlugs)
        delete plug;
    m_aPlugs.clear();
    stConnectorGeneration::Touch();
}

void stConnectorBuilding::DeleteMetaObjects()
{
    stConnectorBase::DeleteMetaObjects();
    // The metajunctions are already freed here, so the plugs drop their pointers before they are
    // deleted themselves.
    for (stConnectorPlug* plug : m_aPlugs)
        if (plug)
            plug->SetMetaJunction(nullptr);
    FreePlugs();
}

void stConnectorBuilding::AttachPlugTo(stConnectorPlug* plug, stConnectorPlug* target)
{
    if (!plug || !target)
        return;
    // Only this plug moves; the target keeps its place. The link is then set on both sides, as
    // UnlinkPlug expects.
    plug->SetPosition(target->GetPosition());
    plug->SetLinkedPlug(target);
    target->SetLinkedPlug(plug);
}

void stConnectorBuilding::GetPlugLaneOffsets(stConnectorPlug* plug, oxVector<f32>& out)
{
    const strPsPlug* prototype = plug ? plug->GetPsPlug() : nullptr;
    // Cleared before the test, so a plug without a prototype gives an empty list and not the
    // caller's old values.
    out.clear();
    if (!prototype)
        return;
    // One entry per pattern junction, in order; a null junction keeps offset 0 so the others keep
    // their index.
    out.resize(prototype->GetJunctions().size(), 0.0f);
    const P2f& d = plug->GetDirection();
    const P3f& at = plug->GetPosition();
    for (u32 i = 0; i < prototype->GetJunctions().size(); ++i)
    {
        const strPsJunction* junction = prototype->GetJunctions()[i];
        if (!junction)
            continue;
        P3f world;
        ToWorldPosition(world, junction->GetLocalPos(), 0, junction->GetDocking());
        // The distance from the plug, projected on the plug's direction. With the plug at (10,
        // 10), direction (1, 0) and a lane at (12, 15), the offset is 2. The plugs must have been
        // placed before this is asked.
        out[i] = (world.x - at.x) * d.x + (world.y - at.y) * d.y;
    }
}

f32 stConnectorBuilding::GetMaxOccupancy(f32& jamRatio, u16 vehicleType)
{
    oxVector<smtMetaTrack*> tracks;
    for (const stConnectorPlug* plug : m_aPlugs)
    {
        const smtMetaJunction* junction = plug ? plug->GetMetaJunction() : nullptr;
        if (!junction)
            continue;
        // The building's own metatracks are left out: its load is that of the lines at its doors.
        for (smtMetaTrack* track : junction->GetLanes())
            if (track && track->GetOwner() && track->GetOwner()->IsKindOf(stEConnectorKind_LINE))
                tracks.push_back(track);
    }
    return s_MostJammedLoad(tracks, jamRatio, vehicleType);
}

// Averages over the attached line tracks, where GetMaxOccupancy picks the most jammed one. Loads
// 0.2 and 0.6 with jam ratios 0.5 and 0.9 give a load of 0.4 and a ratio of 0.7.
f32 stConnectorBuilding::GetOccupancy(f32& jamRatio, u16 vehicleType)
{
    jamRatio = 1.0f;
    f32 loads = 0.0f;
    f32 ratios = 0.0f;
    u32 count = 0;
    for (const stConnectorPlug* plug : m_aPlugs)
    {
        const smtMetaJunction* junction = plug ? plug->GetMetaJunction() : nullptr;
        if (!junction)
            continue;
        for (smtMetaTrack* track : junction->GetLanes())
        {
            if (!track || !track->GetOwner() || !track->GetOwner()->IsKindOf(stEConnectorKind_LINE))
                continue;
            f32 ratio = 1.0f;
            loads += track->GetMaxLoadRatio(ratio, vehicleType);
            ratios += ratio;
            ++count;
        }
    }
    // Without an attached line the load is 0 and the jam ratio stays at the 1 set above, which
    // also avoids dividing by zero.
    if (count == 0)
        return 0.0f;
    jamRatio = ratios / (f32)count;
    return loads / (f32)count;
}

bool stConnectorBuilding::IsConnected(s32 vehicleType) const
{
    for (const stConnectorPlug* plug : m_aPlugs)
    {
        const smtMetaJunction* junction = plug ? plug->GetMetaJunction() : nullptr;
        // A door with no connector linked to it cannot count, whatever its metajunction holds.
        if (!junction || !plug->GetConnectedConnector())
            continue;
        // A traffic junction can lead on through a metatrack of its own, which is looked at before
        // the list of lanes.
        if (junction->IsKindOf(smtMetaJunction::E_CLASS_TRAFFIC) &&
            BuildingLeadsToType(static_cast<const strJunctionTraffic*>(junction)->GetMetaTrack(), vehicleType))
            return true;
        // Metatracks of this building do not count, since they only join its own doors and inner
        // points.
        for (const smtMetaTrack* track : junction->GetLanes())
            if (track && track->GetOwner() != this && BuildingLeadsToType(track, vehicleType))
                return true;
    }
    return false;
}

bool stConnectorBuilding::GetPlugDirection(P2f& out) const
{
    if (m_aPlugs.empty())
        return false;
    // The first linked door decides. If none is linked, the first plug's direction is used, and
    // zero when that entry is null.
    for (const stConnectorPlug* plug : m_aPlugs)
        if (plug && plug->GetConnectedConnector())
        {
            out = plug->GetDirection();
            return true;
        }
    out = m_aPlugs[0] ? m_aPlugs[0]->GetDirection() : P2f(0.0f, 0.0f);
    return true;
}

void stConnectorBuilding::RefreshAttachedLines()
{
    for (stConnectorPlug* plug : m_aPlugs)
    {
        stConnectorBase* linked = plug ? plug->GetConnectedConnector() : nullptr;
        // The kind test comes first because only lines have track masks to update.
        if (linked && linked->IsKindOf(stEConnectorKind_LINE))
            static_cast<stConnectorLine*>(linked)->UpdateTrackMasks();
    }
}

void stConnectorBuilding::UpdateLayerValues()
{
    // A building is simple with at most one plug and no sideway junction. A single door with a
    // sideway junction is therefore not simple and gets layer values.
    bool simple = m_aPlugs.size() <= 1;
    for (const smtMetaJunction* junction : m_vpMetaJunctions)
        if (junction && junction->IsKindOf(smtMetaJunction::E_CLASS_TRAFFICSIDEWAY))
            simple = false;
    m_bSimple = simple ? 1 : 0;
    // Values exist exactly when the building is not simple. The generation is touched only when
    // the pointer really changes, so repeated calls cost nothing more.
    if (simple && m_pLayerValues)
    {
        OX_DELETE(m_pLayerValues);
        m_pLayerValues = nullptr;
        stConnectorGeneration::Touch();
    }
    else if (!simple && !m_pLayerValues)
    {
        m_pLayerValues = OX_NEW(kBuildingAllocator) slaTransportValues();
        stConnectorGeneration::Touch();
    }
}

namespace
{
// The gem manager of the company the entity's company agent belongs to, when that
// gem has tourists.
sgmGemManager* GetTourismGemManager(ceEntity* entity)
{
    auto* agent =
        entity ? dynamic_cast<sgmCoCompanyAgent*>(entity->GetComponent(sgmCoCompanyAgent::E_COMPONENT_TYPE)) : nullptr;
    sgmCompany* company = agent ? agent->GetCompany() : nullptr;
    sgmGemManager* gem = company ? company->GetGemManager() : nullptr;
    // Null for a gem of another type, which sends the caller on to the ordinary check.
    return gem && gem->IsGemType(sgmGemManager::E_GEM_TYPE_TOURISM) ? gem : nullptr;
}
} // namespace

bool stConnectorBuilding::CheckConnection()
{
    ceEntity* entity = GetEntity();
    // A tourism gem's building: its gem manager checks it and raises its own alerts.
    // Route gems (bus, metro) keep this check, so their buildings still report an
    // unplugged door.
    if (sgmGemManager* gem = GetTourismGemManager(entity))
        return gem->AcceptEntity(m_pOwner);
    auto* alerts = entity ? dynamic_cast<saCoSimAlert*>(entity->GetComponentByName("SACOSIMALERT")) : nullptr;
    if (!alerts)
        return true;
    static const oxFixedString s_Unplugged("BuildingUnplugged");
    // Old alerts are taken off before the tests below, so a building that is disabled or needs no
    // road does not keep one from an earlier check.
    alerts->Remove(s_Unplugged);
    const stTransportRouteManager* routes = stTransportRouteManager::s_FindInstance();
    if (routes)
        for (const stTransportRouteManager::RouteAlert& definition : routes->GetRouteAlerts())
            alerts->Remove(definition.m_sBuildingAlert);
    if (!m_pOwner || !m_pOwner->IsEnabled())
        return true;
    const sbCoEntityPosition* position = GetPositionComponent();
    if (!position || !position->NeedsRoad())
        return false;
    // The negative type asks for a link of any kind; the kinds of traffic are told apart by the
    // route alerts below.
    const bool connected = IsConnected(-1);
    if (!connected)
        alerts->Add(s_Unplugged, nullptr);
    // A kind of traffic some entrance carries but no such entrance is linked.
    if (routes)
        for (const stTransportRouteManager::RouteAlert& definition : routes->GetRouteAlerts())
        {
            // One linked door is enough for a kind of traffic: with two doors that carry it and
            // one linked there is no alert. A kind that no door carries raises none either. These
            // alerts do not change the result.
            bool carried = false;
            bool linked = false;
            for (const stConnectorPlug* plug : m_aPlugs)
                if (plug && plug->CarriesAnyVehicle(definition.m_aVehicleTypes))
                {
                    carried = true;
                    linked = linked || plug->GetConnectedConnector();
                }
            if (carried && !linked)
                alerts->Add(definition.m_sBuildingAlert, nullptr);
        }
    return connected;
}

// Returns the squared distance from p to the segment a-b, or FLT_MAX when the segment is no better
// than best or does not lie in front. The caller must pass best squared as well.
f32 stConnectorBuilding::ComputeSnapDistance(bool& slanted, const P2f& p, const P2f& a, const P2f& b, f32 best,
                                             const P2f& direction)
{
    const P2f ab(b.x - a.x, b.y - a.y);
    const f32 lengthSq = ab.x * ab.x + ab.y * ab.y;
    // The share of the way from a to b nearest to p; a segment without length uses a. For a (0,
    // 0), b (10, 0) and p (4, 3), t is 0.4, the nearest point (4, 0) and the squared distance 9.
    f32 t = lengthSq > 0.0f ? ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / lengthSq : 0.0f;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    const P2f nearest(a.x + ab.x * t, a.y + ab.y * t);
    const f32 dSq = (nearest.x - p.x) * (nearest.x - p.x) + (nearest.y - p.y) * (nearest.y - p.y);
    // Written as a negation so that a distance that is not a number is refused too. The slanted
    // flag is left untouched on this way out.
    if (!(dSq < best))
        return FLT_MAX;
    slanted = true;
    bool inFront = false;
    // Angles are measured from this sideways axis, so straight ahead is half of pi and the segment
    // is in front between 0 and pi, less a margin of about 5 degrees on each side.
    const P2f across(direction.y, -direction.x);
    constexpr f32 kFrontMin = 0.08726646f;
    constexpr f32 kSquareMin = 0.7853982f;
    constexpr f32 kPi = 3.14159265f;
    // Both ends and the nearest point are tried, and one of them in front is enough. A point that
    // coincides with p gives angle 0 and does not count.
    for (f32 s : {0.0f, t, 1.0f})
    {
        const P2f x(a.x + ab.x * s, a.y + ab.y * s);
        P2f v(x.x - p.x, x.y - p.y);
        const f32 length = std::sqrt(v.x * v.x + v.y * v.y);
        if (length > 0.0f)
            v = P2f(v.x + v.x / length, v.y + v.y / length);
        const f32 angle = std::atan2(v.x * direction.x + v.y * direction.y, v.x * across.x + v.y * across.y);
        if (angle > kFrontMin && angle < kPi - kFrontMin)
        {
            inFront = true;
            // Within about 45 degrees of straight ahead the segment counts as square to the
            // direction. One such point clears the flag for the whole segment.
            if (angle > kSquareMin && angle < kPi - kSquareMin)
                slanted = false;
        }
    }
    return inFront ? dSq : FLT_MAX;
}

// Gathers the sections that form one run with the given one. An end below 1 means the run goes on
// into the next section, a start above 0 that it came from the one before.
void stConnectorBuilding::CollectSectionRun(u32 section, const oxVector<f32>& starts, const oxVector<f32>& ends,
                                            oxVector<u32>& out)
{
    out.clear();
    const u32 count = (u32)std::min(starts.size(), ends.size());
    if (section >= count)
        return;
    out.push_back(section);
    // With starts {0, 0.5, 0} and ends {0.5, 1, 1}, section 0 gives {0, 1}: its end of 0.5 leads
    // into section 1, whose end of 1 stops the run.
    if (ends[section] < 1.0f)
        for (u32 i = section + 1; i < count; ++i)
        {
            out.push_back(i);
            if (ends[i] >= 1.0f)
                break;
        }
    // In the same example section 1 gives {1, 0}. Earlier sections are appended after the later
    // ones, so the result is not sorted. The test before the decrement keeps the unsigned index
    // from wrapping.
    if (starts[section] > 0.0f)
        for (u32 i = section; i-- > 0;)
        {
            out.push_back(i);
            if (starts[i] <= 0.0f)
                break;
        }
}

bool stConnectorBuilding::Serialize(oxStreamIO& stream, cbSave* save)
{
    if (save)
        return Serialize(stream, *save);
    // Without a save nothing can be linked: the chunk holds no data (read as
    // such), and a read one is passed over.
    cbSerializeTag tag(stream, E_EMPTY_CHUNK_VERSION);
    return tag.IsValid();
}

bool stConnectorBuilding::Serialize(oxStreamIO& stream, cbSave& save)
{
    const bool loading = stream.IsLoading();
    // Reading accepts the empty chunk of the earlier form, tagged above ours.
    cbSerializeTag tag(stream, loading ? (u16)E_EMPTY_CHUNK_VERSION : (u16)E_BUILDING_CHUNK_VERSION);
    if (!tag.IsValid())
    {
        OX_ERROR(kBuildingChannel, "Building connector: damaged chunk, the building is rebuilt");
        AskRebuild(save);
        return false;
    }
    const u16 version = tag.GetVersion();
    // The version alone does not prove the chunk empty: one that still holds data goes on to the
    // next test and is refused as unknown.
    if (loading && version == E_EMPTY_CHUNK_VERSION && tag.IsAtEnd())
    {
        OX_WARNING(kBuildingChannel, "Building connector: the save holds no data for it, it is rebuilt");
        AskRebuild(save);
        return true;
    }
    if (loading && version > E_BUILDING_CHUNK_VERSION)
    {
        OX_ERROR(kBuildingChannel, "Building connector: unknown chunk version %u, the building is rebuilt",
                 (u32)version);
        AskRebuild(save);
        return false;
    }
    // The base part restores the owner and the pattern, which the plugs below rely on. When it
    // returns false it has asked for a rebuild itself.
    if (!stConnectorBase::Serialize(stream, save))
        return false;
    if (version <= 2)
    {
        u32 count = (u32)m_aPlugs.size();
        stream.SerializeU32(count);
        // Tested before anything is allocated. A count of 5000 is over the limit, and 40 plugs
        // with 30 bytes left cannot be real, as each is reckoned at one byte or more.
        if (loading && (count > kBuildingMaxPlugs || count > stream.GetBytesLeft()))
        {
            OX_ERROR(kBuildingChannel, "Building connector: %u plugs run past the end of the save", count);
            AskRebuild(save);
            return false;
        }
        // Plugs that already exist are read into; only the missing ones are created.
        while (loading && m_aPlugs.size() < count)
        {
            auto* plug = new stConnectorPlug();
            plug->SetOwner(this);
            // Version 0 plugs are matched to the pattern's plugs by position in the list, so the
            // saved order has to be that of the pattern. Plugs beyond the pattern's number get no
            // prototype here.
            if (version == 0 && m_pTrackPattern && m_aPlugs.size() < m_pTrackPattern->GetPlugs().size())
                plug->SetPsPlug(m_pTrackPattern->GetPlugs()[m_aPlugs.size()]);
            m_aPlugs.push_back(plug);
        }
        for (u32 i = 0; i < count; ++i)
            if (!m_aPlugs[i]->Serialize(stream, save))
            {
                OX_ERROR(kBuildingChannel, "Building connector: plug %u cannot be read", i);
                AskRebuild(save);
                return false;
            }
        // Versions 0 and 1 work the simple flag and the layer values out again, which needs the
        // plugs to be complete.
        if (loading && version <= 1)
            UpdateLayerValues();
        return true;
    }
    // Version 3 ends with the base part; no plugs and no layer values follow.
    if (version == 3)
        return true;
    // The flag is written from the pointer. When reading, the stream's value replaces it, so it
    // tells whether values follow in the chunk.
    u8 hasValues = m_pLayerValues ? 1 : 0;
    stream.SerializeU8(hasValues);
    if (!hasValues)
        return true;
    // The values need an object to be read into; one that is already there is used again.
    if (loading && !m_pLayerValues)
    {
        m_pLayerValues = OX_NEW(kBuildingAllocator) slaTransportValues();
        stConnectorGeneration::Touch();
    }
    if (!m_pLayerValues->Serialize(stream, save))
    {
        OX_ERROR(kBuildingChannel, "Building connector: its layer values cannot be read");
        return false;
    }
    return true;
}
