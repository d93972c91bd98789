/*
 * Builds a track pattern from XML, from a layout definition or from a save record, and owns the
 * junctions, tracks, plugs and lanes that result. Both building paths first collect the parts,
 * then link tracks to junctions, sort the plugs by x and chain traffic tracks into lanes. Those
 * steps depend on each other: positions must be final before sorting, and junction slots filled
 * before linking. XML addresses junctions by index, so the list can have gaps for a while, whereas
 * layouts address parts by name. A save record restores the parts without running these steps.
 */
#include "strTrackPattern.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "cbSave.h"
#include "ctTagManager.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "oxXML.h"
#include "sltLayoutDefinition.h"
#include "sltLayoutEntry.h"
#include "smtPsMetaLane.h"
#include "strPsJunction.h"
#include "strPsPlug.h"
#include "strPsTrack.h"
#include "strTrackManager.h"
#include "strTrackParams.h"

namespace
{
const char* const kTrackPatternTrack = "SimTrack";
// Smallest save form of one junction, plug or track: enough to refuse counts
// that cannot fit before anything is allocated.
constexpr u32 kMinElementBytes = 16;
// In radians, about 70 degrees away from the x axis.
constexpr f32 kSteepTrackAngle = 1.2217305f;

// Multiplies in 64 bits so that a huge count cannot wrap. 100 bytes left allow 6 elements (96) and
// refuse 7 (112). A stream that does not know its size is let through.
bool TrackPatternCountFits(oxStreamIO& stream, u32 count)
{
    const u32 left = stream.GetBytesLeft();
    return left == 0xFFFFFFFFu || (u64)count * kMinElementBytes <= left;
}
} // namespace

MP_IMPLEMENT_PROPERTY_SET(strTrackPattern)
STR_IMPLEMENT_PROPERTY_OWNER(strTrackPattern)

void strTrackPattern::s_FillPropertySet(mpPropertySet<strTrackPattern>& set)
{
    set.AddVariable("TrackWidth", &strTrackPattern::m_fTrackWidth, 0, "");
}

strTrackPattern::~strTrackPattern() { Clear(); }

// Frees the lanes but not the tracks they run over, which is what lets BuildMetaLanes start with
// this call and rebuild from the same tracks.
void strTrackPattern::ClearMetaLanes()
{
    for (smtPsMetaLane* lane : m_vpMetaLanes)
    {
        lane->ClearTracks();
        delete lane;
    }
    m_vpMetaLanes.clear();
}

// Deletes the owned parts and leaves name, track width and layout file as they are. Serialize
// depends on that: it has already read the name and width when it calls this. Only junctions are
// tested for null, because GetOrCreateJunctionByIndex can leave gaps in their list.
void strTrackPattern::Clear()
{
    for (strPsTrack* track : m_vpTracks)
    {
        track->Destroy();
        delete track;
    }
    m_vpTracks.clear();
    for (strPsJunction* junction : m_vpJunctions)
        if (junction)
        {
            junction->Release();
            delete junction;
        }
    m_vpJunctions.clear();
    for (strPsPlug* plug : m_vpPlugs)
    {
        plug->Release();
        delete plug;
    }
    m_vpPlugs.clear();
    ClearMetaLanes();
    m_bObsolete = false;
}

// Relies on SortPlugs having put the smallest x first. With plugs at x = 0 and 40, BEGIN gives the
// one at 0, or the one at 40 when reversed. A single plug serves as both ends.
strPsPlug* strTrackPattern::GetPlug(strEPlugType type, bool reverse) const
{
    if (m_vpPlugs.empty())
        return nullptr;
    if (type == strEPlugType_BEGIN)
        return reverse ? m_vpPlugs.back() : m_vpPlugs.front();
    if (type == strEPlugType_END)
        return reverse ? m_vpPlugs.front() : m_vpPlugs.back();
    return nullptr;
}

// One usable junction is enough: as soon as a plug leads to a non-base junction that allows a
// vehicle, the answer is OK, whatever was noted before. Otherwise the first problem met is
// returned. A first plug without junctions and a second with a usable one therefore give OK.
strETrackPatternState strTrackPattern::GetValidationState() const
{
    if (m_vpPlugs.empty())
        return strETrackPatternState_NOPLUG;
    strETrackPatternState state = strETrackPatternState_OK;
    for (const strPsPlug* plug : m_vpPlugs)
    {
        if (plug->GetJunctions().empty() && state == strETrackPatternState_OK)
            state = strETrackPatternState_UNREFERENCEDPLUG;
        for (const strPsJunction* junction : plug->GetJunctions())
        {
            if (!junction || junction->GetClassType() == strEJunctionClassType_BASE)
                continue;
            if (!junction->GetAllowedVehicles().empty())
                return strETrackPatternState_OK;
            // Replaces OK only, so an earlier UNREFERENCEDPLUG is kept.
            if (state == strETrackPatternState_OK)
                state = strETrackPatternState_NOVEHICLE;
        }
    }
    return state;
}

// Skips empty slots, so it can be used while the list still has gaps. With equal names the first
// junction is returned.
strPsJunction* strTrackPattern::FindJunction(const oxFixedString& name) const
{
    for (strPsJunction* junction : m_vpJunctions)
        if (junction && junction->GetName() == name)
            return junction;
    return nullptr;
}

strPsTrack* strTrackPattern::FindTrack(const oxFixedString& name) const
{
    for (strPsTrack* track : m_vpTracks)
        if (track->GetName() == name)
            return track;
    return nullptr;
}

strPsPlug* strTrackPattern::FindPlug(const oxFixedString& name) const
{
    for (strPsPlug* plug : m_vpPlugs)
        if (plug->GetName() == name)
            return plug;
    return nullptr;
}

// A repeated name returns the junction already listed, so a second layout entry of that name
// changes this object and pointers to it stay valid. The track and plug versions below follow the
// same rule.
strPsJunction* strTrackPattern::GetOrCreateJunction(const oxFixedString& name)
{
    if (strPsJunction* found = FindJunction(name))
        return found;
    strPsJunction* junction = new strPsJunction();
    junction->SetName(name);
    m_vpJunctions.push_back(junction);
    return junction;
}

strPsTrack* strTrackPattern::GetOrCreateTrack(const oxFixedString& name)
{
    if (strPsTrack* found = FindTrack(name))
        return found;
    strPsTrack* track = new strPsTrack();
    track->SetName(name);
    m_vpTracks.push_back(track);
    return track;
}

strPsPlug* strTrackPattern::GetOrCreatePlug(const oxFixedString& name)
{
    if (strPsPlug* found = FindPlug(name))
        return found;
    strPsPlug* plug = new strPsPlug();
    plug->SetName(name);
    m_vpPlugs.push_back(plug);
    return plug;
}

// Grows the list up to the index and leaves the slots between as null. Index 5 on an empty list
// makes six slots, of which five wait for their own element or for FillEmptyJunctionSlots. The
// junctions are held by pointer, so growing does not move them.
strPsJunction* strTrackPattern::GetOrCreateJunctionByIndex(s32 index)
{
    if (index < 0)
    {
        OX_ERROR(kTrackPatternTrack, "Track pattern <%s>: junction index %d is refused", m_Name.c_str(), index);
        return nullptr;
    }
    if ((u32)index >= m_vpJunctions.size())
        m_vpJunctions.resize((u32)index + 1, nullptr);
    if (!m_vpJunctions[index])
        m_vpJunctions[index] = new strPsJunction();
    return m_vpJunctions[index];
}

strPsJunction* strTrackPattern::GetOrCreateDefaultJunction(s32 index)
{
    // A junction that exists is returned untouched; the default position is given only to a new
    // one.
    if (index >= 0 && (u32)index < m_vpJunctions.size() && m_vpJunctions[index])
        return m_vpJunctions[index];
    strPsJunction* junction = GetOrCreateJunctionByIndex(index);
    if (!junction)
        return nullptr;
    // Two indices make a lane, the even one at x = 0 and the odd one at the road's far end. On a
    // road 40 long and 20 wide with tracks 4 wide, index 3 is the far end of lane 1: x = 40, y =
    // 10 - 2 - 4 = 4.
    const s32 lane = index / 2;
    const bool start = (index % 2) == 0;
    const P3f position(start ? 0.0f : m_fRoadLength,
                       m_fRoadWidth * 0.5f - m_fTrackWidth * 0.5f - (f32)lane * m_fTrackWidth, 0.6f);
    junction->Init(strEJunctionClassType_TRAFFIC, position, 0, start ? sbEDockingPos_BOTTOM : sbEDockingPos_TOP);
    return junction;
}

// Has to wait until the children are read, since a later element may still describe an empty slot.
// The steps that follow then have a junction behind each index.
void strTrackPattern::FillEmptyJunctionSlots(const char* patternText)
{
    for (u32 i = 0; i < m_vpJunctions.size(); ++i)
        if (!m_vpJunctions[i])
        {
            OX_ERROR(kTrackPatternTrack,
                     "Track pattern <%s>: junction %u is never described, a default lane end is used", patternText, i);
            GetOrCreateDefaultJunction((s32)i);
        }
}

// Appends to the lists without clearing them. Tracks and plugs may name a junction before its own
// element appears, because slots are created on first use and described later.
bool strTrackPattern::ReadFromXML(oxXML*, oxXMLElement* element)
{
    // Set before any child is read, as default junctions are placed from these two sizes.
    m_fRoadWidth = 20.0f;
    m_fRoadLength = 40.0f;
    if (!element)
        return false;
    const char* text = element->GetData();
    if (std::strcmp(text, "DoubleRoad") == 0)
        m_fRoadWidth = 40.0f;
    for (oxXMLElement* child = element->GetFirstChild(); child; child = child->GetNextSibling())
    {
        const char* name = child->GetName();
        if (strcasecmp(name, "Track") == 0)
        {
            strPsTrack* track = new strPsTrack();
            mpIterator iterator;
            track->GetIterator(iterator);
            static const char* const s_Read[] = {"Junctions", "Params", nullptr}; // by strPsTrack::ReadFromXML
            strReadDataProperties(iterator, child, s_Read);
            track->ReadFromXML(this, child);
            m_vpTracks.push_back(track);
        }
        else if (strcasecmp(name, "Layout") == 0)
            m_LayoutFile = child->GetData();
        else if (strcasecmp(name, "Plug") == 0)
        {
            strPsPlug* plug = new strPsPlug();
            mpIterator iterator;
            plug->GetIterator(iterator);
            static const char* const s_Read[] = {"Junctions", nullptr}; // by strPsPlug::ReadJunctions
            strReadDataProperties(iterator, child, s_Read);
            plug->ReadJunctions(this, child);
            m_vpPlugs.push_back(plug);
        }
        else if (const char* found = std::strstr(name, "Junction"))
        {
            // The slot number is the text after "Junction" in the element name, so Junction3
            // describes slot 3. Names without a number are passed over.
            u32 position = 0;
            s32 index = 0;
            const char* rest = found + std::strlen("Junction");
            if (!strParseNextS32(index, rest, position))
                continue;
            strPsJunction* junction = GetOrCreateJunctionByIndex(index);
            if (!junction)
                continue;
            mpIterator iterator;
            junction->GetIterator(iterator);
            // By strPsJunction::ReadFromXML.
            static const char* const s_Read[] = {"AllowedVehicle", "ContainerDocking", "JunctionType", nullptr};
            strReadDataProperties(iterator, child, s_Read);
            junction->ReadFromXML(this, child);
        }
    }
    // Gaps are filled first so that linking sees complete junctions. The lanes come last, and
    // without the road section handling that BuildFromLayout may ask for.
    FillEmptyJunctionSlots(text);
    LinkTracksToJunctions();
    SortPlugs();
    BuildMetaLanes(false);
    return true;
}

// Tells junctions which tracks meet there, and gives those without a vehicle list of their own the
// types of their tracks.
void strTrackPattern::LinkTracksToJunctions()
{
    // Collected before any track is linked. Were emptiness tested inside the loop, the first track
    // would fill the list and shut out the others; this way a junction between a track for type 1
    // and one for type 2 allows both.
    oxVector<strPsJunction*> open;
    for (strPsJunction* junction : m_vpJunctions)
        if (junction && junction->GetAllowedVehicles().empty())
            open.push_back(junction);
    for (strPsTrack* track : m_vpTracks)
    {
        // A track missing an end or its parameter set stays in the list but links nothing.
        if (!track->GetJunction(0) || !track->GetJunction(1) || !track->GetParams())
            continue;
        for (u32 end = 0; end < 2; ++end)
        {
            strPsJunction* junction = track->GetJunction(end);
            junction->AddTrack(track);
            // A junction with its own vehicle list gets the track but keeps its list unchanged.
            if (std::find(open.begin(), open.end(), junction) == open.end())
                continue;
            for (const strTrackVehicleParams& record : track->GetParams()->GetVehicleParams())
                junction->AddAllowedVehicle((u32)record.m_iVehicleType);
        }
    }
}

// Gives GetPlug its order. The sort is stable, so plugs with equal x keep the order in which they
// were read.
void strTrackPattern::SortPlugs()
{
    std::stable_sort(m_vpPlugs.begin(), m_vpPlugs.end(),
                     [](const strPsPlug* a, const strPsPlug* b) { return a->GetLocalPos().x < b->GetLocalPos().x; });
}

// Starts with one lane per usable traffic track, joins lanes until nothing more fits, and then
// orients and registers the result. For a road section it also leaves out steep tracks and ties
// neighbouring lanes together.
void strTrackPattern::BuildMetaLanes(bool roadSection)
{
    ClearMetaLanes();
    for (strPsTrack* track : m_vpTracks)
    {
        strPsJunction* start = track->GetJunction(0);
        strPsJunction* end = track->GetJunction(1);
        if (!track->GetParams() || !start || !end)
            continue;
        const strETrackClassType type = track->GetParams()->GetClassType();
        if (type != strETrackClassType_TRAFFICBASE && type != strETrackClassType_TRAFFIC)
            continue;
        if (roadSection)
        {
            // The absolute values fold the direction into 0 to 90 degrees, so it does not matter
            // which end is the start. An offset of 1 by 2 is about 63 degrees and stays; 1 by 3 is
            // about 72 and is left out. Ends at the same place give 0 and stay.
            const f32 dx = end->GetLocalPos().x - start->GetLocalPos().x;
            const f32 dy = end->GetLocalPos().y - start->GetLocalPos().y;
            if (std::atan2(std::fabs(dy), std::fabs(dx)) > kSteepTrackAngle)
                continue;
        }
        smtPsMetaLane* lane = new smtPsMetaLane();
        lane->SetSingleTrack(track);
        m_vpMetaLanes.push_back(lane);
    }
    // Passes repeat because a lane that has grown may accept one it refused before. Each join
    // removes a lane, so the loop ends.
    bool merged = true;
    while (merged)
    {
        merged = false;
        u32 d = 0;
        while (d < m_vpMetaLanes.size())
        {
            bool absorbed = false;
            // Looks at later lanes only: lane d is absorbed by lane i, not the reverse.
            for (u32 i = d + 1; i < m_vpMetaLanes.size(); ++i)
                if (m_vpMetaLanes[i]->TryAbsorb(*m_vpMetaLanes[d], m_vpMetaLanes))
                {
                    absorbed = true;
                    break;
                }
            if (!absorbed)
            {
                ++d;
                continue;
            }
            merged = true;
            delete m_vpMetaLanes[d];
            // d is not advanced, since the next lane has moved into its place.
            m_vpMetaLanes.erase(m_vpMetaLanes.begin() + d);
        }
    }
    // Waits until joining is over, so that tracks are not registered with a lane that is about to
    // be deleted.
    for (smtPsMetaLane* lane : m_vpMetaLanes)
    {
        lane->Orient();
        lane->RegisterWithTracks();
    }
    if (!roadSection)
        return;
    // After Orient, end 0 is fixed and its y can order the lanes across the road. Lanes next to
    // each other in the list are then the candidates for neighbours.
    std::stable_sort(m_vpMetaLanes.begin(), m_vpMetaLanes.end(), [](const smtPsMetaLane* a, const smtPsMetaLane* b) {
        return a->GetEnd(0)->GetLocalPos().y < b->GetEnd(0)->GetLocalPos().y;
    });
    for (u32 i = 1; i < m_vpMetaLanes.size(); ++i)
    {
        smtPsMetaLane* p = m_vpMetaLanes[i - 1];
        smtPsMetaLane* c = m_vpMetaLanes[i];
        const strPsTrack* pt = p->GetFirstEntry()->m_pTrack;
        const strPsTrack* ct = c->GetFirstEntry()->m_pTrack;
        // Lanes are tied together only when their first tracks share the same parameter set,
        // compared by address, and the same orientation.
        if (pt->GetParams() != ct->GetParams() || pt->GetOrientation() != ct->GetOrientation())
            continue;
        if (pt->GetOrientation() == strETrackOrientation_NORMAL)
        {
            // c has the larger or equal y. For the normal orientation it finds p on side 0 and p
            // finds c on side 1; the other orientation mirrors this. The two calls must stay
            // paired so that the link works from both lanes.
            c->SetSide(0, p);
            p->SetSide(1, c);
        }
        else
        {
            c->SetSide(1, p);
            p->SetSide(0, c);
        }
    }
}

// Adds one entry per track end, so two tracks to the same junction give it twice and a track with
// a missing end gives null. SnapToGrid uses the number of entries as the number of tracks that
// meet there.
void strTrackPattern::CollectNeighbourJunctions(const strPsJunction* junction, oxVector<strPsJunction*>& out) const
{
    for (const strPsTrack* track : m_vpTracks)
    {
        if (track->GetJunction(0) == junction)
            out.push_back(track->GetJunction(1));
        if (track->GetJunction(1) == junction)
            out.push_back(track->GetJunction(0));
    }
}

// False when there is no tag manager, no such tag or no definition, which leaves the layout to be
// built as an ordinary one.
bool strTrackPattern::IsRoadSection(const sltLayoutDefinition* definition)
{
    ctTagManager* tags = ctTagManager::s_GetInstance();
    ctTag* road = tags ? tags->GetTag("RoadSection") : nullptr;
    if (!road || !definition)
        return false;
    for (const ctTag* tag : definition->GetAllTags().GetTags())
        if (ctTag::IsDescendantOf(road, tag))
            return true;
    return false;
}

// Pulls the outer ends of a road section onto exact grid positions, so that small drawing errors
// do not remain in the layout. Only x changes.
void strTrackPattern::SnapToGrid()
{
    for (strPsJunction* junction : m_vpJunctions)
    {
        if (!junction)
            continue;
        oxVector<strPsJunction*> neighbours;
        CollectNeighbourJunctions(junction, neighbours);
        // Exactly one entry means a loose end. Junctions where tracks meet, and ends whose partner
        // is missing, are left where they are.
        if (neighbours.size() != 1 || !neighbours[0])
            continue;
        const P3f& p = junction->GetLocalPos();
        const P3f& q = neighbours[0]->GetLocalPos();
        f32 dx = q.x - p.x, dy = q.y - p.y;
        const f32 length = std::sqrt(dx * dx + dy * dy);
        // Turns dx into the cosine of the track's direction. A zero length would divide by zero;
        // with 0 instead, both direction tests below fail and the junction stays.
        if (length > 0.0f)
            dx /= length;
        else
            dx = 0.0f;
        // A left end: the track must run towards larger x, within about 37 degrees of the axis
        // (cosine above 0.8). From x = 0.4 with its neighbour at 12 and equal y, it moves to 0.
        // There is no lower limit, so a negative x moves to 0 as well.
        if (q.x > p.x && p.x < 0.6f && dx > 0.8f)
        {
            junction->m_LocalPos.x = 0.0f;
            continue;
        }
        // The mirrored case for right ends. At x = 39.7 with the neighbour at 25 and equal y, dx
        // is -1 and the junction moves to 40. The windows of 0.6 to either side do not overlap, so
        // at most one value fits.
        for (f32 v : {20.0f, 40.0f, 60.0f})
            if (q.x < p.x && v - 0.6f < p.x && p.x < v + 0.6f && dx < -0.8f)
            {
                junction->m_LocalPos.x = v;
                break;
            }
    }
    // Plugs have no direction to test, so nearness alone decides, and 0 is among the values: 20.5
    // moves to 20, while 21 stays.
    for (strPsPlug* plug : m_vpPlugs)
        for (f32 v : {0.0f, 20.0f, 40.0f, 60.0f})
            if (v - 0.6f < plug->m_LocalPos.x && plug->m_LocalPos.x < v + 0.6f)
            {
                plug->m_LocalPos.x = v;
                break;
            }
}

// Creates or updates one part per layout entry, removes duplicate tracks and then runs the shared
// finishing steps. Faulty tracks are reported and stay in the list, and the result is false only
// without a definition.
bool strTrackPattern::BuildFromLayout(const sltLayoutDefinition* definition)
{
    if (!definition)
        return false;
    const char* layoutName = definition->GetName().c_str();
    for (sltLayoutEntry* entry : definition->GetEntries())
    {
        if (!entry)
            continue;
        const oxFixedString name(entry->GetID().c_str());
        switch (entry->GetType())
        {
        case sltELayoutEntryType_JUNCTION:
            // The casts in this switch rest on the entry type matching the entry's class.
            GetOrCreateJunction(name)->InitFromLayoutEntry(this, static_cast<sltLayoutEntryJunction*>(entry));
            break;
        case sltELayoutEntryType_TRACK:
        {
            auto* trackEntry = static_cast<sltLayoutEntryTrack*>(entry);
            strPsTrack* track = GetOrCreateTrack(name);
            track->InitFromLayoutEntry(this, trackEntry);
            // Layout files are outside data: reported as errors, building goes on.
            if (!track->GetParams())
                OX_ERROR(kTrackPatternTrack, "<%s> : track <%s> has invalid type definition", layoutName, name.c_str());
            for (u32 end = 0; end < 2; ++end)
                if (!track->GetJunction(end))
                    OX_ERROR(kTrackPatternTrack, "<%s> : track <%s> has invalid Junction%s <%s>", layoutName,
                             name.c_str(), end == 0 ? "Start" : "End",
                             (end == 0 ? trackEntry->m_JunctionStart : trackEntry->m_JunctionEnd).c_str());
            break;
        }
        case sltELayoutEntryType_PLUG:
            GetOrCreatePlug(name)->InitFromLayoutEntry(this, static_cast<sltLayoutEntryPlug*>(entry));
            break;
        default:
            break;
        }
    }
    // Compares each track with those before it, so the first of a pair survives. Direction is
    // ignored: after a track from A to B, one from B to A is removed. This comes before linking,
    // so LinkTracksToJunctions does not hand a removed track to a junction.
    u32 i = 1;
    while (i < m_vpTracks.size())
    {
        strPsJunction* a = m_vpTracks[i]->GetJunction(0);
        strPsJunction* b = m_vpTracks[i]->GetJunction(1);
        bool duplicate = false;
        for (u32 j = 0; j < i && !duplicate; ++j)
        {
            strPsJunction* c = m_vpTracks[j]->GetJunction(0);
            strPsJunction* d = m_vpTracks[j]->GetJunction(1);
            // A track missing an end was reported and keeps its place.
            duplicate = a && b && c && d && ((a == c && b == d) || (a == d && b == c));
        }
        if (!duplicate)
        {
            ++i;
            continue;
        }
        // The index stays put after the erase because the next track has moved into this place.
        m_vpTracks[i]->Destroy();
        delete m_vpTracks[i];
        m_vpTracks.erase(m_vpTracks.begin() + i);
    }
    // Snapping changes x of junctions and plugs, so it must come before the plugs are sorted and
    // the lanes are built from those positions.
    const bool roadSection = IsRoadSection(definition);
    if (roadSection)
        SnapToGrid();
    LinkTracksToJunctions();
    SortPlugs();
    BuildMetaLanes(roadSection);
    return true;
}

// Compares by position, so the same parts in another order are different. An empty junction slot
// on either side gives false, even when both are empty. For plugs the junction count is enough,
// and name and track width are not looked at. Equal list sizes are a promise the save code needs,
// since it binds identities by index.
bool strTrackPattern::IsSameAs(const strTrackPattern& other) const
{
    if (m_vpJunctions.size() != other.m_vpJunctions.size())
        return false;
    for (u32 i = 0; i < m_vpJunctions.size(); ++i)
        if (!m_vpJunctions[i] || !other.m_vpJunctions[i] || !m_vpJunctions[i]->IsSameAs(*other.m_vpJunctions[i]))
            return false;
    if (m_vpPlugs.size() != other.m_vpPlugs.size())
        return false;
    for (u32 i = 0; i < m_vpPlugs.size(); ++i)
        if (!m_vpPlugs[i]->HasSameJunctionCount(*other.m_vpPlugs[i]))
            return false;
    if (m_vpTracks.size() != other.m_vpTracks.size())
        return false;
    for (u32 i = 0; i < m_vpTracks.size(); ++i)
        if (!m_vpTracks[i]->IsSameAs(*other.m_vpTracks[i]))
            return false;
    return true;
}

// Writes or reads junctions, plugs and tracks in that order. A failed read can leave the pattern
// half filled, and ReadRestoredPatterns clears and deletes it in that case.
bool strTrackPattern::Serialize(oxStreamIO& stream, cbSave& save)
{
    cbSerializeTag tag(stream, 0);
    if (!tag.IsValid())
        return false;
    const bool reading = stream.IsLoading();
    save.RegisterObject(this, strESaveTag_PATTERN);
    stream.SerializeF32(m_fTrackWidth);
    m_Name.Serialize(stream);

    // One variable carries the three counts in turn: the list size when saving, the stored number
    // when loading.
    u32 count = (u32)m_vpJunctions.size();
    stream.SerializeU32(count);
    if (reading)
    {
        // Comes before Clear, so a refused junction count leaves the old parts in place; the name
        // and track width have been replaced by then.
        if (!TrackPatternCountFits(stream, count))
        {
            OX_ERROR(kTrackPatternTrack, "Track pattern <%s>: %u junctions run past the end of the chunk",
                     m_Name.c_str(), count);
            tag.Skip();
            return false;
        }
        Clear();
        // The objects are created before any is read, so that the loop below serves both
        // directions and finds no empty slot when loading.
        m_vpJunctions.resize(count, nullptr);
        for (strPsJunction*& junction : m_vpJunctions)
            junction = new strPsJunction();
    }
    for (strPsJunction* junction : m_vpJunctions)
    {
        // An empty slot is written as a plain junction so that the indices stay.
        strPsJunction placeholder;
        if (!(junction ? junction : &placeholder)->Serialize(stream, save))
        {
            tag.Skip();
            return false;
        }
    }

    count = (u32)m_vpPlugs.size();
    stream.SerializeU32(count);
    if (reading)
    {
        // Checked against what is left after the junctions, which may be far less than at the
        // start.
        if (!TrackPatternCountFits(stream, count))
        {
            OX_ERROR(kTrackPatternTrack, "Track pattern <%s>: %u plugs run past the end of the chunk", m_Name.c_str(),
                     count);
            tag.Skip();
            return false;
        }
        // Clear above has emptied this list, so resizing makes fresh slots and drops no live plug.
        m_vpPlugs.resize(count, nullptr);
        for (strPsPlug*& plug : m_vpPlugs)
            plug = new strPsPlug();
    }
    for (strPsPlug* plug : m_vpPlugs)
        if (!plug->Serialize(stream, save))
        {
            tag.Skip();
            return false;
        }

    count = (u32)m_vpTracks.size();
    stream.SerializeU32(count);
    if (reading)
    {
        if (!TrackPatternCountFits(stream, count))
        {
            OX_ERROR(kTrackPatternTrack, "Track pattern <%s>: %u tracks run past the end of the chunk", m_Name.c_str(),
                     count);
            tag.Skip();
            return false;
        }
        m_vpTracks.resize(count, nullptr);
        for (strPsTrack*& track : m_vpTracks)
            track = new strPsTrack();
    }
    for (strPsTrack* track : m_vpTracks)
        track->Serialize(stream, save);
    return true;
}
